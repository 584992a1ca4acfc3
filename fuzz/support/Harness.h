// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "console/ScreenModel.h"

namespace vorlix::fuzz {

// A broken invariant: the message goes to stderr and the run aborts, so libFuzzer keeps the
// input as a crash.
[[noreturn]] void broken(std::string_view what);
inline void require(bool holds, std::string_view what) {
  if (!holds) broken(what);
}

// The screen model is inside 25x80: the cursor on a cell, the colours in force DOS colours.
void checkScreen(const ScreenModel& screen);
// As checkScreen, and every cell's colours too.
void checkCells(const ScreenModel& screen);

// The fuzz input read front to back; past its end every byte reads as 0 and every text as "".
class InputBytes {
 public:
  InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::size_t word() {
    const std::size_t high = byte();
    return high << 8 | byte();
  }
  std::string text(std::size_t length);
  std::string rest() { return text(size_ - pos_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// One directory of this process on a RAM disk where there is one (so a sync costs nothing),
// holding the program's current directory `dir()` and nothing else, so that a write that
// escapes it shows.
class Workspace {
 public:
  static Workspace& get();
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  // Empties the current directory, and fails when anything has appeared beside it.
  void clear();
  void write(const std::string& name, std::string_view bytes) const;
  // Every entry of the current directory: a file's bytes, "<dir>" or "<other>" for the rest.
  std::map<std::string, std::string> entries() const;
  void checkNothingOutside() const;

 private:
  Workspace();
  std::filesystem::path base_;
  std::filesystem::path dir_;
};

}  // namespace vorlix::fuzz
