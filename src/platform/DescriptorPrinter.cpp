// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DescriptorPrinter.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/DeviceFailure.h"
#include "platform/ErrorText.h"
#include "platform/PrinterIo.h"

namespace vorlix {

namespace {

using printerio::SigpipeHeld;
using printerio::Slice;
using printerio::wouldBlock;
using std::chrono::milliseconds;

// A port whose poll says "ready" and whose write still says "try again" is given this long.
constexpr milliseconds PortPause{20};

}  // namespace

DescriptorPrinter::DescriptorPrinter(std::string path, int openFlags, Clock& clock,
                                     milliseconds stallLimit)
    : path_(std::move(path)), openFlags_(openFlags), clock_(clock), stallLimit_(stallLimit) {}

DescriptorPrinter::~DescriptorPrinter() = default;

Problem DescriptorPrinter::refusal(int) const {
  return std::nullopt;
}

std::string DescriptorPrinter::explain(int error) const {
  return error == ETIMEDOUT ? "takes no bytes" : errorText(error);
}

void DescriptorPrinter::fail(const std::string& why, std::size_t accepted) {
  fd_.reset();
  std::string what = path_ + ": " + why;
  // Part of a card may be on the paper or in the file already: the user is told how much.
  if (jobBytes_ > 0) what += " (" + std::to_string(jobBytes_) + " bytes of this job were written)";
  throw PrinterFailure(what, accepted);
}

void DescriptorPrinter::send(std::string_view bytes) {
  if (bytes.empty()) return;
  const SigpipeHeld held;
  if (!fd_.valid()) {
    fd_.reset(
        ::open(path_.c_str(), openFlags_ | O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd_.valid()) fail(explain(errno), 0);
  }
  if (const Problem why = refusal(fd_.get())) fail(*why, 0);

  std::size_t accepted = 0;
  std::size_t piece = bytes.size();
  auto deadline = clock_.now() + stallLimit_;
  bool pollSaidReady = false;
  while (accepted < bytes.size()) {
    const std::size_t wanted = std::min(piece, bytes.size() - accepted);
    const ssize_t n = ::write(fd_.get(), bytes.data() + accepted, wanted);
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
    pollfd room{fd_.get(), POLLOUT, 0};
    const int ready = ::poll(&room, 1, static_cast<int>(Slice.count()));
    if (ready < 0 && errno != EINTR) fail(explain(errno), accepted);
    pollSaidReady = ready > 0;
    piece = bytes.size();
  }
}

void DescriptorPrinter::endJob() {
  jobBytes_ = 0;
  if (!fd_.valid()) return;
  const int error = fd_.close();
  if (error != 0 && error != EINTR) throw PrinterFailure(path_ + ": " + explain(error), 0);
}

DevicePrinter::DevicePrinter(std::string path, Clock& clock, milliseconds stallLimit)
    : DescriptorPrinter(std::move(path), 0, clock, stallLimit) {}

Problem DevicePrinter::refusal(int fd) const {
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
    if (errno == ENOTTY || errno == EINVAL) return std::nullopt;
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

Problem portStatusProblem(int status) {
  // The error line is active low: high means the printer reports nothing wrong.
  if (status & LP_PERRORP) return std::nullopt;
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

}  // namespace vorlix
