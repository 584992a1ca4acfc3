// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vorlix::escp {

// What an ESC command does. Those marked "not carried out" are read in full and change
// nothing; the printer counts them, so that what it could not do can be told.
enum class Effect : std::uint8_t {
  None,     // nothing a sheet of paper shows (paper-out detection, print direction, ...)
  Skipped,  // not carried out
  Reset,    // every setting back to its power-on value
  // Character size and style.
  Pica,
  Elite,
  Fifteen,
  Condensed,
  MasterSelect,
  DoubleWidth,
  DoubleWidthLine,
  DoubleHeight,
  EmphasisOn,
  EmphasisOff,
  DoubleStrikeOn,
  DoubleStrikeOff,
  ItalicOn,
  ItalicOff,
  Underline,
  Script,
  ScriptOff,
  Proportional,
  Quality,
  CharacterSpace,
  // Character tables.
  Table,
  Country,
  UpperPrinted,
  UpperControls,
  MsbAsSent,
  MsbZero,
  MsbOne,
  // Vertical motion.
  EighthInchLines,
  SevenSeventySecondLines,
  SixthInchLines,
  Lines180,
  Lines60,
  Lines360,
  Advance,
  Reverse,
  VerticalTabs,
  PageLength,
  SkipPerforation,
  SkipOff,
  // Horizontal motion.
  HorizontalTabs,
  TabIncrement,
  SkipSpace,
  AbsolutePosition,
  RelativePosition,
  LeftMargin,
  RightMargin,
  Justification,
  // Graphics: ESC K, L, Y and Z in the densities ESC ? gives them, ESC *, ESC ^.
  Graphics,
  Image,
  NinePinImage,
  Reassign,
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

// The printer the bytes are read for: the 24-pin one, or the 9-pin one, which moves the paper in
// 1/216 inch, has 8-pin graphics densities only and lacks some commands of the other.
enum class Model : std::uint8_t { TwentyFourPin, NinePin };

// The printers that have a command: the 9-pin and the 24-pin command sets share most of them.
enum class Models : std::uint8_t { Both, NinePin, TwentyFourPin };
Models modelsOf(const EscCommand& command);

}  // namespace vorlix::escp
