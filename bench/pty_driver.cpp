// SPDX-License-Identifier: GPL-3.0-or-later
// Runs programs in a pseudo-terminal of 80x25 (with VORLIX_PERF_ROWS=24, of 80x24) and measures
// them from outside, as a user's terminal sees them:
//   vorlix_perf startup RUNS VORLIX YARDSTICK   exec to the title screen's last text on the
//                                               terminal, interleaved runs, median milliseconds
//   vorlix_perf session COMMAND...              the benchmark session typed one key at a time,
//                                               each once the program waits for it: terminal
//                                               bytes, peak and proportional memory
//   vorlix_perf yardstick COMMAND...            the same for a program that waits for one key
//   vorlix_perf cards CARDS pdf|file COMMAND... the session's card printed CARDS times in one
//                                               run, to the virtual printer or a file: ms from
//                                               the preview's key to the next question, and
//                                               peak memory, for cards 1, 10 and CARDS
// A program waits for a key when it is blocked reading or polling its terminal; it has taken
// the key sent before once it has read from it since.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A measurement that went wrong: thrown, so that every program started is ended on the way out.
struct Failure {
  std::string what;
};

[[noreturn]] void fail(const std::string& what) {
  throw Failure{what};
}

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string readProc(pid_t pid, const char* file) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after "NAME:" in a /proc file of "NAME: value" lines, or -1.
long procField(const std::string& text, const std::string& name) {
  const auto at = text.find(name + ":");
  if (at == std::string::npos) return -1;
  return std::strtol(text.c_str() + at + name.size() + 1, nullptr, 10);
}

// Whether the process is blocked waiting for input: in poll, select or epoll (the terminal is
// all a waiting program watches here), or reading standard input.
bool blockedOnInput(pid_t pid) {
  std::istringstream in(readProc(pid, "syscall"));
  std::string number;
  in >> number;
  if (number.empty() || number == "running") return false;
  unsigned long firstArgument = 0;
  in >> std::hex >> firstArgument;
  switch (std::strtol(number.c_str(), nullptr, 10)) {
    case 7:    // poll
    case 23:   // select
    case 232:  // epoll_wait
    case 270:  // pselect6
    case 271:  // ppoll
    case 281:  // epoll_pwait
    case 441:  // epoll_pwait2
      return true;
    case 0:  // read
      return firstArgument == 0;
    default:
      return false;
  }
}

// Bytes the process has read so far, files and terminal alike.
long bytesRead(pid_t pid) {
  return procField(readProc(pid, "io"), "rchar");
}

struct Memory {
  long peakKb = -1;  // VmHWM
  long pssKb = -1;   // proportional set size, from smaps_rollup
};

Memory memoryOf(pid_t pid) {
  // For finding where the memory goes: VORLIX_PERF_SMAPS=FILE keeps the memory map there.
  if (const char* keep = std::getenv("VORLIX_PERF_SMAPS"))
    std::ofstream(keep) << readProc(pid, "smaps");
  return {procField(readProc(pid, "status"), "VmHWM"),
          procField(readProc(pid, "smaps_rollup"), "Pss")};
}

// One program in a pseudo-terminal of 80x25 (or VORLIX_PERF_ROWS rows), in a temporary directory of
// its own holding the owner file, with everything it writes to the terminal counted.
class Child {
 public:
  // printer: "pdf" for the virtual printer into a PDF in the directory, else a file there.
  explicit Child(const std::vector<std::string>& command, const std::string& printerKind = "") {
    char pattern[] = "/tmp/vorlix-perf-XXXXXX";
    if (!::mkdtemp(pattern)) fail("cannot make a temporary directory");
    dir_ = pattern;
    std::ofstream(dir_ / "vorlix.usr", std::ios::binary) << vorlix::bench::SessionOwnerFile;
    const std::string printer = printerKind == "pdf" ? "pdf:" + (dir_ / "cards.pdf").string()
                                                     : "file:" + (dir_ / "card.prn").string();

    struct winsize size {};
    const char* rows = std::getenv("VORLIX_PERF_ROWS");
    size.ws_row = static_cast<unsigned short>(rows && std::atoi(rows) > 0 ? std::atoi(rows) : 25);
    size.ws_col = 80;
    start_ = Clock::now();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) fail(std::string("forkpty: ") + std::strerror(errno));
    if (pid_ == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::setenv("VORLIX_PRINTER", printer.c_str(), 1);
      std::vector<char*> argv;
      for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
  }

  ~Child() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  const fs::path& dir() const { return dir_; }
  const std::string& output() const { return output_; }
  Clock::time_point started() const { return start_; }

  // Reads what the program wrote, waiting up to `millis` for the first of it.
  void drain(int millis) {
    struct pollfd p {
      master_, POLLIN, 0
    };
    if (::poll(&p, 1, millis) <= 0) return;
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  void waitForText(const std::string& text, double timeoutMillis) {
    std::size_t searched = 0;
    while (output_.find(text, searched) == std::string::npos) {
      searched = output_.size() > text.size() ? output_.size() - text.size() : 0;
      if (millisSince(start_) > timeoutMillis) fail("timed out waiting for \"" + text + "\"");
      drain(5);
    }
  }

  // Waits until the program waits for a key, having taken the last one sent.
  void waitForKeyWait(double timeoutMillis) {
    const auto since = Clock::now();
    for (;;) {
      drain(1);
      if ((readBefore_ < 0 || bytesRead(pid_) > readBefore_) && blockedOnInput(pid_)) {
        drain(0);
        return;
      }
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        fail("the program ended while a key was still to come (status " + std::to_string(status) +
             "); its last output:\n" +
             output_.substr(output_.size() > 400 ? output_.size() - 400 : 0));
      }
      if (millisSince(since) > timeoutMillis) fail("timed out waiting for a key wait");
    }
  }

  void send(char key) {
    readBefore_ = bytesRead(pid_);
    if (::write(master_, &key, 1) != 1) fail("cannot type into the terminal");
  }

  // Waits for the program to end; its exit status.
  int waitForExit(double timeoutMillis) {
    const auto since = Clock::now();
    for (;;) {
      drain(1);
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        drain(0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (millisSince(since) > timeoutMillis) fail("timed out waiting for the program to end");
    }
  }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
  long readBefore_ = -1;
  std::string output_;
  Clock::time_point start_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The title screen and the yardstick both end with this text.
constexpr const char* LastText = "continue)";

int startup(int runs, const std::string& vorlix, const std::string& yardstick) {
  std::vector<double> ours;
  std::vector<double> theirs;
  for (int i = 0; i < runs; ++i) {
    // Alternating which goes first, so neither always finds the caches warmer.
    for (int j = 0; j < 2; ++j) {
      const bool vorlixNow = (i + j) % 2 == 0;
      Child child({vorlixNow ? vorlix : yardstick});
      child.waitForText(LastText, 5000);
      (vorlixNow ? ours : theirs).push_back(millisSince(child.started()));
    }
  }
  std::printf("startup_runs %d\nstartup_vorlix_ms %.3f\nstartup_yardstick_ms %.3f\n", runs,
              median(ours), median(theirs));
  return 0;
}

int session(const std::vector<std::string>& command, double timeoutMillis) {
  const std::string keys = vorlix::bench::sessionKeys();
  Child child(command);
  Memory memory;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    child.waitForKeyWait(timeoutMillis);
    if (i + 1 == keys.size()) memory = memoryOf(child.pid());
    child.send(keys[i]);
  }
  const int status = child.waitForExit(timeoutMillis);
  if (status != 0) fail("the session ended with status " + std::to_string(status));
  if (!fs::exists(child.dir() / "MIXTAPE.LBL")) fail("the session saved no MIXTAPE.LBL");
  // For finding where the bytes go: VORLIX_PERF_OUTPUT=FILE keeps them there.
  if (const char* keep = std::getenv("VORLIX_PERF_OUTPUT"))
    std::ofstream(keep, std::ios::binary) << child.output();
  std::printf("keys %zu\nterminal_bytes %zu\npeak_kb %ld\npss_kb %ld\n", keys.size(),
              child.output().size(), memory.peakKb, memory.pssKb);
  return 0;
}

int yardstick(const std::vector<std::string>& command) {
  Child child(command);
  child.waitForKeyWait(5000);
  const Memory memory = memoryOf(child.pid());
  child.send(' ');
  if (child.waitForExit(5000) != 0) fail("the yardstick failed");
  std::printf("terminal_bytes %zu\npeak_kb %ld\npss_kb %ld\n", child.output().size(), memory.peakKb,
              memory.pssKb);
  return 0;
}

// The session up to its first preview, then the card again and again: each round answers
// "again?" and "centred?" with y and the preview with a key, which prints the card; the job
// ends when the next question waits.
int cards(int count, const std::string& printer, const std::vector<std::string>& command) {
  std::string keys = vorlix::bench::sessionKeys();
  const std::size_t preview = keys.find("y\ry\r ") + 4;
  const std::string opening = keys.substr(0, preview);
  Child child(command, printer);
  auto type = [&](const std::string& text) {
    for (char key : text) {
      child.waitForKeyWait(60000);
      child.send(key);
    }
  };
  type(opening);
  std::vector<double> millis;
  for (int card = 1; card <= count; ++card) {
    child.waitForKeyWait(60000);
    const auto pressed = Clock::now();
    child.send(' ');
    child.waitForKeyWait(60000);
    millis.push_back(millisSince(pressed));
    if (card == 1 || card == 10 || card == count) {
      // One card is one sample: from the 10th on, the median of it and the four before.
      const auto last = millis.end();
      const double shown = card == 1 ? millis.back() : median({last - std::min(card, 5), last});
      const Memory memory = memoryOf(child.pid());
      std::printf("card_%d_ms %.3f\ncard_%d_peak_kb %ld\n", card, shown, card, memory.peakKb);
    }
    if (card < count) type("y\ry\r");
  }
  type("n\rn\r ");
  if (child.waitForExit(60000) != 0) fail("the run of cards failed");
  std::uintmax_t printed = 0;
  for (const auto& entry : fs::directory_iterator(child.dir())) {
    const std::string name = entry.path().filename().string();
    if (name != "vorlix.usr" && name != "MIXTAPE.LBL") printed += entry.file_size();
  }
  std::printf("printed_bytes %ju\n", printed);
  return 0;
}

}  // namespace

int run(int argc, char** argv) {
  // The programs run in directories of their own: paths to them are made absolute.
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::string& arg : args) {
    std::error_code ec;
    if (arg.find('/') != std::string::npos && fs::exists(arg, ec)) arg = fs::absolute(arg).string();
  }
  const auto rest = [&](std::size_t from) {
    return std::vector<std::string>(args.begin() + static_cast<long>(from), args.end());
  };
  ::signal(SIGPIPE, SIG_IGN);
  if (args.size() == 4 && args[0] == "startup")
    return startup(std::atoi(args[1].c_str()), args[2], args[3]);
  if (args.size() >= 2 && args[0] == "session") {
    const char* slow = std::getenv("VORLIX_PERF_TIMEOUT_MS");
    return session(rest(1), slow ? std::atof(slow) : 10000);
  }
  if (args.size() >= 2 && args[0] == "yardstick") return yardstick(rest(1));
  if (args.size() >= 4 && args[0] == "cards")
    return cards(std::atoi(args[1].c_str()), args[2], rest(3));
  std::fprintf(stderr,
               "usage: vorlix_perf startup RUNS VORLIX YARDSTICK | session COMMAND... |\n"
               "       yardstick COMMAND... | cards CARDS pdf|file COMMAND...\n");
  return 2;
}

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "vorlix_perf: %s\n", failure.what.c_str());
    return 1;
  }
}
