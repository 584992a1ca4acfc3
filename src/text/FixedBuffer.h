// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstring>
#include <exception>
#include <string_view>

namespace vorlix {

// A text handed across a module's C interface: copied into a buffer of `size` bytes, cut to
// fit, always ended; nothing when there is no room at all.
inline void copyInto(char* buffer, std::size_t size, std::string_view text) {
  if (size == 0) return;
  const std::size_t length = text.size() < size ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

// Runs `work` at a module's C interface, where no exception may pass: what it throws becomes
// the message in the caller's buffer (`unexpected` for anything that is no std::exception).
// Returns 0 when it succeeds, 1 when it failed.
template <typename Work>
int guardedCall(char* error, std::size_t errorSize, std::string_view unexpected, Work work) {
  try {
    work();
    return 0;
  } catch (const std::exception& failure) {
    copyInto(error, errorSize, failure.what());
  } catch (...) {
    copyInto(error, errorSize, unexpected);
  }
  return 1;
}

}  // namespace vorlix
