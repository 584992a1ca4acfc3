// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "console/Backends.h"
#include "console/KeyDecoder.h"
#include "platform/terminal/TerminalDisplay.h"

namespace vorlix {

// Keys of the terminal as DOS keystrokes: the bytes of standard input, read as they come and
// decoded by a KeyDecoder, not by ncurses (which knows only the keys of the terminfo entry and
// takes a sequence that comes in pieces for Esc). ESCDELAY sets how many milliseconds an Esc
// waits for the rest of a sequence. A resize repaints the screen; while the terminal is too
// small for it, keys other than Ctrl+C are dropped. When the terminal is gone (end of input, a
// hang-up, a read error) the run ends as by SIGHUP. Typed characters are read in the locale's
// character set (LC_CTYPE, as the keyboard is made); a byte that is no character of it is
// dropped.
class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(TerminalDisplay& display);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  std::string poll() override;
  std::string wait() override;

 private:
  // The next decoded key that is delivered, if any.
  std::optional<std::string> nextKey();
  // Waits up to `milliseconds` (-1: for as long as it takes) for input or a resize and takes
  // what came. Returns whether anything did.
  bool take(int milliseconds);
  // Bytes typed in the locale's character set, as UTF-8 for the decoder.
  std::string fromLocale(std::string_view bytes);

  TerminalDisplay& display_;
  KeyDecoder decoder_;
  bool utf8Locale_ = true;
  std::mbstate_t localeState_{};
  sigset_t savedMask_{};
  struct sigaction savedResize_ {};
};

}  // namespace vorlix
