#include "console/DeviceFailure.h"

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

}  // namespace vorlix
