// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/ScreenModel.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vorlix {

void ScreenModel::rowOffTheScreen(int row) {
  throw std::out_of_range("no row " + std::to_string(row) + " on the screen");
}

namespace {
int clampTo(int value, int low, int high) {
  return std::clamp(value, low, high);
}
}  // namespace

// The member initialisers have already set White on Black, so the first clear fills the cells in
// those colours.
ScreenModel::ScreenModel() {
  clearScreen();
}

// Keeps the current colours and the scroll count. Dropping the pending wrap matters: otherwise the
// next character would start on row 2.
void ScreenModel::clearScreen() {
  const Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  for (auto& line : cells_) line.fill(blank);
  row_ = 1;
  column_ = 1;
  wrapPending_ = false;
}

void ScreenModel::moveTo(int row, int column) {
  row_ = clampTo(row, 1, Rows);
  column_ = clampTo(column, 1, Columns);
  wrapPending_ = false;
}

void ScreenModel::moveToColumn(int column) {
  moveTo(row_, column);
}

void ScreenModel::setColours(int fg, int bg) {
  fg_ = fg & 15;
  bg_ = bg & 7;
}

void ScreenModel::setForeground(int fg) {
  fg_ = fg & 15;
}

// Array indexes run one below row numbers: index 23 (row 24) is copied to index 22 (row 23), then
// row 24 is blanked in the current colours. Row 25 is not touched, and the cursor stays for the
// caller to place.
void ScreenModel::scrollUp() {
  for (int r = 1; r < ScrollBottom; ++r) cells_[r - 1] = cells_[r];
  const Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  cells_[ScrollBottom - 1].fill(blank);
  ++scrolls_;
}

void ScreenModel::endLine() {
  wrapPending_ = false;
  column_ = 1;
  if (row_ == ScrollBottom) {
    scrollUp();
  } else if (row_ < ScrollBottom) {
    ++row_;
  }
  // Row 25 lies outside the scrolling area: a line end there stays on it.
}

void ScreenModel::putChar(std::uint8_t ch) {
  // The wrap put off at column 80 happens here, before the next character is stored. On row 24
  // that scrolls first; on row 25 the character goes to column 1 of the same row.
  if (wrapPending_) endLine();
  cells_[row_ - 1][column_ - 1] =
      Cell{ch, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  if (column_ == Columns) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

void ScreenModel::writeText(std::string_view text) {
  for (char ch : text) putChar(static_cast<std::uint8_t>(ch));
}

void ScreenModel::writeLine(std::string_view text) {
  writeText(text);
  endLine();
}

void ScreenModel::tabTo(int column) {
  column = clampTo(column, 1, Columns);
  // With a wrap pending, column_ still reads 80, so the cursor counts as being at 81 and even
  // tabTo(80) moves to a new line. From column 10, tabTo(5) ends the line and then writes blanks
  // in columns 1-4.
  const int next = wrapPending_ ? Columns + 1 : column_;
  if (next > column) endLine();
  while (column_ < column) putChar(' ');
}

void ScreenModel::eraseCell(int row, int column) {
  row_ = clampTo(row, 1, Rows);
  column_ = clampTo(column, 1, Columns);
  wrapPending_ = false;
  cells_[row_ - 1][column_ - 1] =
      Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
}

const Cell& ScreenModel::cell(int row, int column) const {
  // Out-of-range positions are clamped to the nearest edge here, whereas rowCells throws for a bad
  // row.
  return cells_[clampTo(row, 1, Rows) - 1][clampTo(column, 1, Columns) - 1];
}

}  // namespace vorlix
