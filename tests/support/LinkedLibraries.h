#pragma once

#include "cli/ImportLibraries.h"
#include "cli/libraries/ImportModule.h"

namespace vorlix::test {

// The import's libraries linked into the test, called through the module's entry points as
// the program calls them.
inline ImportLibraries& linkedImportLibraries() {
  static CalledLibraries libraries(importEntryPoints());
  return libraries;
}

}  // namespace vorlix::test
