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

namespace vorlix {

namespace {

// A text in rows of at most `width`, broken at blanks (a word longer than a row is broken where
// the row ends), at most `rows` of them; a text cut short ends its last row with "...".
std::vector<std::string> wrappedAtWords(std::string_view text, std::size_t width,
                                        std::size_t rows) {
  std::vector<std::string> lines;
  std::string line;
  bool cut = false;
  const auto endLine = [&] {
    if (lines.size() == rows) {
      cut = true;
    } else {
      lines.push_back(std::move(line));
    }
    line.clear();
  };
  std::size_t at = 0;
  while (at < text.size() && !cut) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end;
    while (!word.empty() && !cut) {
      const std::size_t room = line.empty()              ? width
                               : line.size() + 1 < width ? width - line.size() - 1
                                                         : 0;
      if (word.size() <= room) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (!line.empty()) {
        endLine();
      } else {
        line += word.substr(0, width);
        word.remove_prefix(width);
        endLine();
      }
    }
  }
  if (!line.empty()) endLine();
  if (cut && !lines.empty()) {
    std::string& last = lines.back();
    // Room for the mark, taken from the end of the row, at a blank where there is one.
    if (last.size() + 3 > width) {
      last.resize(width - 3);
      if (const auto blank = last.rfind(' '); blank != std::string::npos && blank > 0)
        last.resize(blank);
    }
    last += "...";
  }
  return lines;
}

}  // namespace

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
  flushKeys(c);
  waitForKey(c);
  c.setColours(White, Black);
  c.clearScreen();
}

}  // namespace vorlix
