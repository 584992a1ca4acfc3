#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "owner/OwnerName.h"
#include "program/Program.h"

namespace vorlix {

Step checkOwnerFile(Program& p) {
  Console& c = p.console;
  c.trap().continueAt(firstRunOwnerDialog);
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

std::optional<FailureKind> writeOwnerFile(Program& p) {
  Console& c = p.console;
  c.closeFiles();
  // Written here, not under the installed trap: that handler belongs to another screen.
  if (const auto failure =
          c.attempt([&](Disk& disk) { disk.replace(OwnerFile, ownerFileLine(p.ownerName)); }))
    return failure->kind();
  return std::nullopt;
}

}  // namespace vorlix
