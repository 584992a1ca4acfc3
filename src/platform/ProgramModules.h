// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vorlix {

// A file of the program itself (a module, a helper): beside the program (as built), else in
// its library folder (as installed), found from the program's own file, never from anything
// the user sets. Throws std::runtime_error with the reason when it is in neither; `what` names
// the file in the reason ("the import's helper").
std::string programFile(const char* file, const char* what);

// Loads a module of the program (the PDF renderer) found so and returns its handle. Throws
// std::runtime_error with the reason when it cannot.
void* openProgramModule(const char* file, const char* what);

}  // namespace vorlix
