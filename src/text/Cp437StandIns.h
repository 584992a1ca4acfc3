// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vorlix {

// What draws a code page 437 character on a terminal whose character set lacks it.

// The VT100 line-drawing character (as terminfo's acsc names them: 'q' a horizontal line, 'l' an
// upper left corner, '0' a solid block, '+' an arrow to the right, ...) that draws a line, corner,
// block or arrow glyph, double lines as single ones; 0 for a character it has none for.
char cp437ToLineDrawing(std::uint8_t byte);

// The nearest ASCII character: a letter without its accent, '+' for a corner, '#' for a block.
char cp437ToAscii(std::uint8_t byte);

}  // namespace vorlix
