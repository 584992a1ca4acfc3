// SPDX-License-Identifier: GPL-3.0-or-later
// The program on the real terminal: the one place that picks the real backends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/SafeText.h"
#include "console/Console.h"
#include "label/LabelName.h"
#include "label/OwnerFile.h"
#include "platform/EndingSignals.h"
#include "platform/HostFiles.h"
#include "platform/ImportHelper.h"
#include "platform/PosixDisk.h"
#include "platform/PrinterSettings.h"
#include "platform/SystemClock.h"
#include "platform/VirtualPrinter.h"
#include "platform/terminal/BellSpeaker.h"
#include "platform/terminal/Terminal.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/terminal/TerminalKeyboard.h"
#include "program/Program.h"
#include "shell/Shell.h"

namespace {

// No printer setting may name the owner file or a label of the current directory.
vorlix::GuardedFiles programFiles() {
  return {{vorlix::OwnerFile}, {std::string(vorlix::LabelFileExtension)}};
}

// A message of the full-screen program's start or end, escaped as the command line's are: it
// may hold a setting of the environment (TERM, VORLIX_PRINTER) or a file's name.
void say(std::string_view what) {
  std::fprintf(stderr, "vorlix: %s\n", vorlix::shownSafely(what).c_str());
}

int complain(std::string_view what) {
  say(what);
  return 2;
}

// Gives the terminal back with the program's last screen on it. At the end of the run the cursor
// stays where the program put it; cut short (Ctrl+C, a failure) the shell's prompt or the next
// message starts on the line under everything shown. Left in the middle of a line, the line is
// ended on the terminal itself, wherever standard error goes.
void giveBack(vorlix::Terminal& terminal, bool normalEnd = false) {
  terminal.restore(normalEnd);
  if (!terminal.cursorAtLineStart()) {
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
}

// Standard output or error as a C++ stream, made only when the command line runs: the C++
// library's own standard streams would set up all of its locale machinery at every start,
// before the first screen too.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    return std::fputc(ch, file_) == EOF ? traits_type::eof() : ch;
  }
  std::streamsize xsputn(const char* text, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(n), file_));
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

 private:
  std::FILE* file_;
};

// The command line needs no terminal: the current directory and the standard streams.
int commandLine(int argc, char** argv) {
  using namespace vorlix;
  FileBuffer outBuffer(stdout);
  FileBuffer errBuffer(stderr);
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  int status = ExitFailed;
  try {
    // A label or PDF cut short by a signal takes its temporary file with it, as in the
    // full-screen program.
    rescueOnEndingSignal(removeTemporaryFileInProgress);
    PosixDisk disk(".");
    SystemClock clock;
    CommandContext context{
        out,
        err,
        disk,
        [](const std::string& path) { return readHostFile(path); },
        [&clock](const char* setting, std::string_view source) {
          if (setting) return printerFor(setting, clock, source, programFiles());
          return printerFor(std::getenv("VORLIX_PRINTER"), clock, "VORLIX_PRINTER", programFiles());
        },
        [](std::string_view bytes, const std::string& pdf, bool factory, escp::Model model) {
          escp::Settings switches = factory ? escp::FactorySettings : escp::CardSettings;
          switches.model = model;
          const auto printer = VirtualPrinter::intoFile(
              pdf, {.switches = switches, .layout = escp::Layout::Capture, .paper = std::nullopt});
          printer->send(bytes);
          printer->endJob();
          // A papersize file passed over is warned of.
          for (const std::string& note : printer->takeNotes())
            std::fprintf(stderr, "%s\n", shownSafely(note).c_str());
          return RenderReport{printer->writtenPdf().has_value(), printer->lostCharacters(),
                              printer->lostToSheetLimit(), printer->skippedCommands()};
        },
        hostFolderFiles,
        [argv](const Arguments&, CommandContext& c) {
          c.out.flush();
          c.err.flush();
          return execImportHelper(argv, c.err);
        }};
    status = runCommandLine(std::vector<std::string>(argv + 1, argv + argc), context);
  } catch (const std::exception& failure) {
    err << "vorlix: " << shownSafely(failure.what()) << "\n" << std::flush;
    return ExitFailed;
  }
  // Output that never arrived (a full disk behind a redirection) is no success.
  if (!out.flush()) {
    err << "vorlix: cannot write to standard output\n" << std::flush;
    return ExitFailed;
  }
  err.flush();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlix;
  if (argc > 1) return commandLine(argc, argv);
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
    return complain("standard input and output must be a terminal");

  SystemClock clock;
  std::unique_ptr<Printer> printer;
  try {
    printer = printerFor(std::getenv("VORLIX_PRINTER"), clock, "VORLIX_PRINTER", programFiles());
  } catch (const std::invalid_argument& bad) {
    return complain(bad.what());
  }

  // A save cut short by a signal takes its temporary file with it; first, as the terminal may
  // be slow to take the bytes that give it back.
  try {
    rescueOnEndingSignal(removeTemporaryFileInProgress);
  } catch (const std::system_error& refused) {
    return complain(refused.what());
  }

  std::string problem;
  const std::unique_ptr<Terminal> terminal = Terminal::open(problem);
  if (!terminal) return complain(problem);

  ProgramExit exit;
  try {
    TerminalDisplay display(*terminal);
    TerminalKeyboard keyboard(display);
    BellSpeaker speaker(clock);
    PosixDisk disk(".");
    disk.removeStaleTemporaryFiles();
    Console console(display, keyboard, speaker, *printer, disk, clock);
    Program program(console);
    exit = runProgram(program, startUp);
  } catch (const std::exception& failure) {
    giveBack(*terminal);
    say(failure.what());
    return 1;
  } catch (...) {
    giveBack(*terminal);
    complain("unexpected failure");
    return 1;
  }
  giveBack(*terminal, exit.code == 0);
  // The description is on the screen already; after the program it is on standard error too.
  if (!exit.description.empty()) say(exit.description);
  // Where the virtual printer put the cards, now that the terminal is the shell's again.
  if (const auto pdf = printer->writtenFile())
    std::printf("The cards of this run are in %s\n", shownSafely(*pdf).c_str());
  if (const std::size_t lost = printer->charactersLeftOut())
    std::fprintf(stderr, "vorlix: %zu characters past the virtual printer's limits were left out\n",
                 lost);
  return exit.code;
}
