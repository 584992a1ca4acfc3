// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/Step.h"

namespace vorlix {

// "Save this label for future use?".
Step saveQuestion(Program& program);
// Menu choice 2: a label read back from its file.
Step recallDialog(Program& program);

// The recall finds no label file in the current directory: the blue screen, then the menu.
Step noLabelFilesScreen(Program& program);

}  // namespace vorlix
