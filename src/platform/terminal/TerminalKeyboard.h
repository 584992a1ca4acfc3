#pragma once

#include <optional>
#include <string>

#include "console/Backends.h"
#include "platform/terminal/TerminalDisplay.h"

namespace vorlix {

// Keys of the terminal as DOS keystrokes: typed characters in code page 437 (one CP437 lacks
// is not taken), Enter "\r", Backspace "\b", Ctrl+C "\x03", and "\0" plus the scan code for
// the keys without a character. Other keys are dropped. A resize repaints the screen; while the
// terminal is too small for it, keys other than Ctrl+C are dropped too.
class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(TerminalDisplay& display);

  std::string poll() override;
  std::string wait() override;

 private:
  // One key read within `milliseconds` (0: only a waiting one): nullopt when none came, ""
  // when one came that is not delivered.
  std::optional<std::string> readKey(int milliseconds);

  TerminalDisplay& display_;
};

}  // namespace vorlix
