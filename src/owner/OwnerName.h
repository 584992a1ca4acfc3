#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/DeviceFailure.h"
#include "console/Step.h"

namespace vorlix {

struct Program;

// The program's file of the owner's name, in the current directory.
inline constexpr const char* OwnerFile = "vorlix.usr";

// Reads OwnerName from the owner file under a trap whose handler is the first-run dialog.
Step checkOwnerFile(Program& program);
// Asks for the owner's name when start-up could not read the owner file.
Step firstRunOwnerDialog(Program& program);
// Menu choice 3: shows the owner's name and asks whether it is OK.
Step confirmOwnerName(Program& program);
// Asks for a new owner's name and saves it.
Step editOwnerName(Program& program);

// The owner file's one line: the name in double quotes, then 13 10.
std::string ownerFileLine(std::string_view name);
// Replaces the owner file with OwnerName, the old file staying whole until the new one is
// complete. Handles a failure itself: returns what went wrong, or nothing when it was saved.
std::optional<FailureKind> writeOwnerFile(Program& program);

}  // namespace vorlix
