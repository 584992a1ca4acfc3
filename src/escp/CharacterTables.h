// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "escp/Commands.h"

namespace vorlix::escp {

// The character tables a printer of the command set holds (ESC t selects one for codes 128-255).
enum class CharacterTable : std::uint8_t {
  Italic,  // codes 128-255 are the italic faces of 0-127
  Pc437,
  Pc850,
};

// The international character sets of ESC R: 0 USA to 13 Korea. Each replaces up to twelve of
// the ASCII codes (# $ @ [ \ ] ^ ` { | } ~) with letters and signs of its country.
inline constexpr std::uint8_t CountryCount = 14;

// The character `code` (below 128) stands for in the set of `country`.
char32_t internationalCharacter(std::uint8_t code, std::uint8_t country);
// The character `code` (128 or above) stands for in a table of code pages 437 or 850.
char32_t upperHalfCharacter(std::uint8_t code, CharacterTable table);

// The width of the character `code` (below 128) in proportional spacing, in units (1/360 inch),
// before condensed, double width and the scripts change it.
int proportionalWidth(std::uint8_t code, Model model);

}  // namespace vorlix::escp
