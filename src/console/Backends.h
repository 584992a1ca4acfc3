// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

class ScreenModel;

// Shows the screen model to the user. Called when the program waits (for a key, a pause, a
// tone) and when it ends, never per character.
class Display {
 public:
  virtual ~Display() = default;
  virtual void present(const ScreenModel& screen) = 0;
};

// DOS-style keystrokes: one code-page-437 character, or "\0" followed by the scan code for a
// key without one (F1-F10 59-68, Home 71, Up 72, PgUp 73, Left 75, Right 77, End 79, Down 80,
// PgDn 81, Ins 82, Del 83). Enter is "\r", Backspace "\b", Ctrl+C "\x03".
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next waiting keystroke, or "" at once when none waits.
  virtual std::string poll() = 0;
  // Blocks until a keystroke arrives.
  virtual std::string wait() = 0;
};

// Sounds a tone of `ticks` clock ticks (18.2 per second), returning when it has sounded.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void tone(int frequency, int ticks) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void sleepFor(std::chrono::milliseconds duration) = 0;
  // Time since a fixed moment; the printer's time limits are measured with it.
  virtual std::chrono::milliseconds now() = 0;
};

// What a printer that holds the program up is waiting for.
enum class PrinterWait {
  Room,       // to take more of the bytes, or to finish taking those it was given
  Finishing,  // a print command has the whole job and has not ended yet
};

// The printer's byte stream, one print job at a time. A job is everything sent from the first
// send after a key wait up to the next key wait; the console ends it then with endJob, and a
// backend keeps its device, file or command open for the whole job.
class Printer {
 public:
  // Called about ten times a second while the printer keeps the program waiting. It may throw
  // to end the wait (Ctrl+C ends the run): the printer is then left for abandonJob.
  using WaitWatcher = std::function<void(PrinterWait)>;

  virtual ~Printer() = default;
  // Sends bytes as part of the current job, opening one when none is open. Throws
  // PrinterFailure when the printer does not take them all; its accepted() says how many of
  // these bytes the printer took, so a retry sends only the rest.
  virtual void send(std::string_view bytes) = 0;
  // Ends the current job, if one is open: a device or file is let go, a command's input is
  // closed and its exit awaited, the virtual printer writes its PDF. Throws PrinterFailure
  // (accepted 0) when the job fails as it ends; calling endJob again retries the ending.
  virtual void endJob() = 0;
  // The run ends abruptly (Ctrl+C, a failure no handler takes): what the printer already has
  // goes on as far as it goes within a short moment, and a job that failed is dropped, never
  // sent again. By default the job is ended as endJob ends it, and a failure is not reported.
  virtual void abandonJob() noexcept;
  virtual void watchWaits(WaitWatcher watcher) { watcher_ = std::move(watcher); }
  // Names the job about to start (the label's name, in UTF-8), for a spooler that shows it.
  virtual void nameJob(std::string_view title) { (void)title; }

  // What the printer made of the jobs, for the user to be told. The lines it has to say of
  // the jobs ended since last asked (what a print command wrote on its output, the number a
  // queue gave a job), each said once.
  virtual std::vector<std::string> takeNotes() { return {}; }
  // The file the run's cards were written to (the virtual printer's PDF), if any.
  virtual std::optional<std::string> writtenFile() const { return std::nullopt; }
  // Characters left out past the most the printer prints in a run.
  virtual std::size_t charactersLeftOut() const { return 0; }

 protected:
  // Tells the watcher, if any, that the printer is still waiting.
  void waiting(PrinterWait what) {
    if (watcher_) watcher_(what);
  }

 private:
  WaitWatcher watcher_;
};

// The keystrokes the program looks for.
namespace key {
inline const std::string Enter = "\r";
inline const std::string Backspace = "\b";
inline const std::string Escape = "\x1b";
inline const std::string CtrlC = "\x03";
// A key without a character.
inline std::string scan(int code) {
  return std::string(1, '\0') + static_cast<char>(code);
}
}  // namespace key

}  // namespace vorlix
