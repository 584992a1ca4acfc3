#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/NearestCp437.h"
#include "cli/Playlist.h"
#include "cli/PlaylistLabel.h"
#include "cli/SafeText.h"
#include "console/Backends.h"
#include "label/LabelFile.h"
#include "platform/HostFiles.h"
#include "platform/PosixDisk.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
  return std::string(VORLIX_FIXTURES) + "/" + name;
}

// The bytes of a label file, built line by line: the song lines given, the rest of slots
// 1-16 blank, slot 17 empty.
std::string labelBytes(const std::string& artist1, const std::string& artist2,
                       const std::vector<std::string>& side1, const std::vector<std::string>& side2,
                       const std::string& title1 = " ", const std::string& title2 = " ") {
  std::string bytes = artist1 + "\r\n" + artist2 + "\r\n";
  for (const auto* side : {&side1, &side2}) {
    for (std::size_t slot = 0; slot < 16; ++slot)
      bytes += (slot < side->size() ? (*side)[slot] : " ") + "\r\n";
    bytes += "\r\n";
  }
  return bytes + title1 + "\r\n" + title2 + "\r\n";
}

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// The command line as main() runs it, with the current directory a temporary one.
class CommandLineTest : public ::testing::Test {
 protected:
  TempDir dir;
  FaultyDisk disk{dir.path()};
  RecordingPrinter printer;
  std::string printerAskedFor;
  // What render asked the virtual printer for, and what the test has it answer.
  struct Rendered {
    std::string bytes;
    std::string pdf;
    bool factory = false;
  };
  std::vector<Rendered> rendered;
  RenderReport renderReport{true, 0, 0};
  bool renderFails = false;
  std::optional<std::string> pdfWritten;

  // Hands every byte to the test's printer.
  struct Forwarding : Printer {
    explicit Forwarding(RecordingPrinter& to) : to_(to) {}
    void send(std::string_view bytes) override { to_.send(bytes); }
    void endJob() override { to_.endJob(); }
    RecordingPrinter& to_;
  };

  Ran run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    CommandContext context{
        out,
        err,
        disk,
        [](const std::string& path) { return readHostFile(path); },
        [this](const char* setting, std::string_view source) -> std::unique_ptr<Printer> {
          printerAskedFor = setting ? setting : "(environment)";
          if (printerAskedFor == "bad")
            throw std::invalid_argument(std::string(source) + ": no such");
          return std::make_unique<Forwarding>(printer);
        },
        [this](std::string_view bytes, const std::string& pdf, bool factory) {
          rendered.push_back({std::string(bytes), pdf, factory});
          if (renderFails) throw PrinterFailure("cannot write the PDF " + pdf);
          return renderReport;
        },
        [this](const Printer&) { return pdfWritten; }};
    const int status = runCommandLine(args, context);
    return {status, out.str(), err.str()};
  }
  // A playlist of these bytes in a directory of its own; returns its path.
  std::string playlist(const std::string& name, const std::string& bytes) {
    fs::create_directories(dir.path() / "in");
    const fs::path path = dir.path() / "in" / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string label(const std::string& name) const {
    std::ifstream in(dir.path() / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Plain-text playlists of n titles "Song 1", "Song 2", ...
std::string numberedSongs(int from, int to) {
  std::string text;
  for (int n = from; n <= to; ++n) text += "Song " + std::to_string(n) + "\n";
  return text;
}

// --- The dispatcher ---

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  for (const std::string option : {"--help", "-h"}) {
    const Ran r = run({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("Usage: vorlix [OPTION]\n")) << r.out;
    for (const Command& c : commandTable())
      EXPECT_NE(r.out.find("  " + std::string(c.name) + " "), std::string::npos) << c.name;
    EXPECT_EQ(r.err, "");
  }
  for (const std::string option : {"--version", "-V"}) {
    const Ran r = run({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("vorlix " VORLIX_VERSION "\n")) << r.out;
    EXPECT_EQ(r.err, "");
  }
  const Ran r = run({"import", "--name", "X", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("Usage: vorlix import PLAYLIST [OPTION]...\n")) << r.out;
  EXPECT_NE(r.out.find("--tape LENGTH"), std::string::npos);
}

TEST_F(CommandLineTest, AWrongCommandLineIsOneLineAndStatusTwo) {
  const std::string m3u = playlist("a.m3u", "#EXTINF:60,A - B\na.mp3\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--frob"}, "vorlix: unknown option '--frob'; try 'vorlix --help'\n"},
      {{"frob"}, "vorlix: unknown command 'frob'; try 'vorlix --help'\n"},
      {{"import"}, "vorlix import: missing PLAYLIST; try 'vorlix import --help'\n"},
      {{"import", m3u, "--frob"},
       "vorlix import: unknown option '--frob'; try 'vorlix import --help'\n"},
      {{"import", m3u, "-x"}, "vorlix import: unknown option '-x'; try 'vorlix import --help'\n"},
      {{"import", m3u, "b.m3u"},
       "vorlix import: unexpected argument 'b.m3u'; try 'vorlix import --help'\n"},
      {{"import", m3u, "--tape"},
       "vorlix import: option '--tape' needs a value (LENGTH); try 'vorlix import --help'\n"},
      {{"import", m3u, "--cut=yes"},
       "vorlix import: option '--cut' takes no value; try 'vorlix import --help'\n"},
      {{"import", m3u, "--name", "A", "--name=B"},
       "vorlix import: option '--name' given twice; try 'vorlix import --help'\n"},
      {{"import", m3u, "--title", "1", "--title", "2", "--title", "3"},
       "vorlix import: a tape title has two lines, but --title is given 3 times; try 'vorlix "
       "import --help'\n"},
  };
  for (const Case& c : cases) {
    const Ran r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  for (const std::string tape : {"C0", "C", "90x", "-5", "C9999", ""}) {
    const Ran r = run({"import", m3u, "--tape", tape});
    EXPECT_EQ(r.status, 2) << tape;
    EXPECT_EQ(r.err,
              "vorlix import: invalid tape length '" + tape +
                  "' (C46, C60, C90 or the whole tape's minutes); try 'vorlix import --help'\n");
  }
  EXPECT_EQ(labels(), std::vector<std::string>{});
}

TEST(ArgumentParsing, LongAndShortFormsWithValuesAndTheEndOfOptions) {
  Command c;
  c.name = "render";
  c.operands = "IN";
  c.minOperands = 1;
  c.maxOperands = 1;
  c.options = {{"output", 'o', "OUT", "", false}, {"setup", 0, "", "", false}};
  struct Case {
    std::vector<std::string> args;
    std::string output;
    bool setup;
    std::string operand;
  };
  const std::vector<Case> cases = {
      {{"in.bin", "-o", "a.pdf"}, "a.pdf", false, "in.bin"},
      {{"-oa.pdf", "in.bin"}, "a.pdf", false, "in.bin"},
      {{"--output=a.pdf", "--setup", "-"}, "a.pdf", true, "-"},
      {{"--output", "--setup", "in"}, "--setup", false, "in"},  // a value may start with '-'
      {{"--setup", "--", "--output"}, "", true, "--output"},
  };
  for (const Case& k : cases) {
    const Arguments a = parseArguments(c, k.args);
    EXPECT_EQ(a.value("output").value_or(""), k.output);
    EXPECT_EQ(a.has("setup"), k.setup);
    ASSERT_EQ(a.operands.size(), 1u);
    EXPECT_EQ(a.operands[0], k.operand);
  }
  EXPECT_THROW(parseArguments(c, {"in", "-sx"}), UsageError);
  EXPECT_THROW(parseArguments(c, {"in", "-o"}), UsageError);
}

// --- Reading playlists ---

TEST(PlaylistParsing, M3uNamesLengthsAndEntriesWithoutInfo) {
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
      "http://radio.example/stream\r\n"
      "#EXTINF:60,Left hanging\r\n");
  const std::vector<Track> expected = {
      {"Artist", "Title - Act 2", 215500, 3},
      {"", "Just A Title", std::nullopt, 5},
      {"", "Named After Its File", std::nullopt, 8},
      {"", "stream", std::nullopt, 11},
  };
  EXPECT_EQ(p.tracks, expected);
  EXPECT_EQ(p.title, "Summer");
}

TEST(PlaylistParsing, CueLengthsRunToTheNextTracksStartInTheSameFile) {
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
      "FILE \"two.wav\" WAVE\n"
      "  TRACK 03 AUDIO\n"
      "    TITLE \"Third\"\n"
      "    INDEX 01 00:00:00\n"
      "  TRACK 04 MODE1/2352\n"
      "    INDEX 01 05:00:00\n");
  const std::vector<Track> expected = {
      {"Sheet Artist", "Track 01", 120'400, 4},  // 0 to 2:00 and 30 frames
      {"Guest", "Second", std::nullopt, 6},      // the next track is in another file
      {"Sheet Artist", "Third", 300'000, 11},    // until the data track, which is no song
  };
  EXPECT_EQ(p.tracks, expected);
  EXPECT_EQ(p.title, "Unquoted Album Title");

  try {
    parseCue("TRACK 01 AUDIO\nINDEX 01 00:61:00\n");
    FAIL() << "a bad time was read";
  } catch (const PlaylistError& e) {
    EXPECT_EQ(e.line(), 2);
  }
}

TEST(PlaylistParsing, PlainTextSidesAndLineEnds) {
  const Playlist p = parsePlainText("  One  \r\n\r\nTwo\r---\nThree");
  ASSERT_EQ(p.tracks.size(), 3u);
  EXPECT_EQ(p.tracks[0].title, "One");
  EXPECT_EQ(p.tracks[2].title, "Three");
  EXPECT_EQ(p.tracks[2].line, 5);
  EXPECT_EQ(p.side1Tracks, 2u);
  EXPECT_THROW(parsePlainText("a\n---\nb\n-----\nc\n"), PlaylistError);
}

TEST(PlaylistParsing, TextEncodings) {
  bool utf8 = false;
  EXPECT_EQ(playlistText("\xEF\xBB\xBF"
                         "caf\xC3\xA9",
                         utf8),
            "caf\xC3\xA9");
  EXPECT_TRUE(utf8);
  // Windows-1252: curly quotes in 147-148, é as 233.
  EXPECT_EQ(playlistText("\x93"
                         "caf\xE9\x94",
                         utf8),
            "\xE2\x80\x9C"
            "caf\xC3\xA9\xE2\x80\x9D");
  EXPECT_FALSE(utf8);
  EXPECT_THROW(playlistText("\xFF\xFEx\0", utf8), PlaylistError);
}

// --- Characters ---

TEST(NearestCp437, PrintableFormsOrNone) {
  struct Case {
    std::string utf8;
    std::string cp437;  // empty: refused
  };
  const std::vector<Case> cases = {
      {"caf\xC3\xA9", "caf\x82"},   // é stays é
      {"cafe\xCC\x81", "caf\x82"},  // e + combining acute is é
      {"\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x98x\xE2\x80\x99", "\"Hi\" 'x'"},
      {"a\xE2\x80\x93"
       "b\xE2\x80\x94"
       "c",
       "a-b-c"},
      {"wait\xE2\x80\xA6", "wait..."},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "L\xA2"
       "dz"},  // Łódź: ó is in the code page
      {"5\xE2\x82\xAC", "5EUR"},
      {"a\xC2\xA0"
       "b\tc",
       "a b c"},               // no-break space, tab
      {"\xE2\x99\xAA", ""},    // ♪ would be byte 13
      {"\xE2\x98\xBA", ":)"},  // ☺ is byte 1, a control code, in the code page
      {"\x1B"
       "E",
       ""},                  // an escape reaches the printer
      {"\xE6\x97\xA5", ""},  // 日
      {"\xC3", ""},          // not UTF-8
  };
  for (const Case& c : cases) {
    const Cp437Text t = nearestCp437(c.utf8);
    if (c.cp437.empty()) {
      EXPECT_FALSE(t.ok()) << c.utf8;
    } else {
      EXPECT_TRUE(t.ok()) << c.utf8;
      EXPECT_EQ(t.text, c.cp437) << c.utf8;
    }
  }
}

// --- Filling the sides ---

TEST(FillSides, ByRunningTimeThenSixteenASide) {
  auto minutes = [](std::vector<int> lengths) {
    Playlist p;
    for (int m : lengths) p.tracks.push_back({"", "t", std::int64_t{m} * 60'000, 1});
    return p;
  };
  const auto c46 = parseTapeLength("C46");  // 23 minutes a side
  ASSERT_TRUE(c46);
  EXPECT_EQ(c46->sideMilliseconds, 23 * 60'000);
  EXPECT_EQ(parseTapeLength("c90")->sideMilliseconds, 45 * 60'000);
  EXPECT_EQ(parseTapeLength("61")->sideMilliseconds, 30 * 60'000 + 30'000);
  EXPECT_EQ(parseTapeLength("61")->name, "61-minute tape");

  // Side 1 takes 10+13 = 23:00 exactly; the 5 goes to side 2, and so does the 1 after it.
  TapeFill f = fillSides(minutes({10, 13, 5, 1}), c46);
  EXPECT_TRUE(f.timed);
  EXPECT_EQ(f.sides[0], (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(f.sides[1], (std::vector<std::size_t>{2, 3}));
  EXPECT_TRUE(f.leftOver.empty());

  // A track longer than a side fits nowhere, and what follows it is left over too.
  f = fillSides(minutes({20, 24, 1}), c46);
  EXPECT_EQ(f.sides[0], (std::vector<std::size_t>{0}));
  EXPECT_TRUE(f.sides[1].empty());
  EXPECT_EQ(f.leftOver, (std::vector<std::size_t>{1, 2}));

  // Sixteen tracks a side even when the minutes would hold more.
  f = fillSides(minutes(std::vector<int>(33, 1)), c46);
  EXPECT_EQ(f.sides[0].size(), 16u);
  EXPECT_EQ(f.sides[1].size(), 16u);
  EXPECT_EQ(f.leftOver, (std::vector<std::size_t>{32}));

  // A length unknown: 16 a side, not by time.
  Playlist p = minutes({30, 30});
  p.tracks[1].milliseconds.reset();
  f = fillSides(p, c46);
  EXPECT_FALSE(f.timed);
  EXPECT_EQ(f.sides[0].size(), 2u);
}

// Text that is nothing but blanks (tabs, or blanks that a cut leaves) is a blank field, one
// space, as everywhere else in the program; a side artist given as blanks is none given.
TEST(PlaylistLabelFields, BlanksAloneAreABlankField) {
  Playlist p;
  p.tracks.push_back({"\t ", "\t\t", std::nullopt, 1});
  p.tracks.push_back({"", std::string(30, ' ') + "X", std::nullopt, 2});
  LabelOptions options;
  options.sideArtists[1] = "\t\t";
  options.titleLines = {"\t \t", std::string(64, ' ') + "Y"};
  const PlaylistLabel label = makePlaylistLabel(p, options);
  EXPECT_EQ(label.record.side1Titles[1], " ");
  EXPECT_EQ(label.record.side1Titles[2], " ");
  EXPECT_EQ(label.record.side1Artist, "Side-1");
  EXPECT_EQ(label.record.side2Artist, "Side-2");
  EXPECT_EQ(label.record.titleLine1, " ");
  EXPECT_EQ(label.record.titleLine2, " ");
  EXPECT_NE(label.sidesReport.find("Tape title: (none)"), std::string::npos);
}

// --- Import ---

TEST_F(CommandLineTest, M3uFixtureWithMixedArtistsAndTheReport) {
  const std::string path = fixture("road-trip.m3u8");
  const Ran r = run({"import", path, "--tape", "C60"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("ROAD-TRI.LBL"),
            labelBytes("Side-1", "Side-2",
                       {"Queen - Bohemian Rhapsody", "David Bowie - Under Pressure",
                        "\x90"
                        "dith Piaf - \"La Vie en rose\"."},
                       {}, "Road Trip '86"));
  EXPECT_EQ(r.out, "Wrote ROAD-TRI.LBL from " + path +
                       " for a C60 (30:00 a side).\n"
                       "\n"
                       "Side 1: Side-1 (3 tracks, 13:39, 16:21 left)\n"
                       "   1  Queen - Bohemian Rhapsody         5:55\n"
                       "   2  David Bowie - Under Pressure      4:08\n"
                       "   3  \xC3\x89"
                       "dith Piaf - \"La Vie en rose\".    3:36\n"
                       "Side 2: Side-2 (0 tracks, 30:00 left)\n"
                       "Tape title: Road Trip '86\n");
  EXPECT_EQ(r.err,
            "vorlix import: warning: Song line 3 of side 1 (playlist line 7) '\xC3\x89"
            "dith Piaf - "
            "\"La Vie en rose\"...' is cut to 30 characters: '\xC3\x89"
            "dith Piaf - \"La Vie en "
            "rose\".'\n");
}

TEST_F(CommandLineTest, CueFixturesSharedArtistBomAndCrlf) {
  Ran r = run({"import", fixture("opera.cue"), "--name", "opera", "--title", "Side A", "--title",
               "Side B"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("OPERA.LBL"), labelBytes("Queen", "Side-2",
                                           {"Death on Two Legs", "Lazing on a Sunday Afternoon",
                                            "I'm in Love with My Car"},
                                           {}, "Side A", "Side B"));
  EXPECT_NE(r.out.find("Side 1: Queen (3 tracks, running time unknown)\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("   2  Lazing on a Sunday Afternoon      1:08\n"), std::string::npos)
      << r.out;

  // The sheet's TITLE is the tape title when none is given; no PERFORMER gives the default.
  r = run({"import", fixture("opera.cue"), "--name", "opera2"});
  EXPECT_TRUE(label("OPERA2.LBL").ends_with("\r\nA Night at the Opera\r\n \r\n"));
  r = run({"import", fixture("no-performer.cue")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("NO-PERFO.LBL"), labelBytes("Side-1", "Side-2", {"Intro", "Outro"}, {}));
}

TEST_F(CommandLineTest, PlainTextKeepsItsSidesAndTheArtistsGiven) {
  const Ran r = run({"import", fixture("sides.txt"), "--side1", "Tom", "--side2", "Ann"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("SIDES.LBL"),
            labelBytes("Tom", "Ann", {"Side one, song one", "Side one, song two"},
                       {"Side two, song one"}));
}

TEST_F(CommandLineTest, ArtistSharedByASideMovesToItsHeading) {
  // Side 1 is all one artist; side 2 mixes, so its lines keep theirs. --side1 naming another
  // artist makes side 1's lines keep theirs as well.
  std::string m3u = "#EXTM3U\n";
  for (int n = 1; n <= 16; ++n) m3u += "#EXTINF:60,Abba - Song " + std::to_string(n) + "\nx.mp3\n";
  m3u += "#EXTINF:60,Abba - Waterloo\nx.mp3\n#EXTINF:60,Kiss - Strutter\nx.mp3\n";
  const std::string path = playlist("mix.m3u", m3u);
  Ran r = run({"import", path});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> side1;
  for (int n = 1; n <= 16; ++n) side1.push_back("Song " + std::to_string(n));
  EXPECT_EQ(label("MIX.LBL"),
            labelBytes("Abba", "Side-2", side1, {"Abba - Waterloo", "Kiss - Strutter"}));

  r = run({"import", path, "--name", "mix2", "--side1", "ABBA"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(label("MIX2.LBL").starts_with("ABBA\r\nSide-2\r\nAbba - Song 1\r\n"));
}

TEST_F(CommandLineTest, TracksThatDoNotFitAreRefusedOrCut) {
  // A C46 side holds 23 minutes: 20 + 3 fit side 1, 20 side 2, then 4 is over.
  const std::string m3u =
      playlist("long.m3u",
               "#EXTINF:1200,A - One\na\n#EXTINF:180,A - Two\nb\n#EXTINF:1200,A - Three\nc\n"
               "#EXTINF:240,A - Four\nd\n#EXTINF:10,A - Five\ne\n");
  Ran r = run({"import", m3u, "--tape", "C46"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vorlix import: 2 tracks do not fit on the tape (16 tracks a side, C46: 23:00 a side); "
            "nothing was written. Leave them out with --cut:\n"
            "  line 7: A - Four (4:00)\n"
            "  line 9: A - Five (0:10)\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(labels().empty());

  r = run({"import", m3u, "--tape", "C46", "--cut"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("LONG.LBL"), labelBytes("A", "A", {"One", "Two"}, {"Three"}));
  EXPECT_NE(r.err.find("warning: 2 tracks are left out (16 tracks a side, C46: 23:00 a side):\n"
                       "  line 7: A - Four (4:00)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("Side 1: A (2 tracks, 23:00, 0:00 left)"), std::string::npos) << r.out;

  // 17 titles on side 1 of a plain-text list.
  const std::string txt =
      playlist("many.txt", numberedSongs(1, 17) + "---\n" + numberedSongs(18, 18));
  r = run({"import", txt});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("1 track does not fit on the tape (16 tracks a side)"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("  line 17: Song 17 (length unknown)"), std::string::npos) << r.err;
  r = run({"import", txt, "--cut"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(label("MANY.LBL").find("Song 16\r\n\r\nSong 18\r\n"), std::string::npos);
}

TEST_F(CommandLineTest, WithoutLengthsATapeFillsSixteenASideAndSaysSo) {
  const std::string txt = playlist("songs.txt", numberedSongs(1, 20));
  const Ran r = run({"import", txt, "--tape", "C90"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "vorlix import: warning: 20 tracks have no running time: the sides are filled 16 a "
            "side and not checked against the C90\n");
  EXPECT_NE(r.out.find("Side 2: Side-2 (4 tracks, running time unknown)"), std::string::npos)
      << r.out;
}

TEST_F(CommandLineTest, TextsOverTheirLimitsAreCutWithAWarningNamingEach) {
  const std::string thirty(30, 'x');
  const std::string txt = playlist("limits.txt", thirty + "\n" + thirty + "y\n");
  const Ran r =
      run({"import", txt, "--side2", std::string(31, 'a'), "--title", std::string(65, 't')});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("LIMITS.LBL"),
            labelBytes("Side-1", std::string(30, 'a'), {thirty, thirty}, {}, std::string(64, 't')));
  EXPECT_EQ(r.err, "vorlix import: warning: Song line 2 of side 1 (playlist line 2) '" + thirty +
                       "y' is cut to 30 characters: '" + thirty +
                       "'\n"
                       "vorlix import: warning: The artist of side 2 '" +
                       std::string(31, 'a') + "' is cut to 30 characters: '" +
                       std::string(30, 'a') +
                       "'\n"
                       "vorlix import: warning: Tape-title line 1 '" +
                       std::string(65, 't') + "' is cut to 64 characters: '" +
                       std::string(64, 't') + "'\n");
}

TEST_F(CommandLineTest, ATextWithNoCodePageFormIsRefusedNamingItsLine) {
  struct Case {
    std::string text;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"Sukiyaki \xE4\xB8\x8A", "line 2: \"Sukiyaki \xE4\xB8\x8A\" holds U+4E0A '\xE4\xB8\x8A'"},
      // Shown escaped, so the message does not act on the terminal either.
      {"Clear\x1B[2J", "line 2: \"Clear\\x1B[2J\" holds U+001B"},
      {"Next\xC2\x85line", "line 2: \"Next\\x85line\" holds U+0085"},
  };
  for (const Case& c : cases) {
    const Ran r = run({"import", playlist("bad.txt", "Fine\n" + c.text + "\n")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vorlix import: " + c.err + ", which has no form in code page 437\n");
  }
  EXPECT_TRUE(labels().empty());
}

TEST_F(CommandLineTest, APlaylistNotInUtf8IsReadAsWindows1252) {
  const std::string txt = playlist("old.txt",
                                   "\x93"
                                   "Caf\xE9\x94\n");
  const Ran r = run({"import", txt});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "vorlix import: warning: " + txt + " is not UTF-8 text: it is read as Windows-1252\n");
  EXPECT_EQ(label("OLD.LBL"), labelBytes("Side-1", "Side-2", {"\"Caf\x82\""}, {}));
}

TEST_F(CommandLineTest, AnExistingLabelIsReplacedOnlyWithForce) {
  const std::string txt = playlist("songs.txt", "New song\n");
  std::ofstream(dir.path() / "songs.lbl", std::ios::binary) << "old";
  Ran r = run({"import", txt});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vorlix import: SONGS.LBL exists already; nothing was written (--force replaces it)\n");
  EXPECT_EQ(label("songs.lbl"), "old");

  r = run({"import", txt, "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(labels(), std::vector<std::string>{"SONGS.LBL"});
  EXPECT_EQ(label("SONGS.LBL"), labelBytes("Side-1", "Side-2", {"New song"}, {}));
}

TEST_F(CommandLineTest, AFailedWriteLeavesTheOldLabelAndSaysSo) {
  const std::string txt = playlist("songs.txt", "New song\n");
  std::ofstream(dir.path() / "SONGS.LBL", std::ios::binary) << "old";
  disk.failOn(DiskOp::Write, FailureKind::DiskFull);
  const Ran r = run({"import", txt, "--force"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vorlix import: SONGS.LBL was not written: Disk full (No space left on device); any "
            "earlier file of that name is unchanged\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(label("SONGS.LBL"), "old");
}

TEST_F(CommandLineTest, LabelNames) {
  const std::string txt = playlist("x.txt", "Song\n");
  struct Case {
    std::string name;
    std::string file;  // empty: refused
  };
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
  EXPECT_EQ(labels().size(), 4u);

  const std::string spaced = playlist("My Mix.m3u", "#EXTINF:60,A - B\na.mp3\n");
  const Ran r = run({"import", spaced});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "vorlix import: the playlist's file name 'My Mix' cannot be a label name (letters, "
            "digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ only); give one with --name; try 'vorlix "
            "import --help'\n");
}

TEST_F(CommandLineTest, PlaylistsThatCannotBeReadWriteNothing) {
  struct Case {
    std::string path;
    std::string err;
  };
  const std::string empty = playlist("empty.m3u", "#EXTM3U\n\n");
  const std::string utf16 = playlist("wide.txt", std::string("\xFF\xFEx\0", 4));
  const std::string badCue = playlist("bad.cue", "TRACK 01 AUDIO\nINDEX 01 1:2\n");
  const std::vector<Case> cases = {
      {(dir.path() / "none.m3u").string(), "vorlix import: cannot read '" +
                                               (dir.path() / "none.m3u").string() +
                                               "': No such file or directory\n"},
      {(dir.path() / "in").string(),
       "vorlix import: cannot read '" + (dir.path() / "in").string() + "': it is a directory\n"},
      {empty, "vorlix import: " + empty + " holds no tracks; nothing was written\n"},
      {utf16, "vorlix import: " + utf16 + ": the file is UTF-16 text; save it as UTF-8\n"},
      {badCue, "vorlix import: " + badCue + ": line 2: an INDEX time is not mm:ss:ff\n"},
  };
  for (const Case& c : cases) {
    const Ran r = run({"import", c.path, "--name", "x"});
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(labels(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vorlix::test

namespace vorlix::test {
namespace {

TEST_F(CommandLineTest, PrintSendsTheSavedLabelToThePrinterNamed) {
  LabelRecord label;
  label.side1Artist = label.side2Artist = " ";
  for (int i = 1; i <= LabelRecord::Slots; ++i) label.side1Titles[i] = label.side2Titles[i] = " ";
  label.titleLine1 = "Tape";
  label.titleLine2 = " ";
  std::ofstream(dir.path() / "MIX.LBL", std::ios::binary) << labelFileBytes(label);
  std::ofstream(dir.path() / "vorlix.usr", std::ios::binary) << "\"Tape Club\"\r\n";

  Ran ran = run({"print", "mix", "--setup", "--to", "file:out.prn"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(printerAskedFor, "file:out.prn");
  EXPECT_EQ(printer.bytes.substr(0, 11), "\x1b@\x1b\x0f\x1b\x30\x1bU1\x1bG");
  EXPECT_EQ(printer.bytes.substr(printer.bytes.size() - 4), "\x1b@\r\n");
  EXPECT_NE(printer.bytes.find(std::string(34, ' ') + "Tape\r\n"), std::string::npos);

  EXPECT_EQ(ran.out, "");

  // The virtual printer's PDF is named.
  pdfWritten = "vorlix-2026-12-24-0812.pdf";
  ran = run({"print", "mix", "--centred"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(printerAskedFor, "(environment)");
  EXPECT_EQ(ran.out, "Wrote vorlix-2026-12-24-0812.pdf\n");

  ran = run({"print", "mix", "--to", "bad"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_NE(ran.err.find("no such"), std::string::npos);
  EXPECT_EQ(run({"print"}).status, 2);
  EXPECT_EQ(run({"print", "a", "b"}).status, 2);
}

}  // namespace
}  // namespace vorlix::test

namespace vorlix::test {
namespace {

TEST_F(CommandLineTest, RenderHandsTheBytesToTheVirtualPrinter) {
  const std::string card = "\x1b@\x1b\x0f\r\n +-   -+\r\n";
  const std::string in = playlist("card.prn", card);
  const std::string pdf = in.substr(0, in.size() - 4) + ".pdf";
  Ran ran = run({"render", in});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "Wrote " + pdf + "\n");
  ASSERT_EQ(rendered.size(), 1u);
  EXPECT_EQ(rendered[0].bytes, card);
  EXPECT_EQ(rendered[0].pdf, pdf);
  EXPECT_FALSE(rendered[0].factory);
  EXPECT_EQ(printerAskedFor, "");

  ran = run({"render", in, "-o", "out.pdf", "--factory"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(rendered.back().pdf, "out.pdf");
  EXPECT_TRUE(rendered.back().factory);

  // Nothing visible, nothing written; a PDF that cannot be written is a failure, said once.
  renderReport.wrote = false;
  ran = run({"render", in});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("prints nothing visible"), std::string::npos);
  EXPECT_EQ(ran.out, "");
  renderReport.wrote = true;
  renderFails = true;
  ran = run({"render", in});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "vorlix: cannot write the PDF " + pdf + "\n");
  renderFails = false;

  // What was left out is said, and the PDF is not whole.
  renderReport = {true, 12, 34};
  ran = run({"render", in});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "Wrote " + pdf + "\n");
  EXPECT_NE(ran.err.find("12 characters were left out: the virtual printer prints at most 1000000 "
                         "characters"),
            std::string::npos)
      << ran.err;
  EXPECT_NE(ran.err.find("34 characters were left out: the virtual printer prints on at most "
                         "2000 sheets"),
            std::string::npos)
      << ran.err;

  EXPECT_EQ(run({"render", "-"}).status, 2);  // standard input needs -o
  EXPECT_EQ(run({"render", in, "-o", in}).status, 2);
  EXPECT_EQ(run({"render", (dir.path() / "missing.prn").string()}).status, 1);
}

}  // namespace
}  // namespace vorlix::test

namespace vorlix::test {
namespace {

// One rule for every command: 2 for a wrong command line, whatever is wrong in it.
TEST_F(CommandLineTest, AWrongCommandLineIsStatusTwoForEveryCommand) {
  const std::string in = playlist("card.prn", "\x1b@card\r\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // exactly
    std::string out;  // how it begins
  };
  const std::vector<Case> cases = {
      {{"--version", "extra"}, 2, "vorlix: unexpected argument 'extra'; try 'vorlix --help'\n", ""},
      {{"-V", "-V"}, 2, "vorlix: unexpected argument '-V'; try 'vorlix --help'\n", ""},
      {{"--help", "print"}, 0, "", "Usage: vorlix print NAME [OPTION]...\n"},
      {{"-h", "render"}, 0, "", "Usage: vorlix render IN [OPTION]...\n"},
      {{"--help", "frob"}, 2, "vorlix: unknown command 'frob'; try 'vorlix --help'\n", ""},
      {{"--help", "print", "mix"},
       2,
       "vorlix: unexpected argument 'mix'; try 'vorlix --help'\n",
       ""},
      {{"print", "../x"},
       2,
       "vorlix print: '../x' is not a label name (1 to 8 letters, digits, ! # $ % & ' ( ) - @ ^ _ "
       "` { } ~ or other code page 437 characters); try 'vorlix print --help'\n",
       ""},
      {{"print", "mix", "--to", "bad"},
       2,
       "vorlix print: --to: no such; try 'vorlix print --help'\n",
       ""},
      {{"render", in, "-o", ""},
       2,
       "vorlix render: -o needs the name of the PDF to write; try 'vorlix render --help'\n",
       ""},
  };
  for (const Case& c : cases) {
    const Ran r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
    if (c.out.empty()) {
      EXPECT_EQ(r.out, "");
    }
  }
  EXPECT_EQ(printer.bytes, "");
}

TEST(SafeText, WhatWouldActOnTheTerminalIsEscaped) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain caf\xC3\xA9 \xC2\xBD \xF0\x9F\x8E\xB5\n",
       "plain caf\xC3\xA9 \xC2\xBD \xF0\x9F\x8E\xB5\n"},
      {"\x1b[31mred\x07\r\t", "\\x1B[31mred\\x07\\x0D\\x09"},
      {"del\x7f c1\xC2\x9B", "del\\x7F c1\\x9B"},
      {"abc\xE2\x80\xAE"
       "fdp.exe",
       "abc\\u202Efdp.exe"},  // right-to-left override
      {"\xE2\x81\xA6iso\xE2\x81\xA9 \xEF\xBB\xBF \xE2\x80\x8B \xC2\xAD",
       "\\u2066iso\\u2069 \\uFEFF \\u200B \\u00AD"},
      {"line\xE2\x80\xA8sep", "line\\u2028sep"},
      {"tag\xF3\xA0\x81\x81", "tag\\U000E0041"},
      {"\xFF bad \xC3 cut \xE0\x80\xAF overlong \xED\xA0\x80 surrogate",
       "\\xFF bad \\xC3 cut \\xE0\\x80\\xAF overlong \\xED\\xA0\\x80 surrogate"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownSafely(c.text), c.shown);
    EXPECT_EQ(shownSafely(c.shown), c.shown) << "escaped twice";
  }
}

// Every name a command echoes back reaches the terminal escaped, as import's have been.
TEST_F(CommandLineTest, NamesEchoedBackAreEscaped) {
  const std::string esc = "\x1b]0;owned\x07";
  const std::string rlo = "\xE2\x80\xAE";
  struct Case {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"print", "\x1b[31mred"}, "'\\x1B[31mred' is not a label name"},
      {{"print", "a" + rlo + "b"}, "'a\\u202Eb' is not a label name"},
      {{"print", "\xFFx"}, "'\\xFFx' is not a label name"},
      {{"render", (dir.path() / (esc + ".prn")).string()}, "\\x1B]0;owned\\x07.prn"},
      {{"render", "in" + rlo + ".prn"}, "in\\u202E.prn"},
      {{"print", "--\x1b"}, "unknown option '--\\x1B'"},
      {{"\x1b"
        "c"},
       "unknown command '\\x1Bc'"},
  };
  for (const Case& c : cases) {
    const Ran r = run(c.args);
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
    for (const std::string& said : {r.err, r.out}) {
      EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
      EXPECT_EQ(said.find(rlo), std::string::npos) << said;
    }
  }
}

}  // namespace
}  // namespace vorlix::test
