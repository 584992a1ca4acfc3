// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/EndingSignals.h"

namespace vorlix {

namespace fs = std::filesystem;

namespace {

// Marks the program's own temporary files: nothing else names a file so.
constexpr const char* TempMarker = ".vorlix-tmp-";

// The temporary file of the replacement under way, for a signal handler to remove: a path
// written before it is published, read without allocating. Recorded once the file is made and
// forgotten once it is renamed into place or removed, both while EndingSignalsHeld, so the
// record never lags behind the file. One file at a time.
struct InProgress {
  char path[4096]{};
  volatile std::sig_atomic_t set = 0;
};
InProgress inProgress;

void record(const std::string& path) {
  if (path.size() >= sizeof inProgress.path) return;  // too long to keep: left to start-up
  std::memcpy(inProgress.path, path.c_str(), path.size() + 1);
  std::atomic_signal_fence(std::memory_order_release);  // written before it is published
  inProgress.set = 1;
}

void forget() {
  inProgress.set = 0;
  std::atomic_signal_fence(std::memory_order_release);
}

// The mkostemp template of the temporary file that is to replace `name`. A long name is cut so
// that the temporary one still fits in a directory entry.
std::string temporaryTemplate(const std::string& name) {
  return "." + name.substr(0, 200) + TempMarker + std::to_string(::getpid()) + "-XXXXXX";
}

// A file system without modes or owners (a FAT memory stick) refuses to set them; the file then
// has the mode that file system gives every file.
bool noModesHere(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP;
}

}  // namespace

AtomicFile::Failure::Failure(Step step, int error, const std::string& what)
    : std::runtime_error(what), step_(step), error_(error) {}

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {
  std::string path = (target_.parent_path() / temporaryTemplate(target_.filename())).string();
  {
    const EndingSignalsHeld held;
    fd_ = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd_ >= 0) record(path);
  }
  if (fd_ < 0) {
    const int error = errno;
    throw Failure(Step::Create, error, std::strerror(error));
  }
  temporary_ = path;
  // The new file takes the place of the old one with its permissions (and, for root, its owner),
  // so a private file stays private; mkostemp made it private. What a symbolic link points to is
  // not the old file.
  struct stat old {};
  int changed = 0;
  if (::lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (::geteuid() == 0 && ::fchown(fd_, old.st_uid, old.st_gid) != 0 && !noModesHere(errno)) {
      changed = -1;
    } else {
      changed = ::fchmod(fd_, old.st_mode & 07777);
    }
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    changed = ::fchmod(fd_, 0666 & ~mask);
  }
  if (changed != 0 && !noModesHere(errno)) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    {
      const EndingSignalsHeld held;
      ::unlink(temporary_.c_str());
      forget();
    }
    temporary_.clear();
    throw Failure(Step::Create, error, std::strerror(error));
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!placed_ && !temporary_.empty()) {
    const EndingSignalsHeld held;
    ::unlink(temporary_.c_str());
    forget();
  }
}

void AtomicFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      throw Failure(Step::Write, error, std::strerror(error));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AtomicFile::sync() {
  if (fd_ < 0) return;
  int error = ::fsync(fd_) != 0 ? errno : 0;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error != 0) throw Failure(Step::Sync, error, std::strerror(error));
}

void AtomicFile::commit() {
  sync();
  {
    // The rename and the record of the temporary file change together.
    const EndingSignalsHeld held;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      const int error = errno;
      throw Failure(Step::Rename, error, std::strerror(error));
    }
    placed_ = true;
    forget();
  }
  syncDirectory();
}

bool AtomicFile::commitIfAbsent(const fs::path& name) {
  sync();
  {
    const EndingSignalsHeld held;
    // The rename itself refuses a taken name, so no file that appears between a look and the
    // rename is ever replaced.
    int result =
        ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without that kind of rename: a new link is refused a taken name too.
      result = ::link(temporary_.c_str(), name.c_str());
      if (result == 0) {
        ::unlink(temporary_.c_str());
      } else if (errno == EPERM || errno == EOPNOTSUPP) {
        // Nor links (FAT): look, then rename.
        struct stat existing {};
        if (::lstat(name.c_str(), &existing) == 0) {
          errno = EEXIST;
        } else {
          result = ::rename(temporary_.c_str(), name.c_str());
        }
      }
    }
    if (result != 0) {
      const int error = errno;
      if (error == EEXIST) return false;
      throw Failure(Step::Rename, error, std::strerror(error));
    }
    placed_ = true;
    forget();
  }
  target_ = name;
  syncDirectory();
  return true;
}

// Makes the rename itself durable. A directory this user may not read cannot be synced, and
// some file systems sync no directories; only a failing disk is a failure.
void AtomicFile::syncDirectory() {
  const fs::path parent = target_.parent_path();
  const int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  const int error = ::fsync(dir) != 0 ? errno : 0;
  ::close(dir);
  if (error == EIO) throw Failure(Step::Sync, error, std::strerror(error));
}

void removeTemporaryFileInProgress() noexcept {
  if (!inProgress.set) return;
  inProgress.set = 0;
  ::unlink(inProgress.path);
}

// ".NAME.vorlix-tmp-PID-XXXXXX".
std::optional<pid_t> temporaryFileOwner(const std::string& name) {
  if (name.size() < 2 || name[0] != '.') return std::nullopt;
  const auto marker = name.rfind(TempMarker);
  if (marker == std::string::npos || marker < 2) return std::nullopt;
  const std::string rest = name.substr(marker + std::strlen(TempMarker));
  const auto dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != 6) return std::nullopt;
  pid_t pid = 0;
  for (std::size_t i = 0; i < dash; ++i) {
    if (rest[i] < '0' || rest[i] > '9' || pid > 99999999) return std::nullopt;
    pid = pid * 10 + (rest[i] - '0');
  }
  for (std::size_t i = dash + 1; i < rest.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(rest[i]))) return std::nullopt;
  }
  return pid;
}

}  // namespace vorlix
