// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace vorlix::escp {

// Positions on the paper are in units of 1/360 inch. Every pitch, line spacing and motion the
// printer knows is a whole number of them (a pica column is 36, a condensed one 21, a 1/6-inch
// line 60, a 1/8-inch one 45), so a column or a line never drifts; only the dots of a few
// graphics densities fall halfway between two.
inline constexpr int UnitsPerInch = 360;

// How far below its line's position a character reaches on the paper (1/6 inch): a line fits on
// a sheet only if this much of it does.
inline constexpr int GlyphHeight = 60;

// How a character is drawn, besides its face's weight (double strike).
enum GlyphStyle : std::uint8_t {
  Emphasized = 1,      // drawn bold, as double strike is
  Italic = 2,          // slanted
  Underlined = 4,      // a line under its cell
  DoubleHeight = 8,    // twice as tall, downward from its line
  Superscript = 16,    // two thirds high, in the top of the line
  Subscript = 32,      // two thirds high, in the bottom of the line
  Dots = 64,           // no character: a column of graphics dots (see Glyph)
  Proportional = 128,  // a proportional character, as wide as its own width
};

// One thing the print head put on the paper, at the top-left corner of its cell, measured from
// the head's first position on the page.
//
// A character: `code` in Unicode, `width` the cell's width (double width included), `style` its
// GlyphStyle bits and `doubleStrike`.
//
// A column of graphics dots (style Dots): `code` holds the pins fired, the top one the highest
// bit of `pins` (DotsPins): 8 pins 1/60 inch apart, 24 pins 1/180 inch apart, or 9 pins 1/72
// inch apart; the column stands half a unit right of `x` when DotsHalfUnit is set.
struct Glyph {
  std::int32_t x = 0;
  std::int32_t y = 0;
  char32_t code = 0;
  std::uint16_t width = 0;
  bool doubleStrike = false;
  std::uint8_t style = 0;
  bool operator==(const Glyph&) const = default;
};

// A column of graphics dots: its pins and their spacing (in units), from `width`.
inline constexpr char32_t DotsHalfUnit = 0x8000'0000;
inline constexpr char32_t DotsMask = 0x00FF'FFFF;
constexpr int dotsPins(const Glyph& column) {
  return column.width == 6 ? 8 : column.width == 5 ? 9 : 24;
}

// How far below its line a glyph reaches on the paper.
constexpr int reach(const Glyph& glyph) {
  return (glyph.style & DoubleHeight) != 0 ? 2 * GlyphHeight : GlyphHeight;
}

// A sheet with something printed on it, its glyphs in the order they were printed.
struct Page {
  std::vector<Glyph> glyphs;
};

// The head's first position is a quarter of an inch from the top and the left edge of the
// sheet; the same distance is kept free at the bottom. The carriage is 8 inches wide, so
// a line fits on either paper.
inline constexpr int Margin = UnitsPerInch / 4;
inline constexpr int CarriageWidth = 8 * UnitsPerInch;

// A sheet of paper, in PDF points (1/72 inch), named as libpaper names it: its size, where the
// head starts (left, top) and what is kept free on the other sides (right, bottom), a quarter
// inch unless a printer cannot print so near the edge; with what was passed over on the way to
// it (a papersize file that is not one), for the user to be told.
struct Paper {
  char name[24] = "";
  double width = 0;
  double height = 0;
  char warning[160] = "";
  double left = Margin / 5.0;
  double right = Margin / 5.0;
  double top = Margin / 5.0;
  double bottom = Margin / 5.0;
};

// The two sizes most paper is (libpaper's figures): what the tests print on, and Letter the
// paper of last resort.
inline constexpr Paper Letter{"letter", 612.0, 792.0};
inline constexpr Paper A4{"a4", 595.275591, 841.889764};

// The card in its own mode: 71 condensed columns, 39 lines of 1/8 inch. A paper that cannot hold
// it inside the margins is refused.
inline constexpr int CardWidth = 71 * 21;
inline constexpr int CardHeight = 39 * 45;
constexpr bool holdsTheCard(const Paper& paper) {
  return (paper.width - paper.left - paper.right) * UnitsPerInch / 72.0 >= CardWidth &&
         (paper.height - paper.top - paper.bottom) * UnitsPerInch / 72.0 >= CardHeight;
}

// The height the head can print on, from its first position to the bottom margin.
constexpr int printableHeight(const Paper& paper) {
  return static_cast<int>((paper.height - paper.top - paper.bottom) * UnitsPerInch / 72.0);
}

}  // namespace vorlix::escp
