#include "cli/Import.h"

#include <algorithm>
#include <filesystem>

#include "cli/AudioTracks.h"
#include "cli/ImportLibraries.h"
#include "cli/NearestCp437.h"
#include "cli/Playlist.h"
#include "cli/PlaylistLabel.h"
#include "cli/PlaylistText.h"
#include "console/Cp437.h"
#include "console/Disk.h"
#include "storage/LabelFile.h"

namespace vorlix {

namespace {

constexpr std::string_view NameCharacters =
    "letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ only";

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The file name of a path, and that without its extension.
std::string_view fileNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view stemOf(std::string_view fileName) {
  const auto dot = fileName.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

// The folder a playlist's relative paths start from.
std::string folderOf(const std::string& path) {
  if (path == "-") return ".";
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A folder's own name, "." and "music/" included.
std::string folderName(const std::string& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error).lexically_normal();
  if (!full.has_filename()) full = full.parent_path();
  return full.filename().string();
}

std::string shown(const std::string& path) {
  return path == "-" ? "standard input" : shownSafely(path, path.size());
}

// The playlist a path names: a folder's audio files, or a playlist file in any format.
Playlist readPlaylist(const std::string& path,
                      const std::optional<std::vector<std::string>>& folderFiles,
                      const std::optional<std::string>& encoding, CommandContext& context,
                      ImportLibraries& libraries, std::vector<std::string>& notes) {
  if (folderFiles) return folderPlaylist(path, *folderFiles, libraries);
  const std::string bytes = context.readFile(path);
  std::string readAs;
  const std::string text = playlistText(bytes, encoding, readAs);
  if (!readAs.empty() && !encoding)
    notes.push_back(shown(path) + " is not UTF-8 text: it is read as " + readAs);
  Playlist playlist =
      parsePlaylist(playlistFormat(path == "-" ? "" : fileNameOf(path), text), text, libraries);
  completeFromAudioFiles(playlist, folderOf(path), libraries);
  return playlist;
}

// The label's name: as given, else made from the playlist's or folder's name, else from the
// tape title.
std::string labelName(const Arguments& args, const std::string& path, bool folder,
                      const LabelRecord& record) {
  if (args.has("name")) return labelNameFor(*args.value("name"), "--name");
  std::string name;
  if (path != "-")
    name = labelNameFromName(folder ? folderName(path) : std::string(stemOf(fileNameOf(path))));
  if (name.empty() && !isBlank(record.titleLine1))
    name = labelNameFromName(cp437ToUtf8(record.titleLine1));
  if (name.empty())
    throw UsageError(std::string(path == "-" ? "standard input has" : "the playlist's name has") +
                     " nothing a label name can hold, nor has the tape title: give one with "
                     "--name");
  return name;
}

int runImport(const Arguments& args, CommandContext& context) {
  const std::string& path = args.operands.front();

  LabelOptions options;
  if (auto tape = args.value("tape")) {
    options.tape = parseTapeLength(*tape);
    if (!options.tape)
      throw UsageError("invalid tape length '" + shownSafely(*tape) +
                       "': give C46, C60, C90 (any C and its minutes) or the whole tape's "
                       "minutes, from 1 to " +
                       std::to_string(TapeMinutesLimit));
  }
  options.sideArtists[0] = args.value("side1");
  options.sideArtists[1] = args.value("side2");
  options.titleLines = args.values("title");
  if (options.titleLines.size() > 2)
    throw UsageError("a tape title has two lines, but --title is given " +
                     std::to_string(options.titleLines.size()) + " times");
  options.cut = args.has("cut");
  const auto encoding = args.value("encoding");
  if (encoding && !isKnownEncoding(*encoding))
    throw UsageError("unknown encoding '" + shownSafely(*encoding) +
                     "' ('iconv --list' shows the names)");
  if (args.has("name")) labelNameFor(*args.value("name"), "--name");

  std::vector<std::string> notes;
  Playlist playlist;
  PlaylistLabel label;
  bool folder = false;
  try {
    ImportLibraries& libraries = context.importLibraries();
    const auto files = path == "-" ? std::nullopt : context.folderFiles(path);
    folder = files.has_value();
    if (folder && encoding) throw UsageError("--encoding is for a playlist's text, not a folder");
    playlist = readPlaylist(path, files, encoding, context, libraries, notes);
    if (playlist.tracks.empty()) {
      context.err << "vorlix import: " << shown(path) << " holds no tracks; nothing was written\n";
      return ExitFailed;
    }
    label = makePlaylistLabel(playlist, options, &libraries);
  } catch (const PlaylistError& bad) {
    context.err << "vorlix import: " << shown(path) << ": " << bad.what()
                << "; nothing was written\n";
    return ExitFailed;
  } catch (const LabelRefused& refused) {
    context.err << "vorlix import: " << refused.what() << "\n";
    return ExitFailed;
  } catch (const UsageError&) {
    throw;
  } catch (const std::runtime_error& failure) {
    context.err << "vorlix import: " << failure.what() << "\n";
    return ExitFailed;
  }
  const std::string fileName =
      labelName(args, path, folder, label.record) + std::string(LabelFileExtension);

  // Found as the recall finds it, without regard to case; whatever stands at the name, a
  // link that points nowhere too, is kept.
  if (!args.has("force") && context.disk.holds(fileName)) {
    context.err << "vorlix import: " << cp437ToUtf8(fileName)
                << " exists already; nothing was written (--force replaces it)\n";
    return ExitFailed;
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

  // What reading noticed, line by line, at most ListedWarnings of it.
  constexpr std::size_t ListedWarnings = 20;
  for (std::size_t i = 0; i < playlist.warnings.size() && i < ListedWarnings; ++i)
    notes.push_back(playlist.warnings[i]);
  if (playlist.warnings.size() > ListedWarnings)
    notes.push_back("and " + std::to_string(playlist.warnings.size() - ListedWarnings) +
                    " more warnings like these");
  notes.insert(notes.end(), label.warnings.begin(), label.warnings.end());
  for (const std::string& warning : notes)
    context.err << "vorlix import: warning: " << warning << "\n";
  context.out << "Wrote " << cp437ToUtf8(fileName) << " from " << shown(path);
  if (options.tape)
    context.out << " for a " << options.tape->name << " ("
                << clockTime(options.tape->sideMilliseconds) << " a side)";
  context.out << ".\n\n" << label.sidesReport;
  return ExitDone;
}

}  // namespace

std::string labelNameFor(std::string_view given, std::string_view from) {
  std::string_view name = trimBlanks(given);
  if (name.size() > LabelFileExtension.size() &&
      upperCaseAscii(name.substr(name.size() - LabelFileExtension.size())) == LabelFileExtension)
    name.remove_suffix(LabelFileExtension.size());
  const std::string quotedName = "'" + shownSafely(given) + "'";
  if (name.empty()) throw UsageError(std::string(from) + " gives an empty label name");
  const auto cp437 = utf8ToCp437(name);
  if (!cp437 || !std::all_of(cp437->begin(), cp437->end(),
                             [](char c) { return isDosNameChar(static_cast<unsigned char>(c)); }))
    throw UsageError(std::string(from) + " " + quotedName + " cannot be a label name (" +
                     std::string(NameCharacters) + ")");
  return upperCaseAscii(cp437->substr(0, 8));
}

std::string labelNameFromName(std::string_view name) {
  std::string kept;
  const auto codePoints = decodeUtf8(name);
  if (!codePoints) return "";
  for (char32_t c : *codePoints) {
    std::string one;
    appendUtf8(one, c);
    const auto cp437 = utf8ToCp437(one);
    if (cp437 && cp437->size() == 1 && isDosNameChar(static_cast<unsigned char>((*cp437)[0])) &&
        static_cast<unsigned char>((*cp437)[0]) < 0xB0)
      kept += *cp437;
    if (kept.size() == 8) break;
  }
  const std::string label = upperCaseAscii(kept);
  return isLabelName(label) ? label : "";
}

Command importCommand() {
  Command c;
  c.name = "import";
  c.operands = "PLAYLIST|FOLDER";
  c.minOperands = 1;
  c.maxOperands = 1;
  c.summary = "make a label file from a playlist or a folder of audio files";
  c.description =
      "Make the label file NAME.LBL in the current directory from a playlist or from\n"
      "the audio files of a folder. A playlist may be M3U or M3U8, a CUE sheet, PLS,\n"
      "XSPF, WPL, ASX, CSV with a header row (\"Track Name\", \"Artist Name(s)\",\n"
      "\"Duration (ms)\"), or plain text (one title a line, \"Artist - Title\", a\n"
      "length such as 3:45 at the end, a line of --- or \"Side B\" between the\n"
      "sides); its format is found from its content, and - reads standard input.\n"
      "Lengths and names a playlist lacks come from the audio files it names; a\n"
      "folder's files (MP3, FLAC, Ogg, Opus, M4A, WAV, ...) go in the order of their\n"
      "track numbers, with their tags, the album as the tape title.\n"
      "\n"
      "Tracks go onto side 1 in order until the next would run past the side's\n"
      "minutes (with --tape) or make 17, then onto side 2. A track of unknown length\n"
      "takes its place, and the report says which side may run over. Tracks past\n"
      "the end of the tape, or longer than a whole side, are refused, or left out\n"
      "with --cut. A side's artist is the one all its tracks share, else the album\n"
      "artist, else Side-1 or Side-2. Lines over 30 characters (64 for the tape\n"
      "title) are cut at a word; text of another script is spelled in Latin\n"
      "letters; each change is named in a warning. Nothing is written unless the\n"
      "whole label can be; an existing NAME.LBL (of any case) is kept unless\n"
      "--force is given. Vorlix reads at most 16 MB of a playlist.\n"
      "\n"
      "Exit status: 0 when the label was written, 1 when it was refused or could not\n"
      "be written, 2 for a wrong command line.";
  c.options = {
      {"name", 0, "NAME",
       "the label's name, cut to 8 and upper-cased: letters,\n"
       "digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~; by default\n"
       "made from the playlist's or folder's name"},
      {"tape", 0, "LENGTH",
       "C46, C60, C90 or the whole tape's minutes (1 to 600);\neach side holds half"},
      {"side1", 0, "ARTIST", "the artist over side 1"},
      {"side2", 0, "ARTIST", "the artist over side 2"},
      {"title", 0, "TEXT",
       "a line of the tape title; given twice, the second line\n(by default the playlist's "
       "own title or the album)",
       true},
      {"encoding", 0, "NAME",
       "the playlist's encoding when it is not UTF-8\n(windows-1251, shift-jis, iso-8859-2, "
       "...)"},
      {"cut", 0, "", "leave out the tracks that do not fit rather than refuse"},
      {"force", 0, "", "replace an existing label file of that name"},
  };
  c.run = runImport;
  return c;
}

}  // namespace vorlix
