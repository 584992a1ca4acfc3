// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/EndingSignals.h"
#include "platform/SignalSafeStore.h"

namespace vorlix {

namespace fs = std::filesystem;

namespace {

// Marks the program's own temporary files: nothing else names a file so.
constexpr const char* TempMarker = ".vorlix-tmp-";

// The temporary files of the replacements under way, for a signal handler to remove. Each is
// kept once it is made and let go once it is renamed into place or removed, both while
// EndingSignalsHeld, so that the store never lags behind the files.
struct TemporaryPath {
  char text[4096];
};
SignalSafeStore<TemporaryPath, 4> temporaries;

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

[[noreturn]] void refusePlace(const std::string& why, int error = 0) {
  throw AtomicFile::Failure(AtomicFile::Step::Place, error, why);
}

bool within(const std::string& path, std::string_view top) {
  return path == top ||
         (path.starts_with(top) && path.size() > top.size() && path[top.size()] == '/');
}

bool ofTheSystem(const std::string& path) {
  return within(path, "/dev") || within(path, "/proc");
}

// Whether a symbolic link belongs to the system's own files: it lies in /dev or /proc, or
// points into them.
bool systemLink(const fs::path& link) {
  char to[4096];
  const ssize_t n = ::readlink(link.c_str(), to, sizeof to - 1);
  if (n > 0 && ofTheSystem(std::string(to, static_cast<std::size_t>(n)))) return true;
  const fs::path parent = link.parent_path();
  char* real = ::realpath(parent.empty() ? "." : parent.c_str(), nullptr);
  if (!real) return false;
  const bool system = ofTheSystem(real);
  std::free(real);
  return system;
}

bool isStream(mode_t mode) {
  return S_ISCHR(mode) || S_ISFIFO(mode);
}

// Whether an output at `target` is written through as a stream (true) or replaced (false);
// refuses a name that is neither.
bool streamsTo(const fs::path& target) {
  struct stat at {};
  // Nothing there, or nothing that can be looked at: the new file's creation says why.
  if (::lstat(target.c_str(), &at) != 0 || S_ISREG(at.st_mode)) return false;
  if (S_ISLNK(at.st_mode)) {
    struct stat to {};
    const bool leads = ::stat(target.c_str(), &to) == 0;
    if (leads && isStream(to.st_mode)) return true;
    if (!systemLink(target)) return false;  // the link itself is replaced
    if (!leads) refusePlace("it is a link in or into /dev or /proc that leads to nothing", ENOENT);
    if (S_ISREG(to.st_mode)) return true;
    refusePlace(S_ISDIR(to.st_mode)
                    ? "it is a link in or into /dev or /proc that leads to a directory"
                    : "it is a link in or into /dev or /proc that leads to no file",
                S_ISDIR(to.st_mode) ? EISDIR : ENOTSUP);
  }
  if (isStream(at.st_mode)) return true;
  if (S_ISDIR(at.st_mode)) refusePlace("it is a directory", EISDIR);
  refusePlace("it is not a regular file", ENOTSUP);
}

}  // namespace

AtomicFile::Failure::Failure(Step step, int error, const std::string& what)
    : std::runtime_error(what), step_(step), error_(error) {}

AtomicFile::AtomicFile(fs::path target, Mode mode) : target_(std::move(target)) {
  if (mode == Mode::Output && streamsTo(target_)) {
    openStream();
    return;
  }
  std::string path = (target_.parent_path() / temporaryTemplate(target_.filename())).string();
  TemporaryPath kept{};
  if (path.size() >= sizeof kept.text)
    throw Failure(Step::Create, ENAMETOOLONG, std::strerror(ENAMETOOLONG));
  {
    const EndingSignalsHeld held;
    fd_.reset(::mkostemp(path.data(), O_CLOEXEC));
    if (fd_.valid()) {
      std::memcpy(kept.text, path.c_str(), path.size() + 1);
      try {
        slot_ = temporaries.add(kept, "the temporary file of another replacement");
      } catch (const StoreFull& full) {
        fd_.reset();
        ::unlink(path.c_str());
        throw Failure(Step::Create, ENFILE, full.what());
      }
    }
  }
  if (!fd_.valid()) {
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
    if (::geteuid() == 0 && ::fchown(fd_.get(), old.st_uid, old.st_gid) != 0 &&
        !noModesHere(errno)) {
      changed = -1;
    } else {
      changed = ::fchmod(fd_.get(), old.st_mode & 07777);
    }
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    changed = ::fchmod(fd_.get(), 0666 & ~mask);
  }
  if (changed != 0 && !noModesHere(errno)) {
    const int error = errno;
    fd_.reset();
    removeTemporary();
    throw Failure(Step::Create, error, std::strerror(error));
  }
}

AtomicFile::~AtomicFile() {
  fd_.reset();
  if (!placed_) removeTemporary();
}

void AtomicFile::removeTemporary() {
  if (temporary_.empty()) return;
  {
    const EndingSignalsHeld held;
    ::unlink(temporary_.c_str());
    temporaries.remove(slot_);
  }
  temporary_.clear();
}

// Written through from where it is: a pipe or a terminal is not waited on to open, and is
// waited on as it takes the bytes.
void AtomicFile::openStream() {
  stream_ = true;
  fd_.reset(::open(target_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!fd_.valid()) {
    const int error = errno;
    struct stat at {};
    if (error == ENXIO && ::stat(target_.c_str(), &at) == 0 && S_ISFIFO(at.st_mode))
      refusePlace("it is a named pipe that no program reads", error);
    if (error == ENXIO) refusePlace("it is a device that is not there", error);
    throw Failure(Step::Create, error, std::strerror(error));
  }
  const int flags = ::fcntl(fd_.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd_.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    fd_.reset();
    throw Failure(Step::Create, error, std::strerror(error));
  }
}

void AtomicFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      throw Failure(Step::Write, error, std::strerror(error));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AtomicFile::sync() {
  if (!fd_.valid()) return;
  int error = ::fsync(fd_.get()) != 0 ? errno : 0;
  // A pipe or a terminal has nothing to sync.
  if (stream_ && (error == EINVAL || error == EROFS || error == ENOTSUP)) error = 0;
  if (const int closed = fd_.close(); closed != 0 && error == 0) error = closed;
  if (error != 0) throw Failure(Step::Sync, error, std::strerror(error));
}

void AtomicFile::commit() {
  sync();
  if (stream_) {
    placed_ = true;
    return;
  }
  {
    // The rename and the record of the temporary file change together.
    const EndingSignalsHeld held;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      const int error = errno;
      throw Failure(Step::Rename, error, std::strerror(error));
    }
    placed_ = true;
    temporaries.remove(slot_);
  }
  syncDirectory();
}

bool AtomicFile::commitIfAbsent(const fs::path& name) {
  if (stream_) throw Failure(Step::Rename, EINVAL, "a stream has no name to take");
  sync();
  {
    const EndingSignalsHeld held;
    // Taking the name is one step that a taken name refuses: never a look, then a rename.
    int result =
        ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without that kind of rename: a new link is refused a taken name too.
      result = ::link(temporary_.c_str(), name.c_str());
      if (result == 0) {
        ::unlink(temporary_.c_str());
      } else if (errno == EPERM || errno == EOPNOTSUPP) {
        // Nor links (FAT): the name is claimed by a file only this call can have made.
        UniqueFd claim(
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        result = claim.valid() ? 0 : -1;
        if (claim.valid()) {
          claim.reset();
          result = ::rename(temporary_.c_str(), name.c_str());
          if (result != 0) {
            const int error = errno;
            ::unlink(name.c_str());
            errno = error;
          }
        }
      }
    }
    if (result != 0) {
      const int error = errno;
      if (error == EEXIST) return false;
      throw Failure(Step::Rename, error, std::strerror(error));
    }
    placed_ = true;
    temporaries.remove(slot_);
  }
  target_ = name;
  syncDirectory();
  return true;
}

// Makes the rename itself durable. A directory this user may not read cannot be synced, and
// some file systems sync no directories; only a failing disk is a failure.
void AtomicFile::syncDirectory() {
  const fs::path parent = target_.parent_path();
  UniqueFd dir(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return;
  const int error = ::fsync(dir.get()) != 0 ? errno : 0;
  dir.reset();
  if (error == EIO) throw Failure(Step::Sync, error, std::strerror(error));
}

void removeTemporaryFileInProgress() noexcept {
  temporaries.forEach([](const TemporaryPath& path, std::size_t slot) {
    if (temporaries.take(slot)) ::unlink(path.text);
  });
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
