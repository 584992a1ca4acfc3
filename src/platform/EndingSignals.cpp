// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/EndingSignals.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/SignalSafeStore.h"

namespace vorlix {

namespace {

// The program has four: the terminal, the temporary file, the print commands and room to spare.
SignalSafeStore<Rescue, 8> rescues;
volatile std::sig_atomic_t rescued = 0;
bool installed = false;

constexpr int Ending[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
// The address sanitizer reports crashes itself.
#ifdef __SANITIZE_ADDRESS__
constexpr bool RescueOnCrash = false;
#else
constexpr bool RescueOnCrash = true;
#endif
constexpr int Crashes[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// The handler runs once (SA_RESETHAND): the signal, raised again, then ends the program.
extern "C" void onEndingSignal(int signal) {
  runRescues();
  std::raise(signal);
}

[[noreturn]] void refused(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

void rescueOnEndingSignal(Rescue rescue) {
  bool known = false;
  rescues.forEach([&](Rescue kept) { known = known || kept == rescue; });
  if (!known) rescues.add(rescue, "a rescue for the ending signals");
  if (installed) return;
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  action.sa_flags = SA_RESETHAND;
  // While one rescue runs, another ending signal waits for the end of it.
  action.sa_mask = endingSignals();
  for (int s : Ending)
    if (::sigaction(s, &action, nullptr) != 0) refused("cannot handle the ending signals");
  if (RescueOnCrash) {
    for (int s : Crashes)
      if (::sigaction(s, &action, nullptr) != 0) refused("cannot handle the crash signals");
  }
  installed = true;
}

void runRescues() noexcept {
  // A handler runs with the ending signals held already; ordinary code (std::terminate, a
  // terminal that has gone) holds them here. sigprocmask is async-signal-safe.
  const sigset_t ending = endingSignals();
  sigset_t saved;
  const bool held = ::sigprocmask(SIG_BLOCK, &ending, &saved) == 0;
  if (!rescued) {
    rescued = 1;
    rescues.forEach([](Rescue rescue) { rescue(); });
  }
  if (held) ::sigprocmask(SIG_SETMASK, &saved, nullptr);
}

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : Ending) sigaddset(&set, s);
  return set;
}

void changeSignalMask(int how, const sigset_t* set, sigset_t* saved) {
  if (::sigprocmask(how, set, saved) != 0) refused("cannot change the signals held back");
}

// So a temporary file is never created or renamed without its record saying so.
EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t ending = endingSignals();
  changeSignalMask(SIG_BLOCK, &ending, &saved_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  // The mask it saved is one the system gave: setting it back does not fail. Were it to, the
  // ending signals would stay held for good, so the program ends rather than go on so.
  if (::sigprocmask(SIG_SETMASK, &saved_, nullptr) != 0) std::abort();
}

void endAsHungUp() {
  runRescues();
  std::signal(SIGHUP, SIG_DFL);
  sigset_t hangUp;
  sigemptyset(&hangUp);
  sigaddset(&hangUp, SIGHUP);
  ::sigprocmask(SIG_UNBLOCK, &hangUp, nullptr);
  std::raise(SIGHUP);
  ::_exit(128 + SIGHUP);
}

}  // namespace vorlix
