#include "console/ErrorTrap.h"

#include <string>

namespace vorlix {

const char* describe(FailureKind kind) {
  switch (kind) {
    case FailureKind::FileNotFound:
      return "File not found";
    case FailureKind::ReadPastEnd:
      return "Input past end";
    case FailureKind::BadFileName:
      return "Bad file name";
    case FailureKind::DiskFull:
      return "Disk full";
    case FailureKind::DiskUnwritable:
      return "Disk not writable";
    case FailureKind::LineTooLong:
      return "Line too long";
    case FailureKind::DamagedFile:
      return "Damaged file";
    case FailureKind::PrinterNotReady:
      return "Printer not ready";
  }
  return "Device failure";
}

void ErrorTrap::route(const DeviceFailure& failure) {
  last_ = failure;
  if (handling_ || !installed()) {
    std::string text = describe(failure.kind());
    if (*failure.what()) text += std::string(": ") + failure.what();
    throw ProgramExit{1, text};
  }
  handling_ = true;
  if (retry_) {
    auto handler = retry_;  // the handler may install another one
    handler(failure);
    handling_ = false;
    return;
  }
  throw ContinueAt{step_};
}

}  // namespace vorlix
