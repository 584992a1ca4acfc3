#pragma once

#include "console/Step.h"

namespace vorlix {

struct Program;

// Reached when a label is accepted: the tape title first while it is pending, then printing.
Step runPrintDialog(Program& program);
// Menu choice 4: the printer readiness screen and the setup string.
Step printerSetup(Program& program);
// The end of a run through printing: printer reset, then the cutting template.
Step finishRun(Program& program);

}  // namespace vorlix
