// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/import/RunImport.h"
#include "console/Backends.h"
#include "platform/HostFiles.h"
#include "support/FaultyDisk.h"
#include "support/Rig.h"

namespace vorlix::test {

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// What a test puts in place of the printers and the virtual printer's PDF; each left empty
// refuses (there is none in the test).
struct CommandDoubles {
  std::function<std::unique_ptr<Printer>(const char* setting, std::string_view source)> printerFor;
  std::function<RenderReport(std::string_view bytes, const std::string& pdf, bool factory,
                             escp::Model model)>
      render;
};

// The command line as main() runs it, on this disk, with the real files named on it and the
// import's libraries linked in.
inline Ran runCommand(const std::vector<std::string>& args, Disk& disk,
                      CommandDoubles doubles = {}) {
  std::ostringstream out;
  std::ostringstream err;
  if (!doubles.printerFor)
    doubles.printerFor = [](const char*, std::string_view) -> std::unique_ptr<Printer> {
      throw std::invalid_argument("no printer in this test");
    };
  if (!doubles.render)
    doubles.render = [](std::string_view, const std::string&, bool, escp::Model) -> RenderReport {
      throw std::invalid_argument("no virtual printer in this test");
    };
  CommandContext context{out,
                         err,
                         disk,
                         [](const std::string& path) { return readHostFile(path); },
                         std::move(doubles.printerFor),
                         std::move(doubles.render),
                         hostFolderFiles,
                         runImport};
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
