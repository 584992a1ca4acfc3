// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/Print.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "card/Card.h"
#include "label/LabelFile.h"
#include "storage/Storage.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

const std::string Esc = "\x1b";
const std::string SetupBytes = Esc + "@" + Esc + "\x0f" + Esc + "0" + Esc + "U1" + Esc + "G";
const std::string Reset = Esc + "@\r\n";
const std::vector<Tone>& Alert = AlertTones;
const std::vector<Tone>& Failure = FailureTones;

// A printed line: each text placed at its column, then 13 10.
std::string at(const std::vector<std::pair<int, std::string>>& placed) {
  std::string line;
  for (const auto& [column, text] : placed) {
    EXPECT_LE(line.size(), static_cast<std::size_t>(column - 1)) << text;
    line.resize(static_cast<std::size_t>(column - 1), ' ');
    line += text;
  }
  return line + "\r\n";
}

const std::string Corners = at({{2, "+-"}, {70, "-+"}});
const std::string Sides = at({{2, "|"}, {71, "|"}});
const std::string Fold = at({{1, "-"}, {71, "-"}});
const std::string Rules = at({{5, std::string(30, '-')}, {39, std::string(30, '-')}});

// A card from its own printed lines: artists, 16 song lines, the three spine lines, owner.
std::string card(const std::string& artists, const std::vector<std::string>& songs,
                 const std::vector<std::string>& spine, const std::string& owner) {
  std::string out = "\r\n" + Corners + Sides + artists + Rules;
  for (const auto& song : songs) out += song;
  out += Fold;
  for (const auto& line : spine) out += line;
  out += Fold + "\r\n" + owner + "\r\n" + Sides + Corners;
  for (int i = 0; i < 8; ++i) out += "\r\n";
  return out;
}

LabelRecord blankLabel() {
  LabelRecord r;
  r.side1Artist = "Side-1";
  r.side2Artist = "Side-2";
  for (int i = 1; i <= LabelRecord::Slots; ++i) r.side1Titles[i] = r.side2Titles[i] = " ";
  r.titleLine1 = "Summer Mix";
  r.titleLine2 = " ";
  return r;
}

std::string printed(const LabelRecord& label, const std::string& owner, bool centred) {
  RecordingPrinter printer;
  PrinterChannel channel(printer);
  printSteps(channel, cardSteps({label, owner, centred}));
  return printer.bytes;
}

int lineEnds(const std::string& bytes) {
  int n = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') ++n;
  return n;
}

// ---- The card, byte for byte ----

TEST(Card, TheWorkedExampleInBothModes) {
  const LabelRecord label = blankLabel();
  const std::string plain = printed(label, "Tape Club", false);
  const std::string centred = printed(label, "Tape Club", true);
  const std::string line4 = "    Side-1" + std::string(28, ' ') + "Side-2\r\n";
  const std::string line4Centred =
      std::string(16, ' ') + "Side-1" + std::string(28, ' ') + "Side-2\r\n";
  const std::vector<std::string> spine = {"\r\n", at({{32, "Summer Mix"}}), "\r\n"};
  // The owner: 37 - 4.5 = 32.5, an exact half, to the even 32.
  EXPECT_EQ(plain, card(line4, std::vector<std::string>(16, at({{5, " "}, {39, " "}})), spine,
                        at({{32, "Tape Club"}})));
  // Blank song lines centred: one space at 20 and one at 54, a line of 54 blanks.
  EXPECT_EQ(centred, card(line4Centred, std::vector<std::string>(16, std::string(54, ' ') + "\r\n"),
                          spine, at({{32, "Tape Club"}})));
  EXPECT_EQ(lineEnds(plain), 39);
  EXPECT_EQ(plain.find('\f'), std::string::npos);
}

TEST(Card, CentringRulesForArtistsSongsTitlesAndOwner) {
  // Artists and owner: half-length rounded, an exact half to even; songs and tape title:
  // the half dropped.
  struct Case {
    std::string text;
    int artist1, artist2, song1, song2, title, owner;
  };
  const std::vector<Case> cases = {
      {"A", 20, 54, 20, 54, 37, 36},          {"abc", 18, 52, 19, 53, 36, 36},
      {"abcde", 18, 52, 18, 52, 35, 34},      {"abcdefg", 16, 50, 17, 51, 34, 34},
      {"abcdefghij", 15, 49, 15, 49, 32, 32}, {std::string(30, 'x'), 5, 39, 5, 39, 22, 22},
  };
  for (const Case& c : cases) {
    LabelRecord label = blankLabel();
    label.side1Artist = label.side2Artist = c.text;
    label.side1Titles[1] = label.side2Titles[1] = c.text;
    label.titleLine1 = c.text;
    const std::string bytes = printed(label, c.text, true);
    const std::string expected = card(
        at({{c.artist1, c.text}, {c.artist2, c.text}}),
        [&] {
          std::vector<std::string> songs = {at({{c.song1, c.text}, {c.song2, c.text}})};
          for (int i = 2; i <= 16; ++i) songs.push_back(std::string(54, ' ') + "\r\n");
          return songs;
        }(),
        {"\r\n", at({{c.title, c.text}}), "\r\n"}, at({{c.owner, c.text}}));
    EXPECT_EQ(bytes, expected) << c.text;
  }
}

TEST(Card, TapeTitlesOwnersAndOverlongLines) {
  LabelRecord label = blankLabel();
  label.titleLine1 = std::string(64, 'T');
  label.titleLine2 = "  ";  // two spaces are not blank: a second line at 36
  std::string bytes = printed(label, " ", false);
  const std::string songs = at({{5, " "}, {39, " "}});
  std::string expected =
      card(at({{5, "Side-1"}, {39, "Side-2"}}), std::vector<std::string>(16, songs),
           {at({{5, std::string(64, 'T')}}), "\r\n", at({{36, "  "}})}, at({{36, " "}}));
  EXPECT_EQ(bytes, expected);

  // No owner at all: 36 blanks; a very long owner starts at column 1.
  EXPECT_NE(printed(label, "", false).find("\r\n" + std::string(36, ' ') + "\r\n\r\n"),
            std::string::npos);
  const std::string longOwner(72, 'o');
  EXPECT_NE(printed(label, longOwner, false).find("\r\n\r\n" + longOwner + "\r\n"),
            std::string::npos);

  // A recalled side-1 line of 35 characters passes column 39: the side-2 text goes on a line
  // of its own, one line more; 34 characters still leave room.
  label = blankLabel();
  label.side1Titles[1] = std::string(35, 'a');
  label.side2Titles[1] = "b";
  bytes = printed(label, "x", false);
  EXPECT_NE(bytes.find("    " + std::string(35, 'a') + "\r\n" + std::string(38, ' ') + "b\r\n"),
            std::string::npos);
  EXPECT_EQ(lineEnds(bytes), 40);
  label.side1Titles[1] = std::string(34, 'a');
  EXPECT_NE(printed(label, "x", false).find("    " + std::string(34, 'a') + "b\r\n"),
            std::string::npos);

  // However long, nothing breaks: a 5,000-character artist centred starts at column 1.
  label.side1Artist = std::string(5000, 'z');
  EXPECT_EQ(printed(label, std::string(5000, 'o'), true).substr(0, 2), "\r\n");
}

// ---- The screens ----

// A program at the print dialog with a label and an owner, on the test doubles.
struct PrintRig {
  PrintRig() {
    rig.program.ownerName = "Tape Club";
    rig.program.label = blankLabel();
    rig.program.label.side1Titles[1] = "First";
    rig.program.label.side2Titles[16] = "Last";
    rig.display.keepFrames = true;
  }
  Outcome run(Step first, const std::string& keys) {
    rig.type(keys);
    return rig.run(first);
  }
  std::string cardBytes(bool centred) const {
    return printed(rig.program.label, rig.program.ownerName, centred);
  }
  bool wasShown(int row, int column, const std::string& text) const {
    return rig.wasShown(row, column, text);
  }
  bool menuShown() const { return rig.menuShown(); }
  Rig rig;
};

class Printing : public ::testing::Test, public PrintRig {};

TEST_F(Printing, SetupSendsTheElevenBytesAfterAnyKeyEachTimeItIsChosen) {
  rig.keys.typeAhead("x");  // typed before the screen: thrown away
  Outcome out = run(printerSetupDialog, key::F1);
  ASSERT_TRUE(out.keysRanOut);
  EXPECT_TRUE(menuShown());
  EXPECT_EQ(rig.printer.bytes, SetupBytes);
  EXPECT_EQ(rig.printer.jobs, std::vector<std::string>{SetupBytes});  // ended at the menu's wait
  EXPECT_TRUE(wasShown(12, 10, "Make sure printer power is turned on and printer is on-line"));
  EXPECT_TRUE(wasShown(13, 10, std::string(59, '\xCD')));
  EXPECT_TRUE(wasShown(18, 26, "Press any key when ready ..."));
  EXPECT_TRUE(wasShown(18, 29, "Setting up printer ..."));
  out = run(printerSetupDialog, " ");
  EXPECT_EQ(rig.printer.bytes, SetupBytes + SetupBytes);
}

TEST_F(Printing, TheDialogAnswersAndWhereEachLeads) {
  const std::string PrintNow = "Print this label now?  (y/n)  ";
  const std::string Centring = "Want song titles centered?  (y/n)  ";
  const std::string More = "More to do?  (y/n)  ";
  struct Case {
    std::string keys;
    int row, column;
    std::string shown;  // the question standing at the end
    int refusals;       // alert tones sounded
  };
  const std::vector<Case> cases = {
      {"y\r", 23, 23, Centring, 0},    {"Y\r", 23, 23, Centring, 0},
      {"yes\r", 23, 25, PrintNow, 1},  {"\r", 23, 25, PrintNow, 1},
      {"n\r", 23, 29, More, 0},        {"no\r", 23, 25, PrintNow, 1},
      {"y\rx\r", 23, 23, Centring, 1}, {"y\r\r", 23, 23, Centring, 1},
      {"n\rno\r", 23, 29, More, 1},    {"n\ry\r", 3, 18, OptionsBand, 0},
  };
  for (const Case& c : cases) {
    PrintRig t;
    t.run(printDialog, c.keys);
    EXPECT_EQ(t.rig.text(c.row, c.column, static_cast<int>(c.shown.size())), c.shown) << c.keys;
    EXPECT_EQ(t.rig.speaker.tones.size(), 2u * static_cast<std::size_t>(c.refusals)) << c.keys;
    EXPECT_TRUE(t.rig.printer.bytes.empty()) << c.keys;
    EXPECT_EQ(t.rig.program.label, rig.program.label) << c.keys;
  }
}

TEST_F(Printing, CentringIsJudgedByTheFirstCharacter) {
  for (const auto& [answer, centred] : std::vector<std::pair<std::string, bool>>{
           {"nope", false}, {"N", false}, {"yes", true}, {"y", true}}) {
    PrintRig t;
    t.run(printDialog, "y\r" + answer + "\r \r");
    EXPECT_EQ(t.rig.program.centreTitles, centred) << answer;
    EXPECT_EQ(t.rig.printer.bytes, t.cardBytes(centred)) << answer;
  }
}

TEST_F(Printing, ThePreviewThePaperPromptAndTheBand) {
  rig.program.label.side1Artist = "abc";
  run(printDialog, "y\ry\r");  // stops at the paper prompt
  EXPECT_TRUE(rig.printer.bytes.empty());
  EXPECT_FALSE(rig.program.cardPrinted);
  EXPECT_TRUE(rig.coloured(1, 1, 80, White, Black));
  for (int row = 2; row <= 21; ++row) EXPECT_TRUE(rig.coloured(row, 1, 79, Black, Cyan)) << row;
  EXPECT_EQ(rig.bg(2, 80), Black);
  EXPECT_EQ(rig.text(3, 22, 3), "abc");  // 24 - 1.5 = 22.5, an exact half, to the even 22
  EXPECT_EQ(rig.text(3, 56, 6), "Side-2");
  EXPECT_EQ(rig.text(4, 1, 38), std::string(8, ' ') + std::string(30, '-'));
  EXPECT_EQ(rig.text(4, 43, 30), std::string(30, '-'));
  EXPECT_EQ(rig.text(5, 22, 5), "First");  // 24 - 2
  EXPECT_EQ(rig.text(20, 56, 4), "Last");  // 58 - 2
  EXPECT_EQ(rig.trimmedRow(21), "");
  EXPECT_EQ(rig.text(23, 3, 73),
            "Insert paper into printer and place paper under bail, then press  Return ");
  EXPECT_TRUE(rig.coloured(23, 68, 8, Black, White));
  EXPECT_EQ(rig.cursorRow(), 23);
  EXPECT_EQ(rig.cursorColumn(), 76);

  PrintRig plain;
  plain.run(printDialog, "y\rn\r");
  EXPECT_EQ(plain.rig.text(3, 9, 6), "Side-1");
  EXPECT_EQ(plain.rig.text(3, 43, 6), "Side-2");
  EXPECT_EQ(plain.rig.text(5, 9, 5), "First");
  EXPECT_EQ(plain.rig.text(20, 43, 4), "Last");

  // A key goes on: the band while the card is sent, the preview kept.
  plain.run(printDialog, "y\rn\rq");
  const ScreenModel* band = nullptr;
  for (const ScreenModel& s : plain.rig.display.frames)
    if (s.cell(23, 33).ch == 'P' && s.cell(23, 35).ch == 'R') band = &s;
  ASSERT_NE(band, nullptr);
  for (int row = 22; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column) {
      const bool red = column <= 79;
      EXPECT_EQ(band->cell(row, column).bg, red ? Red : Black) << row << "," << column;
    }
  EXPECT_EQ(band->cell(23, 33).fg, Yellow);
  EXPECT_EQ(band->cell(5, 9).ch, 'F');  // over the preview
  EXPECT_TRUE(plain.rig.program.cardPrinted);
}

TEST_F(Printing, AfterACardTheReprintQuestionAndAFreshCardInTheOtherMode) {
  run(printDialog, "y\rn\r ");
  EXPECT_EQ(rig.printer.bytes, cardBytes(false));
  EXPECT_EQ(rig.printer.jobs, std::vector<std::string>{cardBytes(false)});
  EXPECT_EQ(rig.speaker.tones, Alert);
  EXPECT_EQ(rig.text(23, 23, 32), "Print THIS label again?  (y/n)  ");
  EXPECT_TRUE(rig.coloured(23, 29, 4, Yellow, Black));
  EXPECT_TRUE(rig.coloured(23, 23, 6, White, Black));
  EXPECT_EQ(rig.text(5, 9, 5), "First");  // the preview stays
  EXPECT_EQ(rig.text(22, 1, 79), std::string(79, ' '));

  rig.printer.bytes.clear();
  rig.speaker.tones.clear();
  run(printAgainQuestion, "x\rYes\ry\r ");  // x refused; Yes asks the centring again
  EXPECT_EQ(rig.printer.bytes, cardBytes(true));
  EXPECT_EQ(rig.speaker.tones.size(), 6u);  // tones before each question, and after the card
  run(printAgainQuestion, "nah\r");
  EXPECT_EQ(rig.text(23, 29, 20), "More to do?  (y/n)  ");
}

TEST_F(Printing, TheEndOfARunResetsThePrinterAndShowsTheTemplate) {
  // Through "More to do?" N after a card: the reset once, the template, the closing screen.
  Outcome out = run(printDialog, "y\rn\r n\rn\r");
  ASSERT_TRUE(out.keysRanOut);
  EXPECT_EQ(rig.printer.bytes, cardBytes(false) + Reset);
  EXPECT_EQ(rig.text(5, 1, 44), "    +-----------------------------+  <\xC4\xC4 cut");
  EXPECT_EQ(rig.text(14, 1, 60),
            "    | \xC4 \xC4 \xC4 \xC4 \xC4 \xC4 \xC4 \xC4 \xC4 \xC4 \xC4 \xC4 "
            "\xC4 \xC4 |  <\xC4\xC4 score and fold back");
  EXPECT_EQ(rig.text(17, 1, 35), "    |       ( your  name )        |");
  EXPECT_EQ(rig.text(21, 1, 35), "    \xB3                             \xB3");
  EXPECT_EQ(rig.text(22, 1, 36), "   cut                           cut");
  EXPECT_EQ(rig.text(5, 50, 24), " Label Cutting Template ");
  EXPECT_TRUE(rig.coloured(5, 50, 24, Yellow, Black));
  EXPECT_TRUE(rig.coloured(4, 50, 24, BrightWhite, Black));
  EXPECT_EQ(rig.text(10, 51, 23), "set to standard values.");
  EXPECT_EQ(rig.text(21, 48, 28), "    Press any key to end    ");
  EXPECT_TRUE(rig.coloured(20, 48, 28, Yellow, Red));
  EXPECT_TRUE(rig.coloured(1, 1, 80, Black, Black));
  EXPECT_TRUE(rig.coloured(25, 1, 80, Black, Black));
  EXPECT_TRUE(rig.coloured(12, 1, 4, Black, Cyan));

  // Keys typed while it is drawn are thrown away; the next one ends the run.
  rig.keys.typeAhead("abc");
  out = rig.run(cuttingTemplateScreen);
  ASSERT_TRUE(out.keysRanOut);
  rig.type(" ");
  out = rig.run(cuttingTemplateScreen);
  ASSERT_TRUE(out.ended);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_EQ(rig.cursorRow(), 22);
  EXPECT_EQ(rig.cursorColumn(), 1);
  EXPECT_NE(rig.trimmedRow(10), "");
  EXPECT_EQ(rig.bg(10, 1), Black);
}

TEST_F(Printing, ResetsAtTheEndOfARun) {
  struct Case {
    const char* how;
    std::string keys;  // from the print dialog
    std::string bytes;
    bool templateShown;
  };
  const std::string card = printed(rig.program.label, "Tape Club", false);
  const std::vector<Case> cases = {
      {"nothing printed, More to do? N", "n\rn\r", Reset, false},
      {"a card, More to do? N", "y\rn\r n\rn\r ", card + Reset, true},
      {"a card, then menu choice 5", "y\rn\r n\ry\r5\r ", card + Reset + Reset, true},
      {"nothing printed, menu choice 5", "n\ry\r5\r", "", false},
  };
  for (const Case& c : cases) {
    PrintRig t;
    const Outcome out = t.run(printDialog, c.keys);
    ASSERT_TRUE(out.ended) << c.how;
    EXPECT_EQ(out.exitCode, 0) << c.how;
    EXPECT_EQ(t.rig.printer.bytes, c.bytes) << c.how;
    EXPECT_EQ(t.rig.printer.job, "") << c.how << ": the last job reached the printer";
    EXPECT_EQ(t.wasShown(5, 50, " Label Cutting Template "), c.templateShown) << c.how;
    if (!c.templateShown) {
      EXPECT_EQ(t.rig.text(10, 4, 16), "Program end. Pri") << c.how;
      EXPECT_EQ(t.rig.cursorRow(), 19) << c.how;
    }
  }
}

// ---- The printer trap ----

// Setup from the menu, a card, and the end of the run, with the printer failing the send
// numbered `failing` after taking `take` of its bytes; a key is pressed at each NOT READY.
struct TrappedRun {
  std::string bytes;
  int notReadyScreens = 0;
  int sends = 0;
  bool ended = false;
};

// A `take` of -1 takes half of the failing step.
TrappedRun printEverything(int failing, int take) {
  PrintRig t;
  TrappedRun run;
  t.rig.printer.failSend = failing;
  t.rig.printer.takeBefore = take < 0 ? 0 : static_cast<std::size_t>(take);
  t.rig.printer.takeHalf = take < 0;
  t.rig.printer.onFailure = [&] { t.rig.keys.typeNext("k"); };
  t.run(printerSetupDialog, " ");
  const Outcome out = t.run(printDialog, "y\ry\r n\rn\r ");
  bool before = false;
  for (const ScreenModel& s : t.rig.display.frames) {
    std::string here;
    for (int i = 0; i < 9; ++i) here += static_cast<char>(s.cell(12, 20 + i).ch);
    const bool shown = here == "NOT READY" && s.cell(12, 9).ch == 'P';
    if (shown && !before) ++run.notReadyScreens;
    before = shown;
  }
  run.bytes = t.rig.printer.bytes;
  run.sends = t.rig.printer.sends;
  run.ended = out.ended;
  return run;
}

TEST(PrinterTrap, AnyFailingStepIsSentAgainAndNothingReachesThePaperTwice) {
  const TrappedRun clean = printEverything(0, 0);
  ASSERT_TRUE(clean.ended);
  ASSERT_EQ(clean.notReadyScreens, 0);
  ASSERT_GT(clean.sends, 60);
  for (int failing = 1; failing <= clean.sends; ++failing) {
    for (int take : {0, 1, -1}) {
      const TrappedRun faulty = printEverything(failing, take);
      ASSERT_TRUE(faulty.ended) << "step " << failing << " take " << take;
      EXPECT_EQ(faulty.notReadyScreens, 1) << "step " << failing;
      ASSERT_EQ(faulty.bytes, clean.bytes) << "step " << failing << " take " << take;
    }
  }
}

TEST_F(Printing, TheNotReadyScreen) {
  rig.printer.offLine = true;
  rig.printer.detail = "lp: The printer or class does not exist.";
  run(printerSetupDialog, " ");
  EXPECT_EQ(rig.text(12, 9, 64),
            "Printer is NOT READY -- place printer on-line and press any key.");
  EXPECT_TRUE(rig.coloured(12, 20, 9, Yellow, Black));
  EXPECT_TRUE(rig.coloured(12, 9, 11, White, Black));
  EXPECT_EQ(rig.text(13, 20, 9), std::string(9, '\xC4'));
  EXPECT_TRUE(rig.coloured(13, 20, 9, Yellow, Black));
  EXPECT_EQ(rig.text(16, 9, 46), "(Or, press  Ctrl   Break  now to end program.)");
  EXPECT_TRUE(rig.coloured(16, 9, 11, Yellow, Black));
  EXPECT_TRUE(rig.coloured(16, 20, 6, Black, White));
  EXPECT_TRUE(rig.coloured(16, 26, 1, White, Black));
  EXPECT_TRUE(rig.coloured(16, 27, 7, Black, White));
  EXPECT_TRUE(rig.coloured(16, 34, 19, White, Black));
  EXPECT_EQ(rig.text(18, 9, 40), "lp: The printer or class does not exist.");
  EXPECT_EQ(rig.speaker.tones, Failure);

  // Still off line after the key: the screen again; Ctrl+C ends the run there, and the job
  // that failed is given up, not sent again on the way out.
  PrintRig t;
  t.rig.printer.offLine = true;
  const Outcome ended = t.run(printerSetupDialog, " k" + key::CtrlC);
  ASSERT_TRUE(ended.ended);
  EXPECT_EQ(ended.exitCode, 130);
  EXPECT_EQ(t.rig.speaker.tones.size(), 4u);  // two NOT READY screens
  EXPECT_TRUE(t.rig.printer.bytes.empty());
  EXPECT_EQ(t.rig.printer.sends, 2);
  EXPECT_EQ(t.rig.printer.jobsAbandoned, 1);
  EXPECT_EQ(t.rig.printer.jobsEnded, 0);
}

// The printer's own word under the message: three rows of 72 columns, broken at blanks; what
// does not fit is cut, and the cut is marked.
TEST_F(Printing, TheReasonIsWrappedAtWordsAndACutIsMarked) {
  const std::string word10 = "abcdefghij";
  std::string words;  // 24 words of ten letters: 264 characters
  for (int i = 0; i < 24; ++i) words += (i ? " " : "") + word10;
  struct Case {
    std::string detail;
    std::vector<std::string> rows;  // rows 18-20, trailing blanks dropped
  } cases[] = {
      {"lp: queue gone", {"lp: queue gone", "", ""}},
      {std::string(72, 'x'), {std::string(72, 'x'), "", ""}},
      {std::string(60, 'a') + " " + std::string(20, 'b'),
       {std::string(60, 'a'), std::string(20, 'b'), ""}},
      {std::string(150, 'y'), {std::string(72, 'y'), std::string(72, 'y'), std::string(6, 'y')}},
      {std::string(300, 'z'),
       {std::string(72, 'z'), std::string(72, 'z'), std::string(69, 'z') + "..."}},
      {words, {words.substr(0, 65), words.substr(66, 65), words.substr(132, 65) + "..."}},
  };
  for (const Case& c : cases) {
    PrintRig t;
    t.rig.printer.offLine = true;
    t.rig.printer.detail = c.detail;
    t.run(printerSetupDialog, " ");
    for (int row = 0; row < 3; ++row) {
      std::string shown = t.rig.text(18 + row, 9, 72);
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_EQ(shown, c.rows[static_cast<std::size_t>(row)])
          << c.detail.substr(0, 20) << " row " << row;
    }
  }
}

// While a printer keeps the program waiting, the keyboard is watched: Ctrl+C ends the run at
// once, as SIGINT does, and other keys wait their turn like any typed ahead.
TEST_F(Printing, CtrlCWhileThePrinterKeepsTheProgramWaitingEndsTheRunAtOnce) {
  for (bool atTheEnd : {false, true}) {
    SCOPED_TRACE(atTheEnd ? "as the job ends" : "while sending");
    PrintRig t;
    int moments = 0;
    (atTheEnd ? t.rig.printer.waitsPerJobEnd : t.rig.printer.waitsPerSend) = 1000;
    t.rig.printer.onWait = [&] {
      if (++moments == 3) t.rig.keys.typeAhead("n");
      if (moments == 5) t.rig.keys.typeAhead(key::CtrlC);
    };
    const Outcome out = t.run(printerSetupDialog, " ");
    ASSERT_TRUE(out.ended);
    EXPECT_EQ(out.exitCode, 130);
    EXPECT_LT(moments, 10);
    EXPECT_EQ(t.rig.printer.jobsAbandoned, 1);
    EXPECT_EQ(t.rig.printer.jobsEnded, 0);
    EXPECT_EQ(t.rig.printer.sends, atTheEnd ? 5 : 1);
  }
}

// A print command that has the whole job and takes its time to end: the bottom row says so
// while it lasts, and the screen that was waiting comes back as it was.
TEST_F(Printing, APrintCommandThatIsFinishingSaysSoOnTheBottomRow) {
  rig.printer.waitsPerJobEnd = 20;
  const Outcome out = run(printerSetupDialog, " ");
  ASSERT_TRUE(out.keysRanOut);
  EXPECT_TRUE(wasShown(25, 2,
                       "The print command has the whole job and is finishing -- Ctrl+C ends the "
                       "run."));
  EXPECT_TRUE(menuShown());
  EXPECT_EQ(rig.trimmedRow(25), "");
  EXPECT_EQ(rig.cursorRow(), 23);
  EXPECT_EQ(rig.printer.jobs, std::vector<std::string>{SetupBytes});
}

TEST_F(Printing, AJobThatFailsAsItEndsIsRetriedAndTheWaitingScreenComesBack) {
  rig.printer.endJobFailuresLeft = 1;
  rig.printer.onFailure = [&] { rig.keys.typeNext("k"); };
  const Outcome out = run(printerSetupDialog, " ");
  ASSERT_TRUE(out.keysRanOut);
  EXPECT_TRUE(wasShown(12, 20, "NOT READY"));
  EXPECT_TRUE(menuShown()) << rig.dump();
  EXPECT_EQ(rig.cursorRow(), 23);
  EXPECT_EQ(rig.cursorColumn(), 61);
  EXPECT_EQ(rig.printer.jobs, std::vector<std::string>{SetupBytes});
}

TEST_F(Printing, APrinterFailureAfterARecallIsStillThePrinters) {
  // The recall has handlers of its own, gone with its work; a reset failing later is the
  // printer's, not a label file "not found".
  rig.writeFile("A.LBL", labelFileBytes(blankLabel()));
  const std::string card = cardBytes(false);
  run(printDialog, "y\rn\r n\ry\r2\ra\r");
  ASSERT_FALSE(rig.fileFailuresTrapped());
  rig.printer.failuresLeft = 1;
  rig.printer.onFailure = [&] { rig.keys.typeNext("k"); };
  const Outcome out = rig.run(quitScreen);
  EXPECT_TRUE(out.keysRanOut);
  EXPECT_TRUE(wasShown(12, 20, "NOT READY"));
  EXPECT_TRUE(wasShown(5, 50, " Label Cutting Template "));
  EXPECT_EQ(rig.printer.bytes, card + Reset + Reset);
}

}  // namespace
}  // namespace vorlix::test
