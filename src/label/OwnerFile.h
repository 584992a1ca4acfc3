// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/Console.h"
#include "console/DeviceFailure.h"

namespace vorlix {

// The owner file: the owner's name, printed at the foot of every card, in a file of its own
// beside the labels.

// The program's file of the owner's name, in the current directory.
inline constexpr const char* OwnerFile = "vorlix.usr";

// The most an owner's name holds: one line as the dialogs take it. A longer name in the owner
// file (written by hand) is cut to it when read.
inline constexpr std::size_t OwnerNameLength = Console::MaxLineLength;

// The name read from the owner file's field, held to OwnerNameLength; `note` tells what was
// cut, in one line ("vorlix.usr holds a name of 300 characters: only its first 255 are used"),
// and is left as it is when nothing was.
std::string ownerNameRead(std::string field, std::string& note);

// Why the owner file could not be read, in a few words: "it is a named pipe, not an owner
// file", "line 1 is 1,048,576 characters long", "the file is empty".
std::string ownerFileTrouble(const DeviceFailure& failure);

// The owner file's one line: the name in double quotes, then 13 10.
std::string ownerFileLine(std::string_view name);

}  // namespace vorlix
