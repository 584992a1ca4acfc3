#pragma once

#include "console/Step.h"

namespace vorlix {

struct Program;
class Console;
class PrinterFailure;

// Reached when a label is accepted: the tape title first while it is pending, then
// "Print this label now?".
Step runPrintDialog(Program& program);
// "Want song titles centered?", then the card.
Step centringQuestion(Program& program);
// The preview, the paper prompt, the printing band and the card; then the reprint question.
Step printCard(Program& program);
// "Print THIS label again?"
Step printAgainQuestion(Program& program);
// "More to do?": back to the options menu with the label kept, or the end of the run.
Step askMoreToDo(Program& program);

// Menu choice 4: the printer readiness screen and the setup string.
Step printerSetup(Program& program);
// Makes the NOT READY screen the handler of printer failures.
void installPrinterTrap(Program& program);
// The NOT READY screen: tones, a key, then the failed printer step is sent again.
void printerTrap(Console& console, const PrinterFailure& failure);

// The end of a run through printing: printer reset, then the cutting template.
Step finishRun(Program& program);
// Rows 2-21: the card as it will be printed, without its tape title and owner.
void showCardPreview(Program& program);
// The cutting template, the closing screen, and the end of the program.
Step showCuttingTemplate(Program& program);

}  // namespace vorlix
