#pragma once

#include "console/Step.h"

namespace vorlix {

struct Program;

// "Save this label for future use?": the label file, then the print dialog.
Step saveQuestion(Program& program);
// Menu choice 2: lists the label files, loads the chosen one, hands it to the review.
Step recallLabel(Program& program);

// The recall's failure handlers; both end at the options menu.
// No label file in the current directory: the blue screen.
Step noLabelFilesHandler(Program& program);
// The chosen name leads to no file that can be opened: the message on the prompt row.
Step labelNotFoundHandler(Program& program);

}  // namespace vorlix
