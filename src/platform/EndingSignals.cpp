#include "platform/EndingSignals.h"

#include <unistd.h>

#include <atomic>

namespace vorlix {

namespace {

constexpr int MaxRescues = 4;
Rescue rescues[MaxRescues] = {};
volatile std::sig_atomic_t rescueCount = 0;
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

}  // namespace

void rescueOnEndingSignal(Rescue rescue) {
  if (rescueCount < MaxRescues) {
    rescues[rescueCount] = rescue;
    std::atomic_signal_fence(std::memory_order_release);  // in place before it is counted
    rescueCount = rescueCount + 1;
  }
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  // While one rescue runs, another ending signal waits for the end of it.
  for (int s : Ending) sigaddset(&action.sa_mask, s);
  for (int s : Ending) sigaction(s, &action, nullptr);
  if (RescueOnCrash) {
    for (int s : Crashes) sigaction(s, &action, nullptr);
  }
}

void runRescues() noexcept {
  if (rescued) return;
  rescued = 1;
  for (int i = 0; i < rescueCount; ++i) rescues[i]();
}

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : Ending) sigaddset(&set, s);
  return set;
}

void endAsHungUp() {
  runRescues();
  std::signal(SIGHUP, SIG_DFL);
  sigset_t hangUp;
  sigemptyset(&hangUp);
  sigaddset(&hangUp, SIGHUP);
  sigprocmask(SIG_UNBLOCK, &hangUp, nullptr);
  std::raise(SIGHUP);
  ::_exit(128 + SIGHUP);
}

}  // namespace vorlix
