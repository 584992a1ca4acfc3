#include "cli/import/Playlist.h"

#include <algorithm>
#include <cctype>

#include "cli/import/PlaylistLines.h"
#include "cli/import/PlaylistText.h"
#include "cli/import/TrackNames.h"
#include "text/Blanks.h"

namespace vorlix {

void addTrack(Playlist& playlist, Track&& track) {
  if (playlist.tracks.size() < TracksKept)
    playlist.tracks.push_back(std::move(track));
  else
    ++playlist.tracksNotKept;
}

// The lines of a text, each without its line end (13 10, a lone 10 or a lone 13).
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  // As many as there are line ends at most, so the list is made once, not grown.
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                         std::count(text.begin(), text.end(), '\r')) +
                1);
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

// Whether the format's file names end in this extension.
bool hasExtension(const PlaylistFormat& format, std::string_view extension) {
  std::string_view list = format.extensions;
  while (!list.empty()) {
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
  if (extension.find('/') != std::string::npos) extension.clear();

  PlaylistSample sample;
  sample.extension = extension;
  const auto root = xmlRoot(text);
  if (root) {
    sample.xmlRoot = lowerAscii(*root);
    if (const auto colon = sample.xmlRoot->find(':'); colon != std::string::npos)
      sample.xmlRoot->erase(0, colon + 1);
  } else {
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
    if (r > strongest) {
      strongest = r;
      best = &format;
    }
  }
  if (root && strongest != Recognition::Root)
    throw PlaylistError(0, "it is an XML document of <" + root->substr(0, 40) +
                               ">, not a playlist Vorlix reads (it reads " +
                               std::string(FormatsRead) + ")");
  if (best) return *best;
  for (const PlaylistFormat& format : PlaylistFormats)
    if (!extension.empty() && hasExtension(format, extension)) return format;
  return PlaylistFormats.back();
}

Playlist parsePlaylist(const PlaylistFormat& format, std::string_view text,
                       ImportLibraries& libraries) {
  Playlist playlist = format.read(text, libraries);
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
