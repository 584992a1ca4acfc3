// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <string_view>
#include <utility>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "owner/Owner.h"
#include "program/Program.h"

namespace vorlix {

namespace {

// Where the name is typed on the blue bar of the first-run dialog; where "Is this OK?" is asked
// under the current name, and a new name typed.
constexpr int FirstRunNameRow = 22;
constexpr int FirstRunNoteRow = 20;
constexpr int ChangeRow = 15;

// The file keeps the name between double quotes, so a name cannot hold one.
bool fitsOwnerFile(std::string_view name) {
  return name.find('"') == std::string_view::npos;
}

// An empty answer means no owner's name: a single blank.
std::string ownerNameOf(std::string typed) {
  return typed.empty() ? std::string(" ") : std::move(typed);
}

// A refused name that ran past its row left its tail on the rows below; cleared, so that it is
// not read as part of the name typed next. No line end: row 24 must not scroll.
void clearRefusedEcho(Console& c, int promptRow) {
  const int after = c.cursorRow();
  for (int row = promptRow + 1; row < after; ++row) {
    c.moveTo(row, 1);
    writeBlanks(c, WholeRow);
  }
}

// A line that fills its row, so nothing of what stood there before is left.
std::string fullRow(std::string text) {
  if (text.size() < 80) text.resize(80, ' ');
  return text;
}

void drawFirstRunFrame(Console& c) {
  c.setColours(Yellow, Red);
  const std::string across = repeated(glyph::DoubleRule, 75);
  const std::string side(1, glyph::DoubleVertical);
  c.moveTo(3, 2);
  c.writeText(glyph::DoubleTopLeft + across + glyph::DoubleTopRight);
  for (int row = 4; row <= 18; ++row) {
    c.moveTo(row, 2);
    c.writeText(side);
    c.moveTo(row, 78);
    c.writeText(side);
  }
  c.moveTo(9, 2);
  c.writeText(glyph::DoubleTeeRight + across + glyph::DoubleTeeLeft);
  c.moveTo(19, 2);
  c.writeText(glyph::DoubleBottomLeft + across + glyph::DoubleBottomRight);
}

void drawFirstRunExplanation(Console& c) {
  c.setColours(BrightWhite, Red);
  c.moveTo(5, 5);
  c.writeText("This program gives you the option of printing the cassette ");
  c.writeLine("owner's name");
  c.moveTo(7, 5);
  c.writeLine("on each cassette storage box label card.");
  c.moveTo(11, 5);
  c.writeText("No owner's name has yet been stored for future use.   Please ");
  c.writeLine("enter your");
  c.moveTo(13, 5);
  c.writeText("name below, exactly as you wish it to be printed on each of ");
  c.writeLine("your Vorlix");
  c.moveTo(15, 5);
  c.writeText("labels, then press the ");
  showKeyName(c, " Return ", Black, BrightWhite, Red);
  c.writeText(" key.     If you wish to have NO ");
  c.writeLine("owner's");
  c.moveTo(17, 5);
  c.writeText("name printed, press only the ");
  showKeyName(c, " Return ", Black, BrightWhite, Red);
  c.writeLine(" key when prompted for your name.");
}

// The first-run name could not be written: it serves this run, and the user is told so on
// the blue bar before the menu.
Step firstRunNameNotSavedScreen(Program& p, const DeviceFailure& failure) {
  Console& c = p.console;
  c.setColours(BrightWhite, Blue);
  blankRow(c, FirstRunNameRow, WholeRow);
  blankRow(c, FirstRunNameRow + 1, WholeRow);
  c.moveTo(FirstRunNameRow + 2, 1);
  writeBlanks(c, WholeRow);  // row 24: no line end, so nothing scrolls
  c.moveTo(FirstRunNameRow, 4);
  c.writeText("Your name could not be saved: " + whyNotWritten(failure, OwnerFile) + ".");
  c.setColours(White, Blue);
  c.moveTo(FirstRunNameRow + 1, 4);
  c.writeText("It is used for this run only, and asked for again at the next start.");
  c.moveTo(FirstRunNameRow + 2, 4);
  c.writeText("Press any key for the options menu.");
  failureTones(c);
  flushKeys(c);
  waitForKey(c);
  return Exit::BackToMenu;
}

// The new name could not be written: the old file stays as it was, the new name serves the
// rest of this run, and the user is told both below the saving message.
Step newNameNotSavedScreen(Program& p, const DeviceFailure& failure) {
  Console& c = p.console;
  c.setColours(White, Black);
  writeBlankLine(c, WholeRow);
  c.setColours(BrightWhite, Black);
  c.writeLine(
      fullRow("The new name could not be saved: " + whyNotWritten(failure, OwnerFile) + "."));
  c.setColours(White, Black);
  c.writeLine(
      fullRow("It is used until the program ends; the owner file on the disk is unchanged."));
  writeBlankLine(c, WholeRow);
  c.writeLine(fullRow("Press any key for the options menu."));
  failureTones(c);
  flushKeys(c);
  waitForKey(c);
  return Exit::BackToMenu;
}

}  // namespace

Step firstRunOwnerDialog(Program& p) {
  Console& c = p.console;
  c.clearScreen();
  c.closeFiles();

  c.setColours(BrightWhite, Red);
  for (int row = 3; row <= 19; ++row) blankRow(c, row, ToColumn79);
  drawFirstRunFrame(c);
  alertTones(c);
  drawFirstRunExplanation(c);
  if (!p.note.empty()) {
    // Why the owner file that is there could not be read; it is left as it is.
    c.setColours(Yellow, Blue);
    c.moveTo(FirstRunNoteRow, 5);
    c.writeText(p.note.substr(0, 75));
    p.note.clear();
  }

  std::string typed;
  for (;;) {
    c.setColours(BrightWhite, Blue);
    blankRow(c, FirstRunNameRow, WholeRow);
    c.moveTo(FirstRunNameRow, 8);
    flushKeys(c);
    c.setColours(White, Blue);
    c.writeText("Your Name:  ");
    c.setColours(BrightWhite, Blue);
    typed = c.readLine("");
    if (fitsOwnerFile(typed)) break;
    clearRefusedEcho(c, FirstRunNameRow);
    alertTones(c);
  }
  p.ownerName = ownerNameOf(std::move(typed));

  blankRow(c, FirstRunNameRow, WholeRow);
  c.moveTo(FirstRunNameRow, 13);
  c.setColours(White, Blue);
  c.writeText("Saving ");
  c.setColours(BrightWhite, Blue);
  c.writeText(p.ownerName);
  c.setColours(White, Blue);
  c.writeLine(" for future use ...");
  shortPause(c);

  c.setColours(White, Black);
  const OnFileFailure notSaved(c.trap(), firstRunNameNotSavedScreen);
  writeOwnerFile(p);
  return Exit::BackToMenu;
}

Step ownerNameQuestion(Program& p) {
  Console& c = p.console;
  c.setColours(White, Black);
  c.clearScreen();
  c.moveTo(12, 1);
  c.writeText("Current user's name:  ");
  c.setColours(Yellow, Black);
  if (p.ownerName == " ") {
    c.writeLine("(none)");
    c.setColours(White, Black);
  } else {
    c.writeLine(p.ownerName);
    c.setColours(BrightWhite, Black);
    c.moveTo(13, 23);
    c.writeLine(repeated(glyph::Rule, static_cast<int>(p.ownerName.size())));
    c.setColours(White, Black);
  }

  for (;;) {
    blankRow(c, ChangeRow, WholeRow);
    c.moveTo(ChangeRow, 1);
    const Answer answer = askYesNo(c, "Is this OK?  (y/n)    ", AnswerRule::FirstCharacter);
    if (answer == Answer::Yes) return Exit::BackToMenu;
    if (answer == Answer::No) return newOwnerNameDialog;
    alertTones(c);
  }
}

Step newOwnerNameDialog(Program& p) {
  Console& c = p.console;
  std::string typed;
  for (;;) {
    blankRow(c, ChangeRow, WholeRow);
    c.moveTo(ChangeRow, 1);
    flushKeys(c);
    c.writeText("    New \"User\"");
    typed = c.readLine(" name:  ");
    if (fitsOwnerFile(typed)) break;
    clearRefusedEcho(c, ChangeRow);
    alertTones(c);
  }
  p.ownerName = ownerNameOf(std::move(typed));

  c.moveTo(ChangeRow, 4);
  c.writeText("          Saving   ");
  c.setColours(Yellow, Black);
  c.writeText(p.ownerName);
  c.setColours(White, Black);
  c.writeLine("  for future reference ...");
  shortPause(c);

  const OnFileFailure notSaved(c.trap(), newNameNotSavedScreen);
  writeOwnerFile(p);
  return Exit::BackToMenu;
}

}  // namespace vorlix
