// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

class ImportLibraries;

// One track of a playlist, in UTF-8 as the playlist gives it.
struct Track {
  std::string artist;  // empty when the playlist names none
  std::string title;
  std::optional<std::int64_t> milliseconds;  // the running time, when known
  int line = 0;                              // the playlist line that named the track
  std::string location;                      // the file or URL the entry names, if any
  bool namedAfterFile = false;  // the name was made from the file's: its tags come first
  // A CUE sheet's track that runs to the end of its file (the last one in it), from here.
  std::optional<std::int64_t> startInFile;
};

struct Playlist {
  std::vector<Track> tracks;
  // Where the playlist itself divides the sides: the number of tracks on side 1.
  std::optional<std::size_t> side1Tracks;
  std::string title;        // the playlist's own title (a CUE sheet's album title), if any
  std::string albumArtist;  // the artist of the whole (a CUE sheet's PERFORMER), if any
  std::vector<std::string> warnings;  // what reading it noticed, in UTF-8
  bool fromFolder = false;  // the audio files of a folder: each track's location is its file
};

enum class PlaylistFormat { M3u, Cue, Pls, Xspf, Wpl, Asx, Csv, PlainText };

// The format's name as messages give it: "M3U", "CUE sheet", …
std::string_view formatName(PlaylistFormat format);
// The formats Vorlix reads, for a refusal.
inline constexpr std::string_view FormatsRead =
    "M3U and M3U8, CUE sheets, PLS, XSPF, WPL, ASX, CSV with a header row, and plain text";

// A playlist that cannot be read, with the line at fault (0 for the whole file).
class PlaylistError : public std::runtime_error {
 public:
  PlaylistError(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The format by the content (#EXTM3U or #EXTINF, [playlist], an XML root of <playlist>,
// <smil> or <asx>, CUE commands, a CSV header naming a title column), the file name's
// extension only breaking a tie (a list of file names is M3U in a .m3u, plain text otherwise).
// XML of another root is refused.
PlaylistFormat playlistFormat(std::string_view fileName, std::string_view text);

// Reads UTF-8 text (any line ends) in a format; the tracks in playlist order. Titles are as a
// person would write them (see cli/TrackNames.h). Throws PlaylistError.
Playlist parsePlaylist(PlaylistFormat format, std::string_view text, ImportLibraries& libraries);

// The formats one by one. M3U: #EXTINF:LENGTH,Artist - Title before each entry (the length
// in seconds, m:ss or h:mm:ss); an entry without a name is named after its file. #PLAYLIST
// gives the title.
Playlist parseM3u(std::string_view text);
// CUE: TRACK, TITLE, PERFORMER (the sheet's own is every track's default and the album
// artist) and INDEX 01; a track runs until the next track's INDEX 01 in the same file, the
// last in a file to that file's end.
Playlist parseCue(std::string_view text);
// PLS: FileN, TitleN and LengthN in seconds (-1 unknown).
Playlist parsePls(std::string_view text);
// Plain text: one title a line, "Artist - Title" split, a length at the end ("3:45",
// "(3:45)", "[3:45]") and numbering at the start ("1.", "01 ", "A1") read as such; blank
// lines skipped; a line of --- or "Side B" (or "B:") between the sides.
Playlist parsePlainText(std::string_view text);

// XSPF (title, creator, duration in milliseconds, the playlist's title), WPL (media src and
// the track attributes some players write) and ASX (entry, title, author, ref, duration),
// read with the XML reader of the import's libraries.
Playlist parseXmlPlaylist(PlaylistFormat format, std::string_view text, ImportLibraries& libraries);
// CSV exports whose header row names the title column ("Track Name", "Title") and perhaps the
// artist's ("Artist Name(s)") and the length's ("Duration (ms)"), with the CSV reader.
Playlist parseCsvPlaylist(std::string_view text, ImportLibraries& libraries);
bool looksLikeCsvHeader(std::string_view line);

// A length as a playlist gives it: nothing for none (-1, 0, empty), and a warning (naming the
// line) for what is no running time.
std::optional<std::int64_t> lengthGiven(std::string_view text, int line, Playlist& playlist);
// The same for a count of milliseconds (a clock time such as 3:45 is taken as it is).
std::optional<std::int64_t> millisecondsGiven(std::string_view text, int line, Playlist& playlist);

}  // namespace vorlix
