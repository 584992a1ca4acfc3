/*
 * Builds a cassette label from a parsed playlist, in stages that each rely on the one before.
 * Texts become code page 437 first, so a byte is a character from then on; tracks are then dealt
 * to the two sides by index, and only then are lines cut, stored in the record and set out in the
 * report. The indexes from fillSides serve both the playlist's tracks and their converted forms,
 * so the two lists must stay parallel. A text without a converted form, or tracks that do not fit,
 * end the work by exception, and no partial label is returned.
 */
#include "cli/PlaylistLabel.h"

#include <algorithm>
#include <charconv>

#include "cli/NearestCp437.h"
#include "cli/SafeText.h"
#include "text/Cp437.h"

namespace vorlix {

namespace {

constexpr std::size_t TracksPerSide = LabelRecord::Lines;

std::string quoted(std::string_view cp437) {
  return "'" + cp437ToUtf8(cp437) + "'";
}

// Nothing but blanks (a tab became one): the label stores such a field as a single blank, and
// the rest of the program never holds one of several.
bool onlyBlanks(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// The code-page-437 form of a text (empty when it is all blanks), or the refusal naming where
// it came from.
std::string toCp437(std::string_view utf8, const std::string& where) {
  // The replacement character U+FFFD is reported as bad encoding, not as a character without a
  // form, so the message points at the file and not at one letter.
  Cp437Text converted = nearestCp437(utf8);
  if (!converted.ok()) {
    if (converted.lacking == 0xFFFD) throw LabelRefused(where + ": the text is not UTF-8");
    throw LabelRefused(where + ": \"" + shownSafely(utf8) + "\" holds " +
                       describeCodePoint(converted.lacking) +
                       ", which has no form in code page 437");
  }
  // Returning an empty string lets callers test with empty() alone: an artist of three blanks then
  // counts as no artist in trackName and sideArtist.
  if (onlyBlanks(converted.text)) return "";
  // The move is spelled out because a returned member, unlike a returned local variable, would be
  // copied.
  return std::move(converted.text);
}

// The text cut to its limit, with a warning naming it.
std::string withinLimit(std::string text, std::size_t limit, const std::string& what,
                        std::vector<std::string>& warnings) {
  if (text.size() <= limit) return text;
  // Cutting at any byte is possible only because the text is code page 437; in UTF-8 the cut could
  // split a character.
  std::string kept = text.substr(0, limit);
  warnings.push_back(what + " " + quoted(text) + " is cut to " + std::to_string(limit) +
                     " characters: " + quoted(kept));
  return kept;
}

// Pads before converting, since the width is in characters: an accented letter is one byte here
// but two in UTF-8, and padding afterwards would shift the column.
std::string padded(std::string cp437, std::size_t width) {
  if (cp437.size() < width) cp437.append(width - cp437.size(), ' ');
  return cp437ToUtf8(cp437);
}

// Counts bytes, which suits the digits and clock times passed to it. A text wider than the column
// is returned whole, never cut.
std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

struct ConvertedTrack {
  std::string artist;  // code page 437
  std::string title;
};

std::string trackName(const ConvertedTrack& t) {
  return t.artist.empty() ? t.title : t.artist + " - " + t.title;
}

std::string trackLength(const Track& t) {
  return t.milliseconds ? clockTime(*t.milliseconds) : "length unknown";
}

// The tape is read only when fill.timed is set, and fillSides sets that only when there is a tape.
std::string limitsText(const TapeFill& fill, const std::optional<TapeLength>& tape) {
  std::string text = std::to_string(TracksPerSide) + " tracks a side";
  if (fill.timed) text += ", " + tape->name + ": " + clockTime(tape->sideMilliseconds) + " a side";
  return text;
}

// A side's artist: as given, else the one every track on it shares, else the side's default.
std::string sideArtist(std::size_t side, const std::vector<std::size_t>& placed,
                       const std::vector<ConvertedTrack>& converted,
                       const std::optional<std::string>& given) {
  // An artist given as blanks has already become empty in toCp437, so it falls through to the
  // shared or default artist.
  if (given && !given->empty()) return *given;
  if (!placed.empty()) {
    // The comparison is between converted forms. If the first track names no artist, the default
    // is used even when the others agree.
    const std::string& first = converted[placed.front()].artist;
    if (!first.empty() && std::all_of(placed.begin(), placed.end(),
                                      [&](std::size_t i) { return converted[i].artist == first; }))
      return first;
  }
  return std::string(defaultArtist(side == 0 ? 1 : 2));
}

// "Side 1: Queen (3 tracks, 13:39, 16:21 left)"
std::string sideHeading(std::size_t side, const std::string& artist, std::size_t tracks,
                        std::optional<std::int64_t> running, const TapeFill& fill,
                        const std::optional<TapeLength>& tape) {
  std::string heading = "Side " + std::to_string(side + 1) + ": " + cp437ToUtf8(artist) + " (";
  heading += tracks == 1 ? "1 track" : std::to_string(tracks) + " tracks";
  // With 819,499 ms on a 45-minute side, the time rounds to 819 s, shown as 13:39, and the room
  // left is 2,700,000 - 819,000 ms, shown as 31:21.
  if (tracks > 0) heading += ", " + (running ? clockTime(*running) : "running time unknown");
  // The room left is what the side's time as shown leaves, so the two add up.
  if (fill.timed)
    heading += ", " +
               clockTime(tape->sideMilliseconds - (running.value_or(0) + 500) / 1000 * 1000) +
               " left";
  return heading + ")\n";
}

}  // namespace

std::optional<TapeLength> parseTapeLength(std::string_view text) {
  const bool cassette = !text.empty() && (text.front() == 'C' || text.front() == 'c');
  const std::string_view digits = cassette ? text.substr(1) : text;
  int minutes = 0;
  // The end check refuses trailing text such as "90min". A minus sign does parse, so "-5" is
  // refused by the lower bound instead.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), minutes);
  if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty() ||
      minutes < 1 || minutes > 600)
    return std::nullopt;
  TapeLength tape;
  // The name is rebuilt from the number, so "c090" is shown as C90.
  tape.name = cassette ? "C" + std::to_string(minutes) : std::to_string(minutes) + "-minute tape";
  // Half of a minute is 30,000 ms, so odd lengths divide exactly: 61 minutes give 1,830,000 ms a
  // side, or 30:30.
  tape.sideMilliseconds = std::int64_t{minutes} * 30'000;
  return tape;
}

// Rounds before splitting into minutes and seconds, so 59,500 ms gives 1:00 and not 0:60; 59,499
// ms gives 0:59.
std::string clockTime(std::int64_t milliseconds) {
  const std::int64_t seconds = (milliseconds + 500) / 1000;
  const std::int64_t s = seconds % 60;
  return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

TapeFill fillSides(const Playlist& playlist, const std::optional<TapeLength>& tape) {
  TapeFill fill;
  const auto& tracks = playlist.tracks;
  // One track without a length turns timing off for both sides. An empty playlist with a tape
  // counts as timed.
  fill.timed = tape && std::all_of(tracks.begin(), tracks.end(),
                                   [](const Track& t) { return t.milliseconds.has_value(); });
  std::array<std::int64_t, 2> running{};
  // The track limit is tested first, and a length is read only when timed, when every track has
  // one. A track that fills the side to the exact millisecond fits.
  auto fits = [&](std::size_t side, std::size_t i) {
    if (fill.sides[side].size() >= TracksPerSide) return false;
    return !fill.timed || running[side] + *tracks[i].milliseconds <= tape->sideMilliseconds;
  };
  auto place = [&](std::size_t side, std::size_t i) {
    fill.sides[side].push_back(i);
    if (fill.timed) running[side] += *tracks[i].milliseconds;
  };

  if (playlist.side1Tracks) {
    // A division beyond the last track is brought back to the end, which leaves side 2 empty.
    const std::size_t divide = std::min(*playlist.side1Tracks, tracks.size());
    for (std::size_t side = 0; side < 2; ++side) {
      const std::size_t from = side == 0 ? 0 : divide;
      const std::size_t to = side == 0 ? divide : tracks.size();
      bool full = false;
      for (std::size_t i = from; i < to; ++i) {
        // Once a track fails, the rest of its side is left over too, even a shorter one that would
        // fit, so no track is skipped in the middle. With 20 untimed tracks divided after 18,
        // tracks 17 and 18 are left over while 19 and 20 still open side 2.
        full = full || !fits(side, i);
        if (full)
          fill.leftOver.push_back(i);
        else
          place(side, i);
      }
    }
    return fill;
  }

  // The side only moves forward, which keeps playlist order. On 30-minute sides, tracks of 20, 15
  // and 5 minutes put the last two on side 2, though the third would still fit on side 1. Once
  // side reaches 2, everything after is left over.
  std::size_t side = 0;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    while (side < 2 && !fits(side, i)) ++side;
    if (side == 2)
      fill.leftOver.push_back(i);
    else
      place(side, i);
  }
  return fill;
}

PlaylistLabel makePlaylistLabel(const Playlist& playlist, const LabelOptions& options) {
  PlaylistLabel label;
  auto& warnings = label.warnings;

  std::vector<ConvertedTrack> converted;
  // Every track is converted before sides are filled, so a title with no converted form refuses
  // the label even if --cut would have left that track out.
  for (const Track& t : playlist.tracks) {
    const std::string where = "line " + std::to_string(t.line);
    converted.push_back({toCp437(t.artist, where), toCp437(t.title, where)});
  }
  std::array<std::optional<std::string>, 2> givenArtists;
  for (std::size_t side = 0; side < 2; ++side)
    if (options.sideArtists[side])
      givenArtists[side] = toCp437(*options.sideArtists[side], "--side" + std::to_string(side + 1));
  std::vector<std::string> titleLines;
  for (const std::string& line : options.titleLines) titleLines.push_back(toCp437(line, "--title"));
  // The playlist's own title is used only when no title line was given at all.
  if (options.titleLines.empty() && !playlist.title.empty())
    titleLines.push_back(toCp437(playlist.title, "the playlist's title"));

  const TapeFill fill = fillSides(playlist, options.tape);
  if (!fill.leftOver.empty()) {
    std::string list;
    for (std::size_t i : fill.leftOver)
      list += "\n  line " + std::to_string(playlist.tracks[i].line) + ": " +
              cp437ToUtf8(trackName(converted[i])) + " (" + trackLength(playlist.tracks[i]) + ")";
    const std::string count = std::to_string(fill.leftOver.size());
    const std::string limits = limitsText(fill, options.tape);
    if (!options.cut)
      throw LabelRefused(count + (fill.leftOver.size() == 1 ? " track does" : " tracks do") +
                         " not fit on the tape (" + limits +
                         "); nothing was written. Leave them out with --cut:" + list);
    warnings.push_back(count + (fill.leftOver.size() == 1 ? " track is" : " tracks are") +
                       " left out (" + limits + "):" + list);
  }
  if (options.tape && !fill.timed) {
    const auto unknown = std::count_if(playlist.tracks.begin(), playlist.tracks.end(),
                                       [](const Track& t) { return !t.milliseconds; });
    warnings.push_back(std::to_string(unknown) + (unknown == 1 ? " track has" : " tracks have") +
                       " no running time: the sides are filled 16 a side and not checked against "
                       "the " +
                       options.tape->name);
  }

  std::string& report = label.sidesReport;
  for (std::size_t side = 0; side < 2; ++side) {
    const auto& placed = fill.sides[side];
    const std::string sideName = "side " + std::to_string(side + 1);
    std::string artist = sideArtist(side, placed, converted, givenArtists[side]);
    // Must be settled before the artist is cut: a shortened name would no longer equal its own
    // tracks' artist. When all tracks share the side's artist the lines hold titles alone;
    // otherwise each line names its artist too.
    const bool shared = std::all_of(placed.begin(), placed.end(),
                                    [&](std::size_t i) { return converted[i].artist == artist; });
    artist = withinLimit(artist, ArtistLimit, "The artist of " + sideName, warnings);
    // Checked after the cut, because a text with many leading blanks may have only blanks left.
    if (onlyBlanks(artist)) artist = " ";

    LabelRecord::Titles& titles = label.record.titles(static_cast<int>(side) + 1);
    std::int64_t running = 0;
    bool allKnown = true;
    std::string lines;
    for (std::size_t n = 0; n < placed.size(); ++n) {
      const ConvertedTrack& t = converted[placed[n]];
      const Track& track = playlist.tracks[placed[n]];
      std::string line = shared ? t.title : trackName(t);
      line = withinLimit(line, SongLineLimit,
                         "Song line " + std::to_string(n + 1) + " of " + sideName +
                             " (playlist line " + std::to_string(track.line) + ")",
                         warnings);
      if (onlyBlanks(line)) line = " ";
      // Song lines are numbered from 1 in the record, while n counts from 0.
      titles[n + 1] = line;
      if (track.milliseconds)
        running += *track.milliseconds;
      else
        allKnown = false;
      lines += rightAligned(std::to_string(n + 1), 4) + "  " + padded(line, SongLineLimit) + "  " +
               rightAligned(track.milliseconds ? clockTime(*track.milliseconds) : "-:--", 6) + "\n";
    }
    // Unused lines get the single blank that stands for an empty field.
    for (std::size_t slot = placed.size() + 1; slot <= LabelRecord::Lines; ++slot)
      titles[slot] = " ";
    (side == 0 ? label.record.side1Artist : label.record.side2Artist) = artist;

    // The total is passed on only when every length is known, since a partial sum would read as
    // the side's time. It is summed here because fillSides keeps sums only for a timed fill.
    report += sideHeading(side, artist, placed.size(),
                          allKnown ? std::optional(running) : std::nullopt, fill, options.tape);
    report += lines;
  }

  for (std::size_t n = 0; n < 2; ++n) {
    std::string line = n < titleLines.size() ? titleLines[n] : "";
    line = withinLimit(line, TapeTitleLimit, "Tape-title line " + std::to_string(n + 1), warnings);
    if (onlyBlanks(line)) line = " ";
    (n == 0 ? label.record.titleLine1 : label.record.titleLine2) = line;
  }
  report += "Tape title: ";
  if (isBlank(label.record.titleLine1) && isBlank(label.record.titleLine2)) {
    report += "(none)\n";
  } else {
    // The first line is printed even when only the second has text, so each keeps its place; the
    // second is indented by the 12 characters of the heading.
    report += cp437ToUtf8(label.record.titleLine1) + "\n";
    if (!isBlank(label.record.titleLine2))
      report += "            " + cp437ToUtf8(label.record.titleLine2) + "\n";
  }
  return label;
}

}  // namespace vorlix
