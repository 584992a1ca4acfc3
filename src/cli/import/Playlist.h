// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/import/PlaylistFormats.h"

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
  int disc = 0;       // of an album of several discs, from 1; 0 when not known
  std::string album;  // the album its audio file's tags name, when that was read
};

struct Playlist {
  std::vector<Track> tracks;
  // Where the playlist itself divides the sides: the number of tracks on side 1.
  std::optional<std::size_t> side1Tracks;
  std::string title;        // the playlist's own title (a CUE sheet's album title), if any
  std::string albumArtist;  // the artist of the whole (a CUE sheet's PERFORMER), if any
  std::vector<std::string> warnings;  // what reading it noticed, in UTF-8
  bool fromFolder = false;  // the audio files of a folder: each track's location is its file
  // The tracks past TracksKept, counted and not kept: no tape has room for them.
  std::size_t tracksNotKept = 0;
  // The warnings past WarningsKept, counted: a report names twenty.
  std::size_t warningsNotKept = 0;
};

// The most tracks a playlist keeps: far more than a tape holds (16 a side), so every track that
// can reach a label is kept, and a playlist of half a million short lines costs no more.
inline constexpr std::size_t TracksKept = 1000;

// The most elements of one kind an XML playlist's reader is given: the tracks kept and
// twice as many again of what may stand between them.
inline constexpr std::size_t XmlChildrenKept = 3 * TracksKept;

// The most warnings a playlist keeps; the rest are counted.
inline constexpr std::size_t WarningsKept = 100;

// A warning added to the playlist's, or counted when it holds WarningsKept already.
void warnOf(Playlist& playlist, std::string warning);

// The track added to the playlist, its artist and title held to the 4 KB a label or a message
// can use of them; or counted when the playlist holds TracksKept already.
void addTrack(Playlist& playlist, Track&& track);

// A playlist that cannot be read, with the line at fault (0 for the whole file).
class PlaylistError : public std::runtime_error {
 public:
  PlaylistError(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// CSV exports whose header row names the title column ("Track Name", "Title"): the first line
// is one.
bool looksLikeCsvHeader(std::string_view line);

// A record ripped a file a track, named by its sides' numbers ("A1 Speak To Me.flac", "B1 -
// Money.flac"): where the playlist divides no sides itself, side 2 begins at the first file of
// side B.
void divideAtRecordSides(Playlist& playlist);

// A length as a playlist gives it: nothing for none (-1, 0, empty), and a warning (naming the
// line) for what is no running time.
std::optional<std::int64_t> lengthGiven(std::string_view text, int line, Playlist& playlist);
// The same for a count of milliseconds (a clock time such as 3:45 is taken as it is).
std::optional<std::int64_t> millisecondsGiven(std::string_view text, int line, Playlist& playlist);

}  // namespace vorlix
