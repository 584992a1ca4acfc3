// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include <algorithm>

#include "cli/Import.h"
#include "cli/PrintCommand.h"
#include "cli/RenderCommand.h"
#include "cli/SafeText.h"

namespace vorlix {

namespace {

// What values() refers to for an option that was not given; it has to outlive the call because a
// reference is returned.
const std::vector<std::string> NoValues;

// An option without a short name gets four blanks, the width of "-x, ", so that the long names
// line up. Short name x, name "name" and value N give "-x, --name N".
std::string optionLabel(const CommandOption& o) {
  std::string label = o.shortName ? std::string("-") + o.shortName + ", " : "    ";
  label += "--" + std::string(o.name);
  if (!o.valueName.empty()) label += " " + std::string(o.valueName);
  return label;
}

// Two columns, the second starting where the widest first one ends.
void writeColumns(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& rows) {
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  for (const auto& [left, right] : rows) {
    // Every right column starts width + 4 characters in: two of indent, the padded left text and
    // two between. With "-V, --version" (13) the widest, "-h, --help" (10) is followed by 5 blanks
    // and its text starts after 17. The continuation lines below use the same width + 4.
    out << "  " << left << std::string(width - left.size() + 2, ' ');
    // Help text runs on over several lines, each indented under the first.
    std::size_t start = 0;
    for (std::size_t nl; (nl = right.find('\n', start)) != std::string::npos; start = nl + 1)
      out << right.substr(start, nl - start) << "\n" << std::string(width + 4, ' ');
    out << right.substr(start) << "\n";
  }
}

std::string usageOf(const Command& c) {
  std::string usage = "vorlix " + std::string(c.name);
  if (!c.operands.empty()) usage += " " + std::string(c.operands);
  if (!c.options.empty()) usage += " [OPTION]...";
  return usage;
}

void programHelp(std::ostream& out) {
  out << "Usage: vorlix [OPTION]\n"
         "  or:  vorlix COMMAND [ARGUMENT]...\n"
         "Make cassette insert cards. Without arguments, start the full-screen program.\n"
         "\n"
         "Commands:\n";
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Command& c : commandTable())
    rows.emplace_back(std::string(c.name) + " " + std::string(c.operands), std::string(c.summary));
  writeColumns(out, rows);
  out << "\nOptions:\n";
  writeColumns(out, {{"-h, --help", "display this help and exit"},
                     {"-V, --version", "output version information and exit"}});
  out << "\n'vorlix COMMAND --help' or 'vorlix --help COMMAND' shows the options of a command.\n";
}

void commandHelp(std::ostream& out, const Command& c) {
  out << "Usage: " << usageOf(c) << "\n" << c.description << "\n";
  std::vector<std::pair<std::string, std::string>> rows;
  for (const CommandOption& o : c.options) rows.emplace_back(optionLabel(o), std::string(o.help));
  // Added by hand because help is no entry in a command's options: dispatch answers it before
  // parseArguments runs.
  rows.emplace_back("-h, --help", "display this help and exit");
  out << "\nOptions:\n";
  writeColumns(out, rows);
}

// In the GNU form: the version, the copyright, the licence and the warranty there is not.
void version(std::ostream& out) {
  out << "vorlix " << ProgramVersion << "\n"
      << "Copyright (C) 2026 The Vorlix authors\n"
      << "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

// Looks through the arguments before they are parsed, so help is given even when the others are
// wrong. It does not know which arguments are values, so "-h" after an option that takes one still
// asks for help. After "--" it is an operand.
bool asksForHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

}  // namespace

// The last value given wins for a repeatable option; for the others parseArguments has allowed
// only one.
std::optional<std::string> Arguments::value(std::string_view option) const {
  const auto& all = values(option);
  if (all.empty()) return std::nullopt;
  return all.back();
}

// The reference points into this object, or to the shared empty list when the option was not
// given, so absence needs no separate test.
const std::vector<std::string>& Arguments::values(std::string_view option) const {
  const auto it = options.find(option);
  return it == options.end() ? NoValues : it->second;
}

// Built at the first call and kept until the program ends, so the pointers findCommand returns
// stay valid. The order here is the order in the help.
const std::vector<Command>& commandTable() {
  static const std::vector<Command> table = {printCommand(), renderCommand(), importCommand()};
  return table;
}

// Sorts the arguments into operands and options, which may be mixed until "--". Options are stored
// under their long name however they were spelled, and every mistake is thrown as a UsageError for
// dispatch to word.
Arguments parseArguments(const Command& command, const std::vector<std::string>& args) {
  Arguments parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are operands. The empty test must stand before front(),
    // which is undefined on an empty string.
    if (optionsEnded || arg == "-" || arg.empty() || arg.front() != '-') {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const CommandOption* found = nullptr;
    std::optional<std::string> attached;
    std::string shown;
    if (arg.starts_with("--")) {
      const auto equals = arg.find('=');
      // For "--size=10" the equals sign is at 6, so the name is the 4 characters from 2, "size",
      // and the attached value is "10". "--size=" attaches an empty value, which still counts as
      // given.
      const std::string name =
          arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      shown = "--" + name;
      if (equals != std::string::npos) attached = arg.substr(equals + 1);
      for (const CommandOption& o : command.options)
        if (o.name == name) found = &o;
    } else {
      shown = arg.substr(0, 2);
      for (const CommandOption& o : command.options)
        if (o.shortName && o.shortName == arg[1]) found = &o;
      if (arg.size() > 2) {
        // The rest of a short option is its value: "-n3" gives n the value "3". If the option
        // takes none, as in "-ab", the whole argument is refused as unknown.
        if (found && found->valueName.empty()) found = nullptr;  // no bundled flags
        shown = arg;
        attached = arg.substr(2);
      }
    }
    if (!found) throw UsageError("unknown option '" + shown + "'");
    const std::string name(found->name);
    std::string value;
    if (found->valueName.empty()) {
      if (attached) throw UsageError("option '--" + name + "' takes no value");
    } else if (attached) {
      value = *attached;
    } else if (i + 1 < args.size()) {
      // The next argument is taken as it is, even if it starts with a dash, and the increment
      // keeps the loop from reading it again.
      value = args[++i];
    } else {
      throw UsageError("option '" + shown + "' needs a value (" + std::string(found->valueName) +
                       ")");
    }
    // Creates an empty list at the first use. As the key is the long name, the short and the long
    // spelling of one option together count as given twice.
    auto& values = parsed.options[name];
    if (!values.empty() && !found->repeatable)
      throw UsageError("option '--" + name + "' given twice");
    values.push_back(value);
  }
  if (parsed.operands.size() < command.minOperands)
    throw UsageError("missing " + std::string(command.operands));
  // The index of the first operand too many equals the maximum: with at most 2 allowed,
  // operands[2] is the third.
  if (parsed.operands.size() > command.maxOperands)
    throw UsageError("unexpected argument '" + parsed.operands[command.maxOperands] + "'");
  return parsed;
}

namespace {

const Command* findCommand(std::string_view name) {
  const auto& table = commandTable();
  const auto command =
      std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == name; });
  return command == table.end() ? nullptr : &*command;
}

// What the program cannot do of what a command needs, for the refusal; empty when it can.
std::string_view missingCapability(Needs needs, const Capabilities& given) {
  // Needs is a set of bits, so one command can need several things; each test asks for one bit,
  // and the first one lacking is the only one reported.
  const auto needed = [needs](Needs one) {
    return (static_cast<unsigned>(needs) & static_cast<unsigned>(one)) != 0;
  };
  if (needed(Needs::Files) && !given.files) return "read the files named on the command line";
  if (needed(Needs::Printers) && !given.printers) return "print";
  if (needed(Needs::VirtualPrinter) && !given.virtualPrinter) return "render";
  if (needed(Needs::Import) && !given.import) return "import";
  return {};
}

// For mistakes found before a command is known; those found later are worded in dispatch with the
// command's name and its own help.
int wrongLine(std::ostream& err, const std::string& what) {
  err << "vorlix: " << shownSafely(what) << "; try 'vorlix --help'\n";
  return ExitUsage;
}

// Settles help and version first, then finds the command, parses its arguments, checks its needs
// and runs it. Each path ends in an exit status; anything derived from std::exception that parsing
// or running throws becomes a message and a status here.
int dispatch(const std::vector<std::string>& args, CommandContext& context) {
  if (args.empty()) return wrongLine(context.err, "missing command");
  const std::string& name = args[0];
  if (name == "--help" || name == "-h") {
    // "vorlix --help print" asks for the help of print.
    if (args.size() > 2) return wrongLine(context.err, "unexpected argument '" + args[2] + "'");
    if (args.size() == 2) {
      const Command* command = findCommand(args[1]);
      if (!command) return wrongLine(context.err, "unknown command '" + args[1] + "'");
      commandHelp(context.out, *command);
      return ExitDone;
    }
    programHelp(context.out);
    return ExitDone;
  }
  if (name == "--version" || name == "-V") {
    if (args.size() > 1) return wrongLine(context.err, "unexpected argument '" + args[1] + "'");
    version(context.out);
    return ExitDone;
  }
  // The program's own options are dealt with by now, so a leading dash can only be an unknown one;
  // a command's options belong after its name.
  if (name.starts_with("-")) return wrongLine(context.err, "unknown option '" + name + "'");
  const Command* command = findCommand(name);
  if (!command) return wrongLine(context.err, "unknown command '" + name + "'");
  // args[0] is the command itself, not the program's name.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (asksForHelp(rest)) {
    commandHelp(context.out, *command);
    return ExitDone;
  }
  const std::string prefix = "vorlix " + name + ": ";
  try {
    const Arguments arguments = parseArguments(*command, rest);
    // Asked after parsing, so that a wrong line is reported as such first, and before run, so that
    // a command lacking something does not start.
    if (const auto cannot = missingCapability(command->needs, context.given); !cannot.empty()) {
      context.err << prefix << "this program cannot " << cannot << "\n";
      return ExitFailed;
    }
    return command->run(arguments, context);
  } catch (const UsageError& wrong) {
    context.err << prefix << shownSafely(wrong.what()) << "; try 'vorlix " << name << " --help'\n";
    return ExitUsage;
  } catch (const std::exception& failure) {
    context.err << prefix << shownSafely(failure.what()) << "\n";
    return ExitFailed;
  }
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, CommandContext& context) {
  // Whatever a command echoes back of its arguments reaches the terminal escaped: each
  // message puts its outside text through shownSafely, and the streams catch the rest.
  SafeStream out(context.out);
  SafeStream err(context.err);
  // The same disk and capabilities with the streams replaced, so everything below dispatch writes
  // through the escaping.
  CommandContext safe(Output{out}, Errors{err}, context.disk, context.given);
  const int status = dispatch(args, safe);
  // Flushed before the status is returned, so neither stream's text waits for its destructor;
  // output goes ahead of errors.
  out.flush();
  err.flush();
  return status;
}

}  // namespace vorlix
