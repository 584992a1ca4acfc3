// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "console/ScreenModel.h"
#include "platform/terminal/TerminalRows.h"

namespace vorlix {

// How a terminal shows the sixteen DOS colours.
enum class Palette {
  Xterm256,   // the nearest of the 256-colour palette
  Ansi16,     // the sixteen ANSI colours
  Ansi8Bold,  // eight colours, the bright ones in bold
  None,       // no colours: bright as bold, dark text on white reversed
};

// The terminal's control strings, as terminfo has them (empty where it lacks one).
struct TerminalStrings {
  std::string cursorAddress;     // cup, with row and column parameters
  std::string setForeground;     // setaf, with a colour parameter
  std::string setBackground;     // setab
  std::string clearScreen;       // clear
  std::string plain;             // sgr0
  std::string bold;              // bold
  std::string reverse;           // rev
  bool bottomRightSafe = true;   // writing the last cell scrolls nothing (xenl, or no am)
  std::string lineDrawingPairs;  // acsc: each VT100 line-drawing character and the terminal's
  std::string enterLineDrawing;  // smacs
  std::string exitLineDrawing;   // rmacs
};

// The bytes that bring the terminal from one screen to the next: only the cells that changed,
// the colours set only when they change (and never reset between screens), the cursor moved
// only where writing does not bring it. Pure but for the character set, the locale's (LC_CTYPE)
// when the writer is made: a character it has is sent as itself, a line or block it lacks
// through the terminal's line-drawing set, anything else as the nearest ASCII. The display
// writes what it returns.
class ScreenWriter {
 public:
  ScreenWriter(Palette palette, TerminalStrings strings);

  // The bytes from `shown` (null: whatever the terminal holds, as after something else drew on
  // it) to `next`, the cursor left where `next` has it, the rows standing as `rows` has them
  // (a change of that starts from nothing: `shown` is then null).
  std::string update(const ScreenModel* shown, const ScreenModel& next, TerminalRows rows = {});
  // Something else drew on the terminal: its colours and cursor are unknown again.
  void forget() { known_ = false; }

 private:
  struct Look {
    int fg = -1;  // colour numbers as the terminal takes them; -1 for its own
    int bg = -1;
    bool bold = false;
    bool reverse = false;
    bool operator==(const Look&) const = default;
  };
  Look lookOf(const Cell& cell) const;
  void setLook(std::string& out, const Look& look);
  void moveTo(std::string& out, const ScreenModel& next, int row, int column);
  void put(std::string& out, const Cell& cell);
  // Switches the terminal's line-drawing set on or off, when it is not so.
  void setLineDrawing(std::string& out, bool on);
  // The cursor address of a cell (row and column from 1).
  void address(std::string& out, int row, int column);

  Palette palette_;
  TerminalStrings strings_;
  bool ansiAddress_;
  struct Glyph {
    std::string bytes;  // one cell wide
    bool lineDrawing = false;
  };
  std::array<Glyph, 256> glyphs_;  // each CP437 character as the terminal takes it
  bool known_ = false;             // whether look_ and the cursor are what the terminal has
  TerminalRows rows_;
  Look look_;
  int lineDrawing_ = 0;  // whether the line-drawing set is on: 1, 0, or -1 when not known
  int row_ =
      0;  // the screen row of the terminal's cursor; column 0 when not known (after column 80)
  int column_ = 0;
};

}  // namespace vorlix
