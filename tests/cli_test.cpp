// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/SafeText.h"
#include "console/Backends.h"
#include "console/PrinterForms.h"
#include "label/LabelFile.h"
#include "platform/HostFiles.h"
#include "platform/PosixDisk.h"
#include "support/CommandRun.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

// The command line as main() runs it, with the current directory a temporary one.
class CommandLineTest : public CommandLineDirectory {
 protected:
  // Kept in the fixture because each command gets its own Forwarding, gone when the command ends.
  // Bytes of several runs in one test add up here unless the test clears them.
  RecordingPrinter printer;
  // Stays empty until a command asks for a printer, so an empty text shows that none was asked
  // for.
  std::string printerAskedFor;
  // What render asked the virtual printer for, and what the test has it answer.
  struct Rendered {
    std::string bytes;
    std::string pdf;
    bool factory = false;
    escp::Model model = escp::Model::TwentyFourPin;
  };
  // One entry for each call of render, so its size tells whether a command got as far as
  // rendering.
  std::vector<Rendered> rendered;
  // In this order: whether a PDF was written, the characters left out over the character limit,
  // those left out over the sheet limit, and the commands not carried out with their counts.
  RenderReport renderReport{true, 0, 0, {}};
  // Makes render throw PrinterFailure instead of answering with renderReport.
  bool renderFails = false;
  // Without a value the printer names no file, and the command prints no "Wrote" line.
  std::optional<std::string> pdfWritten;
  std::vector<std::string> printerNotes;

  // Hands every byte to the test's printer, and says what the test has it say.
  struct Forwarding : Printer {
    // Only a reference is kept, so the fixture must outlive every printer made from it.
    explicit Forwarding(CommandLineTest& test) : test_(test) {}
    void send(std::string_view bytes) override { test_.printer.send(bytes); }
    void endJob() override { test_.printer.endJob(); }
    // Hands the notes over and leaves the list empty, so one run's notes do not turn up in the
    // next.
    std::vector<std::string> takeNotes() override { return std::exchange(test_.printerNotes, {}); }
    std::optional<std::string> writtenFile() const override { return test_.pdfWritten; }
    CommandLineTest& test_;
  };

  // The printers a setting names: the test's, and none for "bad".
  struct Printers : PrinterChoice {
    explicit Printers(CommandLineTest& test) : test_(test) {}
    std::unique_ptr<Printer> printerFor(const char* setting, std::string_view source) override {
      // A null setting means that the command line named no printer. It is recorded before the
      // refusal below, so "bad" counts as asked for too.
      test_.printerAskedFor = setting ? setting : "(environment)";
      if (test_.printerAskedFor == "bad")
        throw std::invalid_argument(std::string(source) + ": no such");
      return std::make_unique<Forwarding>(test_);
    }
    CommandLineTest& test_;
  } printers{*this};

  // The virtual printer: what it is asked for is kept, and it answers as the test says.
  struct Rendering : VirtualPrinting {
    explicit Rendering(CommandLineTest& test) : test_(test) {}
    RenderReport render(std::string_view bytes, const std::string& pdf, bool factory,
                        escp::Model model) override {
      // Recorded before the throw, so that a rendering that fails is still seen to have been asked
      // for.
      test_.rendered.push_back({std::string(bytes), pdf, factory, model});
      if (test_.renderFails) throw PrinterFailure("cannot write the PDF " + pdf);
      return test_.renderReport;
    }
    CommandLineTest& test_;
  } rendering{*this};

  Ran run(const std::vector<std::string>& args) {
    // Both capabilities are given here. A test of a program that lacks them calls runCommand
    // itself.
    return runCommand(args, disk, {.printers = &printers, .virtualPrinter = &rendering});
  }
};

// --- The dispatcher ---

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  for (const std::string option : {"--help", "-h"}) {
    const Ran r = run({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("Usage: vorlix [OPTION]\n")) << r.out;
    // Taken from the command table, so a command added there must also appear in the help. The
    // blanks around the name keep it from matching inside a longer word.
    for (const Command& c : commandTable())
      EXPECT_NE(r.out.find("  " + std::string(c.name) + " "), std::string::npos) << c.name;
    EXPECT_EQ(r.err, "");
  }
  for (const std::string option : {"--version", "-V"}) {
    const Ran r = run({option});
    EXPECT_EQ(r.status, 0);
    // VORLIX_VERSION has to be a string literal, as it is joined to its neighbours when compiled.
    EXPECT_EQ(r.out, "vorlix " VORLIX_VERSION
                     "\n"
                     "Copyright (C) 2026 The Vorlix authors\n"
                     "License GPLv3+: GNU GPL version 3 or later "
                     "<https://gnu.org/licenses/gpl.html>.\n"
                     "This is free software: you are free to change and redistribute it.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n");
    EXPECT_EQ(r.err, "");
  }
  // --help is honoured after other options, and the missing PLAYLIST is not complained of.
  const Ran r = run({"import", "--name", "X", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("Usage: vorlix import PLAYLIST|FOLDER [OPTION]...\n")) << r.out;
  EXPECT_NE(r.out.find("--tape LENGTH"), std::string::npos);
}

TEST_F(CommandLineTest, AWrongCommandLineIsOneLineAndStatusTwo) {
  // A playlist that exists and is well formed, so that the cases below fail for their arguments
  // and not for the file.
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
    // The whole of standard error is compared, so a second line or a changed hint fails the test.
    const Ran r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // No minutes, text after the number, a minus sign, nothing at all, and values on both sides of
  // the range: 0 is below 1, while 1000 and 9999 are above 600.
  for (const std::string tape : {"C0", "C", "90x", "-5", "C9999", "1000", ""}) {
    const Ran r = run({"import", m3u, "--tape", tape});
    EXPECT_EQ(r.status, 2) << tape;
    EXPECT_EQ(r.err, "vorlix import: invalid tape length '" + tape +
                         "': give C46, C60, C90 (any C and its minutes) or the whole tape's "
                         "minutes, from 1 to 600; try 'vorlix import --help'\n");
  }
  // None of the refused imports has left a label behind.
  EXPECT_EQ(labels(), std::vector<std::string>{});
}

// A program not given a capability (the import's helper prints nothing) refuses the commands
// that need it, once their command line is right, and touches nothing.
TEST_F(CommandLineTest, AProgramWithoutACapabilityRefusesTheCommandsThatNeedIt) {
  // The path of a capture that exists, not its bytes: render must be refused for the missing
  // capability and not for a missing file.
  const std::string bytes = playlist("card.prn", "\x1b@A");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // The last case lacks its operand as well and gets status 2: the command line is checked before
  // the capability.
  const std::vector<Case> cases = {
      {{"print", "MIX"}, 1, "vorlix print: this program cannot print\n"},
      {{"render", bytes}, 1, "vorlix render: this program cannot render\n"},
      {{"render"}, 2, "vorlix render: missing IN; try 'vorlix render --help'\n"},
  };
  for (const Case& c : cases) {
    // Called without the third argument, unlike run(), so the program has neither a printer nor a
    // virtual printer.
    const Ran r = runCommand(c.args, disk);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(rendered.empty());
  EXPECT_EQ(printerAskedFor, "");
  EXPECT_EQ(labels(), std::vector<std::string>{});
}

TEST(ArgumentParsing, LongAndShortFormsWithValuesAndTheEndOfOptions) {
  // A command made up for this test, so that the parser is tested apart from the real command
  // table.
  Command c;
  c.name = "render";
  c.operands = "IN";
  c.minOperands = 1;
  c.maxOperands = 1;
  // "output" has a short letter and takes a value. "setup" has 0 for no letter and an empty value
  // name, which makes it a plain switch.
  c.options = {{"output", 'o', "OUT", "", false}, {"setup", 0, "", "", false}};
  struct Case {
    std::vector<std::string> args;
    std::string output;
    bool setup;
    std::string operand;
  };
  // The value of -o may stand apart or be joined to it, and that of --output may follow "=". After
  // "--" even "--output" is an operand.
  const std::vector<Case> cases = {
      {{"in.bin", "-o", "a.pdf"}, "a.pdf", false, "in.bin"},
      {{"-oa.pdf", "in.bin"}, "a.pdf", false, "in.bin"},
      {{"--output=a.pdf", "--setup", "-"}, "a.pdf", true, "-"},
      {{"--output", "--setup", "in"}, "--setup", false, "in"},  // a value may start with '-'
      {{"--setup", "--", "--output"}, "", true, "--output"},
  };
  for (const Case& k : cases) {
    const Arguments a = parseArguments(c, k.args);
    // An option not given reads as an empty text here, as in the last case.
    EXPECT_EQ(a.value("output").value_or(""), k.output);
    EXPECT_EQ(a.has("setup"), k.setup);
    // ASSERT and not EXPECT, because the next line reads the first operand.
    ASSERT_EQ(a.operands.size(), 1u);
    EXPECT_EQ(a.operands[0], k.operand);
  }
  // No option has the letter s, so "-sx" is refused; the long name "setup" does not lend it one.
  EXPECT_THROW(parseArguments(c, {"in", "-sx"}), UsageError);
  // -o is the last argument and has no value to take.
  EXPECT_THROW(parseArguments(c, {"in", "-o"}), UsageError);
}

}  // namespace
}  // namespace vorlix::test

namespace vorlix::test {
namespace {

// MIX.LBL of one artist and one song line throughout, titled "Tape", beside the owner file.
void saveLabel(const std::filesystem::path& dir, const std::string& artist,
               const std::string& song) {
  LabelRecord label;
  label.side1Artist = label.side2Artist = artist;
  // Both sides get the same line in each slot, numbered from 1.
  for (int i = 1; i <= LabelRecord::Slots; ++i) label.side1Titles[i] = label.side2Titles[i] = song;
  label.titleLine1 = "Tape";
  label.titleLine2 = " ";
  // The unnamed stream is closed at the end of the statement, so the file is complete before a
  // command reads it. Binary mode keeps the line ends as labelFileBytes made them.
  std::ofstream(dir / "MIX.LBL", std::ios::binary) << labelFileBytes(label);
  // Written out by hand in the form the file has on the disk, the name in quotes and the line
  // ended by CR LF.
  std::ofstream(dir / "vorlix.usr", std::ios::binary) << "\"Tape Club\"\r\n";
}

TEST_F(CommandLineTest, PrintSendsTheSavedLabelToThePrinterNamed) {
  // Artist and songs are blank, so the title is the visible text of the label itself.
  saveLabel(dir.path(), " ", " ");

  Ran ran = run({"print", "mix", "--setup", "--to", "file:out.prn"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(printerAskedFor, "file:out.prn");
  // The setup is 11 bytes: four sequences of two bytes and one of three. 0 is written \x30 because
  // a plain 0 after \x1b would be read as part of that escape.
  EXPECT_EQ(printer.bytes.substr(0, 11), "\x1b@\x1b\x0f\x1b\x30\x1bU1\x1bG");
  // The reset is the last 4 bytes, so nothing of the card follows it.
  EXPECT_EQ(printer.bytes.substr(printer.bytes.size() - 4), "\x1b@\r\n");
  // At least 34 blanks come before the title; a longer run would match too.
  EXPECT_NE(printer.bytes.find(std::string(34, ' ') + "Tape\r\n"), std::string::npos);

  // This printer has no notes and names no file, so nothing is said on standard output.
  EXPECT_EQ(ran.out, "");

  // The virtual printer's PDF is named.
  pdfWritten = "vorlix-2026-12-24-0812.pdf";
  ran = run({"print", "mix", "--centred"});
  EXPECT_EQ(ran.status, 0);
  // Without --to the setting is null, which the test's printers record under this name.
  EXPECT_EQ(printerAskedFor, "(environment)");
  EXPECT_EQ(ran.out, "Wrote vorlix-2026-12-24-0812.pdf\n");
  // Taken back, or the runs that follow would print a "Wrote" line as well.
  pdfWritten.reset();

  // What a print command said of the card is passed on.
  printerNotes = {"request id is cards-7 (1 file(s))"};
  ran = run({"print", "mix", "--to", "|lp"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, "request id is cards-7 (1 file(s))\n");

  // An empty --to names no printer; it is not the environment's.
  printerAskedFor.clear();
  ran = run({"print", "mix", "--to", ""});
  EXPECT_EQ(ran.status, 2);
  EXPECT_TRUE(ran.err.starts_with("vorlix print: --to needs a printer: cups, cups:QUEUE, pdf"))
      << ran.err;
  EXPECT_EQ(printerAskedFor, "");

  ran = run({"print", "mix", "--to", "bad"});
  // The printer's refusal is an invalid_argument, and the command turns it into the status of a
  // wrong command line.
  EXPECT_EQ(ran.status, 2);
  EXPECT_NE(ran.err.find("no such"), std::string::npos);
  // One NAME is needed and no more than one is taken.
  EXPECT_EQ(run({"print"}).status, 2);
  EXPECT_EQ(run({"print", "a", "b"}).status, 2);
}

// The screen asks "centered?": the option takes that spelling too.
TEST_F(CommandLineTest, PrintCentresWithEitherSpelling) {
  // Visible text, so that centring has something to move. With blank lines the comparison below
  // could say little.
  saveLabel(dir.path(), "Artist", "Ab");
  std::map<std::string, std::string> printed;
  for (const std::string option : {"", "--centred", "--centered"}) {
    // The printer keeps the bytes of earlier runs, and each option's card is wanted by itself.
    printer.bytes.clear();
    std::vector<std::string> args{"print", "mix"};
    // The empty text stands for no option. Passed on as it is, it would be a second operand, which
    // print refuses.
    if (!option.empty()) args.push_back(option);
    const Ran ran = run(args);
    EXPECT_EQ(ran.status, 0) << option << ": " << ran.err;
    printed[option] = printer.bytes;
  }
  // Needed beside the next check: two spellings that both did nothing would be equal as well.
  EXPECT_NE(printed["--centred"], printed[""]);
  EXPECT_EQ(printed["--centered"], printed["--centred"]);
}

}  // namespace
}  // namespace vorlix::test

namespace vorlix::test {
namespace {

TEST_F(CommandLineTest, RenderHandsTheBytesToTheVirtualPrinter) {
  const std::string card = "\x1b@\x1b\x0f\r\n +-   -+\r\n";
  const std::string in = playlist("card.prn", card);
  // Without -o the PDF goes beside the capture: the four characters of ".prn" give way to ".pdf".
  const std::string pdf = in.substr(0, in.size() - 4) + ".pdf";
  Ran ran = run({"render", in});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "Wrote " + pdf + "\n");
  ASSERT_EQ(rendered.size(), 1u);
  EXPECT_EQ(rendered[0].bytes, card);
  EXPECT_EQ(rendered[0].pdf, pdf);
  EXPECT_FALSE(rendered[0].factory);
  // Rendering uses the virtual printer alone and asks for no other.
  EXPECT_EQ(printerAskedFor, "");

  ran = run({"render", in, "-o", "out.pdf", "--factory"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(rendered.back().pdf, "out.pdf");
  EXPECT_TRUE(rendered.back().factory);
  // Neither this run nor the one before names a model, so this is the command's own choice.
  EXPECT_EQ(rendered.back().model, escp::Model::TwentyFourPin);

  // --model picks the printer the bytes are read for; a model it does not know is refused.
  ran = run({"render", in, "--model", "9-pin"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(rendered.back().model, escp::Model::NinePin);
  ran = run({"render", in, "--model=24-pin"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(rendered.back().model, escp::Model::TwentyFourPin);
  // Noted before the wrong model: the same size afterwards shows that it was refused before any
  // rendering.
  const std::size_t before = rendered.size();
  ran = run({"render", in, "--model", "48-pin"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_NE(ran.err.find("--model is 9-pin or 24-pin"), std::string::npos) << ran.err;
  EXPECT_EQ(rendered.size(), before);

  // Nothing visible, nothing written; a PDF that cannot be written is a failure, said once.
  renderReport.wrote = false;
  ran = run({"render", in});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("prints nothing visible"), std::string::npos);
  EXPECT_EQ(ran.out, "");
  renderReport.wrote = true;
  renderFails = true;
  ran = run({"render", in});
  EXPECT_EQ(ran.status, 1);
  // Compared whole, so the failure cannot be reported a second time by another layer.
  EXPECT_EQ(ran.err, "vorlix: cannot write the PDF " + pdf + "\n");
  renderFails = false;

  // What was left out is said, and the PDF is not whole.
  renderReport = {true, 12, 34, {}};
  ran = run({"render", in});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "Wrote " + pdf + "\n");
  EXPECT_NE(ran.err.find("12 characters were left out: the virtual printer prints at most 1000000 "
                         "characters"),
            std::string::npos)
      << ran.err;
  EXPECT_NE(ran.err.find("34 characters were left out: the virtual printer prints on at most "
                         "2000 sheets"),
            std::string::npos)
      << ran.err;

  // The commands the printer met and did not carry out are named; the PDF is whole all the same.
  renderReport = {true, 0, 0, {{"ESC ( G", 2}, {"ESC p", 1}}};
  ran = run({"render", in});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.err,
            "vorlix: the virtual printer does not carry out these commands, which it met: "
            "ESC ( G (2 times), ESC p (once)\n");

  EXPECT_EQ(run({"render", "-"}).status, 2);  // standard input needs -o
  // The input named as its own output is a wrong command line, status 2.
  EXPECT_EQ(run({"render", in, "-o", in}).status, 2);
  // A capture that is not there is a failure at run time, status 1, since the command line itself
  // is right.
  EXPECT_EQ(run({"render", (dir.path() / "missing.prn").string()}).status, 1);
}

// The PDF never goes over the capture it is made from, however the output names it: the files
// are compared, not their spellings. "-" is standard output, and then only the PDF goes there.
TEST_F(CommandLineTest, RenderNeverWritesThePdfOverItsInput) {
  const std::string in = playlist("cards.prn", "\x1b@ +-   -+\r\n");
  const fs::path folder = fs::path(in).parent_path();
  // The target is relative and is resolved from the link's own folder, so it means the capture
  // beside it.
  fs::create_symlink("cards.prn", folder / "link.prn");
  // A second name for the same file, which no comparison of paths could find out, even with links
  // resolved.
  fs::create_hard_link(in, folder / "hard.prn");
  // The second path goes up and back down, and relies on playlist() writing in a folder named
  // "in".
  for (const fs::path& out : {folder / "." / "cards.prn", folder / ".." / "in" / "cards.prn",
                              folder / "link.prn", folder / "hard.prn"}) {
    SCOPED_TRACE(out);
    const Ran ran = run({"render", in, "-o", out.string()});
    // Refused as a wrong command line, and the message names the input as it was typed, not the
    // output's spelling.
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find("the PDF would replace '" + in + "'"), std::string::npos) << ran.err;
  }
  // Each of them was refused before the virtual printer was called, so the capture was not opened
  // for writing by it.
  EXPECT_TRUE(rendered.empty());

  const Ran ran = run({"render", in, "-o", "-"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  // No "Wrote" line, which would end up in the middle of the PDF.
  EXPECT_EQ(ran.out, "");
  ASSERT_EQ(rendered.size(), 1u);
  // The virtual printer gets "-" as a path it can open like any other.
  EXPECT_EQ(rendered[0].pdf, "/dev/stdout");
}

}  // namespace
}  // namespace vorlix::test

namespace vorlix::test {
namespace {

// One rule for every command: 2 for a wrong command line, whatever is wrong in it.
TEST_F(CommandLineTest, AWrongCommandLineIsStatusTwoForEveryCommand) {
  // A capture that exists, so that the empty -o is the only thing wrong in its case.
  const std::string in = playlist("card.prn", "\x1b@card\r\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // exactly
    std::string out;  // how it begins
  };
  const std::vector<Case> cases = {
      {{"--version", "extra"}, 2, "vorlix: unexpected argument 'extra'; try 'vorlix --help'\n", ""},
      {{"-V", "-V"}, 2, "vorlix: unexpected argument '-V'; try 'vorlix --help'\n", ""},
      {{"--help", "print"}, 0, "", "Usage: vorlix print NAME [OPTION]...\n"},
      {{"-h", "render"}, 0, "", "Usage: vorlix render IN [OPTION]...\n"},
      {{"--help", "frob"}, 2, "vorlix: unknown command 'frob'; try 'vorlix --help'\n", ""},
      {{"--help", "print", "mix"},
       2,
       "vorlix: unexpected argument 'mix'; try 'vorlix --help'\n",
       ""},
      {{"print", "../x"},
       2,
       "vorlix print: '../x' is not a label name (1 to 8 letters, digits, ! # $ % & ' ( ) - @ ^ _ "
       "` { } ~ or other code page 437 characters); try 'vorlix print --help'\n",
       ""},
      {{"print", "mix", "--to", "bad"},
       2,
       "vorlix print: --to: no such; try 'vorlix print --help'\n",
       ""},
      {{"render", in, "-o", ""},
       2,
       "vorlix render: -o needs the name of the PDF to write; try 'vorlix render --help'\n",
       ""},
  };
  for (const Case& c : cases) {
    const Ran r = run(c.args);
    // Each case needs at least two arguments, since the second one is read here.
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
    // Every text begins with an empty one, so the check above proves nothing for these cases and
    // the output is compared outright.
    if (c.out.empty()) {
      EXPECT_EQ(r.out, "");
    }
  }
  // Checked once for all the cases, as the bytes add up over the runs.
  EXPECT_EQ(printer.bytes, "");
}

TEST(SafeText, WhatWouldActOnTheTerminalIsEscaped) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain caf\xC3\xA9 \xC2\xBD \xF0\x9F\x8E\xB5",
       "plain caf\xC3\xA9 \xC2\xBD \xF0\x9F\x8E\xB5"},
      {"two\nlines\n", "two\\x0Alines\\x0A"},
      {"\x1b[31mred\x07\r\t", "\\x1B[31mred\\x07\\x0D\\x09"},
      {"del\x7f c1\xC2\x9B", "del\\x7F c1\\x9B"},
      {"abc\xE2\x80\xAE"
       "fdp.exe",
       "abc\\u202Efdp.exe"},  // right-to-left override
      {"\xE2\x81\xA6iso\xE2\x81\xA9 \xEF\xBB\xBF \xE2\x80\x8B \xC2\xAD",
       "\\u2066iso\\u2069 \\uFEFF \\u200B \\u00AD"},
      {"line\xE2\x80\xA8sep", "line\\u2028sep"},
      {"tag\xF3\xA0\x81\x81", "tag\\U000E0041"},
      {"\xFF bad \xC3 cut \xE0\x80\xAF overlong \xED\xA0\x80 surrogate",
       "\\xFF bad \\xC3 cut \\xE0\\x80\\xAF overlong \\xED\\xA0\\x80 surrogate"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownSafely(c.text), c.shown);
    // What has been escaped passes unchanged, so a backslash is not escaped itself. A text may
    // then go through this more than once on its way to the terminal.
    EXPECT_EQ(shownSafely(c.shown), c.shown) << "escaped twice";
  }
}

// Every name a command echoes back reaches the terminal escaped, as import's have been.
TEST_F(CommandLineTest, NamesEchoedBackAreEscaped) {
  // The sequence that sets a terminal's title, ended by BEL: printed as it is, it would act
  // instead of being shown.
  const std::string esc = "\x1b]0;owned\x07";
  // The right-to-left override, U+202E, which reverses how the text after it is displayed.
  const std::string rlo = "\xE2\x80\xAE";
  // The names come in by each way a command echoes them: a label name, an input file, an option
  // and the command itself. "\x1b" and "c" are separate literals because c is a hexadecimal digit.
  struct Case {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"print", "\x1b[31mred"}, "'\\x1B[31mred' is not a label name"},
      {{"print", "a" + rlo + "b"}, "'a\\u202Eb' is not a label name"},
      {{"print", "\xFFx"}, "'\\xFFx' is not a label name"},
      {{"render", (dir.path() / (esc + ".prn")).string()}, "\\x1B]0;owned\\x07.prn"},
      {{"render", "in" + rlo + ".prn"}, "in\\u202E.prn"},
      {{"print", "--\x1b"}, "unknown option '--\\x1B'"},
      {{"\x1b"
        "c"},
       "unknown command '\\x1Bc'"},
  };
  for (const Case& c : cases) {
    const Ran r = run(c.args);
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
    // Both streams are searched: the escaped form found above does not rule out the raw bytes
    // somewhere else.
    for (const std::string& said : {r.err, r.out}) {
      EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
      EXPECT_EQ(said.find(rlo), std::string::npos) << said;
    }
  }
}

}  // namespace
}  // namespace vorlix::test

namespace vorlix::test {
namespace {

// Every form of the printer setting is in the help, the man page's list and the README's
// table, each from the one table of forms.
TEST_F(CommandLineTest, EveryPrinterFormIsDocumented) {
  // The top of the source tree is two folders above the fixtures.
  const std::filesystem::path top = std::filesystem::path(VORLIX_FIXTURES) / ".." / "..";
  // A file that cannot be opened reads as an empty text, and the searches below then fail.
  std::ifstream readme(top / "README.md");
  const std::string readmeText{std::istreambuf_iterator<char>(readme), {}};
  std::ifstream man(top / "doc" / "vorlix.1");
  // The replacements depend on their order: with " Ns " taken out before " Ns Ar ", "pdf: Ns Ar
  // PATH" would become "pdf:Ar PATH" and not "pdf:PATH".
  std::string manText{std::istreambuf_iterator<char>(man), {}};
  // The man page's list as mdoc writes it: "pdf\&: Ns Ar PATH" reads "pdf:PATH".
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"\\&", ""}, {" Ns Ar ", ""}, {" Ns ", ""}})
    for (std::size_t at; (at = manText.find(from)) != std::string::npos;)
      manText.replace(at, from.size(), to);
  const std::string help = run({"print", "--help"}).out;
  // Each form on a line of its own, in 80 columns.
  std::istringstream lines(help);
  // Counted in bytes, which are columns as long as the help is ASCII.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  for (const PrinterForm& row : PrinterForms) {
    const std::string form(row.form);
    std::string escaped;
    // A bar would end the cell in a Markdown table, so the README has it as \|, and "|lp" is
    // looked for as "\|lp".
    for (const char c : form) escaped += c == '|' ? std::string("\\|") : std::string(1, c);
    // The two blanks after the form keep "pdf" from being found in "pdf:PATH".
    EXPECT_NE(help.find("  " + form + "  "), std::string::npos) << form;
    EXPECT_NE(help.find(std::string(row.does)), std::string::npos) << form;
    EXPECT_NE(readmeText.find("`" + escaped + "`"), std::string::npos) << form;
    // mdoc marks a path with Pa and a fixed word with Cm. For a device only the folder is looked
    // for, so the rest of that form is not compared.
    const std::string inMan = form.starts_with("/dev/") ? "Pa /dev/" : "Cm " + form;
    EXPECT_NE(manText.find(inMan), std::string::npos) << form;
  }
}

}  // namespace
}  // namespace vorlix::test
