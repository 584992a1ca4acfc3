// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/ScreenModel.h"

namespace vorlix {

// How the 25 rows of the screen stand on a terminal: all of them on one of 25 rows or more; on
// one of exactly 24 rows, all but one.
//
// The row left out is one that is blank (spaces only, on the background of a row beside it)
// and does not hold the cursor, the lowest such row; on a screen with no blank row, the row
// farthest from the cursor, never the message row 25 nor the cursor's. The row left out stays
// while it still may be left out, so it only changes when the screen does.
struct TerminalRows {
  int leftOut = 0;  // the screen's row not shown (1-25), or 0 for none

  // The terminal's row (from 1) of a screen row that is shown.
  int of(int screenRow) const {
    return leftOut != 0 && screenRow > leftOut ? screenRow - 1 : screenRow;
  }
  // The lowest screen row the terminal shows.
  int lastShown() const {
    return leftOut == ScreenModel::Rows ? ScreenModel::Rows - 1 : ScreenModel::Rows;
  }
};

// The row a terminal of 24 rows leaves out of `screen`, given the one it left out before (0 when
// none was).
int rowToLeaveOut(const ScreenModel& screen, int before);

// Whether a row shows nothing: spaces only, on one background.
bool rowIsBlank(const ScreenModel& screen, int row);

// The terminal row below everything the screen shows (its glyphs and coloured backgrounds):
// where the shell's next line belongs. One past the last row when the last row holds something.
int rowBelowShown(const ScreenModel& screen, const TerminalRows& rows);

}  // namespace vorlix
