// SPDX-License-Identifier: GPL-3.0-or-later
#include "escp/Commands.h"

#include <array>

namespace vorlix::escp {
namespace {

using enum Tail;
using enum Effect;

// Every ESC command of the 9-pin and 24-pin command sets, in byte order. The comment beside
// each entry is the command's byte syntax.
constexpr EscCommand kCommands[] = {
    {0x0E, 0},                           // ESC SO          double width for one line
    {0x0F, 0, Nothing, Condensed},       // ESC SI          condensed
    {0x19, 1},                           // ESC EM n        cut-sheet feeder
    {' ', 1},                            // ESC SP n        space between characters
    {'!', 1},                            // ESC ! n         master select
    {'#', 0},                            // ESC #           cancel MSB control
    {'$', 2},                            // ESC $ nL nH     absolute horizontal position
    {'%', 1},                            // ESC % n         user-defined character set
    {'&', 3, UserCharacters},            // ESC & 0 n m a0 a1 a2 d...  define characters
    {'(', 3, Count},                     // ESC ( X nL nH d...  extended command, n bytes
    {'*', 3, BitImage},                  // ESC * m nL nH d...  bit image
    {'+', 1},                            // ESC + n         n/360-inch line spacing
    {'-', 1},                            // ESC - n         underline
    {'.', 6, Raster},                    // ESC . c v h m nL nH d...  raster graphics
    {'/', 1},                            // ESC / n         vertical tab channel
    {'0', 0, Nothing, EighthInchLines},  // ESC 0           1/8-inch line spacing
    {'1', 0},                            // ESC 1           7/72-inch line spacing
    {'2', 0, Nothing, SixthInchLines},   // ESC 2           1/6-inch line spacing
    {'3', 1},                            // ESC 3 n         n/180-inch line spacing
    {'4', 0},                            // ESC 4           italic
    {'5', 0},                            // ESC 5           cancel italic
    {'6', 0},                            // ESC 6           print codes 128-159
    {'7', 0},                            // ESC 7           codes 128-159 are controls
    {'8', 0},                            // ESC 8           ignore paper out
    {'9', 0},                            // ESC 9           detect paper out
    {':', 3},                            // ESC : 0 n m     copy ROM characters
    {'<', 0},                            // ESC <           unidirectional for one line
    {'=', 0},                            // ESC =           MSB 0
    {'>', 0},                            // ESC >           MSB 1
    {'?', 2},                            // ESC ? n m       reassign bit-image mode
    {'@', 0, Nothing, Reset},            // ESC @           initialise
    {'A', 1},                            // ESC A n         n/60-inch line spacing
    {'B', 0, NulList, None, 16},         // ESC B n1 ... NUL  vertical tabs
    {'C', 1, ExtraIfZero},               // ESC C n | ESC C NUL n  page length
    {'D', 0, NulList, None, 32},         // ESC D n1 ... NUL  horizontal tabs
    {'E', 0},                            // ESC E           bold
    {'F', 0},                            // ESC F           cancel bold
    {'G', 0, Nothing, DoubleStrikeOn},   // ESC G           double strike
    {'H', 0, Nothing, DoubleStrikeOff},  // ESC H           cancel double strike
    {'I', 1},                            // ESC I n         print control codes
    {'J', 1},                            // ESC J n         advance n/180 inch
    {'K', 2, Count},                     // ESC K nL nH d...  60-dpi graphics
    {'L', 2, Count},                     // ESC L nL nH d...  120-dpi graphics
    {'M', 0},                            // ESC M           elite
    {'N', 1},                            // ESC N n         skip over perforation
    {'O', 0},                            // ESC O           cancel skip
    {'P', 0, Nothing, Pica},             // ESC P           pica
    {'Q', 1},                            // ESC Q n         right margin
    {'R', 1},                            // ESC R n         international characters
    {'S', 1},                            // ESC S n         super- or subscript
    {'T', 0},                            // ESC T           cancel super- or subscript
    {'U', 1},                            // ESC U n         unidirectional printing
    {'W', 1},                            // ESC W n         double width
    {'X', 3},                            // ESC X m nL nH   font by pitch and point
    {'Y', 2, Count},                     // ESC Y nL nH d...  double-speed 120-dpi graphics
    {'Z', 2, Count},                     // ESC Z nL nH d...  240-dpi graphics
    {'\\', 2},                           // ESC \ nL nH     relative horizontal position
    {'^', 3, DoubleCount},               // ESC ^ m nL nH d...  9-pin graphics
    {'a', 1},                            // ESC a n         justification
    {'b', 1, NulList, None, 16},         // ESC b c n1 ... NUL  vertical tabs of a channel
    {'c', 2},                            // ESC c nL nH     horizontal motion index
    {'e', 2},                            // ESC e m n       fixed tab increment
    {'f', 2},                            // ESC f m n       horizontal or vertical skip
    {'g', 0},                            // ESC g           15 characters per inch
    {'i', 1},                            // ESC i n         immediate print
    {'j', 1},                            // ESC j n         reverse feed n/216 inch
    {'k', 1},                            // ESC k n         typeface
    {'l', 1},                            // ESC l n         left margin
    {'m', 1},                            // ESC m n         control codes 128-159
    {'p', 1},                            // ESC p n         proportional
    {'q', 1},                            // ESC q n         character style
    {'r', 1},                            // ESC r n         colour
    {'s', 1},                            // ESC s n         half speed
    {'t', 1},                            // ESC t n         character table
    {'w', 1},                            // ESC w n         double height
    {'x', 1},                            // ESC x n         letter quality or draft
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

}  // namespace vorlix::escp
