// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "escp/Interpreter.h"

namespace vorlix {

class Disk;
class Printer;
struct Arguments;

// What `render` made: whether it wrote a PDF at all (a capture that prints nothing visible
// makes none), and the characters it left out past the most the virtual printer prints in a
// run and on sheets past the most it uses.
struct RenderReport {
  bool wrote = false;
  std::size_t pastGlyphLimit = 0;
  std::size_t pastSheetLimit = 0;
  std::vector<escp::SkippedCommand> skippedCommands;  // met and not carried out
};

struct CommandContext;

// What the commands reach the system through, beyond the streams and the disk: a capability
// each, given by the program that has it. main() gives the real ones (platform/), the tests
// doubles; a program without one refuses the commands that need it.

// The files and folders named on the command line, by their path as given (not label names).
class CommandFiles {
 public:
  virtual ~CommandFiles() = default;
  // The whole file; throws std::runtime_error with a one-line reason when it cannot be read.
  virtual std::string read(const std::string& path) = 0;
  // The names of the regular files in a directory and of its sub-directories ("CD1/"), or
  // nothing when the path is not one; throws std::runtime_error when it cannot be read.
  virtual std::optional<std::vector<std::string>> folder(const std::string& path) = 0;
};

// The printers a setting names.
class PrinterChoice {
 public:
  virtual ~PrinterChoice() = default;
  // The printer a VORLIX_PRINTER value names (null: the setting as the environment has it);
  // throws std::invalid_argument with a one-line reason, naming `source` as where the value
  // came from, for a value that names none.
  virtual std::unique_ptr<Printer> printerFor(const char* setting, std::string_view source) = 0;
};

// The virtual printer, into a PDF file.
class VirtualPrinting {
 public:
  virtual ~VirtualPrinting() = default;
  // Printer bytes captured without their jobs, into the PDF at `pdf`, the switches set for the
  // card or, with `factory`, as a printer leaves the factory, read as `model` reads them.
  // Throws PrinterFailure, naming the file, when the PDF cannot be made or written.
  virtual RenderReport render(std::string_view bytes, const std::string& pdf, bool factory,
                              escp::Model model) = 0;
};

// `vorlix import`: in the program, its helper of its own, so that the full-screen program never
// carries the import and its libraries; in the helper and the tests, cli/import/RunImport.h.
class ImportRunner {
 public:
  virtual ~ImportRunner() = default;
  virtual int runImport(const Arguments& args, CommandContext& context) = 0;
};

// The capabilities a program gives, each named; one left null is not there.
struct Capabilities {
  CommandFiles* files = nullptr;
  PrinterChoice* printers = nullptr;
  VirtualPrinting* virtualPrinter = nullptr;
  ImportRunner* import = nullptr;
};

// What a command needs of the capabilities, one bit each.
enum class Needs : unsigned {
  Nothing = 0,
  Files = 1U << 0U,
  Printers = 1U << 1U,
  VirtualPrinter = 1U << 2U,
  Import = 1U << 3U,
};
constexpr Needs operator|(Needs a, Needs b) {
  return static_cast<Needs>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Standard output and standard error, each of its own type, so that the one is never given
// for the other.
struct Output {
  std::ostream& stream;
};
struct Errors {
  std::ostream& stream;
};

// What a command reaches the world through: the streams, the current directory's disk and the
// capabilities. A command reaches only the capabilities its description says it needs, which
// the dispatch makes sure are there.
struct CommandContext {
  CommandContext(Output output, Errors errors, Disk& currentDirectory, Capabilities capabilities)
      : out(output.stream), err(errors.stream), disk(currentDirectory), given(capabilities) {}

  std::ostream& out;
  std::ostream& err;
  Disk& disk;
  Capabilities given;

  CommandFiles& files() const { return *given.files; }
  PrinterChoice& printers() const { return *given.printers; }
  VirtualPrinting& virtualPrinter() const { return *given.virtualPrinter; }
  ImportRunner& import() const { return *given.import; }
};

// One option of a command: "--name VALUE", "--name=VALUE", or a flag; `shortName` ('o' for
// "-o VALUE") is optional.
struct CommandOption {
  std::string_view name;  // without the dashes
  char shortName = 0;
  std::string_view valueName;  // empty for a flag
  std::string_view help;
  bool repeatable = false;
};

// A command's arguments after parsing: each option's values in the order given (a flag's value
// is empty), and the operands.
struct Arguments {
  std::map<std::string, std::vector<std::string>, std::less<>> options;
  std::vector<std::string> operands;
  bool has(std::string_view option) const { return options.find(option) != options.end(); }
  std::optional<std::string> value(std::string_view option) const;
  const std::vector<std::string>& values(std::string_view option) const;
};

// A wrong command line: one line naming what is wrong; it ends the run with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Exit statuses: 0 done, 1 refused or failed, 2 a wrong command line.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// A command of the command line. A new command is one more entry of commandTable(): its help
// and its options' parsing come from this description.
struct Command {
  std::string_view name;
  std::string_view operands;  // as the usage line shows them: "PLAYLIST"
  std::size_t minOperands = 0;
  std::size_t maxOperands = 0;
  std::string_view summary;      // one line for the program's help
  std::string_view description;  // the command's own help, after its usage line
  std::vector<CommandOption> options;
  Needs needs = Needs::Nothing;  // the capabilities it uses; without them it is refused
  // Runs the command; returns the exit status, or throws UsageError.
  std::function<int(const Arguments&, CommandContext&)> run;
};

const std::vector<Command>& commandTable();

// Parses a command's arguments by its options; throws UsageError.
Arguments parseArguments(const Command& command, const std::vector<std::string>& args);

// The command line after the program's name: --help, --version or a command. Returns the exit
// status; every message goes to the context's streams.
int runCommandLine(const std::vector<std::string>& args, CommandContext& context);

// The project's version, given by the build.
inline constexpr std::string_view ProgramVersion = VORLIX_VERSION;

}  // namespace vorlix
