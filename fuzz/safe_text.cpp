// SPDX-License-Identifier: GPL-3.0-or-later
// The escaping of text echoed back to the terminal, on any bytes: what comes out is UTF-8 with
// no control character (the line feed included), no C1 control and none of the invisible characters
// that turn or hide text; escaping twice changes nothing more; nothing is lost (a text without
// backslashes reads back from its escaped form); and a stream cut anywhere into writes shows
// the same as the text escaped whole.
//
// The input: a cut point (one byte, as a share of the text), then the text.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "cli/SafeText.h"
#include "support/Harness.h"
#include "text/Cp437.h"
#include "text/Utf8.h"

namespace vorlix::fuzz {
namespace {

// The code point of the UTF-8 sequence at `at`, and its length; 0 for a byte that begins none.
std::size_t decodeAt(const std::string& text, std::size_t at, char32_t& c) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned lead = byte(0);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4)) return 0;
  if (at + length > text.size()) return 0;
  c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

std::string utf8(char32_t c) {
  std::string out;
  appendUtf8(out, c);
  return out;
}

// What must never reach the terminal as it is: C0, DEL, C1, and the best
// known of the invisible characters (a sample the escaping's own table is checked against).
bool harmful(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  for (const char32_t known : {0x00AD, 0x061C, 0x200B, 0x200E, 0x200F, 0x2028, 0x2029, 0x202A,
                               0x202E, 0x2066, 0x2069, 0xFEFF, 0xE0001})
    if (c == known) return true;
  return false;
}

unsigned hexValue(const std::string& text, std::size_t at, std::size_t digits) {
  unsigned value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const char h = text[at + i];
    value = value * 16 + static_cast<unsigned>(h <= '9' ? h - '0' : h - 'A' + 10);
  }
  return value;
}

// Reads the escaped form back into the text, where the text had no backslash: \xNN is the byte
// NN, or for NN from 80 to 9F also the C1 character U+00NN; \uXXXX and \UXXXXXXXX a character.
void checkReadsBack(const std::string& text, const std::string& shown) {
  std::size_t in = 0;
  for (std::size_t out = 0; out < shown.size();) {
    if (shown[out] != '\\') {
      require(in < text.size() && text[in] == shown[out], "the escaped text differs");
      ++in;
      ++out;
      continue;
    }
    const char kind = shown[out + 1];
    const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 8;
    const unsigned value = hexValue(shown, out + 2, digits);
    out += 2 + digits;
    if (kind == 'x' && in < text.size() && static_cast<unsigned char>(text[in]) == value) {
      ++in;
      continue;
    }
    require(kind != 'x' || (value >= 0x80 && value <= 0x9F), "an escape of no byte in the text");
    const std::string character = utf8(value);
    require(text.compare(in, character.size(), character) == 0,
            "an escape of no character in the text");
    in += character.size();
  }
  require(in == text.size(), "part of the text is lost in its escaped form");
}

}  // namespace
}  // namespace vorlix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix;
  using namespace vorlix::fuzz;
  InputBytes in(data, size);
  const std::size_t share = in.byte();
  const std::string text = in.rest();
  const std::string shown = shownSafely(text);

  for (std::size_t at = 0; at < shown.size();) {
    char32_t c = 0;
    const std::size_t length = decodeAt(shown, at, c);
    require(length > 0, "the escaped text is not UTF-8");
    require(!harmful(c), "a control or invisible character is not escaped");
    at += length;
  }
  require(shownSafely(shown) == shown, "escaping twice changes the text again");
  if (text.find('\\') == std::string::npos) checkReadsBack(text, shown);

  std::ostringstream whole;
  {
    SafeStream stream(whole);
    const std::size_t cut = text.size() * share / 255;
    stream << text.substr(0, cut);
    stream.flush();
    stream << text.substr(cut);
  }
  std::string byLine;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    byLine += shownSafely(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    byLine += '\n';
    start = end + 1;
  }
  require(whole.str() == byLine, "the stream shows other than the text escaped line by line");
  return 0;
}
