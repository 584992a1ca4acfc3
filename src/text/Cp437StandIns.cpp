// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Cp437StandIns.h"

#include <array>
#include <string_view>
#include <utility>

namespace vorlix {
namespace {

// Sixteen characters a row, in code page 437 order; 32-126 are ASCII already.
constexpr std::string_view AsciiOf =
    " @@v****#o#mfdd*"   // 00  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
    "><|!PS_|^v><L-^v"   // 10 ►◄↕‼¶§▬↨↑↓→←∟↔▲▼
    " !\"#$%&'()*+,-./"  // 20
    "0123456789:;<=>?"   // 30
    "@ABCDEFGHIJKLMNO"   // 40
    "PQRSTUVWXYZ[\\]^_"  // 50
    "`abcdefghijklmno"   // 60
    "pqrstuvwxyz{|}~^"   // 70 ... ⌂
    "CueaaaaceeeiiiAA"   // 80 Çüéâäàåçêëèïîì ÄÅ
    "EaAooouuyOUcLYPf"   // 90 ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    "aiounNao?--%%!<>"   // A0 áíóúñÑªº¿⌐¬½¼¡«»
    "###|++++++|+++++"   // B0 ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    "++++-++++++++=++"   // C0 └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    "+++++++++++#_##~"   // D0 ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    "aBGpSsutFOOd8fen"   // E0 αßΓπΣσµτΦΘΩδ∞φε∩
    "=+><()/~o..vn2# ";  // F0 ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ and the no-break space
static_assert(AsciiOf.size() == 256);

// The line-drawing character of each glyph that has one.
constexpr std::pair<std::uint8_t, char> LineDrawing[] = {
    {0x04, '`'},                                         // ♦ diamond
    {0x10, '+'}, {0x1A, '+'},                            // ► → arrows right
    {0x11, ','}, {0x1B, ','},                            // ◄ ← arrows left
    {0x18, '-'}, {0x1E, '-'},                            // ↑ ▲ arrows up
    {0x19, '.'}, {0x1F, '.'},                            // ↓ ▼ arrows down
    {0x9C, '}'},                                         // £
    {0xB0, 'h'},                                         // ░ board of squares
    {0xB1, 'a'}, {0xB2, 'a'},                            // ▒ ▓ checker board
    {0xB3, 'x'}, {0xBA, 'x'},                            // │ ║ vertical line
    {0xC4, 'q'}, {0xCD, 'q'},                            // ─ ═ horizontal line
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},  // ┌ ╔ ╒ ╓ upper left corner
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB7, 'k'}, {0xB8, 'k'},  // ┐ ╗ ╖ ╕ upper right corner
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD3, 'm'}, {0xD4, 'm'},  // └ ╚ ╙ ╘ lower left corner
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'},  // ┘ ╝ ╜ ╛ lower right corner
    {0xC3, 't'}, {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'},  // ├ ╠ ╞ ╟ tee pointing right
    {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},  // ┤ ╣ ╡ ╢ tee pointing left
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'},  // ┬ ╦ ╤ ╥ tee pointing down
    {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'}, {0xD0, 'v'},  // ┴ ╩ ╧ ╨ tee pointing up
    {0xC5, 'n'}, {0xCE, 'n'}, {0xD7, 'n'}, {0xD8, 'n'},  // ┼ ╬ ╫ ╪ crossing lines
    {0xDB, '0'}, {0xFE, '0'},                            // █ ■ solid block
    {0xDC, 's'},                                         // ▄ scan line 9, the lowest
    {0xDF, 'o'},                                         // ▀ scan line 1, the highest
    {0xE3, '{'},                                         // π
    {0xF1, 'g'},                                         // ±
    {0xF2, 'z'},                                         // ≥
    {0xF3, 'y'},                                         // ≤
    {0xF8, 'f'},                                         // ° degree
    {0xF9, '~'}, {0xFA, '~'},                            // ∙ · bullet
};

constexpr std::array<char, 256> LineDrawingOf = [] {
  std::array<char, 256> table{};
  for (const auto& [byte, ch] : LineDrawing) table[byte] = ch;
  return table;
}();

}  // namespace

char cp437ToLineDrawing(std::uint8_t byte) {
  return LineDrawingOf[byte];
}

char cp437ToAscii(std::uint8_t byte) {
  return AsciiOf[byte];
}

}  // namespace vorlix
