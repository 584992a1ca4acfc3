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

// What a command reaches the world through: the streams, the current directory's disk, and
// the reading of a file named on the command line. main() gives the real ones, tests doubles.
struct CommandContext {
  std::ostream& out;
  std::ostream& err;
  Disk& disk;
  // The whole file at a path as given (not a label name); throws std::runtime_error with a
  // one-line reason when it cannot be read.
  std::function<std::string(const std::string& path)> readFile;
  // The printer a VORLIX_PRINTER value names (null: the setting as the environment has it);
  // throws std::invalid_argument with a one-line reason, naming `source` as where the value
  // came from, for a value that names none.
  std::function<std::unique_ptr<Printer>(const char* setting, std::string_view source)> printerFor;
  // Printer bytes captured without their jobs, through the virtual printer into the PDF at
  // `pdf`, its switches set for the card or, with `factory`, as a printer leaves the factory,
  // read as `model` reads them. Throws PrinterFailure, naming the file, when the PDF cannot be
  // made or written.
  std::function<RenderReport(std::string_view bytes, const std::string& pdf, bool factory,
                             escp::Model model)>
      render;
  // The names of the regular files in a directory and of its sub-directories ("CD1/"), or
  // nothing when the path is not one; throws std::runtime_error when it cannot be read.
  std::function<std::optional<std::vector<std::string>>(const std::string& path)> folderFiles;
  // Runs `vorlix import` (cli/import/RunImport.h): in the program, its helper of its own, so
  // that the full-screen program never carries the import and its libraries.
  std::function<int(const Arguments& args, CommandContext& context)> runImport;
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
