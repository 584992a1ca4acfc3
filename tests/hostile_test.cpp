// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile input: names typed to save or recall a label, and label and owner files that are
// empty, huge, binary, links, pipes, directories or unreadable. Each gets a clear message or
// loads as far as it can; nothing is ever written outside the current directory, and nothing
// hangs.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/PrintCommand.h"
#include "entry/Entry.h"
#include "label/LabelFile.h"
#include "owner/OwnerName.h"
#include "print/Print.h"
#include "storage/Storage.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

// The program's current directory is "cwd" inside the temporary directory; beside it stands
// one file of another directory, which nothing may change.
struct Jail : Rig {
  Jail() : Rig("cwd") {
    display.keepFrames = true;
    std::ofstream(dir.path() / "outside.lbl", std::ios::binary) << Outside;
  }
  // Nothing beside the current directory has appeared or changed.
  void expectNothingOutside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cwd", "outside.lbl"}));
    std::ifstream in(dir.path() / "outside.lbl", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), Outside);
  }
  bool screenHolds(std::string_view text) const {
    for (int r = 1; r <= ScreenModel::Rows; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }
  static inline const std::string Outside = labelFileBytes(LabelRecord{});
};

// Whether some screen shown held the text on one of its rows.
bool wasShown(const Rig& rig, std::string_view text) {
  for (const ScreenModel& s : rig.display.frames)
    for (int r = 1; r <= ScreenModel::Rows; ++r) {
      std::string row;
      for (int c = 1; c <= ScreenModel::Columns; ++c) row += static_cast<char>(s.cell(r, c).ch);
      if (row.find(text) != std::string::npos) return true;
    }
  return false;
}

std::string lines(int count, const std::string& end = "\r\n") {
  std::string out;
  for (int i = 1; i <= count; ++i) out += "L" + std::to_string(i) + end;
  return out;
}

// The tests run as root on some machines, and root reads any file: an unreadable file is then
// tried as an ordinary user.
class OrdinaryUser {
 public:
  explicit OrdinaryUser(const Rig& rig) : wasRoot_(::geteuid() == 0) {
    if (!wasRoot_) return;
    fs::permissions(rig.dir.path(), fs::perms::all);
    fs::permissions(rig.cwd, fs::perms::all);
    EXPECT_EQ(::seteuid(65534), 0);
  }
  ~OrdinaryUser() {
    if (wasRoot_ && ::seteuid(0) != 0) std::abort();  // the rest of the tests need root back
  }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

 private:
  bool wasRoot_;
};

TEST(HostileNames, TypedLabelNamesNeverNameAPathAndDeviceNamesAreOrdinaryFiles) {
  const std::string Refused = "Label names take letters, digits and";
  struct Case {
    std::string typed;
    const char* saved;  // the file written, or nullptr when the name is refused
  };
  const Case cases[] = {
      {"a/b", nullptr},
      {"..", nullptr},
      {"../x", nullptr},
      {"..\\x", nullptr},
      {"a\\b", nullptr},
      {"/etc", nullptr},
      {"my tape", nullptr},
      {"tape.lbl", nullptr},
      {"*", nullptr},
      {"a\x01\x1f\x7f"
       "b",
       "AB.LBL"},                            // control characters are not typed
      {"a" + key::scan(0) + "b", "AB.LBL"},  // nor a NUL
      {"-rf", "-RF.LBL"},                    // a leading '-' is a name like another
      {"con", "CON.LBL"},
      {"PRN", "PRN.LBL"},
      {"aux", "AUX.LBL"},
      {"nul", "NUL.LBL"},
  };
  for (const Case& c : cases) {
    Jail rig;
    rig.program.label.side1Artist = "New";
    rig.type("y\r" + c.typed + "\r");
    rig.run(saveQuestion);
    if (c.saved) {
      EXPECT_EQ(rig.files(), std::vector<std::string>{c.saved}) << c.typed;
      EXPECT_EQ(rig.readFile(c.saved), labelFileBytes(rig.program.label));
    } else {
      EXPECT_TRUE(rig.files().empty()) << c.typed;
      EXPECT_EQ(rig.text(22, 4, static_cast<int>(Refused.size())), Refused) << c.typed;
    }
    rig.expectNothingOutside();

    // The same name typed to recall a label finds nothing outside the directory.
    Jail recall;
    recall.writeFile("A.LBL", lines(38));
    recall.type(c.typed + "\r");
    recall.run(recallLabel);
    if (!c.saved) {
      EXPECT_TRUE(recall.screenHolds("not found.  Press any key to continue:")) << c.typed;
      EXPECT_EQ(recall.program.label, LabelRecord{}) << c.typed;
    }
    recall.expectNothingOutside();
  }
}

TEST(HostileLabelFiles, EachIsLoadedAsFarAsItGoesOrRefusedWithWhatIsWrong) {
  struct Case {
    const char* name;
    std::function<void(Jail&)> make;  // puts X.LBL on the disk
    const char* said;                 // the message, or nullptr when it loads
    std::string firstArtist;          // side 1's artist after the recall
  };
  const std::string inCwd = "X.LBL";
  std::string longLines;
  for (int i = 0; i < LabelFileLines; ++i) longLines += std::string(60000, 'x') + "\r\n";
  auto file = [&](std::string bytes) {
    return [bytes, inCwd](Jail& j) { j.writeFile(inCwd, bytes); };
  };
  const Case cases[] = {
      {"0 bytes", file(""), "the file is empty.", ""},
      {"37 lines", file(lines(37)), "it ends after line 37; a label has 38 lines.", "L1"},
      {"10,000 lines", file(lines(10000)), nullptr, "L1"},
      {"a 10 MB line", file(std::string(10 << 20, 'x') + "\r\n" + lines(38)),
       "line 1 is far too long for a label.", ""},
      {"NUL bytes", file("A\0B\r\n"s + lines(37)), nullptr, "A\0B"s},
      {"lines of 60,000 characters", file(longLines), nullptr, std::string(60000, 'x')},
      {"lone CR line ends", file(lines(38, "\r")), "it ends after line 1; a label has 38 lines.",
       lines(38, "\r").substr(0, lines(38, "\r").size() - 1)},
      {"a link to a label elsewhere",
       [](Jail& j) { fs::create_symlink("../outside.lbl", j.cwd / "X.LBL"); }, nullptr, ""},
      {"a link to nowhere", [](Jail& j) { fs::create_symlink("../gone.lbl", j.cwd / "X.LBL"); },
       "\"X.LBL\" not found.", ""},
      {"a pipe", [](Jail& j) { ASSERT_EQ(::mkfifo((j.cwd / "X.LBL").c_str(), 0644), 0); },
       "\"X.LBL\" is not a file.", ""},
      {"a directory", [](Jail& j) { fs::create_directory(j.cwd / "X.LBL"); },
       "\"X.LBL\" is not a file.", ""},
      {"a link to a device", [](Jail& j) { fs::create_symlink("/dev/zero", j.cwd / "X.LBL"); },
       "\"X.LBL\" is not a file.", ""},
  };
  for (const Case& c : cases) {
    Jail rig;
    rig.writeFile("A.LBL", lines(38));  // so the listing has something
    c.make(rig);
    rig.type("x\r");
    rig.run(recallLabel);
    if (c.said) {
      EXPECT_TRUE(rig.screenHolds(c.said)) << c.name << "\n" << rig.dump();
    } else {
      EXPECT_EQ(rig.text(23, 22, 26), "Are above entries correct?") << c.name << "\n" << rig.dump();
    }
    EXPECT_EQ(rig.program.label.side1Artist, c.firstArtist) << c.name;
    EXPECT_FALSE(rig.disk.isOpen()) << c.name;
    rig.expectNothingOutside();
  }
}

TEST(HostileLabelFiles, ALabelTheUserMayNotReadIsSaidToBeSo) {
  Jail rig;
  rig.writeFile("A.LBL", lines(38));
  rig.writeFile("SECRET.LBL", lines(38));
  fs::permissions(rig.cwd / "SECRET.LBL", fs::perms::none);
  // Then a name no file can have: not found, whatever failed before.
  rig.type("secret\rk2\ra/b\r");
  {
    OrdinaryUser user(rig);
    rig.run(recallLabel);
  }
  EXPECT_TRUE(wasShown(rig, "\"SECRET.LBL\" may not be read.  Press any key to continue:"));
  EXPECT_TRUE(rig.screenHolds("\"A/B.LBL\" not found.  Press any key to continue:")) << rig.dump();
  EXPECT_EQ(rig.program.label, LabelRecord{});
}

TEST(HostileLabelFiles, ANameOnDiskThatIsNotUtf8IsNotListedAndBreaksNothing) {
  for (const char* typed : {"\xFF\r", "b\r"}) {
    Jail rig;
    rig.writeFile("A.LBL", lines(38));
    rig.writeFile("\xFF\xFE.LBL", lines(38));
    rig.writeFile("\xC3.LBL", lines(38));
    rig.writeFile("\xC1\x82.LBL", lines(38));  // B in a form UTF-8 does not have
    rig.type(typed);
    rig.run(recallLabel);
    EXPECT_EQ(rig.trimmedRow(2), "A       .LBL") << rig.dump();
    EXPECT_TRUE(rig.screenHolds("not found.")) << rig.dump();
    EXPECT_EQ(rig.program.label, LabelRecord{});
    rig.expectNothingOutside();
  }
}

TEST(HostileLabelFiles, SavingOverALinkReplacesTheLinkNotWhatItPointsTo) {
  Jail rig;
  fs::create_symlink("../outside.lbl", rig.cwd / "LINK.LBL");
  rig.program.label.side1Artist = "New";
  rig.type("y\rlink\r");
  rig.run(saveQuestion);
  EXPECT_FALSE(fs::is_symlink(rig.cwd / "LINK.LBL"));
  EXPECT_EQ(rig.readFile("LINK.LBL"), labelFileBytes(rig.program.label));
  rig.expectNothingOutside();
}

TEST(HostileLabelFiles, ADirectoryInTheWayOfASaveIsNamed) {
  Jail rig;
  fs::create_directory(rig.cwd / "MIXTAPE2.LBL");
  rig.program.label.side1Artist = "New";
  rig.type("y\rmixtape2\r");
  rig.run(saveQuestion);
  EXPECT_EQ(rig.trimmedRow(22),
            "   MIXTAPE2.LBL was not saved: MIXTAPE2.LBL is in the way: it is not a file.")
      << rig.dump();
  EXPECT_TRUE(fs::is_directory(rig.cwd / "MIXTAPE2.LBL"));
  EXPECT_EQ(rig.files(), std::vector<std::string>{"MIXTAPE2.LBL"});
  rig.expectNothingOutside();
}

TEST(HostileOwnerFiles, EachGivesAName_OrTheFirstRunDialog) {
  const std::string FirstRun = "No owner's name has yet been stored";
  struct Case {
    const char* name;
    std::function<void(Jail&)> make;   // puts vorlix.usr on the disk
    std::optional<std::string> owner;  // the name read; none: the first-run dialog
  };
  auto file = [](std::string bytes) { return [bytes](Jail& j) { j.writeFile(OwnerFile, bytes); }; };
  const Case cases[] = {
      {"0 bytes", file(""), std::nullopt},
      {"a 10 MB line", file(std::string(10 << 20, 'x')), std::nullopt},
      {"NUL bytes", file("\"Tape\0Club\"\r\n"s), "Tape\0Club"s},
      {"a lone CR line end", file("\"Tape Club\"\r"), "Tape Club"},
      {"many lines", file("\"Tape Club\"\r\n" + lines(10000)), "Tape Club"},
      {"not UTF-8", file("\"\xFF\xFE\"\r\n"), "\xFF\xFE"},
      {"a link to a file elsewhere",
       [](Jail& j) {
         std::ofstream(j.dir.path() / "owner", std::ios::binary) << "\"Elsewhere\"\r\n";
         fs::create_symlink("../owner", j.cwd / OwnerFile);
       },
       "Elsewhere"},
      {"a pipe", [](Jail& j) { ASSERT_EQ(::mkfifo((j.cwd / OwnerFile).c_str(), 0644), 0); },
       std::nullopt},
      {"a directory", [](Jail& j) { fs::create_directory(j.cwd / OwnerFile); }, std::nullopt},
  };
  for (const Case& c : cases) {
    Jail rig;
    c.make(rig);
    std::vector<std::string> outside;
    for (const auto& entry : fs::directory_iterator(rig.dir.path()))
      outside.push_back(entry.path().filename().string());
    rig.type(" ");
    rig.run();
    if (c.owner) {
      EXPECT_EQ(rig.program.ownerName, *c.owner) << c.name;
      EXPECT_EQ(rig.text(3, 18, 44), "               O p t i o n s                ") << c.name;
    } else {
      EXPECT_TRUE(rig.screenHolds(FirstRun)) << c.name << "\n" << rig.dump();
    }
    EXPECT_FALSE(rig.disk.isOpen()) << c.name;
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(rig.dir.path()))
      after.push_back(entry.path().filename().string());
    EXPECT_EQ(after.size(), outside.size()) << c.name;
  }
}

// A label or owner file can hold what typing cannot: printer commands (ESC @ resets, ESC C 1
// sets a page of one line, ESC J feeds paper, ESC K prints dots), form feed, NUL, shift out
// and in, a lone CR. None of them reaches the printer: each goes as a blank, from the print
// dialog and from `vorlix print` alike, and the file and the screen keep them.
TEST(HostileLabelFiles, ControlBytesInARecalledLabelReachThePrinterAsBlanks) {
  LabelRecord hostile;
  hostile.side1Artist = "\x1b@Reds";
  hostile.side2Artist = "Blues\x0c";
  for (int i = 1; i <= LabelRecord::Slots; ++i)
    hostile.side1Titles[i] = hostile.side2Titles[i] = " ";
  hostile.side1Titles[1] =
      "One\x1b"
      "C\x01";
  hostile.side1Titles[2] = "\x1bJ\xc8Two";
  hostile.side1Titles[3] = "Th\0ree"s;
  hostile.side1Titles[4] = "\x0eWide\x0f";
  hostile.side1Titles[5] = "\x1bK\x05\x00zzzzz"s;
  hostile.side2Titles[1] = "Tab\there";
  hostile.side2Titles[2] = "Car\rriage";
  hostile.side2Titles[3] = "Del\x7f";
  hostile.titleLine1 = "Summer\x07Mix";
  hostile.titleLine2 = "\x1b";
  const std::string owner =
      "\x1b@Tape\x0c"
      "Club";

  // What must reach the paper: the same card with a blank for each control byte.
  const auto blanked = [](std::string text) {
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    return text;
  };
  LabelRecord clean = hostile;
  for (std::string* field :
       {&clean.side1Artist, &clean.side2Artist, &clean.titleLine1, &clean.titleLine2})
    *field = blanked(*field);
  for (int i = 1; i <= LabelRecord::Slots; ++i) {
    clean.side1Titles[i] = blanked(clean.side1Titles[i]);
    clean.side2Titles[i] = blanked(clean.side2Titles[i]);
  }
  Rig reference;
  reference.program.label = clean;
  reference.program.ownerName = blanked(owner);
  reference.type("y\rn\r ");
  reference.run(runPrintDialog);
  const std::string card = reference.printer.bytes;
  ASSERT_FALSE(card.empty());
  for (std::size_t i = 0; i < card.size(); ++i) {
    const auto byte = static_cast<unsigned char>(card[i]);
    ASSERT_TRUE(byte >= 32 ? byte != 127
                           : card.substr(i, 2) == "\r\n" || card.substr(i - 1, 2) == "\r\n")
        << "a control byte at " << i;
  }

  // Recalled and printed through the dialog.
  Jail rig;
  const std::string file = labelFileBytes(hostile);
  rig.writeFile("X.LBL", file);
  rig.program.ownerName = owner;
  rig.type("x\ry\ry\rn\r ");
  rig.run(recallLabel);
  EXPECT_EQ(rig.printer.bytes, card);
  EXPECT_EQ(rig.readFile("X.LBL"), file);
  EXPECT_EQ(rig.program.label, hostile);
  EXPECT_TRUE(wasShown(rig, "        \x1b@Reds")) << "the preview shows the field as it is";

  // And by the command line, with the owner's name read from vorlix.usr.
  Rig command;
  command.writeFile("X.LBL", file);
  command.writeFile(OwnerFile, "\"" + owner + "\"\r\n");
  std::ostringstream err;
  EXPECT_EQ(printSavedLabel({"x", false, false}, command.disk, command.printer, err), 0)
      << err.str();
  EXPECT_EQ(command.printer.bytes, card);
}

TEST(HostileOwnerFiles, ADirectoryInTheWayIsNamedAndALinkIsReplacedNotWrittenThrough) {
  Jail dir;
  fs::create_directory(dir.cwd / OwnerFile);
  dir.type(" Tape Club\r");
  dir.run();
  EXPECT_EQ(dir.trimmedRow(22),
            "   Your name could not be saved: vorlix.usr is in the way: it is not a file.")
      << dir.dump();
  EXPECT_TRUE(fs::is_directory(dir.cwd / OwnerFile));
  dir.expectNothingOutside();

  Jail link;
  fs::create_symlink("../outside.lbl", link.cwd / OwnerFile);  // reads as an empty name
  link.type(" 3\rn\rNew Owner\r");
  link.run();
  EXPECT_FALSE(fs::is_symlink(link.cwd / OwnerFile));
  EXPECT_EQ(link.readFile(OwnerFile), ownerFileBytes("New Owner"));
  link.expectNothingOutside();
}

}  // namespace
}  // namespace vorlix::test
