// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "owner/OwnerName.h"
#include "program/Program.h"

namespace vorlix {

Step checkOwnerFile(Program& p) {
  Console& c = p.console;
  // No owner file, or one that cannot be read: the first run in this directory, which says
  // what is wrong with a file that is there.
  const OnFileFailure firstRun(c.trap(), [](Program& program, const DeviceFailure& f) {
    if (f.kind() != FailureKind::FileNotFound)
      program.note = std::string(OwnerFile) + ": " + ownerFileTrouble(f);
    return Step(firstRunOwnerDialog);
  });
  c.openForReading(OwnerFile);
  p.ownerName = ownerNameRead(c.readFileField(), p.note);
  c.closeFiles();
  return Exit::BackToMenu;
}

std::string ownerNameRead(std::string field, std::string& note) {
  if (field.size() <= OwnerNameLength) return field;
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
      return whyLineNotRead(failure, 1);
    default:
      return std::string("it cannot be read (") + describe(failure.kind()) + ")";
  }
}

std::string ownerFileLine(std::string_view name) {
  std::string line;
  line.reserve(name.size() + 4);
  line.push_back('"');
  line.append(name);
  line.append("\"\r\n");
  return line;
}

void writeOwnerFile(Program& p) {
  Console& c = p.console;
  c.closeFiles();
  c.withDisk([&](Disk& disk) { disk.replace(OwnerFile, ownerFileLine(p.ownerName)); });
}

}  // namespace vorlix
