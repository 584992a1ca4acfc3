// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vorlix {

enum class FailureKind {
  FileNotFound,
  FileUnreadable,  // the file is there, but this user may not read it
  NotAFile,        // a directory, device or pipe stands at the name
  ReadPastEnd,
  BadFileName,
  DiskFull,
  DiskUnwritable,
  DiskError,  // the disk reported an input/output error
  DamagedFile,
  LineTooLong,
  PrinterNotReady,
};

// The one way file and printer operations report failure; the handler of the ErrorTrap
// decides what follows.
class DeviceFailure : public std::runtime_error {
 public:
  DeviceFailure(FailureKind kind, std::string what, int line = 0)
      : std::runtime_error(std::move(what)), kind_(kind), line_(line) {}
  FailureKind kind() const { return kind_; }
  // The line of a file that could not be read, counting from 1; 0 for a failure of no line.
  int line() const { return line_; }

 private:
  FailureKind kind_;
  int line_;
};

// A printer step the printer did not take whole: `accepted` of its bytes reached the printer,
// and `detail` is the printer's own last word on why (a spooler's error line), if any.
class PrinterFailure : public DeviceFailure {
 public:
  explicit PrinterFailure(std::string what, std::size_t accepted = 0, std::string detail = {})
      : DeviceFailure(FailureKind::PrinterNotReady, std::move(what)),
        accepted_(accepted),
        detail_(std::move(detail)) {}
  std::size_t accepted() const { return accepted_; }
  const std::string& detail() const { return detail_; }

 private:
  std::size_t accepted_;
  std::string detail_;
};

// The failure in words. A short name, as the untrapped-failure description uses it:
const char* describe(FailureKind kind);
// Why a file could not be written, as the screens that save one say it ("the disk is full").
std::string whyNotWritten(FailureKind kind, std::string_view fileName);
// Why a file could not be opened for reading, after its name ("not found", "may not be read").
const char* whyNotOpened(FailureKind kind);

}  // namespace vorlix
