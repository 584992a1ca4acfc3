// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+C and ending signals while the real program prints to a printer that fails, hangs or
// stalls: the run ends at once, the job that failed is never sent again on the way out, and
// the print command's processes do not outlive it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Processes.h"
#include "platform/TerminalSession.h"
#include "support/Patience.h"
#include "support/Rig.h"

extern char** environ;

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

const std::string Binary = VORLIX_BINARY;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

int lineCount(const fs::path& path) {
  const std::string text = readFile(path);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::string shown(const TerminalSession& s) {
  return "--- screen ---\n" + s.screen() + "--------------";
}

// A directory with an owner and the label MIX.LBL, and files a print command leaves.
struct Place {
  TempDir dir;
  fs::path runs = dir.path() / "runs";  // a line for each run of the print command
  fs::path pid = dir.path() / "pid";    // what the print command left in the background
  Place() {
    std::ofstream(dir.path() / "vorlix.usr", std::ios::binary) << "\"Tape Club\"\r\n";
    std::string label = "The Reds\r\nThe Blues\r\n";
    for (int i = 0; i < 34; ++i) label += "Song " + std::to_string(i) + "\r\n";
    label += "Summer Mix\r\n \r\n";
    std::ofstream(dir.path() / "MIX.LBL", std::ios::binary) << label;
  }
  // The command, counting its runs.
  std::string counted(const std::string& command) const {
    return "echo run >> " + quoted(runs) + "; " + command;
  }
  // Leaves a process in the background, noted in `pid`, and waits for it.
  std::string hangs() const { return "sleep 600 & echo $! > " + quoted(pid) + "; wait"; }
};

// From the title screen to the card sent: MIX recalled, printed without centring.
void printTheLabel(TerminalSession& s) {
  ASSERT_TRUE(s.waitForText("(press any key to continue)")) << shown(s);
  s.type(" ");
  ASSERT_TRUE(s.answer(23, 61, "2")) << shown(s);
  ASSERT_TRUE(s.answer(8, 13, "mix")) << shown(s);
  ASSERT_TRUE(s.answer(23, 57, "y")) << shown(s);
  ASSERT_TRUE(s.answer(23, 55, "y")) << shown(s);
  ASSERT_TRUE(s.answer(23, 58, "n")) << shown(s);
  ASSERT_TRUE(s.waitForText("then press")) << shown(s);
  s.type("\r");
}

void expectCtrlCExit(TerminalSession& s) {
  const int status = s.waitForExit();
  ASSERT_NE(status, -1) << "the program did not end\n" << shown(s);
  ASSERT_TRUE(WIFEXITED(status)) << shown(s);
  EXPECT_EQ(WEXITSTATUS(status), 130) << shown(s);
  EXPECT_TRUE(sameModes(s.modesBefore(), s.modesNow()));
}

// The printer each case prints to, and what the screen shows when Ctrl+C is typed.
struct Case {
  const char* what;
  std::string printer;
  const char* waitFor;
  bool leavesProcess;
};

TEST(CtrlCWhilePrinting, EndsTheRunAtOnceAndSendsNothingAgain) {
  Place names;  // for the paths only: each case has a place of its own
  const auto cases = [](const Place& p) {
    const std::string fails = p.counted("cat > /dev/null; echo 'lp: no such queue' >&2; exit 1");
    return std::vector<Case>{
        {"a command that failed, at NOT READY", "|" + fails, "NOT READY", false},
        {"the virtual printer's command that failed, at NOT READY", "pdf|" + fails, "NOT READY",
         false},
        {"a command that does not read, while the card waits", "|" + p.counted(p.hangs()),
         "P R I N T I N G", true},
        {"a command that has the card and does not end",
         "|" + p.counted("cat > /dev/null; " + p.hangs()), "is finishing", true},
    };
  };
  for (std::size_t i = 0; i < cases(names).size(); ++i) {
    Place place;
    const Case c = cases(place)[i];
    SCOPED_TRACE(c.what);
    TerminalSession s(place.dir.path(), {Binary}, {"VORLIX_PRINTER=" + c.printer});
    ASSERT_NO_FATAL_FAILURE(printTheLabel(s));
    ASSERT_TRUE(s.waitForText(c.waitFor)) << shown(s);
    if (c.leavesProcess) {
      ASSERT_TRUE(written(place.pid));
    }
    s.type("\x03");
    ASSERT_NO_FATAL_FAILURE(expectCtrlCExit(s));
    EXPECT_EQ(lineCount(place.runs), 1) << "the print command ran again";
    if (c.leavesProcess) {
      EXPECT_TRUE(processEnds(place.pid)) << "the command outlived the run";
    }
  }
}

// A device that stalls with the card part sent: a pipe whose reader never reads.
TEST(CtrlCWhilePrinting, EndsTheRunWhileAStalledDeviceIsWaitedFor) {
  Place place;
  const fs::path fifo = place.dir.path() / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string full(4096, 'f');
  while (::write(filler, full.data(), full.size()) > 0) {
  }
  ::close(filler);
  TerminalSession s(place.dir.path(), {Binary}, {"VORLIX_PRINTER=file:" + fifo.string()});
  ASSERT_NO_FATAL_FAILURE(printTheLabel(s));
  ASSERT_TRUE(s.waitForText("P R I N T I N G")) << shown(s);
  s.type("\x03");
  ASSERT_NO_FATAL_FAILURE(expectCtrlCExit(s));
  // Ended in the wait, not once the device had timed out.
  EXPECT_EQ(s.screen().find("NOT READY"), std::string::npos) << shown(s);
  ::close(reader);
}

// After Ctrl+C at NOT READY, the line naming the PDF stands on a line of its own, also when
// standard error, which would end the screen's last line, goes elsewhere.
TEST(CtrlCWhilePrinting, TheLineAfterTheProgramStartsALineOfItsOwn) {
  Place place;
  const fs::path pdf = place.dir.path() / "later" / "card.pdf";
  TerminalSession s(place.dir.path(), {"/bin/sh", "-c", "exec \"$0\" 2>/dev/null", Binary},
                    {"VORLIX_PRINTER=pdf:" + pdf.string()});
  ASSERT_NO_FATAL_FAILURE(printTheLabel(s));
  ASSERT_TRUE(s.waitForText("NOT READY")) << shown(s);
  fs::create_directory(pdf.parent_path());
  s.type("\x03");
  ASSERT_NO_FATAL_FAILURE(expectCtrlCExit(s));
  const std::string said = "The cards of this run are in " + pdf.string();
  bool own = false;
  for (int row = 1; row <= 25; ++row) own = own || s.row(row).starts_with(said.substr(0, 60));
  EXPECT_TRUE(own) << shown(s);
  EXPECT_TRUE(fs::exists(pdf));
}

// `vorlix print` ended by a signal while its print command runs: the command goes too.
class SignalDuringPrintCommand : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringPrintCommand, EndsThePrintCommandsProcesses) {
  Place place;
  const std::string printer = "|" + place.counted("cat > /dev/null; " + place.hangs());
  std::vector<std::string> args{Binary, "print", "mix", "--to", printer};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, place.dir.path().c_str());
  posix_spawn_file_actions_addopen(&actions, 2, (place.dir.path() / "err").c_str(),
                                   O_WRONLY | O_CREAT, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, GetParam());
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, Binary.c_str(), &actions, &attributes, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);

  // Once the command has the card and is finishing, the signal.
  ASSERT_TRUE(written(place.pid));
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (readFile(place.dir.path() / "err").find("finishing") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_NE(readFile(place.dir.path() / "err").find("is finishing; Ctrl+C ends the run"),
            std::string::npos);
  ::kill(pid, GetParam());
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
  EXPECT_TRUE(processEnds(place.pid)) << "the command outlived vorlix print";
  EXPECT_EQ(lineCount(place.runs), 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringPrintCommand, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return param.param == SIGTERM ? std::string("TERM") : "INT";
                         });

}  // namespace
}  // namespace vorlix::test
