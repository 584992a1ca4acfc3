// vorlix import: what a playlist says of its tracks beyond their names - the lengths its
// layout gives, the files it names, its sides, discs, titles and artists - and what is not a
// track list at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/import/AudioTracks.h"
#include "cli/import/Playlist.h"
#include "cli/import/libraries/LinkedLibraries.h"
#include "support/CommandRun.h"
#include "support/ImportFixtures.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

class ImportStructure : public CommandLineDirectory {
 protected:
  Ran run(const std::vector<std::string>& args) { return runCommand(args, disk); }
  fs::path in() const { return dir.path() / "in"; }
  // The playlist read as the import reads it, with the audio files beside it.
  Playlist read(const std::string& name, const std::string& text) {
    const std::string path = playlist(name, text);
    ImportLibraries& libraries = linkedImportLibraries();
    Playlist p = parsePlaylist(playlistFormat(name, text), text, libraries);
    completeFromAudioFiles(p, in().string(), libraries);
    return p;
  }
  std::vector<std::optional<std::int64_t>> lengths(const Playlist& p) {
    std::vector<std::optional<std::int64_t>> out;
    for (const Track& t : p.tracks) out.push_back(t.milliseconds);
    return out;
  }
};

// The same three tracks of 2, 3 and 4 seconds as rippers lay them out: one image, a file a
// track with the gaps appended to the previous file, left out, or at the start of the next.
TEST_F(ImportStructure, CueLengthsInEveryLayoutARipperWrites) {
  struct Layout {
    std::string name;
    std::vector<std::pair<std::string, double>> files;
    std::string sheet;
    std::vector<std::optional<std::int64_t>> lengths;
  };
  const std::string head = "PERFORMER \"Band\"\nTITLE \"Album\"\n";
  const std::vector<Layout> layouts = {
      {"one image",
       {{"image.wav", 9}},
       "FILE \"image.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
       "  TRACK 02 AUDIO\n    INDEX 00 00:01:50\n    INDEX 01 00:02:00\n"
       "  TRACK 03 AUDIO\n    INDEX 01 00:05:00\n",
       {2000, 3000, 4000}},
      {"gaps appended",  // track 2's second of pregap ends 01.wav
       {{"01.wav", 3}, {"02.wav", 2}, {"03.wav", 4}},
       "FILE \"01.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
       "  TRACK 02 AUDIO\n    INDEX 00 00:02:00\nFILE \"02.wav\" WAVE\n    INDEX 01 00:00:00\n"
       "  TRACK 03 AUDIO\nFILE \"03.wav\" WAVE\n    INDEX 01 00:00:00\n",
       {3000, 2000, 4000}},
      {"gaps left out",
       {{"01.wav", 2}, {"02.wav", 3}, {"03.wav", 4}},
       "FILE \"01.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
       "FILE \"02.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
       "FILE \"03.wav\" WAVE\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n",
       {2000, 3000, 4000}},
      {"pregap at the start of the next file",
       {{"01.wav", 2}, {"02.wav", 4}, {"03.wav", 4}},
       "FILE \"01.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
       "FILE \"02.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:01:00\n"
       "FILE \"03.wav\" WAVE\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n",
       {2000, 4000, 4000}},
  };
  for (const Layout& layout : layouts) {
    fs::remove_all(in());
    fs::create_directories(in());
    for (const auto& [file, seconds] : layout.files) makeAudio(in() / file, seconds);
    const Playlist p = read("album.cue", head + layout.sheet);
    EXPECT_EQ(lengths(p), layout.lengths) << layout.name;
    EXPECT_TRUE(p.warnings.empty()) << layout.name << ": " << p.warnings.front();
  }
}

TEST_F(ImportStructure, BackwardsIndexTimesAreNamedWithTheirLine) {
  const Playlist p = read("odd.cue",
                          "FILE \"image.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                          "  TRACK 02 AUDIO\n    INDEX 01 03:00:00\n"
                          "  TRACK 03 AUDIO\n    INDEX 01 02:00:00\n");
  EXPECT_EQ(lengths(p)[0], 180'000);
  EXPECT_EQ(lengths(p)[1], std::nullopt);
  ASSERT_FALSE(p.warnings.empty());
  EXPECT_EQ(p.warnings.back(),
            "line 7: track 03 begins at 02:00:00, not after track 02 (line 5, at 03:00:00): the "
            "INDEX times of a file run forward; the length of track 02 is taken as unknown");
}

// Each file a playlist names that is not there is named once, with its line; a relative URL is
// found percent-decoded; a stream is no missing file.
TEST_F(ImportStructure, FilesThatAreNotThereAreNamed) {
  fs::create_directories(in());
  makeAudio(in() / "My Song.wav", 1);
  const Playlist xspf =
      read("mix.xspf",
           "<?xml version=\"1.0\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
           "<trackList>\n"
           "<track><location>My%20Song.wav</location><title>Found</title></track>\n"
           "<track><location>file:///nowhere/gone.flac</location><title>Gone</title></track>\n"
           "<track><location>D:\\Music\\Windows.mp3</location><title>Windows</title></track>\n"
           "<track><location>D:\\Music\\Windows.mp3</location><title>Again</title></track>\n"
           "</trackList></playlist>\n");
  EXPECT_EQ(xspf.tracks[0].milliseconds, 1000);
  ASSERT_EQ(xspf.warnings.size(), 1u);
  EXPECT_EQ(xspf.warnings[0],
            "2 of the 3 files the playlist names are not there (relative paths start from " +
                in().string() +
                "), so their lengths and tags are unknown; move the playlist beside its files or "
                "mend its paths:\n"
                "  line 5: file:///nowhere/gone.flac\n"
                "  line 6: D:\\Music\\Windows.mp3");

  const Playlist cue = read("gone.cue",
                            "FILE \"gone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                            "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n");
  ASSERT_EQ(cue.warnings.size(), 1u);
  EXPECT_NE(cue.warnings[0].find("1 of the 1 file the playlist names is not there"),
            std::string::npos);
}

// Without --tape the shortest cassette sold that holds every track is chosen and the sides are
// filled by time for it; the markers of the source divide the sides themselves.
TEST_F(ImportStructure, SidesAsTheSourceAndTheTapeSayThem) {
  struct Case {
    std::string name;
    std::string text;
    std::vector<std::string> args;
    std::vector<std::string> side1, side2;
    std::string wrote;  // the tape in the first line of the report
    std::string title = " ";
  };
  const std::vector<Case> cases = {
      {"thirty.txt",
       "Band - One 10:00\nBand - Two 10:00\nBand - Three 10:00\n",
       {},
       {"One", "Two"},
       {"Three"},
       " for a C46 (23:00 a side, the shortest cassette that holds every track; --tape "
       "chooses another).\n"},
      {"fifty.txt",
       "Band - One 10:00\nBand - Two 10:00\nBand - Three 10:00\nBand - Four 10:00\n"
       "Band - Five 10:00\n",
       {},
       {"One", "Two", "Three"},
       {"Four", "Five"},
       " for a C60 (30:00 a side, the shortest"},
      {"given.txt",
       "Band - One 10:00\nBand - Two 10:00\n",
       {"--tape", "C90"},
       {"One", "Two"},
       {},
       " for a C90 (45:00 a side).\n"},
      // A record's track list copied from a web page: the side letters divide, and go.
      {"discogs.txt",
       "A1\tSpeak To Me\t1:30\nA2\tBreathe\t2:43\nB1\tMoney\t6:30\nB2\tUs And Them\t7:40\n",
       {"--side1", "Band", "--side2", "Band"},
       {"Speak To Me", "Breathe"},
       {"Money", "Us And Them"},
       " for a C46"},
      // A heading before the tracks is the tape's title; one over a block divides the sides.
      {"anna.txt",
       "Mixtape for Anna\n\n1. Band - Dreams 4:14\n2. Band - Hounds 5:00\nThe slow ones\n"
       "3. Band - Roads 5:05\n",
       {},
       {"Dreams", "Hounds"},
       {"Roads"},
       " for a C46",
       "Mixtape for Anna"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"import", playlist(c.name, c.text), "--force"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Ran r = run(args);
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    const std::string stem = c.name.substr(0, c.name.find('.'));
    std::string upper;
    for (char ch : stem) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(label(upper + ".LBL"),
              labelBytes("Band", c.side2.empty() ? "Side-2" : "Band", c.side1, c.side2, c.title))
        << c.name;
    EXPECT_NE(r.out.find(c.wrote), std::string::npos) << c.name << ": " << r.out;
  }

  // Nothing sold holds it: fitted to a C120, and refused as --tape C120 would be.
  std::string long_;
  for (int n = 0; n < 7; ++n) long_ += "Band - Long " + std::to_string(n) + " 20:00\n";
  const Ran r = run({"import", playlist("long.txt", long_)});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no cassette sold (C46, C60, C90, C120) holds every track: they are "
                       "fitted to a C120"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("1 track past the end of the tape (16 tracks a side, C120: 60:00 a side)"),
            std::string::npos)
      << r.err;
}

// Two discs go one to a side when each fits; discs in sub-folders are one album; other
// sub-folders are named; a CUE sheet beside its image is read through.
TEST_F(ImportStructure, DiscsSubFoldersAndSheets) {
  const fs::path album = dir.path() / "Double";
  for (const std::string disc : {"CD1", "CD 2"}) {
    fs::create_directories(album / disc);
    for (int n = 1; n <= 2; ++n)
      makeAudio(album / disc / (std::to_string(n) + ".flac"), 1,
                {"TITLE=" + disc + " Song " + std::to_string(n), "ARTIST=Band", "ALBUM=Double",
                 "TRACKNUMBER=" + std::to_string(n)});
  }
  Ran r = run({"import", album.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("DOUBLE.LBL"), labelBytes("Band", "Band", {"CD1 Song 1", "CD1 Song 2"},
                                            {"CD 2 Song 1", "CD 2 Song 2"}, "Double"));

  // Disc numbers in the tags of one folder do the same.
  const fs::path tagged = dir.path() / "Tagged";
  fs::create_directories(tagged);
  for (int n = 1; n <= 3; ++n)
    makeAudio(
        tagged / (std::to_string(n) + ".flac"), 1,
        {"TITLE=Song " + std::to_string(n), "ARTIST=Band",
         "DISCNUMBER=" + std::string(n == 3 ? "2" : "1"), "TRACKNUMBER=" + std::to_string(n)});
  r = run({"import", tagged.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("TAGGED.LBL"), labelBytes("Band", "Band", {"Song 1", "Song 2"}, {"Song 3"}));

  const fs::path library = dir.path() / "Library";
  for (const std::string artist : {"Abba", "Queen"}) {
    fs::create_directories(library / artist);
    makeAudio(library / artist / "1.wav", 1);
  }
  r = run({"import", library.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the audio is in 2 sub-folders (Abba/, Queen/), which are not the discs "
                       "of one album: name one; nothing was written"),
            std::string::npos)
      << r.err;

  const fs::path rip = dir.path() / "Rip";
  fs::create_directories(rip);
  makeAudio(rip / "Rip.flac", 5);
  std::ofstream(rip / "Rip.cue") << "PERFORMER \"Band\"\nTITLE \"Rip\"\nFILE \"Rip.wav\" WAVE\n"
                                    "  TRACK 01 AUDIO\n    TITLE \"First\"\n"
                                    "    INDEX 01 00:00:00\n"
                                    "  TRACK 02 AUDIO\n    TITLE \"Second\"\n"
                                    "    INDEX 01 00:02:00\n";
  r = run({"import", rip.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("RIP.LBL"), labelBytes("Band", "Side-2", {"First", "Second"}, {}, "Rip"));
  EXPECT_NE(r.out.find("(2 tracks, 0:05, 22:55 left)"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vorlix::test
