#pragma once

#include "cli/ImportLibraries.h"

namespace vorlix {

// The import's libraries through their module, loaded on the first call and kept. Throws
// std::runtime_error when the module cannot be loaded.
ImportLibraries& importLibrariesThroughModule();

}  // namespace vorlix
