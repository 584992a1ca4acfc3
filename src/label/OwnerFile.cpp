// SPDX-License-Identifier: GPL-3.0-or-later
#include "label/OwnerFile.h"

#include <string>

namespace vorlix {

// Handles the text of the owner file on its way in and out, without touching the disk: a name read
// is held to the limit, a failure is put into words, and a name to be saved is quoted as one line.
std::string ownerNameRead(std::string field, std::string& note) {
  if (field.size() <= OwnerNameLength) return field;
  // Composed before the resize, while the full length is still known.
  note = std::string(OwnerFile) + " holds a name of " + countInWords(field.size()) +
         " characters: only its first " + std::to_string(OwnerNameLength) + " are used";
  field.resize(OwnerNameLength);
  return field;
}

std::string ownerFileTrouble(const DeviceFailure& failure) {
  switch (failure.kind()) {
    case FailureKind::FileNotFound:
      return "there is no such file";
    case FailureKind::FileUnreadable:
      return "it may not be read";
    case FailureKind::ReadPastEnd:
      return "the file is empty";
    case FailureKind::NotAFile:
      return "it " + whyNotOpened(failure, "an owner file");
    case FailureKind::LineTooLong:
      // The owner's name is the file's only line, hence 1.
      return whyLineNotRead(failure, 1);
    default:
      return std::string("it cannot be read (") + describe(failure.kind()) + ")";
  }
}

std::string ownerFileLine(std::string_view name) {
  std::string line;
  // The 4 covers two quotes, CR and LF.
  line.reserve(name.size() + 4);
  line.push_back('"');
  line.append(name);
  line.append("\"\r\n");
  return line;
}

}  // namespace vorlix
