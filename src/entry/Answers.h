// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "console/ScreenLayout.h"
#include "label/LabelRecord.h"

namespace vorlix {

// How typed answers become label fields, within the limits of the record's fields.

inline std::string firstCharacters(const std::string& text, std::size_t count) {
  return text.substr(0, count);
}

// An empty answer takes the side's default artist; one space stays blank.
inline std::string artistAnswer(const std::string& typed, int side) {
  return firstCharacters(typed.empty() ? std::string(defaultArtist(side)) : typed, NameLength);
}

// A song-title or tape-title line: cut to its limit, then an empty answer is a blank line.
inline std::string lineAnswer(const std::string& typed, std::size_t limit) {
  std::string line = firstCharacters(typed, limit);
  return line.empty() ? std::string(" ") : line;
}

// The guide dots over which a name or a song-title line is typed.
inline const std::string DotGuide(NameLength, glyph::GuideDot);

// " 1-" ... "16-": a line number right-aligned in two columns.
inline std::string lineNumberLabel(int line) {
  return (line < 10 ? " " : "") + std::to_string(line) + "-";
}

}  // namespace vorlix
