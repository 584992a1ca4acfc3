// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/PlaylistText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <vector>

#include "cli/import/ImportLibraries.h"
#include "cli/import/NearestCp437.h"
#include "cli/import/Playlist.h"
#include "text/AsciiCase.h"
#include "text/Characters.h"
#include "text/Cp437.h"
#include "text/Iconv.h"

namespace vorlix {

namespace {

// What the first bytes of a file say it is, when it is no text.
const char* binaryKind(std::string_view bytes) {
  struct Magic {
    std::string_view bytes;
    std::size_t at;
    const char* kind;
  };
  static constexpr std::array<Magic, 12> magics = {{
      {"ID3", 0, "an MP3 audio file"},
      {"fLaC", 0, "a FLAC audio file"},
      {"OggS", 0, "an Ogg audio file"},
      {"WAVE", 8, "a WAV audio file"},
      {"ftyp", 4, "an MP4 audio file"},
      {"FORM", 0, "an AIFF audio file"},
      {"MAC ", 0, "an APE audio file"},
      {"wvpk", 0, "a WavPack audio file"},
      {"\x30\x26\xB2\x75", 0, "a WMA audio file"},
      {"%PDF", 0, "a PDF document"},
      {"PK\x03\x04", 0, "a ZIP archive"},
      {"\x89PNG", 0, "a PNG picture"},
  }};
  for (const Magic& m : magics)
    if (bytes.size() >= m.at + m.bytes.size() && bytes.substr(m.at, m.bytes.size()) == m.bytes)
      return m.kind;
  // An MPEG audio frame with no tag before it.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0)
    return "an MP3 audio file";
  return nullptr;
}

[[noreturn]] void notAPlaylist(const char* kind) {
  std::string what = std::string("it is ") + kind + ", not a playlist (Vorlix reads " +
                     std::string(FormatsRead) + ")";
  if (std::string_view(kind).ends_with("audio file"))
    what += "; give the folder of the audio files to make a label of them";
  throw PlaylistError(0, what);
}

[[noreturn]] void nulBytes() {
  throw PlaylistError(0,
                      "it holds NUL bytes, so it is not text (UTF-16 without a byte-order "
                      "mark, or data); save it as UTF-8");
}

// Bytes in an encoding iconv knows, as UTF-8; nothing when they are not of that encoding.
std::optional<std::string> converted(std::string_view bytes, const std::string& from,
                                     std::size_t& badAt) {
  Iconv convert("UTF-8", from);
  if (!convert.isOpen()) return std::nullopt;
  std::string out(bytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  std::size_t done = 0;
  bool ok = true;
  while (inLeft > 0) {
    char* outPtr = out.data() + done;
    std::size_t outLeft = out.size() - done;
    const std::size_t n = convert.convert(in, inLeft, outPtr, outLeft);
    done = out.size() - outLeft;
    if (n != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    ok = false;  // a byte that is not of the encoding, or text cut in a character
    break;
  }
  if (!ok) {
    badAt = bytes.size() - inLeft;
    return std::nullopt;
  }
  out.resize(done);
  return out;
}

}  // namespace

std::string windows1252ToUtf8(std::string_view bytes) {
  // Latin-1 with printable characters in 128-159.
  static constexpr std::array<char32_t, 32> high = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178,
  };
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    appendUtf8(text, byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : byte);
  }
  return text;
}

std::string repairedUtf8(std::string_view text) {
  if (isUtf8(text)) return std::string(text);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // The longest valid character here, else one byte replaced.
    std::size_t n = 0;
    for (std::size_t len = 1; len <= 4 && i + len <= text.size(); ++len)
      if (decodeUtf8(text.substr(i, len)) && decodeUtf8(text.substr(i, len))->size() == 1) n = len;
    if (n == 0) {
      appendUtf8(out, 0xFFFD);
      ++i;
    } else {
      out += text.substr(i, n);
      i += n;
    }
  }
  return out;
}

namespace {

// Text whose control characters (other than tabs, line ends and form feeds) are more than a
// few in a hundred is data.
bool mostlyControls(std::string_view text) {
  std::size_t controls = 0;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (isAsciiControl(c) && c != '\t' && c != '\n' && c != '\r' && c != '\f') ++controls;
  }
  return controls >= 4 && controls * 32 > text.size();
}

}  // namespace

bool looksLikeWindows1252(std::string_view bytes) {
  std::size_t run = 0;
  int kanaMarks = 0;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return false;
    run = c >= 0x80 ? run + 1 : 0;
    if (run >= 3) return false;
    if (c == 0x82 || c == 0x83) ++kanaMarks;
  }
  return kanaMarks <= 1;
}

namespace {

// How much decoded text reads as letters: a letter above ASCII counts one, a C1 control (what a
// byte of another encoding often becomes) takes ten away.
long letterScore(std::string_view utf8) {
  long score = 0;
  for (char32_t c : decodeUtf8(utf8).value_or(std::u32string())) {
    if (c < 0x80) continue;
    if (isC1Control(c))
      score -= 10;
    else if ((c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x4FF))
      ++score;
  }
  return score;
}

// The encodings whose characters take two bytes or more; on a few lines the detector takes
// them for single-byte ones, and the reverse.
constexpr std::array<const char*, 5> MultiByte = {"GB18030", "BIG5", "SHIFT_JIS", "EUC-JP",
                                                  "EUC-KR"};

bool isMultiByte(std::string_view name) {
  const auto same = [name](std::string_view m) {
    return std::equal(name.begin(), name.end(), m.begin(), m.end(),
                      [](char a, char b) { return upperAscii(a) == b; });
  };
  return same("UHC") || std::any_of(MultiByte.begin(), MultiByte.end(), same);
}

// A character a playlist in an East Asian encoding holds: ideographs, kana, hangul, their
// punctuation, full-width and half-width forms, and the symbols and letters their tables share;
// not private-use or unassigned characters.
bool eastAsianPlausible(char32_t c) {
  struct Range {
    char32_t from, to;
  };
  static constexpr std::array<Range, 14> ranges = {{
      {0x00A7, 0x00A8},  // section sign, diaeresis
      {0x00B0, 0x00B1},
      {0x00B7, 0x00B7},
      {0x0391, 0x03C9},  // Greek
      {0x0401, 0x0451},  // Cyrillic
      {0x2010, 0x203B},  // dashes, quotes, ellipsis
      {0x2103, 0x2199},  // letterlike symbols, numerals, arrows
      {0x2460, 0x27BF},  // enclosed numbers, boxes, shapes, stars, notes
      {0x3000, 0x30FF},  // punctuation, kana
      {0x3130, 0x318F},  // hangul letters
      {0x3400, 0x4DBF},  // ideographs
      {0x4E00, 0x9FFF},
      {0xAC00, 0xD7A3},  // hangul syllables
      {0xF900, 0xFAFF},  // compatibility ideographs
  }};
  if (c < 0x80 || c == 0xD7 || c == 0xF7) return true;
  if ((c >= 0xFF01 && c <= 0xFF9F) || (c >= 0xFFE0 && c <= 0xFFE6)) return true;
  return std::any_of(ranges.begin(), ranges.end(),
                     [c](const Range& r) { return c >= r.from && c <= r.to; });
}

bool isAsciiLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Decoded text that reads as an East Asian playlist: every character plausible, none set in the
// middle of a Latin word (an accented letter and the one after it read as one ideograph), and no
// half-width katakana beside a Latin letter (an accented letter read alone as Shift-JIS).
bool readsAsEastAsian(std::string_view utf8) {
  const std::u32string text = decodeUtf8(utf8).value_or(std::u32string());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80) continue;
    if (!eastAsianPlausible(text[i])) return false;
    const bool letterBefore = i > 0 && isAsciiLetter(text[i - 1]);
    const bool letterAfter = i + 1 < text.size() && isAsciiLetter(text[i + 1]);
    const bool halfWidth = text[i] >= 0xFF61 && text[i] <= 0xFF9F;
    if (halfWidth ? letterBefore || letterAfter : letterBefore && letterAfter) return false;
  }
  return true;
}

// The multi-byte encodings the bytes are well-formed, plausible text in.
std::vector<std::string> eastAsianReadings(std::string_view bytes) {
  std::vector<std::string> found;
  for (const char* name : MultiByte) {
    std::size_t badAt = 0;
    const auto text = converted(bytes, name, badAt);
    if (text && readsAsEastAsian(*text)) found.emplace_back(name);
  }
  return found;
}

// The encodings a message suggests, as people write their names.
constexpr std::array<const char*, 11> LikelyEncodings = {
    "ISO-8859-2", "Windows-1250", "Windows-1251", "KOI8-R", "Windows-1252", "Shift_JIS",
    "EUC-JP",     "EUC-KR",       "GB18030",      "Big5",   "ISO-8859-7"};

std::string shownEncoding(std::string name) {
  if (name.starts_with("WINDOWS-")) return "Windows-" + name.substr(8);
  if (name == "SHIFT_JIS") return "Shift_JIS";
  if (name == "BIG5") return "Big5";
  return name;
}

// Refused, naming the encodings the text may be in: the detector's guess and the East Asian
// encodings the bytes read as, else the single-byte ones they convert in and the East Asian ones.
[[noreturn]] void unclearEncoding(std::string_view bytes, const std::string& guess = "") {
  std::vector<std::string> likely;
  if (!guess.empty()) likely.push_back(guess);
  std::vector<std::string> eastAsian = eastAsianReadings(bytes);
  std::erase(eastAsian, guess);
  if (!guess.empty()) likely.insert(likely.end(), eastAsian.begin(), eastAsian.end());
  if (likely.size() <= 1) {
    for (const char* name : LikelyEncodings) {
      if (likely.size() == 4) break;
      std::size_t badAt = 0;
      if (!isMultiByte(name) && shownEncoding(guess) != name && converted(bytes, name, badAt))
        likely.emplace_back(name);
    }
    if (guess.empty()) likely.insert(likely.end(), eastAsian.begin(), eastAsian.end());
  }
  std::string names;
  for (std::size_t i = 0; i < likely.size(); ++i)
    names += (i == 0 ? "" : i + 1 == likely.size() ? " or " : ", ") + shownEncoding(likely[i]);
  const std::string example = lowerAscii(likely.empty() ? "windows-1251" : likely.front());
  throw PlaylistError(0, "it is not UTF-8 text, and its encoding is not clear" +
                             (names.empty() ? std::string() : ": it may be " + names) +
                             "; give it with --encoding (such as --encoding " + example + ")");
}

// Text that is not UTF-8 read in the encoding uchardet finds, or in one it is easily taken for
// whose text reads as more letters; refused, naming the likely encodings, when the detector
// finds none that players write, or one the text is not in, or when the reading is not sure:
// a single-byte encoding for bytes that are also East Asian text, or an East Asian encoding
// whose reading holds characters no playlist has.
std::string detectedText(std::string_view bytes, ImportLibraries& libraries, std::string& readAs) {
  std::string found = upperAscii(libraries.detectedEncoding(bytes));
  // On a few words the detector may name an encoding no playlist is written in (Cyrillic
  // read as ISO-8859-6): only the encodings players and editors write are taken from it.
  static constexpr std::array<std::string_view, 22> Written = {
      "WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1252", "WINDOWS-1253", "WINDOWS-1254",
      "WINDOWS-1255", "WINDOWS-1256", "WINDOWS-1257", "WINDOWS-1258", "ISO-8859-1",
      "ISO-8859-2",   "ISO-8859-7",   "ISO-8859-15",  "KOI8-R",       "KOI8-U",
      "IBM866",       "SHIFT_JIS",    "EUC-JP",       "EUC-KR",       "UHC",
      "GB18030",      "BIG5"};
  if (std::find(Written.begin(), Written.end(), found) == Written.end()) unclearEncoding(bytes);
  std::vector<std::string> family = {found};
  // Latin text is easily taken for one of these three: the one that reads as letters.
  if (found == "ISO-8859-1" || found == "ISO-8859-15" || found == "ISO-8859-2" ||
      found == "WINDOWS-1250" || found == "WINDOWS-1252")
    family = {"WINDOWS-1252", "ISO-8859-2", "WINDOWS-1250"};
  // The detector's own answer, unless another of its family reads as more letters.
  const std::string own = found == "ISO-8859-1" || found == "ISO-8859-15" ? "WINDOWS-1252" : found;
  std::size_t badAt = 0;
  std::optional<std::string> best = converted(bytes, own, badAt);
  std::string bestName = own;
  long bestScore = best ? letterScore(*best) : 0;
  for (const std::string& name : family) {
    if (name == own) continue;
    auto text = converted(bytes, name, badAt);
    if (!text) continue;
    const long score = letterScore(*text);
    if (!best || score > bestScore) {
      best = std::move(text);
      bestName = name;
      bestScore = score;
    }
  }
  if (!best) unclearEncoding(bytes);
  if (isMultiByte(bestName) ? !readsAsEastAsian(*best) : !eastAsianReadings(bytes).empty()) {
    unclearEncoding(bytes, bestName);
  }
  readAs = shownEncoding(bestName);
  return std::move(*best);
}

}  // namespace

bool isKnownEncoding(const std::string& name) {
  return Iconv("UTF-8", name).isOpen();
}

std::string playlistText(std::string_view bytes, const std::optional<std::string>& encoding,
                         std::string& readAs, ImportLibraries* libraries) {
  readAs.clear();
  const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  if (const char* kind = utf16 || encoding ? nullptr : binaryKind(bytes)) notAPlaylist(kind);
  std::string text;
  std::size_t badAt = 0;
  if (encoding) {
    auto read = converted(bytes, *encoding, badAt);
    if (!read)
      throw PlaylistError(0, "it is not " + *encoding + " text (byte " + std::to_string(badAt + 1) +
                                 " is not one of its characters)");
    text = std::move(*read);
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    readAs = *encoding;
  } else if (utf16) {
    auto read = converted(bytes, "UTF-16", badAt);
    if (!read)
      throw PlaylistError(
          0, "it begins as UTF-16 text, but byte " + std::to_string(badAt + 1) + " is not UTF-16");
    text = std::move(*read);
    readAs = "UTF-16";
  } else {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (bytes.find('\0') != std::string_view::npos) nulBytes();
    if (isUtf8(bytes)) {
      text = std::string(bytes);
    } else if (libraries) {
      text = detectedText(bytes, *libraries, readAs);
    } else if (looksLikeWindows1252(bytes)) {
      text = windows1252ToUtf8(bytes);
      readAs = "Windows-1252";
    } else {
      throw PlaylistError(0,
                          "it is not UTF-8 text and does not look like Windows-1252: give its "
                          "encoding with --encoding (such as --encoding windows-1251 or "
                          "--encoding shift-jis)");
    }
  }
  if (text.find('\0') != std::string::npos)
    throw PlaylistError(0, "it holds NUL characters, so it is not a playlist's text");
  if (mostlyControls(text)) notAPlaylist("binary data");
  return text;
}

std::string playlistText(std::string&& bytes, const std::optional<std::string>& encoding,
                         std::string& readAs, ImportLibraries* libraries) {
  // UTF-8 as it is, the commonest case, is kept rather than copied: a playlist of 16 MB is
  // then held once.
  const bool plain = !encoding && !bytes.starts_with("\xEF\xBB\xBF") &&
                     !bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF") &&
                     isUtf8(bytes);
  if (!plain) return playlistText(std::string_view(bytes), encoding, readAs, libraries);
  readAs.clear();
  if (const char* kind = binaryKind(bytes)) notAPlaylist(kind);
  if (bytes.find('\0') != std::string::npos) nulBytes();
  if (mostlyControls(bytes)) notAPlaylist("binary data");
  return std::move(bytes);
}

}  // namespace vorlix
