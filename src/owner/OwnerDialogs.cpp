#include <string>
#include <string_view>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "owner/OwnerName.h"
#include "program/Program.h"

namespace vorlix {

namespace {

// The file keeps the name between double quotes, so a name cannot hold one.
bool fitsOwnerFile(std::string_view name) {
  return name.find('"') == std::string_view::npos;
}

// An empty answer means no owner's name: a single blank.
std::string ownerNameOf(std::string typed) {
  return typed.empty() ? std::string(" ") : typed;
}

// A refused name that ran past its row left its tail on the rows below; cleared, so that it is
// not read as part of the name typed next. No line end: row 24 must not scroll.
void clearRefusedEcho(Console& c, int promptRow) {
  const int after = c.cursorRow();
  for (int row = promptRow + 1; row < after; ++row) {
    c.moveTo(row, 1);
    c.writeText(std::string(80, ' '));
  }
}

// A line that fills its row, so nothing of what stood there before is left.
std::string fullRow(std::string text) {
  if (text.size() < 80) text.resize(80, ' ');
  return text;
}

void drawFirstRunFrame(Console& c) {
  c.setColours(Yellow, Red);
  const std::string across(75, '\xCD');
  c.moveTo(3, 2);
  c.writeText("\xC9" + across + "\xBB");
  for (int row = 4; row <= 18; ++row) {
    c.moveTo(row, 2);
    c.writeText("\xBA");
    c.moveTo(row, 78);
    c.writeText("\xBA");
  }
  c.moveTo(9, 2);
  c.writeText("\xCC" + across + "\xB9");
  c.moveTo(19, 2);
  c.writeText("\xC8" + across + "\xBC");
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
Step firstRunNameNotSaved(Program& p, const DeviceFailure& failure) {
  Console& c = p.console;
  c.setColours(BrightWhite, Blue);
  c.moveTo(22, 1);
  c.writeLine(fullRow(""));
  c.writeLine(fullRow(""));
  c.writeText(fullRow(""));  // row 24: no line end, so nothing scrolls
  c.moveTo(22, 4);
  c.writeText("Your name could not be saved: " + whyNotWritten(failure.kind(), OwnerFile) + ".");
  c.setColours(White, Blue);
  c.moveTo(23, 4);
  c.writeText("It is used for this run only, and asked for again at the next start.");
  c.moveTo(24, 4);
  c.writeText("Press any key for the options menu.");
  failureTones(c);
  flushKeys(c);
  waitForKey(c);
  return runOptionsMenu;
}

// The new name could not be written: the old file stays as it was, the new name serves the
// rest of this run, and the user is told both below the saving message.
Step newNameNotSaved(Program& p, const DeviceFailure& failure) {
  Console& c = p.console;
  c.setColours(White, Black);
  c.writeLine(fullRow(""));
  c.setColours(BrightWhite, Black);
  c.writeLine(fullRow(
      "The new name could not be saved: " + whyNotWritten(failure.kind(), OwnerFile) + "."));
  c.setColours(White, Black);
  c.writeLine(
      fullRow("It is used until the program ends; the owner file on the disk is unchanged."));
  c.writeLine(fullRow(""));
  c.writeLine(fullRow("Press any key for the options menu."));
  failureTones(c);
  flushKeys(c);
  waitForKey(c);
  return runOptionsMenu;
}

}  // namespace

Step firstRunOwnerDialog(Program& p) {
  Console& c = p.console;
  c.clearScreen();
  c.closeFiles();

  c.setColours(BrightWhite, Red);
  for (int row = 3; row <= 19; ++row) {
    c.moveTo(row, 1);
    c.writeLine(std::string(79, ' '));
  }
  drawFirstRunFrame(c);
  alertTones(c);
  drawFirstRunExplanation(c);

  std::string typed;
  for (;;) {
    c.setColours(BrightWhite, Blue);
    c.moveTo(22, 1);
    c.writeLine(std::string(80, ' '));
    c.moveTo(22, 8);
    flushKeys(c);
    c.setColours(White, Blue);
    c.writeText("Your Name:  ");
    c.setColours(BrightWhite, Blue);
    typed = c.readLine("");
    if (fitsOwnerFile(typed)) break;
    clearRefusedEcho(c, 22);
    alertTones(c);
  }
  p.ownerName = ownerNameOf(std::move(typed));

  c.moveTo(22, 1);
  c.writeLine(std::string(80, ' '));
  c.moveTo(22, 13);
  c.setColours(White, Blue);
  c.writeText("Saving ");
  c.setColours(BrightWhite, Blue);
  c.writeText(p.ownerName);
  c.setColours(White, Blue);
  c.writeLine(" for future use ...");
  shortPause(c);

  c.setColours(White, Black);
  const ErrorTrap::FileHandler notSaved(c.trap(), firstRunNameNotSaved);
  writeOwnerFile(p);
  return runOptionsMenu;
}

Step confirmOwnerName(Program& p) {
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
    c.writeLine(std::string(p.ownerName.size(), '\xC4'));
    c.setColours(White, Black);
  }

  for (;;) {
    c.moveTo(15, 1);
    c.writeLine(std::string(80, ' '));
    c.moveTo(15, 1);
    const Answer answer = askYesNo(c, "Is this OK?  (y/n)    ", AnswerRule::FirstCharacter);
    if (answer == Answer::Yes) return runOptionsMenu;
    if (answer == Answer::No) return editOwnerName;
    alertTones(c);
  }
}

Step editOwnerName(Program& p) {
  Console& c = p.console;
  std::string typed;
  for (;;) {
    c.moveTo(15, 1);
    c.writeLine(std::string(80, ' '));
    c.moveTo(15, 1);
    flushKeys(c);
    c.writeText("    New \"User\"");
    typed = c.readLine(" name:  ");
    if (fitsOwnerFile(typed)) break;
    clearRefusedEcho(c, 15);
    alertTones(c);
  }
  p.ownerName = ownerNameOf(std::move(typed));

  c.moveTo(15, 4);
  c.writeText("          Saving   ");
  c.setColours(Yellow, Black);
  c.writeText(p.ownerName);
  c.setColours(White, Black);
  c.writeLine("  for future reference ...");
  shortPause(c);

  const ErrorTrap::FileHandler notSaved(c.trap(), newNameNotSaved);
  writeOwnerFile(p);
  return runOptionsMenu;
}

}  // namespace vorlix
