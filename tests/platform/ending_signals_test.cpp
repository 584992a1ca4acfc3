// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
          FaultyDisk disk(dir.path());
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

// The rescues of a run that ends from ordinary code (std::terminate, a terminal gone), with an
// ending signal arriving in the middle of the first: the signal waits until both are done.
int rescueMarks = -1;
void rescueCutShortBySignal() noexcept {
  ::kill(::getpid(), SIGTERM);
  (void)!::write(rescueMarks, "1", 1);
}
void laterRescue() noexcept {
  (void)!::write(rescueMarks, "2", 1);
}

TEST(EndingSignals, ASignalDuringTheRescuesWaitsUntilTheyAreDone) {
  TempDir dir;
  const fs::path marks = dir.path() / "marks";
  EXPECT_EXIT(
      {
        rescueMarks = ::open(marks.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        rescueOnEndingSignal(rescueCutShortBySignal);
        rescueOnEndingSignal(laterRescue);
        runRescues();
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  std::ifstream in(marks, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "12");
}

}  // namespace
}  // namespace vorlix::test
