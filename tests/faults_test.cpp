// SPDX-License-Identifier: GPL-3.0-or-later
// Every disk operation of saving a label and of rewriting the owner file, failing in turn with
// each way a disk fails: what the user is told, where the program goes on, what is on the disk.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "label/LabelFile.h"
#include "owner/Owner.h"
#include "print/Print.h"
#include "storage/Storage.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

struct Fault {
  FailureKind kind;
  const char* labelReason;  // as the save dialog puts it
  const char* ownerReason;  // as the owner dialogs put it
};
const Fault Faults[] = {
    {FailureKind::FileNotFound, "the current directory is gone.", "the current directory is gone"},
    {FailureKind::DiskFull, "the disk is full.", "the disk is full"},
    {FailureKind::DiskUnwritable, "the disk or directory cannot be written to.",
     "the disk or directory cannot be written to"},
    {FailureKind::DiskError, "the disk reported an input/output error.",
     "the disk reported an input/output error"},
};
const DiskOp Steps[] = {DiskOp::Create, DiskOp::Write, DiskOp::Sync, DiskOp::Rename};

// Whether some screen shown had this row, trailing blanks dropped.
bool rowShown(const Rig& rig, int row, const std::string& text) {
  for (const ScreenModel& s : rig.display.frames) {
    std::string line;
    for (int column = 1; column <= ScreenModel::Columns; ++column)
      line += static_cast<char>(s.cell(row, column).ch);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line == text) return true;
  }
  return false;
}

// Every file of the current directory with its bytes.
std::map<std::string, std::string> contents(const Rig& rig) {
  std::map<std::string, std::string> out;
  for (const std::string& name : rig.files()) out[name] = rig.readFile(name);
  return out;
}

bool menuShown(const Rig& rig) {
  return rig.text(3, 18, 44) == "               O p t i o n s                ";
}

// How each writing activity starts, where its message stands, and where it goes on.
struct Activity {
  const char* name;
  std::string oldFiles;  // "label", "owner" or "" for an empty directory
  Step first;
  std::string keys;  // up to the message, then a key
  int messageRow;
  std::string (*message)(const Fault&);
  bool (*goesOn)(const Rig&);
};

std::string labelMessage(const std::string& file, const Fault& f) {
  return "   " + file + " was not saved: " + f.labelReason;
}

const Activity Activities[] = {
    {"a new label", "", saveQuestion, "y\rfresh\rk", 22,
     [](const Fault& f) { return labelMessage("FRESH.LBL", f); },
     [](const Rig& r) { return r.text(23, 20, 31) == "Save this label for future use?"; }},
    {"a label saved over", "label", saveQuestion, "y\rmixtape2\rk", 22,
     [](const Fault& f) { return labelMessage("MIXTAPE2.LBL", f); },
     [](const Rig& r) { return r.text(23, 20, 31) == "Save this label for future use?"; }},
    {"the first owner's name", "", startUp, " Tape Club\rk", 22,
     [](const Fault& f) {
       return "   Your name could not be saved: " + std::string(f.ownerReason) + ".";
     },
     menuShown},
    {"a new owner's name", "owner", startUp, " 3\rn\rNew Owner\rk", 17,
     [](const Fault& f) {
       return "The new name could not be saved: " + std::string(f.ownerReason) + ".";
     },
     menuShown},
};

TEST(DiskFaults, EveryStepOfEverySaveFailingInTurn) {
  const std::string oldLabel = labelFileBytes(LabelRecord{});
  int cases = 0;
  for (const Activity& a : Activities) {
    for (DiskOp step : Steps) {
      for (const Fault& f : Faults) {
        Rig rig;
        rig.display.keepFrames = true;
        if (a.oldFiles == "label") rig.writeFile("MIXTAPE2.LBL", oldLabel);
        if (a.oldFiles == "owner") rig.writeFile(OwnerFile, ownerFileBytes("Tape Club"));
        const auto before = contents(rig);
        rig.program.label.side1Artist = "New";
        rig.disk.failOn(step, f.kind);
        rig.type(a.keys);
        const Outcome out = rig.run(a.first);
        const std::string where = std::string(a.name) + ", step " +
                                  std::to_string(static_cast<int>(step)) + ", " + describe(f.kind);
        ASSERT_TRUE(out.keysRanOut) << where << "\n" << rig.dump();
        EXPECT_TRUE(rowShown(rig, a.messageRow, a.message(f))) << where << "\n" << rig.dump();
        EXPECT_TRUE(a.goesOn(rig)) << where << "\n" << rig.dump();
        EXPECT_EQ(contents(rig), before) << where << ": the old files as they were, nothing left";
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 64);
}

// Once the disk works again, the same activity saves.
TEST(DiskFaults, TheNextTryAfterAFailureSaves) {
  Rig rig;
  rig.writeFile("MIXTAPE2.LBL", "old\r\n");
  rig.program.label.side1Artist = "New";
  rig.disk.failOn(DiskOp::Rename, FailureKind::DiskError);
  rig.type("y\rmixtape2\rky\rmixtape2\r");
  rig.run(saveQuestion);
  EXPECT_EQ(rig.readFile("MIXTAPE2.LBL"), labelFileBytes(rig.program.label));
  EXPECT_EQ(rig.text(23, 25, 21), "Print this label now?") << rig.dump();
}

}  // namespace
}  // namespace vorlix::test
