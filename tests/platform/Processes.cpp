// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Processes.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/Patience.h"

namespace vorlix::test {

namespace {

// Waits a limited time for signs of life or death from another process: a file receiving its first
// bytes, or the process ending. A missing file reads as empty, so written() keeps polling for it
// just the same. Given a pid file, processEnds() waits for its contents and then for that process,
// each for up to Patience.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

bool written(const std::filesystem::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (contents(file).empty()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool processEnds(pid_t pid) {
  // A pidfd becomes readable when its process ends, even if that is not a child of this one. ESRCH
  // means that the process is already gone, which counts as ended.
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) return errno == ESRCH;
  pollfd ended{handle, POLLIN, 0};
  const bool gone =
      ::poll(&ended, 1, static_cast<int>(std::chrono::milliseconds(Patience).count())) == 1;
  ::close(handle);
  return gone;
}

bool processEnds(const std::filesystem::path& pidFile) {
  if (!written(pidFile)) return false;
  const pid_t pid = std::atoi(contents(pidFile).c_str());
  return pid > 0 && processEnds(pid);
}

}  // namespace vorlix::test
