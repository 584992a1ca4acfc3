#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "console/Backends.h"
#include "platform/HostFiles.h"
#include "platform/PosixDisk.h"
#include "storage/LabelFile.h"
#include "support/CommandRun.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

// The command line as main() runs it, with the current directory a temporary one.
class CommandLineTest : public CommandLineDirectory {
 protected:
  RecordingPrinter printer;
  std::string printerAskedFor;

  // Hands every byte to the test's printer.
  struct Forwarding : Printer {
    explicit Forwarding(RecordingPrinter& to) : to_(to) {}
    void send(std::string_view bytes) override { to_.send(bytes); }
    void endJob() override { to_.endJob(); }
    RecordingPrinter& to_;
  };

  Ran run(const std::vector<std::string>& args) {
    return runCommand(args, disk, [this](const char* setting) -> std::unique_ptr<Printer> {
      printerAskedFor = setting ? setting : "(environment)";
      if (printerAskedFor == "bad") throw std::invalid_argument("no such");
      return std::make_unique<Forwarding>(printer);
    });
  }
};

// --- The dispatcher ---

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  for (const std::string option : {"--help", "-h"}) {
    const Ran r = run({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("Usage: vorlix [OPTION]\n")) << r.out;
    for (const Command& c : commandTable())
      EXPECT_NE(r.out.find("  " + std::string(c.name) + " "), std::string::npos) << c.name;
    EXPECT_EQ(r.err, "");
  }
  for (const std::string option : {"--version", "-V"}) {
    const Ran r = run({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("vorlix " VORLIX_VERSION "\n")) << r.out;
    EXPECT_EQ(r.err, "");
  }
  const Ran r = run({"import", "--name", "X", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("Usage: vorlix import PLAYLIST|FOLDER [OPTION]...\n")) << r.out;
  EXPECT_NE(r.out.find("--tape LENGTH"), std::string::npos);
}

TEST_F(CommandLineTest, AWrongCommandLineIsOneLineAndStatusTwo) {
  const std::string m3u = playlist("a.m3u", "#EXTINF:60,A - B\na.mp3\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--frob"}, "vorlix: unknown option '--frob'; try 'vorlix --help'\n"},
      {{"frob"}, "vorlix: unknown command 'frob'; try 'vorlix --help'\n"},
      {{"import"}, "vorlix import: missing PLAYLIST|FOLDER; try 'vorlix import --help'\n"},
      {{"import", m3u, "--frob"},
       "vorlix import: unknown option '--frob'; try 'vorlix import --help'\n"},
      {{"import", m3u, "-x"}, "vorlix import: unknown option '-x'; try 'vorlix import --help'\n"},
      {{"import", m3u, "b.m3u"},
       "vorlix import: unexpected argument 'b.m3u'; try 'vorlix import --help'\n"},
      {{"import", m3u, "--tape"},
       "vorlix import: option '--tape' needs a value (LENGTH); try 'vorlix import --help'\n"},
      {{"import", m3u, "--cut=yes"},
       "vorlix import: option '--cut' takes no value; try 'vorlix import --help'\n"},
      {{"import", m3u, "--name", "A", "--name=B"},
       "vorlix import: option '--name' given twice; try 'vorlix import --help'\n"},
      {{"import", m3u, "--title", "1", "--title", "2", "--title", "3"},
       "vorlix import: a tape title has two lines, but --title is given 3 times; try 'vorlix "
       "import --help'\n"},
  };
  for (const Case& c : cases) {
    const Ran r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  for (const std::string tape : {"C0", "C", "90x", "-5", "C9999", "1000", ""}) {
    const Ran r = run({"import", m3u, "--tape", tape});
    EXPECT_EQ(r.status, 2) << tape;
    EXPECT_EQ(r.err, "vorlix import: invalid tape length '" + tape +
                         "': give C46, C60, C90 (any C and its minutes) or the whole tape's "
                         "minutes, from 1 to 600; try 'vorlix import --help'\n");
  }
  EXPECT_EQ(labels(), std::vector<std::string>{});
}

TEST(ArgumentParsing, LongAndShortFormsWithValuesAndTheEndOfOptions) {
  Command c;
  c.name = "render";
  c.operands = "IN";
  c.minOperands = 1;
  c.maxOperands = 1;
  c.options = {{"output", 'o', "OUT", "", false}, {"setup", 0, "", "", false}};
  struct Case {
    std::vector<std::string> args;
    std::string output;
    bool setup;
    std::string operand;
  };
  const std::vector<Case> cases = {
      {{"in.bin", "-o", "a.pdf"}, "a.pdf", false, "in.bin"},
      {{"-oa.pdf", "in.bin"}, "a.pdf", false, "in.bin"},
      {{"--output=a.pdf", "--setup", "-"}, "a.pdf", true, "-"},
      {{"--output", "--setup", "in"}, "--setup", false, "in"},  // a value may start with '-'
      {{"--setup", "--", "--output"}, "", true, "--output"},
  };
  for (const Case& k : cases) {
    const Arguments a = parseArguments(c, k.args);
    EXPECT_EQ(a.value("output").value_or(""), k.output);
    EXPECT_EQ(a.has("setup"), k.setup);
    ASSERT_EQ(a.operands.size(), 1u);
    EXPECT_EQ(a.operands[0], k.operand);
  }
  EXPECT_THROW(parseArguments(c, {"in", "-sx"}), UsageError);
  EXPECT_THROW(parseArguments(c, {"in", "-o"}), UsageError);
}

}  // namespace
}  // namespace vorlix::test

namespace vorlix::test {
namespace {

TEST_F(CommandLineTest, PrintSendsTheSavedLabelToThePrinterNamed) {
  LabelRecord label;
  label.side1Artist = label.side2Artist = " ";
  for (int i = 1; i <= LabelRecord::Slots; ++i) label.side1Titles[i] = label.side2Titles[i] = " ";
  label.titleLine1 = "Tape";
  label.titleLine2 = " ";
  std::ofstream(dir.path() / "MIX.LBL", std::ios::binary) << labelFileBytes(label);
  std::ofstream(dir.path() / "vorlix.usr", std::ios::binary) << "\"Tape Club\"\r\n";

  Ran ran = run({"print", "mix", "--setup", "--to", "file:out.prn"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(printerAskedFor, "file:out.prn");
  EXPECT_EQ(printer.bytes.substr(0, 11), "\x1b@\x1b\x0f\x1b\x30\x1bU1\x1bG");
  EXPECT_EQ(printer.bytes.substr(printer.bytes.size() - 4), "\x1b@\r\n");
  EXPECT_NE(printer.bytes.find(std::string(34, ' ') + "Tape\r\n"), std::string::npos);

  ran = run({"print", "mix", "--centred"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(printerAskedFor, "(environment)");

  ran = run({"print", "mix", "--to", "bad"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_NE(ran.err.find("no such"), std::string::npos);
  EXPECT_EQ(run({"print"}).status, 2);
  EXPECT_EQ(run({"print", "a", "b"}).status, 2);
}

}  // namespace
}  // namespace vorlix::test

namespace vorlix::test {
namespace {

TEST_F(CommandLineTest, RenderHandsTheBytesToTheVirtualPrinter) {
  const std::string card = "\x1b@\x1b\x0f\r\n +-   -+\r\n";
  const std::string in = playlist("card.prn", card);
  Ran ran = run({"render", in});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(printerAskedFor, "pdf:" + in.substr(0, in.size() - 4) + ".pdf");
  EXPECT_EQ(printer.bytes, card);
  EXPECT_EQ(printer.jobsEnded, 1);

  ran = run({"render", in, "-o", "out.pdf"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(printerAskedFor, "pdf:out.pdf");

  // Nothing visible, nothing written; a printer that cannot write the PDF is a failure.
  printerAskedFor.clear();
  ran = run({"render", playlist("reset.prn", "\x1b@\r\n")});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("prints nothing visible"), std::string::npos);
  EXPECT_EQ(printerAskedFor, "");
  printer.endJobFailuresLeft = 1;
  EXPECT_EQ(run({"render", in}).status, 1);

  EXPECT_EQ(run({"render", "-"}).status, 2);  // standard input needs -o
  EXPECT_EQ(run({"render", in, "-o", in}).status, 2);
  EXPECT_EQ(run({"render", (dir.path() / "missing.prn").string()}).status, 1);
}

}  // namespace
}  // namespace vorlix::test
