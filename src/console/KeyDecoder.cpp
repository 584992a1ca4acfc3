#include "console/KeyDecoder.h"

#include <array>
#include <cstring>
#include <vector>

#include "console/Backends.h"
#include "text/Cp437.h"
#include "text/Utf8.h"

namespace vorlix {

namespace {

constexpr unsigned char Esc = 0x1b;

// The keys of the editing block and the cursor pad, and their scan codes alone, with Ctrl and
// with Alt.
enum class Pad { Up, Down, Right, Left, Home, End, Insert, Delete, PageUp, PageDown };
struct PadCodes {
  int plain, ctrl, alt;
};
constexpr PadCodes PadScan[] = {
    {72, 141, 152},  // Up
    {80, 145, 160},  // Down
    {77, 116, 157},  // Right
    {75, 115, 155},  // Left
    {71, 119, 151},  // Home
    {79, 117, 159},  // End
    {82, 146, 162},  // Ins
    {83, 147, 163},  // Del
    {73, 132, 153},  // PgUp
    {81, 118, 161},  // PgDn
};

// A sequence's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8, taken as Alt).
struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};
Modifiers modifiersOf(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

// DOS gives Alt before Ctrl before Shift when several are held.
std::string padKey(Pad key, Modifiers m) {
  const PadCodes& codes = PadScan[static_cast<int>(key)];
  return key::scan(m.alt ? codes.alt : m.ctrl ? codes.ctrl : codes.plain);
}

std::string functionKey(int n, Modifiers m) {
  // F1-F10 from 59 (Shift 84, Ctrl 94, Alt 104); F11 and F12 from 133 (135, 137, 139).
  if (n <= 10) return key::scan((m.alt ? 103 : m.ctrl ? 93 : m.shift ? 83 : 58) + n);
  return key::scan((m.alt ? 139 : m.ctrl ? 137 : m.shift ? 135 : 133) + n - 11);
}

// Alt and a character key: the scan code of the key, for those that have one.
std::string altKey(unsigned char ch) {
  constexpr std::string_view Rows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  constexpr int RowStart[] = {16, 30, 43};
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<unsigned char>(ch - 'A' + 'a');
  for (int r = 0; r < 3; ++r) {
    const auto at = Rows[r].find(static_cast<char>(ch));
    if (at != std::string_view::npos) return key::scan(RowStart[r] + static_cast<int>(at));
  }
  constexpr std::string_view TopRow = "1234567890-=";
  const auto at = TopRow.find(static_cast<char>(ch));
  if (at != std::string_view::npos) return key::scan(120 + static_cast<int>(at));
  return "";
}

// The key of a cursor-key or F1-F4 final byte (xterm's CSI and SS3 forms), "" for none.
std::string finalKey(char final, Modifiers m) {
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
      return "";
  }
}

// VT220 "CSI n ~" keys.
std::string tildeKey(int n, Modifiers m) {
  switch (n) {
    case 1:
    case 7:  // rxvt
      return padKey(Pad::Home, m);
    case 2:
      return padKey(Pad::Insert, m);
    case 3:
      return padKey(Pad::Delete, m);
    case 4:
    case 8:  // rxvt
      return padKey(Pad::End, m);
    case 5:
      return padKey(Pad::PageUp, m);
    case 6:
      return padKey(Pad::PageDown, m);
    default:
      break;
  }
  // F1-F5 11-15, F6-F10 17-21, F11 and F12 23 and 24: the gaps are the VT220's.
  if (n >= 11 && n <= 15) return functionKey(n - 10, m);
  if (n >= 17 && n <= 21) return functionKey(n - 11, m);
  if (n == 23 || n == 24) return functionKey(n - 12, m);
  return "";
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
std::string csiKey(std::string_view parameters, char final) {
  const auto numbers = parametersOf(parameters);
  if (!numbers) return "";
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
      return key::scan(15);  // Shift+Tab
    case 'a':                // rxvt: Shift and a cursor key
    case 'b':
    case 'c':
    case 'd':
      return numbers->size() == 1 && first == 0 ? finalKey(static_cast<char>(final - 32), {}) : "";
    default:
      return first <= 1 ? finalKey(final, m) : "";
  }
}

// "ESC O [modifier] final": xterm's application cursor keys and F1-F4, the keypad.
std::string ss3Key(std::string_view modifier, char final) {
  int parameter = 0;
  for (char c : modifier) parameter = parameter * 10 + (c - '0');
  const Modifiers m = modifiersOf(parameter);
  if (final == 'M') return key::Enter;  // the keypad's Enter
  if (final >= 'a' && final <= 'd')     // rxvt: Ctrl and a cursor key
    return finalKey(static_cast<char>(final - 32), {false, false, true});
  // The keypad in application mode: * + , - . / and the digits.
  if (final >= 'j' && final <= 'y') return std::string(1, "*+,-./0123456789"[final - 'j']);
  if (final == 'X') return "=";
  return finalKey(final, m);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Time now) {
  expire(now);
  for (char c : bytes) step(static_cast<unsigned char>(c));
  // Only a byte of this read can have left something held.
  if (!held_.empty() && !bytes.empty()) heldSince_ = now;
}

std::optional<KeyDecoder::Time> KeyDecoder::deadline() const {
  if (held_.empty()) return std::nullopt;
  return heldSince_ + delay_;
}

void KeyDecoder::expire(Time now) {
  if (!held_.empty() && now >= heldSince_ + delay_) flushHeld();
}

std::optional<std::string> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyDecoder::emit(std::string key) {
  if (!key.empty()) keys_.push_back(std::move(key));
}

void KeyDecoder::flushHeld() {
  // Esc alone is the Esc key; Esc and "[" or "O" that went no further, Alt and that key.
  if (held_.size() == 1) emit(key::Escape);
  if (held_.size() == 2) emit(altKey(static_cast<unsigned char>(held_[1])));
  held_.clear();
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
  if (!held_.empty()) {
    stepEscape(byte);
    return;
  }
  fresh(byte);
}

void KeyDecoder::fresh(unsigned char byte) {
  if (byte == Esc) {
    held_.assign(1, static_cast<char>(Esc));
    return;
  }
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

void KeyDecoder::stepEscape(unsigned char byte) {
  const auto c = static_cast<char>(byte);
  if (held_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      held_ += c;
    } else if (byte == Esc) {
      emit(key::Escape);  // the first stands alone; the second may begin a sequence
    } else if (byte < 0x20 || byte == 0x7F) {
      held_.clear();  // Alt and a control key: the key itself (Ctrl+C, Enter, Backspace)
      fresh(byte);
    } else if (byte < 0x80) {
      held_.clear();
      emit(altKey(byte));
    } else {
      held_.clear();  // Alt and a character beyond ASCII: no key, the character dropped whole
      fresh(byte);
      utf8Dropped_ = true;
    }
    return;
  }

  // What does not fit the sequence begun ends it: a sequence begun but broken is no key, and
  // the byte that broke it is read as itself.
  auto broken = [&] {
    if (held_.size() == 2) emit(altKey(static_cast<unsigned char>(held_[1])));
    held_.clear();
    step(byte);
  };
  const std::string_view body = std::string_view(held_).substr(2);

  if (held_[1] == 'O') {
    // SS3: an optional modifier digit, then the final byte.
    if (byte >= '0' && byte <= '9' && body.size() < 2) {
      held_ += c;
    } else if (byte >= 0x40 && byte <= 0x7E) {
      emit(ss3Key(body, c));
      held_.clear();
    } else {
      broken();
    }
    return;
  }

  // CSI. The Linux console's F1-F5 are "ESC [ [" and a letter.
  if (body == "[") {
    if (byte >= 'A' && byte <= 'E') {
      emit(functionKey(byte - 'A' + 1, {}));
      held_.clear();
    } else if (byte >= 0x40 && byte <= 0x7E) {
      held_.clear();
    } else {
      broken();
    }
    return;
  }
  if (body.empty() && byte == '[') {
    held_ += c;
    return;
  }
  const bool digitsOnly =
      !body.empty() && body.find_first_not_of("0123456789") == std::string_view::npos;
  if (byte == '$' && digitsOnly) {  // rxvt's Shift: a final byte outside the usual ones
    emit(csiKey(body, c));
    held_.clear();
  } else if (byte >= 0x20 && byte <= 0x3F) {
    held_ += c;
    if (held_.size() > MaxSequence) held_.clear();
  } else if (byte >= 0x40 && byte <= 0x7E) {
    if (body.find_first_of(" !\"#$%&'()*+,-./") == std::string_view::npos) emit(csiKey(body, c));
    held_.clear();
  } else {
    broken();
  }
}

}  // namespace vorlix
