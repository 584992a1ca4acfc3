// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/Colours.h"

namespace vorlix {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = White;
  std::uint8_t bg = Black;
  bool operator==(const Cell&) const = default;
};

// The 25x80 text screen as plain data: cells, cursor, current colours and the writing rules.
// Rows and columns count from 1. Rows 1-24 scroll; row 25 never does. Writing into column 80
// leaves the cursor there with a line end pending (a deferred wrap), so a text that ends exactly
// at column 80 ends the line once.
class ScreenModel {
 public:
  static constexpr int Rows = 25;
  static constexpr int Columns = 80;
  static constexpr int ScrollBottom = 24;

  ScreenModel();

  void clearScreen();
  void moveTo(int row, int column);
  void moveToColumn(int column);
  void setColours(int fg, int bg);
  void setForeground(int fg);
  void writeText(std::string_view text);
  void writeLine(std::string_view text = {});
  void tabTo(int column);
  // Ends the line: column 1 of the next row, scrolling rows 1-24 when on row 24.
  void endLine();
  // Blanks one cell in the current colours and puts the cursor on it (line editing).
  void eraseCell(int row, int column);

  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool wrapPending() const { return wrapPending_; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }

  const Cell& cell(int row, int column) const;
  // The cells of one row (1-25), for a display comparing whole screens; throws
  // std::out_of_range for another row.
  const std::array<Cell, Columns>& rowCells(int row) const {
    if (row < 1 || row > Rows) [[unlikely]]
      rowOffTheScreen(row);
    return cells_[static_cast<std::size_t>(row - 1)];
  }
  // How many times rows 1-24 have scrolled so far: line editing uses it to follow its echo.
  std::uint64_t scrolls() const { return scrolls_; }

 private:
  // Throws std::out_of_range: kept out of line, so the check costs the screen writer nothing.
  [[noreturn]] static void rowOffTheScreen(int row);
  void putChar(std::uint8_t ch);
  void scrollUp();

  std::array<std::array<Cell, Columns>, Rows> cells_{};
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;
  int fg_ = White;
  int bg_ = Black;
  std::uint64_t scrolls_ = 0;
};

}  // namespace vorlix
