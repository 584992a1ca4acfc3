#pragma once

#include "console/Step.h"

namespace vorlix {

struct Program;

// Menu choice 1: the artist screen and the song-title screen of a new label.
Step newLabelEntry(Program& program);
// "Are above entries correct?": the corrections of one side, or on to the print dialog.
Step reviewQuestion(Program& program);
// The one- or two-line tape title, then the save question.
Step tapeTitleEntry(Program& program);

// Rows 1-2 of the label view: artist names over their underlines.
void drawSideHeadings(Program& program);
// Rows 1-21: song titles in two columns, the rule, the tape title centred.
void drawLabelView(Program& program);

}  // namespace vorlix
