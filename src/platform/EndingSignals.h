#pragma once

#include <csignal>

namespace vorlix {

// What must happen when a signal ends the program (SIGTERM, SIGHUP, SIGINT, SIGQUIT and, outside
// the address sanitizer, a crash): each rescue runs, in the order given, and the signal then
// ends the program as it would have without us. A rescue runs in a signal handler: it may only
// do what is async-signal-safe.
using Rescue = void (*)() noexcept;

// Adds a rescue and, the first time, installs the handlers.
void rescueOnEndingSignal(Rescue rescue);

// Runs the rescues now, once; the handlers run none after.
void runRescues() noexcept;

// The signals that end the program, for holding them back while a rescue would find things
// half done.
sigset_t endingSignals();

// Ends the program as a hang-up does when the terminal has gone without one (end of input, a
// read error): the rescues run and SIGHUP ends the program.
[[noreturn]] void endAsHungUp();

}  // namespace vorlix
