// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace vorlix {

// A store has no room left for an entry: the operation that needed it must not go on, since a
// signal that ends the program would then skip its clean-up.
class StoreFull : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A fixed number of entries kept for the handler of a signal that ends the program: what it has
// to clean up (a temporary file, a rescue to run). Ordinary code adds and removes entries, from
// any thread; a handler visits those in place without locks or allocation. An entry is visible
// to the handler only once it is written whole, and a store that is full refuses a new entry
// with StoreFull: an entry is never dropped or written over.
template <typename Entry, std::size_t Capacity>
class SignalSafeStore {
  static_assert(std::is_trivially_copyable_v<Entry>);
  static_assert(std::atomic<int>::is_always_lock_free);

 public:
  using Slot = std::size_t;

  // Keeps a copy of the entry and returns where; throws StoreFull, naming `what`, when every
  // slot is taken.
  Slot add(const Entry& entry, const char* what) {
    for (Slot slot = 0; slot < Capacity; ++slot) {
      int free = Free;
      if (!states_[slot].compare_exchange_strong(free, Writing)) continue;
      entries_[slot] = entry;
      states_[slot].store(Ready, std::memory_order_release);
      return slot;
    }
    throw StoreFull(std::string("no room to keep ") + what + ": at most " +
                    std::to_string(Capacity) + " at a time");
  }

  // Lets the entry at the slot go. Async-signal-safe.
  void remove(Slot slot) noexcept { states_[slot].store(Free, std::memory_order_release); }

  // Lets go of the slot's entry only if it is still there; true if this call did. For a
  // handler and ordinary code that may both end the same entry. Async-signal-safe.
  bool take(Slot slot) noexcept {
    int ready = Ready;
    return states_[slot].compare_exchange_strong(ready, Free);
  }

  // Calls visit(entry) for each entry, in the order of the slots; visit(entry, slot) when it
  // also takes the slot. Async-signal-safe when visit is.
  template <typename Visit>
  void forEach(Visit visit) const noexcept {
    for (Slot slot = 0; slot < Capacity; ++slot) {
      if (states_[slot].load(std::memory_order_acquire) != Ready) continue;
      if constexpr (std::is_invocable_v<Visit, const Entry&, Slot>) {
        visit(entries_[slot], slot);
      } else {
        visit(entries_[slot]);
      }
    }
  }

  static constexpr std::size_t capacity() { return Capacity; }

 private:
  enum : int { Free, Writing, Ready };
  std::array<Entry, Capacity> entries_{};
  std::array<std::atomic<int>, Capacity> states_{};
};

}  // namespace vorlix
