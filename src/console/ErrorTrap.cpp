#include "console/ErrorTrap.h"

#include <string>

namespace vorlix {

const char* describe(FailureKind kind) {
  switch (kind) {
    case FailureKind::FileNotFound:
      return "File not found";
    case FailureKind::FileUnreadable:
      return "Permission denied";
    case FailureKind::NotAFile:
      return "Path/File access error";
    case FailureKind::ReadPastEnd:
      return "Input past end";
    case FailureKind::BadFileName:
      return "Bad file name";
    case FailureKind::DiskFull:
      return "Disk full";
    case FailureKind::DiskUnwritable:
      return "Disk not writable";
    case FailureKind::DiskError:
      return "Device I/O error";
    case FailureKind::LineTooLong:
      return "Line too long";
    case FailureKind::DamagedFile:
      return "Damaged file";
    case FailureKind::PrinterNotReady:
      return "Printer not ready";
  }
  return "Device failure";
}

namespace {

// Sets a flag for as long as a handler runs, and clears it however the handler ends.
class Raised {
 public:
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  ~Raised() { flag_ = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void ErrorTrap::untrapped(const DeviceFailure& failure) {
  std::string text = describe(failure.kind());
  if (*failure.what()) text += std::string(": ") + failure.what();
  throw ProgramExit{1, text};
}

void ErrorTrap::route(const DeviceFailure& failure) {
  last_ = failure;
  if (handling_ || !installed()) untrapped(failure);
  if (retry_) {
    const Raised running(handling_);
    auto handler = retry_;  // the handler may install another one
    handler(failure);
    return;
  }
  handling_ = true;  // until the handler's screen has finished
  throw ContinueAt{step_};
}

void ErrorTrap::routePrinter(const PrinterFailure& failure) {
  last_ = failure;
  if (handling_ || handlingPrinter_ || !printer_) untrapped(failure);
  const Raised running(handlingPrinter_);
  auto handler = printer_;
  handler(failure);
}

}  // namespace vorlix
