// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/Card.h"

#include "card/PrinterCodes.h"
#include "console/Console.h"
#include "console/PrinterChannel.h"
#include "label/Centring.h"
#include "text/Characters.h"

namespace vorlix {

namespace {

// The rule under each artist, as long as an artist's name may be.
const std::string Rule(NameLength, '-');
const std::string Indent(4, ' ');

class CardWriter {
 public:
  explicit CardWriter(std::vector<PrintStep>& steps) : steps_(steps) {}

  void text(std::string text) { steps_.push_back({PrintStep::Text, 0, std::move(text)}); }
  void line(std::string text = {}) { steps_.push_back({PrintStep::Line, 0, std::move(text)}); }
  void tabTo(int column, std::string text = {}) {
    steps_.push_back({PrintStep::TabTo, column, std::move(text)});
  }
  void tabToLine(int column, std::string text) {
    steps_.push_back({PrintStep::TabToLine, column, std::move(text)});
  }

 private:
  std::vector<PrintStep>& steps_;
};

// A text field as it goes to the printer. A label or owner file can hold bytes that typing
// cannot (ESC, form feed, NUL, shift in and out), which would change the printer's mode or
// page: each control byte is printed as a blank. The stored field stays as it is.
std::string onPaper(std::string text) {
  for (char& c : text)
    if (isAsciiControl(c)) c = ' ';
  return text;
}

LabelRecord onPaper(const LabelRecord& stored) {
  LabelRecord printed = stored;
  for (std::string* field :
       {&printed.side1Artist, &printed.side2Artist, &printed.titleLine1, &printed.titleLine2})
    *field = onPaper(std::move(*field));
  for (int side : {1, 2})
    for (std::string& title : printed.titles(side)) title = onPaper(std::move(title));
  return printed;
}

}  // namespace

std::vector<PrintStep> cardSteps(const CardContent& card) {
  const LabelRecord label = onPaper(card.label);
  const std::string ownerName = onPaper(card.ownerName);
  constexpr int right = FrameRightColumn;
  std::vector<PrintStep> steps;
  CardWriter out(steps);

  auto cornerMarks = [&] {
    out.text(" +-");
    out.tabToLine(right - 1, "-+");
  };
  auto sideMarks = [&] {
    out.text(" |");
    out.tabToLine(right, "|");
  };
  auto foldLine = [&] {
    out.text("-");
    out.tabTo(right);
    out.line("-");
  };
  // A pair of texts side by side: the side-1 column, then the side-2 column.
  auto pair = [&](const std::string& side1, const std::string& side2, bool artists) {
    if (card.centred) {
      const int at1 =
          artists ? centredStart(20, fieldLength(side1)) : centredStartCut(20, fieldLength(side1));
      const int at2 =
          artists ? centredStart(54, fieldLength(side2)) : centredStartCut(54, fieldLength(side2));
      out.tabTo(at1, side1);
      out.tabToLine(at2, side2);
    } else {
      out.text(Indent + side1);
      out.tabToLine(39, side2);
    }
  };

  out.line();
  cornerMarks();
  sideMarks();
  pair(label.side1Artist, label.side2Artist, true);
  out.text(Indent + Rule);
  out.tabToLine(39, Rule);
  for (int i = 1; i <= LabelRecord::Lines; ++i)
    pair(label.side1Titles[i], label.side2Titles[i], false);
  foldLine();
  if (isBlank(label.titleLine2)) {
    out.line();
    out.tabToLine(centredStartCut(37, fieldLength(label.titleLine1)), label.titleLine1);
    out.line();
  } else {
    out.tabToLine(centredStartCut(37, fieldLength(label.titleLine1)), label.titleLine1);
    out.line();
    out.tabToLine(centredStartCut(37, fieldLength(label.titleLine2)), label.titleLine2);
  }
  foldLine();
  out.line();
  out.tabToLine(centredStart(37, fieldLength(ownerName)), ownerName);
  out.line();
  sideMarks();
  cornerMarks();
  for (int i = 0; i < 8; ++i) out.line();
  return steps;
}

namespace {

// Sends each step through a sink that has the three channel operations.
template <class Sink>
void sendAll(Sink& sink, const std::vector<PrintStep>& steps) {
  for (const PrintStep& step : steps) {
    switch (step.kind) {
      case PrintStep::Text:
        sink.text(step.text);
        break;
      case PrintStep::Line:
        sink.line(step.text);
        break;
      case PrintStep::TabTo:
        sink.tabTo(step.column, step.text, false);
        break;
      case PrintStep::TabToLine:
        sink.tabTo(step.column, step.text, true);
        break;
    }
  }
}

// The console's printer steps, each under the printer trap.
struct TrappedSteps {
  Console& console;
  void text(std::string_view text) { console.printText(text); }
  void line(std::string_view text) { console.printLine(text); }
  void tabTo(int column, std::string_view text, bool endLine) {
    if (endLine)
      console.printTabToLine(column, text);
    else
      console.printTabTo(column, text);
  }
};

}  // namespace

void printSteps(Console& console, const std::vector<PrintStep>& steps) {
  TrappedSteps sink{console};
  sendAll(sink, steps);
}

void printSteps(PrinterChannel& channel, const std::vector<PrintStep>& steps) {
  sendAll(channel, steps);
}

}  // namespace vorlix
