#include <array>
#include <string>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "owner/OwnerName.h"
#include "program/Program.h"
#include "shell/Shell.h"

namespace vorlix {

namespace {

// The name in block letters: a bar of 220 over and under six letters of 219.
constexpr std::array<const char*, 8> BannerLetters = {
    "\xDB\xDB   \xDB\xDB  \xDB\xDB\xDB\xDB\xDB  \xDB\xDB\xDB\xDB\xDB\xDB  \xDB\xDB      "
    "\xDB\xDB\xDB\xDB\xDB\xDB\xDB \xDB\xDB  \xDB\xDB",
    "\xDB\xDB   \xDB\xDB \xDB\xDB   \xDB\xDB \xDB\xDB   \xDB\xDB \xDB\xDB        \xDB\xDB\xDB   "
    "\xDB\xDB  \xDB\xDB",
    "\xDB\xDB   \xDB\xDB \xDB\xDB   \xDB\xDB \xDB\xDB   \xDB\xDB \xDB\xDB        \xDB\xDB\xDB    "
    "\xDB\xDB\xDB\xDB ",
    "\xDB\xDB   \xDB\xDB \xDB\xDB   \xDB\xDB \xDB\xDB\xDB\xDB\xDB\xDB  \xDB\xDB        "
    "\xDB\xDB\xDB     \xDB\xDB  ",
    " \xDB\xDB \xDB\xDB  \xDB\xDB   \xDB\xDB \xDB\xDB \xDB\xDB   \xDB\xDB        \xDB\xDB\xDB     "
    "\xDB\xDB  ",
    " \xDB\xDB \xDB\xDB  \xDB\xDB   \xDB\xDB \xDB\xDB  \xDB\xDB  \xDB\xDB        \xDB\xDB\xDB    "
    "\xDB\xDB\xDB\xDB ",
    "  \xDB\xDB\xDB   \xDB\xDB   \xDB\xDB \xDB\xDB   \xDB\xDB \xDB\xDB        \xDB\xDB\xDB   "
    "\xDB\xDB  \xDB\xDB",
    "   \xDB     \xDB\xDB\xDB\xDB\xDB  \xDB\xDB   \xDB\xDB \xDB\xDB\xDB\xDB\xDB\xDB\xDB "
    "\xDB\xDB\xDB\xDB\xDB\xDB\xDB \xDB\xDB  \xDB\xDB",
};

}  // namespace

void showTitleScreen(Program& p) {
  Console& c = p.console;
  c.setColours(BrightWhite, Blue);
  c.clearScreen();
  const std::string bar(47, '\xDC');
  c.moveTo(4, 17);
  c.writeLine(bar);
  for (const char* row : BannerLetters) {
    c.moveToColumn(17);
    c.writeLine(row);
  }
  c.moveToColumn(17);
  c.writeLine(bar);
  c.moveTo(16, 17);
  c.writeLine("------------------ Ver 5.5 --------------------");
  c.setColours(White, Blue);
  c.moveTo(19, 29);
  c.writeLine("by the Vorlix tape makers");
  c.setColours(Yellow, Blue);
  c.moveTo(23, 27);
  c.writeLine("(press any key to continue)");
  waitKeyThenClear(c);
}

Step startUp(Program& p) {
  showTitleScreen(p);

  Console& c = p.console;
  c.clearScreen();
  c.moveTo(11, 26);
  c.setColours(Yellow, Blue);
  c.writeLine("Checking \"User Name\" data ...");
  shortPause(c);
  return checkOwnerFile;
}

}  // namespace vorlix
