// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/Step.h"

namespace vorlix {

// Menu choice 1: a new label typed on a cleared screen.
Step newLabelEntry(Program& program);
// The label on a cleared screen, then "Are above entries correct?".
Step labelReviewScreen(Program& program);
// The tape title, asked for once a label whose title is pending is accepted.
Step tapeTitleEntry(Program& program);

// The 16 song-title lines of side 1, then of side 2; then the label view and the review.
Step songTitleEntry(Program& program);
// "Are above entries correct?": the corrections of one side, or on to the print dialog.
Step reviewQuestion(Program& program);
// "Corrections to which side?", then the corrections screen of that side.
Step sideQuestion(Program& program);

// Rows 1-2 of the label view: artist names over their underlines.
void drawSideHeadings(Program& program);
// Rows 1-21: song titles in two columns, the rule, the tape title centred.
void drawLabelView(Program& program);
// Blanks rows 1-21 in all 80 columns, so that the echo of an over-long answer does not stay
// in the label view drawn next.
void blankLabelRows(Program& program);
// Rows 20-21: the tape-title lines centred on column 41.
void drawTapeTitle(Program& program);
// The cleared screen of the corrections of one side: column headings and the key legend.
void drawCorrectionScreen(Program& program, int correctionSide);

}  // namespace vorlix
