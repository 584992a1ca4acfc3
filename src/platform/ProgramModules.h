#pragma once

#include <string>

namespace vorlix {

// Loads a module of the program (the PDF renderer, the import's libraries): beside the program
// (as built), else in its library folder (as installed), found from the program's own file,
// never from anything the user sets. Returns the handle, or null with the reason in `problem`.
// `what` names the module in the reason ("the PDF renderer").
void* openProgramModule(const char* file, const char* what, std::string& problem);

}  // namespace vorlix
