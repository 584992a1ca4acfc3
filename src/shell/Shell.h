// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/Steps.h"

namespace vorlix {

// Runs the steps from `first` until the program ends; returns the exit code. A failure no
// handler can take ends the run with its description written on the screen.
ProgramExit runProgram(Program& program, Step first);

Step startUp(Program& program);
void showTitleScreen(Program& program);
Step quitProgram(Program& program);

}  // namespace vorlix
