// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/Step.h"

namespace vorlix {

// The steps by which one part of the program hands over to another. Each is defined in the
// folder of its screen; the others know it from here, so no screen folder needs another.

// shell/: the options menu, which every activity comes back to, and the screen that ends a
// run in which nothing was printed.
Step runOptionsMenu(Program& program);
Step endProgramScreen(Program& program);

// owner/: the owner's name read at start-up (or asked for on a first run), and menu choice 3.
Step checkOwnerFile(Program& program);
Step confirmOwnerName(Program& program);

// entry/: menu choice 1; the label on a cleared screen, then "Are above entries correct?";
// the tape title, asked for by the print dialog while it is pending.
Step newLabelEntry(Program& program);
Step reviewLabel(Program& program);
Step tapeTitleEntry(Program& program);

// storage/: "Save this label for future use?", and menu choice 2.
Step saveQuestion(Program& program);
Step recallLabel(Program& program);

// print/: "Print this label now?", menu choice 4, and the end of a run that printed.
Step runPrintDialog(Program& program);
Step printerSetup(Program& program);
Step finishRun(Program& program);

}  // namespace vorlix
