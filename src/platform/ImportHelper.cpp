// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ImportHelper.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/ProgramModules.h"

namespace vorlix {

int execImportHelper(char** argv, std::ostream& err) {
  std::string problem;
  try {
    const std::string helper = programFile(ImportHelperFile, "the import's helper");
    // A successful execv discards this program's memory, and with it any output still in the C
    // streams' buffers, so all of them are flushed first.
    std::fflush(nullptr);
    ::execv(helper.c_str(), argv);
    // Reached only when execv failed, as it does not return otherwise.
    problem = "cannot run " + helper + ": " + std::strerror(errno);
  } catch (const std::runtime_error& missing) {
    problem = missing.what();
  }
  err << "vorlix import: " << problem << "\n";
  return 1;
}

}  // namespace vorlix
