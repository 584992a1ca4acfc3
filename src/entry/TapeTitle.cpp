// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "entry/Answers.h"
#include "entry/Entry.h"
#include "program/Program.h"

namespace vorlix {

namespace {

// Where a tape-title line is typed, after its name.
constexpr int TitleColumn = 13;

// Both rows, all 80 columns: a line of more than 67 characters has echoed into column 80.
void blankTapeTitleRows(Console& c) {
  blankRow(c, TapeTitleRow1, WholeRow);
  blankRow(c, TapeTitleRow2, WholeRow);
}

std::string readTapeTitleLine(Console& c, int row) {
  c.moveTo(row, TitleColumn);
  flushKeys(c);
  return lineAnswer(c.readLine("", static_cast<int>(TapeTitleLength)), TapeTitleLength);
}

}  // namespace

// Runs in the colours the review left. Both lines are always asked for; what is typed
// replaces the title held before.
Step tapeTitleEntry(Program& p) {
  Console& c = p.console;
  resetPromptRows(c);
  c.moveTo(PromptRow, 18);
  c.writeLine("(Enter CASSETTE TAPE title, one or two lines)");

  blankTapeTitleRows(c);
  const std::string dots = repeated(glyph::GuideDot, static_cast<int>(TapeTitleLength));
  c.moveTo(TapeTitleRow1, TitleColumn);
  c.writeText(dots);
  c.moveTo(TapeTitleRow2, TitleColumn);
  c.writeText(dots);
  c.moveTo(TapeTitleRow1, 1);
  c.writeText("TitleLine1:");
  c.moveTo(TapeTitleRow2, 1);
  c.writeText("TitleLine2:");

  p.label.titleLine1 = readTapeTitleLine(c, TapeTitleRow1);
  p.label.titleLine2 = readTapeTitleLine(c, TapeTitleRow2);

  blankTapeTitleRows(c);
  drawTapeTitle(p);
  p.tapeTitlePending = false;
  return Exit::TapeTitleTaken;
}

}  // namespace vorlix
