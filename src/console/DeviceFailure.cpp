// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/DeviceFailure.h"

#include <cstddef>

namespace vorlix {

// The switch has no default, so a compiler can warn when a new kind lacks its text. The last
// return serves values outside the enumeration.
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

// Gives a clause to put into a message. Kinds that do not come from writing share the general
// wording of the default.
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

std::string whyNotOpened(const DeviceFailure& failure, std::string_view wanted) {
  // An empty standing means the disk could not tell what is there, so the plain text for the kind
  // is used.
  if (failure.kind() == FailureKind::NotAFile && !failure.found().standing.empty())
    return "is " + failure.found().standing + ", not " + std::string(wanted);
  return whyNotOpened(failure.kind());
}

std::string whyNotWritten(const DeviceFailure& failure, std::string_view fileName) {
  // Here the file name is part of the answer, as in the NotAFile text of the overload called
  // below.
  if (failure.kind() == FailureKind::NotAFile && !failure.found().standing.empty())
    return std::string(fileName) + " is " + failure.found().standing;
  return whyNotWritten(failure.kind(), fileName);
}

std::string whyLineNotRead(const DeviceFailure& failure, int line) {
  const std::string which = "line " + std::to_string(line);
  const FailureDetail& found = failure.found();
  if (failure.kind() == FailureKind::LineTooLong && found.lineLength > 0)
    return which + " is " + (found.lineLengthAtLeast ? "over " : "") +
           countInWords(found.lineLength) + " characters long";
  if (failure.kind() == FailureKind::LineTooLong) return which + " is far too long";
  return which + " cannot be read (" + describe(failure.kind()) + ")";
}

std::string countInWords(std::size_t count) {
  std::string digits = std::to_string(count);
  // Commas go in from the right, so the positions still to come do not shift. For 1048576 they go
  // in at 4 and then 1, giving 1,048,576; the next position, -2, ends the loop. The index is
  // signed because it drops below zero, and three digits start at 0 and get no comma.
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

}  // namespace vorlix
