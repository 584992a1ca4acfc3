// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/KeyDecoder.h"

#include <optional>
#include <vector>

#include "console/Backends.h"
#include "text/AsciiCase.h"
#include "text/Characters.h"
#include "text/Cp437.h"
#include "text/Utf8.h"

namespace vorlix {

namespace {

constexpr unsigned char Esc = 0x1b;

// What a sequence stands for: no key, a character, or a key without one (a scan code).
struct Key {
  enum class Kind { None, Character, Scan };
  Kind kind = Kind::None;
  char code = 0;

  static Key character(char ch) { return {Kind::Character, ch}; }
  static Key scan(int code) { return {Kind::Scan, static_cast<char>(code)}; }
  // The keystroke as the Keyboard gives it; "" for none.
  std::string keystroke() const {
    switch (kind) {
      case Kind::Character:
        return std::string(1, code);
      case Kind::Scan:
        return key::scan(static_cast<unsigned char>(code));
      case Kind::None:
        break;
    }
    return "";
  }
};

// A sequence's modifier parameter: 1 + the bits of the keys held.
constexpr int ShiftBit = 1, AltBit = 2, CtrlBit = 4, MetaBit = 8;
struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};
Modifiers modifiersOf(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  // Meta is taken as Alt.
  return {(bits & ShiftBit) != 0, (bits & (AltBit | MetaBit)) != 0, (bits & CtrlBit) != 0};
}

// The scan codes of a key alone, with Shift, with Ctrl and with Alt. DOS gives Alt before
// Ctrl before Shift when several are held.
struct ScanCodes {
  int plain, shift, ctrl, alt;
  Key with(Modifiers m) const {
    return Key::scan(m.alt ? alt : m.ctrl ? ctrl : m.shift ? shift : plain);
  }
};

// The keys of the editing block and the cursor pad; Shift changes none of them.
enum class Pad { Up, Down, Right, Left, Home, End, Insert, Delete, PageUp, PageDown };
constexpr ScanCodes PadScan[] = {
    {72, 72, 141, 152},  // Up
    {80, 80, 145, 160},  // Down
    {77, 77, 116, 157},  // Right
    {75, 75, 115, 155},  // Left
    {71, 71, 119, 151},  // Home
    {79, 79, 117, 159},  // End
    {82, 82, 146, 162},  // Ins
    {83, 83, 147, 163},  // Del
    {73, 73, 132, 153},  // PgUp
    {81, 81, 118, 161},  // PgDn
};

// F1-F12.
constexpr ScanCodes FunctionScan[] = {
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
};

Key padKey(Pad key, Modifiers m) {
  return PadScan[static_cast<int>(key)].with(m);
}

Key functionKey(int n, Modifiers m) {
  return FunctionScan[n - 1].with(m);
}

// Alt and a character key: the scan code of the key, for those that have one. The rows of
// the keyboard, each with the scan code of its first key.
Key altKey(unsigned char ch) {
  struct KeyRow {
    std::string_view keys;
    int firstScan;
  };
  constexpr KeyRow Rows[] = {
      {"qwertyuiop[]", 16}, {"asdfghjkl;'`", 30}, {"\\zxcvbnm,./", 43}, {"1234567890-=", 120}};
  for (const KeyRow& row : Rows) {
    const auto at = row.keys.find(lowerAscii(static_cast<char>(ch)));
    if (at != std::string_view::npos) return Key::scan(row.firstScan + static_cast<int>(at));
  }
  return {};
}

// The key of a cursor-key or F1-F4 final byte (xterm's CSI and SS3 forms).
Key finalKey(char final, Modifiers m) {
  switch (final) {
    case 'A':
      return padKey(Pad::Up, m);
    case 'B':
      return padKey(Pad::Down, m);
    case 'C':
      return padKey(Pad::Right, m);
    case 'D':
      return padKey(Pad::Left, m);
    case 'H':
      return padKey(Pad::Home, m);
    case 'F':
      return padKey(Pad::End, m);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return functionKey(final - 'P' + 1, m);
    default:
      return {};
  }
}

// VT220 "CSI n ~" keys, by their number n.
Key tildeKey(int n, Modifiers m) {
  struct Numbered {
    int n;
    std::optional<Pad> pad;
    int function;  // F1-F12 when there is no pad key
  };
  // F1-F5 11-15, F6-F10 17-21, F11 and F12 23 and 24: the gaps are the VT220's.
  constexpr Numbered Keys[] = {
      {1, Pad::Home, 0},   {2, Pad::Insert, 0},   {3, Pad::Delete, 0}, {4, Pad::End, 0},
      {5, Pad::PageUp, 0}, {6, Pad::PageDown, 0}, {7, Pad::Home, 0},  // rxvt
      {8, Pad::End, 0},                                               // rxvt
      {11, {}, 1},         {12, {}, 2},           {13, {}, 3},         {14, {}, 4},
      {15, {}, 5},         {17, {}, 6},           {18, {}, 7},         {19, {}, 8},
      {20, {}, 9},         {21, {}, 10},          {23, {}, 11},        {24, {}, 12},
  };
  for (const Numbered& k : Keys) {
    if (k.n != n) continue;
    return k.pad ? padKey(*k.pad, m) : functionKey(k.function, m);
  }
  return {};
}

// The numbers of a CSI's parameter bytes; nullopt for private ones ("?", "<", ">", "=").
std::optional<std::vector<int>> parametersOf(std::string_view text) {
  std::vector<int> numbers{0};
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (numbers.back() < 10000) numbers.back() = numbers.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// "ESC [ parameters final".
Key csiKey(std::string_view parameters, char final) {
  const auto numbers = parametersOf(parameters);
  if (!numbers) return {};
  const int first = (*numbers)[0];
  const Modifiers m = modifiersOf(numbers->size() > 1 ? (*numbers)[1] : 1);
  switch (final) {
    case '~':
      return tildeKey(first, m);
    case '$':  // rxvt: Shift
      return tildeKey(first, {true, false, false});
    case '^':  // rxvt: Ctrl
    case '@':  // rxvt: Ctrl+Shift
      return tildeKey(first, {final == '@', false, true});
    case 'Z':
      return Key::scan(15);  // Shift+Tab
    case 'a':                // rxvt: Shift and a cursor key
    case 'b':
    case 'c':
    case 'd':
      return numbers->size() == 1 && first == 0 ? finalKey(static_cast<char>(final - 32), {})
                                                : Key{};
    default:
      return first <= 1 ? finalKey(final, m) : Key{};
  }
}

// "ESC O [modifier] final": xterm's application cursor keys and F1-F4, the keypad.
Key ss3Key(std::string_view modifier, char final) {
  int parameter = 0;
  for (char c : modifier) parameter = parameter * 10 + (c - '0');
  const Modifiers m = modifiersOf(parameter);
  if (final == 'M') return Key::character('\r');  // the keypad's Enter
  if (final >= 'a' && final <= 'd')               // rxvt: Ctrl and a cursor key
    return finalKey(static_cast<char>(final - 32), {false, false, true});
  // The keypad in application mode: * + , - . / and the digits.
  if (final >= 'j' && final <= 'y') return Key::character("*+,-./0123456789"[final - 'j']);
  if (final == 'X') return Key::character('=');
  return finalKey(final, m);
}

bool isFinal(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Time now) {
  expire(now);
  for (char c : bytes) step(static_cast<unsigned char>(c));
  // Only a byte of this read can have left something held.
  if (state_ != State::Ground && !bytes.empty()) heldSince_ = now;
}

std::optional<KeyDecoder::Time> KeyDecoder::deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  return heldSince_ + delay_;
}

void KeyDecoder::expire(Time now) {
  if (state_ != State::Ground && now >= heldSince_ + delay_) flushHeld();
}

std::optional<std::string> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::size_t KeyDecoder::heldBytes() const {
  std::size_t escape = 0;
  switch (state_) {
    case State::Ground:
      break;
    case State::Escape:
      escape = 1;
      break;
    case State::Csi:
    case State::Ss3:
      escape = 2 + parameters_.size();
      break;
    case State::LinuxFunction:
      escape = 3;
      break;
  }
  return escape + utf8_.size();
}

void KeyDecoder::emit(std::string key) {
  if (!key.empty()) keys_.push_back(std::move(key));
}

void KeyDecoder::begin(State state) {
  state_ = state;
  parameters_.clear();
}

void KeyDecoder::flushHeld() {
  // Esc alone is the Esc key; Esc and "[" or "O" that went no further, Alt and that key.
  if (state_ == State::Escape) emit(key::Escape);
  if (parameters_.empty()) {
    if (state_ == State::Csi) emit(altKey('[').keystroke());
    if (state_ == State::Ss3) emit(altKey('O').keystroke());
  }
  begin(State::Ground);
}

void KeyDecoder::step(unsigned char byte) {
  if (!utf8_.empty()) {
    if ((byte & 0xC0) == 0x80) {
      utf8_ += static_cast<char>(byte);
      if (utf8_.size() < utf8Length_) return;
      // The glyphs of 1-31 and 127 are not typed: as keys they would be Ctrl+C, Enter, Esc.
      const auto cp437 = utf8ToCp437(utf8_);
      const bool typed = cp437 && cp437->size() == 1 &&
                         static_cast<unsigned char>((*cp437)[0]) >= 32 && (*cp437)[0] != 127;
      if (typed && !utf8Dropped_) emit(*cp437);
      utf8_.clear();
      return;
    }
    utf8_.clear();  // cut short: not a character
  }
  switch (state_) {
    case State::Ground:
      return ground(byte);
    case State::Escape:
      return afterEscape(byte);
    case State::Csi:
      return inCsi(byte);
    case State::LinuxFunction:
      return inLinuxFunction(byte);
    case State::Ss3:
      return inSs3(byte);
  }
}

void KeyDecoder::ground(unsigned char byte) {
  if (byte == Esc) return begin(State::Escape);
  if (byte == '\r' || byte == '\n') return emit(key::Enter);
  if (byte == 8 || byte == 127) return emit(key::Backspace);
  if (byte == 0) return;  // Ctrl+Space: a lone "\0" would read as the start of a scan code
  if (byte < 0x80) return emit(std::string(1, static_cast<char>(byte)));
  if (const std::size_t length = utf8Length(byte)) {
    utf8_.assign(1, static_cast<char>(byte));
    utf8Length_ = length;
    utf8Dropped_ = false;
  }
}

void KeyDecoder::afterEscape(unsigned char byte) {
  if (byte == '[') return begin(State::Csi);
  if (byte == 'O') return begin(State::Ss3);
  if (byte == Esc)
    return emit(key::Escape);  // the first stands alone; the second may begin a sequence
  begin(State::Ground);
  if (isAsciiControl(byte)) return ground(byte);  // Alt and a control key: the key itself
  if (byte < 0x80) return emit(altKey(byte).keystroke());
  // Alt and a character beyond ASCII: no key, the character dropped whole.
  ground(byte);
  utf8Dropped_ = true;
}

void KeyDecoder::broken(unsigned char byte) {
  // A sequence begun but broken is no key (Esc and "[" or "O" alone are Alt and that key), and
  // the byte that broke it is read as itself.
  flushHeld();
  ground(byte);
}

void KeyDecoder::inSs3(unsigned char byte) {
  // An optional modifier of up to two digits, then the final byte.
  if (byte >= '0' && byte <= '9' && parameters_.size() < 2) {
    parameters_ += static_cast<char>(byte);
  } else if (isFinal(byte)) {
    emit(ss3Key(parameters_, static_cast<char>(byte)).keystroke());
    begin(State::Ground);
  } else {
    broken(byte);
  }
}

void KeyDecoder::inLinuxFunction(unsigned char byte) {
  // The Linux console's F1-F5: "ESC [ [" and a letter.
  if (byte >= 'A' && byte <= 'E') {
    emit(functionKey(byte - 'A' + 1, {}).keystroke());
    begin(State::Ground);
  } else if (isFinal(byte)) {
    begin(State::Ground);
  } else {
    broken(byte);
  }
}

void KeyDecoder::inCsi(unsigned char byte) {
  if (parameters_.empty() && byte == '[') return begin(State::LinuxFunction);
  const bool digitsOnly =
      !parameters_.empty() && parameters_.find_first_not_of("0123456789") == std::string::npos;
  if (byte == '$' && digitsOnly) {  // rxvt's Shift: a final byte outside the usual ones
    emit(csiKey(parameters_, '$').keystroke());
    begin(State::Ground);
  } else if (byte >= 0x20 && byte <= 0x3F) {
    // Parameter and intermediate bytes; what grows past the longest sequence is no key.
    parameters_ += static_cast<char>(byte);
    if (2 + parameters_.size() > MaxSequence) begin(State::Ground);
  } else if (isFinal(byte)) {
    if (parameters_.find_first_of(" !\"#$%&'()*+,-./") == std::string::npos)
      emit(csiKey(parameters_, static_cast<char>(byte)).keystroke());
    begin(State::Ground);
  } else {
    broken(byte);
  }
}

}  // namespace vorlix
