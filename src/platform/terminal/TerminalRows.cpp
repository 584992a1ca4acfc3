// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/TerminalRows.h"

#include <cstdlib>

namespace vorlix {

namespace {

bool blankGlyph(std::uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 0xFF;
}

// The background a row has at both its ends, or -1 when they differ.
int edgeBackground(const ScreenModel& screen, int row) {
  const auto& cells = screen.rowCells(row);
  return cells.front().bg == cells.back().bg ? cells.front().bg : -1;
}

// Blank, and leaving it out joins rows of its own background: no band of colour goes.
bool mayLeaveOut(const ScreenModel& screen, int row) {
  if (row == screen.cursorRow() || !rowIsBlank(screen, row)) return false;
  const int bg = screen.rowCells(row).front().bg;
  return (row > 1 && edgeBackground(screen, row - 1) == bg) ||
         (row < ScreenModel::Rows && edgeBackground(screen, row + 1) == bg);
}

}  // namespace

bool rowIsBlank(const ScreenModel& screen, int row) {
  const auto& cells = screen.rowCells(row);
  for (const Cell& cell : cells)
    if (!blankGlyph(cell.ch) || cell.bg != cells.front().bg) return false;
  return true;
}

int rowToLeaveOut(const ScreenModel& screen, int before) {
  if (before >= 1 && before <= ScreenModel::Rows && mayLeaveOut(screen, before)) return before;
  for (int row = ScreenModel::Rows; row >= 1; --row)
    if (mayLeaveOut(screen, row)) return row;
  // Nothing is blank: the row farthest from the cursor, the upper one of two, as the foot of
  // the screen holds its questions and messages.
  const int cursor = screen.cursorRow();
  int farthest = 0;
  for (int row = 1; row < ScreenModel::Rows; ++row)
    if (row != cursor && (farthest == 0 || std::abs(row - cursor) > std::abs(farthest - cursor)))
      farthest = row;
  return farthest;
}

int rowBelowShown(const ScreenModel& screen, const TerminalRows& rows) {
  for (int row = ScreenModel::Rows; row >= 1; --row) {
    if (row == rows.leftOut) continue;
    if (!rowIsBlank(screen, row) || screen.rowCells(row).front().bg != Black)
      return rows.of(row) + 1;
  }
  return 1;
}

}  // namespace vorlix
