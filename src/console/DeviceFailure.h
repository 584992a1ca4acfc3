#pragma once

#include <stdexcept>
#include <string>

namespace vorlix {

enum class FailureKind {
  FileNotFound,
  ReadPastEnd,
  BadFileName,
  DiskFull,
  DiskUnwritable,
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

// A short name of the failure, as the untrapped-failure description uses it.
const char* describe(FailureKind kind);

}  // namespace vorlix
