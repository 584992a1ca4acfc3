// SPDX-License-Identifier: GPL-3.0-or-later
// Other scripts spelled in code page 437 as their languages' own romanisations spell them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/import/Languages.h"
#include "cli/import/NearestCp437.h"
#include "cli/import/libraries/LinkedLibraries.h"
#include "text/Cp437.h"

namespace vorlix::test {
namespace {

struct ScriptCase {
  std::string text;
  std::string language;  // as guessed or given
  std::string spelled;   // UTF-8 of the code-page-437 text
};

TEST(Transliteration, EachScriptAsItsLanguageSpellsIt) {
  const std::vector<ScriptCase> cases = {
      // Japanese: words by their pronunciation, Hepburn.
      {"宇多田ヒカル", "", "Utada Hikaru"},
      {"椎名林檎", "ja", "Shiina Ringo"},
      {"無罪モラトリアム", "", "Muzai Moratoriamu"},
      {"東京事変", "ja", "Tokyo Jihen"},
      {"君の名は", "", "Kimi no Na wa"},
      // A name the dictionary does not know, among Japanese titles: no tone marks.
      {"周杰伦", "ja", "Shu jie lun"},
      // Han with no kana: pinyin, a word's syllables joined, no tone marks.
      {"月亮代表我的心", "", "Yueliang Daibiao Wode Xin"},
      {"稻香", "zh", "Daoxiang"},
      // Cyrillic by BGN/PCGN, by language.
      {"Закрой за мной дверь, я ухожу", "", "Zakroy za mnoy dver', ya ukhozhu"},
      {"Что такое осень", "", "Chto takoye osen'"},
      {"Жизнь Цоя", "", "Zhizn' Tsoya"},
      {"Кино", "", "Kino"},
      {"Океан Ельзи", "uk", "Okean El'zy"},
      {"Київ", "uk", "Kyyiv"},
      // Greek by UNGEGN: the accents code page 437 has stay.
      {"Μίκης Θεοδωράκης", "", "Míkis Theodorákis"},
      // Korean by ICU's Hangul transform.
      {"아이유 봄날", "", "Aiyu Bomnal"},
  };
  LinkedLibraries libraries;
  for (const ScriptCase& c : cases) {
    const Cp437Text out = nearestCp437(c.text, &libraries, c.language);
    ASSERT_TRUE(out.ok()) << c.text;
    EXPECT_EQ(cp437ToUtf8(out.text), c.spelled) << c.text;
    EXPECT_TRUE(out.respelled) << c.text;
  }
}

TEST(Transliteration, TheLanguageGuessedFromAllTheTexts) {
  EXPECT_EQ(guessedLanguage({"椎名林檎", "丸の内サディスティック"}), "ja");
  EXPECT_EQ(guessedLanguage({"周杰伦", "稻香"}), "");
  EXPECT_EQ(guessedLanguage({"Кино", "Сім вітрів"}), "uk");
  EXPECT_EQ(guessedLanguage({"Кино", "Группа крови"}), "");
  EXPECT_EQ(guessedLanguage({"Plain", "Latin"}), "");
  // Only the start of each text is read.
  EXPECT_EQ(guessedLanguage({std::string(10000, 'a') + "ひ"}), "");
  EXPECT_TRUE(isKnownLanguage("ja"));
  EXPECT_FALSE(isKnownLanguage("xx"));
}

}  // namespace
}  // namespace vorlix::test
