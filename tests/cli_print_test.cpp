#include <gtest/gtest.h>

#include <sstream>

#include "cli/PrintCommand.h"
#include "label/LabelFile.h"
#include "print/Print.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

const std::string SetupBytes = "\x1b@\x1b\x0f\x1b\x30\x1bU1\x1bG";
const std::string Reset = "\x1b@\r\n";

LabelRecord sample() {
  LabelRecord r;
  r.side1Artist = "The Reds";
  r.side2Artist = " ";
  for (int i = 1; i <= LabelRecord::Slots; ++i) {
    r.side1Titles[i] = "Song " + std::to_string(i);
    r.side2Titles[i] = i % 3 ? " " : "Other " + std::to_string(i);
  }
  r.titleLine1 = "Summer";
  r.titleLine2 = "Mix";
  return r;
}

struct Printed {
  int status;
  std::string bytes;
  std::string err;
  int jobs;
};

Printed printWith(Rig& rig, const PrintRequest& request) {
  std::ostringstream err;
  const int status = printSavedLabel(request, rig.disk, rig.printer, err);
  return {status, rig.printer.bytes, err.str(), rig.printer.jobsEnded};
}

// The bytes the print dialog sends for the same files.
std::string dialogCard(const LabelRecord& label, const std::string& owner, bool centred) {
  Rig rig;
  rig.program.label = label;
  rig.program.ownerName = owner;
  rig.type(centred ? "y\ry\r " : "y\rn\r ");
  rig.run(runPrintDialog);
  return rig.printer.bytes;
}

TEST(PrintCommand, PrintsTheSavedLabelAsTheDialogDoes) {
  for (bool centred : {false, true}) {
    for (const std::string typed : {"mixtape2", "MIXTAPE2", "Mixtape2.lbl", "mixtape2024"}) {
      Rig rig;
      rig.writeFile("mixtape2.LBL", labelFileBytes(sample()));
      rig.writeFile("vorlix.usr", ownerFileBytes("Tape Club"));
      const Printed out = printWith(rig, {typed, centred, false});
      EXPECT_EQ(out.status, 0) << typed << out.err;
      EXPECT_EQ(out.err, "");
      EXPECT_EQ(out.bytes, dialogCard(sample(), "Tape Club", centred)) << typed;
      EXPECT_EQ(out.jobs, 1);
    }
  }
}

TEST(PrintCommand, SetupBeforeAndResetAfter) {
  Rig rig;
  rig.writeFile("A.LBL", labelFileBytes(sample()));
  rig.writeFile("vorlix.usr", ownerFileBytes(""));
  const Printed out = printWith(rig, {"a", false, true});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.bytes, SetupBytes + dialogCard(sample(), "", false) + Reset);
}

TEST(PrintCommand, RefusalsSayWhyAndPrintNothing) {
  struct Case {
    std::string typed;
    std::string file;  // written as A.LBL, or nothing
    std::string said;
  };
  const std::vector<Case> cases = {
      {"../a", labelFileBytes(sample()), "\"../a\" is not a label name"},
      {"a/b", "", "is not a label name"},
      {"", "", "is not a label name"},
      {"b", labelFileBytes(sample()), "B.LBL: File not found"},
      {"a", "only\r\nthree\r\nlines\r\n", "A.LBL is damaged: line 4 cannot be read"},
  };
  for (const Case& c : cases) {
    Rig rig;
    if (!c.file.empty()) rig.writeFile("A.LBL", c.file);
    const Printed out = printWith(rig, {c.typed, false, false});
    EXPECT_EQ(out.status, 1) << c.typed;
    EXPECT_NE(out.err.find(c.said), std::string::npos) << c.typed << ": " << out.err;
    EXPECT_EQ(out.bytes, "") << c.typed;
  }
}

TEST(PrintCommand, WithoutAnOwnerFileTheCardHasNoOwner) {
  Rig rig;
  rig.writeFile("A.LBL", labelFileBytes(sample()));
  const Printed out = printWith(rig, {"a", false, false});
  EXPECT_EQ(out.status, 0);
  EXPECT_NE(out.err.find("no owner's name"), std::string::npos);
  EXPECT_EQ(out.bytes, dialogCard(sample(), "", false));
}

TEST(PrintCommand, APrinterThatFailsIsReportedAndNotTriedAgain) {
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
    EXPECT_EQ(rig.printer.sends, failing);
    const std::string card = dialogCard(sample(), "", false);
    EXPECT_EQ(out.bytes, card.substr(0, out.bytes.size())) << "only a prefix of the card";
  }
  Rig rig;
  rig.writeFile("A.LBL", labelFileBytes(sample()));
  rig.printer.endJobFailuresLeft = 1;
  EXPECT_EQ(printWith(rig, {"a", false, false}).status, 1);
}

}  // namespace
}  // namespace vorlix::test
