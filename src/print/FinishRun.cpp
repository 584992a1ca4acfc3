// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "card/PrinterCodes.h"
#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "print/Print.h"
#include "program/Program.h"
#include "program/Version.h"

namespace vorlix {

// Closes a run at the printer and on the screen. The reset goes out first, whatever was printed,
// and cardPrinted then picks the ending: the flow's screen for an unprinted run, or
// cuttingTemplateScreen as the next step. The template is a fixed picture of the card with its
// cuts and folds; after a key it gives way to a closing line and the program ends.
Step runEndScreen(Program& p) {
  Console& c = p.console;
  c.setColours(White, Black);
  c.clearScreen();
  // Every run ends with the reset here; a Quit after printing has sent one already.
  c.printLine(ResetCode);
  alertTones(c);
  // Both endings tell the user that the printer is back at its standard values, so the reset has
  // to stay ahead of this choice.
  if (!p.cardPrinted) return Exit::EndsUnprinted;
  return cuttingTemplateScreen;
}

Step cuttingTemplateScreen(Program& p) {
  Console& c = p.console;
  c.setColours(Black, Cyan);
  c.clearScreen();
  c.setColours(Black, Black);
  blankRow(c, 1, WholeRow);
  c.moveTo(ScreenModel::Rows, 1);
  writeBlanks(c, WholeRow);

  // The card, 29 columns wide between its edges; a fold line is dashed with the rule.
  const std::string edge = "    +-----------------------------+";
  const std::string empty = "    |                             |";
  std::string fold = "    |";
  // Fourteen pairs of blank and rule fill 28 columns, and the closing blank makes the 29 between
  // the edges.
  for (int i = 0; i < 14; ++i) fold += std::string(" ") + glyph::Rule;
  fold += " |";
  const std::string arrow = "  <" + repeated(glyph::Rule, 2) + " ";
  c.setColours(Black, Cyan);
  // The drawing takes rows 5-22. Its longest rows, the folds on 14 and 16, reach column 60, so the
  // panels from column 48 on must keep off those two rows.
  c.moveTo(5, 1);
  c.writeLine(edge + arrow + "cut");
  for (int i = 0; i < 3; ++i) c.writeLine(empty);
  c.writeLine("    |    Side-1         Side-2    |");
  c.writeLine("    |   Contents       Contents   |");
  for (int i = 0; i < 3; ++i) c.writeLine(empty);
  c.writeLine(fold + arrow + "score and fold back");
  c.writeLine("    |         Tape Title          |");
  c.writeLine(fold + arrow + "score and fold back");
  c.writeLine("    |       ( your  name )        |");
  c.writeLine(edge + arrow + "cut");
  c.writeLine();
  c.writeLine("    ^                             ^");
  // The parentheses join the glyph to a std::string first; a char added straight to the quoted
  // blanks would only move a pointer into the literal.
  c.writeLine("    " + (glyph::Vertical + repeated(' ', 29)) + glyph::Vertical);
  c.writeLine("   cut                           cut");

  c.setColours(BrightWhite, Black);
  c.moveTo(4, 50);
  c.writeLine(repeated(glyph::Rule, 24));
  c.setColours(Yellow, Black);
  // writeLine leaves the cursor at the start of the next row, so the panel's column is set again
  // for each line.
  c.moveToColumn(50);
  c.writeLine(" Label Cutting Template ");
  c.setColours(BrightWhite, Black);
  c.moveToColumn(50);
  c.writeLine(repeated(glyph::Rule, 24));

  c.setColours(Black, Cyan);
  c.moveTo(9, 51);
  c.writeLine("NOTE: Printer has been");
  c.moveToColumn(51);
  c.writeLine("set to standard values.");

  flushKeys(c);
  c.setColours(Yellow, Red);
  c.moveTo(20, 48);
  writeBlankLine(c, 28);
  c.moveToColumn(48);
  c.writeLine("    Press any key to end    ");
  c.moveToColumn(48);
  writeBlankLine(c, 28);
  c.setColours(White, Black);
  waitForKey(c);

  c.clearScreen();
  c.moveTo(6, 8);
  c.writeLine("");
  c.moveTo(10, 8);
  c.writeLine("Vorlix " + std::string(ScreenVersion) +
              " -- cassette labels by the Vorlix tape makers");
  c.moveTo(22, 1);
  // No Step is returned after this call, so it must not come back; the step loop ends a run by
  // catching a ProgramExit.
  c.endProgram();
}

}  // namespace vorlix
