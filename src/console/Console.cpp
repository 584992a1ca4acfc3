// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/Console.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "console/ScopeGuard.h"
#include "text/Blanks.h"
#include "text/Characters.h"

namespace vorlix {

namespace {

// A typed answer as a field: nullopt means "Redo from start".
std::optional<std::string> typedField(std::string_view line) {
  std::string_view text = trimBlanks(line);
  if (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    const auto close = text.find('"');
    // Without a closing quote the rest of the line is the field, commas included.
    if (close == std::string_view::npos) return std::string(text);
    // Only a comma after the closing quote refuses the line; other text there is dropped. "A,B" x
    // gives A,B, while "A",B is asked for again.
    if (text.substr(close + 1).find(',') != std::string_view::npos) return std::nullopt;
    return std::string(text.substr(0, close));
  }
  if (text.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(text);
}

}  // namespace

// Unlike typedField this never refuses a line: what follows the first comma or the closing quote
// is dropped, so A , B gives A.
std::string fieldOf(std::string_view line) {
  std::string_view text = trimBlanks(line);
  if (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    return std::string(text.substr(0, text.find('"')));
  }
  return std::string(trimBlanks(text.substr(0, text.find(','))));
}

Console::Console(Display& display, Keyboard& keyboard, Speaker& speaker, Printer& printer,
                 Disk& disk, Clock& clock)
    : display_(display),
      keyboard_(keyboard),
      speaker_(speaker),
      disk_(disk),
      clock_(clock),
      printerBackend_(printer),
      printer_(printer) {
  printer.watchWaits([this](PrinterWait what) { whilePrinterWaits(what); });
}

Console::~Console() {
  // The watcher holds this console's address and the printer is only referenced here, so it must
  // not keep the watcher once the console is gone.
  printerBackend_.watchWaits(nullptr);
}

std::string Console::checkBreak(std::string key) {
  // The screen is shown before the throw, so the user sees its last state; ProgramExit then
  // unwinds the run.
  if (key == key::CtrlC) {
    present();
    throw ProgramExit{130, ""};
  }
  return key;
}

std::string Console::pollKey() {
  // Keys typed during a printer wait come first, in their order. They passed checkBreak when they
  // were queued.
  if (!typedWhilePrinting_.empty()) {
    std::string key = std::move(typedWhilePrinting_.front());
    typedWhilePrinting_.pop_front();
    return key;
  }
  return checkBreak(keyboard_.poll());
}

std::string Console::waitKey() {
  // The job ends before the screen is shown, so its note is visible during the wait. Ending it can
  // also queue keys, which is why the queue is looked at only afterwards.
  endPrintJob();
  present();
  if (!typedWhilePrinting_.empty()) return pollKey();
  return checkBreak(keyboard_.wait());
}

void Console::whilePrinterWaits(PrinterWait what) {
  for (std::string key; !(key = keyboard_.poll()).empty();) {
    // checkBreak shows the screen before it throws, so the notice has to be gone by then.
    if (key == key::CtrlC) takeDownPrinterNotice();
    checkBreak(key);
    // Keys typed ahead are thrown away by the next question anyway: a paste is not kept whole.
    if (typedWhilePrinting_.size() < MaxLineLength) typedWhilePrinting_.push_back(std::move(key));
  }
  // The watcher is called again and again during one wait. The saved screen doubles as the sign
  // that the notice is already up; saving twice would keep the notice itself.
  if (what != PrinterWait::Finishing || beforePrinterNotice_) return;
  beforePrinterNotice_ = screen_;
  screen_.setColours(White, Black);
  screen_.moveTo(ScreenModel::Rows, 1);
  screen_.writeText(std::string(ScreenModel::Columns, ' '));
  screen_.moveTo(ScreenModel::Rows, 2);
  screen_.writeText("The print command has the whole job and is finishing -- Ctrl+C ends the run.");
  present();
}

void Console::takeDownPrinterNotice() {
  if (!beforePrinterNotice_) return;
  // Puts the whole model back, cursor and colours with it, so anything written since the notice
  // went up is lost.
  screen_ = *beforePrinterNotice_;
  beforePrinterNotice_.reset();
}

std::string Console::readTypedLine(int fieldWidth) {
  // The screen as it was, for taking back an echo that ran past the field.
  const ScreenModel before = screen_;
  // The last column of the answer's field: an answer starting in column 10 with width 5 ends in
  // column 14, or at the row's end if that comes first. With a wrap pending the first character
  // lands on another row, so no column belongs to the field and 0 stands for that.
  const int fieldEnd =
      before.wrapPending()
          ? 0
          : (fieldWidth > 0 ? std::min(ScreenModel::Columns, before.cursorColumn() + fieldWidth - 1)
                            : ScreenModel::Columns);
  bool pastField = false;
  // Where each echoed character stands, so Backspace can take it off the screen even after
  // the echo has wrapped or scrolled.
  struct Echo {
    int row;
    int column;
    std::uint64_t scrolls;
  };
  std::string line;
  std::vector<Echo> echoes;
  auto eraseLast = [&] {
    const Echo e = echoes.back();
    echoes.pop_back();
    line.pop_back();
    // Rows down to ScrollBottom move up with each scroll, rows below it stay. A character echoed
    // on row 20 of the scrolling part, two scrolls ago, is now on row 18. One that has left the
    // top is only taken off the line.
    const auto scrolled = static_cast<int>(screen_.scrolls() - e.scrolls);
    const int row = e.row - (e.row <= ScreenModel::ScrollBottom ? scrolled : 0);
    if (row >= 1) screen_.eraseCell(row, e.column);
  };
  // A paste past the limit would sound a tone for each character it loses, each tone taking its
  // time: the keys already waiting behind the first lost one are one burst and get one tone.
  bool burst = false;
  for (;;) {
    std::string key;
    // Within a burst keys are polled, not waited for. The first empty poll ends the burst, and the
    // next lost key sounds again.
    if (burst) {
      key = pollKey();
      burst = !key.empty();
    }
    if (key.empty()) key = waitKey();
    if (key == key::Enter) break;
    if (key == key::Backspace) {
      if (!line.empty()) eraseLast();
      continue;
    }
    if (key == key::Escape) {
      while (!line.empty()) eraseLast();
      continue;
    }
    // Keys without a character arrive as two bytes and are ignored, as are the remaining control
    // characters.
    if (key.size() != 1 || isAsciiControl(key[0])) continue;
    if (line.size() >= MaxLineLength) {
      if (!burst) tone(1760, 1);
      burst = true;
      continue;
    }
    screen_.writeText(key);  // may wrap or scroll first
    // The cursor normally stands one column past the character just written. In the last column it
    // cannot move on, and the pending wrap tells that case apart.
    const int column = screen_.wrapPending() ? ScreenModel::Columns : screen_.cursorColumn() - 1;
    echoes.push_back({screen_.cursorRow(), column, screen_.scrolls()});
    line += key;
    // The scroll count is compared too, because a scroll can leave the cursor on the same row
    // number.
    if (screen_.cursorRow() != before.cursorRow() || column > fieldEnd ||
        screen_.scrolls() != before.scrolls())
      pastField = true;
  }
  // The early screen returns and only the field's part is echoed again: from column 10 to 14 that
  // is the first five characters. The returned line stays whole. With fieldEnd 0 the echo is left
  // as it is.
  if (pastField && fieldEnd > 0) {
    screen_ = before;
    const int columnsInField = fieldEnd - before.cursorColumn() + 1;
    const auto inField = static_cast<std::size_t>(columnsInField);
    screen_.writeText(std::string_view(line).substr(0, inField));
  }
  screen_.endLine();
  return line;
}

std::string Console::readLine(std::string_view prompt, int fieldWidth) {
  screen_.writeText(prompt);
  return readTypedLine(fieldWidth);
}

std::string Console::readField(std::string_view prompt) {
  for (;;) {
    screen_.writeText(prompt);
    if (auto value = typedField(readTypedLine())) return *value;
    screen_.writeLine("Redo from start");
  }
}

void Console::tone(int frequency, int ticks) {
  // The tone blocks until it has sounded, so the screen is brought up to date first.
  present();
  speaker_.tone(frequency, ticks);
}

void Console::pause(std::chrono::milliseconds duration) {
  present();
  clock_.sleepFor(duration);
}

void Console::openForReading(std::string_view name) {
  trap_.run([&] { disk_.openForReading(name); });
}

std::string Console::readFileLine() {
  return trap_.run([&] { return disk_.readLine(); });
}

std::string Console::readFileField() {
  return fieldOf(readFileLine());
}

void Console::closeFiles() {
  disk_.close();
}

void Console::listFiles(std::string_view pattern) {
  std::string directory = disk_.directoryName();
  // A path too long for the row keeps its end, not its beginning.
  if (directory.size() > ScreenModel::Columns)
    directory = directory.substr(directory.size() - ScreenModel::Columns);
  screen_.writeLine(directory);
  trap_.run([&] {
    const auto entries = disk_.list(pattern);
    // Thrown inside the trapped step, so an empty listing reaches the file handler like a failure
    // of the disk.
    if (entries.empty()) throw DeviceFailure(FailureKind::FileNotFound, std::string(pattern));
    constexpr int EntryWidth = 18;
    int onRow = 0;
    for (const auto& entry : entries) {
      // A new row starts when another whole entry would not fit: 80 columns hold four, since a
      // fifth would need 90.
      if ((onRow + 1) * EntryWidth > ScreenModel::Columns) {
        screen_.endLine();
        onRow = 0;
      }
      std::string shown = entry.name;
      // Pads a short name to eight characters and cuts a longer one, so the extensions line up.
      shown.resize(8, ' ');
      shown.push_back(entry.extension.empty() ? ' ' : '.');
      shown += entry.extension;
      shown.resize(18, ' ');
      screen_.writeText(shown);
      ++onRow;
    }
    if (onRow > 0) screen_.endLine();
    std::string freeLine(1, ' ');
    // A disk that cannot tell its free space is not said to have none.
    const auto free = disk_.freeBytes();
    freeLine += free ? std::to_string(*free) : std::string("?");
    freeLine += " Bytes free";
    screen_.writeLine(freeLine);
  });
}

template <class Step>
void Console::printStep(Step&& step) {
  trap_.run([&] {
    // A printer can hold the program for a while: the screen says what is going on meanwhile.
    present();
    // Runs when the step throws as well, so the notice is gone before the failure reaches the
    // trap.
    const auto afterwards = onScopeExit([this] { takeDownPrinterNotice(); });
    step();
  });
}

void Console::printText(std::string_view text) {
  printStep([&] { printer_.text(text); });
}

void Console::printLine(std::string_view text) {
  printStep([&] { printer_.line(text); });
}

void Console::printTabTo(int column, std::string_view text) {
  printStep([&] { printer_.tabTo(column, text); });
}

void Console::printTabToLine(int column, std::string_view text) {
  printStep([&] { printer_.tabTo(column, text, true); });
}

void Console::endPrintJob() {
  // The printer handler may itself wait for a key, and waitKey comes back here; the second test
  // keeps it from ending the failed job again from within its own handler.
  if (!printer_.jobOpen() || trap_.handlingPrinter()) return;
  const ScreenModel interrupted = screen_;
  bool failed = false;
  trap_.run([&] {
    const auto afterwards = onScopeExit([this] { takeDownPrinterNotice(); });
    try {
      printer_.endJob();
    } catch (const PrinterFailure&) {
      // Remembers that a handler may have drawn over the screen, then passes the failure on to the
      // trap.
      failed = true;
      throw;
    }
  });
  if (failed) screen_ = interrupted;
  // What the printer said of the job (the number a queue gave it) stays on the bottom row
  // until the screen is drawn again.
  const std::vector<std::string> notes = printer_.takeNotes();
  // Moving the cursor would lose a pending wrap, so the note is not shown then.
  if (notes.empty() || screen_.wrapPending()) return;
  std::string shown;
  // Shows the last note only, without unprintable characters. Starting in column 2 and cut to
  // Columns - 2, it leaves the last column free and causes no wrap.
  for (const char c : notes.back())
    if (isPrintableAscii(c) && shown.size() < ScreenModel::Columns - 2) shown += c;
  const int row = screen_.cursorRow();
  const int column = screen_.cursorColumn();
  const int fg = screen_.foreground();
  const int bg = screen_.background();
  screen_.setColours(White, Black);
  screen_.moveTo(ScreenModel::Rows, 1);
  screen_.writeText(std::string(ScreenModel::Columns - 1, ' '));
  screen_.moveTo(ScreenModel::Rows, 2);
  screen_.writeText(shown);
  // Colours and cursor are put back one by one, since restoring a saved screen would wipe out the
  // note.
  screen_.setColours(fg, bg);
  screen_.moveTo(row, column);
}

void Console::abandonPrintJob() noexcept {
  printer_.abandonJob();
}

void Console::endProgram(int code) {
  // Ends the job while its failure can still go to the printer handler, before ProgramExit unwinds
  // the run.
  endPrintJob();
  present();
  throw ProgramExit{code, ""};
}

}  // namespace vorlix
