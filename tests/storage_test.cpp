// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/Storage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "entry/Entry.h"
#include "label/LabelFile.h"
#include "owner/Owner.h"
#include "print/Print.h"
#include "support/Rig.h"
#include "text/AsciiCase.h"

namespace vorlix::test {
namespace {

// Drives the save and recall dialogs with queued keys and checks the screen, the bytes in the
// rig's directory, the loaded record and the file handlers left behind. A label file is 38 lines
// in a fixed order, so most files here are built from numbered lines whose text tells where they
// belong. Disk failures are set up on the rig before the run that should meet them. A run without
// enough keys stops at the prompt or message under test, while stepThrough stops just before a
// named screen, so that its being next can be checked without running it.
const std::string SavePrompt = "Save this label for future use?  (y/n)  ";
const std::string NamePrompt = "Name for THIS label (8 characters maximum): [........]";
// Alert is the signal for a refused answer or a disk without labels, Failure the one for a save or
// a load that went wrong.
const std::vector<Tone>& Alert = AlertTones;
const std::vector<Tone>& Failure = FailureTones;

// A label with a different text in every field, slot 17 included.
LabelRecord sampleLabel(const std::string& tag = "") {
  // The tag ends each text, so two labels with different tags differ in every field and a single
  // field left over from the other one shows up.
  LabelRecord r;
  r.side1Artist = "Artist One" + tag;
  r.side2Artist = "Artist Two" + tag;
  for (int slot = 1; slot <= LabelRecord::Slots; ++slot) {
    r.side1Titles[slot] = "One " + std::to_string(slot) + tag;
    r.side2Titles[slot] = "Two " + std::to_string(slot) + tag;
  }
  r.titleLine1 = "Summer" + tag;
  r.titleLine2 = "Mix" + tag;
  return r;
}

// The end follows the last line too, as it does in a label file. Passing a bare line feed gives a
// file as another system would write it.
std::string joined(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string out;
  for (const auto& line : lines) out += line + end;
  return out;
}

// The 38 lines of a file, numbered as the file numbers them.
std::vector<std::string> numberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("L" + std::to_string(i));
  return lines;
}

// Runs the screens one by one until `stop` is the next one.
// Runs the steps as the step loop does, a failure's handler included, up to `stop`.
Step stepThrough(Program& p, Step step, Step stop) {
  std::function<Step(Program&)> handler;
  // A pending handler runs whatever the step is. Otherwise the loop ends at an empty step or at
  // stop, which is returned without being run.
  while (handler || (step && step != stop)) {
    try {
      // The handler is emptied before it is called. If it fails in its turn, the catch below
      // stores the new one, and if it returns, it is not run a second time.
      step = resolved(handler ? std::exchange(handler, nullptr)(p) : step(p), p);
    } catch (const ContinueAt& failed) {
      handler = failed.screen;
    }
  }
  return step;
}

// The first row holding the text at the column; 0 for none.
int rowOf(const Rig& rig, int column, const std::string& text) {
  // Rows count from 1, which leaves 0 free to mean not found.
  for (int row = 1; row <= ScreenModel::Rows; ++row)
    if (rig.text(row, column, static_cast<int>(text.size())) == text) return row;
  return 0;
}

// Compares characters only, so a blank cell in a leftover colour passes; where colour matters a
// test checks it separately.
bool blank(const Rig& rig, int row, int column, int length) {
  return rig.text(row, column, length) == std::string(length, ' ');
}

class Storage : public ::testing::Test {
 protected:
  // Messages such as the saving line are replaced before a run stops, so the frames have to be
  // recorded for wasShown to find them.
  Storage() { rig.display.keepFrames = true; }
  bool menuShown() const { return rig.menuShown(); }
  bool saveQuestionShown() const { return rig.text(23, 20, 40) == SavePrompt; }
  // Saves the record under the name through the dialog.
  void save(const LabelRecord& record, const std::string& typed) {
    // The y answers the question and the typed text the name prompt. The ASSERT at the end leaves
    // this helper only, not the test that called it, so a test goes on to its own checks after a
    // failed save.
    rig.program.label = record;
    rig.type("y\r" + typed + "\r");
    ASSERT_EQ(stepThrough(rig.program, saveQuestion, printDialog), Step(printDialog));
  }
  // Recalls a label by the typed name; the record is what was loaded.
  void recall(const std::string& typed) {
    // Stops before the review question is drawn; by then the label is already in the program's
    // record.
    rig.type(typed + "\r");
    ASSERT_EQ(stepThrough(rig.program, recallDialog, reviewQuestion), Step(reviewQuestion));
  }
  // Files, program state, tones and frames carry over between the runs of a test, which is why the
  // loops below clear what they are about to check.
  Rig rig;
};

// ---- The label file ----

TEST(LabelFile, HoldsTheFieldsInTableOrderEachEndedByCrLf) {
  LabelRecord r = sampleLabel();
  r.side1Titles[17] = "";  // never entered: an empty line
  r.titleLine2 = " ";      // a one-line title: one space
  r.side2Titles[3] = "  \"Quoted\", with commas  ";
  std::vector<std::string> lines = {"Artist One", "Artist Two"};
  for (int slot = 1; slot <= 16; ++slot) lines.push_back("One " + std::to_string(slot));
  lines.push_back("");
  for (int slot = 1; slot <= 17; ++slot) lines.push_back("Two " + std::to_string(slot));
  lines[19 + 3 - 1] = "  \"Quoted\", with commas  ";
  lines.push_back("Summer");
  lines.push_back(" ");
  ASSERT_EQ(lines.size(), 38u);
  EXPECT_EQ(labelFileBytes(r), joined(lines));
  // An empty record still gives 38 line ends, 76 bytes; empty fields are not left out.
  EXPECT_EQ(labelFileBytes(LabelRecord{}), joined(std::vector<std::string>(38, "")));
}

TEST_F(Storage, SavedLabelsComeBackIdentical) {
  std::vector<LabelRecord> cases;
  // Commas and quotation marks must come back untouched: the file holds bare lines, with no
  // quoting and no separators inside a line.
  LabelRecord punctuation = sampleLabel();
  punctuation.side1Artist = "Smith, John";
  punctuation.side2Artist = "\"Quoted\"";
  punctuation.side1Titles[1] = ",";
  punctuation.side1Titles[2] = "\"";
  punctuation.side1Titles[3] = "a,\"b\",c";
  punctuation.titleLine1 = "\"Best of\", vol. 2";
  cases.push_back(punctuation);
  LabelRecord blanks = sampleLabel();
  blanks.side1Artist = " ";
  blanks.side2Artist = "";
  blanks.side1Titles[1] = "  leading";
  blanks.side1Titles[2] = "trailing  ";
  blanks.side1Titles[3] = "  ";
  blanks.side2Titles[16] = "\tTab";
  blanks.side2Titles[17] = "";
  blanks.titleLine2 = " ";
  cases.push_back(blanks);
  LabelRecord unusual = sampleLabel();
  unusual.side1Artist = "\x80\x81\xE1 \xFA\xC4\xDB";
  unusual.side1Titles[5] = std::string(NameLength, 'x');
  // A carriage return inside a text must not end its line. One at the very end is followed by the
  // file's own CR LF, so the reader may take off just one of the two.
  unusual.side2Titles[1] = "carriage\rreturn";
  unusual.side2Titles[2] = "ends in return\r";
  unusual.titleLine1 = std::string(64, 'T');
  cases.push_back(unusual);
  cases.push_back(LabelRecord{});

  for (const LabelRecord& record : cases) {
    save(record, "round");
    // Loads a different label first, so that a field the recall failed to set cannot match by
    // being left over from the save.
    rig.program.label = sampleLabel("-old");
    recall("round");
    EXPECT_EQ(rig.program.label, record) << rig.program.label.side1Artist;
  }
}

TEST_F(Storage, ReadingTakesLoneLineFeedsAndStopsAtLineThirtyEight) {
  std::vector<std::string> lines = numberedLines(40);
  lines[1] = "";                     // an empty artist stays empty
  lines[4] = std::string(200, 'w');  // longer than its field: cut to it
  std::string bytes = joined(lines, "\n");
  rig.writeFile("LINUX.LBL", bytes);
  rig.writeFile("NOEND.LBL", joined(numberedLines(37)) + "L38");  // last line without its end
  recall("linux");
  const LabelRecord& r = rig.program.label;
  EXPECT_EQ(r.side1Artist, "L1");
  EXPECT_EQ(r.side2Artist, "");
  EXPECT_EQ(r.side1Titles[3], std::string(NameLength, 'w'));
  EXPECT_EQ(r.side1Titles[17], "L19");
  EXPECT_EQ(r.side2Titles[1], "L20");
  EXPECT_EQ(r.side2Titles[17], "L36");
  EXPECT_EQ(r.titleLine1, "L37");
  EXPECT_EQ(r.titleLine2, "L38");
  recall("noend");
  EXPECT_EQ(rig.program.label.titleLine2, "L38");
}

// ---- The save dialog ----

TEST_F(Storage, SaveQuestionIsAskedOnTheClearedPromptRows) {
  rig.console.setColours(BrightWhite, Blue);
  rig.console.moveTo(22, 1);
  // From column 1 of row 22 the 160 characters fill rows 22 and 23 exactly, so each cell that the
  // question fails to clear shows an x.
  rig.console.writeText(std::string(80 + 80, 'x'));  // left over from the screen before
  rig.run(saveQuestion);
  EXPECT_EQ(rig.text(22, 1, 79), std::string(79, '\xC4'));
  EXPECT_TRUE(blank(rig, 22, 80, 1));
  EXPECT_EQ(rig.text(23, 80, 1), "x") << "row 23 is blanked in columns 1-79 only";
  EXPECT_TRUE(blank(rig, 23, 1, 19));
  EXPECT_EQ(rig.text(23, 20, 40), SavePrompt);
  EXPECT_TRUE(rig.coloured(23, 20, 40, Yellow, Black));
  EXPECT_TRUE(blank(rig, 23, 60, 20));
  EXPECT_EQ(rig.cursorRow(), 23);
  EXPECT_EQ(rig.cursorColumn(), 60);
}

TEST_F(Storage, OnlyAWholeYOrNIsAnAnswer) {
  struct Case {
    const char* typed;
    bool nameStep;
  };
  const Case accepted[] = {{"y", true}, {"Y", true}, {"  y  ", true}, {"n", false}, {"N", false}};
  for (const Case& c : accepted) {
    Rig& r = rig;  // one rig: each run starts the question afresh
    r.speaker.tones.clear();
    r.type(std::string(c.typed) + "\r");
    if (c.nameStep) {
      r.run(saveQuestion);
      EXPECT_EQ(r.text(23, 13, 54), NamePrompt) << c.typed;
      EXPECT_TRUE(r.coloured(23, 13, 54, White, Black));
      EXPECT_EQ(r.cursorRow(), 23);
      // The prompt starts in column 13 and its opening bracket is the 45th character, in column
      // 57, so typing begins on the first dot in column 58.
      EXPECT_EQ(r.cursorColumn(), 58);
    } else {
      // With N the next screen is the print dialog, which a plain run would go on to draw;
      // stepThrough stops in front of it.
      EXPECT_EQ(stepThrough(r.program, saveQuestion, printDialog), Step(printDialog));
    }
    EXPECT_TRUE(r.speaker.tones.empty()) << c.typed;
  }
  EXPECT_TRUE(rig.files().empty());

  // Words that merely begin with y or n are refused as well. With no more keys queued the run
  // stops at the question asked again, where the old answer must be gone.
  for (const char* refused : {"yes", "no", "", "x", "yy"}) {
    rig.speaker.tones.clear();
    rig.type(std::string(refused) + "\r");
    rig.run(saveQuestion);
    EXPECT_EQ(rig.speaker.tones, Alert) << refused;
    EXPECT_TRUE(saveQuestionShown()) << refused;
    EXPECT_TRUE(blank(rig, 23, 60, 20)) << "the refused answer is cleared away";
  }
}

TEST_F(Storage, TheNameIsTypedOverTheDotsAndSavedCutAndUpperCased) {
  rig.program.label = sampleLabel();
  // Without a final Enter the run stops in the field. Eleven characters are shown although the
  // field has eight dots; the cut to eight is made when the name is used.
  rig.type("y\rmixtape2024");  // not yet ended
  rig.run(saveQuestion);
  EXPECT_EQ(rig.text(23, 58, 11), "mixtape2024");
  EXPECT_TRUE(rig.coloured(23, 58, 11, BrightWhite, Black));

  // The blanks are trimmed before the cut, so the eight characters kept are "mixtape2" and not two
  // blanks with "mixtap".
  save(sampleLabel(), "  mixtape2024  ");
  EXPECT_EQ(rig.files(), std::vector<std::string>{"MIXTAPE2.LBL"});
  EXPECT_EQ(rig.readFile("MIXTAPE2.LBL"), labelFileBytes(sampleLabel()));
  EXPECT_EQ(rig.program.labelFileName, "MIXTAPE2.LBL");
  EXPECT_TRUE(rig.wasShown(23, 20, "One moment, please ... saving MIXTAPE2 "));
  EXPECT_FALSE(rig.disk.isOpen());
  EXPECT_TRUE(rig.coloured(23, 20, 38, LightRed, Black));
  EXPECT_EQ(rig.text(22, 1, 79), std::string(79, '\xC4'));
  EXPECT_TRUE(rig.coloured(22, 1, 80, White, Black));
}

TEST_F(Storage, AnExistingLabelIsReplacedUnderItsUpperCaseName) {
  rig.writeFile("MIXTAPE2.LBL", "old\r\n");
  save(sampleLabel("-a"), "mixtape2");
  EXPECT_EQ(rig.readFile("MIXTAPE2.LBL"), labelFileBytes(sampleLabel("-a")));

  // A copy from a case-sensitive disk is replaced by the upper-case file, not kept beside it.
  std::filesystem::remove(rig.cwd / "MIXTAPE2.LBL");
  rig.writeFile("mixtape2.lbl", "old\r\n");
  rig.writeFile("other.lbl", "kept\r\n");
  // The failure hits the step that puts the new file in place. Both old files must still be there
  // unchanged, so the lower-case copy may be removed only after that step has worked.
  rig.disk.failOn(DiskOp::Rename, FailureKind::DiskUnwritable);
  rig.type("y\rmixtape2\r");
  rig.run(saveQuestion);
  EXPECT_EQ(rig.files(), (std::vector<std::string>{"mixtape2.lbl", "other.lbl"}));
  EXPECT_EQ(rig.readFile("mixtape2.lbl"), "old\r\n");
  // The failure set up above has been used by the save before it, so this one goes through. It
  // must replace the lower-case copy and leave the other lower-case file alone.
  save(sampleLabel("-b"), "MixTape2");
  EXPECT_EQ(rig.files(), (std::vector<std::string>{"MIXTAPE2.LBL", "other.lbl"}));
  EXPECT_EQ(rig.readFile("MIXTAPE2.LBL"), labelFileBytes(sampleLabel("-b")));
  EXPECT_EQ(rig.readFile("other.lbl"), "kept\r\n");
}

TEST_F(Storage, AnEmptyNameIsReportedAndTheQuestionAskedAgain) {
  for (const char* typed : {"", "   "}) {
    rig.type("y\r" + std::string(typed) + "\r");
    rig.run(saveQuestion);
    EXPECT_EQ(rig.trimmedRow(22),
              std::string(13, ' ') + "No label name specified.  Press any key to continue:");
    EXPECT_TRUE(rig.coloured(22, 14, 52, LightRed, Black));
    EXPECT_TRUE(rig.coloured(22, 1, 13, White, Black));
    // The comparison ends at the opening bracket, because the typed blanks may have overwritten
    // some of the dots.
    EXPECT_EQ(rig.text(23, 13, 45), NamePrompt.substr(0, 45));

    // The same answers with one more key, which ends the message and leads on to the question.
    rig.type("y\r" + std::string(typed) + "\rk");
    rig.run(saveQuestion);
    EXPECT_TRUE(saveQuestionShown()) << "back to the question, not to the name";
    EXPECT_EQ(rig.text(22, 1, 79), std::string(79, '\xC4'));
  }
  // The message waits without emptying the keyboard first.
  rig.type("y\r\r");
  rig.keys.typeAhead("k");
  rig.run(saveQuestion);
  EXPECT_TRUE(saveQuestionShown());
  EXPECT_TRUE(rig.files().empty());
  EXPECT_TRUE(rig.speaker.tones.empty());
}

TEST(SaveAndRecall, KeysTypedAheadAnswerNoQuestionAndEndNoMessage) {
  // In each row typed leads to the screen under test and ahead holds the keys waiting when it
  // appears. Those must be thrown away, leaving the prompt or message as shown with no key left.
  const struct {
    const char* what;
    Step start;
    const char* typed;
    const char* ahead;
    int row;
    int column;
    std::string shown;
  } cases[] = {
      {"save question", saveQuestion, "", "y\r", 23, 20, SavePrompt},
      {"label name", saveQuestion, "y\r", "abc\r", 23, 13, NamePrompt},
      {"refused name", saveQuestion, "y\ra/b\r", "k", 22, 4, "Label names take"},
      {"recall name", recallDialog, "", "abc\r", 8, 1, "File Name:          .LBL"},
  };
  for (const auto& c : cases) {
    Rig rig;
    // ABC exists so that the early "abc" in the last row would load a label if it were accepted,
    // and the failure would be visible.
    rig.writeFile("ABC.LBL", joined(numberedLines(38)));
    rig.writeFile("XYZ.LBL", joined(numberedLines(38)));
    rig.type(c.typed);
    rig.keys.typeAhead(c.ahead);
    ASSERT_TRUE(rig.run(c.start).keysRanOut) << c.what;
    EXPECT_EQ(rig.keys.left(), 0u) << c.what;
    EXPECT_EQ(rig.text(c.row, c.column, static_cast<int>(c.shown.size())), c.shown) << c.what;
    EXPECT_EQ(rig.files().size(), 2u) << c.what;
  }
}

TEST_F(Storage, NamesAreDosFileNamesOnly) {
  // Two of the names are typed inside quotation marks, as a way to get a comma or a backslash to
  // the name check as part of one answer.
  for (const char* typed : {"a/b", "..", "abc.lbl", "my tape", "con:", "*", "a?", "\"a,b\"",
                            "\"sub\\x\"", "<x>", "a|b", "x+y", "[a]", "semi;", "eq=1"}) {
    rig.speaker.tones.clear();
    rig.type("y\r" + std::string(typed) + "\r");
    rig.run(saveQuestion);
    EXPECT_TRUE(rig.files().empty()) << typed;
    EXPECT_EQ(rig.speaker.tones, Alert) << typed;
    EXPECT_EQ(rig.text(22, 4, 74),
              "Label names take letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ only.");
    // Only the fixed part of the row is looked for, since the refused name in front of it differs
    // in length.
    EXPECT_NE(rig.row(23).find("cannot be used: nothing was saved.  Press any key"),
              std::string::npos)
        << typed;
    EXPECT_TRUE(rig.coloured(22, 4, 74, LightRed, Black));
  }
  rig.type("y\rabc.lbl\rk");
  rig.run(saveQuestion);
  EXPECT_TRUE(saveQuestionShown());
  EXPECT_TRUE(rig.wasShown(23, 4, "\"ABC.LBL\" cannot be used"));

  // Every character a DOS name allows is saved, code page 437 letters on disk in UTF-8.
  save(sampleLabel(), "!#$%&'()");
  save(sampleLabel(), "-@^_`{}~");
  // The bytes 0x80 and 0xE1 are Ç and ß in code page 437. They keep their case while t becomes T,
  // and on disk they appear as the UTF-8 pairs C3 87 and C3 9F.
  save(sampleLabel(), "\x80t\xE1");
  save(sampleLabel(), "mixtape2024/../x");  // the cut leaves a good name
  EXPECT_EQ(rig.files(), (std::vector<std::string>{"!#$%&'().LBL", "-@^_`{}~.LBL", "MIXTAPE2.LBL",
                                                   "\xC3\x87T\xC3\x9F.LBL"}));
}

TEST_F(Storage, AFailedSaveLeavesTheOldLabelAndReturnsToTheQuestion) {
  const std::string old = labelFileBytes(sampleLabel("-old"));
  rig.writeFile("MIXTAPE2.LBL", old);
  // Another screen's handler around the save does not take its failure.
  const OnFileFailure outer(rig.console.trap(), firstRunOwnerDialog);
  struct Case {
    DiskOp op;
    FailureKind kind;
    const char* why;
  };
  // The failures follow a save through its stages: create, write, sync and rename. In the last one
  // the new file is already complete, so this row also shows that it is removed when it cannot be
  // given its final name.
  const Case cases[] = {
      {DiskOp::Create, FailureKind::DiskUnwritable, "the disk or directory cannot be written to."},
      {DiskOp::Create, FailureKind::BadFileName, "the disk refuses that name."},
      {DiskOp::Write, FailureKind::DiskFull, "the disk is full."},
      {DiskOp::Write, FailureKind::DiskUnwritable, "the disk or directory cannot be written to."},
      {DiskOp::Sync, FailureKind::DiskFull, "the disk is full."},
      {DiskOp::Rename, FailureKind::DiskUnwritable, "the disk or directory cannot be written to."},
  };
  for (const Case& c : cases) {
    // One name belongs to an existing label and the other does not. In both cases the old label
    // must end up as the only file, with its old bytes.
    for (const char* typed : {"mixtape2", "newname"}) {
      rig.speaker.tones.clear();
      // Set again for each save, because a failure is used up by the operation it hits.
      rig.disk.failOn(c.op, c.kind);
      rig.program.label = sampleLabel("-new");
      rig.type("y\r" + std::string(typed) + "\r");
      rig.run(saveQuestion);
      const std::string file = upperAscii(typed) + ".LBL";
      EXPECT_EQ(rig.trimmedRow(22), "   " + file + " was not saved: " + c.why) << typed;
      EXPECT_EQ(rig.trimmedRow(23),
                "   Any earlier file of that name is unchanged.  Press any key to continue:");
      EXPECT_TRUE(rig.coloured(22, 4, 30, LightRed, Black));
      EXPECT_EQ(rig.speaker.tones, Failure);
      EXPECT_EQ(rig.readFile("MIXTAPE2.LBL"), old);
      EXPECT_EQ(rig.files(), std::vector<std::string>{"MIXTAPE2.LBL"}) << "nothing left over";
    }
  }
  // After the key the question is asked again; N still goes on to printing.
  rig.disk.failOn(DiskOp::Write, FailureKind::DiskFull);
  // The k ends the failure message, and then n answers the repeated question.
  rig.type("y\rmixtape2\rkn\r");
  EXPECT_EQ(stepThrough(rig.program, saveQuestion, printDialog), Step(printDialog));
  EXPECT_TRUE(saveQuestionShown());
  EXPECT_EQ(rig.readFile("MIXTAPE2.LBL"), old);
  // And another try with the disk working saves it.
  save(sampleLabel("-new"), "mixtape2");
  EXPECT_EQ(rig.readFile("MIXTAPE2.LBL"), labelFileBytes(sampleLabel("-new")));
}

// ---- Recall: the listing ----

TEST_F(Storage, TheListingScreenOfTwoLabels) {
  rig.writeFile("MIXTAPE2.LBL", joined(numberedLines(38)));
  rig.writeFile("abc.lbl", joined(numberedLines(38)));
  rig.writeFile("vorlix.usr", ownerFileBytes("Tape Club"));
  rig.writeFile("TOOLONGNAME.LBL", "x");  // cannot be recalled: not listed
  rig.disk.setFreeBytes(123456);
  // Two leftovers that are treated differently: opening the listing clears the file name but
  // leaves the pending tape title alone.
  rig.program.labelFileName = "OLD.LBL";
  rig.program.tapeTitlePending = true;
  rig.type("mixtape2");  // not yet ended
  rig.run(recallDialog);

  EXPECT_TRUE(blank(rig, 1, 1, 80)) << rig.dump();
  // A name is padded to eight columns and followed by its extension and six blanks, so the entries
  // start 18 columns apart.
  EXPECT_EQ(rig.trimmedRow(2), "ABC     .LBL      MIXTAPE2.LBL");
  EXPECT_EQ(rig.text(3, 1, 79), std::string(79, '_'));
  EXPECT_TRUE(rig.coloured(3, 1, 79, Yellow, Black));
  EXPECT_TRUE(blank(rig, 3, 80, 1));
  EXPECT_TRUE(blank(rig, 4, 1, 80));
  EXPECT_EQ(rig.trimmedRow(5),
            "Select previously-stored cassette label by entering any of the above file names");
  EXPECT_EQ(rig.trimmedRow(6), "(don't include \".LBL\" when entering filename):");
  EXPECT_TRUE(rig.coloured(5, 1, 79, White, Black));
  EXPECT_TRUE(blank(rig, 7, 1, 80));
  // The name is typed into the eight columns 13 to 20 in front of a fixed extension. A full name
  // therefore leaves the cursor in column 21, on the dot.
  EXPECT_EQ(rig.text(8, 1, 24), "File Name:  mixtape2.LBL");
  EXPECT_TRUE(rig.coloured(8, 1, 10, BrightWhite, Black));
  EXPECT_TRUE(rig.coloured(8, 13, 8, BrightWhite, Black));  // the name as typed
  EXPECT_TRUE(rig.coloured(8, 21, 4, White, Black));
  EXPECT_EQ(rig.trimmedRow(9), std::string(12, ' ') + "--------");
  EXPECT_EQ(rig.cursorRow(), 8);
  EXPECT_EQ(rig.cursorColumn(), 21);
  EXPECT_EQ(rig.program.labelFileName, "");
  EXPECT_FALSE(rig.fileFailuresTrapped()) << "the listing's handler went with it";
  EXPECT_TRUE(rig.program.tapeTitlePending);
  EXPECT_TRUE(rig.wasShown(8, 1, "File Name:          .LBL"));
}

TEST_F(Storage, AnyWayOfTypingTheNameLoadsTheLabel) {
  const LabelRecord saved = sampleLabel("-file");
  rig.writeFile("MIXTAPE2.LBL", labelFileBytes(saved));
  // The name is UTF-8 on disk, while typed text and the program's file name use code page 437,
  // where the same letter is the single byte 0x80.
  rig.writeFile("\xC3\x87TE.LBL", labelFileBytes(sampleLabel("-cp437")));
  rig.writeFile("lower.lbl", labelFileBytes(sampleLabel("-lower")));
  struct Case {
    const char* typed;
    const char* file;
    LabelRecord record;
  };
  // "mixtape2.lbl" is found because the cut to eight characters drops the extension. A shorter
  // name keeps it: "abc.lbl" fits whole and would be looked for as ABC.LBL.LBL.
  const Case cases[] = {
      {"mixtape2", "MIXTAPE2.LBL", saved},
      {"MIXTAPE2", "MIXTAPE2.LBL", saved},
      {"  MixTape2  ", "MIXTAPE2.LBL", saved},
      {"mixtape2024", "MIXTAPE2.LBL", saved},
      {"mixtape2.lbl", "MIXTAPE2.LBL", saved},
      {"\"mixtape2\"", "MIXTAPE2.LBL", saved},
      {"\x80te", "\x80TE.LBL", sampleLabel("-cp437")},
      {"LOWER", "LOWER.LBL", sampleLabel("-lower")},
  };
  for (bool pending : {false, true}) {
    for (const Case& c : cases) {
      rig.program.label = LabelRecord{};
      rig.program.tapeTitlePending = pending;
      // Without this the loading message of an earlier case with the same file would satisfy the
      // check below.
      rig.display.frames.clear();
      recall(c.typed);
      EXPECT_EQ(rig.program.label, c.record) << c.typed;
      EXPECT_EQ(rig.program.labelFileName, c.file);
      EXPECT_EQ(rig.program.tapeTitlePending, pending) << "a recall leaves it as it was";
      EXPECT_FALSE(rig.fileFailuresTrapped());
      EXPECT_FALSE(rig.disk.isOpen());
      EXPECT_TRUE(rig.wasShown(12, 30, "Loading " + std::string(c.file) + " ...")) << c.typed;
      EXPECT_NE(rig.text(8, 1, 10), "File Name:") << "the listing is cleared away";
    }
  }
  EXPECT_EQ(rig.program.ownerName, "");
  EXPECT_EQ(rig.files().size(), 3u);
}

TEST_F(Storage, ARecalledSlotSeventeenIsSavedAgain) {
  LabelRecord withSlot17 = sampleLabel();
  // The entry screens take 16 titles a side, so slot 17 can come only from a file. It has to
  // survive being recalled and saved again.
  withSlot17.side1Titles[17] = "hidden one";
  withSlot17.side2Titles[17] = "hidden, \"two\"";
  rig.writeFile("HIDDEN.LBL", labelFileBytes(withSlot17));
  recall("hidden");
  rig.program.label.side1Titles[1] = "changed";  // as the corrections would
  save(rig.program.label, "again");
  const std::string bytes = rig.readFile("AGAIN.LBL");
  // The neighbours are part of the search, which fixes the place as well as the text: side 1 slot
  // 17 comes directly before side 2 slot 1.
  EXPECT_NE(bytes.find("\r\nhidden one\r\nTwo 1\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nhidden, \"two\"\r\nSummer\r\n"), std::string::npos);
}

TEST_F(Storage, ManyLabelsScrollAndTheNameIsTypedBesideFileName) {
  // At most four entries of 18 columns fit across the screen, so 56 names need at least 14 rows
  // and 200 at least 50. The counts run from listings near the height of the screen to one that
  // must scroll.
  for (int count : {56, 60, 64, 72, 90, 200}) {
    Rig r;
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.LBL", i);
      r.writeFile(name, joined(numberedLines(38)));
    }
    r.type("f001");
    r.run(recallDialog);
    // The prompt's row depends on the length of the listing, so it is searched for. The ASSERT
    // after it also keeps the rows p - 3 and p - 5 used below on the screen.
    const int p = rowOf(r, 1, "File Name:");
    ASSERT_GE(p, 6) << count << "\n" << r.dump();
    EXPECT_LE(p, 22) << count;
    EXPECT_EQ(r.text(p, 1, 24), "File Name:  f001    .LBL") << count << "\n" << r.dump();
    EXPECT_EQ(r.cursorRow(), p);
    // Four characters typed from column 13 leave the cursor in column 17.
    EXPECT_EQ(r.cursorColumn(), 17);
    EXPECT_EQ(r.trimmedRow(p + 1), std::string(12, ' ') + "--------");
    EXPECT_EQ(r.text(p - 3, 1, 6), "Select");
    EXPECT_EQ(r.text(p - 5, 1, 79), std::string(79, '_'));
    for (int row = 2; row < p - 5; ++row)
      EXPECT_EQ(r.text(row, 9, 4), ".LBL") << count << " row " << row << "\n" << r.dump();
    if (count == 200) {
      EXPECT_EQ(r.text(1, 9, 4), ".LBL") << "the names are not blanked";
    }

    // Messages go on the row of "File Name:".
    Rig notFound;
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.LBL", i);
      // Empty files will do here, since the name that is asked for matches none of them.
      notFound.writeFile(name, "");
    }
    // With 200 labels this is a name of 206 characters, which runs past the end of the row. The
    // message must then be found on the row to which the prompt has moved.
    notFound.type("nosuch" + std::string(count, 'x') + "\r");  // long enough to scroll
    notFound.run(recallDialog);
    const int row = rowOf(notFound, 13, "\"NOSUCHXX.LBL\"");
    ASSERT_GE(row, 6) << count << "\n" << notFound.dump();
    EXPECT_TRUE(blank(notFound, row + 1, 1, 79));
    EXPECT_EQ(notFound.trimmedRow(row - 1), "") << "the row above \"File Name:\"";
    EXPECT_EQ(notFound.text(row - 2, 1, 15), "(don't include ");
  }
}

TEST_F(Storage, ALoadedLabelIsShownForReviewAndGoesStraightToPrinting) {
  LabelRecord stored = sampleLabel();
  stored.titleLine1 = "Summer";
  stored.titleLine2 = " ";
  rig.writeFile("MIXTAPE2.LBL", labelFileBytes(stored));
  rig.type("mixtape2\r");
  rig.run(recallDialog);
  EXPECT_EQ(rig.text(1, 9, 10), "Artist One") << rig.dump();
  EXPECT_EQ(rig.text(1, 43, 10), "Artist Two");
  EXPECT_EQ(rig.text(2, 9, 30), std::string(30, '-'));
  EXPECT_EQ(rig.text(3, 9, 5), "One 1");
  EXPECT_EQ(rig.text(18, 43, 6), "Two 16");
  // The rule is 79 columns wide, with the joint to the line between the two sides in column 41.
  EXPECT_EQ(rig.text(19, 1, 79), std::string(40, '\xC4') + '\xC1' + std::string(38, '\xC4'));
  // The title is centred over 80 columns: six characters leave (80 - 6) / 2 = 37 blanks before it.
  EXPECT_EQ(rig.trimmedRow(20), std::string(37, ' ') + "Summer");
  EXPECT_EQ(rig.text(23, 22, 35), "Are above entries correct?  (y/n)  ");
  EXPECT_TRUE(rig.coloured(3, 9, 5, White, Black));

  // Accepted at once: neither the tape title nor the save question while nothing is pending.
  rig.type("mixtape2\ry\r");
  EXPECT_EQ(stepThrough(rig.program, recallDialog, printDialog), Step(printDialog));
  EXPECT_FALSE(rig.program.tapeTitlePending);
  EXPECT_EQ(rig.program.label, stored);
}

TEST_F(Storage, ANewLabelSavedAfterARecallCarriesItsSlotSeventeen) {
  LabelRecord stored = sampleLabel();
  stored.side1Titles[17] = "hidden one";
  stored.side2Titles[17] = "hidden two";
  rig.writeFile("HIDDEN.LBL", labelFileBytes(stored));
  rig.writeFile("vorlix.usr", ownerFileBytes("Tape Club"));
  // The blank ends the title screen, and the keys then pass through menu, recall, review and the
  // print question back to the menu, all in one run, so the recalled record is still in memory
  // when the new label is entered.
  std::string keys = " 2\rhidden\ry\rn\ry\r";  // recall, accept, print it not, more to do
  keys += "1\rNew Artist\r\ry\r";              // a new label: artists
  // Sixteen titles for each side. Slot 17 is not asked for, so it keeps what the recall put there.
  for (int i = 1; i <= 32; ++i) keys += "Song " + std::to_string(i) + "\r";
  keys += "y\rNew Tape\r\r";  // accepted; the tape title
  rig.type(keys);
  rig.run();
  EXPECT_TRUE(saveQuestionShown()) << rig.dump();
  EXPECT_EQ(rig.text(20, 37, 8), "New Tape");

  // A new run begins at the title screen again, so the whole sequence is repeated and the save
  // answers are added to it.
  rig.type(keys + "y\rnew\r");
  rig.run();
  // An artist left empty is stored as "Side-2" and an empty second title line as one blank.
  std::vector<std::string> lines = {"New Artist", "Side-2"};
  for (int i = 1; i <= 16; ++i) lines.push_back("Song " + std::to_string(i));
  lines.push_back("hidden one");
  for (int i = 17; i <= 32; ++i) lines.push_back("Song " + std::to_string(i));
  lines.push_back("hidden two");
  lines.push_back("New Tape");
  lines.push_back(" ");
  EXPECT_EQ(rig.readFile("NEW.LBL"), joined(lines));
}

// ---- Recall: the failures ----

TEST_F(Storage, WithNoLabelFilesTheBlueScreenLeadsBackToTheMenu) {
  rig.writeFile("vorlix.usr", ownerFileBytes("Tape Club"));
  rig.writeFile("NOTE.TXT", "x");
  // This name is longer than eight characters, so the disk still counts as having no labels.
  rig.writeFile("TOOLONGNAME.LBL", "x");
  rig.run(recallDialog);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      // The red band is three rows high and 56 columns wide, columns 12 to 67; the rest of the
      // screen must be blue.
      const bool band = row >= 7 && row <= 9 && column >= 12 && column <= 67;
      ASSERT_EQ(rig.bg(row, column), band ? Red : Blue) << row << "," << column;
    }
  EXPECT_TRUE(rig.coloured(7, 12, 56, Yellow, Red));
  EXPECT_EQ(rig.text(8, 12, 56), "        No \"label\" files found on current drive         ");
  EXPECT_TRUE(rig.coloured(8, 12, 56, Yellow, Red));
  EXPECT_TRUE(blank(rig, 9, 12, 56));
  EXPECT_EQ(rig.trimmedRow(13),
            std::string(11, ' ') + "One or more cassette Vorlix labels must first be defined");
  EXPECT_TRUE(rig.coloured(13, 12, 56, BrightWhite, Blue));
  EXPECT_EQ(rig.trimmedRow(15), std::string(11, ' ') + "and saved on disk for recall.");
  EXPECT_TRUE(rig.coloured(15, 12, 29, BrightWhite, Blue));
  EXPECT_EQ(rig.trimmedRow(22), std::string(24, ' ') + "Press any key to continue ...");
  EXPECT_TRUE(rig.coloured(22, 25, 29, White, Blue));
  EXPECT_TRUE(blank(rig, 1, 1, 80)) << "the directory line is gone";
  EXPECT_EQ(rig.speaker.tones, Alert);

  // Keys typed before the screen do not end it; the next key goes to the menu.
  Rig ahead;
  // The early key has to be discarded before the wait. Had it been accepted, the menu would be on
  // the screen and not the message.
  ahead.keys.typeAhead("x");
  ahead.run(recallDialog);
  EXPECT_EQ(ahead.keys.left(), 0u);
  EXPECT_EQ(ahead.text(8, 20, 10), "No \"label\"");
  Rig after;
  after.type("k");
  after.run(recallDialog);
  EXPECT_EQ(after.text(3, 18, 44), OptionsBand);
  EXPECT_FALSE(after.fileFailuresTrapped());
}

TEST_F(Storage, AnEmptyNameGoesBackToTheMenu) {
  const LabelRecord kept = sampleLabel("-kept");
  rig.writeFile("A.LBL", joined(numberedLines(38)));
  rig.writeFile("B.LBL", joined(numberedLines(38)));
  for (const char* typed : {"", "    "}) {
    rig.program.label = kept;
    rig.type(std::string(typed) + "\r");
    rig.run(recallDialog);
    EXPECT_EQ(
        rig.trimmedRow(8),
        std::string(12, ' ') + "No \"Label\" name was specified.  Press any key to continue:");
    EXPECT_TRUE(rig.coloured(8, 13, 58, Yellow, Black));
    // Row 8 carries the message, so the rows around it must lose the instructions and the dashes,
    // while the listing above the rule stays.
    for (int row : {4, 5, 6, 7, 9}) EXPECT_TRUE(blank(rig, row, 1, 80)) << row;
    EXPECT_EQ(rig.trimmedRow(2), "A       .LBL      B       .LBL");
    EXPECT_EQ(rig.text(3, 1, 79), std::string(79, '_'));
    EXPECT_EQ(rig.program.label, kept);
    EXPECT_FALSE(rig.fileFailuresTrapped());

    rig.type(std::string(typed) + "\r");
    rig.keys.typeAhead("k");  // no flush before this wait
    rig.run(recallDialog);
    EXPECT_TRUE(menuShown()) << "the prompt is not asked again";
  }
}

// A rig whose current directory holds these two labels.
struct TwoLabels : Rig {
  TwoLabels() {
    display.keepFrames = true;
    writeFile("MIXTAPE2.LBL", joined(numberedLines(38)));
    writeFile("ABC.LBL", joined(numberedLines(38)));
  }
};

TEST(Recall, ANameThatFindsNoFileIsReportedOnThePromptRow) {
  const LabelRecord kept = sampleLabel("-kept");
  // The second text is the name that was looked for: trimmed of quotation marks, cut to eight
  // characters, in upper case and with the extension added. ".." thus becomes "...LBL".
  const std::pair<const char*, const char*> cases[] = {
      {"nosuch", "NOSUCH.LBL"},
      {"abc.lbl", "ABC.LBL.LBL"},
      {"../abc", "../ABC.LBL"},
      {"a/b", "A/B.LBL"},
      {"con:", "CON:.LBL"},
      {"\"a,b\"", "A,B.LBL"},
      {"my tape", "MY TAPE.LBL"},
      {"..", "...LBL"},
      // Typed up to column 80: row P is blanked whole.
      {"nosuchxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "NOSUCHXX.LBL"},
  };
  for (const auto& [typed, file] : cases) {
    TwoLabels rig;
    rig.writeFile("MY TAPE.LBL", joined(numberedLines(38)));  // no DOS name: never loaded
    rig.program.label = kept;
    rig.type(std::string(typed) + "\r");
    rig.run(recallDialog);
    const std::string message =
        "\"" + std::string(file) + "\" not found.  Press any key to continue:";
    EXPECT_EQ(rig.trimmedRow(8), std::string(12, ' ') + message) << typed;
    EXPECT_TRUE(rig.coloured(8, 13, static_cast<int>(message.size()), Yellow, Black));
    EXPECT_TRUE(rig.coloured(8, 1, 12, White, Black));
    EXPECT_TRUE(blank(rig, 9, 1, 80));
    EXPECT_EQ(rig.trimmedRow(2), "ABC     .LBL      MIXTAPE2.LBL") << "the listing stays";
    EXPECT_EQ(rig.speaker.tones, Failure);
    EXPECT_EQ(rig.program.label, kept);
    // The name is stored even though nothing was loaded, whereas the record keeps its old content.
    EXPECT_EQ(rig.program.labelFileName, file);
    EXPECT_FALSE(rig.disk.isOpen());
    EXPECT_FALSE(rig.fileFailuresTrapped());
  }
  // No flush before the wait: a key already waiting goes on to the menu.
  TwoLabels rig;
  rig.type("nosuch\r");
  rig.keys.typeAhead("k");
  rig.run(recallDialog);
  EXPECT_EQ(rig.text(3, 18, 44), OptionsBand);
  EXPECT_FALSE(rig.fileFailuresTrapped());
}

TEST(Recall, ASecondRecallAfterAFailureIsCaughtAgain) {
  Rig none;
  none.writeFile("vorlix.usr", ownerFileBytes("Tape Club"));
  // After the first k the menu is back and 2 starts another recall. Two tones for each alert make
  // the four expected below.
  none.type(" 2\rk2\rk");  // title screen; the blue screen twice
  none.run();
  EXPECT_EQ(none.text(3, 18, 44), OptionsBand);
  EXPECT_EQ(none.speaker.tones.size(), 4u);

  TwoLabels rig;
  rig.writeFile("vorlix.usr", ownerFileBytes("Tape Club"));
  rig.type(" 2\rnosuch\rk2\rother\rk");
  rig.run();
  EXPECT_EQ(rig.text(3, 18, 44), OptionsBand);
  EXPECT_TRUE(rig.wasShown(8, 13, "\"NOSUCH.LBL\" not found."));
  EXPECT_TRUE(rig.wasShown(8, 13, "\"OTHER.LBL\" not found."));
  std::vector<Tone> twice = Failure;
  twice.insert(twice.end(), Failure.begin(), Failure.end());
  EXPECT_EQ(rig.speaker.tones, twice);
}

TEST_F(Storage, ADamagedLabelFileIsNamedWithWhatIsWrong) {
  struct Case {
    const char* name;
    std::string bytes;
    // The List entries go with a skip of -1, which means that no failure is set up and the bytes
    // themselves are the damage.
    DiskOp failOp;
    int skip;
    int goodLines;  // lines that reached the record
    const char* why;
  };
  std::string longFifth =
      joined(numberedLines(4)) + std::string(70000, 'x') + "\r\n" + joined(numberedLines(38));
  const Case cases[] = {
      {"EMPTY", "", DiskOp::List, -1, 0, "the file is empty."},
      {"SHORT", joined(numberedLines(12)), DiskOp::List, -1, 12,
       "it ends after line 12; a label has 38 lines."},
      {"LONG", longFifth, DiskOp::List, -1, 4, "line 5 is 70,000 characters long."},
      {"BADREAD", joined(numberedLines(38)), DiskOp::Read, 3, 3,
       "line 4 cannot be read (Damaged file)."},
      {"GONE", joined(numberedLines(38)), DiskOp::Open, 1, 0,
       "it cannot be opened (File not found)."},
  };
  for (const Case& c : cases) {
    const std::string file = std::string(c.name) + ".LBL";
    Rig r;
    r.writeFile(file, c.bytes);
    const FailureKind kind =
        c.failOp == DiskOp::Open ? FailureKind::FileNotFound : FailureKind::DamagedFile;
    if (c.skip >= 0) r.disk.failOn(c.failOp, kind, c.skip);
    const LabelRecord old = sampleLabel("-old");
    r.program.label = old;
    r.program.tapeTitlePending = true;
    r.type(std::string(c.name) + "\r");
    r.run(recallDialog);  // stops at the message

    EXPECT_EQ(r.trimmedRow(10),
              std::string(12, ' ') + "\"" + file + "\" is damaged and was not loaded completely:")
        << c.name << "\n"
        << r.dump();
    EXPECT_TRUE(r.coloured(10, 13, 10, Yellow, Black));
    EXPECT_EQ(r.trimmedRow(12), std::string(12, ' ') + c.why) << c.name;
    EXPECT_EQ(r.trimmedRow(14), std::string(12, ' ') + "Press any key to continue:");
    for (int row : {1, 8, 9}) EXPECT_TRUE(blank(r, row, 1, 80)) << "a fresh screen";
    EXPECT_EQ(r.speaker.tones, Failure);
    EXPECT_FALSE(r.disk.isOpen()) << c.name;
    EXPECT_TRUE(r.program.tapeTitlePending);

    // The lines read before the damage are in the record; the rest is as it was.
    LabelRecord expected = old;
    // These are pointers into expected, in file order, so the copy has to be made first and
    // assigning through them changes it.
    auto fields = labelFileFields(expected);
    for (int i = 0; i < c.goodLines; ++i)
      *fields[static_cast<std::size_t>(i)] = "L" + std::to_string(i + 1);
    EXPECT_EQ(r.program.label, expected) << c.name;

    // A key, and the menu; the trap is ready for the next failure.
    Rig again;
    again.writeFile(file, c.bytes);
    if (c.skip >= 0) again.disk.failOn(c.failOp, kind, c.skip);
    // The k ends the message and the menu takes 2. The missing name can then be reported only if
    // the listing and its handler work again after the first failure.
    again.type(std::string(c.name) + "\rk2\rnosuch\r");
    again.run(recallDialog);
    EXPECT_EQ(again.text(8, 13, 23), "\"NOSUCH.LBL\" not found.") << c.name;
  }
  // Keys typed before the message do not end it.
  rig.writeFile("EMPTY.LBL", "");
  rig.type("empty\r");
  // Here the waiting key must be discarded, unlike at the message for a missing file, where a
  // waiting key is accepted.
  rig.keys.typeAhead("k");
  rig.run(recallDialog);
  EXPECT_EQ(rig.text(12, 13, 18), "the file is empty.");
}

}  // namespace
}  // namespace vorlix::test
