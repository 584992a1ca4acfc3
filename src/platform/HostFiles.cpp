// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/UniqueFd.h"

namespace vorlix {

namespace {

[[noreturn]] void cannotRead(const std::string& path, const std::string& why) {
  throw std::runtime_error("cannot read " + (path == "-" ? "standard input" : "'" + path + "'") +
                           ": " + why);
}

// Whole megabytes, rounded down: the default limit of 16 * 1024 * 1024 bytes gives "16 MB".
std::string tooLarge(std::size_t limit) {
  return "it is larger than " + std::to_string(limit / (1024 * 1024)) +
         " MB, the most Vorlix reads";
}

// What a path that is no regular file is, for the refusal.
std::string kindOf(mode_t mode) {
  const std::string standing = whatStands(mode);
  if (standing.empty()) return "it is not a regular file";
  return "it is " + standing + (S_ISDIR(mode) ? "" : ", not a file");
}

}  // namespace

std::string whatStands(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "";
}

std::string readHostFile(const std::string& path, std::size_t limit) {
  // "-" is standard input, read to its end and left open, whatever it is.
  const bool standardInput = path == "-";
  // Opened without blocking, so a pipe without a writer or a device cannot hold the command;
  // anything but a regular file is refused before a byte is read.
  UniqueFd opened;
  if (!standardInput)
    opened.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  const int fd = standardInput ? STDIN_FILENO : opened.get();
  // Standard input's descriptor is never negative, so errno here is always the one open left.
  if (fd < 0) cannotRead(path, std::strerror(errno));
  struct stat info {};
  // Asked of the open descriptor rather than the path, so what is checked is what gets read, even
  // if another file takes the name meanwhile.
  if (::fstat(fd, &info) != 0) cannotRead(path, std::strerror(errno));
  if (!standardInput) {
    if (!S_ISREG(info.st_mode)) cannotRead(path, kindOf(info.st_mode));
    // Refuses by the recorded size before anything is read; a file of exactly `limit` bytes
    // passes.
    if (static_cast<std::uintmax_t>(info.st_size) > limit) cannotRead(path, tooLarge(limit));
  } else if (S_ISDIR(info.st_mode)) {
    throw std::runtime_error("standard input is a directory, not a file");
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      cannotRead(path, std::strerror(errno));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Checked again while reading, since a file can grow after fstat and standard input is not
    // measured at all. Memory use therefore stays within `limit` plus one buffer of 64 KB.
    if (bytes.size() > limit) cannotRead(path, tooLarge(limit));
  }
  return bytes;
}

std::optional<std::vector<std::string>> hostFolderFiles(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link to a directory counts as one. A path that cannot be looked up
  // gives nothing rather than an error, and "-" is kept for standard input even if a directory has
  // that name.
  if (path == "-" || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return std::nullopt;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) cannotRead(path, std::strerror(errno));
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error, and only errno tells them apart. It is
  // cleared before each call, because the fstatat in the loop may leave a value behind that would
  // look like a failed read.
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    struct stat file {};
    // Flags of 0 make fstatat follow links, so a link is listed as what it points to; a dangling
    // link, or an entry removed meanwhile, fails here and is left out.
    if (name != "." && name != ".." && ::fstatat(::dirfd(dir.get()), name.c_str(), &file, 0) == 0) {
      if (S_ISREG(file.st_mode))
        names.push_back(name);
      else if (S_ISDIR(file.st_mode))
        names.push_back(name + "/");
    }
    errno = 0;
  }
  if (errno != 0) cannotRead(path, std::strerror(errno));
  // Sorted by bytes with the '/' already added: "x.m3u" comes before the directory "x/", as '.' is
  // 46 and '/' is 47.
  std::sort(names.begin(), names.end());
  return names;
}

std::string HostCommandFiles::read(const std::string& path) {
  return readHostFile(path);
}

std::optional<std::vector<std::string>> HostCommandFiles::folder(const std::string& path) {
  return hostFolderFiles(path);
}

}  // namespace vorlix
