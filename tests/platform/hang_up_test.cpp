// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "support/Patience.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

pid_t running = 0;
extern "C" void onWatchdog(int) {
  if (running > 0) ::kill(running, SIGKILL);
}

// The program on a pseudo-terminal of 80x25, in `dir`: the descriptor of the terminal's other
// side. With `controlling`, the terminal is the program's controlling terminal, so the kernel
// sends it SIGHUP when the terminal goes; without, as in a session started with setsid, nothing
// but its input tells it.
int startOnTerminal(const fs::path& dir, bool controlling, pid_t& child) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(master, 0);
  EXPECT_EQ(::grantpt(master), 0);
  EXPECT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  winsize size{25, 80, 0, 0};
  ::ioctl(master, TIOCSWINSZ, &size);
  child = ::fork();
  if (child == 0) {
    ::setsid();
    const int fd = ::open(slave.c_str(), O_RDWR | (controlling ? 0 : O_NOCTTY));
    if (fd < 0) ::_exit(101);
    for (int i = 0; i < 3; ++i) ::dup2(fd, i);
    if (::chdir(dir.c_str()) != 0) ::_exit(102);
    ::setenv("TERM", "xterm-256color", 1);
    ::execl(VORLIX_BINARY, VORLIX_BINARY, static_cast<char*>(nullptr));
    ::_exit(103);
  }
  return master;
}

// Reads what the program shows until `text` has come; false when it ends or Patience runs out.
bool waitForText(int master, const std::string& text) {
  std::string shown;
  char bytes[4096];
  while (shown.find(text) == std::string::npos) {
    pollfd out{master, POLLIN, 0};
    if (::poll(&out, 1, static_cast<int>(std::chrono::milliseconds(Patience).count())) <= 0)
      return false;
    const ssize_t n = ::read(master, bytes, sizeof bytes);
    if (n <= 0) return false;
    shown.append(bytes, static_cast<std::size_t>(n));
  }
  return true;
}

// The terminal goes while the program waits for a key: it ends as by SIGHUP, and does not go
// on reading a terminal that is not there.
TEST(HangUp, TheProgramEndsWhenItsTerminalGoes) {
  for (const bool controlling : {true, false}) {
    SCOPED_TRACE(controlling ? "controlling terminal" : "no controlling terminal");
    TempDir dir;
    std::ofstream(dir.path() / "vorlix.usr", std::ios::binary) << "\"Tape Club\"\r\n";
    pid_t child = 0;
    const int master = startOnTerminal(dir.path(), controlling, child);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(waitForText(master, "continue)"));
    ::close(master);

    // Bounded, for the program that would go on forever.
    running = child;
    std::signal(SIGALRM, onWatchdog);
    ::alarm(static_cast<unsigned>(Patience.count()));
    int status = 0;
    ::waitpid(child, &status, 0);
    ::alarm(0);
    running = 0;
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGHUP) << strsignal(WTERMSIG(status));
  }
}

}  // namespace
}  // namespace vorlix::test
