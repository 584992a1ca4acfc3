// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/import/RunImport.h"
#include "platform/HostFiles.h"
#include "support/FaultyDisk.h"
#include "support/Rig.h"

namespace vorlix::test {

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// What a test gives the command line in place of the printers and the virtual printer, each
// by its name; one left null is not there, and a command that needs it is refused.
struct CommandDoubles {
  PrinterChoice* printers = nullptr;
  VirtualPrinting* virtualPrinter = nullptr;
};

// The command line as main() runs it, on this disk, with the real files named on it and the
// import's libraries linked in.
inline Ran runCommand(const std::vector<std::string>& args, Disk& disk,
                      CommandDoubles doubles = {}) {
  std::ostringstream out;
  std::ostringstream err;
  HostCommandFiles files;
  InProcessImport import;
  CommandContext context(Output{out}, Errors{err}, disk,
                         {.files = &files,
                          .printers = doubles.printers,
                          .virtualPrinter = doubles.virtualPrinter,
                          .import = &import});
  const int status = runCommandLine(args, context);
  return {status, out.str(), err.str()};
}

// A test of the command line whose current directory is a temporary one, with the files a
// command reads in a folder of their own inside it.
class CommandLineDirectory : public ::testing::Test {
 protected:
  TempDir dir;
  FaultyDisk disk{dir.path()};

  // A file of these bytes in the folder "in"; returns its path.
  std::string playlist(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(dir.path() / "in");
    const std::filesystem::path path = dir.path() / "in" / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string label(const std::string& name) const {
    std::ifstream in(dir.path() / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The regular files of the current directory, sorted.
  std::vector<std::string> labels() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace vorlix::test
