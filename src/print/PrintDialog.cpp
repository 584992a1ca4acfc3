#include <string>

#include "console/Colours.h"
#include "console/ScreenRoutines.h"
#include "print/Print.h"
#include "program/Program.h"

namespace vorlix {

namespace {

// The first character of the answer, or none for Return alone.
char firstOf(const std::string& answer) {
  return answer.empty() ? '\0' : answer.front();
}

}  // namespace

Step runPrintDialog(Program& p) {
  if (p.tapeTitlePending) return tapeTitleEntry;
  Console& c = p.console;
  resetPromptRows(c);
  blankRow(c, 23, 79);
  c.moveTo(23, 25);
  flushKeys(c);
  c.setColours(Yellow, Black);
  const std::string answer = upperCaseAscii(c.readField("Print this label now?  (y/n)  "));
  c.setColours(White, Black);
  if (answer == "Y") return centringQuestion;
  if (answer == "N") return askMoreToDo;
  alertTones(c);
  return runPrintDialog;
}

Step centringQuestion(Program& p) {
  Console& c = p.console;
  for (;;) {
    p.centreTitles = false;
    resetPromptRows(c);
    c.moveTo(23, 23);
    flushKeys(c);
    c.setColours(White, Black);
    const char answer = firstOf(c.readField("Want song titles centered?  (y/n)  "));
    if (answer == 'N' || answer == 'n') return printCard;
    if (answer == 'Y' || answer == 'y') {
      p.centreTitles = true;
      return printCard;
    }
    alertTones(c);
  }
}

Step printAgainQuestion(Program& p) {
  Console& c = p.console;
  for (;;) {
    alertTones(c);
    c.setColours(White, Black);
    blankRow(c, 22, 79);
    writeBlankLine(c, 79);
    c.writeText(std::string(79, ' '));
    c.moveTo(23, 23);
    c.setColours(White, Black);
    c.writeText("Print ");
    c.setColours(Yellow, Black);
    c.writeText("THIS");
    c.setColours(White, Black);
    flushKeys(c);
    const char answer = firstOf(c.readField(" label again?  (y/n)  "));
    if (answer == 'Y' || answer == 'y') return centringQuestion;
    if (answer == 'N' || answer == 'n') {
      c.clearScreen();
      return askMoreToDo;
    }
  }
}

Step askMoreToDo(Program& p) {
  Console& c = p.console;
  for (;;) {
    c.setColours(White, Black);
    c.clearScreen();
    flushKeys(c);
    c.moveTo(23, 29);
    c.setColours(Yellow, Black);
    const std::string answer = upperCaseAscii(c.readField("More to do?  (y/n)  "));
    c.setColours(White, Black);
    if (answer == "Y") return runOptionsMenu;
    if (answer == "N") return finishRun;
    alertTones(c);
  }
}

}  // namespace vorlix
