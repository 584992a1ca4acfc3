// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/NearestCp437.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "cli/import/ImportLibraries.h"
#include "text/Characters.h"
#include "text/Cp437.h"
#include "text/Iconv.h"

namespace vorlix {

namespace {

bool isCombiningMark(char32_t c) {
  return c >= 0x300 && c <= 0x36F;
}

// Plain forms chosen by hand, tried before the code page's own characters: a no-break space
// prints better as a blank than as character 255.
std::optional<std::string_view> typographic(char32_t c) {
  switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
    case 0x02BC:
      return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
      return "\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
      return "-";
    case 0x2026:
      return "...";
    case 0x2022:
      return "\xF9";  // the bullet as the centred dot
    case 0x00A0:
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2007:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return " ";
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2060:
    case 0xFEFF:
    case 0xFE0E:
    case 0xFE0F:
      return "";
    default:
      return std::nullopt;
  }
}

// A letter and a combining accent as the one precomposed Latin-1 letter, where there is one.
char32_t compose(char32_t base, char32_t mark) {
  struct Pair {
    char32_t composed, base, mark;
  };
  static constexpr std::array<Pair, 26> upper = {{
      {0xC0, 'A', 0x300}, {0xC1, 'A', 0x301}, {0xC2, 'A', 0x302}, {0xC3, 'A', 0x303},
      {0xC4, 'A', 0x308}, {0xC5, 'A', 0x30A}, {0xC7, 'C', 0x327}, {0xC8, 'E', 0x300},
      {0xC9, 'E', 0x301}, {0xCA, 'E', 0x302}, {0xCB, 'E', 0x308}, {0xCC, 'I', 0x300},
      {0xCD, 'I', 0x301}, {0xCE, 'I', 0x302}, {0xCF, 'I', 0x308}, {0xD1, 'N', 0x303},
      {0xD2, 'O', 0x300}, {0xD3, 'O', 0x301}, {0xD4, 'O', 0x302}, {0xD5, 'O', 0x303},
      {0xD6, 'O', 0x308}, {0xD9, 'U', 0x300}, {0xDA, 'U', 0x301}, {0xDB, 'U', 0x302},
      {0xDC, 'U', 0x308}, {0xDD, 'Y', 0x301},
  }};
  if (base == 'y' && mark == 0x308) return 0xFF;
  for (const Pair& p : upper) {
    if (p.mark != mark) continue;
    if (p.base == base) return p.composed;
    if (p.base + 0x20 == base) return p.composed + 0x20;
  }
  return 0;
}

// The code page's own character, if it is a printable one.
std::optional<char> exactForm(char32_t c) {
  auto byte = unicodeToCp437(c);
  if (byte && !isAsciiControl(*byte)) return static_cast<char>(*byte);
  return std::nullopt;
}

// The C library's transliteration into code page 437 (ł becomes l, € becomes EUR), with the
// rules of a UTF-8 locale whatever the caller's locale is.
class Transliterator {
 public:
  Transliterator() {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    locale_ = utf8;
    if (locale_) convert_.emplace("IBM437//TRANSLIT", "UTF-8");
  }
  Transliterator(const Transliterator&) = delete;
  Transliterator& operator=(const Transliterator&) = delete;

  std::optional<std::string> operator()(char32_t c) {
    if (!convert_ || !convert_->isOpen()) return std::nullopt;
    std::string in;
    appendUtf8(in, c);
    std::array<char, 16> out{};
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const locale_t previous = ::uselocale(locale_);
    convert_->reset();
    const std::size_t done = convert_->convert(inPtr, inLeft, outPtr, outLeft);
    ::uselocale(previous);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    std::string result(out.data(), static_cast<std::size_t>(outPtr - out.data()));
    // A '?' is the library's word for "no form".
    if (result.empty() || result.find('?') != std::string::npos) return std::nullopt;
    for (char byte : result)
      if (isAsciiControl(byte)) return std::nullopt;
    return result;
  }

 private:
  locale_t locale_{};
  std::optional<Iconv> convert_;
};

}  // namespace

namespace {

// Appends a character the code page has a form for, or says it has none.
class Cp437Writer {
 public:
  explicit Cp437Writer(Cp437Text& result) : result_(result) {}

  // The character in its exact or typographic form; false when it has neither.
  bool put(char32_t c) {
    if (isCombiningMark(c)) {
      const char32_t composed = lastBase_ ? compose(lastBase_, c) : 0;
      if (auto byte = composed ? exactForm(composed) : std::nullopt)
        result_.text.back() = *byte;
      else
        result_.respelled = true;  // the accent is dropped
      lastBase_ = 0;
      return true;
    }
    lastBase_ = 0;
    if (c == '\t') {
      result_.text += ' ';
      result_.approximated = true;
    } else if (auto plain = typographic(c)) {
      result_.text += *plain;
      result_.approximated = true;
    } else if (auto byte = exactForm(c)) {
      result_.text += *byte;
      if (c < 0x80) lastBase_ = c;
    } else {
      return false;
    }
    return true;
  }
  void append(std::string_view cp437) { result_.text += cp437; }

 private:
  Cp437Text& result_;
  char32_t lastBase_ = 0;  // the character just written as one byte, which an accent may join
};

// Blanks left doubled or at an end where characters were dropped.
std::string closedUp(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

Cp437Text nearestCp437(std::string_view utf8, ImportLibraries* libraries,
                       std::string_view language) {
  Cp437Text result;
  auto codePoints = decodeUtf8(utf8);
  if (!codePoints) {
    result.lacking = 0xFFFD;
    return result;
  }
  static Transliterator transliterate;
  // The code page's few Greek letters are mathematics: in Greek text every Greek letter is
  // spelled in Latin letters, so that a word is not half of each.
  const auto greek = [](char32_t c) { return c >= 0x370 && c <= 0x3FF; };
  const bool greekText =
      libraries && std::any_of(codePoints->begin(), codePoints->end(),
                               [&](char32_t c) { return greek(c) && !exactForm(c); });
  const auto lacks = [&](char32_t c) {
    return (greekText && greek(c)) || (!typographic(c) && !exactForm(c));
  };
  Cp437Writer out(result);
  bool dropped = false;
  const std::u32string& cps = *codePoints;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    if (!(greekText && greek(c)) && out.put(c)) continue;
    if (isUnicodeControl(c)) {
      result.lacking = c;
      result.text.clear();
      return result;
    }
    if (auto near = greekText && greek(c) ? std::nullopt : transliterate(c)) {
      out.append(*near);
      result.respelled = true;
      continue;
    }
    if (!libraries) {
      result.lacking = c;
      result.text.clear();
      return result;
    }
    // The run of characters the code page lacks, spelled in Latin letters as a whole (a
    // word's letters depend on each other), then each letter as the code page has it.
    std::size_t end = i + 1;
    while (end < cps.size() && !isUnicodeControl(cps[end]) && cps[end] != '\t' &&
           (isCombiningMark(cps[end]) || lacks(cps[end])))
      ++end;
    std::string run;
    for (std::size_t k = i; k < end; ++k) appendUtf8(run, cps[k]);
    const auto latin = decodeUtf8(libraries->latin(run, language));
    for (char32_t l : latin.value_or(std::u32string())) {
      if (!isUnicodeControl(l) && out.put(l)) continue;
      std::string one;
      appendUtf8(one, l);
      for (char32_t a : decodeUtf8(libraries->ascii(one)).value_or(std::u32string()))
        if (isUnicodeControl(a) || !out.put(a)) dropped = true;
    }
    result.respelled = true;
    i = end - 1;
  }
  if (dropped) result.text = closedUp(result.text);
  return result;
}

std::string describeCodePoint(char32_t c) {
  std::array<char, 16> hex{};
  std::snprintf(hex.data(), hex.size(), "U+%04X", static_cast<unsigned>(c));
  std::string out(hex.data());
  if (!isUnicodeControl(c) && c != 0xFFFD) {
    out += " '";
    appendUtf8(out, c);
    out += "'";
  }
  return out;
}

}  // namespace vorlix
