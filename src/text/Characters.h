// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vorlix {

// What a control character is, in each sense the program needs. Each takes a byte (char,
// signed or not, read as 0-255) or a code point (char32_t).
namespace characters {

template <typename C>
constexpr char32_t codeOf(C c) {
  if constexpr (sizeof(C) == 1)
    return static_cast<unsigned char>(c);
  else
    return static_cast<char32_t>(c);
}

}  // namespace characters

// C0: 0-31, the controls of ASCII (line feed, escape, form feed, NUL ...).
template <typename C>
constexpr bool isC0Control(C c) {
  return characters::codeOf(c) < 0x20;
}

// DEL, 127.
template <typename C>
constexpr bool isDelete(C c) {
  return characters::codeOf(c) == 0x7F;
}

// C1: 128-159, controls in Unicode and in ISO 8859 (in code page 437 they are letters).
template <typename C>
constexpr bool isC1Control(C c) {
  return characters::codeOf(c) >= 0x80 && characters::codeOf(c) < 0xA0;
}

// A control of ASCII, C0 or DEL: what would change a terminal's or a printer's mode, or a
// page, where a byte of text was meant. Code page 437 shows these as glyphs on the screen
// only.
template <typename C>
constexpr bool isAsciiControl(C c) {
  return isC0Control(c) || isDelete(c);
}

// A control of Unicode (general category Cc): C0, DEL or C1.
template <typename C>
constexpr bool isUnicodeControl(C c) {
  return isAsciiControl(c) || isC1Control(c);
}

// Printable ASCII: the blank to the tilde, 32-126.
template <typename C>
constexpr bool isPrintableAscii(C c) {
  return characters::codeOf(c) >= 0x20 && characters::codeOf(c) < 0x7F;
}

}  // namespace vorlix
