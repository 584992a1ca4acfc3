// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix {

// Code page 437 is the program's own character set: one byte per character, with the
// graphics glyphs in 0-31 and 127 as the text screen shows them.
char32_t cp437ToUnicode(std::uint8_t byte);
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

std::string cp437ToUtf8(std::string_view cp437);
// Empty when the text is not UTF-8 (see Utf8.h) or holds a character code page 437 lacks.
std::optional<std::string> utf8ToCp437(std::string_view utf8);
// Text from the system (an error message, a command's output) as the screen can show it:
// characters code page 437 lacks, malformed bytes and control characters become '?'.
std::string shownAsCp437(std::string_view utf8);

}  // namespace vorlix
