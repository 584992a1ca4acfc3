/*
 * Loads the import's module once and hands out one shared object that calls through its table of
 * entry points. The table is used only if its abi number matches the one built in here.
 */
#include "platform/ImportModuleLoader.h"

#include <dlfcn.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "cli/libraries/ImportModule.h"
#include "platform/ProgramModules.h"

namespace vorlix {

ImportLibraries& importLibrariesThroughModule() {
  static std::string problem;
  static const std::unique_ptr<CalledLibraries> libraries =
      []() -> std::unique_ptr<CalledLibraries> {
    void* handle = openProgramModule(ImportModuleFile, "the import's libraries", problem);
    if (!handle) return nullptr;
    using EntryPoints = decltype(&vorlix_import_entry_points);
    const auto entry = reinterpret_cast<EntryPoints>(::dlsym(handle, "vorlix_import_entry_points"));
    const VorlixImportEntryPoints* points = entry ? entry() : nullptr;
    if (!points || points->abi != VorlixImportAbi) {
      problem = std::string(ImportModuleFile) + " is not the import's libraries of this program";
      return nullptr;
    }
    return std::make_unique<CalledLibraries>(*points);
  }();
  // A failed load is remembered as well: later calls do not try again but throw the same problem.
  if (!libraries) throw std::runtime_error(problem);
  return *libraries;
}

}  // namespace vorlix
