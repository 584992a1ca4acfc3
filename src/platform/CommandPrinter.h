// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/Backends.h"

namespace vorlix {

// How long a print command may read nothing before it counts as not ready.
inline constexpr std::chrono::milliseconds CommandStallLimit = std::chrono::seconds(30);
// At an abrupt end of the run, a print command still running has this long to end once its
// input is closed; then its process group is ended.
inline constexpr std::chrono::milliseconds CommandEndingMoment = std::chrono::seconds(2);
// A print command that has the whole job and has not ended after this long is said to be
// finishing, for the user to see why the program waits.
inline constexpr std::chrono::milliseconds CommandFinishingNotice = std::chrono::seconds(1);
// The most print commands running at once (each printer runs one at a time).
inline constexpr int MaxRunningCommands = 4;

// Each print job piped to one run of `/bin/sh -c COMMAND`, in a process group of its own. The
// command's output is passed on to the user and its error output kept, so the last line it
// wrote says why it failed. A command that cannot start, stops reading, leaves part of the job
// unread, exits non-zero or ends by a signal has failed: the job is not ready. A spooler that
// failed printed none of the job, so the job's bytes are kept and the retry, the next send or
// endJob, gives the whole job to a fresh run. The limit is on progress only: a command that reads
// no byte of the job for `stallLimit` has failed (it is ended), but one that has the whole job is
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
  // What the command wrote on its standard output for each job that went through (a
  // spooler's "request id is ..."), a few lines of each.
  std::vector<std::string> takeNotes() override;

 private:
  struct Run;
  void start();
  // Gives bytes to the running command; fails (fail) when it does not take them all.
  void feed(std::string_view bytes);
  // Closes the command's input and awaits its exit; fails (fail) when the job did not go
  // through.
  void finish();
  [[noreturn]] void fail(const std::string& why);

  std::string command_;
  Clock& clock_;
  std::chrono::milliseconds stallLimit_;
  std::unique_ptr<Run> run_;
  std::string job_;     // the job's bytes the command took so far, for a retry
  bool retry_ = false;  // the last run failed: the next one starts the job over
  std::vector<std::string> notes_;
};

}  // namespace vorlix
