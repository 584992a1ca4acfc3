// The program on the real terminal: the one place that picks the real backends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>

#include "console/Console.h"
#include "platform/EndingSignals.h"
#include "platform/PosixDisk.h"
#include "platform/PrinterPort.h"
#include "platform/SystemClock.h"
#include "platform/terminal/BellSpeaker.h"
#include "platform/terminal/Terminal.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/terminal/TerminalKeyboard.h"
#include "shell/Program.h"
#include "shell/Shell.h"

namespace {

int complain(const char* what) {
  std::fprintf(stderr, "vorlix: %s\n", what);
  return 2;
}

// Gives the terminal back with the program's last screen on it. Left in the middle of a line (by
// Ctrl+C or a failure while typing), the shell's prompt or the message starts a line of its own.
void giveBack(vorlix::Terminal& terminal) {
  terminal.restore();
  if (!terminal.cursorAtLineStart()) std::fputs("\n", stderr);
}

}  // namespace

int main() {
  using namespace vorlix;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
    return complain("standard input and output must be a terminal");

  std::unique_ptr<Printer> printer;
  try {
    printer = printerFor(std::getenv("VORLIX_PRINTER"));
  } catch (const std::invalid_argument& bad) {
    return complain(bad.what());
  }

  // A save cut short by a signal takes its temporary file with it; first, as the terminal may
  // be slow to take the bytes that give it back.
  rescueOnEndingSignal(removeTemporaryFileInProgress);

  std::string problem;
  const std::unique_ptr<Terminal> terminal = Terminal::open(problem);
  if (!terminal) return complain(problem.c_str());

  ProgramExit exit;
  try {
    TerminalDisplay display(*terminal);
    TerminalKeyboard keyboard(display);
    SystemClock clock;
    BellSpeaker speaker(clock);
    PosixDisk disk(".");
    disk.removeStaleTemporaryFiles();
    Console console(display, keyboard, speaker, *printer, disk, clock);
    Program program(console);
    exit = runProgram(program, startUp);
  } catch (const std::exception& failure) {
    giveBack(*terminal);
    std::fprintf(stderr, "vorlix: %s\n", failure.what());
    return 1;
  } catch (...) {
    giveBack(*terminal);
    complain("unexpected failure");
    return 1;
  }
  giveBack(*terminal);
  // The description is on the screen already; after the program it is on standard error too.
  if (!exit.description.empty()) std::fprintf(stderr, "vorlix: %s\n", exit.description.c_str());
  return exit.code;
}
