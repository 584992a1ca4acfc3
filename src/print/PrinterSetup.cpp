// SPDX-License-Identifier: GPL-3.0-or-later
#include <string_view>

#include "card/PrinterCodes.h"
#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "print/Print.h"
#include "program/Program.h"

namespace vorlix {

// Lets the user get the printer ready, then sends it the setup strings and returns to the menu. It
// leaves cardPrinted alone, so a setup by itself does not bring up the cutting template at the
// end.
Step printerSetupDialog(Program& p) {
  Console& c = p.console;
  flushKeys(c);
  c.clearScreen();
  c.moveTo(12, 10);
  c.setForeground(White);
  c.writeLine("Make sure printer power is turned on and printer is on-line");
  c.setForeground(Yellow);
  c.moveTo(13, 10);
  c.writeText(repeated(glyph::DoubleRule, 68 - 10 + 1));  // columns 10-68
  c.writeLine();
  c.moveTo(18, 26);
  c.setForeground(White);
  c.writeLine("Press any key when ready ...");
  waitForKey(c);

  c.setColours(White, Black);
  c.clearScreen();
  c.moveTo(18, 29);
  c.writeLine("Setting up printer ...");
  shortPause(c);

  // Each code is a printer step of its own, so a failure repeats that code and not those already
  // sent.
  for (const std::string_view code : SetupSteps) c.printText(code);
  return Exit::BackToMenu;
}

}  // namespace vorlix
