// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix {

// Turns the bytes a terminal sends into DOS keystrokes (see Keyboard), from the bytes and the
// time between them alone:
// - UTF-8 characters as code page 437, even when split across reads; one code page 437 lacks,
//   one that stands for a control code there (the glyphs of 1-31 and 127: a heart would be
//   Ctrl+C), and bytes that are not UTF-8, are dropped. Enter is "\r" (also for a line feed),
//   Backspace
//   "\b" (also for 127), other control keys as they come; Ctrl+Space (0) is dropped.
// - The escape sequences of xterm, VT220, rxvt and the Linux console for the cursor keys, Home,
//   End, Ins, Del, PgUp, PgDn, F1-F12 and Shift+Tab, with Shift, Ctrl and Alt as the DOS
//   keyboard gives them (Ctrl+Left "\0s", Alt+F1 "\0h", F11 "\0\x85"). A sequence that is not a
//   key is dropped whole.
// - Esc and a character together are Alt and that key: "\0" and the scan code for a letter, a
//   digit or a punctuation key that has one, nothing otherwise; never Esc.
// - An Esc with nothing after it is a key of its own once the escape delay has passed without
//   another byte.
class KeyDecoder {
 public:
  using Time = std::chrono::milliseconds;
  static constexpr Time EscapeDelay{50};
  // The longest escape sequence held back: what grows past it is not a key.
  static constexpr std::size_t MaxSequence = 32;

  explicit KeyDecoder(Time escapeDelay = EscapeDelay) : delay_(escapeDelay) {}

  // Bytes read at `now`.
  void feed(std::string_view bytes, Time now);
  // When bytes held back (an Esc that may begin a sequence) are to be taken as they stand if
  // nothing follows: wait for input until then, and call expire. nullopt: nothing held back.
  std::optional<Time> deadline() const;
  // It is `now`: bytes held back past their deadline are decoded as they stand.
  void expire(Time now);
  // The next keystroke decoded, in the order typed; nullopt when there is none.
  std::optional<std::string> next();
  // The bytes held back: an escape sequence or a UTF-8 character begun.
  std::size_t heldBytes() const;

 private:
  // Where in an escape sequence the decoder is: outside one; after the Esc; after "Esc [" (CSI)
  // and its parameters; after "Esc [ [" (the Linux console's F1-F5); after "Esc O" (SS3).
  enum class State { Ground, Escape, Csi, LinuxFunction, Ss3 };

  void step(unsigned char byte);
  void ground(unsigned char byte);
  void afterEscape(unsigned char byte);
  void inCsi(unsigned char byte);
  void inLinuxFunction(unsigned char byte);
  void inSs3(unsigned char byte);
  // What does not fit the sequence begun ends it.
  void broken(unsigned char byte);
  void begin(State state);
  // The held bytes as they stand, with nothing more to come.
  void flushHeld();
  void emit(std::string key);

  Time delay_;
  std::deque<std::string> keys_;
  State state_ = State::Ground;
  // The bytes of the sequence after its introducer ("Esc [" or "Esc O"), up to its final byte.
  std::string parameters_;
  Time heldSince_{0};
  // A UTF-8 character begun, the number of bytes it takes, and whether it is dropped (typed
  // with Alt) once complete.
  std::string utf8_;
  std::size_t utf8Length_ = 0;
  bool utf8Dropped_ = false;
};

}  // namespace vorlix
