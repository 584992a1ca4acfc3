// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include "program/Step.h"

namespace vorlix {

// Runs the steps from `first` until the program ends; returns the exit code. A failure no
// handler can take ends the run with its description written on the screen.
ProgramExit runProgram(Program& program, Step first);

// The program's flow: the screen that follows what happened.
Step stepAfter(Exit exit, const Program& program);
// The step as the loop runs it: an exit is the screen the flow names for it.
Step resolved(Step step, const Program& program);

// The options menu's choices, in the order they are numbered.
struct MenuItem {
  const char* label;
  Step step;
};
std::span<const MenuItem> menuItems();

Step startUp(Program& program);
void showTitleScreen(Program& program);
// The options menu, which every activity comes back to.
Step optionsMenu(Program& program);
Step quitScreen(Program& program);
// The screen that ends a run in which nothing was printed.
Step endProgramScreen(Program& program);

}  // namespace vorlix
