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

}  // namespace
}  // namespace vorlix::test
