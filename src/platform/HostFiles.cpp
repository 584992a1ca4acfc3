#include "platform/HostFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vorlix {

namespace {

[[noreturn]] void cannotRead(const std::string& path, const std::string& why) {
  throw std::runtime_error("cannot read '" + path + "': " + why);
}

}  // namespace

std::string readHostFile(const std::string& path, std::size_t limit) {
  // "-" is standard input, read to its end and left open.
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) cannotRead(path, std::strerror(errno));
  struct Closer {
    int fd;
    bool keep;
    ~Closer() {
      if (!keep) ::close(fd);
    }
  } closer{fd, standardInput};
  struct stat info {};
  if (::fstat(fd, &info) != 0) cannotRead(path, std::strerror(errno));
  if (S_ISDIR(info.st_mode)) cannotRead(path, "it is a directory");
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
    if (bytes.size() > limit)
      cannotRead(path, "larger than " + std::to_string(limit / (1024 * 1024)) + " MB");
  }
  return bytes;
}

}  // namespace vorlix
