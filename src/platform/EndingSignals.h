// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>

#include "platform/SignalSafeStore.h"

namespace vorlix {

// What must happen when a signal ends the program (SIGTERM, SIGHUP, SIGINT, SIGQUIT and, outside
// the address sanitizer, a crash): each rescue runs, in the order given, and the signal then
// ends the program as it would have without us. A rescue runs in a signal handler: it may only
// do what is async-signal-safe.
using Rescue = void (*)() noexcept;

// Adds a rescue (once: one given again is kept where it is) and, the first time, installs the
// handlers. Throws std::system_error when the system refuses a handler, and StoreFull when
// there is no room for another rescue.
void rescueOnEndingSignal(Rescue rescue);

// Runs the rescues now, once; the handlers run none after. The ending signals wait meanwhile,
// so one that comes in the middle does not end the program before the rescues are done.
void runRescues() noexcept;

// The signals that end the program (not the crashes), for holding them back while a rescue
// would find things half done.
sigset_t endingSignals();

// Holds back the ending signals while it lives.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// Changes the set of signals held back, as sigprocmask does; throws std::system_error when it
// cannot.
void changeSignalMask(int how, const sigset_t* set, sigset_t* saved);

// Ends the program as a hang-up does when the terminal has gone without one (end of input, a
// read error): the rescues run and SIGHUP ends the program.
[[noreturn]] void endAsHungUp();

}  // namespace vorlix
