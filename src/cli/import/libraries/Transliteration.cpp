// SPDX-License-Identifier: GPL-3.0-or-later
// Other scripts in Latin letters through ICU's transliterators.
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "cli/import/libraries/LinkedLibraries.h"

namespace vorlix {

namespace {

// Made on first use (building "Any-Latin" takes a moment) and kept for the run.
icu::Transliterator* transliterator(bool toAscii) {
  auto make = [](const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance(icu::UnicodeString(id), UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  };
  static const std::unique_ptr<icu::Transliterator> latin = make("Any-Latin");
  static const std::unique_ptr<icu::Transliterator> ascii = make("Latin-ASCII");
  return toAscii ? ascii.get() : latin.get();
}

std::string transliterated(std::string_view utf8, bool toAscii) {
  icu::Transliterator* t = transliterator(toAscii);
  if (!t) return std::string(utf8);
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
  t->transliterate(s);
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace

std::string LinkedLibraries::latin(std::string_view utf8) {
  return transliterated(utf8, false);
}

std::string LinkedLibraries::ascii(std::string_view utf8) {
  return transliterated(utf8, true);
}

}  // namespace vorlix
