// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/Languages.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/Utf8.h"

namespace vorlix {

namespace {

// The order here is free, as knownLanguagesText sorts a copy, but the array's size must match the
// number of codes.
constexpr std::array<std::string_view, 16> Known = {"ar", "be", "bg", "el", "fa", "he", "ja", "kk",
                                                    "ko", "ky", "mk", "mn", "ru", "sr", "uk", "zh"};

bool isKana(char32_t c) {
  // U+30FB, the middle dot, is left out because it is punctuation and not proof of Japanese. The
  // last range is the half-width katakana.
  return (c >= 0x3041 && c <= 0x30FF && c != 0x30FB) || (c >= 0x31F0 && c <= 0x31FF) ||
         (c >= 0xFF66 && c <= 0xFF9D);
}

// Cyrillic letters that only one of the languages writes.
std::string_view cyrillicLanguageOf(char32_t c) {
  switch (c) {
    case U'і':
    case U'І':
    case U'ї':
    case U'Ї':
    case U'є':
    case U'Є':
    case U'ґ':
    case U'Ґ':
      return "uk";
    case U'ў':
    case U'Ў':
      return "be";
    case U'ђ':
    case U'Ђ':
    case U'ћ':
    case U'Ћ':
      return "sr";
    case U'ѓ':
    case U'Ѓ':
    case U'ќ':
    case U'Ќ':
    case U'ѕ':
    case U'Ѕ':
      return "mk";
    case U'қ':
    case U'Қ':
    case U'ғ':
    case U'Ғ':
    case U'ұ':
    case U'Ұ':
    case U'ә':
    case U'Ә':
      return "kk";
    default:
      return "";
  }
}

}  // namespace

// The comparison is exact, so "JA" is not known.
bool isKnownLanguage(std::string_view code) {
  return std::find(Known.begin(), Known.end(), code) != Known.end();
}

std::string knownLanguagesText() {
  std::array<std::string_view, Known.size()> sorted = Known;
  std::sort(sorted.begin(), sorted.end());
  std::string out;
  for (std::string_view code : sorted) out += (out.empty() ? "" : ", ") + std::string(code);
  return out;
}

std::string guessedLanguage(const std::vector<std::string_view>& texts, std::size_t readLimit) {
  std::string cyrillic;
  for (std::string_view text : texts) {
    text = text.substr(0, readLimit);
    // A character cut at the end is no matter: the rest is read.
    auto codePoints = decodeUtf8(text);
    // A UTF-8 character has at most four bytes, so a cut leaves at most three stray ones, and
    // dropping up to three is enough. Text that still does not decode is skipped.
    for (int n = 0; n < 3 && !codePoints && !text.empty(); ++n) {
      text.remove_suffix(1);
      codePoints = decodeUtf8(text);
    }
    if (!codePoints) continue;
    for (char32_t c : *codePoints) {
      // Kana settles the answer at once, even after a Cyrillic letter has been noted.
      if (isKana(c)) return "ja";
      // The first telling letter is kept: "і" followed by "ў" stays "uk". The scan goes on, since
      // kana may still follow.
      if (cyrillic.empty()) cyrillic = std::string(cyrillicLanguageOf(c));
    }
  }
  return cyrillic;
}

}  // namespace vorlix
