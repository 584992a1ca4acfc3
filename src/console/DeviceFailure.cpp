#include "console/DeviceFailure.h"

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

}  // namespace vorlix
