// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

// The languages whose romanisation the import knows beyond what a script alone tells, as the
// ISO 639-1 codes `--lang` takes: "ru", "uk", "ja", "zh", ...
bool isKnownLanguage(std::string_view code);
// "ar, be, bg, ..." for messages.
std::string knownLanguagesText();

// The language of a playlist's texts, as far as their letters tell (what is in one line
// decides for all, so that a Han name among Japanese titles is read as Japanese): "ja" where
// any has kana, a Cyrillic language where any has a letter only it has (і ї є ґ: "uk"),
// otherwise empty. Reads at most `readLimit` bytes of each text.
std::string guessedLanguage(const std::vector<std::string_view>& texts,
                            std::size_t readLimit = 4096);

}  // namespace vorlix
