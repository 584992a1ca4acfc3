// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "owner/Owner.h"
#include "program/Program.h"

namespace vorlix {

Step ownerFileReading(Program& p) {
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

void writeOwnerFile(Program& p) {
  Console& c = p.console;
  c.closeFiles();
  c.withDisk([&](Disk& disk) { disk.replace(OwnerFile, ownerFileLine(p.ownerName)); });
}

}  // namespace vorlix
