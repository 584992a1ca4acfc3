// SPDX-License-Identifier: GPL-3.0-or-later
// vorlix import: playlists of every common format, the audio files they name, folders of audio
// files, the fitting of the tracks onto the tape's sides, titles, scripts and names.
#include "cli/Import.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/import/AudioTracks.h"
#include "cli/import/NearestCp437.h"
#include "cli/import/Playlist.h"
#include "cli/import/PlaylistLabel.h"
#include "cli/import/PlaylistText.h"
#include "cli/import/TrackNames.h"
#include "cli/import/libraries/LinkedLibraries.h"
#include "platform/HostFiles.h"
#include "platform/PosixDisk.h"
#include "support/CommandRun.h"
#include "support/ImportFixtures.h"
#include "support/Rig.h"
#include "text/WordWrap.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

// Joins a file's name to the folder the build gives in VORLIX_FIXTURES, which must be a string
// literal, since one test below pastes it between two others. Nothing checks that the file is
// there; a misspelled name shows up as a failed import in the test that uses it.
std::string fixture(const std::string& name) {
  return std::string(VORLIX_FIXTURES) + "/" + name;
}

// Plain-text playlists of n titles "Song 1", "Song 2", ...
std::string numberedSongs(int from, int to) {
  std::string text;
  for (int n = from; n <= to; ++n) text += "Song " + std::to_string(n) + "\n";
  return text;
}

// Goes through the format detection before parsing, so a test that uses this checks both steps,
// while those calling parseM3u or parseCue directly skip the detection. With the file name left
// out, the text alone must be enough to tell the format.
Playlist read(std::string_view text, std::string_view fileName = "") {
  return parsePlaylist(playlistFormat(fileName, text), text, linkedImportLibraries());
}

// The command line as main() runs it, with the current directory a temporary one.
class ImportTest : public CommandLineDirectory {
 protected:
  // Hands the run the fixture's own disk, so a failure or a hook set on `disk` beforehand takes
  // effect inside the command. Status, standard output and standard error come back together in
  // Ran.
  Ran run(const std::vector<std::string>& args) { return runCommand(args, disk); }
};

// --- Reading playlists ---

TEST(PlaylistParsing, M3uNamesLengthsAndEntriesWithoutInfo) {
  // The entries are laid out so that every one exercises a different rule: a length in fractions
  // of a second, attributes with a comma inside quotes, a blank line between info and file, an
  // entry without any info, and a last #EXTINF with no file after it, which must yield no track.
  const Playlist p = parseM3u(
      "#EXTM3U\r\n"
      "#PLAYLIST: Summer \r\n"
      "#EXTINF:215.5,Artist - Title - Act 2\r\n"
      "a.mp3\r\n"
      "#EXTINF:-1 group=\"x, y\",Just A Title\r\n"
      "\r\n"
      "b.mp3\r\n"
      "#EXTINF:0,\r\n"
      "C:\\Music\\07. Named After Its File.flac\r\n"
      "# a comment\r\n"
      "http://radio.example/stream?id=5\r\n"
      "#EXTINF:5:00,Five Minutes\r\n"
      "c.mp3\r\n"
      "#EXTINF:1:02:03,05 - Canci\xC3\xB3n.mp3\r\n"
      "d.mp3\r\n"
      "#EXTINF:180abc,Some_Band_-_Some_Song\r\n"
      "file:///music/03%20Caf%C3%A9.mp3\r\n"
      "#EXTINF:200,Queen feat. David Bowie - Under Pressure\r\n"
      "e.mp3\r\n"
      "#EXTINF:60,Left hanging\r\n",
      linkedImportLibraries());
  // Each row is artist, title, milliseconds and line. The line is that of the #EXTINF where there
  // is one, else of the entry itself, hence 11 for the bare stream address. 1:02:03 is 3600 + 120
  // + 3 = 3723 seconds. Just the first " - " divides artist from title, so "Act 2" stays in the
  // title.
  const std::vector<Brief> expected = {
      {"Artist", "Title - Act 2", 215500, 3},
      {"", "Just A Title", std::nullopt, 5},
      {"", "Named After Its File", std::nullopt, 8},
      {"", "stream", std::nullopt, 11},
      {"", "Five Minutes", 300'000, 12},
      {"", "Canci\xC3\xB3n", 3'723'000, 14},
      {"Some Band", "Some Song", std::nullopt, 16},
      {"Queen", "Under Pressure (feat. David Bowie)", 200'000, 18},
  };
  EXPECT_EQ(briefly(p), expected);
  // The blank written after "Summer" in the #PLAYLIST line is trimmed away.
  EXPECT_EQ(p.title, "Summer");
  // The location stays as the playlist wrote it, escapes included; decoding it is the work of
  // localPathOf and nameFromFile.
  EXPECT_EQ(p.tracks[6].location, "file:///music/03%20Caf%C3%A9.mp3");
  // A single warning is expected for the whole list: -1 and 0 also leave a length unknown, but
  // they are the usual ways to say so and pass silently, unlike "180abc".
  EXPECT_EQ(p.warnings, std::vector<std::string>{"line 16: the length '180abc' is not a running "
                                                 "time: the length is taken as unknown"});
}

// A CUE sheet gives start times and no lengths, so each length is the difference of two starts
// within one file. Where the next track lies in another file, nothing in the sheet bounds the
// track and its length stays unknown until the audio file can be measured.
TEST(PlaylistParsing, CueLengthsRunToTheNextTracksStartOrToTheEndOfTheirFile) {
  const Playlist p = parseCue(
      "PERFORMER \"Sheet Artist\"\n"
      "TITLE Unquoted Album Title\n"
      "FILE \"one.wav\" WAVE\n"
      "  TRACK 01 AUDIO\n"
      "    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n"
      "    TITLE \"Second\"\n"
      "    PERFORMER \"Guest\"\n"
      "    INDEX 01 02:00:30\n"
      "FILE two.wav WAVE\n"
      "  TRACK 03 AUDIO\n"
      "    TITLE \"Third\"\n"
      "    INDEX 01 00:00:00\n"
      "  TRACK 04 MODE1/2352\n"
      "    INDEX 01 05:00:00\n",
      linkedImportLibraries());
  // A CUE time is minutes, seconds and frames of 1/75 second: 02:00:30 is 120 s + 30/75 s = 120.4
  // s, or 120'400 ms. Track 1 has no TITLE and is named by its number; tracks without a PERFORMER
  // take the sheet's.
  const std::vector<Brief> expected = {
      {"Sheet Artist", "Track 01", 120'400, 4},  // 0 to 2:00 and 30 frames
      {"Guest", "Second", std::nullopt, 6},      // to the end of one.wav, from 2:00.40
      {"Sheet Artist", "Third", 300'000, 11},    // until the data track, which is no song
  };
  EXPECT_EQ(briefly(p), expected);
  EXPECT_EQ(p.tracks[1].location, "one.wav");
  // The start has to be kept along with the location: once the file's running time is known, the
  // last track's length is that time less this start.
  EXPECT_EQ(p.tracks[1].startInFile, 120'400);
  EXPECT_EQ(p.tracks[2].location, "two.wav");
  EXPECT_EQ(p.title, "Unquoted Album Title");
  EXPECT_EQ(p.albumArtist, "Sheet Artist");

  try {
    parseCue("TRACK 01 AUDIO\nINDEX 01 00:61:00\n", linkedImportLibraries());
    FAIL() << "a bad time was read";
  } catch (const PlaylistError& e) {
    EXPECT_EQ(e.line(), 2);
  }
}

TEST(PlaylistParsing, PlainTextAsAPersonWritesIt) {
  Playlist p = parsePlainText("  One  \r\n\r\nTwo\r---\nThree", linkedImportLibraries());
  // The vector stands in parentheses because the preprocessor does not treat braces as grouping:
  // without them the commas inside would split it into extra macro arguments.
  EXPECT_EQ(briefly(p), (std::vector<Brief>{{"", "One", std::nullopt, 1},
                                            {"", "Two", std::nullopt, 3},
                                            {"", "Three", std::nullopt, 5}}));
  // side1Tracks is a count of tracks, not an index: two tracks stand before the dashes, so the
  // third opens side 2.
  EXPECT_EQ(p.side1Tracks, 2u);
  // A tape has two sides, so a second divider can't be honoured and the list is refused, not
  // quietly merged.
  EXPECT_THROW(parsePlainText("a\n---\nb\n-----\nc\n", linkedImportLibraries()), PlaylistError);

  // Numbering, lengths at the end, "Artist - Title", side headings.
  p = parsePlainText(
      "Side A\n"
      "1. Queen - Bohemian Rhapsody (5:55)\n"
      "2. Kraftwerk - Autobahn [22:43]\n"
      "3. 99 Luftballons 3:52\n"
      "B:\n"
      "4. Song, 1:02:03\n",
      linkedImportLibraries());
  EXPECT_EQ(briefly(p), (std::vector<Brief>{{"Queen", "Bohemian Rhapsody", 355'000, 2},
                                            {"Kraftwerk", "Autobahn", 1'363'000, 3},
                                            {"", "99 Luftballons", 232'000, 4},
                                            {"", "Song", 3'723'000, 6}}));
  // The "B:" heading comes after three songs, and that count becomes the division between the
  // sides.
  EXPECT_EQ(p.side1Tracks, 3u);

  // A number and a blank are numbering only where most lines have one; record sides A1, B1
  // divide the sides; a bare number in parentheses is no length.
  p = parsePlainText("99 Luftballons\n7 Seconds\nSong 2 (1997)\n", linkedImportLibraries());
  // These numbers belong to the titles and must survive, whereas in the next list "01 Intro" and
  // "02 Outro" both lose theirs. Changing how numbering is recognised has to keep both results.
  EXPECT_EQ(p.tracks[0].title, "99 Luftballons");
  EXPECT_EQ(p.tracks[1].title, "7 Seconds");
  EXPECT_EQ(p.tracks[2].title, "Song 2 (1997)");
  EXPECT_FALSE(p.tracks[2].milliseconds);
  p = parsePlainText("01 Intro\n02 Outro\n", linkedImportLibraries());
  EXPECT_EQ(p.tracks[0].title, "Intro");
  p = parsePlainText("A1 First\nA2 Second\nB1 Third\n", linkedImportLibraries());
  EXPECT_EQ(p.tracks[2].title, "Third");
  // The letter does two jobs here: A1 and A2 are stripped as numbering, and the change to B1 ends
  // side 1 after two tracks.
  EXPECT_EQ(p.side1Tracks, 2u);
}

// The keys of a PLS file may come in any order; the number at the end of each key ties File, Title
// and Length together and sets the order of the tracks. File2 is written first here and must still
// come second.
TEST(PlaylistParsing, PlsEntriesInTheirNumbersOrder) {
  const Playlist p = parsePls(
      "[playlist]\n"
      "File2=http://radio.example/jazz\n"
      "Title2=Jazz Radio\n"
      "Length2=-1\n"
      "File1=/music/Queen/01%20Bohemian%20Rhapsody.mp3\n"
      "Length1=355\n"
      "NumberOfEntries=2\n"
      "Version=2\n",
      linkedImportLibraries());
  EXPECT_EQ(briefly(p), (std::vector<Brief>{{"", "Bohemian Rhapsody", 355'000, 5},
                                            {"", "Jazz Radio", std::nullopt, 2}}));
  // There is no Title1, so the title is derived from the path, with %20 decoded and the leading 01
  // dropped. The flag records that origin, setting such a title apart from one the playlist gave.
  EXPECT_TRUE(p.tracks[0].namedAfterFile);
}

// Each XML format as its common writers write it, and CSV as the streaming services'
// exporters do.
TEST(PlaylistParsing, XspfWplAsxAndCsv) {
  Playlist p = read(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
      "  <title>Road &amp; Trip</title>\n"
      "  <trackList>\n"
      "    <track><location>file:///m/a.flac</location><title>Heroes</title>\n"
      "      <creator>David Bowie</creator><duration>371000</duration></track>\n"
      "    <track><location>file:///m/02%20Low.ogg</location></track>\n"
      "  </trackList>\n"
      "</playlist>\n");
  // XSPF durations are already in milliseconds, so 371000 is taken as it is. The line is where the
  // <track> element opens, and the second track, having no title of its own, is named after
  // 02%20Low.ogg.
  EXPECT_EQ(briefly(p), (std::vector<Brief>{{"David Bowie", "Heroes", 371'000, 5},
                                            {"", "Low", std::nullopt, 7}}));
  // XML entities are decoded before the title is kept: &amp; becomes a plain ampersand.
  EXPECT_EQ(p.title, "Road & Trip");

  p = read(
      "<?wpl version=\"1.0\"?>\n"
      "<smil>\n"
      "  <head><title>Workout</title></head>\n"
      "  <body><seq>\n"
      "    <media src=\"..\\Music\\Abba\\01 Waterloo.mp3\"/>\n"
      "    <media src=\"x.wma\" trackTitle=\"SOS\" trackArtist=\"Abba\" duration=\"202000\"/>\n"
      "  </seq></body>\n"
      "</smil>\n");
  // In this format the data sit in attributes, not in child elements. The first entry has just a
  // src and falls back on its file name, for which the backslashes must count as separators.
  EXPECT_EQ(briefly(p),
            (std::vector<Brief>{{"", "Waterloo", std::nullopt, 5}, {"Abba", "SOS", 202'000, 6}}));
  // The backslashes are left in the location; they are turned round later, when a local path is
  // made from it.
  EXPECT_EQ(p.tracks[0].location, "..\\Music\\Abba\\01 Waterloo.mp3");
  EXPECT_EQ(p.title, "Workout");

  p = read(
      "<ASX Version=\"3.0\">\n"
      "  <TITLE>Radio Mix</TITLE>\n"
      "  <ENTRY><TITLE>Song One</TITLE><AUTHOR>Band</AUTHOR>\n"
      "    <REF HREF=\"http://example.invalid/1.mp3\"/><DURATION VALUE=\"00:03:45.50\"/></ENTRY>\n"
      "</ASX>\n");
  // 00:03:45.50 is 225.5 seconds. An ENTRY has a TITLE just as the list has, so the nesting
  // decides which of the two a TITLE names.
  EXPECT_EQ(briefly(p), (std::vector<Brief>{{"Band", "Song One", 225'500, 3}}));
  EXPECT_EQ(p.title, "Radio Mix");

  p = read(
      "\"Track URI\",\"Track Name\",\"Artist Name(s)\",\"Album Name\",\"Duration (ms)\"\n"
      "\"spotify:track:1\",\"Get Lucky (feat. Pharrell Williams)\",\"Daft Punk, Pharrell "
      "Williams\",\"RAM\",\"369626\"\n"
      "\"spotify:track:2\",\"Crosby, Stills \"\"&\"\" Nash\",\"Crosby, Stills, Nash & Young\","
      "\"\",\"180000\"\n"
      "\"spotify:track:3\",\"Multi\nline\",\"A\",\"\",\"x\"\n");
  // The second artist of "Daft Punk, Pharrell Williams" is dropped because the title already names
  // him, while the commas in "Crosby, Stills, Nash & Young" must not shorten that name. A doubled
  // quote inside a quoted field stands for one quote, and a line break inside quotes belongs to
  // the field, so the fourth line starts one record that ends on the fifth.
  EXPECT_EQ(
      briefly(p),
      (std::vector<Brief>{{"Daft Punk", "Get Lucky (feat. Pharrell Williams)", 369'626, 2},
                          {"Crosby, Stills, Nash & Young", "Crosby, Stills \"&\" Nash", 180'000, 3},
                          {"A", "Multi\nline", std::nullopt, 4}}));
  // The duration "x" is no number: that track's length becomes unknown, and one warning is
  // expected for the whole table.
  EXPECT_EQ(p.warnings.size(), 1u);

  // A semicolon export; the same text in plain text would be one title a line.
  p = read("Title;Artist;Length\nWaterloo;Abba;2:42\n");
  // The columns are found by their headings, so the title may come before the artist. A Length
  // column may hold a clock time: 2:42 is 162 seconds.
  EXPECT_EQ(briefly(p), (std::vector<Brief>{{"Abba", "Waterloo", 162'000, 2}}));
}

// What the text says outranks the file name: M3U text in a .txt is M3U, and PLS text in a .m3u is
// PLS. The name tips the balance just where the content is ambiguous, as with a bare list of file
// names.
TEST(PlaylistParsing, TheFormatIsFoundFromTheContent) {
  struct Case {
    std::string name;
    std::string text;
    std::string_view format;
  };
  // The rows near the top check markers that could be mistaken for something else, such as an
  // #EXTINF without the #EXTM3U header, or a byte-order mark and an XML comment standing before
  // the root element. The last ones check text that merely resembles XML or CSV.
  const std::vector<Case> cases = {
      {"saved.txt", "#EXTM3U\n#EXTINF:60,A - B\na.mp3\n", "M3U"},
      {"", "#EXTINF:60,A - B\na.mp3\n", "M3U"},
      {"", "#EXTINF:60,Title\na.mp3\n", "M3U"},  // not a CSV header of "Title"
      {"rip.txt", "REM GENRE Rock\nFILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
       "CUE sheet"},
      {"radio.m3u", "[playlist]\nFile1=http://x\n", "PLS"},
      {"", "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- made by hand --><playlist/>", "XSPF"},
      {"x.txt", "<?wpl version=\"1.0\"?><smil/>", "WPL"},
      {"", "<asx version=\"3.0\"></asx>", "ASX"},
      {"export.txt", "Track Name,Artist Name(s)\nA,B\n", "CSV"},
      // A list of file names is M3U in a .m3u, plain text elsewhere; "<3" is no XML.
      {"list.m3u", "a.mp3\nb.mp3\n", "M3U"},
      {"list.txt", "a.mp3\nb.mp3\n", "plain text"},
      {"love.txt", "<3 Song\nTitle, with a comma\n", "plain text"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(playlistFormat(c.name, c.text).name, c.format) << c.name << ": " << c.text;
  try {
    // Well-formed XML with a foreign root element must not slide through to plain text, where its
    // markup would become song titles. The refusal names the element found, so the user sees what
    // the file is.
    playlistFormat("x.xml", "<?xml version=\"1.0\"?>\n<svg width=\"1\"/>");
    FAIL() << "an unknown XML was read";
  } catch (const PlaylistError& e) {
    EXPECT_NE(std::string(e.what()).find("an XML document of <svg>, not a playlist Vorlix reads"),
              std::string::npos)
        << e.what();
  }
}

// playlistText is called here without the import's libraries, so it has to manage on its own:
// UTF-8, UTF-16 with a byte-order mark, a cautious fallback to Windows-1252, or the encoding the
// caller names. The detector of encodings is tested separately further down.
TEST(PlaylistParsing, TextOrRefusal) {
  struct Case {
    std::string bytes;
    std::optional<std::string> encoding;
    std::string text;    // empty: refused
    std::string readAs;  // or what the refusal says
  };
  // Two quirks of C++ literals shape these rows. A \x escape swallows every hex digit that
  // follows, so "\x93" and "caf" must be separate literals, else c, a and f would join the escape.
  // And bytes holding a NUL need std::string with a length, as the plain constructor stops at the
  // first one.
  const std::vector<Case> cases = {
      {"\xEF\xBB\xBF"
       "caf\xC3\xA9",
       {},
       "caf\xC3\xA9",
       ""},
      // Windows-1252: curly quotes in 147-148, é as 233.
      {"\x93"
       "caf\xE9\x94",
       {},
       "\xE2\x80\x9C"
       "caf\xC3\xA9\xE2\x80\x9D",
       "Windows-1252"},
      {std::string("\xFF\xFEx\0\xE9\0", 6), {}, "x\xC3\xA9", "UTF-16"},
      // Москва in Windows-1251, and 東京 in Shift-JIS: not Windows-1252, so --encoding.
      {"\xCC\xEE\xF1\xEA\xE2\xE0\n", {}, "", "--encoding windows-1251"},
      {"\x93\x8C\x8B\x9E\n", {}, "", "--encoding"},
      {"\xCC\xEE\xF1\xEA\xE2\xE0\n", "windows-1251",
       "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\n", "windows-1251"},
      {"\x93\x8C\x8B\x9E\n", "SHIFT-JIS", "\xE6\x9D\xB1\xE4\xBA\xAC\n", "SHIFT-JIS"},
      {"\x81\n", "SHIFT-JIS", "", "is not SHIFT-JIS text (byte 1"},
      // Not text at all: UTF-16 without a byte-order mark, NUL in a line, data, audio.
      {std::string("T\0i\0t\0l\0e\0", 10), {}, "", "NUL bytes"},
      {std::string("Song\0one\n", 9), {}, "", "NUL bytes"},
      {"\x01\x02\x03\x04\x05 data", {}, "", "it is binary data, not a playlist"},
      {std::string("ID3\x04\x00", 5),
       {},
       "",
       "it is an MP3 audio file, not a playlist (Vorlix reads " + std::string(FormatsRead) +
           "); give the folder"},
      {std::string("fLaC\x00\x00", 6), {}, "", "a FLAC audio file"},
      {std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16), {}, "", "a WAV audio file"},
  };
  for (const Case& c : cases) {
    // Filled by playlistText with the encoding it settled on. It stays empty for UTF-8, which is
    // how a caller knows there is nothing to tell the user.
    std::string readAs;
    try {
      const std::string text = playlistText(c.bytes, c.encoding, readAs);
      // Also catches a case that should have been refused: its expected text is empty, so text
      // that came back at all fails here.
      EXPECT_EQ(text, c.text) << c.bytes;
      EXPECT_EQ(readAs, c.readAs) << c.bytes;
    } catch (const PlaylistError& e) {
      // An empty expected text marks the cases where this throw is wanted; the next check then
      // looks for the words the refusal must hold, which for these rows are stored in readAs.
      EXPECT_EQ(c.text, "") << c.bytes << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.readAs), std::string::npos) << e.what();
    }
  }
}

// --- Titles ---

TEST(TrackNames, FromFileNamesAndNamesAsPlayersWriteThem) {
  struct Case {
    std::string in;
    std::string name;
  };
  // The hard part is telling a track number from a number that is the name. "05 - ", "02. ", "1-11
  // " and "A1 " are numbering, yet "7 Seconds", "7-Eleven" and "1999" stay whole, and "01 99
  // Luftballons" loses just its first number. What follows the dot in "St. Elmo" is no file
  // extension, and a web address sheds its query before its extension.
  const std::vector<Case> files = {
      {"Music/05 - Canci%C3%B3n.mp3", "Canci\xC3\xB3n"},
      {"Caf%E9.mp3", "Caf\xC3\xA9"},  // an old player's Latin-1 escape
      {"C:\\Music\\02. Song.flac", "Song"},
      {"1-11 Disc Two Song.m4a", "Disc Two Song"},
      {"A1 Side One.ogg", "Side One"},
      {"Some_Band_-_Some_Song.mp3", "Some Band - Some Song"},
      {"01 99 Luftballons.mp3", "99 Luftballons"},
      {"7 Seconds.mp3", "7 Seconds"},
      {"7-Eleven.mp3", "7-Eleven"},
      {"1999.mp3", "1999"},
      {"St. Elmo", "St. Elmo"},
      {"http://radio.example/live/stream.mp3?session=1", "stream"},
  };
  for (const Case& c : files) EXPECT_EQ(nameFromFile(c.in), c.name) << c.in;

  struct Split {
    std::string in, artist, title;
  };
  // A dash divides only with blanks around it, which is what keeps "a-ha" in one piece, and an en
  // dash serves as well as a hyphen. A number on the left is a track number, not an artist. A
  // guest named with the artist moves into the title, keeping the spelling of "ft." or
  // "Featuring", so that the artist compares equal across a side's tracks.
  const std::vector<Split> splits = {
      {"Queen - Bohemian Rhapsody", "Queen", "Bohemian Rhapsody"},
      {"05 - Canci\xC3\xB3n", "", "Canci\xC3\xB3n"},
      {"03 - Queen - Innuendo", "Queen", "Innuendo"},
      {"Eminem ft. Rihanna \xE2\x80\x93 Love the Way You Lie", "Eminem",
       "Love the Way You Lie (ft. Rihanna)"},
      {"Santana Featuring Rob Thomas - Smooth", "Santana", "Smooth (Featuring Rob Thomas)"},
      {"a-ha - Take On Me", "a-ha", "Take On Me"},
      {"Just a Title", "", "Just a Title"},
  };
  for (const Split& s : splits) {
    // Both are results, set by splitArtistTitle; they are fresh for each case so that a value left
    // from the one before can't pass for an answer.
    std::string artist, title;
    splitArtistTitle(s.in, artist, title);
    EXPECT_EQ(artist, s.artist) << s.in;
    EXPECT_EQ(title, s.title) << s.in;
  }
  EXPECT_EQ(localPathOf("file:///m/03%20Caf%C3%A9.mp3"), "/m/03 Caf\xC3\xA9.mp3");
  EXPECT_EQ(localPathOf("file://localhost/m/a.mp3"), "/m/a.mp3");
  EXPECT_EQ(localPathOf("..\\Music\\a.mp3"), "../Music/a.mp3");
  // An empty result means there is no local file to look for. That holds for web addresses and
  // also for paths with a Windows drive letter, while a relative path with backslashes is still
  // usable once they are turned round, as in the line above.
  EXPECT_EQ(localPathOf("http://example.invalid/a.mp3"), "");
  EXPECT_EQ(localPathOf("C:\\Music\\a.mp3"), "");
}

TEST(TrackNames, ClockTimes) {
  EXPECT_EQ(clockMilliseconds("5:00"), 300'000);
  EXPECT_EQ(clockMilliseconds("1:02:03"), 3'723'000);
  // The first part has no upper bound: 75:10 is 75 x 60 + 10 = 4510 seconds. The parts after a
  // colon are held to 59, which is why 5:60 is refused below.
  EXPECT_EQ(clockMilliseconds("75:10"), 4'510'000);
  EXPECT_EQ(clockMilliseconds("215.5"), 215'500);
  // Each of these must give no value at all instead of a best guess: a part out of range, trailing
  // letters, a sign, an exponent, a missing first part, too many parts. A plain "0" is refused
  // too, since it is how playlists write an unknown length.
  for (std::string_view bad : {"5:60", "180abc", "-5", "", "1e3", ":30", "1:2:3:4", "0"})
    EXPECT_FALSE(clockMilliseconds(bad)) << bad;
}

// --- Characters ---

TEST(NearestCp437, PrintableFormsOrNone) {
  struct Case {
    std::string utf8;
    std::string cp437;    // empty: refused without the import's libraries
    std::string spelled;  // with them; empty: refused with them too
  };
  // The two expected columns differ just where spelling out needs the libraries: Cyrillic, Greek,
  // Japanese, and the emoji that can merely be dropped. A dropped emoji must not leave its two
  // blanks behind. Accents that the code page has survive the spelling, so the Greek name comes
  // out with \xA1, an accented i.
  const std::vector<Case> cases = {
      {"caf\xC3\xA9", "caf\x82", "caf\x82"},   // é stays é
      {"cafe\xCC\x81", "caf\x82", "caf\x82"},  // e + combining acute is é
      {"\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x98x\xE2\x80\x99", "\"Hi\" 'x'", "\"Hi\" 'x'"},
      {"a\xE2\x80\x93"
       "b\xE2\x80\x94"
       "c",
       "a-b-c", "a-b-c"},
      {"wait\xE2\x80\xA6", "wait...", "wait..."},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "L\xA2"
       "dz",
       "L\xA2"
       "dz"},  // Łódź: ó is in the code page
      {"5\xE2\x82\xAC", "5EUR", "5EUR"},
      {"a\xC2\xA0"
       "b\tc",
       "a b c", "a b c"},            // no-break space, tab
      {"\xE2\x98\xBA", ":)", ":)"},  // ☺ is byte 1, a control code, in the code page
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "", "Moskva"},  // Москва
      {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "", "Ath\xA1na"},       // Αθήνα
      {"\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89", "", "Sakura"},              // さくら
      {"Song \xF0\x9F\x8E\xB5 Title", "", "Song Title"},                   // an emoji is dropped
      {"Life of \xCF\x80", "Life of \xE3", "Life of \xE3"},  // π alone is the code page's
      {"\x1B"
       "E",
       "", ""},  // an escape reaches the printer
      {"Next\xC2\x85line", "", ""},
      {"\xC3", "", ""},  // not UTF-8
  };
  for (const Case& c : cases) {
    // Without the libraries the function has only its own table of near equivalents, so a script
    // it can't map must come back as not ok, with no half-converted text.
    const Cp437Text plain = nearestCp437(c.utf8);
    EXPECT_EQ(plain.ok(), !c.cp437.empty()) << c.utf8;
    if (plain.ok()) {
      EXPECT_EQ(plain.text, c.cp437) << c.utf8;
    }
    // The same text again, now with the libraries to spell it out. Rows with an answer in both
    // columns show that having the libraries doesn't change what the plain table already settles.
    const Cp437Text spelled = nearestCp437(c.utf8, &linkedImportLibraries());
    EXPECT_EQ(spelled.ok(), !c.spelled.empty()) << c.utf8;
    if (spelled.ok()) {
      EXPECT_EQ(spelled.text, c.spelled) << c.utf8;
    }
  }
}

// --- Filling the sides ---

TEST(FillSides, InTheTapesOrder) {
  // Lengths in minutes; 0 is a track of unknown length.
  const auto playlist = [](const std::vector<int>& lengths) {
    // Builds a playlist with one track per number; the titles are all alike because fillSides
    // answers with indexes, and those are what the cases compare.
    Playlist p;
    for (int m : lengths) {
      Track t;
      t.title = "t";
      // Left unset for 0, since an absent length is what stands for unknown; a stored zero would
      // be a different thing. The widening to 64 bits comes before the multiplication.
      if (m > 0) t.milliseconds = std::int64_t{m} * 60'000;
      p.tracks.push_back(t);
    }
    return p;
  };
  using Indexes = std::vector<std::size_t>;
  struct Case {
    std::vector<int> lengths;
    // The values are positions in `lengths`, counted from zero. Every track must land in exactly
    // one of these four lists, so in each case they add up to the number of lengths.
    Indexes side1, side2, leftOver, tooLong;
  };
  // A C46: 23 minutes a side.
  const std::vector<Case> cases = {
      // 10+13 is 23:00 exactly; the 5 goes to side 2, and the 1 after it too: never back.
      {{10, 13, 5, 1}, {0, 1}, {2, 3}, {}, {}},
      {{20, 5, 1}, {0}, {1, 2}, {}, {}},
      // A track longer than a side fits nowhere; the tracks after it are still placed.
      {{20, 62, 1, 22}, {0, 2}, {3}, {}, {1}},
      // Unknown lengths take their place and count as nothing.
      {{0, 0, 23, 0}, {0, 1, 2, 3}, {}, {}, {}},
      {{0, 20, 20, 20}, {0, 1}, {2}, {3}, {}},
  };
  const auto c46 = parseTapeLength("C46");
  ASSERT_TRUE(c46);
  for (const Case& c : cases) {
    // In the last case the unknown track and the first 20 go on side 1; another 20 would make 40
    // of 23 minutes, so it opens side 2, and the next 20 fits neither. In {20, 62, 1, 22} the 62
    // is set aside, 20 + 1 = 21 stays on side 1, and 22 more would make 43, so it moves over.
    const TapeFill f = fillSides(playlist(c.lengths), c46);
    EXPECT_EQ(f.sides[0], c.side1);
    EXPECT_EQ(f.sides[1], c.side2);
    EXPECT_EQ(f.leftOver, c.leftOver);
    EXPECT_EQ(f.tooLong, c.tooLong);
  }
  // Sixteen tracks a side even when the minutes would hold more, and without a tape.
  for (const auto& tape : {c46, std::optional<TapeLength>()}) {
    // Thirty-three tracks of one minute: by time a C46 side would take 23 of them, so it is the
    // limit of sixteen that stops each side here. Two full sides hold 32, leaving index 32 over,
    // and the result must be the same with no tape given.
    const TapeFill f = fillSides(playlist(std::vector<int>(33, 1)), tape);
    EXPECT_EQ(f.sides[0].size(), 16u);
    EXPECT_EQ(f.sides[1].size(), 16u);
    EXPECT_EQ(f.leftOver, Indexes{32});
  }
  // A playlist's own division is kept; a side is cut off where it stops fitting.
  Playlist divided = playlist({20, 62, 5, 20, 1});
  // Tracks 0 to 2 are now bound to side 1, and 3 and 4 to side 2. On side 1 the 20 fits, the 62 is
  // longer than a side, and 20 + 5 = 25 is past 23 minutes. The 5 is then left over, not carried
  // to side 2, as the playlist's division would no longer hold.
  divided.side1Tracks = 3;
  const TapeFill f = fillSides(divided, c46);
  EXPECT_EQ(f.sides[0], Indexes{0});
  EXPECT_EQ(f.sides[1], (Indexes{3, 4}));
  EXPECT_EQ(f.leftOver, Indexes{2});
  EXPECT_EQ(f.tooLong, Indexes{1});

  EXPECT_EQ(parseTapeLength("c90")->sideMilliseconds, 45 * 60'000);
  // An odd number of minutes halves to a half minute, 30:30 a side, so the halving has to be done
  // in milliseconds; in whole minutes the 30 seconds would be lost.
  EXPECT_EQ(parseTapeLength("61")->sideMilliseconds, 30 * 60'000 + 30'000);
  // A bare number is accepted but isn't turned into a C name.
  EXPECT_EQ(parseTapeLength("61")->name, "61-minute tape");
  for (std::string_view bad : {"C0", "C", "90x", "-5", "C9999", "1000", ""})
    EXPECT_FALSE(parseTapeLength(bad)) << bad;
}

TEST(SongLines, CutAtAWordTheArtistKeptWhole) {
  // The first 30 characters end inside "More", so the cut goes back to the last whole word and
  // leaves 28.
  EXPECT_EQ(cutAtWord("The Great Gig in the Sky and More Words", 30),
            "The Great Gig in the Sky and");
  EXPECT_EQ(cutAtWord("Supercalifragilisticexpialidocious", 30), "Supercalifragilisticexpialidoc");
  // Going back to the last blank would leave just "Short words but one", 19 of 30 characters, so
  // here the long word itself is cut at the limit. The next case but three goes back to 22
  // characters instead, so the choice depends on how much would be lost.
  EXPECT_EQ(cutAtWord("Short words but one longwordattheendhere", 30),
            "Short words but one longwordat");
  EXPECT_EQ(cutAtWord("Exactly thirty characters long", 30), "Exactly thirty characters long");
  // The first 29 characters end with "a" and the 30th is the blank, so the cut falls right after a
  // whole word and no further word may be given up.
  EXPECT_EQ(cutAtWord("Twenty-nine characters then a blank", 30), "Twenty-nine characters then a");
  // Punctuation left dangling by the cut goes as well: the comma after "Faster" here, and the " -"
  // before "Live" below.
  EXPECT_EQ(cutAtWord("Harder, Better, Faster, Stronger", 30), "Harder, Better, Faster");
  EXPECT_EQ(cutAtWord("Somebody That I Used To Know - Live", 30), "Somebody That I Used To Know");

  Playlist p;
  // Three different artists, so none can move to the side's heading and each song line has to hold
  // both artist and title in 30 characters.
  for (const auto& [artist, title] : std::vector<std::pair<std::string, std::string>>{
           {"The Rolling Stones", "Sympathy for the Devil"},
           {"Emerson, Lake & Palmer", "Lucky Man"},
           {"Abba", "A Very Long Title That Has No Room For An Artist"}}) {
    Track t;
    t.artist = artist;
    t.title = title;
    t.line = 1;
    p.tracks.push_back(t);
  }
  const PlaylistLabel label = makePlaylistLabel(p, LabelOptions{});
  // Song lines count from 1. The artist's 18 characters, the dash with its blanks and "Sympathy"
  // make 29, and " for" no longer fits, so the title is what gives way.
  EXPECT_EQ(label.record.side1Titles[1], "The Rolling Stones - Sympathy");
  // With the full artist the line would have 34 characters. Shortening the artist to its first
  // name, "Emerson", lets the whole title stay.
  EXPECT_EQ(label.record.side1Titles[2], "Emerson - Lucky Man");
  // Even a short artist can't save this title, so the line is cut at a word like any other, at 29
  // characters, with the artist in front intact.
  EXPECT_EQ(label.record.side1Titles[3], "Abba - A Very Long Title That");
  // Each of the three shortened lines must be reported, the one whose artist was shortened
  // included, and in the order of the lines.
  for (int line = 1; line <= 3; ++line)
    EXPECT_NE(label.warnings[static_cast<std::size_t>(line - 1)].find("is cut to 30 characters"),
              std::string::npos);
}

// Text that is nothing but blanks (tabs, or blanks that a cut leaves) is a blank field, one
// space, as everywhere else in the program; a side artist given as blanks is none given.
TEST(PlaylistLabelFields, BlanksAloneAreABlankField) {
  Playlist p;
  Track a;
  a.artist = "\t ";
  a.title = "\t\t";
  a.line = 1;
  Track b;
  // Thirty blanks fill a whole song line, so the X is lost if the cut comes before the trimming.
  // The expected "X" pins the order: outer blanks go first, then the limit is applied.
  b.title = std::string(30, ' ') + "X";
  b.line = 2;
  p.tracks = {a, b};
  LabelOptions options;
  options.sideArtists[1] = "\t\t";
  // The second title line has 64 blanks before its Y, as many as the limit allows. Unlike the song
  // above, the cut takes the Y away, and the blanks that remain must become one space.
  options.titleLines = {"\t \t", std::string(64, ' ') + "Y"};
  const PlaylistLabel label = makePlaylistLabel(p, options);
  EXPECT_EQ(label.record.side1Titles[1], " ");
  EXPECT_EQ(label.record.side1Titles[2], "X");
  EXPECT_EQ(label.record.side1Artist, " ");
  EXPECT_EQ(label.record.side2Artist, " ");
  EXPECT_EQ(label.record.titleLine1, " ");
  EXPECT_EQ(label.record.titleLine2, " ");
  // In the report a blank tape title is spelled out as none, since a lone space after the colon
  // could not be seen.
  EXPECT_NE(label.sidesReport.find("Tape title: (none)"), std::string::npos);
}
// --- Import ---

TEST_F(ImportTest, M3uFixtureWithMixedArtistsAndTheReport) {
  // The name has nine characters before the extension and gives ROAD-TRI, the first eight in
  // capitals.
  const std::string path = fixture("road-trip.m3u8");
  const Ran r = run({"import", path, "--tape", "C60"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The label holds code page 437, so the capital E with an acute accent is byte \x90 here, while
  // the report below prints the same letter as UTF-8. The report's times follow from the lengths:
  // 5:55 + 4:08 + 3:36 = 13:39, and 30:00 less 13:39 leaves 16:21.
  EXPECT_EQ(label("ROAD-TRI.LBL"),
            labelBytes(" ", " ",
                       {"Queen - Bohemian Rhapsody", "David Bowie - Under Pressure",
                        "\x90"
                        "dith Piaf - La Vie en rose"},
                       {}, "Road Trip '86"));
  // The quotes and the "..." only decorate the title: they go first, without a warning.
  EXPECT_EQ(r.out, "Wrote ROAD-TRI.LBL from " + path +
                       " for a C60 (30:00 a side).\n"
                       "\n"
                       "Side 1 (3 tracks, 13:39, 16:21 left)\n"
                       "   1  Queen - Bohemian Rhapsody         5:55\n"
                       "   2  David Bowie - Under Pressure      4:08\n"
                       "   3  \xC3\x89"
                       "dith Piaf - La Vie en rose       3:36\n"
                       "Side 2 (0 tracks, 30:00 left)\n"
                       "Tape title: Road Trip '86\n");
  // The audio files are not beside the fixture.
  EXPECT_EQ(r.err,
            "vorlix import: warning: 3 of the 3 files the playlist names are not there "
            "(relative paths start from " VORLIX_FIXTURES
            "), so their lengths and tags are unknown; move the playlist beside its files or "
            "mend its paths:\n"
            "  line 3: Music/Queen/01 Bohemian Rhapsody.mp3\n"
            "  line 5: Music/Bowie/Under Pressure.mp3\n"
            "  line 7: Music/Piaf/la-vie-en-rose.flac\n");
}

TEST_F(ImportTest, CueFixturesSharedArtistBomAndCrlf) {
  Ran r = run({"import", fixture("opera.cue"), "--name", "opera", "--title", "Side A", "--title",
               "Side B"});
  ASSERT_EQ(r.status, 0) << r.err;
  // All three tracks share Queen, so the artist moves to the side's heading and the song lines
  // hold titles alone. A blank field is one space, as side 2's artist shows. The two --title
  // options fill the two title lines in the order given.
  EXPECT_EQ(label("OPERA.LBL"), labelBytes("Queen", " ",
                                           {"Death on Two Legs", "Lazing on a Sunday Afternoon",
                                            "I'm in Love with My Car"},
                                           {}, "Side A", "Side B"));
  // The last track runs to the end of opera.flac, which is not there.
  EXPECT_NE(r.out.find("Side 1: Queen (3 tracks, 4:51 and 1 of unknown length, at most 18:09 "
                       "left)\n"),
            std::string::npos)
      << r.out;
  // With no --tape the room left is still reckoned from 23:00 a side: the known 4:51 and the 18:09
  // reported as left add up to it. The "at most" is there because one track's length is unknown.
  EXPECT_NE(r.out.find("   2  Lazing on a Sunday Afternoon      1:08\n"), std::string::npos)
      << r.out;

  // The sheet's TITLE is the tape title when none is given; no PERFORMER gives the default.
  r = run({"import", fixture("opera.cue"), "--name", "opera2"});
  // The label ends with the two title lines, each closed by CR LF; the second one was not given
  // and so is a single space.
  EXPECT_TRUE(label("OPERA2.LBL").ends_with("\r\nA Night at the Opera\r\n \r\n"));
  r = run({"import", fixture("no-performer.cue")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Neither an artist nor a title is in the sheet, so the artist fields are blank and the tape
  // title is the playlist's own name without its extension, not cut to eight characters as the
  // label's name is.
  EXPECT_EQ(label("NO-PERFO.LBL"), labelBytes(" ", " ", {"Intro", "Outro"}, {}, "no-performer"));
}

TEST_F(ImportTest, PlainTextKeepsItsSidesAndTheArtistsGiven) {
  const Ran r = run({"import", fixture("sides.txt"), "--side1", "Tom", "--side2", "Ann"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The songs name no artists, so the ones given on the command line go in the headings and
  // nothing is added to the lines. The list's division is kept although all three songs would fit
  // on side 1.
  EXPECT_EQ(label("SIDES.LBL"),
            labelBytes("Tom", "Ann", {"Side one, song one", "Side one, song two"},
                       {"Side two, song one"}, "sides"));
}

// Blanks alone ask for no artist text, as the entry screen takes a single blank; nothing at
// all asks for the default, as an empty answer there does: the artist the tracks share, none
// here.
TEST_F(ImportTest, ABlankArtistIsKeptBlank) {
  // side1 and side2 are what the options are given; artist1 and artist2 are the fields the label
  // must then hold.
  struct Case {
    std::string side1;
    std::string side2;
    std::string artist1;
    std::string artist2;
  };
  const std::vector<Case> cases = {
      {" ", " ", " ", " "},
      {"   ", "Ann", " ", "Ann"},
      {"", "", " ", " "},
  };
  for (const Case& c : cases) {
    const Ran r =
        run({"import", fixture("sides.txt"), "--side1", c.side1, "--side2", c.side2, "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(label("SIDES.LBL"),
              labelBytes(c.artist1, c.artist2, {"Side one, song one", "Side one, song two"},
                         {"Side two, song one"}, "sides"))
        << "'" << c.side1 << "'";
  }
}

TEST_F(ImportTest, AnEmptyEncodingIsAWrongCommandLine) {
  const Ran r = run({"import", playlist("x.txt", "Song\n"), "--encoding", ""});
  // Status 2 is for a command line that is wrong in itself, 1 for an import that was understood
  // but could not be done. The tests keep the two apart throughout.
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.starts_with("vorlix import: --encoding needs the name of an encoding"))
      << r.err;
  EXPECT_TRUE(labels().empty());
}

TEST_F(ImportTest, ArtistSharedByASideMovesToItsHeading) {
  // Side 1 is all one artist; side 2 mixes, so its lines keep theirs. --side1 naming another
  // artist makes side 1's lines keep theirs as well.
  std::string m3u = "#EXTM3U\n";
  // Sixteen songs fill side 1 to its limit, so the two that follow are pushed to side 2 with no
  // need for a divider in the list.
  for (int n = 1; n <= 16; ++n) m3u += "#EXTINF:60,Abba - Song " + std::to_string(n) + "\nx.mp3\n";
  m3u += "#EXTINF:60,Abba - Waterloo\nx.mp3\n#EXTINF:60,Kiss - Strutter\nx.mp3\n";
  const std::string path = playlist("mix.m3u", m3u);
  Ran r = run({"import", path});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> side1;
  for (int n = 1; n <= 16; ++n) side1.push_back("Song " + std::to_string(n));
  // Waterloo keeps its "Abba - " although Abba has side 1 to itself: whether an artist is shared
  // is decided for each side on its own.
  EXPECT_EQ(label("MIX.LBL"),
            labelBytes("Abba", " ", side1, {"Abba - Waterloo", "Kiss - Strutter"}, "mix"));

  // "ABBA" is not the same text as "Abba", so the lines may not drop their artist. The new name
  // keeps this run clear of the MIX.LBL just written.
  r = run({"import", path, "--name", "mix2", "--side1", "ABBA"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(label("MIX2.LBL").starts_with("ABBA\r\n \r\nAbba - Song 1\r\n"));
}

TEST_F(ImportTest, TracksThatDoNotFitAreRefusedOrCut) {
  // A C46 side holds 23 minutes: 20 + 3 fit side 1, 20 side 2, then 4 is over.
  const std::string m3u =
      playlist("long.m3u",
               "#EXTINF:1200,A - One\na\n#EXTINF:180,A - Two\nb\n#EXTINF:1200,A - Three\nc\n"
               "#EXTINF:240,A - Four\nd\n#EXTINF:10,A - Five\ne\n");
  // One and Two make 23:00, which still fits, as the limit itself is allowed. Three opens side 2
  // with 20:00, and Four would make 24:00. Five is ten seconds long and would fit there, but once
  // a track is over the end all those after it are too, so the tape never skips around in the
  // list.
  Ran r = run({"import", m3u, "--tape", "C46"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vorlix import: nothing was written: not every track fits on the tape; leave out what "
            "does not with --cut\n"
            "2 tracks past the end of the tape (16 tracks a side, C46: 23:00 a side):\n"
            "  line 7: A - Four (4:00)\n"
            "  line 9: A - Five (0:10)\n");
  // A refusal prints no report, so a script can't mistake one for a label that was written.
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(labels().empty());

  r = run({"import", m3u, "--tape", "C46", "--cut"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Both sides are by the same artist, so both headings get it.
  EXPECT_EQ(label("LONG.LBL"), labelBytes("A", "A", {"One", "Two"}, {"Three"}, "long"));
  EXPECT_NE(r.err.find("warning: left out, as they do not fit on the tape:\n2 tracks past the "
                       "end of the tape (16 tracks a side, C46: 23:00 a side):\n"
                       "  line 7: A - Four (4:00)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("Side 1: A (2 tracks, 23:00, 0:00 left)"), std::string::npos) << r.out;

  // 17 titles on side 1 of a plain-text list.
  const std::string txt =
      playlist("many.txt", numberedSongs(1, 17) + "---\n" + numberedSongs(18, 18));
  // No --tape is given, so only the limit of sixteen can refuse a track, and the message speaks of
  // tracks and not of minutes.
  r = run({"import", txt});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("1 track past the end of the tape (16 tracks a side)"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("  line 17: Song 17 (length unknown)"), std::string::npos) << r.err;
  r = run({"import", txt, "--cut"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The list's own division outlives the cut: Song 17 is dropped, not moved to side 2, which still
  // begins with Song 18. The empty line between them is what ends side 1's songs in the label.
  EXPECT_NE(label("MANY.LBL").find("Song 16\r\n\r\nSong 18\r\n"), std::string::npos);
}

TEST_F(ImportTest, WithoutLengthsEachSideSaysItMayRunOver) {
  // With no lengths to add up, the twenty songs are divided by count alone, sixteen and four.
  const std::string txt = playlist("songs.txt", numberedSongs(1, 20));
  const Ran r = run({"import", txt, "--tape", "C90"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("vorlix import: warning: Side 1 may run over the C90's 45:00 a side: 16 "
                       "tracks on it have no known length:\n  line 1: Song 1 (length unknown)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("vorlix import: warning: Side 2 may run over the C90's 45:00 a side: 4 "
                       "tracks on it have no known length:\n  line 17: Song 17 (length unknown)\n"),
            std::string::npos)
      << r.err;
  // A side where no length is known gets neither a total nor a remainder, as a total of 0:00 would
  // read like a measured one.
  EXPECT_NE(r.out.find("Side 2 (4 tracks, running time unknown)"), std::string::npos) << r.out;
}

TEST_F(ImportTest, TextsOverTheirLimitsAreCutWithAWarningNamingEach) {
  // Exactly the length of a song line, so the first song must pass without a warning, while the
  // second, one character longer, is cut back to the same text and reported.
  const std::string thirty(30, 'x');
  const std::string txt = playlist("limits.txt", thirty + "\n" + thirty + "y\n");
  const Ran r =
      run({"import", txt, "--side2", std::string(31, 'a'), "--title", std::string(65, 't')});
  ASSERT_EQ(r.status, 0) << r.err;
  // An artist's field is held to 30 characters and a tape-title line to 64; each text given here
  // is one character over its limit.
  EXPECT_EQ(label("LIMITS.LBL"),
            labelBytes(" ", std::string(30, 'a'), {thirty, thirty}, {}, std::string(64, 't')));
  // The whole of standard error is compared, which also fixes the order: song lines, then the side
  // artists, then the tape title. Texts of more than 60 characters are shown by their first 60 and
  // "...", so here the text and its cut form look alike.
  EXPECT_EQ(r.err, "vorlix import: warning: Song line 2 of side 1 (playlist line 2) '" + thirty +
                       "y' is cut to 30 characters: '" + thirty +
                       "'\n"
                       "vorlix import: warning: The artist of side 2 '" +
                       std::string(31, 'a') + "' is cut to 30 characters: '" +
                       std::string(30, 'a') +
                       "'\n"
                       "vorlix import: warning: Tape-title line 1 '" +
                       std::string(60, 't') + "...' is cut to 64 characters: '" +
                       std::string(60, 't') + "...'\n");
}

TEST_F(ImportTest, APlaylistNotInUtf8IsReadAsWindows1252) {
  const std::string txt = playlist("old.txt",
                                   "\x93"
                                   "Caf\xE9\x94 del Mar - Se\xF1or\n");
  const Ran r = run({"import", txt});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "vorlix import: warning: " + txt + " is not UTF-8 text: it is read as Windows-1252\n");
  // Two conversions follow one another: the bytes are read as Windows-1252 into UTF-8, and that is
  // then put into code page 437, where the curly quotes become straight ones, \x82 is the accented
  // e and \xA4 the n with a tilde.
  EXPECT_EQ(label("OLD.LBL"), labelBytes("\"Caf\x82\" del Mar", " ", {"Se\xA4or"}, {}, "old"));
}

TEST_F(ImportTest, AnExistingLabelIsReplacedOnlyWithForce) {
  const std::string txt = playlist("songs.txt", "New song\n");
  // The label in the way is in small letters while the import would write capitals. Letter case
  // has to be ignored in the look for an existing label, or two labels with one name would stand
  // side by side.
  std::ofstream(dir.path() / "songs.lbl", std::ios::binary) << "old";
  Ran r = run({"import", txt});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vorlix import: SONGS.LBL exists already; nothing was written (--force replaces it)\n");
  EXPECT_EQ(label("songs.lbl"), "old");

  r = run({"import", txt, "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Replacing takes the old file away under its own spelling, so just the new one in capitals is
  // left.
  EXPECT_EQ(labels(), std::vector<std::string>{"SONGS.LBL"});
  EXPECT_EQ(label("SONGS.LBL"), labelBytes(" ", " ", {"New song"}, {}));
}

// Two imports to the same new label at once, both held just before the new file takes the
// name until both are there: exactly one writes the label, the other says it exists. Alike
// where the file system lacks the rename that refuses a taken name, and links too.
TEST_F(ImportTest, OfTwoImportsAtOnceToOneNameExactlyOneWrites) {
  struct Case {
    const char* fileSystem;
    bool noReplaceRename;
    bool links;
  };
  for (const Case& c : {Case{"every kind of rename", true, true},
                        Case{"no rename that refuses a taken name", false, true},
                        Case{"neither that rename nor links", false, false}}) {
    SCOPED_TRACE(c.fileSystem);
    // Takes away the label of the round before, since this test is about two imports meeting over
    // a name that is still free.
    fs::remove(dir.path() / "SUMMERMI.LBL");
    fs::create_directories(dir.path() / "in" / "a");
    fs::create_directories(dir.path() / "in" / "b");
    // The two playlists need the same file name to be given the same label name, hence the two
    // folders. Their different songs tell afterwards whose label it is.
    const std::string first = playlist("a/Summer Mix 2024.txt", "First\n");
    const std::string second = playlist("b/Summer Mix 2024.txt", "Second\n");
    // The children's output goes to a folder of its own, apart from the one where the labels are
    // looked for.
    TempDir reports;
    int ready[2];
    int go[2];
    // `ready` carries one byte from each child to the parent. `go` never carries a byte: the
    // parent releases both children by closing its write end.
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = ::fork();
      ASSERT_GE(children[i], 0);
      // The parent goes on to start the next child; the rest of the body is run by a child. That
      // begins by closing the child's copy of go's write end, because a read reports the end of a
      // pipe only when no process holds that end open. With the copy left open the children would
      // wait for ever.
      if (children[i] > 0) continue;
      ::close(go[1]);
      // Set after the fork, so it changes this child's copy of the disk and neither the parent's
      // nor that of the next round.
      if (!c.noReplaceRename) disk.withoutNoReplaceRename(!c.links);
      // At the barrier: the label is written and synced, not yet in place. A run that never
      // gets there says so at its end, so the other is never kept waiting.
      bool arrived = false;
      disk.beforeRename([&] {
        arrived = true;
        (void)!::write(ready[1], "x", 1);
        // Blocks until the parent has closed `go`; the read then returns 0, and the value of
        // `released` is not used.
        char released;
        (void)!::read(go[0], &released, 1);
      });
      const Ran r = runCommand({"import", i == 0 ? first : second}, disk);
      if (!arrived) (void)!::write(ready[1], "x", 1);
      // The stream is a temporary that is destroyed, and so written out, at the end of this
      // statement. It has to be, because the _Exit that follows flushes nothing.
      std::ofstream(reports.path() / std::to_string(i)) << r.out << r.err;
      // Leaves without running destructors or the rest of the test. A normal return would have the
      // child clean up the temporary folders the parent still needs and report test results a
      // second time.
      std::_Exit(r.status);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char arrived[2];
    // One byte at a time, because a single read of two may return with just one. The parent closed
    // its own write end first, so if a child dies early the read ends with 0 and the sum falls
    // short, where it would otherwise hang.
    EXPECT_EQ(::read(ready[0], arrived, 1) + ::read(ready[0], arrived + 1, 1), 2);
    ::close(go[1]);
    ::close(ready[0]);
    int wrote = 0;
    std::string said;
    for (int i = 0; i < 2; ++i) {
      int status = 0;
      ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
      ASSERT_TRUE(WIFEXITED(status));
      std::ifstream report(reports.path() / std::to_string(i));
      const std::string text((std::istreambuf_iterator<char>(report)), {});
      if (WEXITSTATUS(status) == 0) {
        ++wrote;
        // The winner's label must hold its own song: a loser that overwrote the file and then
        // reported failure would be found out here.
        EXPECT_EQ(label("SUMMERMI.LBL"),
                  labelBytes(" ", " ", {i == 0 ? "First" : "Second"}, {}, "Summer Mix 2024"));
      } else {
        said = text;
      }
    }
    // Two would mean that one label silently replaced the other, none that both gave way.
    EXPECT_EQ(wrote, 1);
    EXPECT_EQ(said,
              "vorlix import: SUMMERMI.LBL exists already; nothing was written (--force "
              "replaces it)\n");
    // No label under another name may be left behind by the one that lost.
    EXPECT_EQ(labels(), std::vector<std::string>{"SUMMERMI.LBL"});
  }
}

TEST_F(ImportTest, AFailedWriteLeavesTheOldLabelAndSaysSo) {
  const std::string txt = playlist("songs.txt", "New song\n");
  std::ofstream(dir.path() / "SONGS.LBL", std::ios::binary) << "old";
  // --force is given below so that the run gets past the check for an existing label and reaches
  // the write, which is where this failure strikes.
  disk.failOn(DiskOp::Write, FailureKind::DiskFull);
  const Ran r = run({"import", txt, "--force"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vorlix import: SONGS.LBL was not written: Disk full (No space left on device); any "
            "earlier file of that name is unchanged\n");
  EXPECT_EQ(r.out, "");
  // The old content survives a failed write, so the new label can't have been written straight
  // over the old file.
  EXPECT_EQ(label("SONGS.LBL"), "old");
}

TEST_F(ImportTest, LabelNames) {
  const std::string txt = playlist("x.txt", "Song\n");
  struct Case {
    std::string name;
    std::string file;  // empty: refused
  };
  // Accepted names are trimmed, stripped of a .lbl ending, put in capitals and cut to eight
  // characters. The checks come before the cut: the slash in "12345678/x" is the ninth character
  // and would vanish with it, yet the name is refused.
  const std::vector<Case> cases = {
      {"mixtape2024", "MIXTAPE2.LBL"},
      {"  mix  ", "MIX.LBL"},
      {"tape.lbl", "TAPE.LBL"},
      {"caf\xC3\xA9", "CAF\xC3\xA9.LBL"},  // é stays as it is, as the save dialog keeps it
      {"../x", ""},
      {"a/b", ""},
      {"..", ""},
      {"", ""},
      {"my mix", ""},
      {"12345678/x", ""},
      {"a.b", ""},
  };
  for (const Case& c : cases) {
    const Ran r = run({"import", txt, "--name", c.name});
    if (c.file.empty()) {
      EXPECT_EQ(r.status, 2) << c.name;
      EXPECT_TRUE(r.err.starts_with("vorlix import: --name ")) << r.err;
    } else {
      EXPECT_EQ(r.status, 0) << c.name << r.err;
      EXPECT_TRUE(fs::exists(dir.path() / c.file)) << c.file;
    }
  }
  // One label for each of the four accepted names, so the refused ones left nothing, in this
  // folder at least.
  EXPECT_EQ(labels().size(), 4u);
}

TEST_F(ImportTest, PlaylistsThatCannotBeReadWriteNothing) {
  struct Case {
    std::string path;
    std::string err;
  };
  const std::string empty = playlist("empty.m3u", "#EXTM3U\n\n");
  const std::string utf16 = playlist("wide.txt", std::string("x\0y\0", 4));
  const std::string badCue = playlist("bad.cue", "TRACK 01 AUDIO\nINDEX 01 1:2\n");
  const std::vector<Case> cases = {
      {(dir.path() / "none.m3u").string(), "vorlix import: cannot read '" +
                                               (dir.path() / "none.m3u").string() +
                                               "': No such file or directory\n"},
      {empty, "vorlix import: " + empty + " holds no tracks; nothing was written\n"},
      {utf16, "vorlix import: " + utf16 +
                  ": it holds NUL bytes, so it is not text (UTF-16 without a byte-order mark, or "
                  "data); save it as UTF-8; nothing was written\n"},
      {badCue, "vorlix import: " + badCue +
                   ": line 2: an INDEX time is not mm:ss:ff; nothing was written\n"},
  };
  for (const Case& c : cases) {
    // A label name is given so that nothing can go wrong in making one, and the failure seen is
    // that of the playlist itself.
    const Ran r = run({"import", c.path, "--name", "x"});
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(labels(), std::vector<std::string>{});
}

// --- Audio files ---

// Short files made by sox, with tags and lengths: a folder import, and a playlist that names
// them without lengths or names.
TEST_F(ImportTest, AFolderOfAudioFilesInTheOrderOfTheirTrackNumbers) {
  const fs::path album = dir.path() / "Abbey Road";
  fs::create_directories(album);
  // The file names run against the track numbers: b.flac is number 2 and a.ogg number 1, and "10
  // Her Majesty.wav" would come first by name. Only an order taken from the tags gives the list
  // expected below.
  makeAudio(album / "b.flac", 2.5,
            {"TITLE=Something", "ARTIST=The Beatles", "ALBUM=Abbey Road", "ALBUMARTIST=The Beatles",
             "TRACKNUMBER=2"});
  makeAudio(album / "a.ogg", 1.5,
            {"TITLE=Come Together", "ARTIST=The Beatles", "ALBUM=Abbey Road",
             "ALBUMARTIST=The Beatles", "TRACKNUMBER=1"});
  makeAudio(album / "10 Her Majesty.wav", 1);  // no tags: named after the file, last
  std::ofstream(album / "cover.jpg") << "not audio";
  // Its extension promises audio, so leaving it out earns a warning, while cover.jpg beside it is
  // passed over in silence.
  std::ofstream(album / "broken.mp3") << "not audio either";

  const Ran r = run({"import", album.string(), "--tape", "C60"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The track without tags names no artist and does not keep The Beatles from being the side's
  // heading. The tape title is the album's, and the label's name comes from the folder, without
  // its blank.
  EXPECT_EQ(label("ABBEYROA.LBL"),
            labelBytes("The Beatles", " ", {"Come Together", "Something", "Her Majesty"}, {},
                       "Abbey Road"));
  // Times are shown to the nearest second with halves rounded up: 1.5 s as 0:02 and 2.5 s as 0:03.
  EXPECT_NE(r.out.find("   1  Come Together                     0:02\n"
                       "   2  Something                         0:03\n"
                       "   3  Her Majesty                       0:01\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err,
            "vorlix import: warning: broken.mp3 is not an audio file Vorlix can read: it is left "
            "out\n");

  // A playlist that names them: lengths and tags from the files, relative to the playlist.
  std::ofstream(album / "list.m3u") << "#EXTM3U\n#EXTINF:-1,\nb.flac\na.ogg\n";
  const Ran listed = run({"import", (album / "list.m3u").string()});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // The playlist's order wins over the track numbers in the tags, so Something comes first this
  // time. The titles and the tape title are the tags', as an #EXTINF without a name and the file
  // names b and a have less to say.
  EXPECT_EQ(label("LIST.LBL"),
            labelBytes("The Beatles", " ", {"Something", "Come Together"}, {}, "Abbey Road"));
  // The exact lengths are added before rounding: 2.5 + 1.5 is 4 seconds, where the rounded 0:03
  // and 0:02 would make 0:05.
  EXPECT_NE(listed.out.find("(2 tracks, 0:04, 22:56 left)"), std::string::npos) << listed.out;

  const fs::path empty = dir.path() / "empty";
  fs::create_directories(empty);
  std::ofstream(empty / "notes.txt") << "x";
  const Ran none = run({"import", empty.string(), "--name", "x"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("it holds no audio file Vorlix reads"), std::string::npos) << none.err;
}

// A ripper's one-file CUE sheet: the last track runs to the end of the image, when it is there.
TEST_F(ImportTest, TheLastTrackOfAOneFileCueSheetRunsToTheEndOfItsFile) {
  const std::string cue =
      "PERFORMER \"Various Artists\"\nTITLE \"Hits\"\nFILE \"Hits.wav\" WAVE\n"
      "  TRACK 01 AUDIO\n    TITLE \"First\"\n    PERFORMER \"Ann\"\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    PERFORMER \"Bob\"\n    INDEX 01 00:02:00\n";
  const std::string path = playlist("Various - Hits.cue", cue);
  struct Case {
    bool audioThere;
    std::string heading;
  };
  // Without the audio just the first track's two seconds are known. With it, the second track runs
  // from 0:02 to the end of a five-second file, so it lasts three seconds and the side five.
  for (const Case& c : std::vector<Case>{{false,
                                          "Side 1: Various Artists (2 tracks, 0:02 and 1 "
                                          "of unknown length, at most 22:58 left)"},
                                         {true,
                                          "Side 1: Various Artists (2 tracks, 0:05, 22:55 "
                                          "left)"}}) {
    // The sheet names Hits.wav, but the file there is Hits.flac: the same name with another audio
    // extension has to be found. Made on the second round only, so the first one sees no audio.
    if (c.audioThere) makeAudio(dir.path() / "in" / "Hits.flac", 5);  // kept as FLAC
    const Ran r = run({"import", path, "--tape", "C46", "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.heading), std::string::npos) << r.out;
    // The warning about running over must be there exactly when a length is unknown, so both
    // rounds are checked with one comparison.
    EXPECT_EQ(r.err.find("may run over") != std::string::npos, !c.audioThere) << r.err;
    // The heading is the sheet's performer, which neither track shares, so the lines keep Ann and
    // Bob.
    EXPECT_EQ(label("VARIOUS-.LBL"),
              labelBytes("Various Artists", " ", {"Ann - First", "Bob - Second"}, {}, "Hits"));
  }
}

// A one-hour mix on a C90, and tracks past the tape: refused without --cut; with it, left out
// and named, the tracks after the long one still placed; nothing placed is a refusal.
TEST_F(ImportTest, FittingRefusalsAndCuts) {
  const std::string mix =
      playlist("mix.m3u",
               "#EXTINF:3720,DJ - The Hour\na\n#EXTINF:240,A - Song\nb\n#EXTINF:-1,B - Free\nc\n");
  // 3720 seconds is 62:00, more than the 45:00 of a side, so no division of the tracks could place
  // it. Such a track is reported apart from those that merely come past the end.
  Ran r = run({"import", mix, "--tape", "C90"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vorlix import: nothing was written: not every track fits on the tape; leave out what "
            "does not with --cut\n"
            "1 track longer than a side of the C90 (45:00):\n"
            "  line 1: DJ - The Hour (62:00)\n");
  EXPECT_TRUE(labels().empty());

  r = run({"import", mix, "--tape", "C90", "--cut"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The long track is left out and the two after it move up to the start of side 1; they aren't
  // counted as past the end because of it.
  EXPECT_EQ(label("MIX.LBL"), labelBytes(" ", " ", {"A - Song", "B - Free"}, {}, "mix"));
  EXPECT_NE(r.err.find("warning: left out, as they do not fit on the tape:\n1 track longer than "
                       "a side of the C90 (45:00):\n  line 1: DJ - The Hour (62:00)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("warning: Side 1 may run over the C90's 45:00 a side: 1 track on it has "
                       "no known length:\n  line 5: B - Free (length unknown)\n"),
            std::string::npos)
      << r.err;

  const std::string hour = playlist("hour.m3u", "#EXTINF:3720,DJ - The Hour\na\n");
  // --cut allows tracks to be left out, but with the only track gone the label would be empty, and
  // that is refused all the same.
  r = run({"import", hour, "--tape", "C90", "--cut"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no track fits on the tape (16 tracks a side, C90: 45:00 a side); "
                       "nothing was written"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir.path() / "HOUR.LBL"));

  // Thousands refused: twenty named, then how many more.
  std::string many = "#EXTM3U\n";
  for (int n = 1; n <= 100; ++n) many += "#EXTINF:60,Song " + std::to_string(n) + "\nx.mp3\n";
  r = run({"import", playlist("many.m3u", many)});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("  line 104: Song 52 (1:00)\n  and 48 more\n"), std::string::npos) << r.err;
  // One line for the refusal, one for the count of tracks, twenty tracks and the "and 48 more"
  // line make 23.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 23);
}

// --- Scripts and encodings ---

TEST_F(ImportTest, AnyScriptIsSpelledInLatinLettersAndEachChangeNamed) {
  const std::string m3u =
      playlist("world.m3u8",
               "#EXTM3U\n#PLAYLIST:\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD0\xB8\n"  // Песни
               "#EXTINF:200,\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE - "
               "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\n"
               "a.mp3\n"
               "#EXTINF:200,\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE - Caf\xC3\xA9 \xF0\x9F\x8E\xB5\n"
               "b.mp3\n");
  const Ran r = run({"import", m3u});
  ASSERT_EQ(r.status, 0) << r.err;
  // Kino is shared by both songs and goes in the heading, spelled the same way as if it stood in a
  // line.
  EXPECT_EQ(label("WORLD.LBL"), labelBytes("Kino", " ", {"Moskva", "Caf\x82"}, {}, "Pesni"));
  EXPECT_NE(r.err.find("warning: Song line 1 of side 1 (playlist line 3) "
                       "'\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0' has no form in code "
                       "page 437: it is written 'Moskva'"),
            std::string::npos)
      << r.err;
  // The warning goes to the terminal and shows the result as UTF-8, whereas the label above has
  // the same letter as \x82. The blank before the dropped emoji goes too.
  EXPECT_NE(r.err.find("'Caf\xC3\xA9 \xF0\x9F\x8E\xB5' has no form in code page 437: it is "
                       "written 'Caf\xC3\xA9'"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Tape-title line 1 '\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD0\xB8'"),
            std::string::npos)
      << r.err;
  // The artist is reported once, for the heading, since the song lines no longer hold it.
  EXPECT_NE(r.err.find("The artist of side 1 '\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE' has no form "
                       "in code page 437: it is written 'Kino'"),
            std::string::npos)
      << r.err;

  // Control characters are no script: refused, shown escaped so they cannot act on the
  // terminal either.
  struct Case {
    std::string text;
    std::string err;
  };
  for (const Case& c : std::vector<Case>{
           {"Clear\x1B[2J", "line 2: \"Clear\\x1B[2J\" holds U+001B"},
           {"Next\xC2\x85line", "line 2: \"Next\\x85line\" holds U+0085"},
       }) {
    const Ran bad = run({"import", playlist("bad.txt", "Fine\n" + c.text + "\n")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "vorlix import: " + c.err + ", which has no form in code page 437\n");
  }
}

TEST_F(ImportTest, LegacyEncodingsThroughEncodingOrRefused) {
  const std::string russian = playlist("old.txt", "\xCA\xE8\xED\xEE - \xC7\xE2\xE5\xE7\xE4\xE0\n");
  Ran r = run({"import", russian});
  // Status 1: the command line is fine, it is the file that can't be read without more help. A
  // wrong guess would put garbled names on a label, so nothing is written.
  EXPECT_EQ(r.status, 1);
  // Two words are too few to tell: the likely encodings are named, East Asian ones the bytes
  // also read as among them.
  EXPECT_NE(r.err.find("it is not UTF-8 text, and its encoding is not clear: it may be "
                       "ISO-8859-2, Windows-1250, Windows-1251, KOI8-R, GB18030, EUC-JP or EUC-KR; "
                       "give it with --encoding"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(labels().empty());

  r = run({"import", russian, "--encoding", "windows-1251"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("OLD.LBL"), labelBytes("Kino", " ", {"Zvezda"}, {}, "old"));

  // A name that no encoding has is a fault of the command line, so this is status 2, unlike the
  // unclear file above.
  r = run({"import", russian, "--encoding", "klingon"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown encoding 'klingon'"), std::string::npos) << r.err;
}

// Text in the encodings playlists are written in, found by the detector.
TEST(PlaylistParsing, EncodingsFoundAndSaid) {
  struct Case {
    const char* encoding;  // iconv's name
    std::string text;      // UTF-8
    std::string readAs;
    bool mayBeRefused = false;  // too short to tell for sure
  };
  // The samples are kept as readable UTF-8 and put into the named encoding by the loop, so the
  // expected text and the source are one string. The EUC-KR row expects UHC, the larger set that
  // contains EUC-KR, when the text is read.
  const std::vector<Case> cases = {
      {"ISO-8859-2",
       "#EXTM3U\n#EXTINF:200,Czesław Niemen - Dziwny jest ten świat\nniemen.mp3\n"
       "#EXTINF:180,Maryla Rodowicz - Małgośka\nmalgoska.mp3\n",
       "ISO-8859-2"},
      {"WINDOWS-1250",
       "Czesław Niemen - Dziwny jest ten świat\nMaryla Rodowicz - Małgośka\n"
       "Lady Pank - Mniej niż zero\nŹródło - Zażółć gęślą jaźń\n",
       "Windows-1250"},
      {"WINDOWS-1251", "Кино - Группа крови\nДДТ - Что такое осень\n", "Windows-1251"},
      {"KOI8-R", "Кино - Группа крови\nДДТ - Что такое осень\n", "KOI8-R"},
      {"SHIFT_JIS", "宇多田ヒカル - First Love\n椎名林檎 - 丸の内サディスティック\n", "Shift_JIS"},
      {"EUC-JP", "宇多田ヒカル - First Love\n椎名林檎 - 丸の内サディスティック\n", "EUC-JP"},
      {"WINDOWS-1252", "Café del Mar - Señor\nBjörk - Jóga\n", "Windows-1252"},
      {"GB18030",
       "#EXTM3U\n#EXTINF:269,周杰伦 - 晴天\n晴天.mp3\n#EXTINF:240,王菲 - 红豆\n红豆.mp3\n"
       "#EXTINF:300,邓丽君 - 月亮代表我的心\n月亮代表我的心.mp3\n#EXTINF:250,陈奕迅 - 十年\n"
       "十年.mp3\n",
       "GB18030"},
      {"BIG5",
       "#EXTM3U\n#EXTINF:269,周杰倫 - 晴天\n晴天.mp3\n#EXTINF:240,王菲 - 紅豆\n紅豆.mp3\n"
       "#EXTINF:300,鄧麗君 - 月亮代表我的心\n月亮代表我的心.mp3\n#EXTINF:250,陳奕迅 - 十年\n"
       "十年.mp3\n",
       "Big5"},
      // Two lines are often too few for the detector: read right, or refused naming the encoding.
      {"GB18030", "周杰伦 - 晴天\n王菲 - 红豆\n", "GB18030", true},
      {"BIG5", "周杰倫 - 晴天\n王菲 - 紅豆\n", "Big5", true},
      {"SHIFT_JIS", "椎名林檎 - 本能\n", "Shift_JIS", true},
      {"EUC-KR", "아이유 - 좋은 날\n", "UHC", true},
  };
  for (const Case& c : cases) {
    std::string bytes;
    // iconv_open takes the target first and the source second, so this converts from UTF-8.
    iconv_t convert = iconv_open(c.encoding, "UTF-8");
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
    // Room for twice the bytes: GB18030 can need four for a character that UTF-8 writes in two.
    // The surplus is cut off after the conversion.
    bytes.resize(c.text.size() * 2);
    // iconv wants a pointer to non-const input although it does not change the bytes. It moves
    // `in` and `out` along and counts the two remainders down, so they must be variables of their
    // own.
    char* in = const_cast<char*>(c.text.data());
    std::size_t inLeft = c.text.size();
    char* out = bytes.data();
    std::size_t outLeft = bytes.size();
    ASSERT_NE(iconv(convert, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(convert);
    // outLeft is now the part of the buffer that was not used.
    bytes.resize(bytes.size() - outLeft);
    std::string readAs;
    try {
      // The libraries are passed here, which is what brings the detector in; TextOrRefusal above
      // leaves them out and so sees the plain fallback.
      EXPECT_EQ(playlistText(bytes, std::nullopt, readAs, &linkedImportLibraries()), c.text)
          << c.encoding;
      EXPECT_EQ(readAs, c.readAs);
    } catch (const PlaylistError& unsure) {
      std::string said = unsure.what();
      EXPECT_NE(said.find("its encoding is not clear: it may be "), std::string::npos) << said;
      // Small letters on both sides of the comparison: iconv's "SHIFT_JIS" and the message's
      // "Shift_JIS" differ only in case. Each char goes through unsigned char because tolower is
      // undefined for negative values.
      std::string encoding = c.encoding;
      for (std::string* s : {&said, &encoding})
        for (char& ch : *s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_NE(said.find(encoding), std::string::npos) << said;
      // A refusal that names the right encoding is still a failure for a sample long enough to be
      // recognised.
      EXPECT_TRUE(c.mayBeRefused) << c.encoding << " refused: " << said;
    }
  }
}

// --- Names, files and refusals ---

TEST_F(ImportTest, NamesMadeFromThePlaylistsOrFoldersName) {
  struct Case {
    std::string playlistName;
    std::string file;
  };
  // The name is cleaned before it is cut to eight characters: blanks and inner dots go, other
  // scripts are spelled in Latin letters, and a leading dash is removed. "-FIRSTLOVE" thus gives
  // FIRSTLOV, not seven letters after a dash that was counted.
  for (const Case& c : std::vector<Case>{{"Summer Mix 2024.m3u8", "SUMMERMI.LBL"},
                                         {"Artist - Album.cue", "ARTIST-A.LBL"},
                                         {"caf\xC3\xA9.txt", "CAF\xC3\xA9.LBL"},
                                         {"a.b.c.txt", "ABC.LBL"},
                                         // Other scripts spelled as the titles are.
                                         {"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.txt", "KINO.LBL"},
                                         {"宇多田ヒカル - First Love.txt", "UTADAHIK.LBL"},
                                         // Never a name the command line takes for an option.
                                         {"-(1988).txt", "(1988).LBL"},
                                         {"-FIRSTLOVE.m3u", "FIRSTLOV.LBL"}}) {
    // One text does for all the names, since whichever format is chosen for it the import must
    // succeed; just the label's name is under test.
    const Ran r = run({"import", playlist(c.playlistName, "TRACK 01 AUDIO\nINDEX 01 00:00:00\n")});
    EXPECT_EQ(r.status, 0) << c.playlistName << r.err;
    EXPECT_TRUE(fs::exists(dir.path() / c.file)) << c.file;
  }
  // Nothing left of the name: the tape title, else the import is refused.
  Ran r = run({"import", playlist("+++.txt", "Song\n"), "--title", "Road Trip"});
  // The plus signs leave nothing, so the name is made from the tape title by the same rules, its
  // blank dropped: "Road Trip" becomes ROADTRIP.
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_TRUE(fs::exists(dir.path() / "ROADTRIP.LBL"));
  for (const char* name : {"+++.txt", "-.txt"}) {
    // With no --title the last source of a name is missing too. A lone dash counts as nothing, as
    // it would go with the leading dashes.
    r = run({"import", playlist(name, "Song\n")});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.err,
              "vorlix import: the playlist's name has nothing a label name can hold, nor has the "
              "tape title; nothing was written: give a name with --name\n");
  }
  // A dash the user typed is refused, not removed as it is from a playlist's name: what was asked
  // for on the command line isn't quietly changed.
  r = run({"import", playlist("ok.txt", "Song\n"), "--name", "-X"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("a name starting with - would be read as an option"), std::string::npos);
  r = run({"import", playlist("ok.txt", "Song\n"), "--lang", "xx"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown language 'xx' for --lang"), std::string::npos);
}

TEST_F(ImportTest, AnyEntryAtTheNameCountsAsExisting) {
  const std::string txt = playlist("dang.txt", "Song\n");
  // The link points to nothing, so a check that follows links would call the name free. The entry
  // itself has to be looked at.
  fs::create_symlink("nowhere", dir.path() / "DANG.LBL");
  Ran r = run({"import", txt});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vorlix import: DANG.LBL exists already; nothing was written (--force replaces it)\n");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "DANG.LBL"));
  r = run({"import", txt, "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  // symlink_status looks at the entry without following it, so this shows that the link itself was
  // replaced by a real file. The next line shows that nothing was written through it to the place
  // it pointed to.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "DANG.LBL")));
  EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
}

// A named pipe or a device is refused at once, never waited on; a file past 16 MB is too.
TEST_F(ImportTest, OnlyRegularFilesAreRead) {
  const fs::path fifo = dir.path() / "pipe.m3u";
  // No process ever opens the other end, so a plain open for reading would hang the test here
  // instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Ran r = run({"import", fifo.string(), "--name", "x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vorlix import: cannot read '" + fifo.string() + "': it is a named pipe, not a file\n");
  // /dev/zero never reaches an end, so reading it until one comes would not return. Its kind has
  // to be checked first.
  r = run({"import", "/dev/zero", "--name", "x"});
  EXPECT_EQ(r.err, "vorlix import: cannot read '/dev/zero': it is a device, not a file\n");

  // Standard input that is a directory is named as what it is.
  const int kept = ::dup(STDIN_FILENO);
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  // Changes the standard input of the whole test process, so the old one, kept in `kept`, is put
  // back right after the run, before any check could end the test early.
  ASSERT_EQ(::dup2(folder, STDIN_FILENO), STDIN_FILENO);
  r = run({"import", "-", "--name", "x"});
  ::dup2(kept, STDIN_FILENO);
  ::close(kept);
  ::close(folder);
  EXPECT_EQ(r.err, "vorlix import: standard input is a directory, not a file\n");

  // Nor is one replaced by the label, with --force either.
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE.LBL").c_str(), 0600), 0);
  // pipe.txt gives the label name PIPE.LBL, which the named pipe already has. --force is
  // permission to replace a label, not whatever else may bear the name.
  r = run({"import", playlist("pipe.txt", "Song\n"), "--force"});
  EXPECT_EQ(r.err,
            "vorlix import: PIPE.LBL was not written: PIPE.LBL is a named pipe, not a label file; "
            "any earlier file of that name is unchanged\n");
  EXPECT_TRUE(fs::is_fifo(dir.path() / "PIPE.LBL"));

  // Entries that name them are no audio files: their lengths stay unknown.
  r = run({"import", playlist("odd.m3u", "#EXTINF:-1,\n" + fifo.string() + "\n/dev/zero\n")});
  // Inside a playlist such entries are no reason to refuse: the tracks are kept, named after their
  // paths, and the side's time is unknown.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(2 tracks, running time unknown)"), std::string::npos) << r.out;

  const std::string big = playlist("big.txt", "");
  // One byte past the limit, to test the boundary itself. Setting the length spares the test from
  // writing out 16 MB.
  fs::resize_file(big, HostFileLimit + 1);
  r = run({"import", big, "--name", "x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vorlix import: cannot read '" + big +
                       "': it is larger than 16 MB, the most Vorlix reads\n");
  // ODD.LBL is the one label written by all the runs above. The pipe named PIPE.LBL is still
  // there, so the helper's list does not count it.
  EXPECT_EQ(labels(), std::vector<std::string>{"ODD.LBL"});
}

// An audio file is opened first, without waiting, and what was opened is what is read: a pipe
// where a file is named (as when a file is swapped for one after a look at it) is never
// waited on, and a file whose first bytes are no audio is none, however large.
TEST_F(ImportTest, AnAudioFileIsReadFromWhatWasOpened) {
  ImportLibraries& libraries = linkedImportLibraries();
  const fs::path music = dir.path() / "music";
  fs::create_directory(music);
  ASSERT_EQ(::mkfifo((music / "01 pipe.mp3").c_str(), 0600), 0);
  {
    // The braces close the stream, and so write out its megabyte, before the file is read below.
    std::ofstream fake(music / "02 fake.mp3");
    fake << std::string(1 << 20, 'x');
  }
  makeAudio(music / "03 real.flac", 2, {"TITLE=Real"});
  // No process writes to the pipe, so merely coming back from this call proves that the open did
  // not wait for one.
  EXPECT_FALSE(libraries.audioFile((music / "01 pipe.mp3").string()));
  EXPECT_FALSE(libraries.audioFile((music / "02 fake.mp3").string()));
  const auto real = libraries.audioFile((music / "03 real.flac").string());
  ASSERT_TRUE(real);
  EXPECT_EQ(real->title, "Real");

  const Ran r = run({"import", music.string(), "--name", "m"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The fake file is left out with a warning, and the one real file is enough for the import to go
  // through.
  EXPECT_NE(r.err.find("02 fake.mp3 is not an audio file Vorlix can read"), std::string::npos);
  EXPECT_EQ(label("M.LBL"), labelBytes(" ", " ", {"Real"}, {}));
}

// A playlist keeps no more tracks than can reach a label, and counts the rest, whatever its
// format: the refusal still says how many do not fit.
TEST_F(ImportTest, TracksPastThoseKeptAreCounted) {
  // More tracks than the parser keeps, by 500, so the total in the refusal is right only if the
  // ones dropped are counted as well.
  const int count = static_cast<int>(TracksKept) + 500;
  std::string m3u = "#EXTM3U\n";
  std::string csv = "Track Name,Artist Name(s)\n";
  std::string cue = "PERFORMER \"Band\"\nFILE \"album.flac\" WAVE\n";
  std::string xspf = "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList>\n";
  for (int n = 1; n <= count; ++n) {
    const std::string song = "Song " + std::to_string(n);
    m3u += "#EXTINF:60,Band - " + song + "\nsong.mp3\n";
    csv += song + ",Band\n";
    // Track n starts at minute n - 1, so each lasts one minute, except the last, which nothing
    // bounds.
    cue += "TRACK " + std::to_string(n) + " AUDIO\nTITLE \"" + song + "\"\nINDEX 01 " +
           std::to_string(n - 1) + ":00:00\n";
    xspf += "<track><title>" + song + "</title><duration>60000</duration></track>\n";
  }
  xspf += "</trackList></playlist>\n";
  // 32 is two sides of sixteen tracks; all beyond them must be in the count, whether the parser
  // kept them or not.
  const std::string past = std::to_string(count - 32) + " tracks past the end of the tape";
  for (const std::string& file :
       {playlist("many.txt", numberedSongs(1, count)), playlist("many.m3u", m3u),
        playlist("many.csv", csv), playlist("many.cue", cue), playlist("many.xspf", xspf)}) {
    // A C120 has an hour a side, and sixteen one-minute songs need 16 minutes, so time never
    // decides here. The five formats, of which two give no lengths, must therefore yield the same
    // numbers.
    Ran r = run({"import", file, "--tape", "C120"});
    EXPECT_EQ(r.status, 1) << file;
    EXPECT_NE(r.err.find(past), std::string::npos) << file << r.err;
    // Twenty of the refused tracks are named, and the remainder includes those of which nothing
    // but the count was kept.
    EXPECT_NE(r.err.find("and " + std::to_string(count - 32 - 20) + " more"), std::string::npos)
        << r.err;
    // All five files are called "many" and so make the same MANY.LBL, hence --force.
    r = run({"import", file, "--tape", "C120", "--cut", "--force"});
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

// A warning quotes at most a line's first 60 characters, and twenty warnings of a kind are
// enough.
TEST_F(ImportTest, WarningsInBounds) {
  Ran r = run({"import", playlist("long.txt", std::string(100000, 'x') + "\n")});
  ASSERT_EQ(r.status, 0) << r.err;
  // A line of 100'000 characters may not flood the terminal: the quotation stops at 60, and the
  // label's text at 30.
  EXPECT_EQ(r.err, "vorlix import: warning: Song line 1 of side 1 (playlist line 1) '" +
                       std::string(60, 'x') + "...' is cut to 30 characters: '" +
                       std::string(30, 'x') + "'\n");

  std::string m3u;
  for (int n = 0; n < 25; ++n) m3u += "#EXTINF:3x,Song\na.mp3\n";
  // There are 27 warnings in all: 25 bad lengths, one for the file that is not there and one for
  // the repeated song. Twenty are shown, of which one takes two lines, making 21 lines, and the
  // closing "and 7 more" is the 22nd.
  r = run({"import", playlist("odd.m3u", m3u), "--cut"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Twenty, the first that a.mp3 is not there (two lines), then how many more: the other
  // lengths, and that the same song is there 25 times.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 22) << r.err;
  EXPECT_NE(r.err.find("warning: and 7 more warnings like these\n"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vorlix::test
