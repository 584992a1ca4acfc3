// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "console/Console.h"
#include "label/LabelRecord.h"

namespace vorlix {

// The state of a run that every screen may read or change, and the console all screens go
// through. Fixed values live where they are used; a screen's own places stay in the screen.
struct Program {
  explicit Program(Console& c) : console(c) {}

  Console& console;

  LabelRecord label;
  // The label was typed or corrected since its tape title was: the title is asked for again.
  bool tapeTitlePending = false;
  std::string ownerName;
  // A card went to the printer in this run: the end resets it and shows the cutting template.
  bool cardPrinted = false;
  // The answer to "Want song titles centered?".
  bool centreTitles = false;
  // The label file last saved or recalled, NAME.LBL.
  std::string labelFileName;
  // What the program changed on its own in what it read (a recalled label's over-long lines
  // cut), told once on the message row of the screen that follows.
  std::string note;
};

}  // namespace vorlix
