#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Playlist.h"
#include "label/LabelRecord.h"

namespace vorlix {

// A tape's length: C46, C60, C90 or the whole tape in minutes; each side holds half.
struct TapeLength {
  std::string name;  // "C90", or "61-minute tape"
  std::int64_t sideMilliseconds = 0;
};
std::optional<TapeLength> parseTapeLength(std::string_view text);

// Which tracks go on which side, by index into the playlist.
struct TapeFill {
  std::array<std::vector<std::size_t>, 2> sides;
  std::vector<std::size_t> leftOver;  // in playlist order
  bool timed = false;                 // filled by running time against the tape's sides
};

// Tracks fill side 1 in order until the next would not fit (16 tracks, and with a tape whose
// tracks all have lengths, the side's minutes), then side 2; whatever follows is left over. A
// playlist that divides the sides itself keeps its division, each side cut off where it stops
// fitting.
TapeFill fillSides(const Playlist& playlist, const std::optional<TapeLength>& tape);

struct LabelOptions {
  std::optional<TapeLength> tape;
  std::array<std::optional<std::string>, 2> sideArtists;  // UTF-8, as given
  std::vector<std::string> titleLines;                    // UTF-8, at most two
  bool cut = false;                                       // leave out what does not fit
};

// A label made from a playlist: the record as the label file stores it, the warnings (what
// was cut), and the two sides as the report shows them. All text out is UTF-8.
struct PlaylistLabel {
  LabelRecord record;
  std::vector<std::string> warnings;
  std::string sidesReport;
};

// Why a playlist makes no label; the message may run over several lines.
class LabelRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t ArtistLimit = NameLength;
inline constexpr std::size_t SongLineLimit = NameLength;
inline constexpr std::size_t TapeTitleLimit = TapeTitleLength;

// Every limit is checked here, before anything is written: throws LabelRefused for a text
// with no code-page-437 form and for tracks that do not fit (unless options.cut).
PlaylistLabel makePlaylistLabel(const Playlist& playlist, const LabelOptions& options);

// m:ss to the nearest second, minutes running past 59.
std::string clockTime(std::int64_t milliseconds);

}  // namespace vorlix
