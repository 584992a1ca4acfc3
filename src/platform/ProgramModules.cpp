// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramModules.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace vorlix {

namespace fs = std::filesystem;

std::optional<std::string> programFile(const char* file, const char* what, std::string& problem) {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    problem = "cannot find the program's own file: " + error.message();
    return std::nullopt;
  }
  const fs::path here = program.parent_path();
  for (const fs::path& path : {here / file, here / ".." / VORLIX_MODULE_DIR / file})
    if (fs::exists(path, error)) return path.string();
  problem = std::string(what) + " " + file + " is not installed";
  return std::nullopt;
}

void* openProgramModule(const char* file, const char* what, std::string& problem) {
  const auto path = programFile(file, what, problem);
  if (!path) return nullptr;
  void* handle = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    problem = "cannot load " + *path + ": " + (why ? why : "unknown reason");
  }
  return handle;
}

}  // namespace vorlix
