#pragma once

#include "program/Steps.h"

namespace vorlix {

// The recall's failure handlers; both end at the options menu.
// No label file in the current directory: the blue screen.
Step noLabelFilesHandler(Program& program);
// The chosen name leads to no file that can be opened: the message on the prompt row.
Step labelNotFoundHandler(Program& program);

}  // namespace vorlix
