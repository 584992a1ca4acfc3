#pragma once

#include "console/Step.h"

namespace vorlix {

struct Program;

// Reads OwnerName from the owner file under a trap whose handler is the first-run dialog.
Step checkOwnerFile(Program& program);
// Asks for the owner's name when start-up could not read the owner file.
Step firstRunOwnerDialog(Program& program);
// Menu choice 3: shows the owner's name and asks whether it is OK.
Step confirmOwnerName(Program& program);
Step editOwnerName(Program& program);

}  // namespace vorlix
