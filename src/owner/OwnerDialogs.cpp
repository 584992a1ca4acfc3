#include "owner/OwnerName.h"
#include "shell/Program.h"
#include "shell/Shell.h"

namespace vorlix {

// Not built yet: the owner-name dialogs lead back to the options menu.
Step firstRunOwnerDialog(Program& p) {
  p.console.closeFiles();
  return runOptionsMenu;
}

Step confirmOwnerName(Program&) {
  return runOptionsMenu;
}

Step editOwnerName(Program&) {
  return runOptionsMenu;
}

}  // namespace vorlix
