// SPDX-License-Identifier: GPL-3.0-or-later
#include <cctype>
#include <cstdlib>
#include <span>
#include <string>

#include "card/PrinterCodes.h"
#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "print/Print.h"
#include "program/Program.h"
#include "shell/Shell.h"

namespace vorlix {

namespace {

// The number a text begins with, read as BASIC's VAL reads it: blanks anywhere are skipped, then
// sign, digits, point, exponent. A text that does not begin with a number counts as 0; one too
// large or too small for a number is out of the menu's range either way.
double leadingNumber(const std::string& typed) {
  std::string text;
  for (char ch : typed)
    if (ch != ' ' && ch != '\t') text += ch;
  std::size_t i = 0;
  auto digitAt = [&](std::size_t k) {
    return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]));
  };
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  while (digitAt(i)) {
    number += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (digitAt(i)) {
      number += text[i++];
      digits = true;
    }
  }
  if (!digits) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t k = i + 1;
    std::string exponent = "e";
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) exponent += text[k++];
    if (digitAt(k)) {
      while (digitAt(k)) exponent += text[k++];
      number += exponent;
    }
  }
  // strtod, not stod: an overflow gives infinity and an underflow next to 0, never an exception.
  return std::strtod(number.c_str(), nullptr);
}

void drawMenu(Console& c) {
  const std::string rule = repeated(glyph::Rule, 44);
  c.setColours(White, Blue);
  c.moveTo(2, 18);
  c.writeText(rule);
  c.setColours(BrightWhite, Blue);
  c.moveTo(3, 18);
  c.writeText("               O p t i o n s                ");
  c.setColours(White, Blue);
  c.moveTo(4, 18);
  c.writeText(rule);

  const std::span<const MenuItem> items = menuItems();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const int row = 9 + 2 * i;
    c.setColours(Brown, Black);
    c.moveTo(row, 18);
    drawLeader(c, 41);
    c.setColours(White, Black);
    c.moveTo(row, 60);
    c.writeText(" " + std::to_string(i + 1));
    c.moveTo(row, 18);
    c.writeText(items[static_cast<std::size_t>(i)].label);
  }
  c.setColours(LightGreen, Black);
  c.moveTo(19, 18);
  c.writeText(repeated(glyph::LowerHalfBlock, 44));
  c.setColours(White, Black);
}

double readChoice(Console& c) {
  c.moveTo(PromptRow, 18);
  c.setColours(White, Black);
  c.writeText("(Select by ");
  c.setColours(BrightWhite, Black);
  c.writeText("Number");
  c.setColours(White, Black);
  c.writeText(") ");
  c.setColours(Brown, Black);
  drawLeader(c, 22);
  // To the end of the row: a long answer asked again leaves nothing of itself beside the field.
  writeBlankLine(c, ScreenModel::Columns + 1 - c.screen().cursorColumn());
  c.setColours(White, Black);
  c.moveTo(PromptRow, 61);
  flushKeys(c);
  return leadingNumber(c.readField(""));
}

}  // namespace

Step optionsMenu(Program& p) {
  Console& c = p.console;
  c.setColours(White, Black);
  c.clearScreen();
  flushKeys(c);
  drawMenu(c);
  tellNote(c, p.note);
  for (;;) {
    const double choice = readChoice(c);
    const std::span<const MenuItem> items = menuItems();
    if (choice < 1 || choice > static_cast<double>(items.size())) {
      alertTones(c);
      continue;
    }
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
      if (choice == static_cast<double>(i + 1)) return items[i].step;
    return items.back().step;  // Quit takes every other number in range too (2.5, 4.9)
  }
}

Step quitScreen(Program& p) {
  Console& c = p.console;
  c.setColours(White, Black);
  c.clearScreen();
  if (!p.cardPrinted) return Exit::EndsUnprinted;
  // Quit resets the printer itself and then ends the run as "More to do? n" does, whose end
  // resets it for every run, printed or not: so a Quit after printing sends the reset twice.
  // A second reset leaves the printer as the first did, at its power-on defaults.
  c.printLine(ResetCode);
  return runEndScreen;
}

Step endProgramScreen(Program& p) {
  Console& c = p.console;
  c.setColours(BrightWhite, Red);
  blankRow(c, 9, WholeRow);
  c.writeLine("   Program end. Printer has been reset to it's standard (default) attributes.   ");
  writeBlankLine(c, WholeRow);
  c.setColours(White, Black);
  c.moveTo(16, 18);
  c.writeText("You can press ");
  showKeyName(c, " F3 ", Gray, White, Black);
  c.writeLine(" to re-start this program.");
  c.moveTo(19, 1);
  c.endProgram();
}

}  // namespace vorlix
