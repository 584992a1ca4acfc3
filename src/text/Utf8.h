// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix {

// UTF-8 as the standard defines it, for everything read from outside: names on the disk, keys
// typed, playlists. Overlong forms, surrogates, values past U+10FFFF and sequences cut short
// are not UTF-8.

// How many bytes a character beginning with this byte takes: 1 to 4, or 0 for a byte that
// begins none.
std::size_t utf8Length(unsigned char lead);

struct Utf8Char {
  char32_t codePoint;
  std::size_t length;  // bytes taken
};
// The character at the front of the text; nullopt when the text does not begin with one.
std::optional<Utf8Char> frontUtf8(std::string_view utf8);

// The code points of the text; nullopt when it is not UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view utf8);

// Whether the text is UTF-8, without decoding it into anything.
bool isUtf8(std::string_view utf8);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace vorlix
