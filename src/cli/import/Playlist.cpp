// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/Playlist.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>

#include "cli/import/PlaylistText.h"
#include "cli/import/TrackNames.h"
#include "text/Blanks.h"

namespace vorlix {

namespace {

// The lines of a text, each without its line end (13 10, a lone 10 or a lone 13).
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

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

// A length a playlist gives: nothing for "unknown" (-1, 0, nothing at all); a warning for
// what is not a length.
}  // namespace

std::optional<std::int64_t> lengthGiven(std::string_view text, int line, Playlist& playlist) {
  text = trimBlanks(text);
  if (text.empty() || text == "-1" || text == "0" || text == "-1.0" || text == "0.0")
    return std::nullopt;
  const auto ms = clockMilliseconds(text);
  if (!ms)
    playlist.warnings.push_back("line " + std::to_string(line) + ": the length '" +
                                std::string(text.substr(0, 20)) +
                                "' is not a running time: the length is taken as unknown");
  return ms;
}

std::optional<std::int64_t> millisecondsGiven(std::string_view text, int line, Playlist& playlist) {
  const auto ms = lengthGiven(text, line, playlist);
  if (!ms || text.find(':') != std::string_view::npos) return ms;
  const std::int64_t count = (*ms + 500) / 1000;
  return count > 0 ? std::optional(count) : std::nullopt;
}

namespace {

// A track named by a name as a playlist gives it; a player's file name in place of one
// ("05 - Song.mp3") is read as a file name.
void nameTrack(Track& track, std::string_view name) {
  // "Some_Band_-_Some_Song": a file's name, as a player writes one in place of a title.
  if (name.find('_') != std::string_view::npos && name.find(' ') == std::string_view::npos) {
    splitArtistTitle(nameFromFile(std::string(name) + ".x"), track.artist, track.title);
    return;
  }
  if (looksLikeAudioFileName(name)) {
    splitArtistTitle(nameFromFile(name), track.artist, track.title);
    track.namedAfterFile = true;
  } else {
    splitArtistTitle(name, track.artist, track.title);
  }
}

void nameTrackAfterFile(Track& track, std::string_view location) {
  splitArtistTitle(nameFromFile(location), track.artist, track.title);
  track.namedAfterFile = true;
}

Playlist parseM3uLines(const std::vector<std::string_view>& lines) {
  Playlist playlist;
  struct Info {
    std::optional<std::int64_t> milliseconds;
    std::string name;
    int line = 0;
  };
  std::optional<Info> info;
  std::string artist;  // #EXTART
  int number = 0;
  for (std::string_view raw : lines) {
    ++number;
    const std::string_view line = trimBlanks(raw);
    if (line.empty()) continue;
    if (startsWithWord(line, "#EXTINF:")) {
      const std::string_view rest = line.substr(8);
      std::size_t end = 0;
      while (end < rest.size() && rest[end] != ',' && rest[end] != ' ') ++end;
      Info next;
      next.line = number;
      next.milliseconds = lengthGiven(rest.substr(0, end), number, playlist);
      // The name follows the first comma outside the quoted attributes.
      bool quoted = false;
      for (std::size_t i = end; i < rest.size(); ++i) {
        if (rest[i] == '"') quoted = !quoted;
        if (rest[i] == ',' && !quoted) {
          next.name = std::string(trimBlanks(rest.substr(i + 1)));
          break;
        }
      }
      info = std::move(next);
    } else if (startsWithWord(line, "#EXTART:")) {
      artist = std::string(trimBlanks(line.substr(8)));
    } else if (startsWithWord(line, "#PLAYLIST:")) {
      playlist.title = std::string(trimBlanks(line.substr(10)));
    } else if (line.front() != '#') {
      Track track;
      track.line = number;
      track.location = std::string(line);
      if (info && !info->name.empty())
        nameTrack(track, info->name);
      else
        nameTrackAfterFile(track, line);
      if (info) {
        track.milliseconds = info->milliseconds;
        track.line = info->line;
      }
      if (!artist.empty() && track.artist.empty()) track.artist = artist;
      playlist.tracks.push_back(std::move(track));
      info.reset();
      artist.clear();
    }
  }
  return playlist;
}

// The value of a CUE command: a quoted string, or the rest of the line.
std::string cueValue(std::string_view rest) {
  rest = trimBlanks(rest);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    const auto close = rest.find('"');
    return std::string(close == std::string_view::npos ? rest : rest.substr(0, close));
  }
  return std::string(rest);
}

// A FILE command's file: quoted, or the words before the type.
std::string cueFile(std::string_view rest) {
  rest = trimBlanks(rest);
  if (!rest.empty() && rest.front() == '"') return cueValue(rest);
  const auto gap = rest.find_last_of(" \t");
  return std::string(trimBlanks(gap == std::string_view::npos ? rest : rest.substr(0, gap)));
}

// "mm:ss:ff" in frames of 1/75 second.
std::optional<std::int64_t> cueFrames(std::string_view time) {
  std::array<std::int64_t, 3> parts{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const char* begin = time.data() + at;
    const auto [end, error] = std::from_chars(begin, time.data() + time.size(), parts[i]);
    if (error != std::errc{} || end == begin || parts[i] < 0) return std::nullopt;
    at = static_cast<std::size_t>(end - time.data());
    if (i < 2) {
      if (at >= time.size() || time[at] != ':') return std::nullopt;
      ++at;
    }
  }
  if (at != time.size() || parts[1] >= 60 || parts[2] >= 75 || parts[0] > 100000)
    return std::nullopt;
  return (parts[0] * 60 + parts[1]) * 75 + parts[2];
}

Playlist parseCueLines(const std::vector<std::string_view>& lines) {
  Playlist playlist;
  struct CueTrack {
    Track track;
    bool hasPerformer = false;
    int file = 0;
    std::optional<std::int64_t> start;  // INDEX 01, in frames
    bool audio = true;
  };
  std::vector<CueTrack> tracks;
  std::vector<std::string> files;
  int number = 0;
  for (std::string_view raw : lines) {
    ++number;
    const std::string_view line = trimBlanks(raw);
    const auto space = line.find_first_of(" \t");
    const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space);
    if (startsWithWord(line, "FILE")) {
      files.push_back(cueFile(rest));
    } else if (startsWithWord(line, "TRACK")) {
      CueTrack next;
      next.track.line = number;
      next.file = static_cast<int>(files.size());
      if (!files.empty()) next.track.location = files.back();
      const std::string_view fields = trimBlanks(rest);
      const auto gap = fields.find_first_of(" \t");
      const std::string_view type =
          gap == std::string_view::npos ? "" : trimBlanks(fields.substr(gap));
      next.audio = type.empty() || startsWithWord(type, "AUDIO");
      next.track.title = "Track " + std::string(fields.substr(0, gap));
      tracks.push_back(std::move(next));
    } else if (startsWithWord(line, "TITLE")) {
      (tracks.empty() ? playlist.title : tracks.back().track.title) = cueValue(rest);
    } else if (startsWithWord(line, "PERFORMER")) {
      if (tracks.empty()) {
        playlist.albumArtist = cueValue(rest);
      } else {
        tracks.back().track.artist = cueValue(rest);
        tracks.back().hasPerformer = true;
      }
    } else if (startsWithWord(line, "INDEX") && !tracks.empty()) {
      const std::string_view fields = trimBlanks(rest);
      const auto gap = fields.find_first_of(" \t");
      if (gap == std::string_view::npos)
        throw PlaylistError(number, lineNumbered(number, "an INDEX without a time"));
      int index = -1;
      std::from_chars(fields.data(), fields.data() + gap, index);
      const auto frames = cueFrames(trimBlanks(fields.substr(gap)));
      if (!frames)
        throw PlaylistError(number, lineNumbered(number, "an INDEX time is not mm:ss:ff"));
      if (index == 1) tracks.back().start = frames;
    }
  }
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    CueTrack& t = tracks[i];
    if (!t.audio) continue;
    if (!t.hasPerformer) t.track.artist = playlist.albumArtist;
    const CueTrack* next = i + 1 < tracks.size() ? &tracks[i + 1] : nullptr;
    if (next && next->file == t.file) {
      if (t.start && next->start && *next->start > *t.start)
        t.track.milliseconds = (*next->start - *t.start) * 1000 / 75;
    } else if (t.start) {
      // The last track of its file runs to the file's end.
      t.track.startInFile = *t.start * 1000 / 75;
    }
    playlist.tracks.push_back(std::move(t.track));
  }
  return playlist;
}

Playlist parsePlsLines(const std::vector<std::string_view>& lines) {
  Playlist playlist;
  struct Entry {
    std::string file, title, length;
    int line = 0, lengthLine = 0;
  };
  std::map<long, Entry> entries;
  int number = 0;
  for (std::string_view raw : lines) {
    ++number;
    const std::string_view line = trimBlanks(raw);
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key = lowerAscii(trimBlanks(line.substr(0, equals)));
    const std::string_view value = trimBlanks(line.substr(equals + 1));
    std::string_view name = key;
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    if (digits == name.size() || name.size() - digits > 6) continue;
    long n = 0;
    std::from_chars(name.data() + digits, name.data() + name.size(), n);
    Entry& e = entries[n];
    const std::string_view what = name.substr(0, digits);
    if (what == "file") {
      e.file = std::string(value);
      e.line = number;
    } else if (what == "title") {
      e.title = std::string(value);
      if (e.line == 0) e.line = number;
    } else if (what == "length") {
      e.length = std::string(value);
      e.lengthLine = number;
    }
  }
  for (auto& [n, e] : entries) {
    if (e.file.empty() && e.title.empty()) continue;
    Track track;
    track.line = e.line;
    track.location = e.file;
    if (!e.title.empty())
      nameTrack(track, e.title);
    else
      nameTrackAfterFile(track, e.file);
    track.milliseconds = lengthGiven(e.length, e.lengthLine, playlist);
    playlist.tracks.push_back(std::move(track));
  }
  return playlist;
}

// "Side B", "side 2", "B:": which side a line of plain text heads (1 or 2), else 0.
int sideHeading(std::string_view line) {
  std::string l = lowerAscii(trimBlanks(line));
  const bool colon = !l.empty() && l.back() == ':';
  if (colon) l.pop_back();
  l = std::string(trimBlanks(l));
  if (colon && (l == "a" || l == "b")) return l == "a" ? 1 : 2;
  for (const auto& [words, side] :
       std::array<std::pair<std::string_view, int>, 10>{{{"side a", 1},
                                                         {"side 1", 1},
                                                         {"side one", 1},
                                                         {"a side", 1},
                                                         {"a-side", 1},
                                                         {"side b", 2},
                                                         {"side 2", 2},
                                                         {"side two", 2},
                                                         {"b side", 2},
                                                         {"b-side", 2}}})
    if (l == words) return side;
  return 0;
}

// A running time at the end of a line of plain text: " 3:45", "(3:45)", "[3:45]"; the line
// is left without it.
std::optional<std::int64_t> trailingLength(std::string_view& line) {
  std::string_view rest = line;
  std::string_view time;
  if (!rest.empty() && (rest.back() == ')' || rest.back() == ']')) {
    const char open = rest.back() == ')' ? '(' : '[';
    const auto at = rest.rfind(open);
    if (at == std::string_view::npos) return std::nullopt;
    time = rest.substr(at + 1, rest.size() - at - 2);
    rest = rest.substr(0, at);
  } else {
    const auto gap = rest.find_last_of(" \t");
    if (gap == std::string_view::npos) return std::nullopt;
    time = rest.substr(gap + 1);
    rest = rest.substr(0, gap);
  }
  if (time.find(':') == std::string_view::npos) return std::nullopt;
  const auto ms = clockMilliseconds(time);
  if (!ms) return std::nullopt;
  rest = trimBlanks(rest);
  // What stood between the title and its time: "Song - 3:45", "Song, 3:45".
  while (!rest.empty() && std::string_view("-,\u2013").find(rest.back()) != std::string_view::npos)
    rest = trimBlanks(rest.substr(0, rest.size() - 1));
  if (rest.empty()) return std::nullopt;
  line = rest;
  return ms;
}

Playlist parsePlainTextLines(const std::vector<std::string_view>& lines) {
  Playlist playlist;
  struct Entry {
    std::string_view text;
    int line;
  };
  std::vector<Entry> entries;
  int number = 0;
  int breakLine = 0;
  const auto divide = [&](int at) {
    if (playlist.side1Tracks)
      throw PlaylistError(
          at, lineNumbered(at,
                           "a second division of the sides, but a tape has two (the first "
                           "is on line " +
                               std::to_string(breakLine) + ")"));
    playlist.side1Tracks = entries.size();
    breakLine = at;
  };
  for (std::string_view raw : lines) {
    ++number;
    const std::string_view line = trimBlanks(raw);
    if (line.empty()) continue;
    if (line.size() >= 3 && line.find_first_not_of('-') == std::string_view::npos) {
      divide(number);
      continue;
    }
    if (const int side = sideHeading(line)) {
      if (side == 2 && !entries.empty()) divide(number);
      continue;
    }
    entries.push_back({line, number});
  }
  // Numbering is read as numbering where it is plain ("1.", "A1") or where most lines have it:
  // "99 Luftballons" alone in a list keeps its number.
  const auto bare = std::count_if(entries.begin(), entries.end(), [](const Entry& e) {
    return leadingTrackNumber(e.text, true) > 0;
  });
  const bool numberedList = bare >= 2 && static_cast<std::size_t>(bare) * 2 >= entries.size();
  // Record sides numbered A1, A2, …, B1: side B begins at its first track.
  std::optional<std::size_t> firstOfSideB;
  bool sideA = false;
  for (const Entry& e : entries) {
    Track track;
    track.line = e.line;
    std::string_view text = e.text;
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    const std::size_t numbering = leadingTrackNumber(text, numberedList);
    if (numbering > 0 && text.size() > 1 && std::isdigit(static_cast<unsigned char>(text[1]))) {
      if (first == 'A') sideA = true;
      if (first == 'B' && sideA && !firstOfSideB) firstOfSideB = playlist.tracks.size();
    }
    if (looksLikeAudioFileName(text)) {
      track.location = std::string(text);
      nameTrackAfterFile(track, text);
    } else {
      text.remove_prefix(numbering);
      track.milliseconds = trailingLength(text);
      splitArtistTitle(text, track.artist, track.title);
    }
    playlist.tracks.push_back(std::move(track));
  }
  if (!playlist.side1Tracks && firstOfSideB) playlist.side1Tracks = firstOfSideB;
  return playlist;
}

// The name of the root element of text that is XML, or nothing.
std::optional<std::string> xmlRoot(std::string_view text) {
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  };
  for (;;) {
    skipBlanks();
    if (at >= text.size() || text[at] != '<') return std::nullopt;
    std::string_view rest = text.substr(at);
    std::string_view close;
    if (rest.starts_with("<?"))
      close = "?>";
    else if (rest.starts_with("<!--"))
      close = "-->";
    else if (rest.starts_with("<!"))
      close = ">";
    if (close.empty()) break;
    const auto end = rest.find(close);
    if (end == std::string_view::npos) return std::nullopt;
    at += end + close.size();
  }
  std::size_t end = at + 1;
  while (end < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == ':' ||
          text[end] == '_' || text[end] == '-' || text[end] == '.'))
    ++end;
  if (end == at + 1 || !std::isalpha(static_cast<unsigned char>(text[at + 1]))) return std::nullopt;
  return std::string(text.substr(at + 1, end - at - 1));
}

}  // namespace

std::string_view formatName(PlaylistFormat format) {
  switch (format) {
    case PlaylistFormat::M3u:
      return "M3U";
    case PlaylistFormat::Cue:
      return "CUE sheet";
    case PlaylistFormat::Pls:
      return "PLS";
    case PlaylistFormat::Xspf:
      return "XSPF";
    case PlaylistFormat::Wpl:
      return "WPL";
    case PlaylistFormat::Asx:
      return "ASX";
    case PlaylistFormat::Csv:
      return "CSV";
    case PlaylistFormat::PlainText:
      break;
  }
  return "plain text";
}

PlaylistFormat playlistFormat(std::string_view fileName, std::string_view text) {
  std::string extension;
  if (const auto dot = fileName.rfind('.'); dot != std::string_view::npos)
    extension = lowerAscii(fileName.substr(dot + 1));
  if (extension.find('/') != std::string::npos) extension.clear();

  if (const auto root = xmlRoot(text)) {
    std::string name = lowerAscii(*root);
    if (const auto colon = name.find(':'); colon != std::string::npos) name.erase(0, colon + 1);
    if (name == "playlist") return PlaylistFormat::Xspf;
    if (name == "smil") return PlaylistFormat::Wpl;
    if (name == "asx") return PlaylistFormat::Asx;
    std::string shown = root->substr(0, 40);
    throw PlaylistError(0, "it is an XML document of <" + shown +
                               ">, not a playlist Vorlix reads (it reads " +
                               std::string(FormatsRead) + ")");
  }
  bool firstLine = true;
  bool track = false, index = false, plsEntry = false;
  for (std::string_view raw : linesOf(text.substr(0, 256 * 1024))) {
    const std::string_view line = trimBlanks(raw);
    if (line.empty()) continue;
    if (firstLine) {
      if (startsWithWord(line, "#EXTM3U") || startsWithWord(line, "#EXTINF:"))
        return PlaylistFormat::M3u;
      if (lowerAscii(line) == "[playlist]") return PlaylistFormat::Pls;
      if (line.front() != '#' && looksLikeCsvHeader(line)) return PlaylistFormat::Csv;
      firstLine = false;
    }
    if (startsWithWord(line, "#EXTINF:")) return PlaylistFormat::M3u;
    track = track || startsWithWord(line, "TRACK");
    index = index || startsWithWord(line, "INDEX");
    plsEntry = plsEntry || lowerAscii(line.substr(0, 6)) == "file1=";
  }
  if (track && index) return PlaylistFormat::Cue;
  if (plsEntry) return PlaylistFormat::Pls;
  if (extension == "m3u" || extension == "m3u8") return PlaylistFormat::M3u;
  if (extension == "cue") return PlaylistFormat::Cue;
  if (extension == "pls") return PlaylistFormat::Pls;
  if (extension == "csv") return PlaylistFormat::Csv;
  return PlaylistFormat::PlainText;
}

Playlist parseM3u(std::string_view text) {
  return parseM3uLines(linesOf(text));
}

Playlist parseCue(std::string_view text) {
  return parseCueLines(linesOf(text));
}

Playlist parsePls(std::string_view text) {
  return parsePlsLines(linesOf(text));
}

Playlist parsePlainText(std::string_view text) {
  return parsePlainTextLines(linesOf(text));
}

namespace {

Playlist parsedAs(PlaylistFormat format, std::string_view text, ImportLibraries& libraries) {
  switch (format) {
    case PlaylistFormat::M3u:
      return parseM3u(text);
    case PlaylistFormat::Cue:
      return parseCue(text);
    case PlaylistFormat::Pls:
      return parsePls(text);
    case PlaylistFormat::Xspf:
    case PlaylistFormat::Wpl:
    case PlaylistFormat::Asx:
      return parseXmlPlaylist(format, text, libraries);
    case PlaylistFormat::Csv:
      return parseCsvPlaylist(text, libraries);
    case PlaylistFormat::PlainText:
      break;
  }
  return parsePlainText(text);
}

}  // namespace

Playlist parsePlaylist(PlaylistFormat format, std::string_view text, ImportLibraries& libraries) {
  Playlist playlist = parsedAs(format, text, libraries);
  // Percent escapes and character references can make bytes that are no UTF-8.
  for (Track& t : playlist.tracks) {
    t.artist = repairedUtf8(t.artist);
    t.title = repairedUtf8(t.title);
  }
  playlist.title = repairedUtf8(playlist.title);
  playlist.albumArtist = repairedUtf8(playlist.albumArtist);
  return playlist;
}

}  // namespace vorlix
