// SPDX-License-Identifier: GPL-3.0-or-later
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
    std::string wrote;       // the tape in the first line of the report
    std::string title = "";  // the file's name when empty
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
    EXPECT_EQ(label(upper + ".LBL"), labelBytes("Band", c.side2.empty() ? " " : "Band", c.side1,
                                                c.side2, c.title.empty() ? stem : c.title))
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
  EXPECT_EQ(label("TAGGED.LBL"),
            labelBytes("Band", "Band", {"Song 1", "Song 2"}, {"Song 3"}, "Tagged"));

  // A record ripped a file a track, named by its sides.
  const fs::path vinyl = dir.path() / "Vinyl";
  fs::create_directories(vinyl);
  for (const std::string name : {"A1 Speak To Me", "A2 Breathe", "B1 Money"})
    makeAudio(vinyl / (name + ".wav"), 1);
  r = run({"import", vinyl.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("VINYL.LBL"),
            labelBytes(" ", " ", {"Speak To Me", "Breathe"}, {"Money"}, "Vinyl"));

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
  EXPECT_EQ(label("RIP.LBL"), labelBytes("Band", " ", {"First", "Second"}, {}, "Rip"));
  EXPECT_NE(r.out.find("(2 tracks, 0:05, 22:55 left)"), std::string::npos) << r.out;
}

// The tape's title as the source says it, never a player's placeholder; the artists the right
// way round, from the files' tags where the playlist gives only titles; no artist over a side
// that has no common one.
TEST_F(ImportStructure, TitlesAndArtistsAsThePlaylistSaysThem) {
  fs::create_directories(in());
  makeAudio(in() / "one.flac", 1, {"TITLE=Teardrop", "ARTIST=Massive Attack"});
  makeAudio(in() / "two.flac", 1, {"TITLE=Angel", "ARTIST=Massive Attack"});
  fs::create_directories(in() / "iTunes Media" / "Music");
  fs::copy_file(in() / "one.flac", in() / "iTunes Media" / "Music" / "one.flac");
  struct Case {
    std::string name;
    std::string text;
    std::string artist1;
    std::vector<std::string> side1;
    std::string title;
  };
  const std::vector<Case> cases = {
      {"Late Night.m3u8",
       "#EXTM3U\n#EXTINF:200,Band - Song\nsong.mp3\n",
       "Band",
       {"Song"},
       "Late Night"},
      {"Summer Mix 2024.csv",
       "Playlist name,Track Name,Artist Name(s)\nRoad Trip,Song,Band\n",
       "Band",
       {"Song"},
       "Road Trip"},
      {"02 - 90s_Mix.txt", "Band - Song 3:00\n", "Band", {"Song"}, "90s Mix"},
      {"vlc.xspf",
       "<?xml version=\"1.0\"?><playlist xmlns=\"http://xspf.org/ns/0/\"><title>Playlist</title>"
       "<trackList><track><title>Song</title><creator>Band</creator></track></trackList>"
       "</playlist>",
       "Band",
       {"Song"},
       "vlc"},
      {"gnome.pls",
       "[playlist]\nX-GNOME-Title=Sunday Morning\nFile1=a.mp3\nTitle1=Band - Song\n",
       "Band",
       {"Song"},
       "Sunday Morning"},
      {"#PLAYLIST.m3u",
       "#EXTM3U\n#PLAYLIST:Drive\n#EXTINF:200,Band - Song\nsong.mp3\n",
       "Band",
       {"Song"},
       "Drive"},
      // Only titles: the artist from the files' tags.
      {"titles.pls",
       "[playlist]\nFile1=one.flac\nTitle1=Teardrop\nFile2=two.flac\nTitle2=Angel\n",
       "Massive Attack",
       {"Teardrop", "Angel"},
       "titles"},
      // iTunes: "Name - Artist", known by its path or the artist's folder; tags decide.
      {"itunes.m3u",
       "#EXTM3U\n#EXTINF:200,Bohemian Rhapsody - Queen\n"
       "C:\\Users\\me\\Music\\iTunes\\iTunes Media\\Music\\Queen\\Opera\\11 Bohemian.mp3\n"
       "#EXTINF:200,Love Of My Life - Queen\n/Users/me/Music/Queen/Opera/09 Love.mp3\n",
       "Queen",
       {"Bohemian Rhapsody", "Love Of My Life"},
       "itunes"},
      {"tagged.m3u",
       "#EXTINF:1,Wrong Name - Wrong Artist\niTunes Media/Music/one.flac\n",
       "Massive Attack",
       {"Teardrop"},
       "tagged"},
      {"mixtape.txt",
       "Abba - Waterloo 2:45\nKiss - Strutter 3:10\n",
       " ",
       {"Abba - Waterloo", "Kiss - Strutter"},
       "mixtape"},
  };
  for (const Case& c : cases) {
    const Ran r = run({"import", playlist(c.name, c.text), "--force", "--name", "t"});
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(label("T.LBL"), labelBytes(c.artist1, " ", c.side1, {}, c.title)) << c.name;
  }
}

// What is not a track list is refused, saying what it is and what to do; streams among songs
// are left out.
TEST_F(ImportStructure, WhatIsNotATrackListIsRefused) {
  struct Case {
    std::string name;
    std::string text;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"radio.pls",
       "[playlist]\nFile1=http://radio.example:8000/jazz\nTitle1=Jazz (mp3-192)\nLength1=-1\n"
       "File2=icy://radio.example/rock\nTitle2=Rock\nLength2=-1\nNumberOfEntries=2\n",
       "radio.pls: it is a radio station's stream list, not a track list: every entry is a "
       "stream (line 2: http://radio.example:8000/jazz); import a list of the songs instead; "
       "nothing was written"},
      {"links.txt",
       "https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC\n"
       "https://open.spotify.com/track/7GhIk7Il098yCjg4BQjzvb\n",
       "links.txt: line 1: a link to a Spotify page (https://open.spotify.com/track/"
       "4uLU6hMCjMI75M1A2tKUQC), not a track: Vorlix reads the tracks' names; export the "
       "playlist's track names as CSV"},
      {"watch.m3u", "#EXTM3U\n#EXTINF:-1,Video\nhttps://www.youtube.com/watch?v=dQw4w9WgXcQ\n",
       "a link to a YouTube page"},
      {"Liked videos.csv",
       "Playlist Id,Channel Id,Time Created,Time Updated,Title,Description,Visibility\n"
       "LLxyz,UCxyz,2020-01-01 10:00:00 UTC,2020-01-02 10:00:00 UTC,Liked videos,,Private\n\n"
       "Video Id,Time Added\ndQw4w9WgXcQ,2020-01-01 10:00:00 UTC\n",
       "it is a YouTube Takeout list of video IDs, not a track list"},
      {"library.xml",
       "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n<key>Tracks</key><dict/>\n"
       "<key>Playlists</key><array>\n"
       "<dict><key>Name</key><string>Library</string><key>Master</key><true/>"
       "<key>Playlist Items</key><array/></dict>\n"
       "<dict><key>Name</key><string>Road Trip</string><key>Playlist Items</key><array/></dict>\n"
       "<dict><key>Name</key><string>Summer</string><key>Playlist Items</key><array/></dict>\n"
       "</array></dict></plist>\n",
       "the iTunes library holds 2 playlists: name the one to import with --playlist NAME:\n"
       "  Road Trip\n  Summer; nothing was written"},
  };
  for (const Case& c : cases) {
    const Ran r = run({"import", playlist(c.name, c.text)});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
    EXPECT_TRUE(labels().empty()) << c.name;
  }

  // A stream among songs is no song.
  const Ran r = run({"import",
                     playlist("mixed.m3u",
                              "#EXTM3U\n#EXTINF:200,Band - Song\nsong.mp3\n"
                              "#EXTINF:-1,mp3-192\nhttp://radio.example/live\n"),
                     "--name", "mixed"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("MIXED.LBL"), labelBytes("Band", " ", {"Song"}, {}, "mixed"));
  EXPECT_NE(r.err.find("warning: 1 entry is a stream, not songs: left out\n"
                       "  line 4: http://radio.example/live\n"),
            std::string::npos)
      << r.err;
}

// Audacious' own playlists and an iTunes library read as what they are.
TEST_F(ImportStructure, AudaciousPlaylistsAndTheITunesLibrary) {
  Ran r = run({"import",
               playlist("road.audpl",
                        "title=Road%20Trip\n"
                        "uri=file:///music/a.flac\ntitle=Roads\nartist=Portishead\n"
                        "length=302000\n"
                        "uri=file:///music/b.flac\ntitle=Glory%20Box\n"
                        "artist=Portishead\nlength=301000\n"),
               "--name", "road"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("ROAD.LBL"),
            labelBytes("Portishead", " ", {"Roads", "Glory Box"}, {}, "Road Trip"));
  EXPECT_NE(r.out.find("(2 tracks, 10:03, 12:57 left)"), std::string::npos) << r.out;

  const std::string library =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\"><dict>\n<key>Tracks</key><dict>\n"
      "<key>101</key><dict><key>Track ID</key><integer>101</integer><key>Name</key>"
      "<string>Teardrop</string><key>Artist</key><string>Massive Attack</string>"
      "<key>Total Time</key><integer>330000</integer></dict>\n"
      "<key>102</key><dict><key>Track ID</key><integer>102</integer><key>Name</key>"
      "<string>Angel</string><key>Artist</key><string>Massive Attack</string>"
      "<key>Total Time</key><integer>379000</integer></dict>\n"
      "</dict>\n<key>Playlists</key><array>\n"
      "<dict><key>Name</key><string>Library</string><key>Master</key><true/>"
      "<key>Playlist Items</key><array/></dict>\n"
      "<dict><key>Name</key><string>Mezzanine</string><key>Playlist Items</key><array>"
      "<dict><key>Track ID</key><integer>102</integer></dict>"
      "<dict><key>Track ID</key><integer>101</integer></dict></array></dict>\n"
      "<dict><key>Name</key><string>Other</string><key>Playlist Items</key><array/></dict>\n"
      "</array></dict></plist>\n";
  const std::string path = playlist("Library.xml", library);
  r = run({"import", path, "--playlist", "mezzanine", "--name", "mezz"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(label("MEZZ.LBL"),
            labelBytes("Massive Attack", " ", {"Angel", "Teardrop"}, {}, "Mezzanine"));
  r = run({"import", path, "--playlist", "Nothing"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("holds no playlist named 'Nothing'; it holds:\n  Mezzanine\n  Other"),
            std::string::npos)
      << r.err;
}

// An XML playlist past a DTD's internal subset, its entities never expanded; U+0000 however
// written refused with its line; CSV's faults and the same track twice named with their lines.
TEST_F(ImportStructure, FormatsReadToTheLetter) {
  const Playlist dtd =
      read("dtd.xspf",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE playlist [\n  <!ENTITY band \"Portishead\">\n  <!-- a > in a comment -->\n"
           "  <!ATTLIST track note CDATA \"]>\">\n]>\n"
           "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>\n"
           "<track><title>Roads</title><creator>&band;</creator></track>\n"
           "</trackList></playlist>\n");
  ASSERT_EQ(dtd.tracks.size(), 1u);
  EXPECT_EQ(dtd.tracks[0].title, "Roads");
  EXPECT_NE(dtd.tracks[0].artist, "Portishead");

  struct Refusal {
    std::string name;
    std::string text;
    int line;
    std::string says;
  };
  const std::vector<Refusal> refusals = {
      {"nul.m3u", "#EXTM3U\nfile:///music/a.mp3\nfile:///music/b%00c.mp3\n", 3,
       "line 3: the name holds U+0000 (written %00 or &#0;), a control character no name holds; "
       "mend the line"},
      {"nul.xspf",
       "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList>\n<track>\n"
       "<title>Cut&#x0000;Here</title></track></trackList></playlist>\n",
       3, "line 3: a character reference to U+0000 (&#0;)"},
      {"quote.csv", "Title,Artist\nFine,Band\nBad \"quote\",Band\n", 3,
       "line 3: it is not CSV as the header row begins it (a quote inside a field that is not "
       "quoted, or after a quoted field); mend the line or export the playlist again"},
      {"open.csv", "Title,Artist\nFine,Band\n\"Never closed,Band\nMore,Band\n", 3,
       "line 3: it is not CSV as the header row begins it (a quoted field that is never closed)"},
  };
  for (const Refusal& r : refusals) {
    try {
      read(r.name, r.text);
      ADD_FAILURE() << r.name << " was read";
    } catch (const PlaylistError& e) {
      EXPECT_EQ(e.line(), r.line) << r.name;
      EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos)
          << r.name << ": " << e.what();
    }
  }

  // A record over two lines: the next is on its own line.
  const Playlist csv = read("multi.csv",
                            "Title,Artist\n\"Two\nLines\",Band\nRoads,Portishead\n"
                            "Angel,Massive Attack\nroads,portishead\n");
  EXPECT_EQ(briefly(csv), (std::vector<Brief>{{"Band", "Two\nLines", std::nullopt, 2},
                                              {"Portishead", "Roads", std::nullopt, 4},
                                              {"Massive Attack", "Angel", std::nullopt, 5},
                                              {"portishead", "roads", std::nullopt, 6}}));
  ASSERT_EQ(csv.warnings.size(), 1u);
  EXPECT_EQ(csv.warnings[0],
            "a track is in the playlist twice; each is kept:\n"
            "  line 6 repeats line 4: portishead - roads");
}

// The XML tree as the import keeps it: at most so many children of an element (a dict's all),
// the rest counted on the root without what is inside them; layout between elements left out,
// CDATA kept, a DTD's entities and attribute defaults never applied; and the faults of a
// document named with their lines, and one of more elements than a playlist could use. Of a
// library's tracks, only those asked for.
TEST(XmlTree, KeepsWhatTheCapsLetThrough) {
  ImportLibraries& libraries = linkedImportLibraries();
  const XmlElement root = libraries.xml(
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE list [<!ENTITY e \"grown\"> <!ATTLIST i note CDATA \"default\">]>\n"
      "<list>\n  <i n=\"1\"> <![CDATA[ a<b ]]> &amp;&e; <!-- c --> x </i>\n"
      "  <i n=\"2\"><b/><b/><b/></i>\n  <i n=\"3\"><b/><b/></i><i/>\n"
      "  <dict><k/><k/><k/><k/></dict>\n</list>\n",
      2);
  EXPECT_EQ(root.name, "list");
  EXPECT_EQ(root.line, 3);
  EXPECT_EQ(root.text, "");
  ASSERT_EQ(root.children.size(), 2u);  // the third i, the fourth and the dict left out
  EXPECT_EQ(root.notKept, 3u + 1u);     // and one b of the second i
  const XmlElement& first = root.children[0];
  EXPECT_EQ(first.line, 4);
  EXPECT_EQ(first.attributes, (std::vector<std::pair<std::string, std::string>>{{"n", "1"}}));
  EXPECT_EQ(first.text, " a<b  &&e;  x ");
  ASSERT_EQ(root.children[1].children.size(), 2u);
  EXPECT_EQ(root.children[1].children[1].line, 5);

  const XmlElement plist =
      libraries.xml("<plist><dict><k/><k/><k/><k/></dict><a/><a/><a/></plist>", 1);
  ASSERT_EQ(plist.children.size(), 1u);
  EXPECT_EQ(plist.children[0].children.size(), 4u);
  EXPECT_EQ(plist.notKept, 3u);
  // Of the dict of tracks, only the entries named; other dicts whole.
  const XmlDictEntriesKept named{"Tracks", {"2"}};
  const XmlElement library = libraries.xml(
      "<plist><dict><key>Tracks</key><dict><key>1</key><dict><key>n</key></dict>"
      "<key> 2 </key><dict><key>n</key><string>b</string></dict><key>3</key><integer/>"
      "</dict><key>Other</key><dict><key>1</key><key>3</key></dict></dict></plist>",
      100, &named);
  const XmlElement& top = library.children.at(0);
  ASSERT_EQ(top.children.size(), 4u);
  const XmlElement& tracks = top.children[1];
  ASSERT_EQ(tracks.children.size(), 2u);
  EXPECT_EQ(tracks.children[0].text, " 2 ");
  EXPECT_EQ(tracks.children[1].children.size(), 2u);
  EXPECT_EQ(top.children[3].children.size(), 2u);
  EXPECT_EQ(library.notKept, 0u);

  std::string deep;
  for (int i = 0; i < 70; ++i) deep += "<d>\n";
  const std::string laughs =
      "<!DOCTYPE l [<!ENTITY a \"" + std::string(1000, 'x') +
      "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
      "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>\n"
      "<l>\n<i v=\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"/></l>";
  std::string many = "<plist>\n<dict>";
  for (int i = 0; i < 250001; ++i) many += "<k/>";
  const std::vector<std::pair<std::string, int>> faults = {
      {"<list>\n<i>\n</list>\n", 3},
      {"<list>\n<i>&undeclared;</i></list>", 2},
      {"<list>\n\n<i>&#0;</i></list>", 3},
      {"", 1},
      {deep, 64},
      {laughs, 3},
      {many + "</dict></plist>", 2},
      {"<!DOCTYPE l [<!ENTITY e \"x\">]>\n<l a=\"&amp;&#65;\">\n<i v='>&e;'/></l>", 3},
  };
  for (const auto& [text, line] : faults) {
    try {
      libraries.xml(text, 100);
      ADD_FAILURE() << text.substr(0, 40) << " was read";
    } catch (const PlaylistError& e) {
      EXPECT_EQ(e.line(), line) << text.substr(0, 40) << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace vorlix::test
