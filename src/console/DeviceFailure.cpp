// SPDX-License-Identifier: GPL-3.0-or-later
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

std::string whyNotWritten(FailureKind kind, std::string_view fileName) {
  switch (kind) {
    case FailureKind::DiskFull:
      return "the disk is full";
    case FailureKind::DiskUnwritable:
      return "the disk or directory cannot be written to";
    case FailureKind::BadFileName:
      return "the disk refuses that name";
    case FailureKind::NotAFile:
      return std::string(fileName) + " is in the way: it is not a file";
    case FailureKind::DiskError:
      return "the disk reported an input/output error";
    case FailureKind::FileNotFound:
      return "the current directory is gone";
    default:
      return "the disk could not be written";
  }
}

const char* whyNotOpened(FailureKind kind) {
  switch (kind) {
    case FailureKind::FileNotFound:
      return "not found";
    case FailureKind::FileUnreadable:
      return "may not be read";
    case FailureKind::NotAFile:
      return "is not a file";
    default:
      return "cannot be opened";
  }
}

}  // namespace vorlix
