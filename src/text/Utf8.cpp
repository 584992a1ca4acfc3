// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Utf8.h"

#include <array>

namespace vorlix {

// Checks, decodes and encodes UTF-8 one character at a time. frontUtf8 holds the rules: utf8Length
// sizes the character from its first byte, then the following bytes and the value are tested.
// decodeUtf8 and isUtf8 walk a text with it and give up at the first character it refuses.
// appendUtf8 goes the other way and expects a valid code point.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::optional<Utf8Char> frontUtf8(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const std::size_t length = utf8Length(lead);
  // Also keeps the loop below inside the text when a character is cut short.
  if (length == 0 || length > utf8.size()) return std::nullopt;
  // Indexed by length: the bits of the first byte that belong to the value. C3 A9 gives 3, then 3
  // << 6 | 0x29 = E9.
  static constexpr std::array<unsigned char, 5> leadBits = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t cp = lead & leadBits[length];
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(utf8[k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  // The lead bytes above leave only these: a value a shorter form holds (E0 80 AF for "/"),
  // a surrogate, or one past the last code point.
  static constexpr std::array<char32_t, 5> smallest = {0, 0, 0x80, 0x800, 0x10000};
  // ED A0 80 has well-formed bytes but gives D800, a surrogate, and is refused here.
  if (cp < smallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
  return Utf8Char{cp, length};
}

std::optional<std::u32string> decodeUtf8(std::string_view utf8) {
  std::u32string out;
  while (!utf8.empty()) {
    const auto c = frontUtf8(utf8);
    if (!c) return std::nullopt;
    out += c->codePoint;
    utf8.remove_prefix(c->length);
  }
  return out;
}

bool isUtf8(std::string_view utf8) {
  while (!utf8.empty()) {
    // ASCII bytes are whole characters and need no decoding.
    if (static_cast<unsigned char>(utf8.front()) < 0x80) {
      utf8.remove_prefix(1);
      continue;
    }
    const auto c = frontUtf8(utf8);
    if (!c) return false;
    utf8.remove_prefix(c->length);
  }
  return true;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC becomes E2 82 AC: its top 4 bits, then 6 and 6.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace vorlix
