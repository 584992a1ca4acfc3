// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "label/LabelFile.h"
#include "program/Program.h"
#include "storage/Storage.h"

namespace vorlix {

namespace {

// Where the name is typed on the prompt row, after "File Name:", under its eight hyphens.
constexpr int NameColumn = 13;

// A label file that could not be read to its end, or opened for that. The listing is gone by
// now, so this is a screen of its own; the fields read before the damage keep their new values.
Step damagedLabelScreen(Program& p, const DeviceFailure& damage) {
  Console& c = p.console;
  c.closeFiles();
  c.setColours(White, Black);
  c.clearScreen();
  c.setColours(Yellow, Black);
  c.moveTo(10, 13);
  c.writeLine(damagedLabelFile(Quote + p.labelFileName + Quote) +
              " and was not loaded completely:");
  c.setColours(White, Black);
  c.moveTo(12, 13);
  c.writeLine(labelFileDamage(DamagedLabelFile(damage, damage.line())) + ".");
  c.moveTo(14, 13);
  c.writeLine("Press any key to continue:");
  failureTones(c);
  flushKeys(c);
  waitForKey(c);
  return Exit::BackToMenu;
}

// The answer was empty: the rows under the listing's rule give way to the message.
Step emptyRecallNameScreen(Program& p, int prompt) {
  Console& c = p.console;
  c.setColours(White, Black);
  c.moveTo(prompt - 4, 1);
  for (int i = 0; i < 6; ++i) writeBlankLine(c, WholeRow);
  c.setColours(Yellow, Black);
  c.moveTo(prompt, NameColumn);
  c.writeLine("No " + Quote + "Label" + Quote + " name was specified.  Press any key to continue:");
  waitForKey(c);
  return Exit::BackToMenu;
}

// The chosen name leads to no file that can be opened: the message on the prompt row.
Step labelNotOpenedScreen(Program& p, int prompt, const DeviceFailure& failure) {
  Console& c = p.console;
  c.closeFiles();
  c.setColours(White, Black);
  blankRow(c, prompt, WholeRow);
  c.moveTo(prompt, NameColumn);
  c.setColours(Yellow, Black);
  const std::string said =
      Quote + p.labelFileName + Quote + " " + whyLabelFileNotOpened(failure) + ".";
  const std::string press = "  Press any key to continue:";
  // What does not fit beside the name goes on the hyphen row under it.
  if (NameColumn - 1 + said.size() + press.size() <= WholeRow) {
    c.writeLine(said + press);
    writeBlankLine(c, ToColumn79);
  } else {
    c.writeLine(said);
    blankRow(c, prompt + 1, ToColumn79);
    c.moveTo(prompt + 1, NameColumn);
    c.writeText(press.substr(2));
  }
  failureTones(c);
  waitForKey(c);
  c.setColours(White, Black);
  return Exit::BackToMenu;
}

Step labelReading(Program& p, const std::string& answer, int prompt) {
  Console& c = p.console;
  c.setColours(White, Black);
  const LabelName name = labelNameOf(answer);
  p.labelFileName = name.text + std::string(LabelFileExtension);
  c.closeFiles();
  // A name no DOS file could have (a path, a device, "abc.lbl") finds nothing.
  if (!name.usable)
    return labelNotOpenedScreen(p, prompt,
                                DeviceFailure(FailureKind::FileNotFound, p.labelFileName));

  {
    // Tried while the listing is still up, so that "not found" is shown beside the prompt.
    const OnFileFailure notOpened(c.trap(),
                                  [prompt](Program& program, const DeviceFailure& failure) {
                                    return labelNotOpenedScreen(program, prompt, failure);
                                  });
    c.openForReading(p.labelFileName);
    c.closeFiles();
  }

  c.clearScreen();
  // Not openable now (gone or locked since it was tried a moment ago), or not a whole label.
  const OnFileFailure damaged(c.trap(), damagedLabelScreen);
  c.withDisk([&](Disk& disk) {
    disk.openForReading(p.labelFileName);
    c.moveTo(12, 30);
    c.writeText("Loading " + p.labelFileName);
    c.writeLine(" ...");
    c.present();
    p.note = cutLinesNote(p.labelFileName, readLabelFile(disk, p.label), ToColumn79);
  });
  c.closeFiles();
  return Exit::LabelRecalled;
}

}  // namespace

Step recallDialog(Program& p) {
  Console& c = p.console;
  p.labelFileName.clear();
  c.closeFiles();

  c.setColours(White, Black);
  c.clearScreen();
  const auto scrollsBefore = c.screen().scrolls();
  {
    const OnFileFailure noLabels(c.trap(), noLabelFilesScreen);
    c.listFiles("*" + std::string(LabelFileExtension));
  }
  const int listingEnd = c.cursorRow();
  // The directory line is blanked where it stands; a long listing has scrolled it away.
  if (c.screen().scrolls() == scrollsBefore) blankRow(c, 1, WholeRow);

  blankRow(c, listingEnd - 1, WholeRow);
  c.moveTo(listingEnd - 1, 1);
  c.setColours(Yellow, Black);
  c.writeLine(repeated('_', ToColumn79));

  c.setColours(White, Black);
  c.writeLine();
  c.writeLine("Select previously-stored cassette label by entering any of the above file names");
  c.writeLine("(don't include " + Quote + std::string(LabelFileExtension) + Quote +
              " when entering filename):");
  c.writeLine();

  c.setColours(BrightWhite, Black);
  c.writeText("File Name:");
  c.setColours(White, Black);
  writeBlanks(c, 10);
  c.writeText(LabelFileExtension);
  int prompt = c.cursorRow();
  const auto scrollsAtPrompt = c.screen().scrolls();
  c.writeLine();
  writeBlanks(c, NameColumn - 1);
  c.writeLine("--------");
  // Near the foot of the screen these lines scroll it; follow "File Name:" up.
  prompt -= static_cast<int>(c.screen().scrolls() - scrollsAtPrompt);

  c.moveTo(prompt, NameColumn);
  c.setColours(BrightWhite, Black);
  flushKeys(c);
  const auto scrollsAtAnswer = c.screen().scrolls();
  const std::string answer = c.readField("");
  // A long answer typed near the foot of the screen scrolls it too.
  prompt -= static_cast<int>(c.screen().scrolls() - scrollsAtAnswer);
  if (answer.empty()) return emptyRecallNameScreen(p, prompt);
  return labelReading(p, answer, prompt);
}

Step noLabelFilesScreen(Program& p) {
  Console& c = p.console;
  c.setColours(White, Blue);
  c.clearScreen();
  c.setColours(Yellow, Red);
  c.moveTo(7, 12);
  writeBlanks(c, 56);
  c.moveTo(8, 12);
  c.writeText("        No " + Quote + "label" + Quote + " files found on current drive         ");
  c.moveTo(9, 12);
  writeBlanks(c, 56);
  c.setColours(BrightWhite, Blue);
  c.moveTo(13, 12);
  c.writeText("One or more cassette Vorlix labels must first be defined");
  c.moveTo(15, 12);
  c.writeText("and saved on disk for recall.");
  c.setColours(White, Blue);
  c.moveTo(22, 25);
  c.writeText("Press any key to continue ...");
  alertTones(c);
  flushKeys(c);
  waitForKey(c);
  c.setColours(White, Black);
  return Exit::BackToMenu;
}

}  // namespace vorlix
