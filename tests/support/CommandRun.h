#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "console/Backends.h"
#include "platform/HostFiles.h"
#include "support/LinkedLibraries.h"

namespace vorlix::test {

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// The command line as main() runs it, on this disk, with the real files named on it and the
// import's libraries linked in; printers come from `printerFor` (none by default).
inline Ran runCommand(const std::vector<std::string>& args, Disk& disk,
                      std::function<std::unique_ptr<Printer>(const char*)> printerFor = {}) {
  std::ostringstream out;
  std::ostringstream err;
  if (!printerFor)
    printerFor = [](const char*) -> std::unique_ptr<Printer> {
      throw std::invalid_argument("no printer in this test");
    };
  CommandContext context{out,
                         err,
                         disk,
                         [](const std::string& path) { return readHostFile(path); },
                         std::move(printerFor),
                         hostFolderFiles,
                         linkedImportLibraries};
  const int status = runCommandLine(args, context);
  return {status, out.str(), err.str()};
}

}  // namespace vorlix::test
