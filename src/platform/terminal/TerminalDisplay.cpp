// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/TerminalDisplay.h"

#include <ncurses.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal/Terminfo.h"
#include "text/WordWrap.h"

namespace vorlix {

namespace {

constexpr const char* Notice =
    "Vorlix needs a terminal of at least 80 columns and 24 rows. Please enlarge this window.";
constexpr const char* HowToEnlarge =
    "An xterm takes resize -s 24 80; other terminals have a setting of their own for the size.";

// The bytes to the terminal, all of them, at once.
void writeAll(const std::string& bytes) {
  std::fflush(stdout);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone; the run ends at the next key read
    done += static_cast<std::size_t>(n);
  }
}

// The terminal's palette and control strings, from its terminfo entry. NO_COLOR set to anything
// asks for the rendition of a terminal without colours.
Palette paletteOfTerminal() {
  if (const char* noColour = std::getenv("NO_COLOR"); noColour && *noColour) return Palette::None;
  const int colours = tigetnum("colors");
  if (!capability("setaf") || !capability("setab")) return Palette::None;
  if (colours >= 256) return Palette::Xterm256;
  if (colours >= 16) return Palette::Ansi16;
  if (colours >= 8) return Palette::Ansi8Bold;
  return Palette::None;
}

TerminalStrings stringsOfTerminal() {
  TerminalStrings strings;
  auto text = [](const char* name) {
    const char* value = capability(name);
    return std::string(value ? value : "");
  };
  strings.cursorAddress = text("cup");
  strings.setForeground = text("setaf");
  strings.setBackground = text("setab");
  strings.clearScreen = text("clear");
  strings.plain = text("sgr0");
  strings.bold = text("bold");
  strings.reverse = text("rev");
  strings.bottomRightSafe = tigetflag("xenl") > 0 || tigetflag("am") <= 0;
  strings.lineDrawingPairs = text("acsc");
  strings.enterLineDrawing = text("smacs");
  strings.exitLineDrawing = text("rmacs");
  return strings;
}

}  // namespace

TerminalDisplay::TerminalDisplay(Terminal& terminal)
    : terminal_(terminal), writer_(paletteOfTerminal(), stringsOfTerminal()) {
  // The terminal's own colours for the notice, and for the bottom row that endwin clears.
  if (has_colors() && start_color() == OK) use_default_colors();
}

TerminalDisplay::~TerminalDisplay() {
  if (const char* plain = capability("sgr0")) putp(plain);
  // ncursesw's idea of where the cursor is was not kept up: it is told, by an absolute move.
  mvcur(-1, -1, getmaxy(stdscr) - 1, 0);
  std::fflush(stdout);
}

bool TerminalDisplay::fits() const {
  return getmaxy(stdscr) >= ScreenModel::Rows - 1 && getmaxx(stdscr) >= ScreenModel::Columns;
}

void TerminalDisplay::present(const ScreenModel& screen) {
  if (!fits()) {
    shown_ = screen;
    painted_ = false;
    showNotice();
    return;
  }
  // A terminal of 24 rows leaves one row of the screen out; one of more shows all 25.
  TerminalRows rows;
  if (getmaxy(stdscr) < ScreenModel::Rows) rows.leftOut = rowToLeaveOut(screen, rows_.leftOut);
  terminal_.leaveCursorAt(rows.of(screen.cursorRow()), screen.cursorColumn(),
                          rowBelowShown(screen, rows), getmaxy(stdscr));
  if (!painted_) {
    // ncursesw's own picture of the terminal made blank, so that it never draws over ours.
    erase();
    refresh();
    writer_.forget();
  }
  writeAll(writer_.update(painted_ && shown_ ? &*shown_ : nullptr, screen, rows));
  rows_ = rows;
  shown_ = screen;
  painted_ = true;
  curs_set(1);
}

void TerminalDisplay::repaint() {
  clearok(curscr, TRUE);
  painted_ = false;
  if (shown_) {
    const ScreenModel screen = *shown_;
    present(screen);
  } else if (!fits()) {
    showNotice();
  }
}

void TerminalDisplay::showNotice() {
  const int rows = getmaxy(stdscr);
  const int columns = getmaxx(stdscr);
  const auto width = static_cast<std::size_t>(std::max(columns - 2, 1));
  std::vector<std::string> lines = wrappedAtWords(Notice, width);
  for (std::string& line : wrappedAtWords(HowToEnlarge, width)) lines.push_back(std::move(line));
  lines.emplace_back();
  for (std::string& line : wrappedAtWords("(This window is " + std::to_string(columns) +
                                              " columns by " + std::to_string(rows) + " rows.)",
                                          width))
    lines.push_back(std::move(line));
  curs_set(0);
  attrset(A_NORMAL);
  erase();
  // The screen drawn past ncursesw goes too.
  clearok(curscr, TRUE);
  const int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  // Ended now, the shell's next line comes under the notice.
  const int below = std::min(rows, top + static_cast<int>(lines.size())) + 1;
  terminal_.leaveCursorAt(std::min(below, rows), 1, below, rows);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int left = std::max(0, (columns - static_cast<int>(lines[i].size())) / 2);
    mvaddnstr(top + static_cast<int>(i), left, lines[i].c_str(), columns - left);
  }
  refresh();
}

}  // namespace vorlix
