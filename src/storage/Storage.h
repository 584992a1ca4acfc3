// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/Steps.h"

namespace vorlix {

// The recall finds no label file in the current directory: the blue screen, then the menu.
Step noLabelFilesHandler(Program& program);

}  // namespace vorlix
