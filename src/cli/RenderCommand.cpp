#include "cli/RenderCommand.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "console/Backends.h"
#include "console/DeviceFailure.h"
#include "escp/Interpreter.h"

namespace vorlix {

namespace {

// IN with its extension (if any) replaced by .pdf: card.prn -> card.pdf.
std::string pdfNameFor(const std::string& in) {
  const auto slash = in.rfind('/');
  const auto dot = in.rfind('.');
  const bool hasExtension =
      dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? in.substr(0, dot) : in) + ".pdf";
}

int runRender(const Arguments& args, CommandContext& context) {
  const std::string& in = args.operands.front();
  const auto given = args.value("output");
  if (in == "-" && !given) throw UsageError("reading standard input needs -o OUT.pdf");
  if (given && given->empty()) throw UsageError("-o needs the name of the PDF to write");
  const std::string out = given ? *given : pdfNameFor(in);
  if (out == in) throw UsageError("the PDF would replace '" + in + "'");

  std::string bytes;
  try {
    bytes = context.readFile(in);
  } catch (const std::runtime_error& unreadable) {
    context.err << "vorlix: " << unreadable.what() << "\n";
    return ExitFailed;
  }

  // The virtual printer writes no PDF for paper left blank: say so rather than name none.
  escp::Interpreter probe(std::numeric_limits<int>::max());
  probe.feed(bytes);
  probe.endJob();
  if (probe.pages().empty()) {
    context.err << "vorlix: " << (in == "-" ? "standard input" : in)
                << " prints nothing visible: no PDF was written\n";
    return ExitFailed;
  }

  const std::string setting = "pdf:" + out;
  std::unique_ptr<Printer> printer = context.printerFor(setting.c_str(), "-o");
  try {
    printer->send(bytes);
    printer->endJob();
  } catch (const PrinterFailure& failure) {
    context.err << "vorlix: " << out << " was not written: " << failure.what();
    if (!failure.detail().empty()) context.err << " (" << failure.detail() << ")";
    context.err << "\n";
    return ExitFailed;
  }
  context.out << "Wrote " << out << "\n";
  return ExitDone;
}

}  // namespace

Command renderCommand() {
  Command c;
  c.name = "render";
  c.operands = "IN";
  c.minOperands = 1;
  c.maxOperands = 1;
  c.summary = "turn a file of printer bytes into a PDF through the virtual printer";
  c.description =
      "Read IN, a file of ESC/P printer bytes (such as what VORLIX_PRINTER=file:PATH\n"
      "collected; - for standard input), as the virtual printer does, and write the paper\n"
      "it would have printed as a PDF at its real size: US Letter, or A4 where the\n"
      "locale's paper is A4. The PDF is IN with its extension replaced by .pdf, or the\n"
      "file -o names.\n"
      "\n"
      "Exit status: 0 when the PDF was written, 1 when IN could not be read, printed\n"
      "nothing visible or the PDF could not be written, 2 for a wrong command line.";
  c.options = {
      {"output", 'o', "OUT.pdf", "the PDF to write (needed with - as IN)"},
  };
  c.run = runRender;
  return c;
}

}  // namespace vorlix
