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

// What the disk found out about a failure beyond its kind, so that a message can say what
// the thing is.
struct FailureDetail {
  // NotAFile: what stands at the name, "a directory", "a named pipe", "a device", "a socket",
  // "a loop of symbolic links"; empty when the disk cannot tell.
  std::string standing{};
  // LineTooLong: the line's length in characters, or more than it when lineLengthAtLeast.
  std::size_t lineLength = 0;
  bool lineLengthAtLeast = false;
  // ReadPastEnd: the lines read before the end held a lone CR, so the file's lines end in
  // CR alone.
  bool crOnly = false;
};

// The one way file and printer operations report failure; the handler of the ErrorTrap
// decides what follows.
class DeviceFailure : public std::runtime_error {
 public:
  DeviceFailure(FailureKind kind, const std::string& what, int line = 0, FailureDetail detail = {})
      : std::runtime_error(what), kind_(kind), line_(line), detail_(std::move(detail)) {}
  FailureKind kind() const { return kind_; }
  // The line of a file that could not be read, counting from 1; 0 for a failure of no line.
  int line() const { return line_; }
  const FailureDetail& found() const { return detail_; }

 private:
  FailureKind kind_;
  int line_;
  FailureDetail detail_;
};

// A printer step the printer did not take whole: `accepted` of its bytes reached the printer,
// and `detail` is the printer's own last word on why (a spooler's error line), if any.
class PrinterFailure : public DeviceFailure {
 public:
  explicit PrinterFailure(const std::string& what, std::size_t accepted = 0,
                          std::string detail = {})
      : DeviceFailure(FailureKind::PrinterNotReady, what),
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
// The same, saying what stands at the name when it is not a file: "is a named pipe, not a
// label file" (`wanted` is "a label file").
std::string whyNotOpened(const DeviceFailure& failure, std::string_view wanted);
// Why a file could not be written, saying what stands in the way when the disk told
// ("vorlix.usr is a named pipe").
std::string whyNotWritten(const DeviceFailure& failure, std::string_view fileName);
// What is wrong with line `line` of a file that could not be read: "line 2 is 1,048,576
// characters long", "line 3 cannot be read (Device I/O error)".
std::string whyLineNotRead(const DeviceFailure& failure, int line);

// A count as a reader takes it in: 1048576 is "1,048,576".
std::string countInWords(std::size_t count);

}  // namespace vorlix
