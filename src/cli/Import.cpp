// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Import.h"

#include <string>

#include "cli/import/PlaylistFormats.h"
#include "label/LabelName.h"

namespace vorlix {

// Fills in the description of the import command by value; the dispatch takes both the help and
// the option parsing from it. Nothing is read or imported here: the work starts when run is
// called. The texts in a Command are views, so whatever they point at has to outlive each copy of
// the returned object. Literals do so by themselves, the two composed texts by being static.
Command importCommand() {
  Command c;
  c.name = "import";
  c.operands = "PLAYLIST|FOLDER";
  // Both bounds are 1: a playlist and a folder are alternatives for the one operand, so a single
  // import never joins two playlists.
  c.minOperands = 1;
  c.maxOperands = 1;
  c.summary = "make a label file from a playlist or a folder of audio files";
  // Static because c.description only views this string: a plain local would be gone when the
  // function returns, leaving the help pointing at freed memory. It is composed on the first call
  // and reused afterwards.
  static const std::string description =
      "Make the label file NAME.LBL in the current directory from a playlist or from\n"
      "the audio files of a folder; - reads a playlist from standard input. A\n"
      "playlist's format is found from its content, its extension breaking a tie:\n" +
      std::string(FormatsHelp) +
      "\n"
      "What is not a track list (a station's streams, links to a streaming service's\n"
      "pages) is refused; a stream among songs is left out. Lengths and names a\n"
      "playlist lacks come from the audio files it names, and a warning names those\n"
      "that are not there. A folder's files (MP3, FLAC, Ogg, Opus, M4A, WAV, ...) go\n"
      "in the order of their disc and track numbers, with their tags; a folder with a\n"
      "CUE sheet and its audio is read through the sheet, one with CD1/, CD2/ as\n"
      "the album of those discs.\n"
      "\n"
      "Without --tape the sides are filled for the shortest cassette sold (C46, C60,\n"
      "C90, C120) that holds every track. Tracks go onto side 1 in order until the\n"
      "next would run past the side's minutes or make 17, then onto side 2; a\n"
      "division the playlist makes (Side B, B1, a heading) stands, and two discs go\n"
      "a disc to a side when each fits. A track of unknown length takes its place,\n"
      "and the report says which side may run over. Tracks past the end of the\n"
      "tape, or longer than a whole side, are refused, or left out with --cut. The\n"
      "tape title is the playlist's own, else the album, else the playlist's or\n"
      "folder's name. A side's artist is the one all its tracks share, else the\n"
      "album artist, else none. A line over 30 characters loses its version and\n"
      "credit parts first (Remastered, feat. ...), then words of its title, never\n"
      "of its artist (the tape title's 64 are cut at a word); text of another\n"
      "script is spelled in Latin letters as its language romanises it (--lang);\n"
      "each line so changed is named in a warning. Nothing is written unless the\n"
      "whole label can be; an existing NAME.LBL (of any case) is kept unless\n"
      "--force is given. Vorlix reads at most 16 MB of a playlist.\n"
      "\n"
      "Exit status: 0 when the label was written, 1 when it was refused or could not\n"
      "be written, 2 for a wrong command line.";
  c.description = description;
  // Static for the same reason as the description, as the option entry below keeps a view of it.
  // It is a string rather than a literal because the allowed symbols come from LabelNameSymbols,
  // which keeps the help in step with that constant.
  static const std::string nameHelp =
      "the label's name, cut to 8 and upper-cased: letters,\ndigits and " +
      std::string(LabelNameSymbols) + "; by default\nmade from the playlist's or folder's name";
  // The fields of each entry are the long name, the short letter, the value's name, the help and
  // whether it may be repeated. A 0 means there is no short letter, and an empty value name makes
  // cut and force flags. Only title sets the last field, for its two lines.
  c.options = {
      {"name", 0, "NAME", nameHelp},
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
      {"lang", 0, "CODE",
       "the language of the playlist's other scripts, for\ntheir spelling (ja, zh, ru, uk, "
       "el, ko, ...);\nby default as their letters tell"},
      {"playlist", 0, "NAME", "the playlist to import of an iTunes library that holds\nseveral"},
      {"cut", 0, "", "leave out the tracks that do not fit rather than refuse"},
      {"force", 0, "", "replace an existing label file of that name"},
  };
  // The import itself runs in a program of its own, with the libraries that read audio files,
  // other scripts, XML and CSV: the full-screen program never carries them.
  c.needs = Needs::Files | Needs::Import;
  // The lambda captures nothing, so copies of the Command stay valid. context.import()
  // dereferences its pointer without a test, which is why needs must go on listing Needs::Import.
  // The runner's result becomes the exit status unchanged.
  c.run = [](const Arguments& args, CommandContext& context) {
    return context.import().runImport(args, context);
  };
  return c;
}

}  // namespace vorlix
