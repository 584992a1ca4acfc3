// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;

namespace vorlix::test {

// The real program on a pseudo-terminal of 80x25 (or another number of rows) whose screen is kept
// by a terminal emulator (libvterm), so a test can wait for a prompt and answer it as a user would,
// many times a second. The program is the session leader and the terminal its controlling terminal.
class TerminalSession {
 public:
  // Runs `command` (the program, or a tracer in front of it) in `dir` with TERM=xterm-256color,
  // LC_ALL=C.UTF-8 and the `environment` settings (NAME=VALUE) in place of this process's own.
  TerminalSession(const std::filesystem::path& dir, const std::vector<std::string>& command,
                  const std::vector<std::string>& environment = {}, int rows = 25);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  pid_t pid() const { return pid_; }

  // Reads what the program shows until the cursor stands at `row`, `column` (from 1) with no
  // more output on its way; false when the program ends or Patience runs out. The program
  // reads the answer to a prompt only once it has drawn it, the cursor at its place.
  bool waitForCursor(int row, int column);
  // Likewise until `text` stands on the screen.
  bool waitForText(std::string_view text);
  // Likewise until `ready` holds.
  bool waitFor(const std::function<bool()>& ready);
  // Waits for the prompt at `row`, `column`, types `text` and Return; false when the prompt
  // does not come.
  bool answer(int row, int column, std::string_view text);
  // Reads what the program writes as UTF-8 (as it starts) or as ISO 8859-1.
  void readUtf8(bool utf8);
  // Every byte the program has written so far.
  const std::string& output() const { return output_; }
  // Sends bytes as typed keys.
  void type(std::string_view bytes);
  // Closes the terminal, as a terminal window or a remote link that goes away does.
  void hangUp();

  // The text of a row (from 1), trailing blanks dropped; the whole screen.
  std::string row(int row) const;
  std::string screen() const;
  int rows() const { return rows_; }
  // Where the terminal's cursor stands, row and column from 1.
  std::pair<int, int> cursor() const;

  // Waits up to Patience for the program to end, taking its output meanwhile; its wait
  // status, or -1 when it had to be killed.
  int waitForExit();
  // The terminal's line modes as they were before the program and as they are now.
  const termios& modesBefore() const { return modesBefore_; }
  termios modesNow() const;

 private:
  // Takes output for up to `timeout`; false when there is none or the program has gone.
  bool take(std::chrono::milliseconds timeout);
  bool quiet();
  template <typename Ready>
  bool waitUntil(Ready ready);

  int master_ = -1;
  int slave_ = -1;  // kept open, so the line modes can be read after the program
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  termios modesBefore_{};
  VTerm* vterm_ = nullptr;
  int rows_ = 25;
  std::string output_;
  bool utf8_ = true;
};

// Whether two sets of line modes are the same in every flag and control character.
bool sameModes(const termios& a, const termios& b);

}  // namespace vorlix::test
