// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "label/OwnerFile.h"
#include "program/Step.h"

namespace vorlix {

// The owner's name read at start-up, or asked for on a first run.
Step ownerFileReading(Program& program);
// Menu choice 3: the owner's name shown, and changed if the user likes.
Step ownerNameQuestion(Program& program);

// Asks for the owner's name when start-up could not read the owner file.
Step firstRunOwnerDialog(Program& program);
// Asks for a new owner's name and saves it.
Step newOwnerNameDialog(Program& program);

// Replaces the owner file with the owner's name, the old file staying whole until the new one
// is complete. A failure goes to the file handler of the calling screen.
void writeOwnerFile(Program& program);

}  // namespace vorlix
