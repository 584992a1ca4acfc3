#include "cli/Import.h"

#include <algorithm>

#include "cli/Playlist.h"
#include "cli/PlaylistLabel.h"
#include "console/Disk.h"
#include "label/LabelFile.h"
#include "text/Blanks.h"
#include "text/Cp437.h"

namespace vorlix {

namespace {

constexpr std::string_view NameCharacters =
    "letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ only";

// The file name of a path, and that without its extension.
std::string_view fileNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view stemOf(std::string_view fileName) {
  const auto dot = fileName.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

int runImport(const Arguments& args, CommandContext& context) {
  const std::string& path = args.operands.front();

  LabelOptions options;
  if (auto tape = args.value("tape")) {
    options.tape = parseTapeLength(*tape);
    if (!options.tape)
      throw UsageError("invalid tape length '" + *tape +
                       "' (C46, C60, C90 or the whole tape's minutes)");
  }
  options.sideArtists[0] = args.value("side1");
  options.sideArtists[1] = args.value("side2");
  options.titleLines = args.values("title");
  if (options.titleLines.size() > 2)
    throw UsageError("a tape title has two lines, but --title is given " +
                     std::to_string(options.titleLines.size()) + " times");
  options.cut = args.has("cut");
  const std::string name = args.has("name")
                               ? labelNameFor(*args.value("name"), "--name")
                               : labelNameFor(stemOf(fileNameOf(path)), "the playlist's file name");
  const std::string fileName = name + std::string(LabelFileExtension);

  std::string bytes;
  try {
    bytes = context.readFile(path);
  } catch (const std::exception& failure) {
    context.err << "vorlix import: " << failure.what() << "\n";
    return ExitFailed;
  }
  Playlist playlist;
  std::vector<std::string> notes;
  try {
    bool wasUtf8 = true;
    const std::string text = playlistText(bytes, wasUtf8);
    playlist = parsePlaylist(playlistFormat(fileNameOf(path), text), text);
    if (!wasUtf8) notes.push_back(path + " is not UTF-8 text: it is read as Windows-1252");
  } catch (const PlaylistError& bad) {
    context.err << "vorlix import: " << path << ": " << bad.what() << "\n";
    return ExitFailed;
  }
  if (playlist.tracks.empty()) {
    context.err << "vorlix import: " << path << " holds no tracks; nothing was written\n";
    return ExitFailed;
  }

  PlaylistLabel label;
  try {
    label = makePlaylistLabel(playlist, options);
  } catch (const LabelRefused& refused) {
    context.err << "vorlix import: " << refused.what() << "\n";
    return ExitFailed;
  }

  // Found as the recall finds it: without regard to case.
  if (!args.has("force")) {
    bool exists = true;
    try {
      context.disk.openForReading(fileName);
    } catch (const DeviceFailure& failure) {
      exists = failure.kind() != FailureKind::FileNotFound;
    }
    context.disk.close();
    if (exists) {
      context.err << "vorlix import: " << cp437ToUtf8(fileName)
                  << " exists already; nothing was written (--force replaces it)\n";
      return ExitFailed;
    }
  }
  try {
    context.disk.replaceExactly(fileName, labelFileBytes(label.record));
  } catch (const DeviceFailure& failure) {
    // The failure names the file; what follows the name is the system's reason, if any.
    std::string_view reason = failure.what();
    if (reason.starts_with(fileName)) reason.remove_prefix(fileName.size());
    reason = trimBlanks(reason);
    context.err << "vorlix import: " << cp437ToUtf8(fileName)
                << " was not written: " << describe(failure.kind()) << (reason.empty() ? "" : " ")
                << reason << "; any earlier file of that name is unchanged\n";
    return ExitFailed;
  }

  notes.insert(notes.end(), label.warnings.begin(), label.warnings.end());
  for (const std::string& warning : notes)
    context.err << "vorlix import: warning: " << warning << "\n";
  context.out << "Wrote " << cp437ToUtf8(fileName) << " from " << path;
  if (options.tape)
    context.out << " for a " << options.tape->name << " ("
                << clockTime(options.tape->sideMilliseconds) << " a side)";
  context.out << ".\n\n" << label.sidesReport;
  return ExitDone;
}

}  // namespace

std::string labelNameFor(std::string_view given, std::string_view from) {
  const std::string_view name = withoutLabelExtension(trimBlanks(given));
  const std::string shown = "'" + std::string(given) + "'";
  if (name.empty()) throw UsageError(std::string(from) + " gives an empty label name");
  const auto cp437 = utf8ToCp437(name);
  if (!cp437 || !std::all_of(cp437->begin(), cp437->end(),
                             [](char c) { return isDosNameChar(static_cast<unsigned char>(c)); })) {
    std::string why = std::string(from) + " " + shown + " cannot be a label name (" +
                      std::string(NameCharacters) + ")";
    if (from != "--name") why += "; give one with --name";
    throw UsageError(why);
  }
  return labelNameOf(*cp437).text;
}

Command importCommand() {
  Command c;
  c.name = "import";
  c.operands = "PLAYLIST";
  c.minOperands = 1;
  c.maxOperands = 1;
  c.summary = "make a label file from an M3U, CUE or plain-text playlist";
  c.description =
      "Make the label file NAME.LBL in the current directory from a playlist: M3U or\n"
      "M3U8 (#EXTINF lengths, \"Artist - Title\" names), a CUE sheet (PERFORMER, TITLE\n"
      "and INDEX 01 times), or plain text (one title per line, a line of --- between\n"
      "the sides).\n"
      "\n"
      "Tracks fill side 1 in order, then side 2: 16 tracks a side and, with --tape\n"
      "and every track's length known, as many as fit the side's minutes. A side's\n"
      "artist is the one all its tracks share, else Side-1 or Side-2; where the\n"
      "tracks' artists differ, a song line reads \"Artist - Title\". Tracks that do not\n"
      "fit are refused, or left out with --cut. Song lines and artists over 30\n"
      "characters and tape-title lines over 64 are cut, with a warning. Characters\n"
      "code page 437 lacks take their nearest form (\" for curly quotes, - for dashes,\n"
      "... for an ellipsis); a text with none is refused. Nothing is written unless\n"
      "the whole label can be; an existing NAME.LBL (of any case) is kept unless\n"
      "--force is given.\n"
      "\n"
      "Exit status: 0 when the label was written, 1 when it was refused or could not\n"
      "be written, 2 for a wrong command line.";
  c.options = {
      {"name", 0, "NAME",
       "the label's name, cut to 8 and upper-cased: letters,\n"
       "digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~; by default\n"
       "the playlist's file name without its extension"},
      {"tape", 0, "LENGTH", "C46, C60, C90 or the whole tape's minutes;\neach side holds half"},
      {"side1", 0, "ARTIST", "the artist over side 1"},
      {"side2", 0, "ARTIST", "the artist over side 2"},
      {"title", 0, "TEXT",
       "a line of the tape title; given twice, the second line\n(by default a CUE sheet's "
       "TITLE or an M3U's #PLAYLIST)",
       true},
      {"cut", 0, "", "leave out the tracks that do not fit rather than refuse"},
      {"force", 0, "", "replace an existing label file of that name"},
  };
  c.run = runImport;
  return c;
}

}  // namespace vorlix
