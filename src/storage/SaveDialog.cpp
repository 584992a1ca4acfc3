// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "label/LabelFile.h"
#include "program/Program.h"
#include "storage/Storage.h"

namespace vorlix {

namespace {

// Asks whether to keep the label, takes a name for it and writes its file. Each screen is a Step
// that returns the next one to run: a yes leads from saveQuestion to labelNameDialog, and an empty
// or unusable name or a failed write leads back to the question. Both a no and a finished write
// end with Exit::SaveAnswered. The label and its file name stay in Program, where the steps share
// them.
const std::string PressAnyKey = "Press any key to continue:";

// A two-line message on the prompt rows, then a key; the save question redraws the rows.
void showSaveProblem(Console& c, const std::string& first, const std::string& second) {
  c.setColours(White, Black);
  blankRow(c, PromptRuleRow, WholeRow);
  writeBlanks(c, ToColumn79);
  c.setColours(LightRed, Black);
  c.moveTo(PromptRuleRow, 4);
  c.writeText(first);
  c.moveTo(PromptRow, 4);
  c.writeText(second);
  c.setColours(White, Black);
  // Before the wait, so that a key typed ahead does not dismiss the message unread.
  flushKeys(c);
  waitForKey(c);
}

// The label file could not be written: the new file went beside the old one and was to be
// renamed over it, so the old label is whole.
Step labelNotSavedScreen(Program& p, const DeviceFailure& failure) {
  Console& c = p.console;
  failureTones(c);
  showSaveProblem(
      c, p.labelFileName + " was not saved: " + whyNotWritten(failure, p.labelFileName) + ".",
      "Any earlier file of that name is unchanged.  " + PressAnyKey);
  return saveQuestion;
}

// Declared ahead because saveQuestion and this dialog each return the other.
Step labelNameDialog(Program& p);

}  // namespace

Step saveQuestion(Program& p) {
  Console& c = p.console;
  c.setColours(White, Black);
  resetPromptRows(c);
  c.moveTo(PromptRow, 20);
  c.setColours(Yellow, Black);
  const Answer answer =
      askYesNo(c, "Save this label for future use?  (y/n)  ", AnswerRule::WholeAnswer);
  c.setColours(White, Black);
  if (answer == Answer::Yes) return labelNameDialog;
  if (answer == Answer::No) return Exit::SaveAnswered;
  // Neither yes nor no: the same step is returned, so the question is drawn afresh.
  alertTones(c);
  return saveQuestion;
}

namespace {

Step labelNameDialog(Program& p) {
  Console& c = p.console;
  resetPromptRows(c);
  c.moveTo(PromptRow, 13);
  c.setColours(White, Black);
  flushKeys(c);
  c.writeLine("Name for THIS label (8 characters maximum): [........]");
  c.setColours(BrightWhite, Black);
  // The first dot of the field: the text starts at column 13 and has 45 characters up to and
  // including the bracket, 13 + 45 = 58.
  c.moveTo(PromptRow, 58);
  const std::string answer = c.readField("");
  c.setColours(White, Black);

  if (answer.empty()) {
    blankRow(c, PromptRuleRow, WholeRow);
    c.setColours(LightRed, Black);
    c.moveTo(PromptRuleRow, 14);
    c.writeLine("No label name specified.  " + PressAnyKey);
    c.setColours(White, Black);
    waitForKey(c);
    return saveQuestion;
  }

  const LabelName name = labelNameOf(answer);
  if (!name.usable) {
    alertTones(c);
    showSaveProblem(c, "Label names take " + labelNameRuleInShort() + ".",
                    "\"" + name.text + "\" cannot be used: nothing was saved.  " + PressAnyKey);
    return saveQuestion;
  }

  resetPromptRows(c);
  c.moveTo(PromptRow, 20);
  c.setColours(LightRed, Black);
  c.writeText("One moment, please ... saving ");
  c.writeLine(name.text);
  // Set before the write, since labelNotSavedScreen takes the name for its message from here.
  p.labelFileName = name.text + std::string(LabelFileExtension);
  c.setColours(White, Black);
  c.present();  // readable while a slow disk writes

  c.closeFiles();
  // Must be in place before the write below and live until it ends, so that a failure there leads
  // to labelNotSavedScreen.
  const OnFileFailure notSaved(c.trap(), labelNotSavedScreen);
  c.withDisk([&](Disk& disk) { disk.replaceExactly(p.labelFileName, labelFileBytes(p.label)); });
  return Exit::SaveAnswered;
}

}  // namespace

}  // namespace vorlix
