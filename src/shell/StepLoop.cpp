#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "program/Program.h"
#include "shell/Shell.h"

namespace vorlix {

ProgramExit runProgram(Program& p, Step first) {
  Console& c = p.console;
  Step step = first;
  bool inHandler = false;
  while (step) {
    try {
      const Step next = step(p);
      if (inHandler) {
        c.trap().handlerFinished();
        inHandler = false;
      }
      step = next;
    } catch (const ContinueAt& handler) {
      // The failed activity is abandoned; its handler's screen runs next.
      step = handler.step;
      inHandler = true;
    } catch (const ProgramExit& exit) {
      // A normal end has ended the print job already; Ctrl+C or a failure lets it go as it is.
      c.abandonPrintJob();
      if (!exit.description.empty()) {
        c.setColours(White, Black);
        if (c.screen().cursorColumn() != 1 || c.screen().wrapPending()) c.writeLine();
        c.writeLine(exit.description);
        c.present();
      }
      return exit;
    }
  }
  return ProgramExit{0, ""};
}

}  // namespace vorlix
