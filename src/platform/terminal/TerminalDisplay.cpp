#include "platform/terminal/TerminalDisplay.h"

#include <ncurses.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "console/Cp437.h"

namespace vorlix {

namespace {

// The sixteen DOS colours as the nearest of the xterm 256-colour palette: black 000000,
// blue 0000AA, green 00AA00, cyan 00AAAA, red AA0000, magenta AA00AA, brown AA5500 (a dark
// orange, not the terminal's yellow), grey AAAAAA, dark grey 555555, light blue 5555FF,
// light green 55FF55, light cyan 55FFFF, light red FF5555, light magenta FF55FF,
// yellow FFFF55, white FFFFFF.
constexpr short Xterm256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                240, 63, 83, 87, 203, 207, 227, 231};

// DOS numbers its colours blue-green-red, ANSI red-green-blue.
constexpr short Ansi[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                           COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr const char* Notice =
    "Vorlix needs a terminal of at least 80 columns and 25 rows. Please enlarge this window.";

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

}  // namespace

TerminalDisplay::TerminalDisplay(Terminal& terminal) : terminal_(terminal) {
  for (int b = 0; b < 256; ++b) {
    auto glyph = b == 0 ? L' ' : static_cast<wchar_t>(cp437ToUnicode(static_cast<std::uint8_t>(b)));
    // One cell per character, or the grid falls out of line.
    if (::wcwidth(glyph) != 1) glyph = L'?';
    glyphs_[static_cast<std::size_t>(b)] = glyph;
  }

  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS > 128) {
    palette_ = COLORS >= 256 ? Palette::Xterm256 : Palette::Ansi16;
    // Every pair is set explicitly; the terminal's own colours only for what lies outside
    // the 80x25 screen, and for the bottom row that endwin clears.
    use_default_colors();
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        const short f = palette_ == Palette::Xterm256
                            ? Xterm256[fg]
                            : static_cast<short>(Ansi[fg & 7] + (fg >= 8 ? 8 : 0));
        const short b = palette_ == Palette::Xterm256 ? Xterm256[bg] : Ansi[bg];
        init_pair(pairOf(fg, bg), f, b);
      }
    }
  } else if (COLOR_PAIRS >= 64) {
    // Eight colours, bright ones in bold. Pair 0 is white on black already.
    palette_ = Palette::Ansi8Bold;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 8; ++fg) {
        if (const short pair = pairOf(fg, bg)) init_pair(pair, Ansi[fg], Ansi[bg]);
      }
    }
  }
}

short TerminalDisplay::pairOf(int fg, int bg) const {
  fg &= 15;
  bg &= 7;
  switch (palette_) {
    case Palette::Xterm256:
    case Palette::Ansi16:
      return static_cast<short>(1 + fg + 16 * bg);
    case Palette::Ansi8Bold:
      return static_cast<short>(bg * 8 + (7 - (fg & 7)));
    case Palette::None:
      break;
  }
  return 0;
}

unsigned TerminalDisplay::attributesOf(int fg, int bg) const {
  switch (palette_) {
    case Palette::Xterm256:
    case Palette::Ansi16:
      return A_NORMAL;
    case Palette::Ansi8Bold:
      return (fg & 15) >= 8 ? A_BOLD : A_NORMAL;
    case Palette::None:
      break;
  }
  // No colours at all: bright as bold, dark text on white (the key names) reversed.
  return ((fg & 15) >= 8 ? A_BOLD : A_NORMAL) | ((bg & 7) == 7 ? A_REVERSE : A_NORMAL);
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
  paint(screen);
  shown_ = screen;
  painted_ = true;
  curs_set(1);
  move(screen.cursorRow() - 1, screen.cursorColumn() - 1);
  refresh();
}

void TerminalDisplay::paint(const ScreenModel& screen) {
  const bool everything = !painted_ || !shown_;
  if (everything) erase();
  for (int r = 1; r <= ScreenModel::Rows; ++r) {
    for (int c = 1; c <= ScreenModel::Columns; ++c) {
      const Cell& cell = screen.cell(r, c);
      if (!everything && shown_->cell(r, c) == cell) continue;
      const wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
      cchar_t drawn;
      setcchar(&drawn, text, attributesOf(cell.fg, cell.bg), pairOf(cell.fg, cell.bg), nullptr);
      // The bottom-right cell reports an error for the cursor it cannot move on; it is drawn.
      mvadd_wch(r - 1, c - 1, &drawn);
    }
  }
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
  const int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int left = std::max(0, (columns - static_cast<int>(lines[i].size())) / 2);
    mvaddnstr(top + static_cast<int>(i), left, lines[i].c_str(), columns - left);
  }
  refresh();
}

}  // namespace vorlix
