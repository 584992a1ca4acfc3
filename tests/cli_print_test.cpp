// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>

#include "cli/PrintCommand.h"
#include "label/LabelFile.h"
#include "print/Print.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

// Checks printing a saved label from the command line against the print dialog: printWith runs the
// command on a Rig and collects its status, bytes and messages, while dialogCard drives the dialog
// on a Rig of its own to get the bytes expected. The card is thus not spelled out here, and a
// change of layout common to both ways passes. Files must be written to the Rig before the command
// runs.
const std::string SetupBytes = "\x1b@\x1b\x0f\x1b\x30\x1bU1\x1bG";
const std::string Reset = "\x1b@\r\n";

LabelRecord sample() {
  LabelRecord r;
  r.side1Artist = "The Reds";
  r.side2Artist = " ";
  // The titles are numbered from 1, so the loop includes Slots.
  for (int i = 1; i <= LabelRecord::Slots; ++i) {
    r.side1Titles[i] = "Song " + std::to_string(i);
    // Side 2 has titles only at 3, 6, 9 and so on, with a single blank between them, so that the
    // card has gaps to keep.
    r.side2Titles[i] = i % 3 ? " " : "Other " + std::to_string(i);
  }
  r.titleLine1 = "Summer";
  r.titleLine2 = "Mix";
  return r;
}

// What one run left behind. The bytes are those the printer took, even when the run failed
// partway.
struct Printed {
  int status;
  std::string bytes;
  std::string err;
  int jobs;
};

// As the command line runs it: a NAME that cannot be a label's is a wrong command line.
Printed printWith(Rig& rig, const PrintRequest& request) {
  std::ostringstream err;
  // Stands when UsageError is thrown, since the assignment in the try block is then not made.
  int status = ExitUsage;
  try {
    status = printSavedLabel(request, rig.disk, rig.printer, err);
  } catch (const UsageError& wrong) {
    err << wrong.what();
  }
  return {status, rig.printer.bytes, err.str(), rig.printer.jobsEnded};
}

// The bytes the print dialog sends for the same files.
std::string dialogCard(const LabelRecord& label, const std::string& owner, bool centred) {
  Rig rig;
  rig.program.label = label;
  rig.program.ownerName = owner;
  // Only the second answer differs: y for a centred card, n for one that is not.
  rig.type(centred ? "y\ry\r " : "y\rn\r ");
  rig.run(printDialog);
  return rig.printer.bytes;
}

TEST(PrintCommand, PrintsTheSavedLabelAsTheDialogDoes) {
  for (bool centred : {false, true}) {
    // The case does not matter, the extension may be typed, and "mixtape2024" finds mixtape2
    // because a name is cut to eight characters.
    for (const std::string typed : {"mixtape2", "MIXTAPE2", "Mixtape2.lbl", "mixtape2024"}) {
      Rig rig;
      rig.writeFile("mixtape2.LBL", labelFileBytes(sample()));
      rig.writeFile("vorlix.usr", ownerFileBytes("Tape Club"));
      const Printed out = printWith(rig, {typed, centred, false});
      EXPECT_EQ(out.status, 0) << typed << out.err;
      // The owner file is there, so nothing is said of a missing owner's name.
      EXPECT_EQ(out.err, "");
      EXPECT_EQ(out.bytes, dialogCard(sample(), "Tape Club", centred)) << typed;
      EXPECT_EQ(out.jobs, 1);
    }
  }
}

// The third value of the request asks for the setup. The card between the two sequences must be
// the one printed without it, byte for byte.
TEST(PrintCommand, SetupBeforeAndResetAfter) {
  Rig rig;
  rig.writeFile("A.LBL", labelFileBytes(sample()));
  rig.writeFile("vorlix.usr", ownerFileBytes(""));
  const Printed out = printWith(rig, {"a", false, true});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.bytes, SetupBytes + dialogCard(sample(), "", false) + Reset);
}

TEST(PrintCommand, RefusalsSayWhyAndPrintNothing) {
  // Status 2 is for a name no label can have, 1 for a file that is missing or damaged. `said` is
  // only a part of the message.
  struct Case {
    std::string typed;
    std::string file;  // written as A.LBL, or nothing
    int status;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"../a", labelFileBytes(sample()), 2, "'../a' is not a label name (1 to 8 letters, digits,"},
      {"a/b", "", 2, "is not a label name"},
      {"", "", 2, "is not a label name"},
      {"b", labelFileBytes(sample()), 1, "B.LBL not found"},
      {"a", "only\r\nthree\r\nlines\r\n", 1,
       "A.LBL is damaged: it ends after line 3; a label has 38 lines"},
  };
  for (const Case& c : cases) {
    Rig rig;
    // With "../a" and "b" the file A.LBL does exist: the first shows that the name alone is
    // refused, the second that another label is not taken instead.
    if (!c.file.empty()) rig.writeFile("A.LBL", c.file);
    const Printed out = printWith(rig, {c.typed, false, false});
    EXPECT_EQ(out.status, c.status) << c.typed;
    EXPECT_NE(out.err.find(c.said), std::string::npos) << c.typed << ": " << out.err;
    EXPECT_EQ(out.bytes, "") << c.typed;
  }
}

// Found in any case, as the help says: also the letters of code page 437 that have two.
TEST(PrintCommand, ANameIsFoundInAnyCaseOfItsLetters) {
  struct Case {
    std::string onDisk;  // UTF-8, as the file system has it
    std::string typed;
  } cases[] = {
      {"\xC3\xA9t\xC3\xA9.LBL", "\xC3\x89T\xC3\x89"},                // été, ÉTÉ
      {"\xC3\x89T\xC3\x89.LBL", "\xC3\xA9t\xC3\xA9.lbl"},            // ÉTÉ, été.lbl
      {"\xC3\xBC\xC3\xA7\xC3\xB1.LBL", "\xC3\x9C\xC3\x87\xC3\x91"},  // üçñ, ÜÇÑ
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.writeFile(c.onDisk, labelFileBytes(sample()));
    const Printed out = printWith(rig, {c.typed, false, false});
    EXPECT_EQ(out.status, 0) << c.typed << ": " << out.err;
    // No owner file is written here, so the card to compare with has an empty owner.
    EXPECT_EQ(out.bytes, dialogCard(sample(), "", false)) << c.typed;
  }
  // A letter without a capital in code page 437 is itself only.
  Rig rig;
  rig.writeFile("\xC3\xA0.LBL", labelFileBytes(sample()));  // à
  // If the accent were dropped in the comparison, "A" would find this file and the status would be
  // 0.
  EXPECT_EQ(printWith(rig, {"A", false, false}).status, 1);
}

TEST(PrintCommand, APrintCommandThatIsFinishingIsSaidToBeOnce) {
  Rig rig;
  rig.writeFile("A.LBL", labelFileBytes(sample()));
  // Several waits at one job's end, so that a message given at each wait would show up more than
  // once.
  rig.printer.waitsPerJobEnd = 5;
  const Printed out = printWith(rig, {"a", false, false});
  EXPECT_EQ(out.status, 0);
  EXPECT_NE(out.err.find("vorlix: the print command has the whole card and is finishing; Ctrl+C "
                         "ends the run\n"),
            std::string::npos)
      << out.err;
  // First and last place are the same, so it is said once. The check above has made sure that it
  // is said at all.
  EXPECT_EQ(out.err.find("finishing"), out.err.rfind("finishing"));
}

// A missing owner file is mentioned but is no failure: the card is printed as for an empty name.
TEST(PrintCommand, WithoutAnOwnerFileTheCardHasNoOwner) {
  Rig rig;
  rig.writeFile("A.LBL", labelFileBytes(sample()));
  const Printed out = printWith(rig, {"a", false, false});
  EXPECT_EQ(out.status, 0);
  EXPECT_NE(out.err.find("no owner's name"), std::string::npos);
  EXPECT_EQ(out.bytes, dialogCard(sample(), "", false));
}

TEST(PrintCommand, APrinterThatFailsIsReportedAndNotTriedAgain) {
  // The number of the send that fails: the very first, and two later ones with part of the card
  // already sent.
  for (int failing : {1, 10, 40}) {
    Rig rig;
    rig.writeFile("A.LBL", labelFileBytes(sample()));
    rig.printer.failSend = failing;
    rig.printer.takeBefore = 3;
    rig.printer.detail = "lp: no such queue";
    const Printed out = printWith(rig, {"a", false, false});
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.err.find("the printer is not ready: printer off line (lp: no such queue)"),
              std::string::npos)
        << out.err;
    // The failing send is the last one: nothing is sent after it, neither a second try nor the
    // rest of the card.
    EXPECT_EQ(rig.printer.sends, failing);
    const std::string card = dialogCard(sample(), "", false);
    EXPECT_EQ(out.bytes, card.substr(0, out.bytes.size())) << "only a prefix of the card";
  }
  Rig rig;
  rig.writeFile("A.LBL", labelFileBytes(sample()));
  // Here the sends work and only the end of the job fails, which must still give status 1.
  rig.printer.endJobFailuresLeft = 1;
  EXPECT_EQ(printWith(rig, {"a", false, false}).status, 1);
}

}  // namespace
}  // namespace vorlix::test
