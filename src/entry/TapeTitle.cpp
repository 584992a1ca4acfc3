#include <string>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "entry/Answers.h"
#include "entry/Entry.h"
#include "program/Program.h"

namespace vorlix {

namespace {

std::string readTapeTitleLine(Console& c, int row) {
  c.moveTo(row, 13);
  flushKeys(c);
  return lineAnswer(c.readLine(""), TapeTitleLength);
}

}  // namespace

// Runs in the colours the review left. Both lines are always asked for; what is typed
// replaces the title held before.
Step tapeTitleEntry(Program& p) {
  Console& c = p.console;
  resetPromptRows(c);
  c.moveTo(23, 1);
  c.writeText(std::string(79, ' '));
  c.moveTo(23, 18);
  c.writeLine("(Enter CASSETTE TAPE title, one or two lines)");

  blankRow(c, 20, 80);
  writeBlankLine(c, 80);
  const std::string dots(TapeTitleLength, '\xFA');
  c.moveTo(20, 13);
  c.writeText(dots);
  c.moveTo(21, 13);
  c.writeText(dots);
  c.moveTo(20, 1);
  c.writeText("TitleLine1:");
  c.moveTo(21, 1);
  c.writeText("TitleLine2:");

  p.label.titleLine1 = readTapeTitleLine(c, 20);
  p.label.titleLine2 = readTapeTitleLine(c, 21);

  // All 80 columns: a line of more than 67 characters has echoed into column 80.
  blankRow(c, 20, 80);
  writeBlankLine(c, 80);
  drawTapeTitle(p);
  p.tapeTitlePending = false;
  return saveQuestion;
}

}  // namespace vorlix
