// SPDX-License-Identifier: GPL-3.0-or-later
// Japanese through MeCab: words and their pronunciations, spelled by ICU's Katakana-Latin
// (Hepburn).
#include "cli/import/libraries/JapaneseReading.h"

#include <mecab.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <filesystem>
#include <vector>

#include "text/AsciiCase.h"

namespace vorlix {

namespace {

// Debian's IPA dictionary in UTF-8; the one mecabrc names where that is not installed.
constexpr const char* DictionaryDir = "/var/lib/mecab/dic/ipadic-utf8";

icu::Transliterator* kanaToLatin() {
  // Built once, on first use; a failure is kept as null, so it is not tried again.
  static const std::unique_ptr<icu::Transliterator> t = [] {
    UErrorCode status = U_ZERO_ERROR;
    // Hiragana becomes Katakana first, so the one Katakana-Latin step spells both.
    std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
        "Hiragana-Katakana; Katakana-Latin", UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  return t.get();
}

std::string spelled(std::string_view kana) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(kana.data(), static_cast<std::int32_t>(kana.size())));
  if (icu::Transliterator* t = kanaToLatin()) t->transliterate(text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::vector<std::string> fields(const char* feature) {
  // Starts with one empty field, so the first can be read even of an empty feature; "a,,b" gives
  // "a", "" and "b".
  std::vector<std::string> out(1);
  for (const char* p = feature; *p; ++p) {
    if (*p == ',')
      out.emplace_back();
    else
      out.back() += *p;
  }
  return out;
}

std::string capitalised(std::string word) {
  if (!word.empty()) word[0] = upperAscii(word[0]);
  return word;
}

}  // namespace

// Defined here because the header only declares MeCab's types, and deleting what the unique_ptrs
// hold needs them complete.
JapaneseReading::JapaneseReading() = default;
JapaneseReading::~JapaneseReading() = default;

bool JapaneseReading::load() {
  // A failed load is remembered as well, so later calls do not try again.
  if (tried_) return tagger_ != nullptr;
  tried_ = true;
  std::error_code error;
  const std::string arguments =
      std::filesystem::is_directory(DictionaryDir, error) ? std::string("-d ") + DictionaryDir : "";
  model_.reset(MeCab::createModel(arguments.c_str()));
  if (!model_) return false;
  tagger_.reset(model_->createTagger());
  lattice_.reset(model_->createLattice());
  // tagger_ alone tells later calls whether loading worked, so it is dropped when the lattice is
  // missing.
  if (!tagger_ || !lattice_) tagger_.reset();
  return tagger_ != nullptr;
}

std::string JapaneseReading::romanised(std::string_view utf8) {
  if (!load()) return spelled(utf8);
  // MeCab takes a terminated string, and the nodes' surfaces point into it, so this copy has to
  // outlive the loop.
  const std::string text(utf8);
  lattice_->set_sentence(text.c_str());
  if (!tagger_->parse(lattice_.get())) return spelled(utf8);
  std::string out;
  for (const MeCab::Node* node = lattice_->bos_node(); node; node = node->next) {
    if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0) continue;
    const std::string surface(node->surface, node->length);
    const std::vector<std::string> f = fields(node->feature);
    // The pronunciation ("ワ" for the particle は), else the reading, else the word as written.
    std::string reading = surface;
    // Fields 7 and 8 may be absent, as for words the dictionary does not know, hence the size
    // checks.
    if (f.size() > 8 && f[8] != "*")
      reading = f[8];
    else if (f.size() > 7 && f[7] != "*")
      reading = f[7];
    const std::string word = spelled(reading);
    const std::string& part = f[0];
    const bool particle = part == "助詞";
    // Endings join the word before them: auxiliaries, suffixes, dependent verbs.
    const bool ending = !out.empty() && (part == "助動詞" ||
                                         (f.size() > 1 && (f[1] == "接尾" || f[1] == "非自立")));
    // 食べました comes as 食べ, まし and た, the last two auxiliaries, and gives "Tabemashita". An ending
    // that opens the text has nothing to join, so it starts a word.
    if (ending) {
      out += word;
    } else {
      if (!out.empty()) out += ' ';
      out += particle ? word : capitalised(word);
    }
  }
  return out;
}

}  // namespace vorlix
