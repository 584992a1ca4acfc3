// SPDX-License-Identifier: GPL-3.0-or-later
#include "owner/Owner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "support/Rig.h"

namespace vorlix::test {
namespace {

// Scripts whole runs of the program against a test keyboard, display, speaker and disk, and checks
// how the owner's name is asked for, shown, changed and kept in vorlix.usr. Keys and disk faults
// are set up before run(); keysRanOut then means that the program is waiting for more input, so
// the final screen is the one at that prompt. Runs from the start open with a blank that comes
// before any owner prompt and is not part of a name. Messages that are soon overwritten can only
// be found in display.frames, which needs keepFrames set before the run.
const std::string Double(75, '\xCD');
const std::vector<Tone>& Alert = AlertTones;
const std::vector<Tone>& Failure = FailureTones;

// Reads from one stored frame, while Rig's own text() reads the screen as the run left it. Rows
// and columns count from 1, and ch is narrowed to one byte so that frame characters compare with
// literals such as '\xCD'.
std::string cells(const ScreenModel& s, int row, int column, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out += static_cast<char>(s.cell(row, column + i).ch);
  return out;
}

// The first frame shown whose row holds `text` from `column`.
const ScreenModel* frameShowing(const Rig& rig, int row, int column, std::string_view text) {
  // The result points into rig.display.frames, so it must not outlive the rig or be used after
  // another run has added frames.
  for (const ScreenModel& f : rig.display.frames)
    if (cells(f, row, column, static_cast<int>(text.size())) == text) return &f;
  return nullptr;
}

// Searches the final screen row by row, so a text that wraps from one row to the next is not
// found.
bool screenHolds(const Rig& rig, std::string_view text) {
  for (int r = 1; r <= 25; ++r)
    if (rig.row(r).find(text) != std::string::npos) return true;
  return false;
}

// A run whose start-up finds this owner file.
struct OwnedRig : Rig {
  explicit OwnedRig(std::string_view name = "Tape Club") {
    // The file has to be there before run(), because start-up is when it is looked for.
    writeFile("vorlix.usr", ownerFileBytes(name));
    display.keepFrames = true;
  }
};

TEST(FirstRunDialog, FollowsTheCheckMessageAndAsksForTheName) {
  Rig rig;
  rig.display.keepFrames = true;
  // The single blank brings the run as far as the name prompt, where the keys end with nothing
  // typed.
  rig.type(" ");
  ASSERT_TRUE(rig.run().keysRanOut);
  // This message is gone once the dialog is drawn, so it is looked for among the frames.
  ASSERT_NE(frameShowing(rig, 11, 26, "Checking \"User Name\" data ..."), nullptr);

  for (int r = 1; r <= 25; ++r) {
    // The red panel covers columns 1 to 79 of rows 3 to 19, one column wider than the frame on
    // each side; column 80 and the other rows stay blue.
    const bool red = r >= 3 && r <= 19;
    EXPECT_EQ(rig.bg(r, 1), red ? Red : Blue) << r;
    EXPECT_EQ(rig.bg(r, 79), red ? Red : Blue) << r;
    EXPECT_EQ(rig.bg(r, 80), Blue) << r;
  }
  // A corner, 75 line characters and a corner make 77 cells, which fill columns 2 to 78.
  EXPECT_EQ(rig.text(3, 2, 77), "\xC9" + Double + "\xBB");
  EXPECT_EQ(rig.text(9, 2, 77), "\xCC" + Double + "\xB9");
  EXPECT_EQ(rig.text(19, 2, 77), "\xC8" + Double + "\xBC");
  for (int r = 4; r <= 18; ++r) {
    // Row 9 is the crossbar, whose ends differ from the plain sides and were compared above.
    if (r == 9) continue;
    EXPECT_EQ(rig.text(r, 2, 1) + rig.text(r, 78, 1), "\xBA\xBA") << r;
  }
  for (int r : {3, 9, 19}) EXPECT_TRUE(rig.coloured(r, 2, 77, Yellow, Red)) << r;
  EXPECT_EQ(rig.fg(12, 78), Yellow);

  const std::pair<int, const char*> rows[] = {
      {5, "This program gives you the option of printing the cassette owner's name"},
      {7, "on each cassette storage box label card."},
      {11, "No owner's name has yet been stored for future use.   Please enter your"},
      {13, "name below, exactly as you wish it to be printed on each of your Vorlix"},
      {15, "labels, then press the  Return  key.     If you wish to have NO owner's"},
      {17, "name printed, press only the  Return  key when prompted for your name."},
  };
  for (const auto& [row, text] : rows) {
    const int length = static_cast<int>(std::string(text).size());
    // A blank, the frame's side and two blanks put the text at column 5. The rest must be blank up
    // to column 77: the 40 characters of row 7 end at column 44, and 33 blanks follow from column
    // 45.
    EXPECT_EQ(rig.text(row, 1, 4 + length), " \xBA  " + std::string(text)) << row;
    EXPECT_EQ(rig.text(row, 5 + length, 73 - length), std::string(73 - length, ' ')) << row;
  }
  EXPECT_TRUE(rig.coloured(5, 5, 71, BrightWhite, Red));
  EXPECT_TRUE(rig.coloured(15, 5, 23, BrightWhite, Red));
  // The highlight takes in the word Return and one blank on either side, columns 28 to 35; the
  // three spans of this row together cover all 71 columns of its text.
  EXPECT_TRUE(rig.coloured(15, 28, 8, Black, White));
  EXPECT_TRUE(rig.coloured(15, 36, 40, BrightWhite, Red));
  EXPECT_TRUE(rig.coloured(17, 34, 8, Black, White));
  EXPECT_TRUE(rig.coloured(17, 42, 33, BrightWhite, Red));
  // Comparing the whole list also proves that the dialog sounds its tones just once.
  EXPECT_EQ(rig.speaker.tones, Alert);

  EXPECT_EQ(rig.trimmedRow(22), "       Your Name:");
  // The prompt's ten characters start at column 8 and two blanks follow, which puts the cursor at
  // column 20.
  EXPECT_TRUE(rig.coloured(22, 8, 12, White, Blue));
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(rig.bg(22, c), Blue) << c;
  EXPECT_EQ(rig.cursorRow(), 22);
  EXPECT_EQ(rig.cursorColumn(), 20);
  // Nothing may be created on the disk before a name has been entered.
  EXPECT_TRUE(rig.files().empty());
}

TEST(FirstRunDialog, SavesTheNameThatTheNextStartReadsBack) {
  const struct {
    const char* typed;
    // The name the program should hold afterwards. Pressing only Return gives one blank and not an
    // empty string; blanks that were typed are kept at both ends.
    const char* name;
    // The exact file contents: the name between double quotes, then carriage return and line feed.
    // The quotes are what keep a comma or outer blanks part of the name.
    std::string bytes;
  } cases[] = {
      {"Tape Club", "Tape Club", "\"Tape Club\"\r\n"},
      {"", " ", std::string{34, 32, 34, 13, 10}},
      {"  ", "  ", "\"  \"\r\n"},
      {"Smith, John", "Smith, John", "\"Smith, John\"\r\n"},
      {"  both ends  ", "  both ends  ", "\"  both ends  \"\r\n"},
  };
  for (const auto& c : cases) {
    Rig first;
    first.display.keepFrames = true;
    first.type(" " + std::string(c.typed) + "\r");
    ASSERT_TRUE(first.run().keysRanOut);
    EXPECT_EQ(first.readFile("vorlix.usr"), c.bytes) << c.typed;
    EXPECT_EQ(first.files(), std::vector<std::string>{"vorlix.usr"});
    EXPECT_EQ(first.program.ownerName, c.name);
    EXPECT_TRUE(first.menuShown()) << c.typed;

    const std::string saving = "Saving " + std::string(c.name) + " for future use ...";
    // "Saving " takes columns 13 to 19, so the name starts at column 20. For "Tape Club", nine
    // characters long, the white text resumes at column 29.
    const ScreenModel* shown = frameShowing(first, 22, 13, saving);
    ASSERT_NE(shown, nullptr) << c.typed;
    // The prompt began at column 8, left of this message, so blanks here prove that it was erased
    // first.
    EXPECT_EQ(cells(*shown, 22, 1, 12), std::string(12, ' '));
    EXPECT_EQ(shown->cell(22, 13).fg, White);
    EXPECT_EQ(shown->cell(22, 20).fg, BrightWhite);
    EXPECT_EQ(shown->cell(22, 20 + static_cast<int>(std::string(c.name).size())).fg, White);
    EXPECT_EQ(shown->cell(22, 80).bg, Blue);

    OwnedRig next;
    // Replaces the default owner file with the bytes the first run should have saved, which closes
    // the circle from typing to reading back.
    next.writeFile("vorlix.usr", c.bytes);
    next.type(" ");
    ASSERT_TRUE(next.run().keysRanOut);
    EXPECT_EQ(next.program.ownerName, c.name) << c.typed;
    EXPECT_FALSE(next.disk.isOpen());
    EXPECT_TRUE(next.menuShown());
    // A null here means that the dialog never appeared, which can be concluded only because
    // OwnedRig keeps its frames.
    EXPECT_EQ(frameShowing(next, 22, 8, "Your Name:"), nullptr);
  }
}

TEST(FirstRunDialog, RunsForAnEmptyOrUnreadableOwnerFile) {
  const struct {
    const char* name;
    const char* bytes;
    // The fault to inject, if any. A file with just a line end would otherwise be read as an empty
    // name without a dialog, so that case depends on the failing Open.
    std::optional<DiskOp> fails;
  } cases[] = {{"empty file", "", std::nullopt},
               {"line end only", "\r\n", DiskOp::Open},
               {"read fails", "\"Tape Club\"\r\n", DiskOp::Read}};
  for (const auto& c : cases) {
    Rig rig;
    rig.writeFile("vorlix.usr", c.bytes);
    if (c.fails) rig.disk.failOn(*c.fails, FailureKind::DamagedFile);
    rig.type(" Owner\r");
    ASSERT_TRUE(rig.run().keysRanOut);
    // The unusable file is replaced by the new name, even in the runs where opening or reading was
    // made to fail.
    EXPECT_EQ(rig.readFile("vorlix.usr"), "\"Owner\"\r\n") << c.name;
    EXPECT_TRUE(rig.menuShown()) << c.name;
  }
}

TEST(ConfirmOwnerName, AnEmptyNameReadFromTheFileIsShownAsItIs) {
  // Both forms count as a stored name of no characters, so start-up goes on to the menu without
  // the first-run dialog.
  for (const char* bytes : {"\"\"\r\n", "\r\n"}) {
    Rig rig;
    rig.writeFile("vorlix.usr", bytes);
    // Choice 3 of the options menu leads to the name question, where the keys end.
    rig.type(" 3\r");
    ASSERT_TRUE(rig.run().keysRanOut);
    EXPECT_EQ(rig.program.ownerName, "");
    EXPECT_EQ(rig.trimmedRow(12), "Current user's name:") << "not (none), which is one blank";
    // An underline as long as the name has no characters here.
    EXPECT_EQ(rig.trimmedRow(13), "");
    EXPECT_EQ(rig.trimmedRow(15), "Is this OK?  (y/n)");
    EXPECT_EQ(rig.readFile("vorlix.usr"), bytes);
  }
}

TEST(OwnerNames, ADoubleQuoteIsRefusedWithTonesBecauseTheFileCannotHoldIt) {
  Rig first;
  // The first entry is refused and the prompt stays open, so the second one is taken as a fresh
  // name and not added to the first.
  first.type(" Bob \"Bebop\"\rBob\r");
  first.run();
  EXPECT_EQ(first.speaker.tones.size(), 4u);  // the dialog's own, then the refusal
  EXPECT_EQ(first.readFile("vorlix.usr"), "\"Bob\"\r\n");

  OwnedRig changed;
  // Choice 3, "n" to the question, a refused name, then an accepted one.
  changed.type(" 3\rn\r\"Q\"\rQ\r");
  changed.run();
  // A start with an owner file shows no dialog, so the refusal's tones are the only ones of the
  // run.
  EXPECT_EQ(changed.speaker.tones, Alert);
  EXPECT_EQ(changed.readFile("vorlix.usr"), "\"Q\"\r\n");
}

TEST(OwnerNames, ARefusedNameThatRanOntoTheNextRowIsClearedAway) {
  // These 71 characters pass column 80 at both prompts: from column 20, 61 fit and 10 wrap; from
  // column 23, 58 fit and 13 wrap.
  const std::string refused = std::string(70, 'a') + "\"";
  const struct {
    const char* what;
    bool owned;
    std::string typed;
    int row;
    const char* asked;
  } cases[] = {
      {"first run", false, " " + refused + "\rBob", 22, "       Your Name:  Bob"},
      {"new name", true, " 3\rn\r" + refused + "\rBob", 15, "    New \"User\" name:  Bob"},
  };
  for (const auto& c : cases) {
    Rig rig;
    if (c.owned) rig.writeFile("vorlix.usr", ownerFileBytes("Tape Club"));
    // "Bob" is typed without Return, so it is still on the prompt's row when the keys end and
    // shows where the new entry begins.
    rig.type(c.typed);
    ASSERT_TRUE(rig.run().keysRanOut);
    EXPECT_EQ(rig.trimmedRow(c.row), c.asked) << c.what;
    EXPECT_EQ(rig.trimmedRow(c.row + 1), "") << c.what;
    // The row below must be cleared in the prompt's own background, which differs between the two
    // screens.
    EXPECT_EQ(rig.bg(c.row + 1, 1), rig.bg(c.row, 1)) << c.what;
  }
}

// A disk step that fails, the kind of failure it reports and the words the user should then read.
// The first-run and the change tests share the table, since both must give the same reason.
struct WriteFault {
  DiskOp op;
  FailureKind kind;
  const char* reason;
};
// The faults strike at different stages of saving. When Rename fails the new contents have already
// been written under another name, so the tests also check that no such file remains.
const WriteFault WriteFaults[] = {
    {DiskOp::Rename, FailureKind::DiskFull, "the disk is full"},
    {DiskOp::Write, FailureKind::DiskUnwritable, "the disk or directory cannot be written to"},
    {DiskOp::Create, FailureKind::BadFileName, "the disk refuses that name"},
};

TEST(FirstRunDialog, AFailedWriteIsReportedAndTheNameServesThisRun) {
  for (const auto& f : WriteFaults) {
    Rig rig;
    rig.display.keepFrames = true;
    rig.disk.failOn(f.op, f.kind);
    rig.type(" Tape Club\r");
    ASSERT_TRUE(rig.run().keysRanOut);             // waiting for a key under the message
    EXPECT_TRUE(rig.files().empty()) << f.reason;  // nothing half-written left behind
    EXPECT_EQ(rig.program.ownerName, "Tape Club");
    // The message takes the place of the prompt and the saving line, starting on the same row.
    EXPECT_EQ(rig.trimmedRow(22),
              "   Your name could not be saved: " + std::string(f.reason) + ".");
    EXPECT_EQ(rig.trimmedRow(23),
              "   It is used for this run only, and asked for again at the next start.");
    EXPECT_EQ(rig.trimmedRow(24), "   Press any key for the options menu.");
    // Every cell is checked, so no differently coloured remainder of the earlier lines can go
    // unnoticed.
    for (int r = 22; r <= 24; ++r)
      for (int col = 1; col <= 80; ++col) ASSERT_EQ(rig.bg(r, col), Blue) << r << "," << col;
    EXPECT_EQ(rig.fg(22, 4), BrightWhite);
    EXPECT_EQ(rig.text(3, 2, 1), "\xC9");  // the dialog stays above it
    // The user is to see the reason from the table and no text of the injected failure itself.
    EXPECT_FALSE(screenHolds(rig, "injected"));
    // The dialog has already sounded its own tones, so only the last two are compared.
    const std::vector<Tone> tones(rig.speaker.tones.end() - 2, rig.speaker.tones.end());
    EXPECT_EQ(tones, Failure);
  }
}

TEST(FirstRunDialog, AKeyAfterTheFailureMessageLeadsToTheMenu) {
  // vorlix.usr is a directory: it cannot be read, and the new file cannot replace it.
  Rig rig;
  std::filesystem::create_directory(rig.dir.path() / "vorlix.usr");
  // A file inside keeps the directory from being removed as an empty one.
  std::ofstream(rig.dir.path() / "vorlix.usr" / "keep").close();
  // The name, one key to leave the failure message, then choice 3 to show the name held in memory.
  rig.type(" Tape Club\r" + key::F1 + "3\r");
  ASSERT_TRUE(rig.run().keysRanOut);
  EXPECT_EQ(rig.keys.left(), 0u);
  EXPECT_EQ(rig.trimmedRow(12), "Current user's name:  Tape Club");
  EXPECT_EQ(rig.files(), std::vector<std::string>{"vorlix.usr"});
  EXPECT_TRUE(std::filesystem::is_directory(rig.dir.path() / "vorlix.usr"));
}

// One blank stands for no name and is shown as "(none)" without an underline, but two blanks are a
// name like any other and get two underline characters.
TEST(ConfirmOwnerName, ShowsTheNameUnderlinedOrNone) {
  const struct {
    const char* name;
    const char* shown;
    int underline;
  } cases[] = {{"Tape Club", "Tape Club", 9}, {" ", "(none)", 0}, {"  ", "  ", 2}};
  for (const auto& c : cases) {
    OwnedRig rig(c.name);
    rig.type(" 3\r");
    ASSERT_TRUE(rig.run().keysRanOut);
    const int length = static_cast<int>(std::string(c.shown).size());
    // The label fills 22 columns, so the name starts at column 23; the extra blank proves that
    // nothing follows it.
    EXPECT_EQ(rig.text(12, 1, 22 + length + 1),
              "Current user's name:  " + std::string(c.shown) + " ")
        << c.name;
    EXPECT_TRUE(rig.coloured(12, 1, 22, White, Black));
    EXPECT_TRUE(rig.coloured(12, 23, length, Yellow, Black)) << c.name;
    // 22 blanks, the underline and its complement to 58 always add up to the 80 columns of the
    // row.
    EXPECT_EQ(rig.row(13), std::string(22, ' ') + std::string(c.underline, '\xC4') +
                               std::string(58 - c.underline, ' '))
        << c.name;
    EXPECT_TRUE(rig.coloured(13, 23, c.underline, BrightWhite, Black));
    EXPECT_EQ(rig.trimmedRow(15), "Is this OK?  (y/n)");
    EXPECT_TRUE(rig.coloured(15, 1, 80, White, Black)) << c.name;
    EXPECT_EQ(rig.cursorRow(), 15);
    EXPECT_EQ(rig.cursorColumn(), 23);
  }
}

// Blanks and a double quote ahead of the letter are skipped, case is ignored and the rest of the
// answer does not matter. Anything else, an empty answer included, repeats the question.
TEST(ConfirmOwnerName, JudgesTheFirstCharacterOfTheAnswer) {
  const struct {
    const char* answer;
    bool toMenu;
    bool toEdit;
  } cases[] = {
      {"y", true, false},  {"yes", true, false},   {"Yes", true, false},  {"  Y  ", true, false},
      {"n", false, true},  {"no", false, true},    {"Nope", false, true}, {"", false, false},
      {"x", false, false}, {"\"y\"", true, false},
  };
  for (const auto& c : cases) {
    Rig rig;
    // This run enters at the question and passes over the start-up that would read the name from
    // the file.
    rig.program.ownerName = "Tape Club";
    rig.type(std::string(c.answer) + "\r");
    ASSERT_TRUE(rig.run(ownerNameQuestion).keysRanOut);
    EXPECT_EQ(rig.menuShown(), c.toMenu) << c.answer;
    // Compared in both directions, so an answer that should not lead to the edit prompt is caught
    // there as well.
    EXPECT_EQ(rig.trimmedRow(15) == "    New \"User\" name:", c.toEdit) << c.answer;
    if (c.toMenu || c.toEdit) {
      EXPECT_TRUE(rig.speaker.tones.empty()) << c.answer;
      continue;
    }
    EXPECT_EQ(rig.speaker.tones, Alert) << c.answer;
    EXPECT_EQ(rig.trimmedRow(15), "Is this OK?  (y/n)") << c.answer;  // asked again
    EXPECT_EQ(rig.trimmedRow(12), "Current user's name:  Tape Club");
    EXPECT_EQ(rig.cursorColumn(), 23);
  }
}

TEST(ConfirmOwnerName, KeysTypedBeforeTheQuestionDoNotAnswerIt) {
  Rig rig;
  rig.program.ownerName = "Tape Club";
  // These keys are already waiting when the question appears, unlike those of type(), which answer
  // it.
  rig.keys.typeAhead("y\r");
  ASSERT_TRUE(rig.run(ownerNameQuestion).keysRanOut);
  // The waiting keys were thrown away, not left for a later prompt.
  EXPECT_EQ(rig.keys.left(), 0u);
  EXPECT_EQ(rig.trimmedRow(15), "Is this OK?  (y/n)");
}

TEST(OwnerNames, KeysTypedAheadAnswerNoNamePromptAndEndNoMessage) {
  const struct {
    const char* what;
    bool owned;
    // These keys bring the run to the prompt or message under test.
    const char* typed;
    // These keys are waiting when it appears, and must be dropped without being taken as a name or
    // as the key that ends the message.
    const char* ahead;
    bool saveFails;
    int row;
    const char* shown;
  } cases[] = {
      {"first-run name", false, " ", "Bob\r", false, 22, "       Your Name:"},
      {"new name", true, " 3\rn\r", "Bob\r", false, 15, "    New \"User\" name:"},
      {"first run, not saved", false, " Bob\r", "k", true, 24,
       "   Press any key for the options menu."},
      {"new name, not saved", true, " 3\rn\rBob\r", "k", true, 20,
       "Press any key for the options menu."},
  };
  for (const auto& c : cases) {
    Rig rig;
    if (c.owned) rig.writeFile("vorlix.usr", ownerFileBytes("Tape Club"));
    if (c.saveFails) rig.disk.failOn(DiskOp::Rename, FailureKind::DiskFull);
    rig.type(c.typed);
    rig.keys.typeAhead(c.ahead);
    ASSERT_TRUE(rig.run().keysRanOut) << c.what;
    EXPECT_EQ(rig.keys.left(), 0u) << c.what;
    EXPECT_EQ(rig.trimmedRow(c.row), c.shown) << c.what;
    // "Bob" must not reach the file in any case: without an owner file readFile() gives an empty
    // string, otherwise the old name stands.
    EXPECT_EQ(rig.readFile("vorlix.usr"), c.owned ? ownerFileBytes("Tape Club") : "") << c.what;
  }
}

TEST(EditOwnerName, SavesTheNewNameWhichIsInEffectAtOnce) {
  const struct {
    const char* typed;
    const char* name;
    std::string bytes;
  } cases[] = {
      {"Smith, John", "Smith, John", "\"Smith, John\"\r\n"},
      {"", " ", std::string{34, 32, 34, 13, 10}},
      {"  ", "  ", "\"  \"\r\n"},
  };
  for (const auto& c : cases) {
    OwnedRig rig;
    // Goes through choice 3 and "n" to the new name, then back to choice 3, so that the final
    // screen shows the name as it now stands.
    rig.type(" 3\rn\r" + std::string(c.typed) + "\r3\r");
    ASSERT_TRUE(rig.run().keysRanOut);
    EXPECT_EQ(rig.readFile("vorlix.usr"), c.bytes) << c.typed;
    EXPECT_EQ(rig.files(), std::vector<std::string>{"vorlix.usr"});
    EXPECT_EQ(rig.program.ownerName, c.name);

    const ScreenModel* prompt = frameShowing(rig, 15, 1, "    New \"User\" name:  ");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->cell(15, 1).fg, White);
    // 13 blanks, "Saving" and three blanks fill 22 columns, so the name appears at column 23,
    // where it was typed.
    const std::string saving = std::string(13, ' ') + "Saving   " + c.name;
    const ScreenModel* shown = frameShowing(rig, 15, 1, saving + "  for future reference ...");
    ASSERT_NE(shown, nullptr) << c.typed;
    EXPECT_EQ(shown->cell(15, 23).fg, Yellow);
    EXPECT_EQ(shown->cell(15, 14).fg, White);
    // The length of `saving` is also the column of the name's last character; two blanks follow,
    // so the third column on is the "f" of "for". With "Smith, John" that is 33 + 3 = 36.
    EXPECT_EQ(shown->cell(15, static_cast<int>(saving.size()) + 3).fg, White);
    // The old name stays on row 12 while the new one is being saved.
    EXPECT_EQ(cells(*shown, 12, 23, 9), "Tape Club");

    // The second visit to choice 3 shows the new name.
    const bool none = std::string(c.name) == " ";
    const std::string shownName = none ? "(none)" : c.name;
    EXPECT_EQ(rig.text(12, 1, 22 + static_cast<int>(shownName.size()) + 1),
              "Current user's name:  " + shownName + " ");
    EXPECT_EQ(rig.text(13, 23, 1), none ? " " : "\xC4");
  }
}

TEST(EditOwnerName, AFailedRewriteKeepsTheOldFileAndSaysSo) {
  for (const auto& f : WriteFaults) {
    OwnedRig rig;
    rig.disk.failOn(f.op, f.kind);
    rig.type(" 3\rn\rNew Owner\r");
    ASSERT_TRUE(rig.run().keysRanOut);
    EXPECT_EQ(rig.readFile("vorlix.usr"), ownerFileBytes("Tape Club")) << f.reason;
    EXPECT_EQ(rig.files(), std::vector<std::string>{"vorlix.usr"});
    // The saving line is left standing, and the failure message goes below it.
    EXPECT_EQ(rig.trimmedRow(15), "             Saving   New Owner  for future reference ...");
    EXPECT_EQ(rig.trimmedRow(16), "");
    EXPECT_EQ(rig.trimmedRow(17),
              "The new name could not be saved: " + std::string(f.reason) + ".");
    EXPECT_EQ(rig.trimmedRow(18),
              "It is used until the program ends; the owner file on the disk is unchanged.");
    EXPECT_EQ(rig.trimmedRow(20), "Press any key for the options menu.");
    EXPECT_EQ(rig.fg(17, 1), BrightWhite);
    EXPECT_FALSE(screenHolds(rig, "injected"));
    EXPECT_EQ(rig.speaker.tones, Failure);

    // The same rig runs on from the menu without a new start, so the name comes from memory; the
    // file still holds "Tape Club".
    rig.type("3\r");  // the new name serves the rest of the run
    ASSERT_TRUE(rig.run(optionsMenu).keysRanOut);
    EXPECT_EQ(rig.trimmedRow(12), "Current user's name:  New Owner");
  }
}

TEST(EditOwnerName, TheFailureMessageIsFollowedByTheMenu) {
  OwnedRig rig;
  rig.disk.failOn(DiskOp::Rename, FailureKind::DiskFull);
  // F1 ends the message, and "4" is typed without Return so that it remains visible in the menu's
  // answer field.
  rig.type(" 3\rn\rNew Owner\r" + key::F1 + "4");
  ASSERT_TRUE(rig.run().keysRanOut);
  EXPECT_TRUE(rig.menuShown());
  EXPECT_EQ(rig.text(23, 61, 1), "4");  // the key after the message was not the answer
  EXPECT_EQ(rig.readFile("vorlix.usr"), ownerFileBytes("Tape Club"));
}

TEST(OwnerNames, ANameLongerThanTheRowWrapsAndTheFileKeepsItWhole) {
  std::string name;
  // The repeating alphabet makes each stretch of the name recognisable, so a wrap at the wrong
  // column shows up in the comparisons.
  for (int i = 0; name.size() < 255; ++i) name += static_cast<char>('a' + i % 26);
  Rig rig;
  rig.type(" " + name + "\r3\r");
  ASSERT_TRUE(rig.run().keysRanOut);
  EXPECT_EQ(rig.readFile("vorlix.usr"), ownerFileBytes(name));
  EXPECT_EQ(rig.program.ownerName, name);

  // The name from column 23 of row 12, its underline from column 23 of row 13, both wrapping;
  // the question then takes row 15 as always.
  EXPECT_EQ(rig.text(12, 23, 58), name.substr(0, 58));
  // The name needs 58 + 80 + 80 + 37 cells on rows 12 to 15. The underline is drawn over it from
  // column 23 of row 13, which leaves only these 22 characters of the second stretch.
  EXPECT_EQ(rig.text(13, 1, 22), name.substr(58, 22));
  EXPECT_EQ(rig.text(13, 23, 58), std::string(58, '\xC4'));
  EXPECT_EQ(rig.row(14), std::string(80, '\xC4'));
  EXPECT_EQ(rig.trimmedRow(15), "Is this OK?  (y/n)");
  // The underline runs one row lower, 58 + 80 + 80 + 37 on rows 13 to 16. The question has
  // replaced its third stretch, but the last 37 characters remain.
  EXPECT_EQ(rig.text(16, 1, 37), std::string(37, '\xC4'));

  // A separate start proves that the full 255 characters are also read back, not just written.
  OwnedRig next(name);
  next.type(" ");
  next.run();
  EXPECT_EQ(next.program.ownerName, name);
}

}  // namespace
}  // namespace vorlix::test
