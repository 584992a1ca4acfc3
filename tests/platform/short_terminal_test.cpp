// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on terminals of 80x24: side by side with one of 80x25 given the same keys, it
// shows at every question every text of the taller one, one blank row left out. And every way a
// run is cut short leaves the shell's next line under everything the program showed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/TerminalSession.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

const std::string Binary = VORLIX_BINARY;

std::vector<std::string> rowsOf(const TerminalSession& s) {
  std::vector<std::string> rows;
  for (int r = 1; r <= s.rows(); ++r) rows.push_back(s.row(r));
  return rows;
}

// Whether `low` shows `tall` with one blank row of it left out, the cursor on the same text.
bool showsAllOf(const TerminalSession& low, const TerminalSession& tall) {
  const std::vector<std::string> full = rowsOf(tall);
  const std::vector<std::string> shown = rowsOf(low);
  const auto [row, column] = tall.cursor();
  for (std::size_t out = 0; out < full.size(); ++out) {
    if (!full[out].empty()) continue;
    std::vector<std::string> without = full;
    without.erase(without.begin() + static_cast<long>(out));
    const int cursorRow = row - (static_cast<int>(out) + 1 < row ? 1 : 0);
    if (without == shown && low.cursor() == std::pair{cursorRow, column}) return true;
  }
  return false;
}

// A directory with the owner file, the printer writing into a file there.
struct Place {
  TempDir dir;
  Place() { std::ofstream(dir.path() / "vorlix.usr", std::ios::binary) << "\"Tape Club\"\r\n"; }
  std::vector<std::string> printer() const {
    return {"VORLIX_PRINTER=file:" + (dir.path() / "card.prn").string()};
  }
};

class SideBySide {
 public:
  SideBySide()
      : tall_(tallPlace_.dir.path(), {Binary}, tallPlace_.printer(), 25),
        low_(lowPlace_.dir.path(), {Binary}, lowPlace_.printer(), 24) {}

  // Both show the tall one's question at `row`, `column` (or its `text`, the last the screen
  // draws before it waits for a key); then both get `keys`.
  void at(int row, int column, const std::string& keys) {
    ASSERT_TRUE(tall_.waitForCursor(row, column)) << tall_.screen();
    compare(keys);
  }
  void atText(const std::string& text, const std::string& keys) {
    ASSERT_TRUE(tall_.waitForText(text)) << tall_.screen();
    compare(keys);
  }
  void ended() {
    EXPECT_EQ(tall_.waitForExit(), 0);
    EXPECT_EQ(low_.waitForExit(), 0);
  }

 private:
  void compare(const std::string& keys) {
    ASSERT_TRUE(low_.waitFor([&] { return showsAllOf(low_, tall_); }))
        << "80x25:\n"
        << tall_.screen() << "80x24:\n"
        << low_.screen();
    tall_.type(keys);
    low_.type(keys);
  }

  Place tallPlace_;
  Place lowPlace_;
  TerminalSession tall_;
  TerminalSession low_;
};

TEST(ShortTerminal, ShowsEveryTextOfEveryScreenOnTheWayThroughALabel) {
  SideBySide s;
  ASSERT_NO_FATAL_FAILURE(s.atText("(press any key to continue)", " "));
  ASSERT_NO_FATAL_FAILURE(s.at(23, 61, "1\r"));  // the menu
  ASSERT_NO_FATAL_FAILURE(s.at(3, 37, "The Reds\r"));
  ASSERT_NO_FATAL_FAILURE(s.at(5, 37, "The Blues\r"));
  ASSERT_NO_FATAL_FAILURE(s.at(8, 57, "y\r"));
  const std::vector<std::string> songs{"Morning", "Noon", "Evening", "North", "", "South"};
  for (int column : {9, 43}) {
    for (int line = 1; line <= 16; ++line) {
      const int slot = line - 1 + (column == 9 ? 0 : 3);
      const auto i = static_cast<std::size_t>(slot);
      const bool typed = line <= 3;
      ASSERT_NO_FATAL_FAILURE(s.at(line + 2, column, (typed ? songs[i] : "") + "\r"));
    }
  }
  ASSERT_NO_FATAL_FAILURE(s.at(23, 57, "n\r"));  // the review: not correct yet
  ASSERT_NO_FATAL_FAILURE(s.at(23, 60, "1\r"));  // corrections to side 1
  for (int line = 1; line <= 16; ++line)
    ASSERT_NO_FATAL_FAILURE(s.at(line + 2, 46, line == 1 ? "Dawn\r" : "\r"));
  ASSERT_NO_FATAL_FAILURE(s.at(23, 57, "y\r"));  // now correct
  ASSERT_NO_FATAL_FAILURE(s.at(20, 13, "Summer Mix\r"));
  ASSERT_NO_FATAL_FAILURE(s.at(21, 13, "\r"));
  ASSERT_NO_FATAL_FAILURE(s.at(23, 60, "n\r"));  // not saved
  ASSERT_NO_FATAL_FAILURE(s.at(23, 55, "y\r"));  // printed
  ASSERT_NO_FATAL_FAILURE(s.at(23, 58, "y\r"));  // centred
  ASSERT_NO_FATAL_FAILURE(s.atText("then press", " "));
  ASSERT_NO_FATAL_FAILURE(s.at(23, 55, "n\r"));                    // not printed again
  ASSERT_NO_FATAL_FAILURE(s.at(23, 49, "n\r"));                    // nothing more to do
  ASSERT_NO_FATAL_FAILURE(s.atText("Press any key to end", " "));  // the cutting template
  s.ended();
}

// Cut short at a question, the run leaves the cursor at the start of the line under the last row
// that shows anything (the artists' screen: its green box ends on row 23, and at 24 rows too, as
// its row 25 is left out), the rows from there down blank and the rows above as they were. The
// title screen is blue to its last row: the terminal moves up a line for the shell's.
TEST(ShortTerminal, ARunCutShortLeavesTheNextLineUnderEverythingShown) {
  enum class How { CtrlC, Terminate, Interrupt };
  struct Case {
    int rows;
    bool atTitle;  // else at the first artist's name
    How how;
    int below;  // the cursor's row after the run; past the last row when the terminal moves up
  };
  const Case cases[] = {
      {25, false, How::CtrlC, 24},     {24, false, How::CtrlC, 24},    {25, true, How::CtrlC, 26},
      {24, false, How::Terminate, 24}, {25, true, How::Interrupt, 26},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.rows) + " rows, " +
                             (c.atTitle ? "the title" : "the artist") + ", way " +
                             std::to_string(static_cast<int>(c.how));
    Place place;
    TerminalSession s(place.dir.path(), {Binary}, place.printer(), c.rows);
    ASSERT_TRUE(s.waitForText("(press any key to continue)")) << what << "\n" << s.screen();
    if (!c.atTitle) {
      s.type(" ");
      ASSERT_TRUE(s.answer(23, 61, "1")) << what << "\n" << s.screen();
      ASSERT_TRUE(s.waitForCursor(3, 37)) << what << "\n" << s.screen();
      s.type("The Re");
      ASSERT_TRUE(s.waitForText("The Re")) << what << "\n" << s.screen();
    }
    std::vector<std::string> before = rowsOf(s);
    int below = c.below;
    if (below > s.rows()) {
      before.erase(before.begin());
      below = s.rows();
    }
    switch (c.how) {
      case How::CtrlC:
        s.type("\x03");
        break;
      case How::Terminate:
        ::kill(s.pid(), SIGTERM);
        break;
      case How::Interrupt:
        ::kill(s.pid(), SIGINT);
        break;
    }
    const int status = s.waitForExit();
    if (c.how == How::CtrlC)
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << what << ": " << status;
    else
      EXPECT_TRUE(WIFSIGNALED(status)) << what << ": " << status;
    EXPECT_EQ(s.cursor(), (std::pair{below, 1})) << what << "\n" << s.screen();
    const std::vector<std::string> after = rowsOf(s);
    for (int r = 1; r <= s.rows(); ++r) {
      const auto i = static_cast<std::size_t>(r - 1);
      EXPECT_EQ(after[i], r < below ? before[i] : "") << what << ", row " << r;
    }
  }
}

}  // namespace
}  // namespace vorlix::test
