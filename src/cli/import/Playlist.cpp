// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/Playlist.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <utility>

#include "cli/SafeText.h"
#include "cli/import/PlaylistLines.h"
#include "cli/import/PlaylistText.h"
#include "cli/import/TrackNames.h"
#include "text/AsciiCase.h"
#include "text/Blanks.h"

namespace vorlix {

namespace {

// A text no longer than a label or a message can use of it, cut at a character.
void heldToUse(std::string& text) {
  // Counted in bytes, not characters; a text of exactly this length is left as it is.
  constexpr std::size_t Used = 4096;
  if (text.size() <= Used) return;
  // text[end] is the first byte to go. While it is a UTF-8 continuation byte, the cut would fall
  // inside a character, so it moves back to that character's first byte: with a three-byte
  // character at bytes 4095 to 4097, end goes from 4096 to 4095 and the whole character is
  // dropped.
  std::size_t end = Used;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  // resize alone keeps the old capacity, so a huge name would hold its memory as long as its track
  // lives.
  text.shrink_to_fit();
}

}  // namespace

// Past WarningsKept a warning is only counted, so a long list of bad lines cannot fill the memory.
// The summaries of leaveOutStreams and warnOfRepeats are pushed directly and appear even when that
// limit is reached.
void warnOf(Playlist& playlist, std::string warning) {
  if (playlist.warnings.size() >= WarningsKept)
    ++playlist.warningsNotKept;
  else
    playlist.warnings.push_back(std::move(warning));
}

void addTrack(Playlist& playlist, Track&& track) {
  if (playlist.tracks.size() >= TracksKept) {
    // The caller's track is left unmoved here. As tracks.size() stops growing at the limit, a
    // division of the sides taken from it counts kept tracks only.
    ++playlist.tracksNotKept;
    return;
  }
  heldToUse(track.artist);
  heldToUse(track.title);
  playlist.tracks.push_back(std::move(track));
}

// The lines of a text, each without its line end (13 10, a lone 10 or a lone 13).
std::vector<std::string_view> linesOf(std::string_view text) {
  // The views point into `text`, which must outlive them.
  std::vector<std::string_view> lines;
  // As many as there are line ends at most, so the list is made once, not grown.
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                         std::count(text.begin(), text.end(), '\r')) +
                1);
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // The 10 of a 13 10 pair is stepped over, or the pair would add an empty line and put later
    // line numbers out.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A line end at the very end begins no further line, but empty lines inside are kept: "a\n\nb\n"
  // gives "a", "" and "b".
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// `word` must be in capitals and not empty: only the line's letters are raised before they are
// compared, and the last character of `word` is read.
bool startsWithWord(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (upperAscii(line[i]) != word[i]) return false;
  // The word must end where it is found: "TITLE" matches "title" and "Title x" but not "Titles". A
  // word that brings its own ':' needs no blank after it.
  return line.size() == word.size() || word.back() == ':' || line[word.size()] == ' ' ||
         line[word.size()] == '\t';
}

std::string lineNumbered(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

void nameTrack(Track& track, std::string_view name) {
  // "Some_Band_-_Some_Song": a file's name, as a player writes one in place of a title.
  if (name.find('_') != std::string_view::npos && name.find(' ') == std::string_view::npos) {
    // nameFromFile is given a file name with an extension, which the name itself may lack.
    // namedAfterFile is not set here, unlike in the branch for audio files.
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

std::optional<std::int64_t> lengthGiven(std::string_view text, int line, Playlist& playlist) {
  text = trimBlanks(text);
  // Usual ways to write an unknown length: they give nothing, without the warning that other
  // unreadable text gets.
  if (text.empty() || text == "-1" || text == "0" || text == "-1.0" || text == "0.0")
    return std::nullopt;
  const auto ms = clockMilliseconds(text);
  if (!ms)
    warnOf(playlist, "line " + std::to_string(line) + ": the length '" +
                         std::string(text.substr(0, 20)) +
                         "' is not a running time: the length is taken as unknown");
  return ms;
}

std::optional<std::int64_t> millisecondsGiven(std::string_view text, int line, Playlist& playlist) {
  const auto ms = lengthGiven(text, line, playlist);
  // A text with a colon is a clock time, which lengthGiven has already turned into milliseconds.
  if (!ms || text.find(':') != std::string_view::npos) return ms;
  // A plain number was read as seconds, so it is 1000 times too large: "215000" comes back as
  // 215000000 and is divided down to 215000. The 500 rounds to the nearest millisecond, and a
  // count of 0 is an unknown length.
  const std::int64_t count = (*ms + 500) / 1000;
  return count > 0 ? std::optional(count) : std::nullopt;
}

namespace {

// How far a markup declaration ("<!DOCTYPE ...>") runs, its '>' included: quoted text and an
// internal subset in brackets, with the declarations and comments in it, are passed over.
std::optional<std::size_t> declarationEnd(std::string_view text) {
  int brackets = 0;
  char quote = 0;
  // Begins after the "<!" that the caller has found.
  for (std::size_t i = 2; i < text.size(); ++i) {
    const char c = text[i];
    // An open quote is tested first, so a '>', a bracket or a "<!--" within quoted text counts for
    // nothing; only the same kind of quote closes it.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (text.substr(i).starts_with("<!--")) {
      const auto end = text.find("-->", i + 4);
      if (end == std::string_view::npos) return std::nullopt;
      // Lands on the '>' of "-->", which the loop's own step then passes. Comments are skipped
      // whole because an apostrophe in one would otherwise open a quote.
      i = end + 2;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++brackets;
    } else if (c == ']') {
      // In <!DOCTYPE a [<!ENTITY x '>'>]> the first '>' is quoted and the second stands at depth
      // 1; only the last, back at depth 0, ends the declaration.
      --brackets;
    } else if (c == '>' && brackets <= 0) {
      return i + 1;
    }
  }
  return std::nullopt;
}

// The name of the root element of text that is XML, or nothing.
std::optional<std::string> xmlRoot(std::string_view text) {
  // A UTF-8 byte order mark may stand before the first '<'.
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  };
  // Passes over the XML declaration, processing instructions, comments and a DOCTYPE until an
  // element's '<' is reached. One that is not closed makes the text count as not XML.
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
    if (close == ">") {
      // A DOCTYPE, past its internal subset ("[ <!ENTITY x '>'> ]") and its quoted parts.
      const auto end = declarationEnd(rest);
      if (!end) return std::nullopt;
      at += *end;
      continue;
    }
    const auto end = rest.find(close);
    if (end == std::string_view::npos) return std::nullopt;
    at += end + close.size();
  }
  std::size_t end = at + 1;
  while (end < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == ':' ||
          text[end] == '_' || text[end] == '-' || text[end] == '.'))
    ++end;
  // A '<' alone does not make XML: a song list that begins "<3 Songs" fails here, as a digit
  // follows, and is then sampled as lines.
  if (end == at + 1 || !std::isalpha(static_cast<unsigned char>(text[at + 1]))) return std::nullopt;
  return std::string(text.substr(at + 1, end - at - 1));
}

// Whether the format's file names end in this extension.
bool hasExtension(const PlaylistFormat& format, std::string_view extension) {
  std::string_view list = format.extensions;
  while (!list.empty()) {
    // The list is parted by single blanks and compared by whole entries, so "m3u" does not match
    // "m3u8". The comparison is exact; the caller passes its extension in lower case.
    const auto gap = list.find(' ');
    if (list.substr(0, gap) == extension) return true;
    list = gap == std::string_view::npos ? "" : list.substr(gap + 1);
  }
  return false;
}

}  // namespace

const PlaylistFormat& playlistFormat(std::string_view fileName, std::string_view text) {
  std::string extension;
  if (const auto dot = fileName.rfind('.'); dot != std::string_view::npos)
    extension = lowerAscii(fileName.substr(dot + 1));
  // The last dot was in a folder's name: "my.lists/songs" gives "lists/songs", which is no
  // extension.
  if (extension.find('/') != std::string::npos) extension.clear();

  PlaylistSample sample;
  sample.extension = extension;
  const auto root = xmlRoot(text);
  if (root) {
    sample.xmlRoot = lowerAscii(*root);
    // A namespace prefix is dropped for the comparison, while `root` keeps the name as written for
    // the error message.
    if (const auto colon = sample.xmlRoot->find(':'); colon != std::string::npos)
      sample.xmlRoot->erase(0, colon + 1);
  } else {
    // Only the first 256 KiB are sampled, so the last line here may be cut short. The sample's
    // lines are views into `text`.
    for (std::string_view raw : linesOf(text.substr(0, 256 * 1024))) {
      const std::string_view line = trimBlanks(raw);
      if (!line.empty()) sample.lines.push_back(line);
    }
    if (!sample.lines.empty()) sample.firstLine = sample.lines.front();
  }

  const PlaylistFormat* best = nullptr;
  Recognition strongest = Recognition::No;
  for (const PlaylistFormat& format : PlaylistFormats) {
    const Recognition r = format.recognise(sample);
    // A later format must be strictly stronger to win, so among equals the order of
    // PlaylistFormats decides.
    if (r > strongest) {
      strongest = r;
      best = &format;
    }
  }
  // XML whose root no format claims is refused even if the file's extension fits one; read as
  // plain text, its markup would become titles.
  if (root && strongest != Recognition::Root)
    throw PlaylistError(0, "it is an XML document of <" + root->substr(0, 40) +
                               ">, not a playlist Vorlix reads (it reads " +
                               std::string(FormatsRead) + ")");
  // What the text shows outweighs the extension, which counts only when no format recognised
  // anything. The last entry of PlaylistFormats takes the rest, so its place in the table matters.
  if (best) return *best;
  for (const PlaylistFormat& format : PlaylistFormats)
    if (!extension.empty() && hasExtension(format, extension)) return format;
  return PlaylistFormats.back();
}

void divideAtRecordSides(Playlist& playlist) {
  // A division that the playlist itself gave stands.
  if (playlist.side1Tracks || playlist.tracks.size() < 2) return;
  std::optional<std::size_t> firstOfB;
  for (std::size_t i = 0; i < playlist.tracks.size(); ++i) {
    std::string_view name = playlist.tracks[i].location;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos)
      name.remove_prefix(slash + 1);
    const char side = name.empty() ? 0 : upperAscii(name[0]);
    // One name that does not fit ends the attempt for the whole list, so a few chance names such
    // as "B2 ..." divide nothing. Tracks without a location do not fit either.
    if ((side != 'A' && side != 'B') || name.size() < 3 ||
        !std::isdigit(static_cast<unsigned char>(name[1])))
      return;
    std::size_t end = 1;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    // The number must end the mark: "B52s.mp3" is a name, not track 52 of side B.
    if (end < name.size() && std::isalnum(static_cast<unsigned char>(name[end]))) return;
    if (side == 'B' && !firstOfB) firstOfB = i;
    if (side == 'A' && firstOfB) return;  // not in the record's order
  }
  // "A1 x.mp3", "A2 y.mp3", "B1 z.mp3" give 2 tracks on side 1. A list of B tracks only has
  // nothing to put before the division and gets none.
  if (firstOfB && *firstOfB > 0) playlist.side1Tracks = firstOfB;
}

namespace {

// The service whose page a link opens, or nothing.
std::optional<std::string_view> streamingService(std::string_view entry) {
  const std::string lower = lowerAscii(entry.substr(0, 80));
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> Services = {{
      {"spotify.com/", "Spotify"},
      {"spotify:", "Spotify"},
      {"youtube.com/", "YouTube"},
      {"youtu.be/", "YouTube"},
      {"music.apple.com/", "Apple Music"},
      {"itunes.apple.com/", "Apple Music"},
      {"deezer.com/", "Deezer"},
      {"deezer.page.link/", "Deezer"},
      {"tidal.com/", "Tidal"},
      {"soundcloud.com/", "SoundCloud"},
      {"on.soundcloud.com/", "SoundCloud"},
  }};
  // A song title that merely mentions a service is no link and passes.
  const bool link = lower.find("://") != std::string::npos || lower.starts_with("spotify:");
  if (!link) return std::nullopt;
  for (const auto& [marker, service] : Services)
    if (lower.find(marker) != std::string::npos) return service;
  return std::nullopt;
}

// A stream a player plays as it comes: a URL of a network scheme with no running time (a file
// on a server, with its length given, is a track).
bool isStream(const Track& track) {
  if (track.milliseconds) return false;
  const std::string_view location = track.location;
  const std::string lower = lowerAscii(location.substr(0, 16));
  for (std::string_view scheme : {"http://", "https://", "icy://", "icyx://", "rtsp://", "rtsps://",
                                  "rtmp://", "mms://", "mmsh://", "udp://", "rtp://", "ftp://"})
    if (lower.starts_with(scheme)) return true;
  return false;
}

// Links to a streaming service's pages refused; streams left out with a warning, and a list of
// streams only refused.
void leaveOutStreams(Playlist& playlist) {
  // Checked over the whole list before streams are sorted out, since these links may also begin
  // with a scheme that isStream knows.
  for (const Track& t : playlist.tracks) {
    const std::string_view entry = t.location.empty() ? std::string_view(t.title) : t.location;
    if (const auto service = streamingService(entry))
      throw PlaylistError(
          t.line, lineNumbered(t.line, "a link to a " + std::string(*service) + " page (" +
                                           shownSafely(entry, 60) +
                                           "), not a track: Vorlix reads the tracks' names; "
                                           "export the playlist's track names as CSV (Track "
                                           "Name, Artist Name(s), Duration (ms)) and import that"));
  }
  // Pointers into playlist.tracks: the messages below must be made before the tracks are moved
  // out.
  std::vector<const Track*> streams;
  for (const Track& t : playlist.tracks)
    if (isStream(t)) streams.push_back(&t);
  if (streams.empty()) return;
  if (streams.size() == playlist.tracks.size())
    throw PlaylistError(streams.front()->line,
                        "it is a radio station's stream list, not a track list: every entry is "
                        "a stream (line " +
                            std::to_string(streams.front()->line) + ": " +
                            shownSafely(streams.front()->location, 60) +
                            "); import a list of the songs instead");
  std::string warning = std::to_string(streams.size()) +
                        (streams.size() == 1 ? " entry is a stream" : " entries are streams") +
                        ", not songs: left out";
  for (std::size_t n = 0; n < streams.size() && n < 20; ++n)
    warning += "\n  line " + std::to_string(streams[n]->line) + ": " +
               shownSafely(streams[n]->location, 60);
  if (streams.size() > 20) warning += "\n  and " + std::to_string(streams.size() - 20) + " more";
  playlist.warnings.push_back(warning);
  // A division of the sides counts what is left before it.
  std::vector<Track> songs;
  std::optional<std::size_t> side1Tracks;
  for (std::size_t i = 0; i < playlist.tracks.size(); ++i) {
    // The division moves up by the streams left out before it: with side1Tracks 3 and a stream at
    // index 1, two songs are held when i reaches 3, so it becomes 2.
    if (playlist.side1Tracks == i) side1Tracks = songs.size();
    if (!isStream(playlist.tracks[i])) songs.push_back(std::move(playlist.tracks[i]));
  }
  // A division after the last track is not met by the loop, whose i stays below the size.
  if (playlist.side1Tracks && !side1Tracks) side1Tracks = songs.size();
  playlist.tracks = std::move(songs);
  playlist.side1Tracks = side1Tracks;
}

// U+0000 in a name ("%00" in a file:// URL) would end it where it stands.
void refuseNul(const Playlist& playlist) {
  for (const Track& t : playlist.tracks)
    if (t.artist.find('\0') != std::string::npos || t.title.find('\0') != std::string::npos)
      throw PlaylistError(t.line, lineNumbered(t.line,
                                               "the name holds U+0000 (written %00 or "
                                               "&#0;), a control character no name "
                                               "holds; mend the line"));
}

// The same track twice is named, with both its lines; it stays, as it may be meant.
void warnOfRepeats(Playlist& playlist) {
  std::map<std::string, const Track*> first;
  std::size_t repeats = 0;
  std::string list;
  for (const Track& t : playlist.tracks) {
    if (t.title.empty()) continue;
    // The line end keeps artist and title apart, so "a" with "bc" and "ab" with "c" are different
    // keys.
    const std::string key = lowerAscii(t.artist) + '\n' + lowerAscii(t.title);
    const auto [at, added] = first.emplace(key, &t);
    // emplace keeps the first track under a key, so a third copy also names the first one's line.
    // Repeats past 20 are counted but not listed.
    if (added || ++repeats > 20) continue;
    const std::string name = t.artist.empty() ? t.title : t.artist + " - " + t.title;
    list += "\n  line " + std::to_string(t.line) + " repeats line " +
            std::to_string(at->second->line) + ": " + shownSafely(name, 60);
  }
  if (repeats == 0) return;
  if (repeats > 20) list += "\n  and " + std::to_string(repeats - 20) + " more";
  playlist.warnings.push_back(
      (repeats == 1 ? std::string("a track is") : std::to_string(repeats) + " tracks are") +
      " in the playlist twice; each is kept:" + list);
}

}  // namespace

Playlist parsePlaylist(const PlaylistFormat& format, std::string_view text,
                       ImportLibraries& libraries, const ReadOptions& options) {
  // The steps below rely on their order: streams go before repeats are sought and sides divided,
  // as a stream's address among "A1", "B1" files would stop divideAtRecordSides. An error thrown
  // by one of them ends the import of the list.
  Playlist playlist = format.read(text, libraries, options);
  refuseNul(playlist);
  leaveOutStreams(playlist);
  warnOfRepeats(playlist);
  divideAtRecordSides(playlist);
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
