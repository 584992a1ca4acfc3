#include "shell/Program.h"
#include "shell/Shell.h"
#include "storage/Storage.h"

namespace vorlix {

// Not built yet: saving and recall lead on without touching the disk.
Step saveQuestion(Program&) {
  return runOptionsMenu;
}
Step recallLabel(Program&) {
  return runOptionsMenu;
}

}  // namespace vorlix
