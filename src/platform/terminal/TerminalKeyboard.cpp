#include "platform/terminal/TerminalKeyboard.h"

#include <ncurses.h>

#include "console/Cp437.h"

namespace vorlix {

namespace {

// Sequences of the common xterm, VT220, rxvt and Linux-console keyboards, for terminal
// entries that lack them: Home, End and the F-keys then decode whatever TERM says.
struct Sequence {
  const char* bytes;
  int key;
};
constexpr Sequence Fallbacks[] = {
    {"\x1b[A", KEY_UP},     {"\x1b[B", KEY_DOWN},    {"\x1b[C", KEY_RIGHT},  {"\x1b[D", KEY_LEFT},
    {"\x1bOA", KEY_UP},     {"\x1bOB", KEY_DOWN},    {"\x1bOC", KEY_RIGHT},  {"\x1bOD", KEY_LEFT},
    {"\x1b[H", KEY_HOME},   {"\x1b[F", KEY_END},     {"\x1bOH", KEY_HOME},   {"\x1bOF", KEY_END},
    {"\x1b[1~", KEY_HOME},  {"\x1b[4~", KEY_END},    {"\x1b[7~", KEY_HOME},  {"\x1b[8~", KEY_END},
    {"\x1b[2~", KEY_IC},    {"\x1b[3~", KEY_DC},     {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE},
    {"\x1bOP", KEY_F(1)},   {"\x1bOQ", KEY_F(2)},    {"\x1bOR", KEY_F(3)},   {"\x1bOS", KEY_F(4)},
    {"\x1b[11~", KEY_F(1)}, {"\x1b[12~", KEY_F(2)},  {"\x1b[13~", KEY_F(3)}, {"\x1b[14~", KEY_F(4)},
    {"\x1b[15~", KEY_F(5)}, {"\x1b[17~", KEY_F(6)},  {"\x1b[18~", KEY_F(7)}, {"\x1b[19~", KEY_F(8)},
    {"\x1b[20~", KEY_F(9)}, {"\x1b[21~", KEY_F(10)}, {"\x1b[[A", KEY_F(1)},  {"\x1b[[B", KEY_F(2)},
    {"\x1b[[C", KEY_F(3)},  {"\x1b[[D", KEY_F(4)},   {"\x1b[[E", KEY_F(5)},  {"\x1b[Z", KEY_BTAB},
};

// A key ncurses decoded, as the DOS keystroke; "" for one the program does not know.
std::string fromKeyCode(wint_t code) {
  if (code >= KEY_F(1) && code <= KEY_F(10))
    return key::scan(59 + static_cast<int>(code - KEY_F(1)));
  switch (code) {
    case KEY_ENTER:
      return key::Enter;
    case KEY_BACKSPACE:
      return key::Backspace;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:  // "\e[1~" in VT220 entries
      return key::Home;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:  // "\e[4~"
      return key::End;
    case KEY_UP:
      return key::Up;
    case KEY_DOWN:
      return key::Down;
    case KEY_LEFT:
      return key::Left;
    case KEY_RIGHT:
      return key::Right;
    case KEY_PPAGE:
    case KEY_A3:
      return key::PageUp;
    case KEY_NPAGE:
    case KEY_C3:
      return key::PageDown;
    case KEY_IC:
      return key::Insert;
    case KEY_DC:
      return key::Delete;
    case KEY_BTAB:  // Shift+Tab
      return key::scan(15);
    default:
      return "";
  }
}

// A typed character as the DOS keystroke.
std::string fromCharacter(wint_t ch) {
  if (ch == '\r' || ch == '\n') return key::Enter;
  if (ch == 8 || ch == 127) return key::Backspace;
  if (ch == 0) return "";  // Ctrl+Space: a lone "\0" would read as the start of a scan code
  if (ch < 32) return std::string(1, static_cast<char>(ch));  // Ctrl+letters, Tab, Esc
  if (auto byte = unicodeToCp437(static_cast<char32_t>(ch)))
    return std::string(1, static_cast<char>(*byte));
  return "";
}

// After an Esc that ncurses did not decode: swallows the rest of the escape sequence of a key
// the terminal entry does not know ("\e[24~", "\e[1;5P", "\eOx"), which would otherwise arrive
// as Esc and a few typed characters. Returns whether there was one.
bool swallowUnknownSequence() {
  timeout(0);
  wint_t next = 0;
  int got = get_wch(&next);
  if (got == ERR) return false;
  if (got != OK || (next != '[' && next != 'O')) {
    // Esc and then a key of its own, typed together.
    if (got == KEY_CODE_YES)
      ungetch(static_cast<int>(next));
    else
      unget_wch(static_cast<wchar_t>(next));
    return false;
  }
  if (next == 'O') {
    get_wch(&next);
    return true;
  }
  // CSI: parameter and intermediate bytes up to a final byte 0x40-0x7E.
  while ((got = get_wch(&next)) == OK) {
    if (next >= 0x40 && next <= 0x7E) break;
  }
  if (got == KEY_CODE_YES) ungetch(static_cast<int>(next));
  return true;
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(TerminalDisplay& display) : display_(display) {
  for (const Sequence& s : Fallbacks) {
    if (key_defined(s.bytes) == 0) define_key(s.bytes, s.key);
  }
}

std::optional<std::string> TerminalKeyboard::readKey(int milliseconds) {
  timeout(milliseconds);
  wint_t ch = 0;
  const int got = get_wch(&ch);
  if (got == ERR) return std::nullopt;
  if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
    display_.repaint();
    return "";
  }
  if (got == OK && ch == 27 && swallowUnknownSequence()) return "";
  std::string keystroke = got == KEY_CODE_YES ? fromKeyCode(ch) : fromCharacter(ch);
  // Keys typed at the enlarge notice do not reach the screen behind it; Ctrl+C still ends.
  if (!display_.fits() && keystroke != key::CtrlC) return "";
  return keystroke;
}

std::string TerminalKeyboard::poll() {
  while (auto keystroke = readKey(0)) {
    if (!keystroke->empty()) return *keystroke;
  }
  return "";
}

std::string TerminalKeyboard::wait() {
  for (;;) {
    // A short timeout, so a resize is seen even where a signal does not interrupt the read.
    if (auto keystroke = readKey(100); keystroke && !keystroke->empty()) return *keystroke;
  }
}

}  // namespace vorlix
