/*
 * Reads the text of an M3U playlist, a CUE sheet or a plain list into a Playlist. The parsers do
 * not decode, so bytes in another encoding have to pass through playlistText first; playlistFormat
 * then picks the format and parsePlaylist the parser. Each parser splits the text with linesOf and
 * walks the lines once, counting from 1 with blank lines included, so that tracks and errors can
 * name their line. A length that is not known stays unset. No state passes from one parse to the
 * next, apart from a numeric locale made once.
 */
#include "cli/Playlist.h"

#include <locale.h>
#include <stdlib.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "cli/NearestCp437.h"
#include "text/Blanks.h"
#include "text/Cp437.h"
#include "text/Utf8.h"

namespace vorlix {

namespace {

// The lines of a text, each without its line end (13 10, a lone 10 or a lone 13).
std::vector<std::string_view> linesOf(std::string_view text) {
  // The lines are views into the text, so it has to outlive them. Empty lines are kept, as the
  // parsers number lines by counting: "a\r\n\r\nb" gives "a", "" and "b". A line end at the very
  // end adds no empty last line.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // Steps over the 10 of a 13 10 pair; otherwise it would count as a second, empty line and put
    // the later line numbers out.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string_view trim(std::string_view s) {
  return trimBlanks(s);
}

// Only the line is upper-cased, so the word has to be given in capitals. A blank or the line's end
// must follow it, which keeps "TRACKS" from matching "TRACK"; a word ending in a colon needs
// neither, as its value may follow directly.
bool startsWithWord(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(line[i])) != word[i]) return false;
  return line.size() == word.size() || word.back() == ':' || line[word.size()] == ' ' ||
         line[word.size()] == '\t';
}

std::string lineNumbered(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// A track named after its file: the last part of the path without its extension, and without
// a leading track number ("03 - Song.mp3").
std::string nameFromPath(std::string_view path) {
  if (const auto slash = path.find_last_of("/\\"); slash != std::string_view::npos)
    path.remove_prefix(slash + 1);
  // A dot in first place does not start an extension, so a name such as ".mp3" is not cut down to
  // nothing.
  if (const auto dot = path.rfind('.'); dot != std::string_view::npos && dot > 0)
    path = path.substr(0, dot);
  std::size_t digits = 0;
  // Takes at most three digits: in "1999" a fourth digit follows instead of a separator, so the
  // name stays whole.
  while (digits < path.size() && digits < 3 &&
         std::isdigit(static_cast<unsigned char>(path[digits])))
    ++digits;
  if (digits > 0) {
    std::size_t rest = digits;
    while (rest < path.size() &&
           std::string_view(" ._-)").find(path[rest]) != std::string_view::npos)
      ++rest;
    // The number goes only when a separator follows it and something is left after that. "03 -
    // Song" becomes "Song", while "07" alone stays "07" rather than giving an empty title.
    if (rest > digits && rest < path.size()) path.remove_prefix(rest);
  }
  return std::string(trim(path));
}

// The seconds of an #EXTINF line; -1 and 0 mean the length is unknown. Read by strtod in the
// "C" locale, not the C++ library's from_chars, whose doubles bring in the maths library and
// its memory at every start; what from_chars would not read as a length above 0 (blanks, a
// sign, a hexadecimal number) is refused first.
std::optional<std::int64_t> extinfMilliseconds(std::string_view number) {
  if (number.empty() || !(std::isdigit(static_cast<unsigned char>(number[0])) || number[0] == '.'))
    return std::nullopt;
  if (number.starts_with("0x") || number.starts_with("0X")) return std::nullopt;
  // Made at the first call and kept for the whole run. It makes a point the decimal sign whatever
  // locale the program runs in; should newlocale fail, the null sends the reading to strtod in the
  // current locale.
  static const locale_t plain = ::newlocale(LC_NUMERIC_MASK, "C", locale_t{});
  // strtod needs a closing null, which a view into the line does not have.
  const std::string text(number);
  char* end = nullptr;
  const double seconds =
      plain ? ::strtod_l(text.c_str(), &end, plain) : std::strtod(text.c_str(), &end);
  // Nothing was converted, as with a lone "." that passed the first test.
  if (end == text.c_str()) return std::nullopt;
  // Written as !(seconds > 0) so that a value that is not a number is refused too. The upper bound
  // also stops infinity and keeps the conversion to an integer in range.
  if (!(seconds > 0) || seconds > 1e7) return std::nullopt;
  // Adding a half rounds to the nearest millisecond: 2.3456 seconds gives 2346.
  return static_cast<std::int64_t>(seconds * 1000 + 0.5);
}

Playlist parseM3uLines(const std::vector<std::string_view>& lines) {
  Playlist playlist;
  struct Info {
    std::optional<std::int64_t> milliseconds;
    std::string name;
    int line = 0;
  };
  // The last #EXTINF still waiting for its entry. The next line that is not a comment uses it up,
  // a further #EXTINF replaces it, other # lines leave it waiting, and one with no entry after it
  // is dropped.
  std::optional<Info> info;
  int number = 0;
  for (std::string_view raw : lines) {
    ++number;
    const std::string_view line = trim(raw);
    if (line.empty()) continue;
    if (startsWithWord(line, "#EXTINF:")) {
      std::string_view rest = line.substr(8);
      std::size_t end = 0;
      while (end < rest.size() && rest[end] != ',' && rest[end] != ' ') ++end;
      // The length ends at the first comma or space. In "#EXTINF:-1 id=\"a, b\",Song" the number
      // is "-1", which gives no length, and the scan below passes the quoted comma and finds
      // "Song".
      Info next{extinfMilliseconds(rest.substr(0, end)), "", number};
      // The name follows the first comma outside the quoted attributes.
      bool quoted = false;
      for (std::size_t i = end; i < rest.size(); ++i) {
        if (rest[i] == '"') quoted = !quoted;
        if (rest[i] == ',' && !quoted) {
          next.name = std::string(trim(rest.substr(i + 1)));
          break;
        }
      }
      info = std::move(next);
    } else if (startsWithWord(line, "#PLAYLIST:")) {
      playlist.title = std::string(trim(line.substr(10)));
    } else if (line.front() != '#') {
      Track track;
      track.line = number;
      std::string name = nameFromPath(line);
      if (info) {
        track.milliseconds = info->milliseconds;
        // With an #EXTINF the track takes the line of that tag, not of its path. The name from the
        // path serves only when the tag has none.
        track.line = info->line;
        if (!info->name.empty()) name = info->name;
      }
      splitArtistTitle(name, track.artist, track.title);
      playlist.tracks.push_back(std::move(track));
      // Without this the next entry that has no #EXTINF of its own would take over this track's
      // length and name.
      info.reset();
    }
  }
  return playlist;
}

// The value of a CUE command: a quoted string, or the rest of the line.
std::string cueValue(std::string_view rest) {
  rest = trim(rest);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    const auto close = rest.find('"');
    // When the closing quote is missing, the rest of the line is the value; with one, whatever
    // follows it is dropped.
    return std::string(close == std::string_view::npos ? rest : rest.substr(0, close));
  }
  return std::string(rest);
}

// "mm:ss:ff" in frames of 1/75 second.
std::optional<std::int64_t> cueFrames(std::string_view time) {
  std::array<std::int64_t, 3> parts{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const char* begin = time.data() + at;
    const auto [end, error] = std::from_chars(begin, time.data() + time.size(), parts[i]);
    // from_chars takes a minus sign, so negative parts are refused here.
    if (error != std::errc{} || end == begin || parts[i] < 0) return std::nullopt;
    at = static_cast<std::size_t>(end - time.data());
    if (i < 2) {
      if (at >= time.size() || time[at] != ':') return std::nullopt;
      ++at;
    }
  }
  // The whole text must be used up. Minutes may run past 59, as there is no hour part, but have a
  // cap. "03:25:40" gives (3 * 60 + 25) * 75 + 40 = 15415 frames.
  if (at != time.size() || parts[1] >= 60 || parts[2] >= 75 || parts[0] > 100000)
    return std::nullopt;
  return (parts[0] * 60 + parts[1]) * 75 + parts[2];
}

Playlist parseCueLines(const std::vector<std::string_view>& lines) {
  Playlist playlist;
  std::string sheetPerformer;
  struct CueTrack {
    Track track;
    // Tells a track without a PERFORMER from one whose PERFORMER is empty; only the former takes
    // the sheet's.
    bool hasPerformer = false;
    int file = 0;
    std::optional<std::int64_t> start;  // INDEX 01, in frames
    bool audio = true;
  };
  std::vector<CueTrack> tracks;
  // Counts the FILE lines. Index times start again with each file, so only tracks with the same
  // count can be compared.
  int file = 0;
  int number = 0;
  for (std::string_view raw : lines) {
    ++number;
    const std::string_view line = trim(raw);
    const auto space = line.find_first_of(" \t");
    const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space);
    if (startsWithWord(line, "FILE")) {
      ++file;
    } else if (startsWithWord(line, "TRACK")) {
      CueTrack next;
      next.track.line = number;
      next.file = file;
      const std::string_view fields = trim(rest);
      const auto gap = fields.find_first_of(" \t");
      const std::string_view type = gap == std::string_view::npos ? "" : trim(fields.substr(gap));
      // A track without a type counts as audio. Others are marked but kept in the list, as the
      // audio track before them needs their start for its own length.
      next.audio = type.empty() || startsWithWord(type, "AUDIO");
      // Stands until a TITLE follows: "TRACK 03 AUDIO" is first called "Track 03".
      next.track.title = "Track " + std::string(fields.substr(0, gap));
      tracks.push_back(std::move(next));
    } else if (startsWithWord(line, "TITLE")) {
      (tracks.empty() ? playlist.title : tracks.back().track.title) = cueValue(rest);
    } else if (startsWithWord(line, "PERFORMER")) {
      if (tracks.empty()) {
        sheetPerformer = cueValue(rest);
      } else {
        tracks.back().track.artist = cueValue(rest);
        tracks.back().hasPerformer = true;
      }
    } else if (startsWithWord(line, "INDEX") && !tracks.empty()) {
      const std::string_view fields = trim(rest);
      const auto gap = fields.find_first_of(" \t");
      if (gap == std::string_view::npos)
        throw PlaylistError(number, lineNumbered(number, "an INDEX without a time"));
      // Stays -1 when the number can't be read, and the line then sets no start. The time of each
      // INDEX line is checked, but only that of INDEX 01 is used.
      int index = -1;
      std::from_chars(fields.data(), fields.data() + gap, index);
      const auto frames = cueFrames(trim(fields.substr(gap)));
      if (!frames)
        throw PlaylistError(number, lineNumbered(number, "an INDEX time is not mm:ss:ff"));
      if (index == 1) tracks.back().start = frames;
    }
  }
  // Lengths need the start of the following track, so they are worked out only after the last line
  // is read.
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    CueTrack& t = tracks[i];
    if (!t.audio) continue;
    if (!t.hasPerformer) t.track.artist = sheetPerformer;
    if (i + 1 < tracks.size()) {
      const CueTrack& next = tracks[i + 1];
      // The last track of a file gets no length, since the sheet does not say where the file ends;
      // nor does one whose successor does not start later. Starts at 0 and 15415 frames give 15415
      // * 1000 / 75 = 205533 ms, rounded down.
      if (t.start && next.start && next.file == t.file && *next.start > *t.start)
        t.track.milliseconds = (*next.start - *t.start) * 1000 / 75;
    }
    playlist.tracks.push_back(std::move(t.track));
  }
  return playlist;
}

Playlist parsePlainTextLines(const std::vector<std::string_view>& lines) {
  Playlist playlist;
  int number = 0;
  int breakLine = 0;
  for (std::string_view raw : lines) {
    ++number;
    const std::string_view line = trim(raw);
    if (line.empty()) continue;
    // Three or more hyphens and nothing else make a side break; "--" is still a track title.
    if (line.size() >= 3 && line.find_first_not_of('-') == std::string_view::npos) {
      if (playlist.side1Tracks)
        throw PlaylistError(
            number,
            lineNumbered(number, "a second '---', but a tape has two sides (the first is on line " +
                                     std::to_string(breakLine) + ")"));
      // The number of tracks read before the break: three titles and then "---" give 3.
      playlist.side1Tracks = playlist.tracks.size();
      breakLine = number;
      continue;
    }
    Track track;
    // The whole line becomes the title; unlike an M3U name it is not split into artist and title
    // here.
    track.title = std::string(line);
    track.line = number;
    playlist.tracks.push_back(std::move(track));
  }
  return playlist;
}

}  // namespace

// Splits at the earliest dash with blanks around it, so a hyphen inside a word does not count:
// "Artist - Song - Live" gives "Artist" and "Song - Live". Without one the whole name is the title
// and the artist is emptied. The name must not view the artist string, which is written before the
// title is cut out.
void splitArtistTitle(std::string_view name, std::string& artist, std::string& title) {
  // The first of " - ", " – " or " — " (a hyphen, an en dash, an em dash).
  std::size_t dash = std::string_view::npos;
  std::size_t width = 0;
  for (std::string_view mark : {" - ", " \u2013 ", " \u2014 "}) {
    const auto at = name.find(mark);
    // npos is the largest value, so a mark that was not found never wins and the first one found
    // always does.
    if (at < dash) {
      dash = at;
      // Kept for each mark because the lengths differ: a hyphen with its blanks is 3 bytes, either
      // longer dash in UTF-8 is 5.
      width = mark.size();
    }
  }
  if (dash == std::string_view::npos) {
    artist.clear();
    title = std::string(trim(name));
    return;
  }
  artist = std::string(trim(name.substr(0, dash)));
  title = std::string(trim(name.substr(dash + width)));
}

// A known extension decides before the content is looked at, so a .cue file that begins with
// #EXTM3U is still read as a CUE sheet. What neither settles is plain text.
PlaylistFormat playlistFormat(std::string_view fileName, std::string_view text) {
  std::string extension;
  if (const auto dot = fileName.rfind('.'); dot != std::string_view::npos)
    for (char c : fileName.substr(dot + 1))
      extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The last dot was in a folder's name, as in "my.lists/songs", so the file itself has no
  // extension.
  if (extension.find('/') != std::string::npos) extension.clear();
  if (extension == "m3u" || extension == "m3u8") return PlaylistFormat::M3u;
  if (extension == "cue") return PlaylistFormat::Cue;
  if (startsWithWord(trim(text), "#EXTM3U")) return PlaylistFormat::M3u;
  return PlaylistFormat::PlainText;
}

std::string playlistText(std::string_view bytes, bool& wasUtf8) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // Refused before the UTF-8 test, as such a text would otherwise fail it and be read byte by byte
  // as Windows-1252.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    throw PlaylistError(0, "the file is UTF-16 text; save it as UTF-8");
  // The choice is for the whole text: a single bad sequence anywhere makes every byte
  // Windows-1252. Pure ASCII counts as UTF-8.
  wasUtf8 = decodeUtf8(bytes).has_value();
  if (wasUtf8) return std::string(bytes);
  // Windows-1252: Latin-1 with printable characters in 128-159.
  static constexpr std::array<char32_t, 32> high = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178,
  };
  std::string text;
  for (char ch : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative, and both the range test and the
    // table index would go wrong.
    const auto byte = static_cast<unsigned char>(ch);
    // Only 0x80 to 0x9F go through the table. Byte 0x80 gives entry 0, U+20AC, while 0xE9 is
    // outside it and is its own code point, U+00E9.
    appendUtf8(text, byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : byte);
  }
  return text;
}

Playlist parseM3u(std::string_view text) {
  return parseM3uLines(linesOf(text));
}

Playlist parseCue(std::string_view text) {
  return parseCueLines(linesOf(text));
}

Playlist parsePlainText(std::string_view text) {
  return parsePlainTextLines(linesOf(text));
}

// The switch has no default, so a compiler can warn when a new format lacks a case. Plain text
// leaves the switch and shares the last return, which also ends the function for a value outside
// the enumeration.
Playlist parsePlaylist(PlaylistFormat format, std::string_view text) {
  switch (format) {
    case PlaylistFormat::M3u:
      return parseM3u(text);
    case PlaylistFormat::Cue:
      return parseCue(text);
    case PlaylistFormat::PlainText:
      break;
  }
  return parsePlainText(text);
}

}  // namespace vorlix
