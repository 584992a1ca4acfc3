// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RenderCommand.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "cli/SafeText.h"
#include "console/DeviceFailure.h"
#include "escp/Interpreter.h"

namespace vorlix {

namespace {

// IN with its extension (if any) replaced by .pdf: card.prn -> card.pdf.
std::string pdfNameFor(const std::string& in) {
  // A dot counts as an extension only inside the last path component and not as its first
  // character. So "a.b/card" becomes "a.b/card.pdf" and the hidden file "dir/.prn" becomes
  // "dir/.prn.pdf", where slash is 3, dot is 4 and 4 > 3 + 1 fails.
  const auto slash = in.rfind('/');
  const auto dot = in.rfind('.');
  const bool hasExtension =
      dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? in.substr(0, dot) : in) + ".pdf";
}

// The path of a file named on the command line, standard input or output for "-".
std::filesystem::path pathOf(const std::string& given, const char* standard) {
  // Only the exact operand "-" stands for a stream; "./-" still names a file called "-".
  return given == "-" ? std::filesystem::path(standard) : std::filesystem::path(given);
}

// Whether both paths lead to the same file, after every link: a regular file that writing
// the one would replace. Streams (a pipe in, a terminal out) are read and written apart.
bool sameRegularFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  // The error_code overloads turn a failed lookup into false, so an output that does not exist yet
  // is no clash and rendering goes on.
  std::error_code error;
  return std::filesystem::is_regular_file(a, error) && std::filesystem::equivalent(a, b, error);
}

// Compares the files themselves, not their names, so it also holds when the shell has redirected
// standard output to the very file that -o names.
bool isStandardOutput(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::equivalent(path, "/dev/stdout", error);
}

// Works in three stages: the command line is checked first and throws UsageError before anything
// is read, then the bytes are read and rendered, then the report is turned into messages and an
// exit status. Failures after the first stage are told on err and return ExitFailed.
int runRender(const Arguments& args, CommandContext& context) {
  // front() relies on the one operand that renderCommand demands through minOperands.
  const std::string& in = args.operands.front();
  const auto given = args.value("output");
  // "-" has no name to derive the PDF's from; pdfNameFor would turn it into a file called "-.pdf".
  if (in == "-" && !given) throw UsageError("reading standard input needs -o OUT.pdf");
  if (given && given->empty()) throw UsageError("-o needs the name of the PDF to write");
  const std::string out = given ? *given : pdfNameFor(in);
  // This is the default, so "24-pin" below needs no assignment and only has to escape the
  // rejection.
  escp::Model model = escp::Model::TwentyFourPin;
  if (const auto named = args.value("model")) {
    if (*named == "9-pin") {
      model = escp::Model::NinePin;
    } else if (*named != "24-pin") {
      throw UsageError("--model is 9-pin or 24-pin, not '" + shownSafely(*named) + "'");
    }
  }
  const std::filesystem::path pdf = pathOf(out, "/dev/stdout");
  // Equal names are refused even if IN is no regular file or does not exist. The second test finds
  // one file under two names, such as card.prn and ./card.prn, or a file redirected to standard
  // input. "-" for both is allowed, unless the two streams are the same regular file.
  if ((out == in && in != "-") || sameRegularFile(pathOf(in, "/dev/stdin"), pdf))
    throw UsageError("the PDF would replace '" + in + "'");
  // Nothing but the PDF goes where the PDF goes.
  const bool toStandardOutput = out == "-" || isStandardOutput(pdf);

  std::string bytes;
  try {
    bytes = context.files().read(in);
  } catch (const std::runtime_error& unreadable) {
    context.err << "vorlix: " << shownSafely(unreadable.what()) << "\n";
    return ExitFailed;
  }

  RenderReport report;
  try {
    // Takes pdf rather than out, because only pdf has "-" already turned into /dev/stdout.
    report = context.virtualPrinter().render(bytes, pdf.string(), args.has("factory"), model);
  } catch (const PrinterFailure& failure) {
    context.err << "vorlix: " << shownSafely(failure.what()) << "\n";
    return ExitFailed;
  }
  // The virtual printer writes no PDF for paper left blank: say so rather than name none.
  if (!report.wrote) {
    context.err << "vorlix: " << (in == "-" ? "standard input" : shownSafely(in))
                << " prints nothing visible: no PDF was written\n";
    return ExitFailed;
  }
  if (!toStandardOutput) context.out << "Wrote " << shownSafely(out) << "\n";
  // What the bytes asked for and the printer could not do: the PDF lacks it.
  if (!report.skippedCommands.empty()) {
    // Gives one line such as "A (once), B (3 times)". Skipped commands are only reported: they do
    // not change the exit status below.
    context.err << "vorlix: the virtual printer does not carry out these commands, which it met:";
    const char* separator = " ";
    for (const escp::SkippedCommand& command : report.skippedCommands) {
      context.err << separator << command.name << " ("
                  << (command.count == 1 ? std::string("once")
                                         : std::to_string(command.count) + " times")
                  << ")";
      separator = ", ";
    }
    context.err << "\n";
  }
  // Ends in the verb so that both messages can go on with "left out": 1 gives "1 character was", 5
  // gives "5 characters were".
  const auto leftOut = [](std::size_t count) {
    return std::to_string(count) + (count == 1 ? " character was" : " characters were");
  };
  if (report.pastGlyphLimit > 0)
    context.err << "vorlix: " << leftOut(report.pastGlyphLimit)
                << " left out: the virtual printer prints at most "
                << escp::Interpreter::DefaultGlyphLimit << " characters\n";
  if (report.pastSheetLimit > 0)
    context.err << "vorlix: " << leftOut(report.pastSheetLimit)
                << " left out: the virtual printer prints on at most "
                << escp::Interpreter::DefaultSheetLimit << " sheets\n";
  // One character lost to either limit makes the run a failure, although the PDF has been written
  // by then.
  return report.pastGlyphLimit + report.pastSheetLimit > 0 ? ExitFailed : ExitDone;
}

}  // namespace

Command renderCommand() {
  Command c;
  c.name = "render";
  c.operands = "IN";
  c.minOperands = 1;
  c.maxOperands = 1;
  c.summary = "turn a file of printer bytes into a PDF through the virtual printer";
  // The two limits are spelled out in this text, while runRender's messages take them from
  // escp::Interpreter, so a change there has to be repeated here by hand.
  c.description =
      "Read IN, a file of ESC/P printer bytes (such as what VORLIX_PRINTER=file:PATH\n"
      "collected; - for standard input), as the virtual printer does, and write the paper\n"
      "it would have printed as a PDF at its real size. The printer's switches are set for\n"
      "the card (condensed, 1/8-inch lines, double strike), so a card fits its box with or\n"
      "without the setup; --factory starts it at 10 characters per inch and 1/6-inch\n"
      "lines instead. The bytes are read as a 24-pin printer reads them; --model 9-pin\n"
      "reads them as a 9-pin one does (1/216-inch paper motion, 8-pin graphics, ESC j\n"
      "and ESC ^, no ESC ( or ESC +). A sheet ends at the tallest gap between printed\n"
      "lines on it, so no card is split. The paper is the system's (PAPERSIZE, the\n"
      "locale, /etc/papersize), else US Letter. The PDF is IN with its extension\n"
      "replaced by .pdf, or the file -o names (- for standard output); a device, a pipe\n"
      "or a link to one, such as /dev/stdout, is written to as it is, never replaced. At\n"
      "most 1000000 characters and 2000 sheets are printed: what lies past them is left\n"
      "out, and said on standard error.\n"
      "\n"
      "Exit status: 0 when the PDF was written whole, 1 when IN could not be read,\n"
      "printed nothing visible, the PDF could not be written or characters were left\n"
      "out, 2 for a wrong command line.";
  // The long names are the keys runRender looks up with value() and has(), so renaming one here
  // means renaming it there as well.
  c.options = {
      {"output", 'o', "OUT.pdf", "the PDF to write, - for standard output (needed with - as IN)"},
      {"factory", 0, "", "start at factory settings: 10 characters per inch, 1/6-inch lines"},
      {"model", 0, "9-pin|24-pin", "the printer whose commands the bytes are read as (24-pin)"},
  };
  // Matches what runRender takes from its context, files() and virtualPrinter(); use of another
  // service there belongs in this set too.
  c.needs = Needs::Files | Needs::VirtualPrinter;
  c.run = runRender;
  return c;
}

}  // namespace vorlix
