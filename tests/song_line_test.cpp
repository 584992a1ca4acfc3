// SPDX-License-Identifier: GPL-3.0-or-later
// Song lines shortened to their 30 columns as a person would shorten them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/import/SongLine.h"

namespace vorlix::test {
namespace {

struct LineCase {
  std::string artist;
  std::string title;
  std::string line;
  bool beyondSuffixes;
};

// Real-shaped titles, each with the line it must give.
TEST(SongLine, ShortenedAsAPersonWould) {
  const std::vector<LineCase> cases = {
      // Fits: as it is.
      {"Nirvana", "Come as You Are", "Nirvana - Come as You Are", false},
      {"", "Heaven or Las Vegas", "Heaven or Las Vegas", false},
      // Version and credit parts go first, one at a time from the end.
      {"Queen", "Bohemian Rhapsody (Remastered 2011)", "Queen - Bohemian Rhapsody", false},
      {"", "Wish You Were Here (2011 Remaster)", "Wish You Were Here", false},
      {"", "Here Comes The Sun - Remastered 2009", "Here Comes The Sun", false},
      {"", "Wouldn't It Be Nice (Mono Version)", "Wouldn't It Be Nice", false},
      {"Bloc Party", "Flux (Ladytron Remix) [2015]", "Bloc Party - Flux", false},
      {"Daft Punk", "Get Lucky (feat. Pharrell Williams)", "Daft Punk - Get Lucky", false},
      {"", "Take My Breath Away - From \"Top Gun\" Soundtrack", "Take My Breath Away", false},
      {"Oasis", "Wonderwall - Live at Knebworth", "Oasis - Wonderwall", false},
      {"", "Mr. Brightside (Radio Edit) (2004)", "Mr. Brightside (Radio Edit)", false},
      {"", "Shine On You Crazy Diamond (Parts I-V) [Remastered]", "Shine On You Crazy Diamond",
       true},
      // A second artist of a joined list before any of the first.
      {"Miles Davis;Bill Evans", "Blue in Green", "Miles Davis - Blue in Green", true},
      {"Cocteau Twins, Harold Budd", "Sea, Swallow Me", "Cocteau Twins - Sea, Swallow", true},
      // The whole artist, and the title cut at a word with nothing left hanging.
      {"Nirvana", "Smells Like Teen Spirit", "Nirvana - Smells Like Teen", true},
      {"Die Toten Hosen", "Tage wie diese und jene", "Die Toten Hosen - Tage wie", true},
      {"Kruder & Dorfmeister", "High Noon", "Kruder & Dorfmeister - High", true},
      {"Thievery Corporation", "Lebanese Blonde", "Thievery Corporation", true},
      {"The Cure", "Just Like Heaven (2006 Remaster)", "The Cure - Just Like Heaven", false},
      {"", "I Don't Want to Miss a Thing Tonight", "I Don't Want to Miss a Thing", true},
      {"", "Everybody Wants to Rule the World", "Everybody Wants to Rule", true},
      {"", "The Girl from Ipanema and the Boy of Rio", "The Girl from Ipanema", true},
      {"", "Songs of Innocence, Songs of Experience", "Songs of Innocence, Songs", true},
      {"", "Tales of Mystery (Tales of Imagination)", "Tales of Mystery", true},
      // An artist that leaves no room for a word of the title keeps whole.
      {"Godspeed You! Black Emperor", "Storm", "Godspeed You! Black Emperor", true},
      // Last, a cut at a word of the whole line.
      {"", "Supercalifragilisticexpialidocious", "Supercalifragilisticexpialidoc", true},
  };
  for (const LineCase& c : cases) {
    const ShortenedLine line = shortenSongLine({c.artist, c.title}, 30);
    EXPECT_EQ(line.text, c.line) << c.artist << " | " << c.title;
    EXPECT_LE(line.text.size(), 30u);
    EXPECT_FALSE(endsHanging(line.text)) << line.text;
    EXPECT_EQ(line.shortened,
              line.text != (c.artist.empty() ? c.title : c.artist + " - " + c.title));
    EXPECT_EQ(line.beyondSuffixes, c.beyondSuffixes) << c.title;
  }
}

TEST(SongLine, NothingHangsAtTheEnd) {
  for (const char* hanging : {"Song (Remastered", "Song &", "Song -", "Song,", "Song /",
                              "Song:", "I Don't Want to", "Song feat.", "Tales of", "Song (2015"})
    EXPECT_TRUE(endsHanging(hanging)) << hanging;
  for (const char* whole : {"Song (Live)", "Song", "Of Monsters and Men", "Tales Of A"})
    EXPECT_EQ(endsHanging(whole), std::string(whole) == "Tales Of A") << whole;
}

// Lines of one side that would come out the same keep what tells them apart.
TEST(SongLine, LinesOfASideStayApart) {
  const std::vector<SongText> symphony = {
      {"", "Symphony No. 9 in D Minor, Op. 125: I. Allegro ma non troppo"},
      {"", "Symphony No. 9 in D Minor, Op. 125: II. Molto vivace"},
      {"", "Symphony No. 9 in D Minor, Op. 125: III. Adagio molto e cantabile"},
      {"", "Symphony No. 9 in D Minor, Op. 125: IV. Presto"},
      {"", "Ode to Joy"},
  };
  // The movement kept whole, with as much of the symphony as fits before it.
  const std::vector<std::string> expected = {
      "I. Allegro ma non troppo",
      "Symphony: II. Molto vivace",
      "III. Adagio molto e cantabile",
      "Symphony No. 9: IV. Presto",
      "Ode to Joy",
  };
  const std::vector<ShortenedLine> lines = sideSongLines(symphony, 30);
  ASSERT_EQ(lines.size(), symphony.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].text.size(), 30u);
    EXPECT_FALSE(endsHanging(lines[i].text)) << lines[i].text;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(lines[i].text, lines[j].text);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].text, expected[i]);

  const std::vector<ShortenedLine> parts =
      sideSongLines({{"Pink Floyd", "Shine On You Crazy Diamond, Pt. 1"},
                     {"Pink Floyd", "Shine On You Crazy Diamond, Pt. 2"},
                     {"Pink Floyd", "Shine On You Crazy Diamond, Pt. 2"}},
                    30);
  EXPECT_EQ(parts[0].text, "Pink Floyd - Shine: Pt. 1");
  EXPECT_EQ(parts[1].text, "Pink Floyd - Shine: Pt. 2");
  EXPECT_EQ(parts[1].text, parts[2].text);  // the same song twice stays the same
}

}  // namespace
}  // namespace vorlix::test
