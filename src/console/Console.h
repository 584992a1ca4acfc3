// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/Backends.h"
#include "console/Disk.h"
#include "console/ErrorTrap.h"
#include "console/PrinterChannel.h"
#include "console/ScreenModel.h"

namespace vorlix {

// Every screen, key, tone, printed byte and file of the program passes through here.
class Console {
 public:
  static constexpr std::size_t MaxLineLength = 255;

  Console(Display& display, Keyboard& keyboard, Speaker& speaker, Printer& printer, Disk& disk,
          Clock& clock);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Screen.
  void clearScreen() { screen_.clearScreen(); }
  void moveTo(int row, int column) { screen_.moveTo(row, column); }
  void moveToColumn(int column) { screen_.moveToColumn(column); }
  void setColours(int fg, int bg) { screen_.setColours(fg, bg); }
  void setForeground(int fg) { screen_.setForeground(fg); }
  void writeText(std::string_view text) { screen_.writeText(text); }
  void writeLine(std::string_view text = {}) { screen_.writeLine(text); }
  void tabTo(int column) { screen_.tabTo(column); }
  int cursorRow() const { return screen_.cursorRow(); }
  const ScreenModel& screen() const { return screen_; }
  // Shows the screen as it stands (done by itself at every wait).
  void present() { display_.present(screen_); }

  // Keyboard. Ctrl+C ends the run wherever it is typed, also while a printer keeps the program
  // waiting; other keys typed then wait their turn.
  std::string pollKey();
  std::string waitKey();
  // Writes the prompt, reads a line; trims blanks, takes a quoted text without its quotes, and
  // asks again after "Redo from start" when a comma stands outside quotes.
  std::string readField(std::string_view prompt);
  // Writes the prompt, reads the line exactly as typed. The answer's field is `fieldWidth`
  // columns from where the answer starts (0: to the end of that row): an echo that ran past it
  // (along the row, onto the rows below, scrolling them) is taken back once the line is taken,
  // those cells as they were before, the part of the echo in the field kept.
  std::string readLine(std::string_view prompt, int fieldWidth = 0);

  // Sound and time.
  void tone(int frequency, int ticks);
  void pause(std::chrono::milliseconds duration);

  // Files, one open at a time; a failure goes to the file handler of the ErrorTrap.
  void openForReading(std::string_view name);
  std::string readFileLine();
  std::string readFileField();
  void closeFiles();
  // The DOS-style listing: directory line, 18-column entries, " N Bytes free". Fails with
  // FileNotFound (after the directory line) when nothing matches.
  void listFiles(std::string_view pattern);
  // File work of several steps on the disk, one failure for all of them.
  template <class Work>
  decltype(auto) withDisk(Work&& work) {
    return trap_.run([&]() -> decltype(auto) { return work(disk_); });
  }

  // Printer channel: each call is one printer step, run again by the printer handler until
  // the printer has taken it.
  // Names the print job about to start (Printer::nameJob).
  void namePrintJob(std::string_view title) { printer_.nameJob(title); }
  void printText(std::string_view text);
  void printLine(std::string_view text = {});
  void printTabTo(int column, std::string_view text = {});
  // tabTo with a writeLine of the text, as one step.
  void printTabToLine(int column, std::string_view text);
  // Ends the print job, if one is open. Done by itself whenever the program waits for a key.
  // A job that fails as it ends goes to the printer handler; the screen it interrupted is put
  // back once the job has gone through.
  void endPrintJob();
  // At an abrupt end (Ctrl+C, a failure): the open job goes to the printer as it stands, as
  // far as the printer takes it.
  void abandonPrintJob() noexcept;

  ErrorTrap& trap() { return trap_; }

  [[noreturn]] void endProgram(int code = 0);

 private:
  std::string readTypedLine(int fieldWidth = 0);
  template <class Step>
  void printStep(Step&& step);
  std::string checkBreak(std::string key);
  // Called while the printer keeps the program waiting: the keys typed meanwhile are read (Ctrl+C
  // ends the run), and a print command that is finishing says so on the bottom row.
  void whilePrinterWaits(PrinterWait what);
  // The screen as it was before that notice. Called when the printer's wait is over, however it
  // ends: before a NOT READY screen, and before the screen that was waiting goes on.
  void takeDownPrinterNotice();

  ScreenModel screen_;
  Display& display_;
  Keyboard& keyboard_;
  Speaker& speaker_;
  Disk& disk_;
  Clock& clock_;
  ErrorTrap trap_;
  Printer& printerBackend_;
  PrinterChannel printer_;
  std::deque<std::string> typedWhilePrinting_;
  std::optional<ScreenModel> beforePrinterNotice_;
};

// The file form of field reading: blanks trimmed, a quoted text without its quotes, else the
// text up to the first comma.
std::string fieldOf(std::string_view line);

}  // namespace vorlix
