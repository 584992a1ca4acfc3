// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramModules.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace vorlix {

namespace fs = std::filesystem;

// Finds the program's own files from the running executable's place, read from `/proc/self/exe`,
// and loads modules from there. The folder beside the program is tried before the installed one,
// so a built copy uses its own files.
std::string programFile(const char* file, const char* what) {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("cannot find the program's own file: " + error.message());
  const fs::path here = program.parent_path();
  for (const fs::path& path : {here / file, here / ".." / VORLIX_MODULE_DIR / file})
    if (fs::exists(path, error)) return path.string();
  throw std::runtime_error(std::string(what) + " " + file + " is not installed");
}

void* openProgramModule(const char* file, const char* what) {
  const std::string path = programFile(file, what);
  // RTLD_NOW makes a missing symbol fail here, where it is reported, not at a later call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    throw std::runtime_error("cannot load " + path + ": " + (why ? why : "unknown reason"));
  }
  return handle;
}

}  // namespace vorlix
