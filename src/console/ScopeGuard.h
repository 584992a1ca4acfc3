// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

namespace vorlix {

// Undoes one thing when the scope ends, however it ends:
//   const auto cleared = onScopeExit([&] { running = false; });
// It is for a one-off undo; what the program names as a thing of its own (EndingSignalsHeld,
// AtomicFile) is a class of its own. The undo runs in a destructor, so it does not throw.
template <typename Undo>
class ScopeGuard {
 public:
  explicit ScopeGuard(Undo undo) : undo_(std::move(undo)) {}
  ~ScopeGuard() noexcept { undo_(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  Undo undo_;
};

template <typename Undo>
[[nodiscard]] ScopeGuard<Undo> onScopeExit(Undo undo) {
  return ScopeGuard<Undo>(std::move(undo));
}

}  // namespace vorlix
