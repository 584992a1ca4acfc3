#pragma once

#include <cstdint>
#include <vector>

namespace vorlix::escp {

// Positions on the paper are in units of 1/360 inch. Both pitches and both line spacings are
// whole numbers of them: a pica column is 1/10 inch (36), a condensed one 1/17.14 inch (21),
// a 1/6-inch line 60 and a 1/8-inch line 45, so a column or a line never drifts.
inline constexpr int UnitsPerInch = 360;

enum class Pitch : std::uint8_t { Pica, Condensed };

constexpr int cellWidth(Pitch pitch) {
  return pitch == Pitch::Pica ? 36 : 21;
}

// How far below its line's position a character reaches on the paper (1/6 inch): a line fits on
// a sheet only if this much of it does.
inline constexpr int GlyphHeight = 60;

// One character the print head put on the paper: the top-left corner of its cell, measured from
// the head's first position on the page; the character in code page 437; its pitch; double strike.
struct Glyph {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t code = 0;
  Pitch pitch = Pitch::Pica;
  bool doubleStrike = false;
  bool operator==(const Glyph&) const = default;
};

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
