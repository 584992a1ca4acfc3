#include "platform/PrinterPort.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "console/DeviceFailure.h"

extern char** environ;

namespace vorlix {

namespace {

[[noreturn]] void notReady(const std::string& why) {
  throw PrinterFailure(why);
}

std::string errorText(int error) {
  return std::strerror(error);
}

// A printer that goes away mid-write (a pipe whose reader ended) must fail the send, not kill
// the program: SIGPIPE is held back while the bytes go out and a SIGPIPE raised meanwhile is
// taken off again.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    sigprocmask(SIG_BLOCK, &pipe_, &saved_);
  }
  ~SigpipeHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    sigprocmask(SIG_SETMASK, &saved_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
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
  // Closes now; the close's own error, as a write's last chance to fail.
  int reset() {
    int result = 0;
    if (fd_ >= 0) result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Writes every byte to a non-blocking descriptor; a device that takes nothing for `stallLimit`
// is not ready. Returns the error that stopped it, 0 when all went out.
int writeAll(int fd, std::string_view bytes, std::chrono::milliseconds stallLimit) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd waiting{fd, POLLOUT, 0};
      const int ready = ::poll(&waiting, 1, static_cast<int>(stallLimit.count()));
      if (ready == 0) return ETIMEDOUT;
      if (ready < 0 && errno != EINTR) return errno;
      continue;
    }
    return n < 0 ? errno : EIO;
  }
  return 0;
}

void appendTo(const std::string& path, std::string_view bytes, int extraFlags,
              std::chrono::milliseconds stallLimit) {
  const SigpipeHeld held;
  FileDescriptor fd(::open(
      path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | extraFlags, 0666));
  if (fd.get() < 0) notReady(path + ": " + errorText(errno));
  if (const int error = writeAll(fd.get(), bytes, stallLimit)) {
    notReady(path + ": " + (error == ETIMEDOUT ? "takes no bytes" : errorText(error)));
  }
  if (fd.reset() != 0) notReady(path + ": " + errorText(errno));
}

}  // namespace

DevicePrinter::DevicePrinter(std::string path, std::chrono::milliseconds stallLimit)
    : path_(std::move(path)), stallLimit_(stallLimit) {}

void DevicePrinter::send(std::string_view bytes) {
  appendTo(path_, bytes, 0, stallLimit_);
}

FilePrinter::FilePrinter(std::string path) : path_(std::move(path)) {}

void FilePrinter::send(std::string_view bytes) {
  appendTo(path_, bytes, O_CREAT, std::chrono::seconds(10));
}

CommandPrinter::CommandPrinter(std::string command) : command_(std::move(command)) {}

void CommandPrinter::send(std::string_view bytes) {
  // A print command normally takes its bytes and ends at once; one that hangs is not ready.
  constexpr auto Limit = std::chrono::seconds(30);
  const SigpipeHeld held;

  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) notReady("cannot make a pipe: " + errorText(errno));
  FileDescriptor readEnd(ends[0]);
  FileDescriptor writeEnd(ends[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, readEnd.get(), 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t child = 0;
  const char* argv[] = {"/bin/sh", "-c", command_.c_str(), nullptr};
  const int spawned = posix_spawn(&child, "/bin/sh", &actions, &attributes,
                                  const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) notReady("cannot run the printer command: " + errorText(spawned));
  readEnd.reset();

  ::fcntl(writeEnd.get(), F_SETFL, O_NONBLOCK);
  const int writeError = writeAll(writeEnd.get(), bytes, Limit);
  writeEnd.reset();

  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + Limit;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) notReady("printer command lost: " + errorText(errno));
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      notReady("printer command does not finish");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFSIGNALED(status))
    notReady("printer command ended by signal " + std::to_string(WTERMSIG(status)));
  if (WEXITSTATUS(status) != 0)
    notReady("printer command failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")");
  if (writeError != 0) notReady("printer command did not take the bytes");
}

std::unique_ptr<Printer> printerFor(const char* setting) {
  const std::string value = setting ? setting : "";
  if (value.empty()) return std::make_unique<FilePrinter>("vorlix.prn");
  if (value.rfind("/dev/", 0) == 0) return std::make_unique<DevicePrinter>(value);
  if (value.rfind("file:", 0) == 0 && value.size() > 5)
    return std::make_unique<FilePrinter>(value.substr(5));
  if (value.rfind('|', 0) == 0 && value.find_first_not_of(" \t", 1) != std::string::npos)
    return std::make_unique<CommandPrinter>(value.substr(1));
  throw std::invalid_argument("VORLIX_PRINTER must be /dev/DEVICE, file:PATH or |COMMAND, not \"" +
                              value + "\"");
}

}  // namespace vorlix
