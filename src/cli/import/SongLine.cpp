// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/SongLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "cli/import/PlaylistLabel.h"
#include "cli/import/PlaylistLines.h"
#include "text/AsciiCase.h"
#include "text/WordWrap.h"

namespace vorlix {

namespace {

bool isBlank(char c) {
  return c == ' ';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Words that a version or credit part is made of, as the start of a word in lower case; and
// those that make one only at its start ("with Guest", "From \"Film\" Soundtrack"), which
// in the middle of a title are words of it.
constexpr std::array<std::string_view, 21> VersionWords = {
    "remaster",   "edit",   "version",   "mono",        "stereo",   "remix",        "mix",
    "soundtrack", "deluxe", "bonus",     "demo",        "acoustic", "instrumental", "extended",
    "single",     "radio",  "re-record", "anniversary", "ost",      "explicit",     "unplugged"};
constexpr std::array<std::string_view, 8> LeadingVersionWords = {
    "feat", "ft.", "ft ", "featuring", "with ", "from ", "live", "prod."};

bool isYear(std::string_view word) {
  return word.size() == 4 && (word.starts_with("19") || word.starts_with("20")) &&
         std::all_of(word.begin(), word.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Whether a bracket's or a dashed tail's text is a version or credit part: a word of a
// version ("2011 Remaster", "Radio Edit", "Live at Wembley", "with Guest") or a year alone.
bool isVersionText(std::string_view text) {
  const std::string lower = lowerAscii(trimmed(text)) + " ";
  if (lower.size() == 5 && isYear(std::string_view(lower).substr(0, 4))) return true;
  for (std::string_view word : LeadingVersionWords)
    if (lower.starts_with(word)) return true;
  for (std::string_view word : VersionWords) {
    for (std::size_t at = lower.find(word); at != std::string::npos;
         at = lower.find(word, at + 1)) {
      const bool wordStart = at == 0 || !std::isalnum(static_cast<unsigned char>(lower[at - 1]));
      if (wordStart) return true;
    }
  }
  return false;
}

// A part at the end of a title: a bracket "(...)"/"[...]", or a tail after " - ".
struct TitlePart {
  std::size_t from = 0;  // where it starts, with the blanks before it
  bool version = false;
};

// The parts at the end of a title, last first: "Song (feat. X) [2011 Remaster]" has two.
std::vector<TitlePart> trailingParts(std::string_view title) {
  std::vector<TitlePart> parts;
  std::size_t end = title.size();
  while (end > 0 && parts.size() < 6) {
    while (end > 0 && isBlank(title[end - 1])) --end;
    if (end == 0) break;
    const char close = title[end - 1];
    if (close == ')' || close == ']') {
      const char open = close == ')' ? '(' : '[';
      int depth = 0;
      std::size_t at = end;
      while (at > 0) {
        --at;
        if (title[at] == close) ++depth;
        if (title[at] == open && --depth == 0) break;
      }
      if (depth != 0 || at == 0) break;
      std::size_t from = at;
      while (from > 0 && isBlank(title[from - 1])) --from;
      if (from == 0) break;
      parts.push_back({from, isVersionText(title.substr(at + 1, end - at - 2))});
      end = from;
      continue;
    }
    // A dashed tail: "Song - 2011 Remaster", "Song - Live at Wembley".
    const std::size_t dash = title.substr(0, end).rfind(" - ");
    if (dash == std::string_view::npos || dash == 0) break;
    const std::string_view tail = title.substr(dash + 3, end - dash - 3);
    if (!isVersionText(tail)) break;
    parts.push_back({dash, true});
    end = dash;
  }
  // A guest written without brackets: "Song feat. Guest".
  const std::string lower = lowerAscii(title.substr(0, end));
  for (std::string_view mark : {" feat. ", " ft. ", " featuring ", " feat "}) {
    const auto at = lower.find(mark);
    if (at != std::string::npos && at > 0) {
      parts.push_back({at, true});
      break;
    }
  }
  return parts;
}

// Words that need the next one: a line never ends on them.
// So are the marks of a number ("No.", "Op."), whose number is what counts.
constexpr std::array<std::string_view, 31> OpenWords = {
    "to",   "of",  "the", "a",         "an",  "and", "for",  "in",   "on",  "with", "feat.",
    "feat", "ft.", "ft",  "featuring", "at",  "by",  "from", "or",   "vs.", "vs",   "de",
    "la",   "le",  "der", "die",       "no.", "op.", "pt.",  "vol.", "nr."};

bool isSeparator(char c) {
  return c == '-' || c == '&' || c == ',' || c == ';' || c == '/' || c == ':' || c == '+';
}

// Where an unclosed bracket opens, or npos.
std::size_t unclosedBracket(std::string_view text) {
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(' || text[i] == '[') open.push_back(i);
    if ((text[i] == ')' || text[i] == ']') && !open.empty()) open.pop_back();
  }
  return open.empty() ? std::string_view::npos : open.front();
}

std::string_view lastWord(std::string_view text) {
  const auto blank = text.rfind(' ');
  return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

bool isOpenWord(std::string_view word) {
  const std::string lower = lowerAscii(word);
  return std::find(OpenWords.begin(), OpenWords.end(), lower) != OpenWords.end();
}

// The text without what it may not end on; the text as it was when nothing would be left.
std::string withoutHanging(std::string_view text) {
  std::string_view kept = trimmed(text);
  for (;;) {
    const std::string_view before = kept;
    if (const auto open = unclosedBracket(kept); open != std::string_view::npos)
      kept = trimmed(kept.substr(0, open));
    while (!kept.empty() && (isSeparator(kept.back()) || isBlank(kept.back())))
      kept.remove_suffix(1);
    const std::string_view word = lastWord(kept);
    if (word.size() < kept.size() && isOpenWord(word))
      kept = trimmed(kept.substr(0, kept.size() - word.size()));
    if (kept == before) break;
  }
  return kept.empty() ? std::string(trimmed(text)) : std::string(kept);
}

// The most of the text that fits in `room` ending at a word, with nothing hanging at its end;
// nothing when not even its first word fits.
std::optional<std::string> atWord(std::string_view text, std::size_t room) {
  if (text.size() <= room) return std::string(text);
  std::size_t cut = room;
  while (cut > 0 && !isBlank(text[cut])) --cut;
  if (cut == 0) return std::nullopt;
  std::string kept = withoutHanging(text.substr(0, cut));
  if (kept.size() > room || endsHanging(kept)) return std::nullopt;
  return kept;
}

// The first artist of a joined list ("A;B", "A / B", "A, B & C"), or nothing.
std::optional<std::string> firstOfArtists(std::string_view artist) {
  std::size_t at = artist.find_first_of(";/");
  if (const auto comma = artist.find(", "); comma != std::string_view::npos)
    at = std::min(at, comma);
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  const std::string_view first = trimmed(artist.substr(0, at));
  if (first.empty()) return std::nullopt;
  return std::string(first);
}

std::string joined(std::string_view artist, std::string_view title) {
  if (artist.empty()) return std::string(title);
  if (title.empty()) return std::string(artist);
  return std::string(artist) + " - " + std::string(title);
}

// The title without its version parts, one at a time from its end, until the line fits;
// every version part gone when it does not. A part that is no version ("(Part 2)") stays.
std::string withoutVersions(std::string_view artist, std::string_view title, std::size_t limit) {
  std::string kept(title);
  const std::vector<TitlePart> parts = trailingParts(title);
  for (std::size_t n = 0; n < parts.size(); ++n) {
    if (joined(artist, kept).size() <= limit) break;
    if (!parts[n].version) continue;
    // The parts after this one start where it ends; what comes before it is as it was.
    const std::size_t end = n == 0 ? title.size() : parts[n - 1].from;
    kept.erase(parts[n].from, end - parts[n].from);
  }
  // What is left ends as a line may: "Song of - Live" is "Song".
  return kept.size() < title.size() ? withoutHanging(kept) : std::string(trimmed(kept));
}

// A title without the quotes around it and the "..." after it, which only decorate it.
std::string_view undecorated(std::string_view title) {
  title = trimmed(title);
  if (title.ends_with("...")) title = trimmed(title.substr(0, title.size() - 3));
  if (title.size() > 2 && title.front() == '"' && title.back() == '"' &&
      title.substr(1, title.size() - 2).find('"') == std::string_view::npos)
    title = title.substr(1, title.size() - 2);
  return title;
}

}  // namespace

std::string withoutHangingEnd(std::string_view text) {
  return withoutHanging(text);
}

std::optional<std::string> firstArtist(std::string_view artist) {
  return firstOfArtists(artist);
}

bool endsHanging(std::string_view line) {
  line = trimmed(line);
  if (line.empty()) return false;
  if (unclosedBracket(line) != std::string_view::npos) return true;
  if (isSeparator(line.back())) return true;
  const std::string_view word = lastWord(line);
  return word.size() < line.size() && isOpenWord(word);
}

ShortenedLine shortenSongLine(const SongText& song, std::size_t limit) {
  const std::string whole = joined(song.artist, song.title);
  if (whole.size() <= limit) return {whole, false, false};
  const std::string title = withoutVersions(song.artist, undecorated(song.title), limit);
  const std::string plain = joined(song.artist, title);
  if (plain.size() <= limit) return {plain, true, false};

  ShortenedLine line{"", true, true};
  // The first of a list of artists, and the whole title.
  const std::optional<std::string> first = firstOfArtists(song.artist);
  if (first && joined(*first, title).size() <= limit) {
    line.text = joined(*first, title);
    return line;
  }
  const std::string& artist = first ? *first : song.artist;
  if (artist.empty()) {
    if (auto kept = atWord(title, limit)) {
      line.text = *kept;
      return line;
    }
  } else if (artist.size() + 3 < limit) {
    // The whole artist and as much of the title as fits at a word.
    // A title cut to a word that needs the next is no title: "Queen - feat." is "Queen".
    if (auto kept = atWord(title, limit - artist.size() - 3);
        kept && !endsHanging(joined(artist, *kept))) {
      line.text = joined(artist, *kept);
      return line;
    }
  }
  if (!artist.empty() && artist.size() <= limit && !endsHanging(artist)) {
    line.text = artist;
    return line;
  }
  line.text = withoutHanging(cutAtWord(plain, limit));
  return line;
}

namespace {

// Where the part of a title that tells it apart from `other` begins: after the last ": ",
// " - " or ", " before their first difference, at a bracket, or at the word the difference is
// in.
std::size_t distinctFrom(std::string_view title, std::string_view other) {
  std::size_t differ = 0;
  while (differ < title.size() && differ < other.size() && title[differ] == other[differ]) ++differ;
  std::size_t best = std::string_view::npos;
  for (std::string_view mark : {": ", " - ", ", ", " ("}) {
    const auto at = title.substr(0, differ).rfind(mark);
    if (at == std::string_view::npos) continue;
    const std::size_t after = mark == std::string_view(" (") ? at + 1 : at + mark.size();
    if (best == std::string_view::npos || after > best) best = after;
  }
  if (best != std::string_view::npos) return best;
  std::size_t word = differ;
  while (word > 0 && !isBlank(title[word - 1])) --word;
  return word;
}

// A line of the shared part cut short and the part that tells it apart kept whole, the artist
// whole; nothing where the part does not fit so.
std::optional<ShortenedLine> keepingDifference(const SongText& song, std::size_t from,
                                               std::size_t limit) {
  const std::string_view title(song.title);
  std::string_view head = trimmed(title.substr(0, from));
  while (!head.empty() && (isSeparator(head.back()) || isBlank(head.back()))) head.remove_suffix(1);
  const std::string_view tail = trimmed(title.substr(from));
  const std::string mark = tail.starts_with("(") ? " " : ": ";
  const std::string artistPart = song.artist.empty() ? "" : song.artist + " - ";
  if (tail.empty() || artistPart.size() >= limit) return std::nullopt;
  std::string text;
  if (artistPart.size() + tail.size() <= limit) {
    const std::size_t room = limit - artistPart.size() - tail.size();
    const auto kept = room > mark.size() ? atWord(head, room - mark.size()) : std::nullopt;
    text = artistPart + (kept ? *kept + mark : std::string()) + std::string(tail);
  } else if (auto kept = atWord(tail, limit - artistPart.size())) {
    text = artistPart + *kept;
  } else {
    return std::nullopt;
  }
  text = withoutHanging(text);
  if (text.size() > limit || endsHanging(text) || !text.starts_with(artistPart))
    return std::nullopt;
  return ShortenedLine{text, true, true};
}

}  // namespace

std::vector<ShortenedLine> sideSongLines(const std::vector<SongText>& songs, std::size_t limit) {
  std::vector<ShortenedLine> lines;
  lines.reserve(songs.size());
  for (const SongText& song : songs) lines.push_back(shortenSongLine(song, limit));
  // Compared as each came out alone, so that the same song twice still comes out the same.
  const std::vector<ShortenedLine> alone = lines;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (!alone[k].shortened) continue;
    const std::string whole = joined(songs[k].artist, songs[k].title);
    for (std::size_t other = 0; other < lines.size(); ++other) {
      if (alone[other].text != alone[k].text ||
          joined(songs[other].artist, songs[other].title) == whole)
        continue;
      if (auto apart =
              keepingDifference(songs[k], distinctFrom(songs[k].title, songs[other].title), limit))
        lines[k] = *apart;
      break;
    }
  }
  return lines;
}

}  // namespace vorlix
