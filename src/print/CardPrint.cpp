// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "card/Card.h"
#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "label/Centring.h"
#include "print/Print.h"
#include "program/Program.h"
#include "text/Cp437.h"

namespace vorlix {

namespace {

// The preview's columns are the label view's.
const std::string Margin(Side1Column - 1, ' ');

}  // namespace

// Lays the card out from the top down: artists, underlines, then the title lines. Only the start
// is placed with moveTo; after it each writeLine ends a row, so the order of the writes is the
// layout.
void showCardPreview(Program& p) {
  Console& c = p.console;
  const LabelRecord& label = p.label;
  c.setColours(White, Black);
  blankRow(c, 1, WholeRow);
  c.setColours(Black, Cyan);
  for (int row = 2; row <= TapeTitleRow2; ++row) blankRow(c, row, ToColumn79);
  c.moveTo(2, 1);
  c.writeLine();

  if (p.centreTitles) {
    c.tabTo(centredStart(24, fieldLength(label.side1Artist)));
    c.writeText(label.side1Artist);
    c.tabTo(centredStart(59, fieldLength(label.side2Artist)));
    c.writeLine(label.side2Artist);
  } else {
    c.writeText(Margin);
    c.writeText(label.side1Artist);
    // From column 39 the four spaces bring side 2's artist to column 43.
    c.tabTo(39);
    c.writeText("    ");
    c.writeLine(label.side2Artist);
  }
  const std::string underline(NameLength, '-');
  c.writeText(Margin + underline);
  c.tabTo(Side2Column);
  c.writeLine(underline);

  // Titles count from 1: element 0 is not shown and index Lines is read, so both arrays must reach
  // it.
  for (int i = 1; i <= LabelRecord::Lines; ++i) {
    const std::string& side1 = label.side1Titles[i];
    const std::string& side2 = label.side2Titles[i];
    if (p.centreTitles) {
      c.tabTo(centredStartCut(24, fieldLength(side1)));
      c.writeText(side1);
      c.tabTo(centredStartCut(58, fieldLength(side2)));
      c.writeLine(side2);
    } else {
      c.writeText(Margin);
      c.writeText(side1);
      c.tabTo(Side2Column);
      c.writeLine(side2);
    }
  }
  c.writeLine();
}

// Shows the preview, holds until a key is pressed, then prints. The question that follows is
// returned as the next step, not called from here.
Step cardPrintingScreen(Program& p) {
  Console& c = p.console;
  showCardPreview(p);

  c.setColours(White, Black);
  blankRow(c, PromptRuleRow, WholeRow);
  blankRow(c, PromptRow, ToColumn79);
  c.moveTo(PromptRow, 3);
  c.writeText("Insert paper into printer and place paper under bail, ");
  c.writeText("then press ");
  showKeyName(c, " Return ", Black, White, Black);
  // Keys typed ahead must not answer the prompt before it is read; the second flush keeps surplus
  // ones from what comes next. The key itself is not looked at.
  flushKeys(c);
  waitForKey(c);
  flushKeys(c);
  blankRow(c, PromptRow, ToColumn79);

  c.setColours(Yellow, Red);
  blankFootRows(c);
  c.moveTo(PromptRow, 33);
  c.writeLine("P R I N T I N G");
  c.setColours(White, Black);

  // Set before the job is sent, so it stays set even if printing ends in an exception.
  p.cardPrinted = true;
  // A spooler shows the job by the label's name: its file's, else its first title line.
  const std::string& saved = p.labelFileName;
  // Drops the last four characters, a dot and a three-letter ending: "DEMO.XYZ" gives "DEMO". A
  // name of four characters or fewer, or none, falls back to the title.
  const std::string name =
      saved.size() > 4 ? saved.substr(0, saved.size() - 4) : p.label.titleLine1;
  c.namePrintJob(cp437ToUtf8(name.empty() ? "cassette card" : name));
  printSteps(c, cardSteps({p.label, p.ownerName, p.centreTitles}));
  return printAgainQuestion;
}

}  // namespace vorlix
