#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

struct Playlist;
class ImportLibraries;

// What the command line asks of a reader: the playlist to read of a library that holds several.
struct ReadOptions {
  std::optional<std::string> playlist;
};

// What the format is found from: the start of a playlist's text.
struct PlaylistSample {
  std::string_view extension;           // the file name's, in lower case, without the dot
  std::optional<std::string> xmlRoot;   // the root element's local name in lower case, for XML
  std::string_view firstLine;           // the first line that is not blank, trimmed
  std::vector<std::string_view> lines;  // the lines that are not blank, trimmed
};

// How surely a text is of a format, weakest first. The strongest claim wins, the earlier row of
// the table between equals; with no claim at all the extension decides.
enum class Recognition {
  No,
  Hint,       // commands of the format among the lines (CUE's TRACK and INDEX)
  Line,       // a line only the format writes (#EXTINF:)
  FirstLine,  // the header the format begins with (#EXTM3U, [playlist], a CSV header)
  Root,       // the root element of an XML document
};

// One playlist format: how messages, the help and refusals name it, how it is recognised and
// its reader. Readers take UTF-8 text and throw PlaylistError.
struct PlaylistFormat {
  std::string_view name;        // as messages give it: "CUE sheet"
  std::string_view listed;      // as a list of formats gives it: "CUE sheets"
  std::string_view extensions;  // lower case, each after a blank: "m3u m3u8"
  std::string_view help;        // one line of the help: what of it is read
  Recognition (*recognise)(const PlaylistSample& sample);
  Playlist (*read)(std::string_view text, ImportLibraries& libraries, const ReadOptions& options);
};

// The formats' recognisers and readers, each in a file of its own.
Recognition recogniseM3u(const PlaylistSample& sample);
Playlist parseM3u(std::string_view text, ImportLibraries& libraries,
                  const ReadOptions& options = {});
Recognition recogniseCue(const PlaylistSample& sample);
Playlist parseCue(std::string_view text, ImportLibraries& libraries,
                  const ReadOptions& options = {});
Recognition recognisePls(const PlaylistSample& sample);
Playlist parsePls(std::string_view text, ImportLibraries& libraries,
                  const ReadOptions& options = {});
Recognition recogniseXspf(const PlaylistSample& sample);
Playlist parseXspf(std::string_view text, ImportLibraries& libraries,
                   const ReadOptions& options = {});
Recognition recogniseWpl(const PlaylistSample& sample);
Playlist parseWpl(std::string_view text, ImportLibraries& libraries,
                  const ReadOptions& options = {});
Recognition recogniseAsx(const PlaylistSample& sample);
Playlist parseAsx(std::string_view text, ImportLibraries& libraries,
                  const ReadOptions& options = {});
Recognition recogniseCsv(const PlaylistSample& sample);
Playlist parseCsvPlaylist(std::string_view text, ImportLibraries& libraries,
                          const ReadOptions& options = {});
Recognition recogniseAudacious(const PlaylistSample& sample);
Playlist parseAudacious(std::string_view text, ImportLibraries& libraries,
                        const ReadOptions& options = {});
Recognition recogniseITunesLibrary(const PlaylistSample& sample);
Playlist parseITunesLibrary(std::string_view text, ImportLibraries& libraries,
                            const ReadOptions& options = {});
Recognition recognisePlainText(const PlaylistSample& sample);
Playlist parsePlainText(std::string_view text, ImportLibraries& libraries,
                        const ReadOptions& options = {});

// Every format Vorlix reads, one row each. The last is what a text of no other format is read
// as. Detection, the help and the refusals' list of formats are made from it.
inline constexpr std::array<PlaylistFormat, 10> PlaylistFormats = {{
    {"M3U", "M3U and M3U8", "m3u m3u8",
     "#EXTINF:LENGTH,Artist - Title before each entry; #PLAYLIST: the title", recogniseM3u,
     parseM3u},
    {"CUE sheet", "CUE sheets", "cue", "TRACK, TITLE, PERFORMER and INDEX; lengths from INDEX",
     recogniseCue, parseCue},
    {"PLS", "PLS", "pls", "FileN, TitleN and LengthN", recognisePls, parsePls},
    {"XSPF", "XSPF", "xspf", "<track> with <title>, <creator>, <duration>", recogniseXspf,
     parseXspf},
    {"WPL", "WPL", "wpl", "<media src> and its track attributes", recogniseWpl, parseWpl},
    {"ASX", "ASX", "asx", "<entry> with <title>, <author>, <ref>, <duration>", recogniseAsx,
     parseAsx},
    {"CSV", "CSV with a header row", "csv",
     "a header row naming \"Track Name\" or \"Title\", \"Artist Name(s)\",\n"
     "\"Duration (ms)\"",
     recogniseCsv, parseCsvPlaylist},
    {"Audacious playlist", "Audacious playlists", "audpl",
     "uri= and the title=, artist= and length= after it", recogniseAudacious, parseAudacious},
    {"iTunes library", "the iTunes library's XML", "xml",
     "a playlist of its Tracks; --playlist NAME chooses one of several", recogniseITunesLibrary,
     parseITunesLibrary},
    {"plain text", "plain text", "txt",
     "one title a line, \"Artist - Title\", a length such as 3:45 at\n"
     "the end, a line of --- or \"Side B\" between the sides",
     recognisePlainText, parsePlainText},
}};

// Text made at compile time from the table, so that the full-screen program's help carries the
// list without the readers.
template <std::size_t N>
struct FixedText {
  std::array<char, N> chars{};
  std::size_t size = 0;
  constexpr void append(std::string_view text) {
    for (char c : text) chars[size++] = c;
  }
  constexpr std::string_view view() const { return {chars.data(), size}; }
};

// "M3U and M3U8, CUE sheets, ..., and plain text".
consteval FixedText<512> listOfFormats() {
  FixedText<512> out;
  for (std::size_t i = 0; i < PlaylistFormats.size(); ++i) {
    if (i > 0) out.append(i + 1 == PlaylistFormats.size() ? ", and " : ", ");
    out.append(PlaylistFormats[i].listed);
  }
  return out;
}

// One paragraph of the help a format: its name, its extensions and what of it is read, the
// continuation lines indented under it.
consteval FixedText<2048> helpOfFormats() {
  FixedText<2048> out;
  constexpr std::string_view Indent = "    ";
  for (const PlaylistFormat& f : PlaylistFormats) {
    out.append("  ");
    out.append(f.listed);
    out.append(" (.");
    for (const char& c : f.extensions) out.append(c == ' ' ? ", ." : std::string_view(&c, 1));
    out.append(")\n");
    out.append(Indent);
    for (const char& c : f.help) {
      out.append(std::string_view(&c, 1));
      if (c == '\n') out.append(Indent);
    }
    out.append("\n");
  }
  return out;
}

inline constexpr FixedText<512> FormatsReadText = listOfFormats();
inline constexpr FixedText<2048> FormatsHelpText = helpOfFormats();
// The formats Vorlix reads, for a refusal.
inline constexpr std::string_view FormatsRead = FormatsReadText.view();
// The formats, their extensions and what of each is read, for the help.
inline constexpr std::string_view FormatsHelp = FormatsHelpText.view();

// The format by the content, the file name's extension only breaking a tie (a list of file
// names is M3U in a .m3u, plain text otherwise). XML of a root no format has is refused with
// PlaylistError.
const PlaylistFormat& playlistFormat(std::string_view fileName, std::string_view text);

// Reads UTF-8 text (any line ends) in a format; the tracks in playlist order. Throws
// PlaylistError.
Playlist parsePlaylist(const PlaylistFormat& format, std::string_view text,
                       ImportLibraries& libraries, const ReadOptions& options = {});

}  // namespace vorlix
