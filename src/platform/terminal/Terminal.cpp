// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/Terminal.h"

#include <ncurses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/EndingSignals.h"
#include "platform/terminal/Terminfo.h"

namespace vorlix {

namespace {

// What a signal handler needs to give the terminal back, prepared beforehand: a handler may
// only write bytes and set line modes. Two buffers, so the one in use is never half written.
struct Saved {
  termios modes{};
  char bytes[2][512]{};
  std::size_t length[2]{};
  volatile std::sig_atomic_t current = 0;
  volatile std::sig_atomic_t armed = 0;
};
Saved rescue;

void rescueTerminal() noexcept {
  if (!rescue.armed) return;
  rescue.armed = 0;
  const int i = rescue.current;
  std::size_t done = 0;
  while (done < rescue.length[i]) {
    const ssize_t n = ::write(STDOUT_FILENO, rescue.bytes[i] + done, rescue.length[i] - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &rescue.modes);
}

// Switches a capability off for the rest of the run.
void disable(const char* name) {
  char* value = tigetstr(name);
  if (value && value != reinterpret_cast<char*>(-1)) value[0] = '\0';
}

}  // namespace

std::unique_ptr<Terminal> Terminal::open() {
  // The screen is sent in the locale's character set (the screen writer makes its bytes;
  // ncursesw draws no more than the notice, in ASCII). Only the character type is taken from
  // the environment: numbers are read and written the same way whatever the user's language.
  std::setlocale(LC_CTYPE, "");
  if (::tcgetattr(STDIN_FILENO, &rescue.modes) != 0)
    throw std::runtime_error(std::string("cannot read the terminal's modes: ") +
                             std::strerror(errno));
  // Before newterm, which installs its own handlers only where none is set.
  rescueOnEndingSignal(rescueTerminal);
  std::set_terminate([] {
    runRescues();
    std::abort();
  });

  const char* term = std::getenv("TERM");
  if (!term || !*term) throw std::runtime_error("TERM is not set");
  SCREEN* s = newterm(nullptr, stdout, stdin);
  if (!s) throw std::runtime_error(std::string("cannot use the terminal type \"") + term + "\"");
  set_term(s);
  // A terminal that cannot place the cursor (dumb, a printing terminal) would show nothing of
  // the screen while it still took keys.
  if (!capability("cup")) {
    delscreen(s);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &rescue.modes);
    throw std::runtime_error(std::string("the terminal type \"") + term +
                             "\" cannot move the cursor");
  }
  std::unique_ptr<Terminal> terminal(new Terminal(s));
  // The farthest place first: the bytes of every other place are no longer. Should they not fit
  // (StoreFull), the terminal is given back as `terminal` goes.
  const int rows = getmaxy(stdscr);
  terminal->leaveCursorAt(rows, 80, rows + 1, rows);
  terminal->leaveCursorAt(1, 1, 1, rows);
  rescue.armed = 1;

  // Stay on the normal screen. newterm has queued the switch to the alternate screen already:
  // let it out, leave the alternate screen at once, and switch both strings off so neither
  // the end of the run nor a resume after a stop switches again.
  refresh();
  if (const char* leave = capability("rmcup")) {
    putp(leave);
    std::fflush(stdout);
  }
  disable("smcup");
  disable("rmcup");
  clearok(curscr, TRUE);

  // raw, not cbreak: Ctrl+C arrives as a key, and no signal leaves the terminal half set.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // The keyboard reads the input itself; ncurses is not to look at it and put off drawing.
  typeahead(-1);

  return terminal;
}

Terminal::Terminal(screen* s) : screen_(s) {}

Terminal::~Terminal() {
  restore(false);
}

std::string Terminal::placeBelow() const {
  std::string bytes;
  if (!cursorAddress_) return bytes;
  const int row = std::min(rowBelow_, rows_);
  if (const char* moved = tiparm(cursorAddress_, row - 1, 0)) bytes += withoutPadding(moved);
  // Under a last row that holds something, a line of its own: the terminal moves up.
  if (rowBelow_ > rows_) bytes += "\r\n";
  return bytes;
}

void Terminal::leaveCursorAt(int row, int column, int rowBelow, int rows) {
  // Called at every screen shown; the bytes only change when the place does.
  if (rescuePrepared_ && row == cursorRow_ && column == cursorColumn_ && rowBelow == rowBelow_ &&
      rows == rows_)
    return;
  if (!rescuePrepared_) {
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx"}) {
      if (const char* value = capability(name)) plainModes_ += withoutPadding(value);
    }
    cursorAddress_ = capability("cup");
  }
  rescuePrepared_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
  rowBelow_ = rowBelow;
  rows_ = rows;
  // A signal ends the run in the middle of whatever it was doing: the shell's prompt goes below.
  const std::string bytes = plainModes_ + placeBelow();
  const int next = 1 - rescue.current;
  // Cut short, they would leave the terminal half given back.
  if (bytes.size() > sizeof rescue.bytes[next])
    throw StoreFull("no room to keep the " + std::to_string(bytes.size()) +
                    " bytes that give the terminal back: at most " +
                    std::to_string(sizeof rescue.bytes[next]));
  std::memcpy(rescue.bytes[next], bytes.data(), bytes.size());
  rescue.length[next] = bytes.size();
  std::atomic_signal_fence(std::memory_order_release);  // written before it is published
  rescue.current = next;
}

void Terminal::restore(bool normalEnd) {
  if (!open_) return;
  open_ = false;
  normalEnd_ = normalEnd;
  // A signal now would find the terminal half given back; it waits until we are done.
  const EndingSignalsHeld held;
  rescue.armed = 0;
  endwin();
  // endwin leaves the cursor on the bottom row. The prompt belongs where the program left it
  // at its end, and below everything it showed when it was cut short.
  if (!normalEnd) {
    putp(placeBelow().c_str());
  } else if (const char* move = capability("cup")) {
    putp(tiparm(move, cursorRow_ - 1, cursorColumn_ - 1));
  }
  if (const char* visible = capability("cnorm")) putp(visible);
  std::fflush(stdout);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &rescue.modes);
  delscreen(screen_);
}

}  // namespace vorlix
