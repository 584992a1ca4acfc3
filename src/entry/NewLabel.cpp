#include "entry/Entry.h"
#include "shell/Program.h"
#include "shell/Shell.h"

namespace vorlix {

// Not built yet: label entry leads back to the options menu.
Step newLabelEntry(Program&) {
  return runOptionsMenu;
}
Step reviewQuestion(Program&) {
  return runOptionsMenu;
}
Step tapeTitleEntry(Program&) {
  return runOptionsMenu;
}
void drawSideHeadings(Program&) {}
void drawLabelView(Program&) {}

}  // namespace vorlix
