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
#include "owner/Owner.h"
#include "print/Print.h"
#include "storage/Storage.h"
#include "support/CommandRun.h"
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
    recall.run(recallDialog);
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
  auto file = [&](const std::string& bytes) {
    return [bytes, inCwd](Jail& j) { j.writeFile(inCwd, bytes); };
  };
  const Case cases[] = {
      {"0 bytes", file(""), "the file is empty.", ""},
      {"37 lines", file(lines(37)), "it ends after line 37; a label has 38 lines.", "L1"},
      {"10,000 lines", file(lines(10000)), nullptr, "L1"},
      {"a 10 MB line", file(std::string(10 << 20, 'x') + "\r\n" + lines(38)),
       "line 1 is 10,485,760 characters long.", ""},
      {"a 1 MB second line", file("A\r\n" + std::string(1 << 20, 'x') + "\r\n" + lines(38)),
       "line 2 is 1,048,576 characters long.", "A"},
      {"NUL bytes", file("A\0B\r\n"s + lines(37)), nullptr, "A\0B"s},
      {"lines of 60,000 characters", file(longLines), nullptr, std::string(NameLength, 'x')},
      {"lone CR line ends", file(lines(38, "\r")),
       "its line ends are CR only; a label's lines end in CR LF.",
       lines(38, "\r").substr(0, NameLength)},
      {"a link to a label elsewhere",
       [](Jail& j) { fs::create_symlink("../outside.lbl", j.cwd / "X.LBL"); }, nullptr, ""},
      {"a link to nowhere", [](Jail& j) { fs::create_symlink("../gone.lbl", j.cwd / "X.LBL"); },
       "\"X.LBL\" not found.", ""},
      {"a loop of links",
       [](Jail& j) {
         fs::create_symlink("LOOPB.LBL", j.cwd / "X.LBL");
         fs::create_symlink("X.LBL", j.cwd / "LOOPB.LBL");
       },
       "\"X.LBL\" is a loop of symbolic links, not a label file.", ""},
      {"a pipe", [](Jail& j) { ASSERT_EQ(::mkfifo((j.cwd / "X.LBL").c_str(), 0644), 0); },
       "\"X.LBL\" is a named pipe, not a label file.", ""},
      {"a directory", [](Jail& j) { fs::create_directory(j.cwd / "X.LBL"); },
       "\"X.LBL\" is a directory, not a label file.", ""},
      {"a link to a device", [](Jail& j) { fs::create_symlink("/dev/zero", j.cwd / "X.LBL"); },
       "\"X.LBL\" is a device, not a label file.", ""},
  };
  for (const Case& c : cases) {
    Jail rig;
    rig.writeFile("A.LBL", lines(38));  // so the listing has something
    c.make(rig);
    rig.type("x\r");
    rig.run(recallDialog);
    if (c.said) {
      EXPECT_TRUE(rig.screenHolds(c.said)) << c.name << "\n" << rig.dump();
    } else {
      EXPECT_EQ(rig.text(23, 22, 26), "Are above entries correct?") << c.name << "\n" << rig.dump();
    }
    EXPECT_EQ(rig.program.label.side1Artist, c.firstArtist) << c.name;
    EXPECT_FALSE(rig.disk.isOpen()) << c.name;

    // `vorlix print` says the same in its own line.
    std::ostringstream err;
    const int status = printSavedLabel({"x", false, false}, rig.disk, rig.printer, err);
    if (c.said) {
      std::string said = c.said;
      said.pop_back();  // the full stop
      said = said.front() == '"' ? "X.LBL" + said.substr(7) : "X.LBL is damaged: " + said;
      EXPECT_EQ(status, 1) << c.name;
      EXPECT_NE(err.str().find("vorlix: " + said + "\n"), std::string::npos)
          << c.name << ": " << err.str();
    } else {
      EXPECT_EQ(status, 0) << c.name << ": " << err.str();
    }
    rig.expectNothingOutside();
  }
}

// Fields written longer than the label holds (by hand, or by another program) are held to
// their limits as they are read: the screen keeps its rows, the card its 39 lines and its
// folds, the user is told, and the file stays as it is until the label is saved.
TEST(HostileLabelFiles, OverLongFieldsAreHeldToTheirLimitsOnScreenAndPaper) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::size_t>> longLines;  // line of the file, its length
    const char* note;                                    // row 24 after the recall
  };
  const Case cases[] = {
      {"one song line",
       {{7, 300}},
       "X.LBL: line 7 was cut to 30 characters; the file is unchanged"},
      {"artists and tape title",
       {{1, 300}, {38, 3000}},
       "X.LBL: lines 1 and 38 were cut to 30 or 64 characters; the file is unchanged"},
      {"every kind",
       {{1, 300}, {2, 3000}, {7, 300}, {36, 3000}, {37, 300}, {38, 3000}},
       "X.LBL: 6 lines were cut to fit the label; the file is unchanged"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> fields(LabelFileLines, " ");
    fields[0] = "Reds";
    fields[1] = "Blues";
    LabelRecord held;
    for (const auto& [line, length] : c.longLines)
      fields[static_cast<std::size_t>(line - 1)] =
          std::string(length, static_cast<char>('a' + line % 26));
    std::string file;
    auto heldFields = labelFileFields(held);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      file += fields[i] + "\r\n";
      *heldFields[i] = fields[i].substr(0, i >= 36 ? TapeTitleLength : NameLength);
    }

    // What the label held to its limits shows and prints.
    Rig reference;
    reference.program.label = held;
    reference.run(labelReviewScreen);

    Jail rig;
    rig.writeFile("X.LBL", file);
    rig.type("x\r");
    rig.run(recallDialog);
    EXPECT_EQ(rig.program.label, held) << c.name;
    for (int row = 1; row <= PromptRow; ++row)
      EXPECT_EQ(rig.row(row), reference.row(row)) << c.name << " row " << row << "\n" << rig.dump();
    EXPECT_EQ(rig.trimmedRow(MessageRow), c.note) << c.name;

    for (Rig* printed : {static_cast<Rig*>(&reference), static_cast<Rig*>(&rig)}) {
      printed->type("y\ry\rn\r ");
      printed->run(reviewQuestion);
    }
    EXPECT_EQ(rig.printer.bytes, reference.printer.bytes) << c.name;
    EXPECT_EQ(rig.readFile("X.LBL"), file) << c.name;

    std::ostringstream err;
    ASSERT_EQ(printSavedLabel({"x", false, false}, rig.disk, rig.printer, err), 0) << c.name;
    const std::string card = rig.printer.bytes.substr(reference.printer.bytes.size());
    std::size_t lineEnds = 0;
    for (std::size_t at = 0; (at = card.find("\r\n", at)) != std::string::npos; at += 2) ++lineEnds;
    EXPECT_EQ(lineEnds, 39u) << c.name;
    for (const auto& [line, length] : c.longLines)
      EXPECT_NE(err.str().find("vorlix: warning: X.LBL: line " + std::to_string(line) + " is " +
                               countInWords(length) + " characters long: only its first " +
                               std::to_string(line >= 37 ? 64 : 30) + " are used\n"),
                std::string::npos)
          << c.name << ": " << err.str();
  }
}

TEST(HostileOwnerFiles, AnOverLongNameIsHeldToWhatTheDialogsTakeAndSaidSo) {
  const std::string name(300, 'o');
  const std::string file = "\"" + name + "\"\r\n";
  Jail rig;
  rig.writeFile(OwnerFile, file);
  rig.type(" ");
  rig.run();
  EXPECT_EQ(rig.program.ownerName, name.substr(0, OwnerNameLength));
  EXPECT_EQ(rig.trimmedRow(MessageRow),
            "vorlix.usr holds a name of 300 characters: only its first 255 are used")
      << rig.dump();
  EXPECT_EQ(rig.readFile(OwnerFile), file);

  rig.writeFile("X.LBL", lines(38));
  std::ostringstream err;
  ASSERT_EQ(printSavedLabel({"x", false, false}, rig.disk, rig.printer, err), 0);
  EXPECT_NE(err.str().find("vorlix: warning: vorlix.usr holds a name of 300 characters"),
            std::string::npos)
      << err.str();
  EXPECT_NE(rig.printer.bytes.find(name.substr(0, OwnerNameLength) + "\r\n"), std::string::npos);
  EXPECT_EQ(rig.printer.bytes.find(name.substr(0, OwnerNameLength + 1)), std::string::npos);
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
    rig.run(recallDialog);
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
    rig.run(recallDialog);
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
  EXPECT_EQ(rig.trimmedRow(22), "   MIXTAPE2.LBL was not saved: MIXTAPE2.LBL is a directory.")
      << rig.dump();
  EXPECT_TRUE(fs::is_directory(rig.cwd / "MIXTAPE2.LBL"));
  EXPECT_EQ(rig.files(), std::vector<std::string>{"MIXTAPE2.LBL"});
  rig.expectNothingOutside();
}

TEST(HostileOwnerFiles, EachGivesAName_OrTheFirstRunDialogSayingWhatIsWrong) {
  const std::string FirstRun = "No owner's name has yet been stored";
  struct Case {
    const char* name;
    std::function<void(Jail&)> make;   // puts vorlix.usr on the disk
    std::optional<std::string> owner;  // the name read; none: the first-run dialog
    const char* why;                   // what the dialog and `vorlix print` say of the file
    const char* standing;              // what is no file and is never replaced by the name typed
  };
  auto file = [](const std::string& bytes) {
    return [bytes](Jail& j) { j.writeFile(OwnerFile, bytes); };
  };
  const Case cases[] = {
      {"0 bytes", file(""), std::nullopt, "the file is empty", nullptr},
      {"a 1 MB line", file(std::string(1 << 20, 'x')), std::nullopt,
       "line 1 is 1,048,576 characters long", nullptr},
      {"NUL bytes", file("\"Tape\0Club\"\r\n"s), "Tape\0Club"s, nullptr, nullptr},
      {"a lone CR line end", file("\"Tape Club\"\r"), "Tape Club", nullptr, nullptr},
      {"many lines", file("\"Tape Club\"\r\n" + lines(10000)), "Tape Club", nullptr, nullptr},
      {"not UTF-8", file("\"\xFF\xFE\"\r\n"), "\xFF\xFE", nullptr, nullptr},
      {"a link to a file elsewhere",
       [](Jail& j) {
         std::ofstream(j.dir.path() / "owner", std::ios::binary) << "\"Elsewhere\"\r\n";
         fs::create_symlink("../owner", j.cwd / OwnerFile);
       },
       "Elsewhere", nullptr, nullptr},
      {"a pipe", [](Jail& j) { ASSERT_EQ(::mkfifo((j.cwd / OwnerFile).c_str(), 0644), 0); },
       std::nullopt, "it is a named pipe, not an owner file", "a named pipe"},
      {"a directory", [](Jail& j) { fs::create_directory(j.cwd / OwnerFile); }, std::nullopt,
       "it is a directory, not an owner file", "a directory"},
      {"a loop of links",
       [](Jail& j) {
         fs::create_symlink("loop", j.cwd / OwnerFile);
         fs::create_symlink(OwnerFile, j.cwd / "loop");
       },
       std::nullopt, "it is a loop of symbolic links, not an owner file",
       "a loop of symbolic links"},
  };
  for (const Case& c : cases) {
    Jail rig;
    c.make(rig);
    const auto typeOf = [&] { return fs::symlink_status(rig.cwd / OwnerFile).type(); };
    const auto before = typeOf();
    const auto outside = [&] {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(rig.dir.path()))
        names.push_back(entry.path().filename().string());
      return names;
    };
    const std::vector<std::string> outsideBefore = outside();
    rig.type(" ");
    rig.run();
    if (c.owner) {
      EXPECT_EQ(rig.program.ownerName, *c.owner) << c.name;
      EXPECT_EQ(rig.text(3, 18, 44), "               O p t i o n s                ") << c.name;
    } else {
      EXPECT_TRUE(rig.screenHolds(FirstRun)) << c.name << "\n" << rig.dump();
      EXPECT_EQ(rig.trimmedRow(20), "    vorlix.usr: " + std::string(c.why)) << c.name;
    }
    EXPECT_FALSE(rig.disk.isOpen()) << c.name;

    std::ostringstream err;
    rig.writeFile("X.LBL", lines(38));
    EXPECT_EQ(printSavedLabel({"x", false, false}, rig.disk, rig.printer, err), 0) << c.name;
    if (c.why) {
      EXPECT_EQ(err.str(), "vorlix: no owner's name in vorlix.usr: " + std::string(c.why) +
                               "; the card is printed without one\n")
          << c.name;
    }

    if (c.standing) {
      // The name typed serves the run; what stands at the name stays.
      rig.type("Tape Club\r");
      rig.run(firstRunOwnerDialog);
      EXPECT_EQ(rig.trimmedRow(22),
                "   Your name could not be saved: vorlix.usr is " + std::string(c.standing) + ".")
          << c.name << "\n"
          << rig.dump();
      EXPECT_EQ(typeOf(), before) << c.name;
      EXPECT_EQ(rig.program.ownerName, "Tape Club");
    }
    EXPECT_EQ(outside(), outsideBefore) << c.name;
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
  reference.run(printDialog);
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
  rig.run(recallDialog);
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
  EXPECT_EQ(dir.trimmedRow(22), "   Your name could not be saved: vorlix.usr is a directory.")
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

// Outside text a command echoes back (an argument, an option's value, a playlist's title) is
// escaped, the line feed too: it never starts a line of its own, so it cannot forge one.
class HostileCommandLine : public CommandLineDirectory {
 protected:
  struct Printers : PrinterChoice {
    std::unique_ptr<Printer> printerFor(const char*, std::string_view) override {
      return std::make_unique<RecordingPrinter>();
    }
  } printers;
  Ran run(const std::vector<std::string>& args) {
    return runCommand(args, disk, {.printers = &printers});
  }
};

TEST_F(HostileCommandLine, OutsideTextNeverStartsALineOfItsOwn) {
  const std::string xspf =
      playlist("t.xspf",
               "<?xml version=\"1.0\"?>\n"
               "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
               "<title>Mix&#10;vorlix import: Wrote FAKE.LBL</title><trackList>"
               "<track><title>One</title><creator>A</creator>"
               "<duration>200000</duration></track></trackList></playlist>\n");
  struct Case {
    std::vector<std::string> args;
    const char* shown;  // in the message, or nullptr
  } cases[] = {
      {{"import", "no\nfile"}, "'no\\x0Afile'"},
      {{"print", "a\nb"}, "'a\\x0Ab' is not a label name"},
      {{"import", xspf, "--name", "a\nb"}, "--name 'a\\x0Ab' cannot be"},
      {{"import", xspf, "--encoding", "x\ny"}, "unknown encoding 'x\\x0Ay'"},
      {{"import", xspf, "--tape", "C\x1b[2J"}, "invalid tape length 'C\\x1B[2J'"},
      {{"import", xspf}, nullptr},
  };
  for (const Case& c : cases) {
    const Ran r = run(c.args);
    if (c.shown) {
      EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    for (const std::string& said : {r.out, r.err}) {
      EXPECT_EQ(said.find("\nvorlix import: Wrote"), std::string::npos) << said;
      EXPECT_FALSE(said.starts_with("vorlix import: Wrote")) << said;
      EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    }
    EXPECT_EQ(r.err.empty() ? '\n' : r.err.back(), '\n');
  }
}

}  // namespace
}  // namespace vorlix::test
