// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace vorlix {

// A file of the program itself (a module, a helper): beside the program (as built), else in
// its library folder (as installed), found from the program's own file, never from anything
// the user sets. Nothing, with the reason in `problem`, when it is in neither.
std::optional<std::string> programFile(const char* file, const char* what, std::string& problem);

// Loads a module of the program (the PDF renderer) found so. Returns the handle, or null with
// the reason in `problem`; `what` names the module in the reason ("the PDF renderer").
void* openProgramModule(const char* file, const char* what, std::string& problem);

}  // namespace vorlix
