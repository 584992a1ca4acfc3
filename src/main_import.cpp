// SPDX-License-Identifier: GPL-3.0-or-later
// `vorlix import` in a program of its own, with the libraries the import reads with: the
// program executes it with the same command line, so that the full-screen program never
// carries the import.
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/SafeText.h"
#include "cli/import/RunImport.h"
#include "console/Backends.h"
#include "platform/AtomicFile.h"
#include "platform/EndingSignals.h"
#include "platform/HostFiles.h"
#include "platform/PosixDisk.h"

int main(int argc, char** argv) {
  using namespace vorlix;
  int status = ExitFailed;
  try {
    // A label cut short by a signal takes its temporary file with it.
    rescueOnEndingSignal(removeTemporaryFileInProgress);
    PosixDisk disk(".");
    CommandContext context{std::cout,
                           std::cerr,
                           disk,
                           [](const std::string& path) { return readHostFile(path); },
                           [](const char*, std::string_view) -> std::unique_ptr<Printer> {
                             throw std::invalid_argument("the import's helper prints nothing");
                           },
                           [](auto&&...) -> RenderReport {
                             throw std::invalid_argument("the import's helper renders nothing");
                           },
                           hostFolderFiles,
                           runImport};
    status = runCommandLine(std::vector<std::string>(argv + 1, argv + argc), context);
  } catch (const std::bad_alloc&) {
    std::cerr << "vorlix import: the memory this system gives Vorlix ran out; nothing was written"
              << std::endl;
    return ExitFailed;
  } catch (const std::exception& failure) {
    std::cerr << "vorlix: " << shownSafely(failure.what()) << std::endl;
    return ExitFailed;
  }
  // Output that never arrived (a full disk behind a redirection) is no success.
  if (!std::cout.flush()) {
    std::cerr << "vorlix: cannot write to standard output" << std::endl;
    return ExitFailed;
  }
  return status;
}
