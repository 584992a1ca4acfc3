// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/TerminalKeyboard.h"

#include <langinfo.h>
#include <ncurses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "platform/EndingSignals.h"
#include "text/Utf8.h"

namespace vorlix {

namespace {

volatile std::sig_atomic_t resized = 0;

extern "C" void onResize(int) {
  resized = 1;
}

KeyDecoder::Time now() {
  return std::chrono::duration_cast<KeyDecoder::Time>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// How long an Esc waits for the rest of a sequence: ESCDELAY milliseconds, as for other
// terminal programs, for a slow link whose sequences arrive in pieces.
KeyDecoder::Time escapeDelay() {
  const char* setting = std::getenv("ESCDELAY");
  if (!setting || !*setting) return KeyDecoder::EscapeDelay;
  char* end = nullptr;
  const long milliseconds = std::strtol(setting, &end, 10);
  if (*end || milliseconds < 1 || milliseconds > 10000) return KeyDecoder::EscapeDelay;
  return KeyDecoder::Time(milliseconds);
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(TerminalDisplay& display)
    : display_(display), decoder_(escapeDelay()) {
  const char* codeset = nl_langinfo(CODESET);
  utf8Locale_ = codeset && std::string_view(codeset) == "UTF-8";
  // A resize is only taken while waiting for input, where the wait is woken by it: held back
  // everywhere else, so it can never come between looking for one and starting to wait.
  sigset_t resize;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  changeSignalMask(SIG_BLOCK, &resize, &savedMask_);
  struct sigaction action {};
  action.sa_handler = onResize;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGWINCH, &action, &savedResize_) != 0) {
    const int error = errno;
    ::sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
    throw std::system_error(error, std::generic_category(), "cannot follow the terminal's size");
  }
}

TerminalKeyboard::~TerminalKeyboard() {
  // Both give back what the system gave the constructor; nothing is left to do if they fail.
  (void)::sigaction(SIGWINCH, &savedResize_, nullptr);
  (void)::sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
}

bool TerminalKeyboard::take(int milliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  timespec limit{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  sigset_t waking;
  changeSignalMask(SIG_SETMASK, nullptr, &waking);
  sigdelset(&waking, SIGWINCH);
  const int ready = ::ppoll(&input, 1, milliseconds < 0 ? nullptr : &limit, &waking);
  bool came = false;
  if (ready > 0) {
    if (input.revents & POLLIN) {
      char bytes[4096];
      const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (n > 0) {
        const std::string_view typed(bytes, static_cast<std::size_t>(n));
        decoder_.feed(utf8Locale_ ? typed : fromLocale(typed), now());
        came = true;
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        endAsHungUp();  // end of input, or the terminal is gone (EIO)
      }
    } else if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      endAsHungUp();
    }
  } else if (ready < 0 && errno != EINTR) {
    endAsHungUp();
  }
  if (resized) {
    resized = 0;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
      resizeterm(size.ws_row, size.ws_col);
    display_.repaint();
    came = true;
  }
  decoder_.expire(now());
  return came;
}

std::string TerminalKeyboard::fromLocale(std::string_view bytes) {
  std::string utf8;
  for (const char byte : bytes) {
    if (static_cast<unsigned char>(byte) < 0x80 && std::mbsinit(&localeState_)) {
      utf8 += byte;  // the escape sequences of keys, and ASCII, as they are
      continue;
    }
    wchar_t wide = 0;
    const std::size_t taken = std::mbrtowc(&wide, &byte, 1, &localeState_);
    if (taken == static_cast<std::size_t>(-2)) continue;  // more of the character to come
    if (taken == static_cast<std::size_t>(-1)) {
      localeState_ = {};
      continue;
    }
    appendUtf8(utf8, static_cast<char32_t>(wide));
  }
  return utf8;
}

std::optional<std::string> TerminalKeyboard::nextKey() {
  while (auto keystroke = decoder_.next()) {
    // Keys typed at the enlarge notice do not reach the screen behind it; Ctrl+C still ends.
    if (display_.fits() || *keystroke == key::CtrlC) return keystroke;
  }
  return std::nullopt;
}

std::string TerminalKeyboard::poll() {
  for (;;) {
    if (auto keystroke = nextKey()) return *keystroke;
    if (!take(0)) return "";
  }
}

std::string TerminalKeyboard::wait() {
  for (;;) {
    if (auto keystroke = nextKey()) return *keystroke;
    int milliseconds = -1;
    if (const auto deadline = decoder_.deadline())
      milliseconds =
          static_cast<int>(std::max<KeyDecoder::Time::rep>(0, (*deadline - now()).count()));
    take(milliseconds);
  }
}

}  // namespace vorlix
