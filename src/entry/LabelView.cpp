// SPDX-License-Identifier: GPL-3.0-or-later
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
  p.console.moveTo(ArtistRow, column);
  p.console.writeText(isBlank(artist) ? "    " + std::string(NoHeaderText) : artist);
}

// Starting from column 1 keeps the tab on this row, since a tab to a column behind the cursor ends
// the line. Nothing to the right of the text is blanked, so a shorter title drawn over a longer
// one would leave its tail.
void drawCentredLine(Console& c, int row, const std::string& text) {
  c.moveTo(row, 1);
  c.tabTo(centredStart(LabelCentreColumn, static_cast<int>(text.size())));
  c.writeText(text);
}

}  // namespace

// Names are written without blanking row 1 first, so the row must be clear or already hold the
// same names. drawLabelView clears it before the review question draws the headings.
void drawSideHeadings(Program& p) {
  Console& c = p.console;
  c.setColours(White, Black);
  const std::string underline(NameLength, '-');
  c.moveTo(UnderlineRow, Side1Column);
  c.writeText(underline);
  c.moveTo(UnderlineRow, Side2Column);
  c.writeText(underline);
  drawHeading(p, Side1Column, p.label.side1Artist);
  drawHeading(p, Side2Column, p.label.side2Artist);
  c.setColours(White, Black);
}

void blankLabelRows(Program& p) {
  for (int row = ArtistRow; row <= TapeTitleRow2; ++row) blankRow(p.console, row, WholeRow);
}

void drawTapeTitle(Program& p) {
  drawCentredLine(p.console, TapeTitleRow1, p.label.titleLine1);
  drawCentredLine(p.console, TapeTitleRow2, p.label.titleLine2);
}

Step labelReviewScreen(Program& p) {
  Console& c = p.console;
  c.clearScreen();
  c.setColours(White, Black);
  drawLabelView(p);
  // The note survives the question that follows, because resetPromptRows writes on rows 22 and 23
  // and leaves row 24 alone.
  tellNote(c, p.note);
  return reviewQuestion;
}

// Writes in the caller's colours. The rows of the rule and the tape title are not blanked
// first: the callers have them blank.
void drawLabelView(Program& p) {
  Console& c = p.console;
  // Covers rows 1-18, so the artist rows are left empty too; reviewQuestion fills them through
  // drawSideHeadings.
  for (int row = ArtistRow; row < LabelRuleRow; ++row) blankRow(c, row, ToColumn79);
  for (int line = 1; line <= LabelRecord::Lines; ++line) {
    const auto slot = static_cast<std::size_t>(line);
    c.moveTo(titleRow(line), Side1Column);
    c.writeText(p.label.side1Titles[slot]);
    c.moveTo(titleRow(line), Side2Column);
    c.writeText(p.label.side2Titles[slot]);
  }
  c.moveTo(LabelRuleRow, 1);
  c.writeText(repeated(glyph::Rule, ToColumn79));
  // The tee replaces one glyph of the rule at column 41, so it has to be written after the rule.
  c.moveTo(LabelRuleRow, LabelCentreColumn);
  c.writeText(std::string(1, glyph::RuleTeeUp));
  drawTapeTitle(p);
}

}  // namespace vorlix
