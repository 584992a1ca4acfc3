// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "console/Backends.h"

namespace vorlix {

// How long a printer may make no progress before it counts as not ready. Time is read from
// the Clock, so a test clock can jump past the limits.
inline constexpr std::chrono::milliseconds DeviceStallLimit = std::chrono::seconds(10);
inline constexpr std::chrono::milliseconds CommandStallLimit = std::chrono::seconds(30);
// At an abrupt end of the run, a print command still running has this long to end once its
// input is closed; then its process group is ended.
inline constexpr std::chrono::milliseconds CommandEndingMoment = std::chrono::seconds(2);
// A print command that has the whole job and has not ended after this long is said to be
// finishing, for the user to see why the program waits.
inline constexpr std::chrono::milliseconds CommandFinishingNotice = std::chrono::seconds(1);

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
  // Why the open printer cannot take bytes now, or "" when it can. Asked before each send,
  // before its first byte.
  virtual std::string refusal(int fd) const;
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
  int fd_ = -1;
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
  std::string refusal(int fd) const override;
  std::string explain(int error) const override;
};

// What a printer port's status byte (LPGETSTATUS) says is wrong, or "" when it is ready.
std::string portStatusProblem(int status);

// The raw bytes appended to a file, created when absent.
class FilePrinter : public DescriptorPrinter {
 public:
  FilePrinter(std::string path, Clock& clock,
              std::chrono::milliseconds stallLimit = DeviceStallLimit);

 protected:
  std::string explain(int error) const override;
};

// Each print job piped to one run of `/bin/sh -c COMMAND`, in a process group of its own. The
// command's output is discarded and its error output kept, so the last line it wrote says why
// it failed. A command that cannot start, stops reading, leaves part of the job unread, exits
// non-zero or ends by a signal has failed: the job is not ready. A spooler that failed printed
// none of the job, so the job's bytes are kept and the retry, the next send or endJob, gives
// the whole job to a fresh run. The limit is on progress only: a command that reads no byte
// of the job for `stallLimit` has failed (it is ended), but one that has the whole job is
// waited for as long as it takes to end, and is said to be finishing meanwhile. Once the
// command has ended, its process group is ended too, so nothing it left in the background
// outlives the job; a signal that ends the program ends the groups of the commands running.
class CommandPrinter : public Printer {
 public:
  CommandPrinter(std::string command, Clock& clock,
                 std::chrono::milliseconds stallLimit = CommandStallLimit);
  // A job still open is abandoned.
  ~CommandPrinter() override;
  CommandPrinter(const CommandPrinter&) = delete;
  CommandPrinter& operator=(const CommandPrinter&) = delete;
  // A failing send reports 0 bytes taken: the command's run is over and none of it counts.
  void send(std::string_view bytes) override;
  void endJob() override;
  // A failed job is dropped; a command still running has its input closed and
  // CommandEndingMoment to end, then its process group is ended.
  void abandonJob() noexcept override;

 private:
  struct Run;
  void start();
  // Gives bytes to the running command; "" when it took them all, else why not.
  std::string feed(std::string_view bytes);
  // Closes the command's input and awaits its exit; "" when the job went through.
  std::string finish();
  [[noreturn]] void fail(const std::string& why);

  std::string command_;
  Clock& clock_;
  std::chrono::milliseconds stallLimit_;
  std::unique_ptr<Run> run_;
  std::string job_;     // the job's bytes the command took so far, for a retry
  bool retry_ = false;  // the last run failed: the next one starts the job over
};

// The printer named by a VORLIX_PRINTER value: "/dev/..." a device, "file:PATH" a file,
// "|COMMAND" a command, "pdf:PATH" and "pdf|COMMAND" the virtual printer; none (null or empty)
// the virtual printer into a new PDF in the current directory.
// Throws std::invalid_argument, with a one-line message naming `source` (where the value
// came from), for any other value.
std::unique_ptr<Printer> printerFor(const char* setting, Clock& clock,
                                    std::string_view source = "VORLIX_PRINTER");

}  // namespace vorlix
