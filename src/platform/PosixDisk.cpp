#include "platform/PosixDisk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <tuple>

#include "console/Cp437.h"

namespace vorlix {

namespace fs = std::filesystem;

namespace {

// Marks the program's own temporary files: nothing else names a file so.
constexpr const char* TempMarker = ".vorlix-tmp-";

FailureKind kindOfWriteError(int error) {
  switch (error) {
    case ENOENT:  // the directory itself has gone
      return FailureKind::FileNotFound;
    case EISDIR:
      return FailureKind::NotAFile;
    case EIO:
      return FailureKind::DiskError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureKind::DiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return FailureKind::BadFileName;
    default:
      return FailureKind::DiskUnwritable;
  }
}

[[noreturn]] void fail(FailureKind kind, std::string_view name, int error = 0) {
  std::string what(name);
  if (error) what += std::string(" (") + std::strerror(error) + ")";
  throw DeviceFailure(kind, what);
}

// Splits a name at its last dot into an 8.3 pair; empty when it is not a valid 8.3 name.
std::optional<DirEntry> splitDosName(std::string_view name) {
  const auto dot = name.rfind('.');
  std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return std::nullopt;
  auto allowed = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(),
                       [](char c) { return isDosNameChar(static_cast<unsigned char>(c)); });
  };
  if (!allowed(base) || !allowed(ext)) return std::nullopt;
  return DirEntry{std::string(base), std::string(ext)};
}

// DOS wildcard matching of one name part: '?' matches one character (or none at the end),
// '*' matches the rest.
bool matchPart(std::string_view pattern, std::string_view text) {
  std::size_t i = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (i < text.size()) ++i;
      continue;
    }
    if (i >= text.size() || p != text[i]) return false;
    ++i;
  }
  return i == text.size();
}

// The temporary file of the replacement under way, for a signal handler to remove: a path
// written before it is published, read without allocating.
struct InProgress {
  char path[4096]{};
  volatile std::sig_atomic_t set = 0;
};
InProgress inProgress;

// The run a temporary file of this name belongs to: ".NAME.vorlix-tmp-PID-XXXXXX".
std::optional<pid_t> temporaryOwner(const std::string& name) {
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

}  // namespace

void recordTemporaryFile(const std::string& path) {
  if (path.size() >= sizeof inProgress.path) return;  // too long to keep: left to start-up
  std::memcpy(inProgress.path, path.c_str(), path.size() + 1);
  std::atomic_signal_fence(std::memory_order_release);  // written before it is published
  inProgress.set = 1;
}

void forgetTemporaryFile() {
  inProgress.set = 0;
  std::atomic_signal_fence(std::memory_order_release);
}

std::string temporaryFileTemplate(const std::string& name) {
  // A long name is cut so that the temporary one still fits in a directory entry.
  return "." + name.substr(0, 200) + TempMarker + std::to_string(::getpid()) + "-XXXXXX";
}

// So a temporary file is never created or renamed without its record saying so.
EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&ending, s);
  sigprocmask(SIG_BLOCK, &ending, &saved_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

void removeTemporaryFileInProgress() noexcept {
  if (!inProgress.set) return;
  inProgress.set = 0;
  ::unlink(inProgress.path);
}

PosixDisk::PosixDisk(fs::path root) : root_(std::move(root)) {}

PosixDisk::~PosixDisk() {
  close();
}

void PosixDisk::failOn(DiskOp op, FailureKind kind, int skip) {
  faults_.push_back({op, kind, skip});
}

bool PosixDisk::injected(DiskOp op, FailureKind& kind) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op != op) continue;
    if (it->skip > 0) {
      --it->skip;
      return false;
    }
    kind = it->kind;
    faults_.erase(it);
    return true;
  }
  return false;
}

void PosixDisk::check(DiskOp op) {
  FailureKind kind{};
  if (injected(op, kind)) throw DeviceFailure(kind, "injected");
}

fs::path PosixDisk::pathOf(std::string_view name) const {
  // A name is one entry of the current directory, never a path.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    fail(FailureKind::BadFileName, name);
  }
  return root_ / cp437ToUtf8(name);
}

std::optional<fs::path> PosixDisk::find(std::string_view name) const {
  const fs::path exact = pathOf(name);
  std::error_code ec;
  // The entry itself: a link is found whether or not it points anywhere.
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  const std::string wanted = upperCaseAscii(name);
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    auto cp437 = utf8ToCp437(entry.path().filename().string());
    if (cp437 && upperCaseAscii(*cp437) == wanted) return entry.path();
  }
  return std::nullopt;
}

bool PosixDisk::holds(std::string_view name) const {
  return find(name).has_value();
}

void PosixDisk::openForReading(std::string_view name) {
  close();
  check(DiskOp::Open);
  auto path = find(name);
  if (!path) fail(FailureKind::FileNotFound, name);
  // Only a regular file is read. A device is not even opened (opening one can do things); a
  // pipe or device that takes the name's place meanwhile is opened without blocking, so it
  // cannot hold the program, and refused.
  struct stat info {};
  if (::stat(path->c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    fail(FailureKind::NotAFile, name);
  const int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    switch (error) {
      case ENOENT:
      case ENOTDIR:
        fail(FailureKind::FileNotFound, name, error);
      case EACCES:
      case EPERM:
        fail(FailureKind::FileUnreadable, name, error);
      case ENXIO:
      case ENODEV:
        fail(FailureKind::NotAFile, name, error);
      case EIO:
        fail(FailureKind::DiskError, name, error);
      default:
        fail(FailureKind::DamagedFile, name, error);
    }
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    fail(FailureKind::NotAFile, name);
  }
  // O_NONBLOCK stays: it changes nothing for a regular file.
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    const int error = errno;
    ::close(fd);
    fail(FailureKind::DamagedFile, name, error);
  }
}

std::string PosixDisk::readLine(std::size_t limit) {
  if (!file_) fail(FailureKind::ReadPastEnd, "no open file");
  check(DiskOp::Read);
  std::string line;
  int c = std::fgetc(file_);
  if (c == EOF) {
    if (std::ferror(file_)) {
      const int error = errno;
      fail(error == EIO ? FailureKind::DiskError : FailureKind::DamagedFile, "read error", error);
    }
    fail(FailureKind::ReadPastEnd, "");
  }
  while (c != EOF && c != '\n') {
    if (line.size() >= limit + 1) fail(FailureKind::LineTooLong, "");
    line += static_cast<char>(c);
    c = std::fgetc(file_);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > limit) fail(FailureKind::LineTooLong, "");
  return line;
}

void PosixDisk::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void PosixDisk::replace(std::string_view name, std::string_view bytes) {
  auto existing = find(name);
  writeAtomically(name, existing ? *existing : pathOf(name), bytes);
}

void PosixDisk::replaceExactly(std::string_view name, std::string_view bytes) {
  const fs::path target = pathOf(name);
  writeAtomically(name, target, bytes);
  // Other copies differ only in case. On a file system that ignores case they are the new
  // file itself, so only an entry that is a different file is removed.
  struct stat written {};
  if (::stat(target.c_str(), &written) != 0) return;
  const std::string wanted = upperCaseAscii(name);
  const std::string exact = target.filename().string();
  std::vector<fs::path> others;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    const std::string onDisk = entry.path().filename().string();
    auto cp437 = utf8ToCp437(onDisk);
    if (onDisk == exact || !cp437 || upperCaseAscii(*cp437) != wanted) continue;
    struct stat other {};
    if (::lstat(entry.path().c_str(), &other) != 0 || !S_ISREG(other.st_mode)) continue;
    if (other.st_dev == written.st_dev && other.st_ino == written.st_ino) continue;
    others.push_back(entry.path());
  }
  // The new label is saved by now; a copy that cannot be removed is found after it.
  for (const auto& path : others) ::unlink(path.c_str());
}

void PosixDisk::writeAtomically(std::string_view name, const fs::path& target,
                                std::string_view bytes) {
  std::string temp = (root_ / temporaryFileTemplate(target.filename().string())).string();
  check(DiskOp::Create);
  int fd = -1;
  {
    const EndingSignalsHeld held;
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd >= 0) recordTemporaryFile(temp);
  }
  if (fd < 0) fail(kindOfWriteError(errno), name, errno);
  auto drop = [&] {
    const EndingSignalsHeld held;
    ::unlink(temp.c_str());
    forgetTemporaryFile();
  };
  auto abandon = [&](FailureKind kind, int error) {
    ::close(fd);
    drop();
    fail(kind, name, error);
  };
  // The new file takes the place of the old one with its permissions (and, for root, its owner),
  // so a private label stays private. What a symbolic link points to is not the old file.
  struct stat old {};
  if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // A file system without owners or modes (a FAT memory stick) refuses these; the label is
    // saved all the same, with the modes that file system gives every file.
    if (::geteuid() == 0) (void)!::fchown(fd, old.st_uid, old.st_gid);
    (void)!::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)!::fchmod(fd, 0666 & ~mask);
  }

  std::string_view rest = bytes;
  FailureKind kind{};
  if (injected(DiskOp::Write, kind)) {
    (void)!::write(fd, rest.data(), rest.size() / 2);
    abandon(kind, 0);
  }
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon(kindOfWriteError(errno), errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (injected(DiskOp::Sync, kind)) abandon(kind, 0);
  if (::fsync(fd) != 0) abandon(kindOfWriteError(errno), errno);
  if (::close(fd) != 0) {
    const int error = errno;
    drop();
    fail(kindOfWriteError(error), name, error);
  }
  if (beforeRename_) beforeRename_();
  if (injected(DiskOp::Rename, kind)) {
    drop();
    fail(kind, name);
  }
  {
    const EndingSignalsHeld held;
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      const int error = errno;
      ::unlink(temp.c_str());
      forgetTemporaryFile();
      fail(kindOfWriteError(error), name, error);
    }
    forgetTemporaryFile();
  }
  // Make the rename itself durable.
  const int dir = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void PosixDisk::removeStaleTemporaryFiles() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    const auto owner = temporaryOwner(entry.path().filename().string());
    if (!owner) continue;
    // A run still going may be saving right now; a gone run's file is left over.
    if (*owner == ::getpid() || ::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
      ::unlink(entry.path().c_str());
  }
}

void PosixDisk::remove(std::string_view name) {
  check(DiskOp::Delete);
  auto path = find(name);
  if (!path) fail(FailureKind::FileNotFound, name);
  if (::unlink(path->c_str()) != 0) fail(kindOfWriteError(errno), name, errno);
}

std::vector<DirEntry> PosixDisk::list(std::string_view pattern) {
  check(DiskOp::List);
  const std::string upper = upperCaseAscii(pattern);
  const auto dot = upper.rfind('.');
  const std::string basePattern = dot == std::string::npos ? upper : upper.substr(0, dot);
  const std::string extPattern = dot == std::string::npos ? "" : upper.substr(dot + 1);

  std::vector<DirEntry> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    auto cp437 = utf8ToCp437(entry.path().filename().string());
    if (!cp437) continue;
    auto parts = splitDosName(*cp437);
    if (!parts) continue;
    DirEntry shown{upperCaseAscii(parts->name), upperCaseAscii(parts->extension)};
    if (matchPart(basePattern, shown.name) && matchPart(extPattern, shown.extension))
      found.push_back(std::move(shown));
  }
  std::sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) {
    return std::tie(a.name, a.extension) < std::tie(b.name, b.extension);
  });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const DirEntry& a, const DirEntry& b) {
                            return a.name == b.name && a.extension == b.extension;
                          }),
              found.end());
  return found;
}

std::optional<std::uint64_t> PosixDisk::freeBytes() {
  check(DiskOp::FreeSpace);
  if (freeBytesOverride_) return *freeBytesOverride_;
  struct statvfs info {};
  if (::statvfs(root_.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::string PosixDisk::directoryName() const {
  std::error_code ec;
  const std::string utf8 = fs::absolute(root_, ec).lexically_normal().string();
  std::string out;
  // Characters code page 437 lacks are shown as '?'.
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t len = 1;
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0xF0)
      len = 4;
    else if (lead >= 0xE0)
      len = 3;
    else if (lead >= 0xC0)
      len = 2;
    auto ch = utf8ToCp437(utf8.substr(i, len));
    out += ch && ch->size() == 1 ? *ch : "?";
    i += len;
  }
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace vorlix
