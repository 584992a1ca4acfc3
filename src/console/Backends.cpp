// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/Backends.h"

namespace vorlix {

void Printer::abandonJob() noexcept {
  try {
    endJob();
  } catch (...) {  // the run is ending; nobody is left to tell
  }
}

}  // namespace vorlix
