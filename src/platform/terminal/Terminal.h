// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

struct screen;  // ncurses' SCREEN

namespace vorlix {

// The user's terminal for the length of a run: ncursesw in raw mode on the terminal's normal
// screen (never the alternate one, which most terminals throw away on exit), so the screen the
// program leaves stays visible after it ends. The terminal is given back as it was on every way
// out: the end of the run, an exception, std::terminate, and SIGTERM, SIGHUP, SIGINT and SIGQUIT
// (whose handlers restore it and then end the program by the same signal).
// One at a time.
class Terminal {
 public:
  // Takes over the terminal on standard input and output. Throws std::runtime_error with the
  // reason when it cannot (no usable terminal type), with the terminal as it was. The locale's
  // character type (LC_CTYPE) is taken from the environment: the screen is sent, and keys are
  // read, in its character set.
  static std::unique_ptr<Terminal> open();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Where the cursor stays when the terminal is given back (terminal rows and columns from 1):
  // at the end of a run, where the program last put it (`row`, `column`); on any other way
  // out, at the start of `rowBelow`, the line under everything shown, which is past the last of
  // the terminal's `rows` when that holds something (the terminal then moves up a line). The
  // bytes for that are kept for a signal handler; open refuses a terminal whose bytes would not
  // fit (StoreFull), so they always do here.
  void leaveCursorAt(int row, int column, int rowBelow, int rows);
  // Whether the cursor was left at the start of a line.
  bool cursorAtLineStart() const { return !normalEnd_ || cursorColumn_ == 1; }

  // Gives the terminal back: line modes as they were, colours reset, cursor visible at the place
  // of leaveCursorAt for a normal end of the run or another way out. Does nothing the second
  // time.
  void restore(bool normalEnd);

 private:
  explicit Terminal(screen* screen);
  // The bytes that bring the cursor to the start of the line below everything shown.
  std::string placeBelow() const;

  screen* screen_;
  bool open_ = true;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  int rowBelow_ = 1;
  int rows_ = 1;
  bool normalEnd_ = false;
  // Whether the bytes a signal handler writes are ready for that place; what of them is the same
  // wherever the cursor is, and the terminal's cursor address.
  bool rescuePrepared_ = false;
  std::string plainModes_;
  const char* cursorAddress_ = nullptr;
};

}  // namespace vorlix
