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
  // Takes over the terminal on standard input and output. Null, with the reason in `problem`,
  // when it cannot: no usable terminal type, no UTF-8 locale.
  static std::unique_ptr<Terminal> open(std::string& problem);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Where the cursor stays when the terminal is given back (row and column from 1, within the
  // 80x25 screen): where the program last put it, so the next prompt appears where it would
  // after the program. The bytes for that are kept for a signal handler; open refuses a
  // terminal whose bytes would not fit (StoreFull), so they always do here.
  void leaveCursorAt(int row, int column);
  bool cursorAtLineStart() const { return cursorColumn_ == 1; }

  // Gives the terminal back: line modes as they were, colours reset, cursor visible at the place
  // of leaveCursorAt. Does nothing the second time.
  void restore();

 private:
  explicit Terminal(screen* screen);

  screen* screen_;
  bool open_ = true;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  // Whether the bytes a signal handler writes are ready for that place; what of them is the same
  // wherever the cursor is, and the terminal's cursor address.
  bool rescuePrepared_ = false;
  std::string plainModes_;
  const char* cursorAddress_ = nullptr;
};

}  // namespace vorlix
