// SPDX-License-Identifier: GPL-3.0-or-later
// Other scripts in Latin letters through ICU's transforms, by language: BGN/PCGN for Cyrillic,
// Hebrew and Arabic, UNGEGN for Greek, ICU's Hangul transform for Korean, pinyin without tone
// marks for Chinese, and Japanese read through MeCab (JapaneseReading.cpp) and spelled by
// Hepburn.
#include <unicode/brkiter.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <map>
#include <memory>
#include <string>

#include "cli/import/Languages.h"
#include "cli/import/libraries/LinkedLibraries.h"

namespace vorlix {

namespace {

// Made on first use (building a transform takes a moment) and kept for the run; null when
// ICU cannot make it.
icu::Transliterator* transform(const std::string& id) {
  static std::map<std::string, std::unique_ptr<icu::Transliterator>> made;
  auto found = made.find(id);
  if (found == made.end()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    found = made.emplace(id, U_SUCCESS(status) ? std::move(t) : nullptr).first;
  }
  return found->second.get();
}

icu::UnicodeString unicode(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
}

std::string utf8Of(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// The text through the transforms named, each after the other; the text as it is where one
// cannot be had.
icu::UnicodeString through(icu::UnicodeString text, std::initializer_list<std::string> ids) {
  for (const std::string& id : ids)
    if (icu::Transliterator* t = transform(id)) t->transliterate(text);
  return text;
}

// The prime and double prime BGN/PCGN writes for the soft and hard signs, as a person types
// them: an apostrophe.
icu::UnicodeString plainPrimes(icu::UnicodeString text) {
  text.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x2B9)), icu::UnicodeString("'"));
  text.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x2BA)), icu::UnicodeString("'"));
  return text;
}

// Each word's first letter a capital: romanised names are written so.
icu::UnicodeString capitalised(const icu::UnicodeString& text) {
  icu::UnicodeString out;
  bool wordStart = true;
  for (std::int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    out.append(wordStart ? u_toupper(c) : c);
    wordStart = c == ' ' || c == '-';
    i += U16_LENGTH(c);
  }
  return out;
}

UScriptCode scriptOf(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &status);
  return U_SUCCESS(status) ? script : USCRIPT_COMMON;
}

bool isKana(UScriptCode s) {
  return s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA || s == USCRIPT_KATAKANA_OR_HIRAGANA;
}

// Han text as pinyin: a word's syllables joined, words apart, without tone marks.
icu::UnicodeString pinyin(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  static const std::unique_ptr<icu::BreakIterator> words(
      icu::BreakIterator::createWordInstance(icu::Locale::getChinese(), status));
  icu::UnicodeString out;
  const auto word = [&](const icu::UnicodeString& w) {
    icu::UnicodeString latin = through(w, {"Han-Latin", "Latin-ASCII"});
    latin.findAndReplace(icu::UnicodeString(" "), icu::UnicodeString());
    if (!out.isEmpty() && !latin.isEmpty() && out.char32At(out.length() - 1) != ' ') out += ' ';
    out += capitalised(latin);
  };
  if (!words || U_FAILURE(status)) {
    word(text);
    return out;
  }
  words->setText(text);
  std::int32_t from = words->first();
  for (std::int32_t to = words->next(); to != icu::BreakIterator::DONE;
       from = to, to = words->next())
    word(text.tempSubStringBetween(from, to));
  return out;
}

// The transform of a language's own romanisation for Cyrillic text.
std::string cyrillicTransform(std::string_view language) {
  static const std::map<std::string, std::string, std::less<>> byLanguage = {
      {"uk", "Ukrainian-Latin/BGN"},  {"be", "Belarusian-Latin/BGN"}, {"bg", "Bulgarian-Latin/BGN"},
      {"mk", "Macedonian-Latin/BGN"}, {"sr", "Serbian-Latin/BGN"},    {"kk", "Kazakh-Latin/BGN"},
      {"ky", "Kirghiz-Latin/BGN"},    {"mn", "Mongolian-Latin/BGN"}};
  const auto found = byLanguage.find(language);
  return found == byLanguage.end() ? "Russian-Latin/BGN" : found->second;
}

}  // namespace

std::string LinkedLibraries::latin(std::string_view utf8, std::string_view language) {
  const icu::UnicodeString text = unicode(utf8);
  // The script the run is written in: the first letter that is not Latin or common.
  bool kana = false;
  UScriptCode script = USCRIPT_COMMON;
  for (std::int32_t i = 0; i < text.length(); i += U16_LENGTH(text.char32At(i))) {
    const UScriptCode s = scriptOf(text.char32At(i));
    kana = kana || isKana(s);
    if (script == USCRIPT_COMMON && s != USCRIPT_COMMON && s != USCRIPT_INHERITED &&
        s != USCRIPT_LATIN)
      script = s;
  }
  icu::UnicodeString latin;
  if (kana || (script == USCRIPT_HAN && language == "ja"))
    // A word the dictionary does not know is left to the general transform, which spells Han
    // characters in pinyin: without its tone marks, as the rest of the text has none.
    return utf8Of(through(unicode(japanese_.romanised(utf8)), {"Any-Latin", "Latin-ASCII"}));
  if (script == USCRIPT_HAN)
    latin = pinyin(text);
  else if (script == USCRIPT_CYRILLIC)
    latin = plainPrimes(through(text, {cyrillicTransform(language)}));
  else if (script == USCRIPT_GREEK)
    latin = through(text, {"Greek-Latin/UNGEGN"});
  else if (script == USCRIPT_HEBREW)
    latin = through(text, {"Hebrew-Latin/BGN"});
  else if (script == USCRIPT_ARABIC)
    latin = through(text, {language == "fa" ? "Persian-Latin/BGN" : "Arabic-Latin/BGN"});
  else if (script == USCRIPT_HANGUL)
    latin = capitalised(through(text, {"Hangul-Latin"}));
  else
    latin = text;
  // What a language's own transform leaves, by the general one.
  return utf8Of(through(latin, {"Any-Latin"}));
}

std::string LinkedLibraries::ascii(std::string_view utf8) {
  return utf8Of(through(unicode(utf8), {"Latin-ASCII"}));
}

}  // namespace vorlix
