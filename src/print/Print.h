// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/Step.h"

namespace vorlix {

// "Print this label now?".
Step printDialog(Program& program);
// Menu choice 4: the printer setup string.
Step printerSetupDialog(Program& program);
// The end of a run: the printer reset, then the cutting template after a run that printed.
Step runEndScreen(Program& program);

class Console;
class PrinterFailure;

// "Want song titles centered?", then the card.
Step centringQuestion(Program& program);
// The preview, the paper prompt, the printing band and the card; then the reprint question.
Step cardPrintingScreen(Program& program);
// "Print THIS label again?"
Step printAgainQuestion(Program& program);
// "More to do?": back to the options menu with the label kept, or the end of the run.
Step moreToDoQuestion(Program& program);

// The NOT READY screen, the handler of the run's printer failures: tones, a key, then the
// failed printer step is sent again.
void printerTrap(Console& console, const PrinterFailure& failure);

// Rows 2-21: the card as it will be printed, without its tape title and owner.
void showCardPreview(Program& program);
// The cutting template, the closing screen, and the end of the program.
Step cuttingTemplateScreen(Program& program);

}  // namespace vorlix
