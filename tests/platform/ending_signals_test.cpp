// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/AtomicFile.h"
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

int rescuesRun = 0;
template <int N>
void rescueNumber() noexcept {
  rescuesRun |= 1 << N;
}

// Adds nine rescues, the first twice, and ends with the mark of each that ran.
[[noreturn]] void rescueNineTimes() {
  constexpr Rescue many[] = {rescueNumber<0>, rescueNumber<1>, rescueNumber<2>,
                             rescueNumber<3>, rescueNumber<4>, rescueNumber<5>,
                             rescueNumber<6>, rescueNumber<7>, rescueNumber<8>};
  rescueOnEndingSignal(many[0]);
  for (const Rescue rescue : many) {
    try {
      rescueOnEndingSignal(rescue);
    } catch (const StoreFull& full) {
      std::fprintf(stderr, "%s\n", full.what());
    }
  }
  runRescues();
  std::_Exit(rescuesRun);
}

// The stores a signal handler reads are full: what needs one more entry is refused, and every
// entry already kept is still cleaned up.
TEST(EndingSignals, AFullStoreRefusesMoreAndLosesNoCleanUp) {
  TempDir dir;
  std::vector<std::unique_ptr<AtomicFile>> files;
  for (int i = 0; i < 4; ++i)
    files.push_back(std::make_unique<AtomicFile>(dir.path() / ("F" + std::to_string(i))));
  try {
    AtomicFile fifth(dir.path() / "F4");
    ADD_FAILURE() << "a fifth temporary file was made";
  } catch (const AtomicFile::Failure& refused) {
    EXPECT_EQ(refused.step(), AtomicFile::Step::Create);
    EXPECT_STREQ(refused.what(),
                 "no room to keep the temporary file of another replacement: at most 4 at a time");
  }
  EXPECT_EQ(namesIn(dir.path()).size(), 4u);
  removeTemporaryFileInProgress();
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{});
  files.clear();

  EXPECT_EXIT(rescueNineTimes(), ::testing::ExitedWithCode(0xFF),
              "no room to keep a rescue for the ending signals: at most 8");
}

}  // namespace
}  // namespace vorlix::test
