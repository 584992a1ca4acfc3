// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "console/Backends.h"
#include "platform/Problem.h"
#include "platform/UniqueFd.h"

namespace vorlix {

// How long a printer may make no progress before it counts as not ready. Time is read from
// the Clock, so a test clock can jump past the limits.
inline constexpr std::chrono::milliseconds DeviceStallLimit = std::chrono::seconds(10);

// A printer reached through one descriptor that is opened at a job's first send and kept for
// the whole job. A write that fails closes it (the next send opens it again) and reports how
// many of the send's bytes went out, and the failure says how many of the job's bytes were
// written before; a printer that takes no byte for `stallLimit` is not ready, so a run never
// hangs in a write. The bytes go in pieces as small as it takes: a pipe takes a write of up to
// 4 KB whole or not at all, and one that drains slowly has room for a little at a time.
class DescriptorPrinter : public Printer {
 public:
  ~DescriptorPrinter() override;
  DescriptorPrinter(const DescriptorPrinter&) = delete;
  DescriptorPrinter& operator=(const DescriptorPrinter&) = delete;
  void send(std::string_view bytes) override;
  // Lets the descriptor go; an error closing it (data the system could not write) is not
  // ready, once.
  void endJob() override;

 protected:
  DescriptorPrinter(std::string path, int openFlags, Clock& clock,
                    std::chrono::milliseconds stallLimit);
  // Why the open printer cannot take bytes now, if it cannot. Asked before each send, before
  // its first byte.
  virtual Problem refusal(int fd) const;
  // An error of opening or writing in plain words; ETIMEDOUT stands for a printer that makes
  // no progress.
  virtual std::string explain(int error) const;
  const std::string& path() const { return path_; }

 private:
  [[noreturn]] void fail(const std::string& why, std::size_t accepted);

  std::string path_;
  int openFlags_;
  Clock& clock_;
  std::chrono::milliseconds stallLimit_;
  UniqueFd fd_;
  std::size_t jobBytes_ = 0;  // bytes of the open job written so far
};

// A printer device such as /dev/usb/lp0, opened without blocking and never created: absent,
// busy, out of paper or off line is not ready at once; a slow printer is waited for while it
// makes progress. Only a character device is a printer: a disk (a block device), a file or a
// pipe at the name is refused before a byte is written. A parallel or USB printer port's
// status is asked before each send.
class DevicePrinter : public DescriptorPrinter {
 public:
  DevicePrinter(std::string path, Clock& clock,
                std::chrono::milliseconds stallLimit = DeviceStallLimit);

 protected:
  Problem refusal(int fd) const override;
  std::string explain(int error) const override;
};

// What a printer port's status byte (LPGETSTATUS) says is wrong, if anything.
Problem portStatusProblem(int status);

// The raw bytes appended to a file, created when absent.
class FilePrinter : public DescriptorPrinter {
 public:
  FilePrinter(std::string path, Clock& clock,
              std::chrono::milliseconds stallLimit = DeviceStallLimit);

 protected:
  std::string explain(int error) const override;
};

}  // namespace vorlix
