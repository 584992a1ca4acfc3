// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vorlix::escp {

// What an ESC command does to the printer this program emulates. Every other command is read
// in full and has no effect.
enum class Effect : std::uint8_t {
  None,
  Reset,            // every setting back to its power-on value
  Condensed,        // 17.14 characters per inch
  Pica,             // 10 characters per inch
  EighthInchLines,  // 1/8-inch line spacing
  SixthInchLines,   // 1/6-inch line spacing
  DoubleStrikeOn,
  DoubleStrikeOff,
};

// What follows a command's fixed parameter bytes.
enum class Tail : std::uint8_t {
  Nothing,
  Count,          // the last two parameters, nL nH, count the data bytes that follow
  DoubleCount,    // as Count, two bytes for each
  BitImage,       // m nL nH: nL + 256 nH columns of 1, 3 or 6 bytes, by the density m
  Raster,         // c v h m nL nH: m rows of nL + 256 nH dots, uncompressed or run-length coded
  NulList,        // values up to a NUL, at most `limit` of them
  ExtraIfZero,    // one more parameter byte when the first one is 0
  UserCharacters  // 0 n m, then for each character n..m: a0 a1 a2 and 3 x a1 data bytes
};

struct EscCommand {
  std::uint8_t code;    // the byte after ESC
  std::uint8_t params;  // fixed parameter bytes
  Tail tail = Tail::Nothing;
  Effect effect = Effect::None;
  std::uint8_t limit = 0;  // the most values a NulList takes
};

// The command that ESC followed by `code` starts, or null for a byte that starts none.
const EscCommand* findEscCommand(std::uint8_t code);

}  // namespace vorlix::escp
