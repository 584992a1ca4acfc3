// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrinterPort.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "console/DeviceFailure.h"
#include "platform/EndingSignals.h"
#include "platform/ErrorText.h"
#include "platform/VirtualPrinter.h"
#include "text/Blanks.h"

extern char** environ;

namespace vorlix {

namespace {

using std::chrono::milliseconds;

// Waits are cut into slices this long, so the clock is asked often enough to keep the limits.
constexpr milliseconds Slice{100};
// A port whose poll says "ready" and whose write still says "try again" is given this long.
constexpr milliseconds PortPause{20};

// A printer that goes away mid-write (a pipe whose reader ended) must fail the send, not kill
// the program: SIGPIPE is held back while the bytes go out and a SIGPIPE raised meanwhile is
// taken off again.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    wasPending_ = pipePending();
    changeSignalMask(SIG_BLOCK, &pipe_, &saved_);
  }
  ~SigpipeHeld() {
    if (!wasPending_ && pipePending()) {
      const timespec now{};
      (void)::sigtimedwait(&pipe_, nullptr, &now);
    }
    // The mask it saved is one the system gave: setting it back does not fail. Were it to,
    // SIGPIPE would stay held for good, so the program ends rather than go on so.
    if (::sigprocmask(SIG_SETMASK, &saved_, nullptr) != 0) std::abort();
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  // sigpending only fails for a set it cannot write, which ours never is.
  static bool pipePending() {
    sigset_t pending;
    return ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  }

  sigset_t pipe_{};
  sigset_t saved_{};
  bool wasPending_ = false;
};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

bool wouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

// The last non-empty line of a command's error output, as the user is shown it: blanks at the
// ends and control characters dropped, at most a screen row or two of it kept.
class LastLine {
 public:
  void add(std::string_view chunk) {
    for (const char c : chunk) {
      if (c == '\n' || c == '\r') {
        settle();
      } else if (c == '\t') {
        keep(' ');
      } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
        keep(c);
      }
    }
  }
  std::string text() const {
    const std::string open = trimmed(partial_);
    return open.empty() ? last_ : open;
  }

 private:
  static constexpr std::size_t MaxLength = 240;
  void keep(char c) {
    if (partial_.size() < MaxLength) partial_ += c;
  }
  void settle() {
    std::string line = trimmed(partial_);
    if (!line.empty()) last_ = std::move(line);
    partial_.clear();
  }
  static std::string trimmed(const std::string& s) { return std::string(trimBlanks(s)); }
  std::string partial_;
  std::string last_;
};

// Fails with a spawn set-up call's error.
void check(int result, const char* what) {
  if (result != 0) throw std::system_error(result, std::generic_category(), what);
}

// The spawn set-up, let go however the start ends.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  bool haveActions = false;
  bool haveAttributes = false;
  SpawnSetup() {
    check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
    haveActions = true;
    check(posix_spawnattr_init(&attributes), "posix_spawnattr_init");
    haveAttributes = true;
  }
  ~SpawnSetup() {
    if (haveActions) posix_spawn_file_actions_destroy(&actions);
    if (haveAttributes) posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

// ---- Devices and files ----

DescriptorPrinter::DescriptorPrinter(std::string path, int openFlags, Clock& clock,
                                     milliseconds stallLimit)
    : path_(std::move(path)), openFlags_(openFlags), clock_(clock), stallLimit_(stallLimit) {}

DescriptorPrinter::~DescriptorPrinter() {
  if (fd_ >= 0) ::close(fd_);
}

std::string DescriptorPrinter::refusal(int) const {
  return "";
}

std::string DescriptorPrinter::explain(int error) const {
  return error == ETIMEDOUT ? "takes no bytes" : errorText(error);
}

void DescriptorPrinter::fail(const std::string& why, std::size_t accepted) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  std::string what = path_ + ": " + why;
  // Part of a card may be on the paper or in the file already: the user is told how much.
  if (jobBytes_ > 0) what += " (" + std::to_string(jobBytes_) + " bytes of this job were written)";
  throw PrinterFailure(what, accepted);
}

void DescriptorPrinter::send(std::string_view bytes) {
  if (bytes.empty()) return;
  const SigpipeHeld held;
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), openFlags_ | O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ < 0) fail(explain(errno), 0);
  }
  if (const std::string why = refusal(fd_); !why.empty()) fail(why, 0);

  std::size_t accepted = 0;
  std::size_t piece = bytes.size();
  auto deadline = clock_.now() + stallLimit_;
  bool pollSaidReady = false;
  while (accepted < bytes.size()) {
    const std::size_t wanted = std::min(piece, bytes.size() - accepted);
    const ssize_t n = ::write(fd_, bytes.data() + accepted, wanted);
    if (n > 0) {
      accepted += static_cast<std::size_t>(n);
      jobBytes_ += static_cast<std::size_t>(n);
      deadline = clock_.now() + stallLimit_;
      continue;
    }
    const int error = n < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (!wouldBlock(error)) fail(explain(error), accepted);
    // No room for so much at once: a smaller piece may fit what room there is.
    if (wanted > 1) {
      piece = std::max<std::size_t>(wanted / 4, 1);
      continue;
    }
    // Slow: wait for room while the printer makes progress.
    if (clock_.now() >= deadline) fail(explain(ETIMEDOUT), accepted);
    waiting(PrinterWait::Room);
    if (pollSaidReady) clock_.sleepFor(PortPause);
    pollfd room{fd_, POLLOUT, 0};
    const int ready = ::poll(&room, 1, static_cast<int>(Slice.count()));
    if (ready < 0 && errno != EINTR) fail(explain(errno), accepted);
    pollSaidReady = ready > 0;
    piece = bytes.size();
  }
}

void DescriptorPrinter::endJob() {
  jobBytes_ = 0;
  if (fd_ < 0) return;
  const int closed = ::close(fd_);
  const int error = errno;
  fd_ = -1;
  if (closed != 0 && error != EINTR) throw PrinterFailure(path_ + ": " + explain(error), 0);
}

DevicePrinter::DevicePrinter(std::string path, Clock& clock, milliseconds stallLimit)
    : DescriptorPrinter(std::move(path), 0, clock, stallLimit) {}

std::string DevicePrinter::refusal(int fd) const {
  struct stat device {};
  if (::fstat(fd, &device) != 0) return explain(errno);
  // The name may be mistyped (/dev/sda for /dev/usb/lp0): a card written over a disk's first
  // sector or into a file is lost data, so what is not a character device is never written.
  if (S_ISBLK(device.st_mode)) return "a disk (block device), not a printer: nothing was written";
  if (S_ISREG(device.st_mode)) return "a file, not a printer (file:PATH appends to a file)";
  if (S_ISFIFO(device.st_mode)) return "a pipe, not a printer (file:PATH writes to a pipe)";
  if (!S_ISCHR(device.st_mode)) return "not a printer device";
  int status = 0;
  if (::ioctl(fd, LPGETSTATUS, &status) != 0) {
    // Not a printer port: nothing to ask.
    if (errno == ENOTTY || errno == EINVAL) return "";
    return explain(errno);
  }
  return portStatusProblem(status);
}

std::string DevicePrinter::explain(int error) const {
  switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return "no printer there (switched off or not connected)";
    case EBUSY:
      return "printer busy";
    case ENOSPC:
      return "printer out of paper";
    case EIO:
      return "printer off line or in error";
    case EACCES:
    case EPERM:
      return "no permission to use the printer";
    case EPIPE:
      return "printer went away";
    case ETIMEDOUT:
      return "printer takes no bytes";
    case EISDIR:
      return "a directory, not a printer";
    default:
      return errorText(error);
  }
}

std::string portStatusProblem(int status) {
  // The error line is active low: high means the printer reports nothing wrong.
  if (status & LP_PERRORP) return "";
  if (status & LP_POUTPA) return "printer out of paper";
  if (!(status & LP_PSELECD)) return "printer off line";
  return "printer in error";
}

FilePrinter::FilePrinter(std::string path, Clock& clock, milliseconds stallLimit)
    : DescriptorPrinter(std::move(path), O_APPEND | O_CREAT, clock, stallLimit) {}

std::string FilePrinter::explain(int error) const {
  struct stat file {};
  // A pipe opened without blocking says "no such device" while no one reads it.
  if (error == ENXIO && ::stat(path().c_str(), &file) == 0 && S_ISFIFO(file.st_mode))
    return "a pipe that nothing is reading";
  return DescriptorPrinter::explain(error);
}

// ---- Commands ----

namespace {

// The process groups of the print commands running now, for a signal that ends the program:
// it ends them too. A group is noted as its command starts, with those signals held, and
// forgotten before its leader is reaped, so the number never stands for a group that is gone.
constexpr int MaxRunningCommands = 4;
std::atomic<pid_t> runningGroups[MaxRunningCommands];

void endRunningCommands() noexcept {
  for (auto& group : runningGroups) {
    const pid_t pid = group.load();
    if (pid > 0) ::kill(-pid, SIGKILL);
  }
}

void noteRunning(pid_t pid) {
  static const bool rescued = (rescueOnEndingSignal(endRunningCommands), true);
  (void)rescued;
  for (auto& group : runningGroups) {
    pid_t none = 0;
    if (group.compare_exchange_strong(none, pid)) return;
  }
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
  FileDescriptor input;
  FileDescriptor unread;
  FileDescriptor errors;
  FileDescriptor exitSignal;
  bool ended = false;
  bool lost = false;  // reaped by someone else: how it ended is unknown
  int status = 0;
  std::size_t written = 0;  // bytes put into its input
  LastLine lastLine;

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

  // Takes what the command wrote to its error output so far, a bounded amount at a time so a
  // command that never stops talking cannot hold the program here.
  void drainErrors() {
    char chunk[4096];
    for (int round = 0; round < 16 && errors.valid(); ++round) {
      const ssize_t n = ::read(errors.get(), chunk, sizeof chunk);
      if (n > 0) {
        lastLine.add(std::string_view(chunk, static_cast<std::size_t>(n)));
      } else if (n == 0 || (errno != EINTR && !wouldBlock(errno))) {
        errors.reset();
      } else if (errno != EINTR) {
        return;
      }
    }
  }

  // Waits up to a slice for room in the input (when asked), error output or the command's end.
  void await(bool forInput) {
    pollfd fds[3];
    nfds_t count = 0;
    if (forInput) fds[count++] = {input.get(), POLLOUT, 0};
    if (errors.valid()) fds[count++] = {errors.get(), POLLIN, 0};
    if (exitSignal.valid()) fds[count++] = {exitSignal.get(), POLLIN, 0};
    if (::poll(count ? fds : nullptr, count, static_cast<int>(Slice.count())) < 0 && errno != EINTR)
      throw PrinterFailure("cannot wait for the printer command: " + errorText(errno), 0);
    drainErrors();
    checkEnded();
  }

  // Why the command, which has ended, did not print the job; "" when it ended well.
  std::string endFailure() const {
    if (lost) return "printer command lost";
    if (WIFSIGNALED(status))
      return "printer command ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
      return "printer command failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    return "";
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
    detail = run_->lastLine.text();
  }
  run_.reset();
  retry_ = true;
  throw PrinterFailure(why, 0, detail);
}

void CommandPrinter::start() {
  auto run = std::make_unique<Run>();
  int inputEnds[2];
  int errorEnds[2];
  if (::pipe2(inputEnds, O_CLOEXEC) != 0) fail("cannot make a pipe: " + errorText(errno));
  run->unread.reset(inputEnds[0]);
  run->input.reset(inputEnds[1]);
  if (::pipe2(errorEnds, O_CLOEXEC) != 0) fail("cannot make a pipe: " + errorText(errno));
  run->errors.reset(errorEnds[0]);
  FileDescriptor commandErrors(errorEnds[1]);

  int spawned = 0;
  try {
    SpawnSetup setup;
    check(posix_spawn_file_actions_adddup2(&setup.actions, run->unread.get(), 0),
          "posix_spawn_file_actions_adddup2");
    check(posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0),
          "posix_spawn_file_actions_addopen");
    check(posix_spawn_file_actions_adddup2(&setup.actions, commandErrors.get(), 2),
          "posix_spawn_file_actions_adddup2");
    // Nothing of the program's (its terminal, another job's pipe) stays open in the command.
    check(posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3),
          "posix_spawn_file_actions_addclosefrom_np");
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int number : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU})
      sigaddset(&defaults, number);
    check(posix_spawnattr_setsigmask(&setup.attributes, &none), "posix_spawnattr_setsigmask");
    check(posix_spawnattr_setsigdefault(&setup.attributes, &defaults),
          "posix_spawnattr_setsigdefault");
    // A group of its own, so a command that hangs is ended with every process it started.
    check(posix_spawnattr_setpgroup(&setup.attributes, 0), "posix_spawnattr_setpgroup");
    check(
        posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                        POSIX_SPAWN_SETPGROUP),
        "posix_spawnattr_setflags");
    const char* argv[] = {"/bin/sh", "-c", command_.c_str(), nullptr};
    pid_t pid = -1;
    // A signal that ends the program between the start and the note would miss the group.
    const EndingSignalsHeld held;
    spawned = posix_spawn(&pid, "/bin/sh", &setup.actions, &setup.attributes,
                          const_cast<char* const*>(argv), environ);
    if (spawned == 0) {
      run->pid = pid;
      noteRunning(pid);
    }
  } catch (const std::system_error& setupFailure) {
    fail(std::string("cannot run the printer command: ") + setupFailure.what());
  }
  if (spawned != 0) fail("cannot run the printer command: " + errorText(spawned));
  commandErrors.reset();
  // Where the system has no pidfd, the waits fall back to plain slices.
  run->exitSignal.reset(static_cast<int>(::syscall(SYS_pidfd_open, run->pid, 0)));
  const bool nonBlocking = ::fcntl(run->input.get(), F_SETFL, O_NONBLOCK) == 0 &&
                           ::fcntl(run->errors.get(), F_SETFL, O_NONBLOCK) == 0;
  const int error = errno;
  run_ = std::move(run);
  if (!nonBlocking) fail("cannot set up the printer command: " + errorText(error));
}

std::string CommandPrinter::feed(std::string_view bytes) {
  Run& run = *run_;
  Stall stall(clock_, stallLimit_, run.progress());
  run.checkEnded();
  while (!bytes.empty()) {
    if (run.ended) {
      const std::string why = run.endFailure();
      return why.empty() ? "printer command ended before taking the whole job" : why;
    }
    const ssize_t n = ::write(run.input.get(), bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      run.written += static_cast<std::size_t>(n);
      run.drainErrors();
      continue;
    }
    const int error = n < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (!wouldBlock(error)) return "printer command does not take the bytes: " + errorText(error);
    waiting(PrinterWait::Room);
    run.await(true);
    if (!run.ended && stall.over(run.progress())) return "printer command takes no bytes";
  }
  return "";
}

std::string CommandPrinter::finish() {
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
      return "printer command takes no bytes";
    }
  }
  run.drainErrors();
  if (std::string why = run.endFailure(); !why.empty()) return why;
  if (run.unreadBytes() > 0) return "printer command left part of the job unread";
  return "";
}

void CommandPrinter::send(std::string_view bytes) {
  if (bytes.empty()) return;
  const SigpipeHeld held;
  if (retry_ || !run_) {
    run_.reset();
    start();
    if (!job_.empty()) {
      if (const std::string why = feed(job_); !why.empty()) fail(why);
    }
    retry_ = false;
  }
  if (const std::string why = feed(bytes); !why.empty()) fail(why);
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
    if (const std::string why = feed(job_); !why.empty()) fail(why);
    retry_ = false;
  }
  if (!run_) return;
  if (const std::string why = finish(); !why.empty()) fail(why);
  run_.reset();
  job_.clear();
}

void CommandPrinter::abandonJob() noexcept {
  // A job that failed is not sent again: the user has given it up.
  retry_ = false;
  job_.clear();
  if (!run_) return;
  Run& run = *run_;
  run.input.reset();
  const auto until = clock_.now() + CommandEndingMoment;
  while (!run.ended && clock_.now() < until) run.await(false);
  if (!run.ended) run.endGroup();
  run_.reset();
}

// ---- The setting ----

std::unique_ptr<Printer> printerFor(const char* setting, Clock& clock, std::string_view source) {
  const std::string value = setting ? setting : "";
  const auto startsWith = [&](std::string_view prefix) { return value.rfind(prefix, 0) == 0; };
  const auto hasCommand = [&](std::size_t from) {
    return value.find_first_not_of(" \t", from) != std::string::npos;
  };
  const auto leavesDev = [&] {
    // A device is a name under /dev: no step back out of it.
    const std::string rest = "/" + value.substr(5) + "/";
    return rest.find("/../") != std::string::npos;
  };
  if (value.empty() || (startsWith("pdf:") && value.size() > 4) ||
      (startsWith("pdf|") && hasCommand(4)) || startsWith("pdf,"))
    return virtualPrinterFor(value, clock);
  if (startsWith("/dev/") && value.size() > 5 && !leavesDev())
    return std::make_unique<DevicePrinter>(value, clock);
  if (startsWith("file:") && value.size() > 5)
    return std::make_unique<FilePrinter>(value.substr(5), clock);
  if (startsWith("|") && hasCommand(1))
    return std::make_unique<CommandPrinter>(value.substr(1), clock);
  throw std::invalid_argument(
      std::string(source) +
      " must be /dev/DEVICE, file:PATH, |COMMAND, pdf:PATH, pdf|COMMAND or pdf,factory, not \"" +
      value + "\"");
}

}  // namespace vorlix
