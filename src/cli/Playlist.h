#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

// One track of a playlist, in UTF-8 as the playlist gives it.
struct Track {
  std::string artist;  // empty when the playlist names none
  std::string title;
  std::optional<std::int64_t> milliseconds;  // the running time, when the playlist gives it
  int line = 0;                              // the playlist line that named the track
  bool operator==(const Track&) const = default;
};

struct Playlist {
  std::vector<Track> tracks;
  // Where the playlist itself divides the sides: the number of tracks on side 1.
  std::optional<std::size_t> side1Tracks;
  std::string title;  // the playlist's own title (a CUE sheet's album title), if any
  bool operator==(const Playlist&) const = default;
};

enum class PlaylistFormat { M3u, Cue, PlainText };

// A playlist that cannot be read, with the line at fault (0 for the whole file).
class PlaylistError : public std::runtime_error {
 public:
  PlaylistError(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The format by the file name's extension: .m3u and .m3u8 are M3U, .cue a CUE sheet, anything
// else plain text, unless it begins with an M3U header.
PlaylistFormat playlistFormat(std::string_view fileName, std::string_view text);

// A playlist file's bytes as UTF-8 text: a byte-order mark is dropped, and text that is not
// UTF-8 is read as Windows-1252 (`wasUtf8` tells which). UTF-16 is refused.
std::string playlistText(std::string_view bytes, bool& wasUtf8);

// The parsers take UTF-8 text (any line ends) and give the tracks in playlist order.
// M3U: #EXTINF:SECONDS,Artist - Title before each entry; an entry without one is named after
// its file. #PLAYLIST: gives the title.
Playlist parseM3u(std::string_view text);
// CUE: TRACK, TITLE, PERFORMER (the sheet's own is every track's default) and INDEX 01; a
// track runs until the next track's INDEX 01 in the same file, so the last has no length.
Playlist parseCue(std::string_view text);
// Plain text: one title per line, blank lines skipped, a line of --- between the sides.
Playlist parsePlainText(std::string_view text);
Playlist parsePlaylist(PlaylistFormat format, std::string_view text);

// "Artist - Title" as its two parts (the dash may be an en or em dash); without one it is all
// title.
void splitArtistTitle(std::string_view name, std::string& artist, std::string& title);

}  // namespace vorlix
