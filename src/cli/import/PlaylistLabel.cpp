// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/PlaylistLabel.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "cli/import/ImportLibraries.h"
#include "cli/import/Languages.h"
#include "cli/import/NearestCp437.h"
#include "cli/import/SongLine.h"
#include "text/AsciiCase.h"
#include "text/Blanks.h"
#include "text/Cp437.h"
#include "text/WordWrap.h"

namespace vorlix {

namespace {

constexpr std::size_t TracksPerSide = LabelRecord::Lines;
// The most tracks a message lists one by one.
constexpr std::size_t ListedTracks = 20;

std::string quoted(std::string_view cp437) {
  if (cp437.size() > QuotedCharacters)
    return "'" + cp437ToUtf8(cp437.substr(0, QuotedCharacters)) + "...'";
  return "'" + cp437ToUtf8(cp437) + "'";
}

// Nothing but blanks (a tab became one): the label stores such a field as a single blank, and
// the rest of the program never holds one of several.
bool onlyBlanks(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// A text as the label holds it: code page 437, and whether it had to be spelled otherwise.
struct Converted {
  std::string text;  // code page 437, empty when it is all blanks
  bool respelled = false;
};

// The code-page-437 form of a text, or the refusal naming where it came from.
Converted toCp437(std::string_view utf8, const std::string& where, ImportLibraries* libraries,
                  std::string_view language = {}) {
  // No more of it than can reach the label, cut at a character.
  std::string_view read = utf8.substr(0, TextBytesRead);
  if (read.size() < utf8.size())
    while (!read.empty() && (static_cast<unsigned char>(utf8[read.size()]) & 0xC0) == 0x80)
      read.remove_suffix(1);
  Cp437Text converted = nearestCp437(read, libraries, language);
  if (!converted.ok()) {
    if (converted.lacking == 0xFFFD) throw LabelRefused(where + ": the text is not UTF-8");
    throw LabelRefused(where + ": \"" + shownSafely(utf8, QuotedCharacters) + "\" holds " +
                       describeCodePoint(converted.lacking) +
                       ", which has no form in code page 437");
  }
  if (onlyBlanks(converted.text)) return {"", converted.respelled};
  return {std::move(converted.text), converted.respelled};
}

// The text cut to its limit, with a warning naming it.
std::string withinLimit(const std::string& text, std::size_t limit, const std::string& what,
                        std::vector<std::string>& warnings) {
  if (text.size() <= limit) return text;
  std::string kept = cutAtWord(text, limit);
  warnings.push_back(what + " " + quoted(text) + " is cut to " + std::to_string(limit) +
                     " characters: " + quoted(kept));
  return kept;
}

void noteRespelled(const Converted& c, std::string_view original, const std::string& what,
                   std::vector<std::string>& warnings) {
  if (c.respelled)
    warnings.push_back(what + " '" + shownSafely(original, QuotedCharacters) +
                       "' has no form in code page 437: " + "it is written " + quoted(c.text));
}

std::string padded(std::string cp437, std::size_t width) {
  if (cp437.size() < width) cp437.append(width - cp437.size(), ' ');
  return cp437ToUtf8(cp437);
}

std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

struct ConvertedTrack {
  Converted artist;
  Converted title;
};

std::string trackName(const ConvertedTrack& t) {
  return t.artist.text.empty() ? t.title.text : t.artist.text + " - " + t.title.text;
}

std::string trackLength(const Track& t) {
  return t.milliseconds ? clockTime(*t.milliseconds) : "length unknown";
}

// Where a track came from: its playlist line, or a folder's file.
std::string entryOf(const Playlist& playlist, const Track& track) {
  return playlist.fromFolder ? "file " + shownSafely(track.location, QuotedCharacters)
                             : "line " + std::to_string(track.line);
}

std::string tracksText(std::size_t n) {
  return n == 1 ? "1 track" : std::to_string(n) + " tracks";
}

// The tracks, one a line, at most ListedTracks of them and then how many more.
std::string listOf(const std::vector<std::size_t>& which, const Playlist& playlist,
                   const std::vector<ConvertedTrack>& converted, std::size_t unlisted = 0) {
  std::string list;
  for (std::size_t n = 0; n < which.size() && n < ListedTracks; ++n) {
    const std::size_t i = which[n];
    list += "\n  " + entryOf(playlist, playlist.tracks[i]) + ": " +
            cp437ToUtf8(trackName(converted[i])) + " (" + trackLength(playlist.tracks[i]) + ")";
  }
  const std::size_t more = which.size() - std::min(which.size(), ListedTracks) + unlisted;
  if (more > 0) list += "\n  and " + std::to_string(more) + " more";
  return list;
}

std::string limitsText(const TapeFill& fill, const std::optional<TapeLength>& tape) {
  std::string text = std::to_string(TracksPerSide) + " tracks a side";
  if (fill.timed) text += ", " + tape->name + ": " + clockTime(tape->sideMilliseconds) + " a side";
  return text;
}

// A side's artist: as given, else the one every track on it that names one shares, else the
// playlist's album artist (a compilation's "Various Artists"), else none: a mixtape's side.
std::string sideArtist(const std::vector<std::size_t>& placed,
                       const std::vector<ConvertedTrack>& converted,
                       const std::optional<std::string>& given, const std::string& albumArtist) {
  if (given && !given->empty()) return *given;
  std::string shared;
  for (std::size_t i : placed) {
    const std::string& artist = converted[i].artist.text;
    if (artist.empty()) continue;
    if (!shared.empty() && artist != shared) {
      shared.clear();
      break;
    }
    shared = artist;
  }
  if (!shared.empty()) return shared;
  if (!albumArtist.empty() && !placed.empty()) return albumArtist;
  return "";  // a mixtape's side: no artist over it
}

// "Side 1: Queen (3 tracks, 13:39, 16:21 left)"
std::string sideHeading(std::size_t side, const std::string& artist, std::size_t tracks,
                        std::int64_t known, std::size_t unknown, const TapeFill& fill,
                        const std::optional<TapeLength>& tape) {
  std::string heading = "Side " + std::to_string(side + 1) +
                        (isBlank(artist) ? "" : ": " + cp437ToUtf8(artist)) + " (" +
                        tracksText(tracks);
  if (tracks > 0) {
    if (unknown == tracks)
      heading += ", running time unknown";
    else if (unknown > 0)
      heading += ", " + clockTime(known) + " and " + std::to_string(unknown) + " of unknown length";
    else
      heading += ", " + clockTime(known);
  }
  // The room left is what the side's time as shown leaves, so the two add up.
  if (fill.timed && unknown < tracks + (tracks == 0 ? 1 : 0))
    heading += ", " + std::string(unknown > 0 ? "at most " : "") +
               clockTime(tape->sideMilliseconds - (known + 500) / 1000 * 1000) + " left";
  return heading + ")\n";
}

}  // namespace

bool isPlaceholderTitle(std::string_view title) {
  const std::string lower = lowerAscii(trimBlanks(title));
  // And the names of files that say what they hold, not what it is called.
  for (std::string_view placeholder :
       {"playlist", "new playlist", "untitled", "untitled playlist", "liked videos", "unnamed",
        "my playlist", "list", "songs", "tracks", "tracklist", "export", "music"})
    if (lower == placeholder) return true;
  return false;
}

std::string tapeTitleOf(const Playlist& playlist, std::string_view name) {
  if (!isPlaceholderTitle(playlist.title) && !trimBlanks(playlist.title).empty())
    return playlist.title;
  std::string album;
  for (const Track& t : playlist.tracks) {
    if (t.album.empty()) continue;
    if (!album.empty() && t.album != album) {
      album.clear();
      break;
    }
    album = t.album;
  }
  if (!album.empty() && !isPlaceholderTitle(album)) return album;
  std::string cleaned(name);
  std::replace(cleaned.begin(), cleaned.end(), '_', ' ');
  // "01 - Mix", "02. Mix", "3) Mix": numbering; "90s Mix" and "2024 Summer" are names.
  std::size_t digits = 0;
  while (digits < cleaned.size() && digits < 3 &&
         std::isdigit(static_cast<unsigned char>(cleaned[digits])))
    ++digits;
  if (digits > 0) {
    std::size_t at = digits;
    while (at < cleaned.size() && cleaned[at] == ' ') ++at;
    if (at < cleaned.size() &&
        std::string_view("-.)").find(cleaned[at]) != std::string_view::npos &&
        at + 1 < cleaned.size() && cleaned[at + 1] == ' ')
      cleaned.erase(0, at + 1);
  }
  cleaned = std::string(trimBlanks(cleaned));
  return isPlaceholderTitle(cleaned) ? "" : cleaned;
}

std::optional<TapeLength> parseTapeLength(std::string_view text) {
  const bool cassette = !text.empty() && (text.front() == 'C' || text.front() == 'c');
  const std::string_view digits = cassette ? text.substr(1) : text;
  int minutes = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), minutes);
  if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty() ||
      minutes < 1 || minutes > TapeMinutesLimit)
    return std::nullopt;
  TapeLength tape;
  tape.name = cassette ? "C" + std::to_string(minutes) : std::to_string(minutes) + "-minute tape";
  tape.sideMilliseconds = std::int64_t{minutes} * 30'000;
  return tape;
}

std::string clockTime(std::int64_t milliseconds) {
  const std::int64_t seconds = (milliseconds + 500) / 1000;
  const std::int64_t s = seconds % 60;
  return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

namespace {

// Where an album of two discs divides, when each disc fits on a side of the tape.
std::optional<std::size_t> discDivision(const Playlist& playlist,
                                        const std::optional<TapeLength>& tape) {
  const auto& tracks = playlist.tracks;
  if (!tape || tracks.empty() || tracks.front().disc != 1) return std::nullopt;
  std::size_t firstOfTwo = tracks.size();
  std::array<std::int64_t, 2> time{};
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const int disc = tracks[i].disc;
    if (disc != 1 && disc != 2) return std::nullopt;
    if (disc == 2 && firstOfTwo == tracks.size()) firstOfTwo = i;
    if (disc == 1 && firstOfTwo != tracks.size()) return std::nullopt;  // not in disc order
    time[static_cast<std::size_t>(disc - 1)] += tracks[i].milliseconds.value_or(0);
  }
  const std::size_t second = tracks.size() - firstOfTwo;
  if (firstOfTwo == tracks.size() || firstOfTwo > TracksPerSide || second > TracksPerSide ||
      time[0] > tape->sideMilliseconds || time[1] > tape->sideMilliseconds)
    return std::nullopt;
  return firstOfTwo;
}

}  // namespace

TapeToFill tapeToFill(const Playlist& playlist, const std::optional<TapeLength>& given) {
  if (given) return {given, false, false};
  if (std::none_of(playlist.tracks.begin(), playlist.tracks.end(),
                   [](const Track& t) { return t.milliseconds.has_value(); }))
    return {};
  std::optional<TapeLength> tape;
  for (int minutes : StandardCassettes) {
    tape = parseTapeLength("C" + std::to_string(minutes));
    const TapeFill fill = fillSides(playlist, tape);
    if (fill.leftOver.empty() && fill.tooLong.empty() && fill.notKept == 0)
      return {tape, true, false};
  }
  return {tape, false, true};
}

TapeFill fillSides(const Playlist& playlist, const std::optional<TapeLength>& tape) {
  TapeFill fill;
  const auto& tracks = playlist.tracks;
  fill.timed = tape.has_value();
  fill.notKept = playlist.tracksNotKept;
  std::array<std::int64_t, 2> running{};
  const auto length = [&](std::size_t i) { return tracks[i].milliseconds.value_or(0); };
  const auto tooLong = [&](std::size_t i) {
    return fill.timed && length(i) > tape->sideMilliseconds;
  };
  const auto fits = [&](std::size_t side, std::size_t i) {
    if (fill.sides[side].size() >= TracksPerSide) return false;
    return !fill.timed || running[side] + length(i) <= tape->sideMilliseconds;
  };
  const auto place = [&](std::size_t side, std::size_t i) {
    fill.sides[side].push_back(i);
    running[side] += length(i);
  };

  if (const auto division =
          playlist.side1Tracks ? playlist.side1Tracks : discDivision(playlist, tape)) {
    const std::size_t divide = std::min(*division, tracks.size());
    for (std::size_t side = 0; side < 2; ++side) {
      const std::size_t from = side == 0 ? 0 : divide;
      const std::size_t to = side == 0 ? divide : tracks.size();
      bool full = false;
      for (std::size_t i = from; i < to; ++i) {
        if (tooLong(i)) {
          fill.tooLong.push_back(i);
          continue;
        }
        full = full || !fits(side, i);
        if (full)
          fill.leftOver.push_back(i);
        else
          place(side, i);
      }
    }
    return fill;
  }

  std::size_t side = 0;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (tooLong(i)) {
      fill.tooLong.push_back(i);
      continue;
    }
    while (side < 2 && !fits(side, i)) ++side;
    if (side == 2)
      fill.leftOver.push_back(i);
    else
      place(side, i);
  }
  return fill;
}

namespace {

// The texts of a playlist and of the options as the label holds them, in code page 437.
struct LabelTexts {
  std::vector<ConvertedTrack> tracks;  // as the playlist's
  std::array<std::optional<std::string>, 2> givenArtists;
  std::vector<std::string> titleLines;
  Converted albumArtist;
};

// The tracks whose text the label or a message shows: those placed, and those a refusal or a
// warning lists.
std::vector<std::size_t> shownTracks(const TapeFill& fill) {
  std::vector<std::size_t> shown;
  for (const auto& side : fill.sides) shown.insert(shown.end(), side.begin(), side.end());
  for (const auto* listed : {&fill.leftOver, &fill.tooLong})
    shown.insert(
        shown.end(), listed->begin(),
        listed->begin() + static_cast<std::ptrdiff_t>(std::min(listed->size(), ListedTracks)));
  return shown;
}

// The language other scripts are read in: as given, else as the playlist's texts tell.
std::string languageOf(const Playlist& playlist, const LabelOptions& options) {
  if (!options.language.empty()) return options.language;
  std::vector<std::string_view> texts = {playlist.title, playlist.albumArtist};
  texts.reserve(playlist.tracks.size() * 2 + 2);
  for (const Track& t : playlist.tracks) {
    texts.push_back(t.artist);
    texts.push_back(t.title);
  }
  return guessedLanguage(texts);
}

LabelTexts convertedTexts(const Playlist& playlist, const LabelOptions& options,
                          const TapeFill& fill, ImportLibraries* libraries,
                          const std::string& language, std::vector<std::string>& warnings) {
  LabelTexts texts;
  texts.tracks.resize(playlist.tracks.size());
  for (const std::size_t i : shownTracks(fill)) {
    const Track& t = playlist.tracks[i];
    const std::string where = entryOf(playlist, t);
    texts.tracks[i] = {toCp437(t.artist, where, libraries, language),
                       toCp437(t.title, where, libraries, language)};
  }
  for (std::size_t side = 0; side < 2; ++side) {
    if (!options.sideArtists[side]) continue;
    const std::string option = "--side" + std::to_string(side + 1);
    const Converted c = toCp437(*options.sideArtists[side], option, libraries, language);
    noteRespelled(c, *options.sideArtists[side], "The artist " + option + " gives", warnings);
    // Blanks alone ask for no artist text, as on the entry screen: the artist is blank.
    const bool blank =
        !options.sideArtists[side]->empty() && onlyBlanks(*options.sideArtists[side]);
    texts.givenArtists[side] = blank ? std::string(" ") : c.text;
  }
  std::vector<std::string> titleSources = options.titleLines;
  if (titleSources.empty() && !playlist.title.empty()) titleSources.push_back(playlist.title);
  for (std::size_t n = 0; n < titleSources.size(); ++n) {
    const Converted c =
        toCp437(titleSources[n], options.titleLines.empty() ? "the playlist's title" : "--title",
                libraries, language);
    noteRespelled(c, titleSources[n], "Tape-title line " + std::to_string(n + 1), warnings);
    texts.titleLines.push_back(c.text);
  }
  if (!playlist.albumArtist.empty())
    texts.albumArtist = toCp437(playlist.albumArtist, "the playlist's artist", libraries, language);
  return texts;
}

constexpr const char* NoCassetteHoldsThem =
    "no cassette sold (C46, C60, C90, C120) holds every track: they are fitted to a C120, as "
    "--tape C120 would";

// The options with the tape the sides are filled for: as given, else the shortest standard
// cassette that holds every track, else (when none does) the longest, as if it were given.
LabelOptions withTape(const Playlist& playlist, const LabelOptions& options, PlaylistLabel& label) {
  const TapeToFill fill = tapeToFill(playlist, options.tape);
  if (fill.fitsNone) label.warnings.push_back(NoCassetteHoldsThem);
  LabelOptions fitted = options;
  fitted.tape = fill.tape;
  label.tape = fill.tape;
  label.tapeChosen = fill.chosen;
  return fitted;
}

// What does not fit on the tape refused, or with --cut left out with a warning; a tape on which
// nothing fits refused.
void checkFill(const TapeFill& fill, const Playlist& playlist, const LabelOptions& options,
               bool fitsNone, const std::vector<ConvertedTrack>& converted,
               std::vector<std::string>& warnings) {
  const std::string limits = limitsText(fill, options.tape);
  if (!fill.tooLong.empty() || !fill.leftOver.empty() || fill.notKept > 0) {
    std::string groups;
    if (!fill.tooLong.empty())
      groups += "\n" + tracksText(fill.tooLong.size()) + " longer than a side of the " +
                options.tape->name + " (" + clockTime(options.tape->sideMilliseconds) +
                "):" + listOf(fill.tooLong, playlist, converted);
    if (!fill.leftOver.empty() || fill.notKept > 0)
      groups += "\n" + tracksText(fill.leftOver.size() + fill.notKept) +
                " past the end of the tape (" + limits +
                "):" + listOf(fill.leftOver, playlist, converted, fill.notKept);
    if (!options.cut)
      throw LabelRefused(
          "nothing was written: not every track fits on the tape; leave out "
          "what does not with --cut" +
          (fitsNone ? std::string(" or give a longer --tape (") + NoCassetteHoldsThem + ")"
                    : std::string()) +
          groups);
    warnings.push_back("left out, as they do not fit on the tape:" + groups);
  }
  if (fill.sides[0].empty() && fill.sides[1].empty())
    throw LabelRefused("no track fits on the tape (" + limits + "); nothing was written");
}

// A side being built: which side, its tracks, and whether their artist is over the side.
struct SideBuild {
  std::size_t side = 0;
  const std::vector<std::size_t>& placed;
  std::string name;  // "side 1"
};

// The artist over a side, within its limit, and whether every track of it shares it (their
// lines then leave it out); a change of spelling or a cut named in a warning.
std::pair<std::string, bool> artistOverSide(const SideBuild& b, const Playlist& playlist,
                                            const LabelTexts& texts,
                                            std::vector<std::string>& warnings) {
  const auto& converted = texts.tracks;
  const auto& given = texts.givenArtists[b.side];
  std::string artist = sideArtist(b.placed, converted, given, texts.albumArtist.text);
  const bool shared = std::all_of(b.placed.begin(), b.placed.end(), [&](std::size_t i) {
    return converted[i].artist.text.empty() || converted[i].artist.text == artist;
  });
  // The artist over the side as the playlist wrote it, when it had to be spelled otherwise.
  if (!given || given->empty()) {
    const auto from = std::find_if(b.placed.begin(), b.placed.end(), [&](std::size_t i) {
      return converted[i].artist.text == artist;
    });
    if (from != b.placed.end() && shared)
      noteRespelled(converted[*from].artist, playlist.tracks[*from].artist,
                    "The artist of " + b.name, warnings);
    else if (artist == texts.albumArtist.text)
      noteRespelled(texts.albumArtist, playlist.albumArtist, "The artist of " + b.name, warnings);
  }
  if (artist.size() > NameLength) {
    const std::string kept = shortenSongLine({artist, ""}, NameLength).text;
    warnings.push_back("The artist of " + b.name + " " + quoted(artist) + " is cut to " +
                       std::to_string(NameLength) + " characters: " + quoted(kept));
    artist = kept;
  }
  if (onlyBlanks(artist)) artist = " ";
  return {artist, shared};
}

// A side's artist and song lines into the record, its part of the report.
void buildSide(const SideBuild& b, const Playlist& playlist, const LabelTexts& texts,
               const TapeFill& fill, const LabelOptions& options, PlaylistLabel& label) {
  auto& warnings = label.warnings;
  const auto& converted = texts.tracks;
  const auto [artist, shared] = artistOverSide(b, playlist, texts, warnings);

  LabelRecord::Titles& titles = label.record.titles(static_cast<int>(b.side) + 1);
  std::int64_t known = 0;
  std::vector<std::size_t> unknown;
  std::string lines;
  const bool withArtist = !shared;
  std::vector<SongText> songs;
  songs.reserve(b.placed.size());
  for (const std::size_t i : b.placed)
    songs.push_back({withArtist ? converted[i].artist.text : "", converted[i].title.text});
  const std::vector<ShortenedLine> shortened = sideSongLines(songs, NameLength);
  for (std::size_t n = 0; n < b.placed.size(); ++n) {
    const ConvertedTrack& t = converted[b.placed[n]];
    const Track& track = playlist.tracks[b.placed[n]];
    const std::string what = "Song line " + std::to_string(n + 1) + " of " + b.name + " (" +
                             (playlist.fromFolder ? "" : "playlist ") + entryOf(playlist, track) +
                             ")";
    if (t.title.respelled || (withArtist && t.artist.respelled)) {
      const std::string original =
          withArtist && !track.artist.empty() ? track.artist + " - " + track.title : track.title;
      noteRespelled({withArtist ? trackName(t) : t.title.text, true}, original, what, warnings);
    }
    const std::string whole = withArtist ? trackName(t) : t.title.text;
    std::string line = shortened[n].text;
    // Only a line that lost more than its version and credit parts is worth a word.
    if (shortened[n].beyondSuffixes)
      warnings.push_back(what + " " + quoted(whole) + " is cut to " + std::to_string(NameLength) +
                         " characters: " + quoted(line));
    if (onlyBlanks(line)) line = " ";
    titles[n + 1] = line;
    if (track.milliseconds)
      known += *track.milliseconds;
    else
      unknown.push_back(b.placed[n]);
    lines += rightAligned(std::to_string(n + 1), 4) + "  " + padded(line, NameLength) + "  " +
             rightAligned(track.milliseconds ? clockTime(*track.milliseconds) : "-:--", 6) + "\n";
  }
  for (std::size_t slot = b.placed.size() + 1; slot <= LabelRecord::Lines; ++slot)
    titles[slot] = " ";
  (b.side == 0 ? label.record.side1Artist : label.record.side2Artist) = artist;
  if (fill.timed && !unknown.empty())
    warnings.push_back("Side " + std::to_string(b.side + 1) + " may run over the " +
                       options.tape->name + "'s " + clockTime(options.tape->sideMilliseconds) +
                       " a side: " + tracksText(unknown.size()) + " on it " +
                       (unknown.size() == 1 ? "has" : "have") +
                       " no known length:" + listOf(unknown, playlist, converted));

  label.sidesReport +=
      sideHeading(b.side, artist, b.placed.size(), known, unknown.size(), fill, options.tape);
  label.sidesReport += lines;
}

// The tape title's two lines into the record, and the report's last line.
void nameTape(const std::vector<std::string>& titleLines, PlaylistLabel& label) {
  for (std::size_t n = 0; n < 2; ++n) {
    std::string line = n < titleLines.size() ? titleLines[n] : "";
    line = withinLimit(line, TapeTitleLength, "Tape-title line " + std::to_string(n + 1),
                       label.warnings);
    if (onlyBlanks(line)) line = " ";
    (n == 0 ? label.record.titleLine1 : label.record.titleLine2) = line;
  }
  std::string& report = label.sidesReport;
  report += "Tape title: ";
  if (isBlank(label.record.titleLine1) && isBlank(label.record.titleLine2)) {
    report += "(none)\n";
  } else {
    report += cp437ToUtf8(label.record.titleLine1) + "\n";
    if (!isBlank(label.record.titleLine2))
      report += "            " + cp437ToUtf8(label.record.titleLine2) + "\n";
  }
}

}  // namespace

PlaylistLabel makePlaylistLabel(const Playlist& playlist, const LabelOptions& options,
                                ImportLibraries* libraries) {
  PlaylistLabel label;
  label.language = languageOf(playlist, options);
  const LabelOptions fitted = withTape(playlist, options, label);
  const TapeFill fill = fillSides(playlist, fitted.tape);
  const LabelTexts texts =
      convertedTexts(playlist, options, fill, libraries, label.language, label.warnings);
  checkFill(fill, playlist, fitted, label.tape && !label.tapeChosen && !options.tape, texts.tracks,
            label.warnings);
  for (std::size_t side = 0; side < 2; ++side)
    buildSide({side, fill.sides[side], "side " + std::to_string(side + 1)}, playlist, texts, fill,
              fitted, label);
  nameTape(texts.titleLines, label);
  return label;
}

}  // namespace vorlix
