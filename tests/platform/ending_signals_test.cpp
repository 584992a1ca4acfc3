#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "platform/EndingSignals.h"
#include "platform/PosixDisk.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// SIGTERM or SIGHUP arriving while the new label is written: the old label stays as it was and
// the half-done temporary file goes with the program.
TEST(EndingSignals, ASaveCutShortLeavesTheOldFileAndNoTemporaryOne) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    TempDir dir;
    std::ofstream(dir.path() / "X.LBL", std::ios::binary) << "old\r\n";
    EXPECT_EXIT(
        {
          rescueOnEndingSignal(removeTemporaryFileInProgress);
          PosixDisk disk(dir.path());
          disk.beforeRename([signal] { std::raise(signal); });
          disk.replace("X.LBL", "new\r\n");
          std::_Exit(0);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"X.LBL"}) << strsignal(signal);
    std::ifstream in(dir.path() / "X.LBL", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "old\r\n");
  }
}

}  // namespace
}  // namespace vorlix::test
