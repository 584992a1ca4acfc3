// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommandPrinter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <optional>
#include <system_error>
#include <utility>

#include "console/DeviceFailure.h"
#include "console/ScopeGuard.h"
#include "platform/EndingSignals.h"
#include "platform/ErrorText.h"
#include "platform/PrinterIo.h"
#include "platform/Problem.h"
#include "platform/UniqueFd.h"
#include "text/Blanks.h"
#include "text/Characters.h"

extern char** environ;

namespace vorlix {

namespace {

using printerio::SigpipeHeld;
using printerio::Slice;
using printerio::wouldBlock;
using std::chrono::milliseconds;

// The lines a command wrote, as the user is shown them: blanks at the ends, empty lines and
// control characters dropped, at most a screen row or two of each and the last few kept.
class OutputLines {
 public:
  void add(std::string_view chunk) {
    for (const char c : chunk) {
      if (c == '\n' || c == '\r') {
        settle();
      } else if (c == '\t') {
        keep(' ');
      } else if (!isAsciiControl(c)) {
        keep(c);
      }
    }
  }
  // The last line, an unfinished one included.
  std::string last() const {
    const std::string open = trimmed(partial_);
    return open.empty() ? (lines_.empty() ? "" : lines_.back()) : open;
  }
  std::vector<std::string> all() const {
    std::vector<std::string> lines(lines_.begin(), lines_.end());
    if (std::string open = trimmed(partial_); !open.empty()) lines.push_back(std::move(open));
    return lines;
  }

 private:
  static constexpr std::size_t MaxLength = 240;
  static constexpr std::size_t MaxLines = 8;
  void keep(char c) {
    if (partial_.size() < MaxLength) partial_ += c;
  }
  void settle() {
    std::string line = trimmed(partial_);
    if (!line.empty()) lines_.push_back(std::move(line));
    if (lines_.size() > MaxLines) lines_.pop_front();
    partial_.clear();
  }
  static std::string trimmed(const std::string& s) { return std::string(trimBlanks(s)); }
  std::string partial_;
  std::deque<std::string> lines_;
};

// Fails with a spawn set-up call's error.
void check(int result, const char* what) {
  if (result != 0) throw std::system_error(result, std::generic_category(), what);
}

// The process groups of the print commands running now, for a signal that ends the program:
// it ends them too. A place is taken before a command starts (-1 while it starts), its group
// noted as it starts, with those signals held, and forgotten before its leader is reaped, so
// the number never stands for a group that is gone. With every place taken no command starts:
// one that a signal could not end would outlive the program.
std::atomic<pid_t> runningGroups[MaxRunningCommands];

void endRunningCommands() noexcept {
  for (auto& group : runningGroups) {
    const pid_t pid = group.load();
    if (pid > 0) ::kill(-pid, SIGKILL);
  }
}

// A free place for a command about to start, or null when every one is taken.
std::atomic<pid_t>* takePlace() {
  static const bool rescued = (rescueOnEndingSignal(endRunningCommands), true);
  (void)rescued;
  for (auto& group : runningGroups) {
    pid_t none = 0;
    if (group.compare_exchange_strong(none, -1)) return &group;
  }
  return nullptr;
}

void forgetRunning(pid_t pid) {
  for (auto& group : runningGroups) {
    pid_t running = pid;
    if (group.compare_exchange_strong(running, 0)) return;
  }
}

}  // namespace

// One run of the command: its process group, its input (with a reading end kept, so bytes it
// leaves unread can be counted and a command that ends never raises EPIPE), its error output,
// and a descriptor that becomes readable when it ends, where the system has them.
struct CommandPrinter::Run {
  pid_t pid = -1;
  UniqueFd input;
  UniqueFd unread;
  UniqueFd errors;
  UniqueFd output;
  UniqueFd exitSignal;
  bool ended = false;
  bool lost = false;  // reaped by someone else: how it ended is unknown
  int status = 0;
  std::size_t written = 0;  // bytes put into its input
  OutputLines errorLines;
  OutputLines outputLines;

  ~Run() {
    if (pid > 0 && !ended) endGroup();
  }

  // Ends the command and every process of its group, and reaps it.
  void endGroup() {
    if (::kill(-pid, SIGKILL) != 0) ::kill(pid, SIGKILL);
    reap();
  }

  void reap() {
    forgetRunning(pid);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ended = true;
  }

  void checkEnded() {
    if (ended) return;
    siginfo_t info{};
    // Looked at without reaping: while it is not reaped, its group's number is not reused.
    const int result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (result == 0 && info.si_pid == pid) {
      // What it left running in the background goes with it.
      ::kill(-pid, SIGKILL);
      reap();
    } else if (result != 0 && errno != EINTR) {
      forgetRunning(pid);
      ended = true;
      lost = true;
    }
  }

  // Bytes of the job waiting in the pipe, unread by the command.
  std::size_t unreadBytes() const {
    int left = 0;
    if (::ioctl(unread.get(), FIONREAD, &left) != 0 || left < 0) return 0;
    return static_cast<std::size_t>(left);
  }

  // Grows with every byte the pipe takes and every byte the command reads.
  std::size_t progress() const { return 2 * written - unreadBytes(); }

  // Takes what the command wrote to its output and error output so far, a bounded amount at
  // a time so a command that never stops talking cannot hold the program here.
  void drainErrors() {
    drain(errors, errorLines);
    drain(output, outputLines);
  }
  static void drain(UniqueFd& from, OutputLines& into) {
    char chunk[4096];
    for (int round = 0; round < 16 && from.valid(); ++round) {
      const ssize_t n = ::read(from.get(), chunk, sizeof chunk);
      if (n > 0) {
        into.add(std::string_view(chunk, static_cast<std::size_t>(n)));
      } else if (n == 0 || (errno != EINTR && !wouldBlock(errno))) {
        from.reset();
      } else if (errno != EINTR) {
        return;
      }
    }
  }

  // Waits up to a slice for room in the input (when asked), output or the command's end.
  void await(bool forInput) {
    pollfd fds[4];
    nfds_t count = 0;
    if (forInput) fds[count++] = {input.get(), POLLOUT, 0};
    if (errors.valid()) fds[count++] = {errors.get(), POLLIN, 0};
    if (output.valid()) fds[count++] = {output.get(), POLLIN, 0};
    if (exitSignal.valid()) fds[count++] = {exitSignal.get(), POLLIN, 0};
    if (::poll(count ? fds : nullptr, count, static_cast<int>(Slice.count())) < 0 && errno != EINTR)
      throw PrinterFailure("cannot wait for the printer command: " + errorText(errno), 0);
    drainErrors();
    checkEnded();
  }

  // Why the command, which has ended, did not print the job, if it did not.
  Problem endFailure() const {
    if (lost) return "printer command lost";
    if (WIFSIGNALED(status))
      return "printer command ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
      return "printer command failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    return std::nullopt;
  }
};

namespace {

// A limit on time without progress: `over` once the clock has passed it since the progress
// last grew.
class Stall {
 public:
  Stall(Clock& clock, milliseconds limit, std::size_t progress)
      : clock_(clock), limit_(limit), progress_(progress), deadline_(clock.now() + limit) {}
  bool over(std::size_t progress) {
    if (progress > progress_) {
      progress_ = progress;
      deadline_ = clock_.now() + limit_;
      return false;
    }
    return clock_.now() >= deadline_;
  }

 private:
  Clock& clock_;
  milliseconds limit_;
  std::size_t progress_;
  milliseconds deadline_;
};

}  // namespace

CommandPrinter::CommandPrinter(std::string command, Clock& clock, milliseconds stallLimit)
    : command_(std::move(command)), clock_(clock), stallLimit_(stallLimit) {}

CommandPrinter::~CommandPrinter() {
  abandonJob();
}

void CommandPrinter::fail(const std::string& why) {
  std::string detail;
  if (run_) {
    run_->drainErrors();
    detail = run_->errorLines.last();
  }
  run_.reset();
  retry_ = true;
  throw PrinterFailure(why, 0, detail);
}

void CommandPrinter::start() {
  auto run = std::make_unique<Run>();
  int inputEnds[2];
  int errorEnds[2];
  int outputEnds[2];
  if (::pipe2(inputEnds, O_CLOEXEC) != 0) fail("cannot make a pipe: " + errorText(errno));
  run->unread.reset(inputEnds[0]);
  run->input.reset(inputEnds[1]);
  if (::pipe2(errorEnds, O_CLOEXEC) != 0) fail("cannot make a pipe: " + errorText(errno));
  run->errors.reset(errorEnds[0]);
  UniqueFd commandErrors(errorEnds[1]);
  if (::pipe2(outputEnds, O_CLOEXEC) != 0) fail("cannot make a pipe: " + errorText(errno));
  run->output.reset(outputEnds[0]);
  UniqueFd commandOutput(outputEnds[1]);
  std::atomic<pid_t>* const place = takePlace();
  if (!place)
    fail("cannot run the printer command: " + std::to_string(MaxRunningCommands) +
         " print commands are running already");
  // A start that fails gives the place back; one that starts holds it with its group.
  const auto placeKept = onScopeExit([place] {
    pid_t starting = -1;
    place->compare_exchange_strong(starting, 0);
  });

  int spawned = 0;
  try {
    posix_spawn_file_actions_t actions;
    check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
    const auto actionsGone =
        onScopeExit([&actions] { posix_spawn_file_actions_destroy(&actions); });
    posix_spawnattr_t attributes;
    check(posix_spawnattr_init(&attributes), "posix_spawnattr_init");
    const auto attributesGone =
        onScopeExit([&attributes] { posix_spawnattr_destroy(&attributes); });
    check(posix_spawn_file_actions_adddup2(&actions, run->unread.get(), 0),
          "posix_spawn_file_actions_adddup2");
    check(posix_spawn_file_actions_adddup2(&actions, commandOutput.get(), 1),
          "posix_spawn_file_actions_adddup2");
    check(posix_spawn_file_actions_adddup2(&actions, commandErrors.get(), 2),
          "posix_spawn_file_actions_adddup2");
    // Nothing of the program's (its terminal, another job's pipe) stays open in the command.
    check(posix_spawn_file_actions_addclosefrom_np(&actions, 3),
          "posix_spawn_file_actions_addclosefrom_np");
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int number : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU})
      sigaddset(&defaults, number);
    check(posix_spawnattr_setsigmask(&attributes, &none), "posix_spawnattr_setsigmask");
    check(posix_spawnattr_setsigdefault(&attributes, &defaults), "posix_spawnattr_setsigdefault");
    // A group of its own, so a command that hangs is ended with every process it started.
    check(posix_spawnattr_setpgroup(&attributes, 0), "posix_spawnattr_setpgroup");
    check(posix_spawnattr_setflags(
              &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP),
          "posix_spawnattr_setflags");
    const char* argv[] = {"/bin/sh", "-c", command_.c_str(), nullptr};
    pid_t pid = -1;
    // A signal that ends the program between the start and the note would miss the group.
    const EndingSignalsHeld held;
    spawned = posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv),
                          environ);
    if (spawned == 0) {
      run->pid = pid;
      place->store(pid);
    }
  } catch (const std::system_error& setupFailure) {
    fail(std::string("cannot run the printer command: ") + setupFailure.what());
  }
  if (spawned != 0) fail("cannot run the printer command: " + errorText(spawned));
  commandErrors.reset();
  commandOutput.reset();
  // Where the system has no pidfd, the waits fall back to plain slices.
  run->exitSignal.reset(static_cast<int>(::syscall(SYS_pidfd_open, run->pid, 0)));
  const bool nonBlocking = ::fcntl(run->input.get(), F_SETFL, O_NONBLOCK) == 0 &&
                           ::fcntl(run->errors.get(), F_SETFL, O_NONBLOCK) == 0 &&
                           ::fcntl(run->output.get(), F_SETFL, O_NONBLOCK) == 0;
  const int error = errno;
  run_ = std::move(run);
  if (!nonBlocking) fail("cannot set up the printer command: " + errorText(error));
}

void CommandPrinter::feed(std::string_view bytes) {
  Run& run = *run_;
  Stall stall(clock_, stallLimit_, run.progress());
  run.checkEnded();
  while (!bytes.empty()) {
    if (run.ended)
      fail(run.endFailure().value_or("printer command ended before taking the whole job"));
    const ssize_t n = ::write(run.input.get(), bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      run.written += static_cast<std::size_t>(n);
      run.drainErrors();
      continue;
    }
    const int error = n < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (!wouldBlock(error)) fail("printer command does not take the bytes: " + errorText(error));
    waiting(PrinterWait::Room);
    run.await(true);
    if (!run.ended && stall.over(run.progress())) fail("printer command takes no bytes");
  }
}

void CommandPrinter::finish() {
  Run& run = *run_;
  run.input.reset();
  Stall stall(clock_, stallLimit_, run.progress());
  std::optional<milliseconds> allTakenAt;
  while (!run.ended) {
    // Once the command has read the whole job, it may take as long as it needs to end.
    const bool allTaken = run.unreadBytes() == 0;
    if (allTaken && !allTakenAt) allTakenAt = clock_.now();
    const bool finishing = allTakenAt && clock_.now() - *allTakenAt >= CommandFinishingNotice;
    waiting(finishing ? PrinterWait::Finishing : PrinterWait::Room);
    run.await(false);
    if (!run.ended && !allTaken && stall.over(run.progress())) {
      run.endGroup();
      fail("printer command takes no bytes");
    }
  }
  run.drainErrors();
  if (const Problem why = run.endFailure()) fail(*why);
  if (run.unreadBytes() > 0) fail("printer command left part of the job unread");
}

void CommandPrinter::send(std::string_view bytes) {
  if (bytes.empty()) return;
  const SigpipeHeld held;
  if (retry_ || !run_) {
    run_.reset();
    start();
    if (!job_.empty()) feed(job_);
    retry_ = false;
  }
  feed(bytes);
  job_.append(bytes);
}

void CommandPrinter::endJob() {
  const SigpipeHeld held;
  if (retry_) {
    if (job_.empty()) {
      // The job failed at its first send and was given up: nothing to print.
      retry_ = false;
      return;
    }
    start();
    feed(job_);
    retry_ = false;
  }
  if (!run_) return;
  finish();
  for (std::string& line : run_->outputLines.all()) notes_.push_back(std::move(line));
  run_.reset();
  job_.clear();
}

std::vector<std::string> CommandPrinter::takeNotes() {
  return std::exchange(notes_, {});
}

void CommandPrinter::abandonJob() noexcept {
  // A job that failed is not sent again: the user has given it up.
  retry_ = false;
  job_.clear();
  if (!run_) return;
  Run& run = *run_;
  run.input.reset();
  try {
    const auto until = clock_.now() + CommandEndingMoment;
    while (!run.ended && clock_.now() < until) run.await(false);
  } catch (...) {
    // The wait itself failed (poll, or a clock that throws): the command is not waited for.
  }
  if (!run.ended) run.endGroup();
  run_.reset();
}

}  // namespace vorlix
