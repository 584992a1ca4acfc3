#include "platform/ProgramModules.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace vorlix {

namespace fs = std::filesystem;

void* openProgramModule(const char* file, const char* what, std::string& problem) {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    problem = "cannot find the program's own file: " + error.message();
    return nullptr;
  }
  const fs::path here = program.parent_path();
  for (const fs::path& path : {here / file, here / ".." / VORLIX_MODULE_DIR / file}) {
    if (!fs::exists(path, error)) continue;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      problem = "cannot load " + path.string() + ": " + (why ? why : "unknown reason");
    }
    return handle;
  }
  problem = std::string(what) + " " + file + " is not installed";
  return nullptr;
}

}  // namespace vorlix
