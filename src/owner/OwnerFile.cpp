// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "owner/OwnerName.h"
#include "program/Program.h"

namespace vorlix {

Step checkOwnerFile(Program& p) {
  Console& c = p.console;
  // No owner file, or one that cannot be read: the first run in this directory.
  const ErrorTrap::FileHandler firstRun(c.trap(), firstRunOwnerDialog);
  c.openForReading(OwnerFile);
  p.ownerName = c.readFileField();
  c.closeFiles();
  return runOptionsMenu;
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
