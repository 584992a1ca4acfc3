#include "entry/Entry.h"
#include "print/Print.h"
#include "shell/Program.h"
#include "shell/Shell.h"

namespace vorlix {

Step runPrintDialog(Program& p) {
  if (p.tapeTitlePending) return tapeTitleEntry;
  // Printing is not built yet: an accepted label goes back to the options menu.
  return runOptionsMenu;
}

Step printerSetup(Program&) {
  return runOptionsMenu;
}

Step finishRun(Program&) {
  return endProgramScreen;
}

}  // namespace vorlix
