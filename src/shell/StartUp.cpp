// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "owner/Owner.h"
#include "program/Program.h"
#include "program/Version.h"
#include "shell/Shell.h"

namespace vorlix {

namespace {

// The name in block letters, each # a full block, between bars of lower half blocks.
constexpr std::array<std::string_view, 8> BannerLetters = {
    "##   ##  #####  ######  ##      ####### ##  ##",
    "##   ## ##   ## ##   ## ##        ###   ##  ##",
    "##   ## ##   ## ##   ## ##        ###    #### ",
    "##   ## ##   ## ######  ##        ###     ##  ",
    " ## ##  ##   ## ## ##   ##        ###     ##  ",
    " ## ##  ##   ## ##  ##  ##        ###    #### ",
    "  ###   ##   ## ##   ## ##        ###   ##  ##",
    "   #     #####  ##   ## ####### ####### ##  ##",
};

// Works on a copy, since the table's views are read-only. One character replaces one, so the
// letters keep their columns.
std::string bannerRow(std::string_view letters) {
  std::string row(letters);
  for (char& ch : row)
    if (ch == '#') ch = glyph::FullBlock;
  return row;
}

}  // namespace

// Draws the banner on rows 4-13 with the version rule and the credit below it, and returns only
// after the wait for a key.
void showTitleScreen(Program& p) {
  Console& c = p.console;
  c.setColours(BrightWhite, Blue);
  c.clearScreen();
  const std::string bar = repeated(glyph::LowerHalfBlock, 47);
  c.moveTo(4, 17);
  c.writeLine(bar);
  for (const std::string_view letters : BannerLetters) {
    // Each writeLine drops the cursor to the start of the next row, so every banner row has to be
    // moved to column 17 again.
    c.moveToColumn(17);
    c.writeLine(bannerRow(letters));
  }
  c.moveToColumn(17);
  c.writeLine(bar);
  c.moveTo(16, 17);
  // The version in the middle of a rule as wide as the banner.
  std::string rule = "------------------ Ver " + std::string(ScreenVersion) + " ";
  // With version 5.5 the text is 27 characters long and 20 hyphens bring it to 47. The max keeps a
  // longer text whole, as resize would otherwise cut it.
  rule.resize(std::max<std::size_t>(47, rule.size()), '-');
  c.writeLine(rule);
  c.setColours(White, Blue);
  c.moveTo(19, 29);
  c.writeLine("by the Vorlix tape makers");
  c.setColours(Yellow, Blue);
  c.moveTo(23, 27);
  c.writeLine("(press any key to continue)");
  waitKeyThenClear(c);
}

// Shows the title, then a short notice, and hands over with StartedUp. No owner data is read here:
// the flow answers that exit with ownerFileReading.
Step startUp(Program& p) {
  showTitleScreen(p);

  Console& c = p.console;
  c.clearScreen();
  c.moveTo(11, 26);
  c.setColours(Yellow, Blue);
  c.writeLine("Checking \"User Name\" data ...");
  // Gives the notice time to be read before the next screen takes over.
  shortPause(c);
  return Exit::StartedUp;
}

}  // namespace vorlix
