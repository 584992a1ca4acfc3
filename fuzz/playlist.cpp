// SPDX-License-Identifier: GPL-3.0-or-later
// The playlist readers and the label made from a playlist, on any file read as each format
// (or as its content says), and the folder import on files of any bytes named as audio files:
// the text is UTF-8; a label made is one the card can print (artists and song lines within
// their limits and of printable code page 437 characters only, slot 17 empty, a blank field a
// single space); with --cut only a control character, or a tape on which no track fits,
// refuses a label; and the label's file reads back as the same label.
//
// The input: a byte of options (--cut, side artists given, title lines, a playlist of a library
// named), a byte choosing the tape, a byte choosing the format (each row of the format table in
// turn, then the format the content says, then a folder), the texts of the options given (a
// length byte each), then the file. For a folder the file is cut
// into up to four audio files; a playlist sits beside two such files ("01 a.mp3",
// "02 b.flac"), which it may name.

#include "cli/import/Playlist.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/import/AudioTracks.h"
#include "cli/import/NearestCp437.h"
#include "cli/import/PlaylistLabel.h"
#include "cli/import/PlaylistText.h"
#include "cli/import/SongLine.h"
#include "cli/import/libraries/LinkedLibraries.h"
#include "label/LabelFile.h"
#include "platform/PosixDisk.h"
#include "support/Harness.h"

namespace vorlix::fuzz {
namespace {

bool printableCp437(unsigned char c) {
  return c >= 32 && c != 127;
}

void checkField(const std::string& field, std::size_t limit, const std::string& what) {
  require(!field.empty(), what + " is empty");
  require(field.size() <= limit, what + " is over its limit");
  require(std::all_of(field.begin(), field.end(),
                      [](char c) { return printableCp437(static_cast<unsigned char>(c)); }),
          what + " holds a character that is not printable");
  require(field == " " || field.find_first_not_of(' ') != std::string::npos,
          what + " is blank but not a single space");
}

void checkRecord(const LabelRecord& record) {
  checkField(record.side1Artist, NameLength, "the artist of side 1");
  checkField(record.side2Artist, NameLength, "the artist of side 2");
  for (int side = 1; side <= 2; ++side) {
    const auto& titles = record.titles(side);
    for (int slot = 1; slot <= LabelRecord::Lines; ++slot)
      checkField(titles[static_cast<std::size_t>(slot)], NameLength,
                 "song line " + std::to_string(slot) + " of side " + std::to_string(side));
    require(titles[LabelRecord::Slots].empty(), "slot 17 is not empty");
  }
  checkField(record.titleLine1, TapeTitleLength, "tape-title line 1");
  checkField(record.titleLine2, TapeTitleLength, "tape-title line 2");
}

// Every song line a side makes of these tracks keeps to the rules of shortening: within its
// field; an artist that leaves room for a title whole (or its first of a list) at the line's
// start, never cut inside a word; nothing left hanging at a cut.
void checkSongLines(const Playlist& playlist, ImportLibraries& libraries) {
  std::vector<SongText> songs;
  for (const Track& track : playlist.tracks) {
    if (songs.size() == LabelRecord::Lines) break;
    const Cp437Text artist = nearestCp437(track.artist.substr(0, TextBytesRead), &libraries);
    const Cp437Text title = nearestCp437(track.title.substr(0, TextBytesRead), &libraries);
    if (!artist.ok() || !title.ok()) continue;
    songs.push_back({artist.text, title.text});
  }
  const std::vector<ShortenedLine> lines = sideSongLines(songs, NameLength);
  require(lines.size() == songs.size(), "a side's song lines are not one a song");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i].text;
    const SongText& song = songs[i];
    require(line.size() <= NameLength, "a song line is over its limit");
    if (!lines[i].shortened) continue;
    const std::string whole = song.artist.empty() ? song.title : song.artist + " - " + song.title;
    // An artist with a bracket it never closes leaves every line of it open; a title of one
    // word ("On", once "(Live)" is gone) is a title, not a cut.
    const bool openArtist = !song.artist.empty() && endsHanging(song.artist + " x");
    const auto dash = line.rfind(" - ");
    const bool oneWordTitle = dash != std::string::npos && !song.artist.empty() &&
                              line.find(' ', dash + 3) == std::string::npos;
    require(!endsHanging(line) || endsHanging(whole) || openArtist || oneWordTitle ||
                withoutHangingEnd(line) == line,
            "a shortened song line ends hanging: " + line);
    // An artist too long for any title, or one that ends hanging itself, is cut at the last.
    if (song.artist.empty() || song.artist.size() + 3 >= NameLength || endsHanging(song.artist) ||
        song.artist.find_first_not_of(' ') == std::string::npos)
      continue;
    const auto first = firstArtist(song.artist);
    const auto startsWith = [&](const std::string& artist) {
      return line == artist || line.starts_with(artist + " - ");
    };
    require(startsWith(song.artist) || (first && startsWith(*first)),
            "a song line cuts its artist: " + line);
  }
}

bool hasCp437Form(const std::string& utf8) {
  return nearestCp437(utf8, &linkedImportLibraries()).ok();
}

// The files of a folder import: the bytes cut at the positions the first bytes give.
void writeAudioFiles(std::string_view bytes, const std::filesystem::path& folder) {
  constexpr std::array<const char*, 6> Names = {"01 a.mp3", "02 b.flac", "c.ogg",
                                                "d.wav",    "e.m4a",     "f.opus"};
  const std::size_t count = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 4;
  const std::size_t piece = bytes.size() / count + 1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t from = std::min(bytes.size(), i * piece);
    const std::string_view part = bytes.substr(from, piece);
    const auto name =
        Names[(i + (bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0)) % Names.size()];
    std::FILE* f = std::fopen((folder / name).c_str(), "wb");
    require(f != nullptr, "an audio file could not be written");
    std::fwrite(part.data(), 1, part.size(), f);
    std::fclose(f);
  }
}

}  // namespace
}  // namespace vorlix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix;
  using namespace vorlix::fuzz;
  InputBytes input(data, size);
  const std::uint8_t flags = input.byte();
  const std::uint8_t tapeChoice = input.byte();
  // A format of the table, the format found from the text, or a folder.
  const std::size_t choice = input.byte() % (PlaylistFormats.size() + 2);
  const bool fromFolder = choice == PlaylistFormats.size() + 1;
  constexpr const char* Tapes[] = {"C46", "C60", "C90", "1", "c120", "600"};

  LabelOptions options;
  options.cut = (flags & 4) != 0;
  if (tapeChoice % 8 < 6) options.tape = parseTapeLength(Tapes[tapeChoice % 8]);
  for (std::size_t side = 0; side < 2; ++side)
    if (flags & (8 << side)) options.sideArtists[side] = input.text(input.byte());
  for (int n = 0; n < (flags >> 5) % 3; ++n) options.titleLines.push_back(input.text(input.byte()));
  ReadOptions reading;
  if (flags & 1) reading.playlist = input.text(input.byte());

  ImportLibraries& libraries = linkedImportLibraries();
  Workspace& ws = Workspace::get();
  ws.clear();
  const std::filesystem::path folder = ws.dir() / "music";
  std::filesystem::create_directory(folder);

  Playlist playlist;
  try {
    if (fromFolder) {
      const std::string bytes = input.rest();
      writeAudioFiles(bytes, folder);
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
      playlist = folderPlaylist(folder.string(), names, libraries);
    } else {
      writeAudioFiles(std::string_view("\x01\x00ID3fLaC"), folder);
      std::string readAs;
      const std::string text = playlistText(input.rest(), std::nullopt, readAs);
      require(decodeUtf8(text).has_value(), "the playlist's text is not UTF-8");
      const PlaylistFormat& format =
          choice < PlaylistFormats.size() ? PlaylistFormats[choice] : playlistFormat("x.m3u", text);
      playlist = parsePlaylist(format, text, libraries, reading);
      completeFromAudioFiles(playlist, folder.string(), libraries);
    }
  } catch (const PlaylistError& error) {
    require(error.line() >= 0, "a playlist refused at a negative line");
    return 0;
  }
  for (const Track& track : playlist.tracks) {
    require(decodeUtf8(track.artist) && decodeUtf8(track.title), "a track that is not UTF-8");
    require(track.line >= 1 || fromFolder, "a track from no line");
    require(!track.milliseconds || *track.milliseconds > 0, "a track of no length");
  }

  checkSongLines(playlist, libraries);

  PlaylistLabel label;
  try {
    label = makePlaylistLabel(playlist, options, &libraries);
  } catch (const LabelRefused&) {
    // Cutting leaves nothing to refuse but text the card cannot print, or a tape on which no
    // track fits.
    const TapeFill fill = fillSides(playlist, tapeToFill(playlist, options.tape).tape);
    if (options.cut && !(fill.sides[0].empty() && fill.sides[1].empty())) {
      bool lacking = false;
      for (const Track& track : playlist.tracks)
        lacking = lacking || !hasCp437Form(track.artist) || !hasCp437Form(track.title);
      for (const auto& artist : options.sideArtists)
        lacking = lacking || (artist && !hasCp437Form(*artist));
      for (const auto& line : options.titleLines) lacking = lacking || !hasCp437Form(line);
      if (options.titleLines.empty()) lacking = lacking || !hasCp437Form(playlist.title);
      lacking = lacking || !hasCp437Form(playlist.albumArtist);
      require(lacking, "a label refused with --cut though all its text has a form");
    }
    return 0;
  }
  checkRecord(label.record);

  // Written as a label file, it reads back as itself.
  ws.write("FUZZ.LBL", labelFileBytes(label.record));
  PosixDisk disk(ws.dir());
  LabelRecord back;
  disk.openForReading("fuzz.lbl");
  readLabelFile(disk, back);
  disk.close();
  require(back == label.record, "the label's file does not read back as the label");
  return 0;
}
