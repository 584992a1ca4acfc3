#pragma once

#include "console/Step.h"

namespace vorlix {

struct Program;

// "Save this label for future use?": the label file, then the print dialog.
Step saveQuestion(Program& program);
// Menu choice 2: lists the label files, loads the chosen one, hands it to the review.
Step recallLabel(Program& program);

}  // namespace vorlix
