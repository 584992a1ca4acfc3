#include "owner/OwnerName.h"
#include "shell/Program.h"
#include "shell/Shell.h"

namespace vorlix {

Step checkOwnerFile(Program& p) {
  Console& c = p.console;
  c.trap().continueAt(firstRunOwnerDialog);
  c.openForReading(OwnerFile);
  p.ownerName = c.readFileField();
  c.closeFiles();
  return runOptionsMenu;
}

}  // namespace vorlix
