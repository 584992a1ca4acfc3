#include <string>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "entry/Entry.h"
#include "label/Centring.h"
#include "program/Program.h"

namespace vorlix {

namespace {

// Over a side whose artist is blank.
constexpr std::string_view NoHeaderText = "(no header specified)";

void drawHeading(Program& p, int column, const std::string& artist) {
  p.console.moveTo(1, column);
  p.console.writeText(isBlank(artist) ? "    " + std::string(NoHeaderText) : artist);
}

void drawCentredLine(Console& c, int row, const std::string& text) {
  c.moveTo(row, 1);
  c.tabTo(centredStart(41, static_cast<int>(text.size())));
  c.writeText(text);
}

}  // namespace

void drawSideHeadings(Program& p) {
  Console& c = p.console;
  c.setColours(White, Black);
  const std::string underline(30, '-');
  c.moveTo(2, 9);
  c.writeText(underline);
  c.moveTo(2, 43);
  c.writeText(underline);
  drawHeading(p, 9, p.label.side1Artist);
  drawHeading(p, 43, p.label.side2Artist);
  c.setColours(White, Black);
}

void blankLabelRows(Program& p) {
  p.console.moveTo(1, 1);
  for (int row = 1; row <= 21; ++row) p.console.writeLine(std::string(80, ' '));
}

void drawTapeTitle(Program& p) {
  drawCentredLine(p.console, 20, p.label.titleLine1);
  drawCentredLine(p.console, 21, p.label.titleLine2);
}

Step reviewLabel(Program& p) {
  Console& c = p.console;
  c.clearScreen();
  c.setColours(White, Black);
  drawLabelView(p);
  return reviewQuestion;
}

// Writes in the caller's colours. Rows 19-21 are not blanked first: the callers have them blank.
void drawLabelView(Program& p) {
  Console& c = p.console;
  c.moveTo(1, 1);
  for (int row = 1; row <= 18; ++row) writeBlankLine(c, 79);
  for (int line = 1; line <= LabelRecord::Lines; ++line) {
    const auto slot = static_cast<std::size_t>(line);
    c.moveTo(line + 2, 9);
    c.writeText(p.label.side1Titles[slot]);
    c.moveTo(line + 2, 43);
    c.writeText(p.label.side2Titles[slot]);
  }
  c.moveTo(19, 1);
  c.writeText(std::string(79, '\xC4'));
  c.moveTo(19, 41);
  c.writeText("\xC1");
  drawTapeTitle(p);
}

}  // namespace vorlix
