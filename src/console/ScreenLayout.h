// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "console/ScreenModel.h"

namespace vorlix {

// The places on the screen and the glyphs that several screens share. A place only one screen
// uses stays in that screen.

// How much of a row a blanking covers: all 80 columns (a line that ends there ends once), or
// columns 1-79, which leaves column 80 as it is.
inline constexpr int WholeRow = ScreenModel::Columns;
inline constexpr int ToColumn79 = ScreenModel::Columns - 1;

// The prompt area at the foot of the label screens: a rule, and the question under it.
inline constexpr int PromptRuleRow = 22;
inline constexpr int PromptRow = 23;
// Under them, a line the program tells the user something on.
inline constexpr int MessageRow = 24;

// The label view, and the screens that fill it in and correct it: side 1 on the left, side 2 on
// the right, the artists over their underlines, the 16 song-title lines, a rule, the tape title.
inline constexpr int ArtistRow = 1;
inline constexpr int UnderlineRow = 2;
inline constexpr int Side1Column = 9;
inline constexpr int Side2Column = 43;
constexpr int sideColumn(int side) {
  return side == 2 ? Side2Column : Side1Column;
}
// The row of song-title line 1-16.
constexpr int titleRow(int line) {
  return line + 2;
}
inline constexpr int LabelRuleRow = 19;
inline constexpr int TapeTitleRow1 = 20;
inline constexpr int TapeTitleRow2 = 21;
// The tape title is centred on it, and the rule marks it.
inline constexpr int LabelCentreColumn = 41;

// The code page 437 glyphs the screens draw with.
namespace glyph {
inline constexpr char Arrow = '\x10';              // ► the end of a leader
inline constexpr char Vertical = '\xB3';           // │
inline constexpr char DoubleTeeLeft = '\xB9';      // ╣
inline constexpr char DoubleVertical = '\xBA';     // ║
inline constexpr char DoubleTopRight = '\xBB';     // ╗
inline constexpr char DoubleBottomRight = '\xBC';  // ╝
inline constexpr char RuleTeeUp = '\xC1';          // ┴
inline constexpr char Rule = '\xC4';               // ─
inline constexpr char DoubleBottomLeft = '\xC8';   // ╚
inline constexpr char DoubleTopLeft = '\xC9';      // ╔
inline constexpr char DoubleTeeRight = '\xCC';     // ╠
inline constexpr char DoubleRule = '\xCD';         // ═
inline constexpr char FullBlock = '\xDB';          // █
inline constexpr char LowerHalfBlock = '\xDC';     // ▄
inline constexpr char GuideDot = '\xFA';           // · the dots an answer is typed over
}  // namespace glyph

// `count` times one glyph (none for a count below 1).
inline std::string repeated(char glyph, int count) {
  return std::string(static_cast<std::size_t>(count > 0 ? count : 0), glyph);
}

}  // namespace vorlix
