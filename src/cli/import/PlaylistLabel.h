// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/SafeText.h"
#include "cli/import/Playlist.h"
#include "label/LabelRecord.h"

namespace vorlix {

class ImportLibraries;

// A tape's length: C46, C60, C90 or the whole tape in minutes; each side holds half.
struct TapeLength {
  std::string name;  // "C90", or "61-minute tape"
  std::int64_t sideMilliseconds = 0;
};
inline constexpr int TapeMinutesLimit = 600;
std::optional<TapeLength> parseTapeLength(std::string_view text);

// Which tracks go on which side, by index into the playlist.
struct TapeFill {
  std::array<std::vector<std::size_t>, 2> sides;
  std::vector<std::size_t> leftOver;  // past the end of the tape, in playlist order
  std::vector<std::size_t> tooLong;   // longer than a whole side: they fit on no side
  bool timed = false;                 // filled by running time against the tape's sides
  std::size_t notKept = 0;            // past the end too: the tracks past those a playlist keeps
};

// Tracks go onto side 1 in the playlist's order until the next would run past the side's
// minutes (with a tape) or make 17, then onto side 2, never back: the tape is recorded in
// order. Whatever follows side 2 is left over. A track of unknown length takes its place and
// counts as nothing; a track longer than a whole side goes on no side and the tracks after it
// are placed as if it were not there. A playlist that divides the sides itself keeps its
// division, each side cut off where it stops fitting; an album of two discs goes one disc to a
// side when each fits on its side.
TapeFill fillSides(const Playlist& playlist, const std::optional<TapeLength>& tape);

// The cassettes sold, shortest first: what the import fits to when no tape is given.
inline constexpr std::array<int, 4> StandardCassettes = {46, 60, 90, 120};

// The tape the sides are filled for: the one given, else the shortest cassette sold on which
// every track fits (chosen), else the longest, as if it were given (fitsNone); none when no
// track's length is known, as then there is nothing to fit by.
struct TapeToFill {
  std::optional<TapeLength> tape;
  bool chosen = false;
  bool fitsNone = false;
};
TapeToFill tapeToFill(const Playlist& playlist, const std::optional<TapeLength>& given);

struct LabelOptions {
  std::optional<TapeLength> tape;
  std::array<std::optional<std::string>, 2> sideArtists;  // UTF-8, as given
  std::vector<std::string> titleLines;                    // UTF-8, at most two
  bool cut = false;                                       // leave out what does not fit
  std::string language;  // the romanisation of other scripts (--lang); empty: as guessed
};

// A label made from a playlist: the record as the label file stores it, the warnings (what
// was cut), and the two sides as the report shows them. All text out is UTF-8.
struct PlaylistLabel {
  LabelRecord record;
  // The tape the sides were filled for: as given, else the shortest cassette that holds every
  // track (tapeChosen), else none when no length is known.
  std::optional<TapeLength> tape;
  bool tapeChosen = false;
  std::vector<std::string> warnings;
  std::string sidesReport;
  std::string language;  // as given, or guessed from the playlist's texts
};

// Why a playlist makes no label; the message may run over several lines.
class LabelRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every limit is checked here, before anything is written: throws LabelRefused for a text
// with a control character, for tracks that do not fit (unless options.cut) and for a label
// without a track. With the import's libraries, text of any script is spelled in code page
// 437 (each line so changed named in a warning); without them, text the code page cannot
// show is refused. Only the text that is placed on the label or quoted in a message is spelled,
// at most TextBytesRead bytes of each: a playlist of any size costs what its label does.
PlaylistLabel makePlaylistLabel(const Playlist& playlist, const LabelOptions& options,
                                ImportLibraries* libraries = nullptr);

inline constexpr std::size_t TextBytesRead = 1024;

// How much of a playlist's text a message quotes (shownSafely), so a line of a megabyte is not.
inline constexpr std::size_t QuotedCharacters = 60;

// A player's name for a playlist it was never given one for ("Playlist", "New playlist",
// "Untitled", "Liked videos") or a file name that says only what it holds ("songs", "list"),
// compared without regard to case: no title.
bool isPlaceholderTitle(std::string_view title);

// The tape's title: the playlist's own, else the album every track that names one shares, else
// `name` (the playlist file's without its extension, or the folder's) without numbering ("01 - ")
// and with '_' a blank; never a placeholder.
std::string tapeTitleOf(const Playlist& playlist, std::string_view name);

// m:ss to the nearest second, minutes running past 59.
std::string clockTime(std::int64_t milliseconds);

}  // namespace vorlix
