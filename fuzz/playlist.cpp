// The playlist readers and the label made from a playlist, on any file read as each format:
// the text is UTF-8; a label made is one the card can print (artists and song lines within
// their limits and of printable code page 437 characters only, slot 17 empty, a blank field a
// single space); with --cut only text without a code page 437 form refuses a label; and the
// label's file reads back as the same label.
//
// The input: a byte of options (format, --cut, side artists given, title lines), a byte
// choosing the tape, the texts of the options given (a length byte each), then the file.

#include "cli/Playlist.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/NearestCp437.h"
#include "cli/PlaylistLabel.h"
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
  checkField(record.side1Artist, ArtistLimit, "the artist of side 1");
  checkField(record.side2Artist, ArtistLimit, "the artist of side 2");
  for (int side = 1; side <= 2; ++side) {
    const auto& titles = record.titles(side);
    for (int slot = 1; slot <= LabelRecord::Lines; ++slot)
      checkField(titles[static_cast<std::size_t>(slot)], SongLineLimit,
                 "song line " + std::to_string(slot) + " of side " + std::to_string(side));
    require(titles[LabelRecord::Slots].empty(), "slot 17 is not empty");
  }
  checkField(record.titleLine1, TapeTitleLimit, "tape-title line 1");
  checkField(record.titleLine2, TapeTitleLimit, "tape-title line 2");
}

bool hasCp437Form(const std::string& utf8) {
  return nearestCp437(utf8).ok();
}

}  // namespace
}  // namespace vorlix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix;
  using namespace vorlix::fuzz;
  InputBytes input(data, size);
  const std::uint8_t flags = input.byte();
  const std::uint8_t tapeChoice = input.byte();
  constexpr const char* Tapes[] = {"C46", "C60", "C90", "1", "c120", "600"};

  LabelOptions options;
  options.cut = (flags & 4) != 0;
  if (tapeChoice % 8 < 6) options.tape = parseTapeLength(Tapes[tapeChoice % 8]);
  for (std::size_t side = 0; side < 2; ++side)
    if (flags & (8 << side)) options.sideArtists[side] = input.text(input.byte());
  for (int n = 0; n < (flags >> 5) % 3; ++n) options.titleLines.push_back(input.text(input.byte()));

  bool wasUtf8 = false;
  std::string text;
  try {
    text = playlistText(input.rest(), wasUtf8);
  } catch (const PlaylistError& error) {
    require(error.line() == 0, "a file refused at a line before it was read");
    return 0;
  }
  require(decodeUtf8(text).has_value(), "the playlist's text is not UTF-8");

  constexpr PlaylistFormat Formats[] = {PlaylistFormat::M3u, PlaylistFormat::Cue,
                                        PlaylistFormat::PlainText};
  Playlist playlist;
  try {
    playlist = parsePlaylist(Formats[flags % 4 % 3], text);
  } catch (const PlaylistError& error) {
    require(error.line() >= 0, "a playlist refused at a negative line");
    return 0;
  }
  for (const Track& track : playlist.tracks) {
    require(decodeUtf8(track.artist) && decodeUtf8(track.title), "a track that is not UTF-8");
    require(track.line >= 1, "a track from no line");
    require(!track.milliseconds || *track.milliseconds >= 0, "a track of negative length");
  }

  PlaylistLabel label;
  try {
    label = makePlaylistLabel(playlist, options);
  } catch (const LabelRefused&) {
    // Cutting leaves nothing to refuse but text the card cannot print.
    if (options.cut) {
      bool lacking = false;
      for (const Track& track : playlist.tracks)
        lacking = lacking || !hasCp437Form(track.artist) || !hasCp437Form(track.title);
      for (const auto& artist : options.sideArtists)
        lacking = lacking || (artist && !hasCp437Form(*artist));
      for (const auto& line : options.titleLines) lacking = lacking || !hasCp437Form(line);
      if (options.titleLines.empty()) lacking = lacking || !hasCp437Form(playlist.title);
      require(lacking, "a label refused with --cut though all its text has a form");
    }
    return 0;
  }
  checkRecord(label.record);

  // Written as a label file, it reads back as itself.
  Workspace& ws = Workspace::get();
  ws.clear();
  ws.write("FUZZ.LBL", labelFileBytes(label.record));
  PosixDisk disk(ws.dir());
  LabelRecord back;
  disk.openForReading("fuzz.lbl");
  readLabelFile(disk, back);
  disk.close();
  require(back == label.record, "the label's file does not read back as the label");
  return 0;
}
