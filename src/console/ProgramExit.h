// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vorlix {

// The run is over: thrown by endProgram, by Ctrl+C, and by a failure no handler can take.
// A non-empty description is shown to the user once the terminal is restored.
struct ProgramExit {
  int code = 0;
  std::string description;
};

}  // namespace vorlix
