// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <pthread.h>

#include <optional>

#include "entry/Entry.h"
#include "owner/Owner.h"
#include "print/Print.h"
#include "storage/Storage.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

// Runs the program, or a single screen of it, on a test rig and then checks the screen cells, the
// keys left over, the printed bytes and the outcome. Answers are queued with type, while typeAhead
// gives keys that are already waiting when a screen looks at the keyboard. A run stops either at a
// wait with no key left (keysRanOut) or because the program finished (ended, with an exit code),
// so queuing too few keys is how a test halts on the screen it wants to see. The later tests
// install file and printer handlers by scope and provoke failures, to pin down which handler gets
// them.
std::string frameRow(const ScreenModel& s, int row, int column, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out += static_cast<char>(s.cell(row, column + i).ch);
  return out;
}

// A run that starts with an owner file in place, so start-up goes straight to the menu.
class StartedRig : public Rig {
 public:
  // The file has to exist before run is called, since start-up looks for it then. Tests of the
  // first-run dialog use a plain Rig instead.
  StartedRig() { writeFile("vorlix.usr", ownerFileBytes("Tape Club")); }
};

// No key is queued except the early ones, so stopping with keysRanOut and nothing left shows both
// that the early keys were dropped and that the screen then waited for a new one.
TEST(TitleScreen, IsDrawnOnBlueAndWaitsForAKeyPressedAfterIt) {
  StartedRig rig;
  rig.keys.typeAhead("xy\r");  // typed while it is drawn: thrown away
  const Outcome out = rig.run();
  ASSERT_TRUE(out.keysRanOut);
  EXPECT_EQ(rig.keys.left(), 0u);
  EXPECT_TRUE(rig.coloured(1, 1, 80, BrightWhite, Blue) || rig.bg(1, 1) == Blue);
  // ASSERT stops at the first wrong cell; with EXPECT one wrong background could report 2000
  // failures.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(rig.bg(r, c), Blue) << r << "," << c;
  // The size of a trimmed row is its last column that is not blank. The banner is 47 columns wide
  // from column 17, so a full row ends at 17 + 47 - 1 = 63, and the rows between the first and the
  // last must stop at least one column short of it.
  EXPECT_EQ(rig.trimmedRow(4).size(), 63u);  // the banner's first row ends at column 63
  EXPECT_EQ(rig.trimmedRow(13).size(), 63u);
  for (int r = 5; r <= 12; ++r) EXPECT_LE(rig.trimmedRow(r).size(), 62u) << r;
  for (int r = 4; r <= 13; ++r) {
    EXPECT_EQ(rig.text(r, 1, 16), std::string(16, ' ')) << r;
    for (char ch : rig.text(r, 17, 47)) EXPECT_TRUE(ch == ' ' || ch == '\xDB' || ch == '\xDC');
    EXPECT_TRUE(rig.coloured(r, 17, 47, BrightWhite, Blue)) << r;
  }
  EXPECT_EQ(rig.text(16, 17, 47), "------------------ Ver 5.5 --------------------");
  EXPECT_TRUE(rig.coloured(16, 17, 47, BrightWhite, Blue));
  // Checks that some text stands here without fixing its wording.
  EXPECT_NE(rig.text(19, 29, 10), std::string(10, ' '));
  EXPECT_EQ(rig.fg(19, 29), White);
  EXPECT_EQ(rig.text(23, 27, 27), "(press any key to continue)");
  EXPECT_TRUE(rig.coloured(23, 27, 27, Yellow, Blue));
}

TEST(StartUp, ReadsTheOwnerFileThenShowsTheMenu) {
  StartedRig rig;
  // Must be set before the run: the check message has been replaced by the menu when the run
  // stops, so it can be found only in the recorded frames.
  rig.display.keepFrames = true;
  rig.type(key::F1);  // a key without a character ends the title screen too
  const Outcome out = rig.run();
  ASSERT_TRUE(out.keysRanOut);
  EXPECT_EQ(rig.program.ownerName, "Tape Club");
  EXPECT_EQ(rig.text(3, 18, 44), "               O p t i o n s                ");

  // The check message was shown on blue before the menu.
  bool shown = false;
  for (const ScreenModel& f : rig.display.frames) {
    if (frameRow(f, 11, 26, 29) == "Checking \"User Name\" data ...") {
      shown = true;
      EXPECT_EQ(f.cell(11, 26).fg, Yellow);
      EXPECT_EQ(f.cell(1, 1).bg, Blue);
    }
  }
  EXPECT_TRUE(shown);
  // The clock adds up the waiting the program asked for. Its length is left open; the test needs
  // only that there was some.
  EXPECT_GT(rig.clock.slept.count(), 0);

  EXPECT_FALSE(rig.program.cardPrinted);
  EXPECT_EQ(rig.printer.bytes, "");
  // Reading the owner file must neither rewrite it nor leave another file beside it.
  EXPECT_EQ(rig.files(), std::vector<std::string>{"vorlix.usr"});
  EXPECT_EQ(rig.readFile("vorlix.usr"), ownerFileBytes("Tape Club"));
}

TEST(StartUp, AnUnreadableOwnerFileHandsOverToTheFirstRunDialog) {
  // The empty string stands for a file of no bytes and the null pointer for no file. The casts
  // give both elements one type, without which the braced list could not be deduced.
  for (const char* bytes : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    Rig rig;
    if (bytes) rig.writeFile("vorlix.usr", bytes);
    rig.type(" ");
    EXPECT_TRUE(rig.run().keysRanOut);
    EXPECT_EQ(rig.text(22, 8, 10), "Your Name:") << rig.dump();
    EXPECT_FALSE(rig.fileFailuresTrapped()) << "start-up's handler went with its work";
  }
}

// GoogleTest builds a new fixture for each test, but within one test the rig keeps its screen,
// tones and program state from run to run.
class Menu : public ::testing::Test {
 protected:
  Rig rig;
};

TEST_F(Menu, IsDrawnExactly) {
  rig.console.setColours(Yellow, Red);  // whatever the last screen left
  rig.console.writeText("leftover");
  rig.run(optionsMenu);
  EXPECT_EQ(rig.text(1, 1, 8), "        ");
  EXPECT_EQ(rig.text(2, 18, 44), std::string(44, '\xC4'));
  EXPECT_TRUE(rig.coloured(2, 18, 44, White, Blue));
  EXPECT_TRUE(rig.coloured(3, 18, 44, BrightWhite, Blue));
  EXPECT_TRUE(rig.coloured(4, 18, 44, White, Blue));
  const std::pair<int, const char*> items[] = {{9, "Enter New Label "},
                                               {11, "Recall Previous Label From Disk "},
                                               {13, "Edit \"User\" Name "},
                                               {15, "Send Printer Setup String "},
                                               {17, "Quit "}};
  int number = 1;
  for (const auto& [row, item] : items) {
    const int length = static_cast<int>(std::string(item).size());
    EXPECT_EQ(rig.text(row, 18, length), item);
    EXPECT_TRUE(rig.coloured(row, 18, length, White, Black));
    EXPECT_EQ(rig.text(row, 18 + length, 41 - length), std::string(41 - length, '\xC4'));
    EXPECT_TRUE(rig.coloured(row, 18 + length, 42 - length, Brown, Black));
    EXPECT_EQ(rig.text(row, 59, 3), "\x10 " + std::to_string(number++));
    EXPECT_TRUE(rig.coloured(row, 60, 2, White, Black));
  }
  EXPECT_EQ(rig.text(19, 18, 44), std::string(44, '\xDC'));
  EXPECT_TRUE(rig.coloured(19, 18, 44, LightGreen, Black));

  EXPECT_EQ(rig.trimmedRow(23),
            std::string(17, ' ') + "(Select by Number) " + std::string(22, '\xC4') + "\x10");
  EXPECT_TRUE(rig.coloured(23, 18, 11, White, Black));
  EXPECT_TRUE(rig.coloured(23, 29, 6, BrightWhite, Black));
  EXPECT_TRUE(rig.coloured(23, 37, 29, Brown, Black));
  EXPECT_EQ(rig.cursorRow(), 23);
  EXPECT_EQ(rig.cursorColumn(), 61);
}

TEST_F(Menu, DispatchesOnTheNumberTheAnswerBeginsWith) {
  // Here refusals counts the answers turned down before the accepted one: in
  // "\r0\r6\r-1\rx\r5.0001\r9e0\r1\r" seven are refused and the final 1 is taken. A fraction
  // within the range falls through to the last item, so 2.5 quits, while 5.0001 is too large. "1
  // 2" is refused because it reads as 12.
  const struct {
    const char* typed;
    Step next;
    int refusals;
  } cases[] = {
      {"1\r", newLabelEntry, 0},
      {"2\r", recallDialog, 0},
      {"3 and letters\r", ownerNameQuestion, 0},
      {"4\r", printerSetupDialog, 0},
      {"5\r", quitScreen, 0},
      {"2.5\r", quitScreen, 0},
      {"  +1  \r", newLabelEntry, 0},
      {"\r0\r6\r-1\rx\r5.0001\r9e0\r1\r", newLabelEntry, 7},
      {"1,2\r\"1,2\"\r", newLabelEntry, 0},  // redone by the line input, then quoted
      // Read as VAL reads: an exponent, a leading sign or point, blanks inside the number.
      {"1e0\r", newLabelEntry, 0},
      {"+2\r", recallDialog, 0},
      {"3abc\r", ownerNameQuestion, 0},
      {"2 .5\r", quitScreen, 0},
      {".5\r1 2\r2e-0000001\r1e400\r1e-400\r-1e999\r4\r", printerSetupDialog, 6},
  };
  for (const auto& c : cases) {
    // The rig is shared by the cases, so old tones would be counted again. For the same reason a
    // case must use up its keys, or they would answer the next one.
    rig.speaker.tones.clear();
    rig.type(c.typed);
    // The screen is called directly, not through run, so the step it returns can be compared
    // without that next screen being executed.
    EXPECT_EQ(optionsMenu(rig.program), c.next) << c.typed;
    EXPECT_EQ(rig.speaker.tones.size(), 2u * static_cast<std::size_t>(c.refusals)) << c.typed;
    EXPECT_EQ(rig.keys.left(), 0u) << c.typed;
  }
}

// Asked again, the field is blank to the end of the row, however long the answer was.
TEST(MenuAnswers, ARefusedAnswerRedrawsTheSelectLine) {
  // The answer starts in column 61, so the 19 zeros reach column 79. After the refusal the arrow
  // and 21 blanks must fill columns 59 to 80 again, with nothing spilled onto row 24.
  for (const char* answer : {"99999", "123456789", "0000000000000000000"}) {
    Rig rig;
    rig.type(std::string(answer) + "\r");
    rig.run(optionsMenu);
    EXPECT_EQ(rig.speaker.tones, (std::vector<Tone>{{1760, 1}, {1397, 1}})) << answer;
    EXPECT_EQ(rig.text(23, 59, 22), "\x10" + std::string(21, ' ')) << answer;
    EXPECT_EQ(rig.trimmedRow(24), "") << answer;
    EXPECT_EQ(rig.cursorRow(), 23);
    EXPECT_EQ(rig.cursorColumn(), 61);
  }
}

TEST_F(Menu, KeysTypedWhileItIsDrawnDoNotAnswerIt) {
  // Had these keys been accepted the program would have quit, so stopping for want of keys proves
  // that they were discarded.
  rig.keys.typeAhead("5\r");
  const Outcome out = rig.run(optionsMenu);
  EXPECT_TRUE(out.keysRanOut);
  EXPECT_EQ(rig.keys.left(), 0u);
}

TEST_F(Menu, QuitWithoutACardShowsTheEndScreen) {
  rig.type("5\r");
  const Outcome out = rig.run(optionsMenu);
  ASSERT_TRUE(out.ended);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_EQ(rig.printer.bytes, "");
  for (int r : {9, 11}) EXPECT_TRUE(rig.coloured(r, 1, 80, BrightWhite, Red)) << r;
  EXPECT_EQ(rig.row(10),
            "   Program end. Printer has been reset to it's standard (default) attributes.   ");
  EXPECT_TRUE(rig.coloured(10, 1, 80, BrightWhite, Red));
  EXPECT_EQ(rig.trimmedRow(16),
            std::string(17, ' ') + "You can press  F3  to re-start this program.");
  EXPECT_TRUE(rig.coloured(16, 18, 14, White, Black));
  EXPECT_TRUE(rig.coloured(16, 32, 4, Gray, White));
  EXPECT_TRUE(rig.coloured(16, 36, 26, White, Black));
  EXPECT_EQ(rig.trimmedRow(8), "");
  EXPECT_EQ(rig.trimmedRow(12), "");
  EXPECT_EQ(rig.cursorRow(), 19);
  EXPECT_EQ(rig.cursorColumn(), 1);
}

// The reset is sent by quitScreen itself, before the end screen is drawn, and depends on
// cardPrinted. The bytes are ESC @, the ESC/P command that initialises the printer, and a line
// end.
TEST_F(Menu, QuitAfterACardResetsThePrinterAndFinishesTheRun) {
  rig.program.cardPrinted = true;
  EXPECT_EQ(quitScreen(rig.program), Step(runEndScreen));
  EXPECT_EQ(rig.printer.bytes, "\x1b@\r\n");
}

// Runs the program on a thread with a small stack: if screens nested instead of returning
// to the step loop, thousands of menu round trips would overflow it.
TEST(StepLoop, TheStackStaysFlatOverThousandsOfRoundTrips) {
  StartedRig rig;
  rig.type(" ");
  constexpr int RoundTrips = 20000;
  // One round trip opens the new label entry with 1 and comes back to the menu with a slash.
  for (int i = 0; i < RoundTrips; ++i) rig.type("1\r/\r");
  rig.type("5\r");

  // A pthread start routine takes a single pointer, so this carries the rig in and the outcome
  // back. It lives on the test's own stack, which is sound because the thread is joined before the
  // test goes on.
  struct Job {
    Rig* rig;
    Outcome outcome;
  } job{&rig, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // One mebibyte over 20000 round trips leaves about 52 bytes for a trip, less than nested screen
  // calls would need, so nesting cannot go unnoticed.
  pthread_attr_setstacksize(&attributes, 1024 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* arg) -> void* {
                  auto* j = static_cast<Job*>(arg);
                  j->outcome = j->rig->run();
                  return nullptr;
                },
                &job),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_TRUE(job.outcome.ended);
  EXPECT_EQ(job.outcome.exitCode, 0);
  EXPECT_EQ(rig.keys.left(), 0u);
}

// Screens for the failure tests.
Step failingRead(Program& p) {
  // The rig has no such file, so the open throws and the return below is not reached; it is there
  // because the function must return a Step.
  p.console.openForReading("MISSING.TXT");
  return Step{};
}
// Writes a line first, so the screen proves that the handler ran before it failed in its turn.
Step handlerThatFails(Program& p) {
  p.console.writeLine("in the handler");
  return failingRead(p);
}
Step trapThenFail(Program& p) {
  const OnFileFailure handler(p.console.trap(), handlerThatFails);
  return failingRead(p);
}
// Lives outside the screens because they are handed nothing but the Program. A test that uses it
// must set it to 0 first.
int screensAfterRecovery = 0;
Step trapAgain(Program& p);
Step recovered(Program&) {
  ++screensAfterRecovery;
  // The first and second recovery go back to the failing screen and the third returns an empty
  // step, which ends the run with code 0 and the count at 3.
  return screensAfterRecovery < 3 ? Step(trapAgain) : Step{};
}
Step trapAgain(Program& p) {
  const OnFileFailure handler(p.console.trap(), recovered);
  return failingRead(p);
}

TEST(ErrorTrap, AFailureWithNoHandlerEndsTheProgramWithADescription) {
  Rig rig;
  // Leaves the cursor in the middle of row 5, so the description has to start on a line of its
  // own, row 6 from column 1.
  rig.console.moveTo(5, 10);
  const Outcome out = rig.run(failingRead);
  ASSERT_TRUE(out.ended);
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_NE(out.description.find("File not found"), std::string::npos);
  EXPECT_EQ(rig.trimmedRow(6), out.description);
}

TEST(ErrorTrap, AFailureInsideAHandlerIsNotTrapped) {
  Rig rig;
  const Outcome out = rig.run(trapThenFail);
  ASSERT_TRUE(out.ended);
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(rig.trimmedRow(1), "in the handler");
}

TEST(ErrorTrap, AHandlerThatContinuedLeavesLaterFailuresTrapped) {
  Rig rig;
  screensAfterRecovery = 0;
  const Outcome out = rig.run(trapAgain);
  ASSERT_TRUE(out.ended);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_EQ(screensAfterRecovery, 3);
}

// A handler takes the failures of its own scope, is given the failure, and is gone with the
// scope, however it ends: the one outside it is back.
TEST(ErrorTrap, AHandlerTakesTheFailuresOfItsScopeOnly) {
  Rig rig;
  std::string taken;
  auto screen = [&taken](const std::string& name) {
    // The name is captured by copy because the outer lambda's parameter is gone when the handler
    // runs; taken is captured by reference so that the handlers write to one log.
    return [&taken, name](Program&, const DeviceFailure& failure) {
      taken += name + ":" + describe(failure.kind()) + " ";
      return Step{};
    };
  };
  // Does the step loop's part: a trapped failure arrives as ContinueAt, carrying the screen to go
  // on with, and that screen is called here after the throw.
  auto failingOpen = [&] {
    try {
      rig.console.openForReading("MISSING.TXT");
    } catch (const ContinueAt& handled) {
      handled.screen(rig.program);
    }
  };
  {
    const OnFileFailure outer(rig.console.trap(), screen("outer"));
    {
      const OnFileFailure inner(rig.console.trap(), screen("inner"));
      failingOpen();
    }
    failingOpen();
    // This ContinueAt is caught and dropped without calling its screen, so "unwound" must not
    // appear in the log. The open after it shows that the outer handler is in force again.
    try {
      const OnFileFailure unwound(rig.console.trap(), screen("unwound"));
      rig.console.openForReading("MISSING.TXT");
    } catch (const ContinueAt&) {  // the failure left the scope: its handler with it
    }
    failingOpen();
  }
  EXPECT_EQ(taken, "inner:File not found outer:File not found outer:File not found ");
  EXPECT_FALSE(rig.fileFailuresTrapped());
}

TEST(ErrorTrap, APrinterFailureAlwaysGoesToThePrinterHandler) {
  // Whichever file handler is installed, or none.
  for (bool fileHandler : {true, false}) {
    Rig rig;
    int printerShown = 0;
    const ErrorTrap::PrinterHandler printer(rig.console.trap(),
                                            [&](const PrinterFailure&) { ++printerShown; });
    // The optional lets the file handler be installed in one case only and still last to the end
    // of the loop body.
    std::optional<OnFileFailure> file;
    if (fileHandler) file.emplace(rig.console.trap(), endProgramScreen);
    // Two tries fail and the third succeeds. A printer handler that returns means try again, so it
    // is called twice and the text reaches the paper once.
    rig.printer.failuresLeft = 2;
    rig.console.printLine("x");
    EXPECT_EQ(printerShown, 2);
    EXPECT_EQ(rig.printer.bytes, "x\r\n");
  }
}

TEST(ErrorTrap, APrinterFailureWithNoPrinterHandlerEndsTheRun) {
  Rig rig;
  const OnFileFailure file(rig.console.trap(), endProgramScreen);
  rig.printer.offLine = true;
  try {
    rig.console.printText("x");
    FAIL() << "the failure was not reported";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(exit.description, "Printer not ready: printer off line");
  }
}

TEST(ErrorTrap, APrinterHandlerBringsBackTheOneBeforeItHoweverItEnds) {
  Rig rig;
  int outer = 0;
  const ErrorTrap::PrinterHandler run(rig.console.trap(), [&](const PrinterFailure&) { ++outer; });
  try {
    const ErrorTrap::PrinterHandler inner(rig.console.trap(),
                                          [](const PrinterFailure&) { throw 1; });
    rig.printer.failuresLeft = 1;
    rig.console.printText("x");  // the inner handler throws out of the scope
  } catch (int) {
  }
  EXPECT_FALSE(rig.console.trap().handlingPrinter());  // reset although the handler threw
  rig.printer.failuresLeft = 1;
  // The outer handler returns, so y is tried again and printed. The x is missing from the paper
  // because the inner handler threw instead of returning.
  rig.console.printText("y");
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(rig.printer.bytes, "y");
}

TEST(Break, CtrlCEndsTheRunAtAnyWait) {
  // The three strings reach Ctrl+C at the title screen, at the empty menu prompt and after a
  // character has been typed there. Code 130 is the shell convention for an interrupt, 128 + 2.
  for (const std::string& keys : {key::CtrlC, " " + key::CtrlC, " 1" + key::CtrlC}) {
    StartedRig rig;
    rig.type(keys);
    const Outcome out = rig.run();
    ASSERT_TRUE(out.ended);
    EXPECT_EQ(out.exitCode, 130);
  }
  StartedRig rig;
  rig.type(" ");
  rig.keys.typeAhead(key::CtrlC);  // also while keys are being thrown away
  EXPECT_TRUE(rig.run().ended);
}

}  // namespace
}  // namespace vorlix::test
