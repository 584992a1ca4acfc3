// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PosixDisk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <tuple>

#include "platform/HostFiles.h"
#include "platform/UniqueFd.h"
#include "text/AsciiCase.h"
#include "text/Cp437.h"

namespace vorlix {

namespace fs = std::filesystem;

namespace {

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

[[noreturn]] void fail(FailureKind kind, std::string_view name, int error = 0,
                       FailureDetail detail = {}) {
  std::string what(name);
  if (error) what += std::string(" (") + std::strerror(error) + ")";
  throw DeviceFailure(kind, what, 0, std::move(detail));
}

const std::string LinkLoop = "a loop of symbolic links";

[[noreturn]] void failNotAFile(std::string_view name, mode_t mode) {
  fail(FailureKind::NotAFile, name, 0, FailureDetail{whatStands(mode)});
}

[[noreturn]] void failLinkLoop(std::string_view name) {
  fail(FailureKind::NotAFile, name, ELOOP, FailureDetail{LinkLoop});
}

// How far a line too long to keep is counted to tell its length: a file of gigabytes in one
// line is not read to its end for that.
constexpr std::size_t CountedLineLength = 64 * 1024 * 1024;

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

}  // namespace

PosixDisk::PosixDisk(fs::path root) : root_(std::move(root)) {}

PosixDisk::~PosixDisk() {
  close();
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
  const std::string wanted = foldedName(name);
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    auto cp437 = utf8ToCp437(entry.path().filename().string());
    if (cp437 && foldedName(*cp437) == wanted) return entry.path();
  }
  return std::nullopt;
}

bool PosixDisk::holds(std::string_view name) const {
  return find(name).has_value();
}

void PosixDisk::openForReading(std::string_view name) {
  close();
  auto path = find(name);
  if (!path) fail(FailureKind::FileNotFound, name);
  // Only a regular file is read. A device is not even opened (opening one can do things); a
  // pipe or device that takes the name's place meanwhile is opened without blocking, so it
  // cannot hold the program, and refused.
  struct stat info {};
  if (::stat(path->c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) failNotAFile(name, info.st_mode);
  } else if (errno == ELOOP) {
    failLinkLoop(name);
  }
  UniqueFd fd(::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    const int error = errno;
    switch (error) {
      case ENOENT:
      case ENOTDIR:
        fail(FailureKind::FileNotFound, name, error);
      case EACCES:
      case EPERM:
        fail(FailureKind::FileUnreadable, name, error);
      case ELOOP:
        failLinkLoop(name);
      case ENXIO:
      case ENODEV:
        fail(FailureKind::NotAFile, name, error, FailureDetail{"a device"});
      case EIO:
        fail(FailureKind::DiskError, name, error);
      default:
        fail(FailureKind::DamagedFile, name, error);
    }
  }
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) failNotAFile(name, info.st_mode);
  // O_NONBLOCK stays: it changes nothing for a regular file.
  file_ = ::fdopen(fd.get(), "rb");
  if (!file_) fail(FailureKind::DamagedFile, name, errno);
  fd.release();  // the stream closes it
}

std::string PosixDisk::readLine(std::size_t limit) {
  if (!file_) fail(FailureKind::ReadPastEnd, "no open file");
  std::string line;
  int c = std::fgetc(file_);
  if (c == EOF) {
    if (std::ferror(file_)) {
      const int error = errno;
      fail(error == EIO ? FailureKind::DiskError : FailureKind::DamagedFile, "read error", error);
    }
    fail(FailureKind::ReadPastEnd, "");
  }
  while (c != EOF && c != '\n' && line.size() <= limit) {
    line += static_cast<char>(c);
    c = std::fgetc(file_);
  }
  if (line.size() > limit) {
    // Counted on to its end (within reason), so that the message can say how long it is.
    std::size_t length = line.size();
    char last = line.back();
    while (c != EOF && c != '\n' && length < CountedLineLength) {
      last = static_cast<char>(c);
      ++length;
      c = std::fgetc(file_);
    }
    const bool atLeast = c != EOF && c != '\n';
    if (!atLeast && last == '\r') --length;
    if (length > limit)
      fail(FailureKind::LineTooLong, "", 0, {.lineLength = length, .lineLengthAtLeast = atLeast});
    line.resize(limit);  // exactly `limit` characters, then CR LF
    return line;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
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
  const std::string wanted = foldedName(name);
  const std::string exact = target.filename().string();
  std::vector<fs::path> others;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    const std::string onDisk = entry.path().filename().string();
    auto cp437 = utf8ToCp437(onDisk);
    if (onDisk == exact || !cp437 || foldedName(*cp437) != wanted) continue;
    struct stat other {};
    if (::lstat(entry.path().c_str(), &other) != 0 || !S_ISREG(other.st_mode)) continue;
    if (other.st_dev == written.st_dev && other.st_ino == written.st_ino) continue;
    others.push_back(entry.path());
  }
  // The new label is saved by now; a copy that cannot be removed is found after it.
  for (const auto& path : others) ::unlink(path.c_str());
}

bool PosixDisk::createNew(std::string_view name, std::string_view bytes) {
  // A name that differs only in case is found first; the exact one by the rename itself.
  if (holds(name)) return false;
  return writeAtomically(name, pathOf(name), bytes, true);
}

bool PosixDisk::writeAtomically(std::string_view name, const fs::path& target,
                                std::string_view bytes, bool onlyNew) {
  // A pipe, device or directory at the name, or a link to one, is not a file to replace.
  struct stat standing {};
  if (::stat(target.c_str(), &standing) == 0) {
    if (!S_ISREG(standing.st_mode)) failNotAFile(name, standing.st_mode);
  } else if (errno == ELOOP) {
    failLinkLoop(name);
  }
  try {
    AtomicFile file(target);
    file.write(bytes);
    file.sync();
    if (onlyNew) return file.commitIfAbsent();
    file.commit();
    return true;
  } catch (const AtomicFile::Failure& failure) {
    fail(kindOfWriteError(failure.error()), name, failure.error());
  }
}

void PosixDisk::removeStaleTemporaryFiles() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    const auto owner = temporaryFileOwner(entry.path().filename().string());
    if (!owner) continue;
    // A run still going may be saving right now; a gone run's file is left over.
    if (*owner == ::getpid() || ::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
      ::unlink(entry.path().c_str());
  }
}

std::vector<DirEntry> PosixDisk::list(std::string_view pattern) {
  const std::string upper = upperAscii(pattern);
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
    DirEntry shown{upperAscii(parts->name), upperAscii(parts->extension)};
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
  struct statvfs info {};
  if (::statvfs(root_.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::string PosixDisk::directoryName() const {
  std::error_code ec;
  const std::string utf8 = fs::absolute(root_, ec).lexically_normal().string();
  // Characters code page 437 lacks, and bytes that are not UTF-8, are shown as '?'.
  std::string out = shownAsCp437(utf8);
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace vorlix
