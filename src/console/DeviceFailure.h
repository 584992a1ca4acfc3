#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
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

// The one way file and printer operations report failure; the installed ErrorTrap handler
// decides what follows.
class DeviceFailure : public std::runtime_error {
 public:
  DeviceFailure(FailureKind kind, std::string what)
      : std::runtime_error(std::move(what)), kind_(kind) {}
  FailureKind kind() const { return kind_; }

 private:
  FailureKind kind_;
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

// A short name of the failure, as the untrapped-failure description uses it.
const char* describe(FailureKind kind);

}  // namespace vorlix
