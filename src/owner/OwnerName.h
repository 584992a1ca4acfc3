// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "program/Steps.h"

namespace vorlix {

// The program's file of the owner's name, in the current directory.
inline constexpr const char* OwnerFile = "vorlix.usr";

// Asks for the owner's name when start-up could not read the owner file.
Step firstRunOwnerDialog(Program& program);
// Asks for a new owner's name and saves it.
Step editOwnerName(Program& program);

// The owner file's one line: the name in double quotes, then 13 10.
std::string ownerFileLine(std::string_view name);
// Replaces the owner file with the owner's name, the old file staying whole until the new one
// is complete. A failure goes to the file handler of the calling screen.
void writeOwnerFile(Program& program);

}  // namespace vorlix
