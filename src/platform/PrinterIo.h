// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the printers on descriptors and the print commands share: the pieces their waits are
// cut into, SIGPIPE held while bytes go out.
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/EndingSignals.h"

namespace vorlix::printerio {

// Waits are cut into slices this long, so the clock is asked often enough to keep the limits.
inline constexpr std::chrono::milliseconds Slice{100};

// A printer that goes away mid-write (a pipe whose reader ended) must fail the send, not kill
// the program: SIGPIPE is held back while the bytes go out and a SIGPIPE raised meanwhile is
// taken off again.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    wasPending_ = pipePending();
    changeSignalMask(SIG_BLOCK, &pipe_, &saved_);
  }
  ~SigpipeHeld() {
    if (!wasPending_ && pipePending()) {
      const timespec now{};
      (void)::sigtimedwait(&pipe_, nullptr, &now);
    }
    // The mask it saved is one the system gave: setting it back does not fail. Were it to,
    // SIGPIPE would stay held for good, so the program ends rather than go on so.
    if (::sigprocmask(SIG_SETMASK, &saved_, nullptr) != 0) std::abort();
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  // sigpending only fails for a set it cannot write, which ours never is.
  static bool pipePending() {
    sigset_t pending;
    return ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  }

  sigset_t pipe_{};
  sigset_t saved_{};
  bool wasPending_ = false;
};

inline bool wouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace vorlix::printerio
