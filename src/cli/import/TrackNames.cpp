// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/TrackNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "cli/import/NearestCp437.h"
#include "cli/import/PlaylistText.h"
#include "text/AsciiCase.h"
#include "text/Blanks.h"

namespace vorlix {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isSideLetter(char c) {
  return c == 'A' || c == 'B' || c == 'C' || c == 'D' || c == 'a' || c == 'b';
}

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::array<std::string_view, 17> AudioExtensions = {
    "mp3", "flac", "ogg",  "oga", "opus", "m4a", "m4b",  "aac", "wav",
    "wma", "aif",  "aiff", "ape", "wv",   "mpc", "alac", "dsf"};

// The marks of a guest appearance, each with a blank either side, in lower case.
constexpr std::array<std::string_view, 4> GuestMarks = {" feat. ", " ft. ", " featuring ",
                                                        " feat "};

// A guest stays with the title: "A feat. B", "Song" is "A", "Song (feat. B)".
void moveGuest(std::string& artist, std::string& title) {
  const std::string lower = lowerAscii(artist);
  for (std::string_view mark : GuestMarks) {
    const auto at = lower.find(mark);
    if (at == std::string::npos || at == 0) continue;
    const std::string guest = artist.substr(at + 1);
    artist.resize(at);
    title += " (" + guest + ")";
    return;
  }
}

}  // namespace

std::string percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string localPathOf(std::string_view entry) {
  entry = trimBlanks(entry);
  const std::string lower = lowerAscii(entry.substr(0, 16));
  if (lower.starts_with("file://")) {
    std::string_view rest = entry.substr(7);
    if (lowerAscii(rest.substr(0, 9)) == "localhost") rest.remove_prefix(9);
    if (!rest.starts_with("/")) return "";  // another host's file
    return percentDecoded(rest);
  }
  if (entry.find("://") != std::string_view::npos) return "";
  if (entry.size() >= 2 && entry[1] == ':' && std::isalpha(static_cast<unsigned char>(entry[0])))
    return "";                               // C:\Music\…
  if (entry.starts_with("\\\\")) return "";  // \\server\share\…
  std::string path(entry);
  // A relative path a Windows player wrote: "..\Music\Song.mp3".
  if (path.find('/') == std::string::npos) std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool looksLikeAudioFileName(std::string_view text) {
  const auto dot = text.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string extension = lowerAscii(text.substr(dot + 1));
  for (std::string_view known : AudioExtensions)
    if (extension == known) return true;
  return false;
}

std::size_t leadingTrackNumber(std::string_view text, bool bareNumber) {
  std::size_t at = 0;
  // A side of a record: "A1", "B12".
  const bool side = text.size() > 1 && isSideLetter(text[0]) && isDigit(text[1]);
  if (side) at = 1;
  const std::size_t digitsFrom = at;
  while (at < text.size() && isDigit(text[at])) ++at;
  const std::size_t digits = at - digitsFrom;
  if (digits == 0 || digits > 3) return 0;
  // A disc and a track: "1-11 ", "2.03 ".
  bool discTrack = false;
  if (!side && at + 1 < text.size() && (text[at] == '-' || text[at] == '.') &&
      isDigit(text[at + 1])) {
    std::size_t end = at + 1;
    while (end < text.size() && isDigit(text[end])) ++end;
    if (end - at - 1 <= 3 && end < text.size() && text[end] == ' ') {
      at = end;
      discTrack = true;
    }
  }
  // Then blanks, a mark (- . )) and blanks, and the name itself.
  std::size_t end = at;
  const auto blanks = [&] {
    const std::size_t from = end;
    while (end < text.size() && (text[end] == ' ' || text[end] == '_')) ++end;
    return end - from;
  };
  const std::size_t before = blanks();
  const std::size_t markAt = end;
  while (end < text.size() && std::string_view("-.)").find(text[end]) != std::string_view::npos)
    ++end;
  const bool marked = end > markAt;
  const std::size_t after = blanks();
  if (end >= text.size() || (before == 0 && !marked)) return 0;
  // "7-Eleven" is a name: a dash straight after the number needs a blank after it.
  if (marked && before == 0 && after == 0 && text[markAt] == '-') return 0;
  if (marked || side || discTrack) return end;
  // A number and a blank alone: a track number where that is the custom (file names, numbered
  // lists), and only of two digits or more, so "7 Seconds" keeps its number.
  return bareNumber && digits >= 2 ? end : 0;
}

std::string nameFromFile(std::string_view path) {
  if (const auto query = path.find_first_of("?#");
      query != std::string_view::npos && path.find("://") != std::string_view::npos)
    path = path.substr(0, query);
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  if (const auto slash = path.find_last_of("/\\"); slash != std::string_view::npos)
    path.remove_prefix(slash + 1);
  // Old players escaped Latin-1 bytes ("Caf%E9"): a name that is not UTF-8 is read so.
  std::string name = percentDecoded(path);
  if (!decodeUtf8(name)) name = windows1252ToUtf8(name);
  // An extension is a few letters and digits after the last dot: "St. Elmo" has none.
  if (const auto dot = name.rfind('.');
      dot != std::string::npos && dot > 0 && name.size() - dot >= 2 && name.size() - dot <= 6 &&
      std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(),
                  [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
    name.resize(dot);
  for (char& c : name)
    if (c == '_') c = ' ';
  std::string_view rest = trimBlanks(name);
  rest.remove_prefix(leadingTrackNumber(rest, true));
  return std::string(trimBlanks(rest));
}

void splitArtistTitle(std::string_view name, std::string& artist, std::string& title) {
  name = trimBlanks(name);
  for (;;) {
    // The first of " - ", " – " or " — " (a hyphen, an en dash, an em dash).
    std::size_t dash = std::string_view::npos;
    std::size_t width = 0;
    for (std::string_view mark : {" - ", " \u2013 ", " \u2014 "}) {
      const auto at = name.find(mark);
      if (at < dash) {
        dash = at;
        width = mark.size();
      }
    }
    if (dash == std::string_view::npos) {
      artist.clear();
      title = std::string(name);
      return;
    }
    const std::string_view first = trimBlanks(name.substr(0, dash));
    // "05 - Song", "A1 - Song": a number, not an artist.
    const bool number =
        (!first.empty() && first.size() <= 3 && std::all_of(first.begin(), first.end(), isDigit)) ||
        (first.size() >= 2 && first.size() <= 3 && (first[0] == 'A' || first[0] == 'B') &&
         std::all_of(first.begin() + 1, first.end(), isDigit));
    if (number) {
      name = trimBlanks(name.substr(dash + width));
      continue;
    }
    artist = std::string(first);
    title = std::string(trimBlanks(name.substr(dash + width)));
    break;
  }
  moveGuest(artist, title);
}

void artistAndTitle(std::string_view artist, std::string_view title, std::string& outArtist,
                    std::string& outTitle) {
  artist = trimBlanks(artist);
  if (artist.empty()) {
    splitArtistTitle(title, outArtist, outTitle);
    return;
  }
  outArtist = std::string(artist);
  outTitle = std::string(trimBlanks(title));
  moveGuest(outArtist, outTitle);
}

std::optional<std::int64_t> clockMilliseconds(std::string_view text) {
  text = trimBlanks(text);
  if (text.empty() || text.size() > 16) return std::nullopt;
  std::array<std::int64_t, 3> parts{};
  std::size_t count = 0;
  std::size_t at = 0;
  std::int64_t fraction = 0;  // milliseconds
  while (true) {
    if (count == parts.size()) return std::nullopt;
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), parts[count]);
    if (error != std::errc{} || end == begin || parts[count] < 0) return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    ++count;
    if (at < text.size() && text[at] == ':') {
      ++at;
      continue;
    }
    if (at < text.size() && text[at] == '.') {
      // A fraction of a second, on the last part.
      std::int64_t scale = 100;
      ++at;
      const std::size_t from = at;
      while (at < text.size() && isDigit(text[at])) {
        fraction += (text[at] - '0') * scale;
        scale /= 10;
        ++at;
      }
      if (at == from) return std::nullopt;
    }
    break;
  }
  if (at != text.size()) return std::nullopt;
  // Every part after the first is below 60: "5:00", "1:02:03".
  for (std::size_t i = 1; i < count; ++i)
    if (parts[i] >= 60) return std::nullopt;
  std::int64_t seconds = 0;
  for (std::size_t i = 0; i < count; ++i) seconds = seconds * 60 + parts[i];
  if (seconds > 1'000'000'000) return std::nullopt;
  const std::int64_t ms = seconds * 1000 + fraction;
  if (ms <= 0) return std::nullopt;
  return ms;
}

}  // namespace vorlix
