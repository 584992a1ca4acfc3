// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <utility>

#include "console/Colours.h"
#include "print/Print.h"
#include "program/Program.h"
#include "shell/Shell.h"

namespace vorlix {

ProgramExit runProgram(Program& p, Step first) {
  Console& c = p.console;
  // The printer is not ready: whatever the run is printing, the NOT READY screen, and after a
  // key the failed step again.
  const ErrorTrap::PrinterHandler notReady(
      c.trap(), [&c](const PrinterFailure& failure) { printerTrap(c, failure); });
  Step step = resolved(first, p);
  // The screen of a file failure's handler, which runs next when the failure abandoned a step.
  std::function<Step(Program&)> handler;
  while (step || handler) {
    try {
      step = resolved(handler ? std::exchange(handler, nullptr)(p) : step(p), p);
    } catch (const ContinueAt& failed) {
      handler = failed.screen;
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
