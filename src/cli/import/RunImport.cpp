// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/RunImport.h"

#include <algorithm>
#include <filesystem>
#include <new>

#include "cli/SafeText.h"
#include "cli/import/AudioTracks.h"
#include "cli/import/ImportLibraries.h"
#include "cli/import/Languages.h"
#include "cli/import/NearestCp437.h"
#include "cli/import/Playlist.h"
#include "cli/import/PlaylistFormats.h"
#include "cli/import/PlaylistLabel.h"
#include "cli/import/PlaylistLines.h"
#include "cli/import/PlaylistText.h"
#include "cli/import/libraries/LinkedLibraries.h"
#include "console/Disk.h"
#include "label/LabelFile.h"
#include "label/LabelName.h"
#include "text/AsciiCase.h"
#include "text/Blanks.h"
#include "text/Cp437.h"
#include "text/Utf8.h"

namespace vorlix {

namespace {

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
  return path == "-" ? "standard input" : shownSafely(path);
}

// A playlist file read and the files it names looked at; how many of those are not there.
Playlist readPlaylistFile(const std::string& path, const std::optional<std::string>& encoding,
                          const ReadOptions& reading, CommandContext& context,
                          ImportLibraries& libraries, std::vector<std::string>& notes,
                          std::size_t& missing) {
  std::string readAs;
  const std::string text = playlistText(context.files().read(path), encoding, readAs, &libraries);
  if (!readAs.empty() && !encoding)
    notes.push_back(shown(path) + " is not UTF-8 text: it is read as " + readAs);
  const PlaylistFormat& format = playlistFormat(path == "-" ? "" : fileNameOf(path), text);
  if (reading.playlist && format.read != parseITunesLibrary)
    throw UsageError("--playlist names a playlist of an iTunes library, but " + shown(path) +
                     " is " + (format.name == "plain text" ? "" : "a ") + std::string(format.name));
  Playlist playlist = parsePlaylist(format, text, libraries, reading);
  missing = completeFromAudioFiles(playlist, folderOf(path), libraries);
  return playlist;
}

std::string joinedPath(const std::string& folder, const std::string& name) {
  return folder.ends_with("/") ? folder + name : folder + "/" + name;
}

// "A/, B/ and C/", each escaped.
std::string folderList(const std::vector<DiscFolder>& folders) {
  std::string list;
  for (std::size_t i = 0; i < folders.size() && i < 5; ++i)
    list += (i == 0 ? "" : ", ") + shownSafely(folders[i].name, QuotedCharacters);
  return folders.size() > 5 ? list + ", ..." : list;
}

// A folder: read through its CUE sheet when it holds one with the audio it names; its audio
// files; or, when it holds none, the discs of an album in its sub-folders.
Playlist readFolder(const std::string& folder, const std::vector<std::string>& names,
                    CommandContext& context, ImportLibraries& libraries,
                    std::vector<std::string>& notes) {
  std::vector<std::string> sheets;
  for (const std::string& name : names)
    if (name.size() > 4 && name.find('/') == std::string::npos &&
        lowerAscii(std::string_view(name).substr(name.size() - 4)) == ".cue")
      sheets.push_back(name);
  if (sheets.size() == 1) {
    std::vector<std::string> sheetNotes;
    std::size_t missing = 0;
    Playlist sheet;
    try {
      sheet = readPlaylistFile(joinedPath(folder, sheets.front()), std::nullopt, {}, context,
                               libraries, sheetNotes, missing);
    } catch (const PlaylistError& bad) {
      throw PlaylistError(
          bad.line(),
          "its CUE sheet " + shownSafely(sheets.front(), QuotedCharacters) + ": " + bad.what());
    }
    if (missing == 0 && !sheet.tracks.empty()) {
      notes.insert(notes.end(), sheetNotes.begin(), sheetNotes.end());
      notes.push_back(shown(folder) + " is read through its CUE sheet " +
                      shownSafely(sheets.front(), QuotedCharacters));
      return sheet;
    }
  }
  const bool audio = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return libraries.isAudioFileName(name);
  });
  if (!audio) {
    std::vector<DiscFolder> withAudio;
    std::size_t folders = 0;
    for (const std::string& name : names) {
      if (!name.ends_with("/")) continue;
      ++folders;
      auto inside = context.files().folder(joinedPath(folder, name.substr(0, name.size() - 1)));
      if (!inside || std::none_of(inside->begin(), inside->end(), [&](const std::string& n) {
            return libraries.isAudioFileName(n);
          }))
        continue;
      withAudio.push_back({name, discOfFolder(name), std::move(*inside)});
    }
    std::vector<int> discs;
    for (const DiscFolder& d : withAudio) discs.push_back(d.disc);
    std::sort(discs.begin(), discs.end());
    const bool album = withAudio.size() >= 2 && discs.front() > 0 &&
                       std::adjacent_find(discs.begin(), discs.end()) == discs.end();
    if (album) return discsPlaylist(folder, std::move(withAudio), libraries);
    if (withAudio.size() == 1)
      throw PlaylistError(0, "it holds no audio file itself: the audio is in its sub-folder " +
                                 folderList(withAudio) + ": name that folder");
    if (!withAudio.empty())
      throw PlaylistError(0, "the audio is in " + std::to_string(withAudio.size()) +
                                 " sub-folders (" + folderList(withAudio) +
                                 "), which are not the discs of one album: name one");
    if (folders > 0)
      throw PlaylistError(0, "it holds no audio file, only " + std::to_string(folders) +
                                 (folders == 1 ? " sub-folder" : " sub-folders") +
                                 " with none either: name the folder of one album");
  }
  return folderPlaylist(folder, names, libraries);
}

// The playlist a path names: a folder, or a playlist file in any format.
Playlist readPlaylist(const std::string& path,
                      const std::optional<std::vector<std::string>>& folderFiles,
                      const std::optional<std::string>& encoding, const ReadOptions& reading,
                      CommandContext& context, ImportLibraries& libraries,
                      std::vector<std::string>& notes) {
  if (folderFiles) return readFolder(path, *folderFiles, context, libraries, notes);
  std::size_t missing = 0;
  return readPlaylistFile(path, encoding, reading, context, libraries, notes, missing);
}

// The name of what is imported, as a title may be made of it: the folder's, the playlist
// file's without its extension; nothing for standard input.
std::string sourceName(const std::string& path, bool folder) {
  if (path == "-") return "";
  return folder ? folderName(path) : std::string(stemOf(fileNameOf(path)));
}

// The label's name: as given, else made from the playlist's or folder's name, else from the
// tape title.
// Empty when neither the name nor the tape title gives one.
std::string labelName(const Arguments& args, const std::string& path, bool folder,
                      const LabelRecord& record, const std::string& language) {
  if (args.has("name")) return labelNameFor(*args.value("name"), "--name");
  ImportLibraries& libraries = linkedImportLibraries();
  std::string name;
  if (path != "-") name = labelNameFromName(sourceName(path, folder), &libraries, language);
  if (name.empty() && !isBlank(record.titleLine1))
    name = labelNameFromName(cp437ToUtf8(record.titleLine1));
  return name;
}

// What an import made: the playlist read, the label made of it, what reading it noticed.
struct Imported {
  Playlist playlist;
  PlaylistLabel label;
  bool folder = false;
  std::vector<std::string> notes;
};

// A message of the playlist's reading, escaped, its line feeds too, but for the indented lines
// of its own lists ("\n  line 3: ..."), which stay lines of their own and cannot pass for a
// message.
std::string shownMessage(std::string_view warning) {
  std::string shown;
  for (std::size_t start = 0;;) {
    const std::size_t next = warning.find("\n  ", start);
    shown +=
        shownSafely(warning.substr(start, next == std::string_view::npos ? next : next - start));
    if (next == std::string_view::npos) return shown;
    shown += '\n';
    start = next + 1;
  }
}

// The playlist or folder read and the label made of it; a refusal is told and gives false.
bool importedLabel(const std::string& path, const LabelOptions& options,
                   const std::optional<std::string>& encoding, const ReadOptions& reading,
                   CommandContext& context, Imported& imported) {
  try {
    ImportLibraries& libraries = linkedImportLibraries();
    const auto files = path == "-" ? std::nullopt : context.files().folder(path);
    imported.folder = files.has_value();
    if (imported.folder && encoding)
      throw UsageError("--encoding is for a playlist's text, not a folder");
    if (imported.folder && reading.playlist)
      throw UsageError("--playlist is for an iTunes library, not a folder");
    imported.playlist =
        readPlaylist(path, files, encoding, reading, context, libraries, imported.notes);
    imported.playlist.title = tapeTitleOf(imported.playlist, sourceName(path, imported.folder));
    if (imported.playlist.tracks.empty()) {
      context.err << "vorlix import: " << shown(path) << " holds no tracks; nothing was written\n";
      return false;
    }
    imported.label = makePlaylistLabel(imported.playlist, options, &libraries);
  } catch (const PlaylistError& bad) {
    context.err << "vorlix import: " << shown(path) << ": " << shownMessage(bad.what())
                << "; nothing was written\n";
    return false;
  } catch (const LabelRefused& refused) {
    context.err << "vorlix import: " << refused.what() << "\n";
    return false;
  } catch (const UsageError&) {
    throw;
  } catch (const std::runtime_error& failure) {
    context.err << "vorlix import: " << shownSafely(failure.what()) << "\n";
    return false;
  } catch (const std::bad_alloc&) {
    context.err << "vorlix import: " << shown(path)
                << " is too large to read in the memory this system gives Vorlix; nothing was "
                   "written\n";
    return false;
  }
  return true;
}

// The warnings, then what was written and the sides.
void report(const std::string& path, const std::string& fileName, Imported& imported,
            CommandContext& context) {
  // What reading noticed, line by line, at most ListedWarnings of it. Each is one line, which
  // may quote the playlist or a file's name; the label's warnings quote theirs escaped.
  constexpr std::size_t ListedWarnings = 20;
  for (std::size_t i = 0; i < imported.playlist.warnings.size() && i < ListedWarnings; ++i)
    imported.notes.push_back(shownMessage(imported.playlist.warnings[i]));
  const std::size_t warnings =
      imported.playlist.warnings.size() + imported.playlist.warningsNotKept;
  if (warnings > ListedWarnings)
    imported.notes.push_back("and " + std::to_string(warnings - ListedWarnings) +
                             " more warnings like these");
  imported.notes.insert(imported.notes.end(), imported.label.warnings.begin(),
                        imported.label.warnings.end());
  for (const std::string& warning : imported.notes)
    context.err << "vorlix import: warning: " << warning << "\n";
  context.out << "Wrote " << cp437ToUtf8(fileName) << " from " << shown(path);
  if (const auto& tape = imported.label.tape) {
    context.out << " for a " << tape->name << " (" << clockTime(tape->sideMilliseconds)
                << " a side";
    if (imported.label.tapeChosen)
      context.out << ", the shortest cassette that holds every track; --tape chooses another";
    context.out << ")";
  }
  context.out << ".\n\n" << imported.label.sidesReport;
}

}  // namespace

int runImport(const Arguments& args, CommandContext& context) {
  const std::string& path = args.operands.front();

  LabelOptions options;
  if (auto tape = args.value("tape")) {
    options.tape = parseTapeLength(*tape);
    if (!options.tape)
      throw UsageError("invalid tape length '" + shownSafely(*tape, QuotedCharacters) +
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
  if (encoding && encoding->empty())
    throw UsageError("--encoding needs the name of an encoding (windows-1251, shift-jis, ...)");
  if (encoding && !isKnownEncoding(*encoding))
    throw UsageError("unknown encoding '" + shownSafely(*encoding, QuotedCharacters) +
                     "' ('iconv --list' shows the names)");
  if (args.has("name")) labelNameFor(*args.value("name"), "--name");
  if (const auto language = args.value("lang")) {
    if (!isKnownLanguage(*language))
      throw UsageError("unknown language '" + shownSafely(*language, QuotedCharacters) +
                       "' for --lang: give one of " + knownLanguagesText());
    options.language = *language;
  }

  Imported imported;
  ReadOptions reading;
  reading.playlist = args.value("playlist");
  if (!importedLabel(path, options, encoding, reading, context, imported)) return ExitFailed;
  const LabelRecord& record = imported.label.record;
  const std::string name = labelName(args, path, imported.folder, record, imported.label.language);
  if (name.empty()) {
    context.err << "vorlix import: "
                << (path == "-"
                        ? std::string("standard input has")
                        : (imported.folder ? "the folder's name has" : "the playlist's name has"))
                << " nothing a label name can hold, nor has the tape title; nothing was "
                   "written: give a name with --name\n";
    return ExitFailed;
  }
  const std::string fileName = name + std::string(LabelFileExtension);

  // Without --force, whatever stands at the name (found as the recall finds it, without regard
  // to case; a link that points nowhere too) is kept, and of two imports at once only one
  // takes the name.
  try {
    if (args.has("force")) {
      context.disk.replaceExactly(fileName, labelFileBytes(record));
    } else if (!context.disk.createNew(fileName, labelFileBytes(record))) {
      context.err << "vorlix import: " << cp437ToUtf8(fileName)
                  << " exists already; nothing was written (--force replaces it)\n";
      return ExitFailed;
    }
  } catch (const DeviceFailure& failure) {
    // The failure names the file; what follows the name is the system's reason, if any.
    std::string_view reason = failure.what();
    if (reason.starts_with(fileName)) reason.remove_prefix(fileName.size());
    reason = trimBlanks(reason);
    const std::string why =
        failure.found().standing.empty()
            ? std::string(describe(failure.kind())) + (reason.empty() ? "" : " ") +
                  shownSafely(reason)
            : whyNotWritten(failure, cp437ToUtf8(fileName)) + ", not a label file";
    context.err << "vorlix import: " << cp437ToUtf8(fileName) << " was not written: " << why
                << "; any earlier file of that name is unchanged\n";
    return ExitFailed;
  }

  report(path, fileName, imported, context);
  return ExitDone;
}

std::string labelNameFor(std::string_view given, std::string_view from) {
  const std::string_view name = withoutLabelExtension(trimBlanks(given));
  const std::string quotedName = "'" + shownSafely(given, QuotedCharacters) + "'";
  if (name.empty()) throw UsageError(std::string(from) + " gives an empty label name");
  if (name.front() == '-')
    throw UsageError(std::string(from) + " " + quotedName +
                     " cannot be a label name: a name starting with - would be read as an "
                     "option");
  const auto cp437 = utf8ToCp437(name);
  if (!cp437 || !std::all_of(cp437->begin(), cp437->end(),
                             [](char c) { return isDosNameChar(static_cast<unsigned char>(c)); }))
    throw UsageError(std::string(from) + " " + quotedName + " cannot be a label name (" +
                     labelNameRuleInShort() + ")");
  return labelNameOf(*cp437).text;
}

std::string labelNameFromName(std::string_view name, ImportLibraries* libraries,
                              std::string_view language) {
  std::string kept;
  // Another script spelled in Latin letters, as the titles are.
  const Cp437Text spelled = nearestCp437(name.substr(0, TextBytesRead), libraries, language);
  const std::string utf8 = spelled.ok() ? cp437ToUtf8(spelled.text) : std::string(name);
  const auto codePoints = decodeUtf8(utf8);
  if (!codePoints) return "";
  for (char32_t c : *codePoints) {
    std::string one;
    appendUtf8(one, c);
    const auto cp437 = utf8ToCp437(one);
    // Never a name the command line would take for an option.
    if (kept.empty() && one == "-") continue;
    if (cp437 && cp437->size() == 1 && isDosNameChar(static_cast<unsigned char>((*cp437)[0])) &&
        static_cast<unsigned char>((*cp437)[0]) < 0xB0)
      kept += *cp437;
    if (kept.size() == 8) break;
  }
  const LabelName label = labelNameOf(kept);
  return label.usable ? label.text : "";
}

}  // namespace vorlix
