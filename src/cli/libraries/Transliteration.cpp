// Other scripts in Latin letters through ICU's transliterators.
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "cli/libraries/LibraryCalls.h"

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

}  // namespace

int transliterateText(VorlixText text, int toAscii, void* to, void (*result)(void*, VorlixText)) {
  try {
    icu::Transliterator* t = transliterator(toAscii != 0);
    if (!t) return 1;
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data, static_cast<std::int32_t>(text.size)));
    t->transliterate(s);
    std::string out;
    s.toUTF8String(out);
    result(to, {out.data(), out.size()});
    return 0;
  } catch (...) {
    return 1;
  }
}

}  // namespace vorlix
