// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/TerminalDisplay.h"

#include <ncurses.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal/Terminfo.h"

namespace vorlix {

namespace {

constexpr const char* Notice =
    "Vorlix needs a terminal of at least 80 columns and 25 rows. Please enlarge this window.";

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

std::vector<std::string> wrapWords(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// The terminal's palette and control strings, from its terminfo entry.
Palette paletteOfTerminal() {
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
  return getmaxy(stdscr) >= ScreenModel::Rows && getmaxx(stdscr) >= ScreenModel::Columns;
}

void TerminalDisplay::present(const ScreenModel& screen) {
  terminal_.leaveCursorAt(screen.cursorRow(), screen.cursorColumn());
  if (!fits()) {
    shown_ = screen;
    painted_ = false;
    showNotice();
    return;
  }
  if (!painted_) {
    // ncursesw's own picture of the terminal made blank, so that it never draws over ours.
    erase();
    refresh();
    writer_.forget();
  }
  writeAll(writer_.update(painted_ && shown_ ? &*shown_ : nullptr, screen));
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
  std::vector<std::string> lines = wrapWords(Notice, width);
  lines.emplace_back();
  for (std::string& line : wrapWords("(This window is " + std::to_string(columns) + " columns by " +
                                         std::to_string(rows) + " rows.)",
                                     width))
    lines.push_back(std::move(line));
  curs_set(0);
  attrset(A_NORMAL);
  erase();
  // The screen drawn past ncursesw goes too.
  clearok(curscr, TRUE);
  const int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int left = std::max(0, (columns - static_cast<int>(lines[i].size())) / 2);
    mvaddnstr(top + static_cast<int>(i), left, lines[i].c_str(), columns - left);
  }
  refresh();
}

}  // namespace vorlix
