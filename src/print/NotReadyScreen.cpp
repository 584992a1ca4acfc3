// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/Colours.h"
#include "console/DeviceFailure.h"
#include "console/ScreenRoutines.h"
#include "print/Print.h"
#include "text/Cp437.h"
#include "text/WordWrap.h"

namespace vorlix {

// Holds the run while the printer cannot take a step: it shows the message and the failure's own
// words, sounds the tones and waits for a key. Returning is its only answer to the caller, and no
// key is tested here.
void printerTrap(Console& c, const PrinterFailure& failure) {
  c.clearScreen();
  c.moveTo(12, 9);
  c.setColours(White, Black);
  c.writeText("Printer is ");
  c.setColours(Yellow, Black);
  c.writeText("NOT READY");
  c.setColours(White, Black);
  c.writeLine(" -- place printer on-line and press any key.");
  c.setColours(Yellow, Black);
  c.moveTo(13, 20);
  // "Printer is " takes 11 columns from column 9, so NOT READY starts at column 20 and these nine
  // rules underline it exactly.
  c.writeLine(repeated(glyph::Rule, 9));
  c.moveTo(16, 9);
  c.writeText("(Or, press ");
  showKeyName(c, " Ctrl ", Black, White, Black);
  c.writeText(" ");
  showKeyName(c, " Break ", Black, White, Black);
  c.writeLine(" now to end program.)");

  // What the printer itself said, so the user can see why: up to three rows under the message.
  const std::string why =
      shownAsCp437(failure.detail().empty() ? failure.what() : failure.detail());
  constexpr std::size_t Width = 72;  // columns 9-80
  int row = 18;
  for (const std::string& line : wrappedAtWords(why, Width, 3)) {
    c.moveTo(row++, 9);
    c.writeText(line);
  }

  failureTones(c);
  // Keys typed before the message was up are dropped, so that they cannot dismiss it unread.
  flushKeys(c);
  waitForKey(c);
  c.setColours(White, Black);
  c.clearScreen();
}

}  // namespace vorlix
