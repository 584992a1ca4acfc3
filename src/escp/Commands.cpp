// SPDX-License-Identifier: GPL-3.0-or-later
#include "escp/Commands.h"

#include <array>

namespace vorlix::escp {
namespace {

using enum Tail;
using enum Effect;

// Every ESC command of the 9-pin and 24-pin command sets, in byte order. The comment beside
// each entry is the command's byte syntax, in the 24-pin printer's units where the two differ
// (the 9-pin printer's in brackets); those only one of them has say which.
constexpr EscCommand kCommands[] = {
    {0x0E, 0, Nothing, DoubleWidthLine},  // ESC SO          double width for one line
    {0x0F, 0, Nothing, Condensed},        // ESC SI          condensed
    {0x19, 1, Nothing, None},             // ESC EM n        cut-sheet feeder
    {' ', 1, Nothing, CharacterSpace},    // ESC SP n        space between characters
    {'!', 1, Nothing, MasterSelect},      // ESC ! n         master select
    {'#', 0, Nothing, MsbAsSent},         // ESC #           cancel MSB control
    {'$', 2, Nothing, AbsolutePosition},  // ESC $ nL nH     absolute horizontal position
    {'%', 1, Nothing, Skipped},           // ESC % n         user-defined character set
    {'&', 3, UserCharacters, Skipped},    // ESC & 0 n m a0 a1 a2 d...  define characters
    {'(', 3, Count, Skipped},      // ESC ( X nL nH d...  extended command, 24-pin (ESC ( t: table)
    {'*', 3, BitImage, Image},     // ESC * m nL nH d...  bit image
    {'+', 1, Nothing, Lines360},   // ESC + n         n/360-inch line spacing, 24-pin
    {'-', 1, Nothing, Underline},  // ESC - n         underline
    {'.', 6, Raster, Skipped},     // ESC . c v h m nL nH d...  raster graphics
    {'/', 1, Nothing, Skipped},    // ESC / n         vertical tab channel
    {'0', 0, Nothing, EighthInchLines},          // ESC 0           1/8-inch line spacing
    {'1', 0, Nothing, SevenSeventySecondLines},  // ESC 1           7/72-inch line spacing
    {'2', 0, Nothing, SixthInchLines},           // ESC 2           1/6-inch line spacing
    {'3', 1, Nothing, Lines180},                 // ESC 3 n         n/180-inch line spacing (n/216)
    {'4', 0, Nothing, ItalicOn},                 // ESC 4           italic
    {'5', 0, Nothing, ItalicOff},                // ESC 5           cancel italic
    {'6', 0, Nothing, UpperPrinted},             // ESC 6           print codes 128-159
    {'7', 0, Nothing, UpperControls},            // ESC 7           codes 128-159 are controls
    {'8', 0},                                    // ESC 8           ignore paper out
    {'9', 0},                                    // ESC 9           detect paper out
    {':', 3, Nothing, Skipped},                  // ESC : 0 n m     copy ROM characters
    {'<', 0},                                    // ESC <           unidirectional for one line
    {'=', 0, Nothing, MsbZero},                  // ESC =           MSB 0
    {'>', 0, Nothing, MsbOne},                   // ESC >           MSB 1
    {'?', 2, Nothing, Reassign},                 // ESC ? n m       reassign bit-image mode
    {'@', 0, Nothing, Reset},                    // ESC @           initialise
    {'A', 1, Nothing, Lines60},                  // ESC A n         n/60-inch line spacing (n/72)
    {'B', 0, NulList, VerticalTabs, 16},         // ESC B n1 ... NUL  vertical tabs
    {'C', 1, ExtraIfZero, PageLength},           // ESC C n | ESC C NUL n  page length
    {'D', 0, NulList, HorizontalTabs, 32},       // ESC D n1 ... NUL  horizontal tabs
    {'E', 0, Nothing, EmphasisOn},               // ESC E           bold
    {'F', 0, Nothing, EmphasisOff},              // ESC F           cancel bold
    {'G', 0, Nothing, DoubleStrikeOn},           // ESC G           double strike
    {'H', 0, Nothing, DoubleStrikeOff},          // ESC H           cancel double strike
    {'I', 1, Nothing, Skipped},                  // ESC I n         print control codes
    {'J', 1, Nothing, Advance},                  // ESC J n         advance n/180 inch (n/216)
    {'K', 2, Count, Graphics},                   // ESC K nL nH d...  60-dpi graphics
    {'L', 2, Count, Graphics},                   // ESC L nL nH d...  120-dpi graphics
    {'M', 0, Nothing, Elite},                    // ESC M           elite
    {'N', 1, Nothing, SkipPerforation},          // ESC N n         skip over perforation
    {'O', 0, Nothing, SkipOff},                  // ESC O           cancel skip
    {'P', 0, Nothing, Pica},                     // ESC P           pica
    {'Q', 1, Nothing, RightMargin},              // ESC Q n         right margin
    {'R', 1, Nothing, Country},                  // ESC R n         international characters
    {'S', 1, Nothing, Script},                   // ESC S n         super- or subscript
    {'T', 0, Nothing, ScriptOff},                // ESC T           cancel super- or subscript
    {'U', 1},                                    // ESC U n         unidirectional printing
    {'W', 1, Nothing, DoubleWidth},              // ESC W n         double width
    {'X', 3, Nothing, Skipped},                  // ESC X m nL nH   font by pitch and point
    {'Y', 2, Count, Graphics},                   // ESC Y nL nH d...  double-speed 120-dpi graphics
    {'Z', 2, Count, Graphics},                   // ESC Z nL nH d...  240-dpi graphics
    {'\\', 2, Nothing, RelativePosition},        // ESC \ nL nH     relative horizontal position
    {'^', 3, DoubleCount, NinePinImage},         // ESC ^ m nL nH d...  9-pin graphics, 9-pin
    {'a', 1, Nothing, Justification},            // ESC a n         justification
    {'b', 1, NulList, Skipped, 16},              // ESC b c n1 ... NUL  vertical tabs of a channel
    {'c', 2, Nothing, Skipped},                  // ESC c nL nH     horizontal motion index
    {'e', 2, Nothing, TabIncrement},             // ESC e m n       fixed tab increment
    {'f', 2, Nothing, SkipSpace},                // ESC f m n       horizontal or vertical skip
    {'g', 0, Nothing, Fifteen},                  // ESC g           15 characters per inch, 24-pin
    {'i', 1},                                    // ESC i n         immediate print
    {'j', 1, Nothing, Reverse},                  // ESC j n         reverse feed n/216 inch, 9-pin
    {'k', 1, Nothing, Skipped},                  // ESC k n         typeface
    {'l', 1, Nothing, LeftMargin},               // ESC l n         left margin
    {'m', 1, Nothing, Skipped},                  // ESC m n         control codes 128-159
    {'p', 1, Nothing, Proportional},             // ESC p n         proportional
    {'q', 1, Nothing, Skipped},                  // ESC q n         character style
    {'r', 1, Nothing, Skipped},                  // ESC r n         colour
    {'s', 1},                                    // ESC s n         half speed
    {'t', 1, Nothing, Table},                    // ESC t n         character table
    {'w', 1, Nothing, DoubleHeight},             // ESC w n         double height
    {'x', 1, Nothing, Quality},                  // ESC x n         letter quality or draft
};

constexpr std::array<const EscCommand*, 256> makeIndex() {
  std::array<const EscCommand*, 256> index{};
  for (const EscCommand& command : kCommands) index[command.code] = &command;
  return index;
}

constexpr std::array<const EscCommand*, 256> kIndex = makeIndex();

}  // namespace

const EscCommand* findEscCommand(std::uint8_t code) {
  return kIndex[code];
}

Models modelsOf(const EscCommand& command) {
  switch (command.code) {
    case '^':
    case 'j':
      return Models::NinePin;
    case '(':
    case '+':
    case 'g':
      return Models::TwentyFourPin;
    default:
      return Models::Both;
  }
}

}  // namespace vorlix::escp
