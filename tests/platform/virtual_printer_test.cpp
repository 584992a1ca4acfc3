// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "PdfReading.h"
#include "console/DeviceFailure.h"
#include "escp/pdf/SystemPaper.h"
#include "platform/CommandPrinter.h"
#include "platform/SystemClock.h"
#include "platform/VirtualPrinter.h"
#include "support/CardBytes.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

void printJob(Printer& printer, const std::string& bytes) {
  printer.send(bytes);
  printer.endJob();
}

std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The failure of endJob, or "" when it succeeds.
std::string endJobFailure(Printer& printer) {
  try {
    printer.endJob();
  } catch (const PrinterFailure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::PrinterNotReady);
    EXPECT_EQ(failure.accepted(), 0u);
    return failure.what();
  }
  return "";
}

const std::time_t ChristmasEve = 1798100000;
const VirtualPrinter::Setup OnLetter{.paper = escp::Letter};

// How often a text is on the PDF's pages.
std::size_t timesIn(const fs::path& pdf, const std::string& text) {
  const std::string all = layoutText(pdf);
  std::size_t count = 0;
  for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
    ++count;
  return count;
}

TEST(VirtualPrinter, RunPdfIsNamedByTimeAndReplacesNoEarlierFile) {
  TempDir dir;
  const auto fixedTime = [] { return ChristmasEve; };
  auto first = VirtualPrinter::intoNewFile(dir.path(), OnLetter, fixedTime);
  EXPECT_EQ(first->writtenPdf(), std::nullopt);
  printJob(*first, cardBytes());
  ASSERT_TRUE(first->writtenPdf());
  const fs::path firstPdf = *first->writtenPdf();
  EXPECT_EQ(firstPdf.parent_path(), dir.path());
  const std::string name = firstPdf.filename();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(vorlix-\d{4}-\d\d-\d\d-\d{4}\.pdf)"))) << name;
  const std::string firstBytes = readFile(firstPdf);

  // A second run in the same minute, and a third. Cards are two to a sheet.
  auto second = VirtualPrinter::intoNewFile(dir.path(), OnLetter, fixedTime);
  printJob(*second, cardBytes() + cardBytes() + cardBytes());
  auto third = VirtualPrinter::intoNewFile(dir.path(), OnLetter, fixedTime);
  printJob(*third, cardBytes());
  const std::string stem = name.substr(0, name.size() - 4);
  EXPECT_EQ(filesIn(dir.path()),
            (std::vector<std::string>{stem + "-2.pdf", stem + "-3.pdf", name}));
  EXPECT_EQ(second->writtenPdf(), (dir.path() / (stem + "-2.pdf")).string());
  EXPECT_EQ(readFile(firstPdf), firstBytes);
  EXPECT_EQ(pageCount(firstPdf), 1);
  EXPECT_EQ(pageCount(*second->writtenPdf()), 2);

  // The run goes on in its own file: the second card on the first one's sheet, the third on
  // a sheet of its own.
  printJob(*first, cardBytes());
  EXPECT_EQ(first->writtenPdf(), firstPdf.string());
  EXPECT_EQ(pageCount(firstPdf), 1);
  EXPECT_EQ(timesIn(firstPdf, "Track 16"), 2u);
  printJob(*first, cardBytes());
  EXPECT_EQ(pageCount(firstPdf), 2);
  EXPECT_EQ(timesIn(firstPdf, "Track 16"), 3u);
  EXPECT_TRUE(qpdfCheckPasses(firstPdf));
}

TEST(VirtualPrinter, RunThatPrintedNothingVisibleWritesNoPdf) {
  TempDir dir;
  auto printer = VirtualPrinter::intoNewFile(dir.path(), OnLetter);
  printJob(*printer, setupBytes());
  printJob(*printer, "\r\n   \r\n\f");
  printJob(*printer, resetBytes());
  printer->endJob();
  EXPECT_EQ(printer->writtenPdf(), std::nullopt);
  EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(VirtualPrinter, EachJobRewritesThePdfWholeInOneStep) {
  TempDir dir;
  const auto pdf = dir.path() / "cards.pdf";
  auto printer = VirtualPrinter::intoFile(pdf, OnLetter);
  printJob(*printer, cardBytes());
  // What a reader opened after the first job stays whole while the second is written, and a
  // hard link to the file is not written through.
  fs::create_hard_link(pdf, dir.path() / "seen.pdf");
  printJob(*printer, cardBytes());
  EXPECT_EQ(timesIn(dir.path() / "seen.pdf", "Track 16"), 1u);
  EXPECT_EQ(timesIn(pdf, "Track 16"), 2u);
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"cards.pdf", "seen.pdf"}));
  // A job that prints nothing leaves the file as it is.
  struct stat before {};
  struct stat after {};
  ::stat(pdf.c_str(), &before);
  printJob(*printer, resetBytes());
  ::stat(pdf.c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST(VirtualPrinter, PdfThatCannotBeWrittenIsNotReadyUntilItCan) {
  TempDir dir;
  const auto pdf = dir.path() / "later" / "cards.pdf";
  auto printer = VirtualPrinter::intoFile(pdf, OnLetter);
  printer->send(cardBytes());
  // The message names the file and the directory, and the reason once.
  EXPECT_EQ(endJobFailure(*printer), "cannot write the PDF " + pdf.string() + ": the directory " +
                                         (dir.path() / "later").string() + " does not exist");
  EXPECT_NE(endJobFailure(*printer), "");
  EXPECT_EQ(printer->writtenPdf(), std::nullopt);
  fs::create_directory(dir.path() / "later");
  EXPECT_EQ(endJobFailure(*printer), "");
  EXPECT_EQ(printer->writtenPdf(), pdf.string());
  EXPECT_NE(layoutText(pdf).find("Side-1"), std::string::npos);
  EXPECT_EQ(filesIn(dir.path() / "later"), std::vector<std::string>{"cards.pdf"});
}

TEST(VirtualPrinter, ReplacesALinkAndNeverWhatItPointsTo) {
  TempDir dir;
  fs::create_directory(dir.path() / "elsewhere");
  writeFile(dir.path() / "notes.txt", "precious");
  writeFile(dir.path() / "elsewhere" / "notes.txt", "precious too");
  for (const char* target : {"notes.txt", "elsewhere/notes.txt"}) {
    SCOPED_TRACE(target);
    fs::remove(dir.path() / "card.pdf");
    fs::create_symlink(target, dir.path() / "card.pdf");
    auto linked = VirtualPrinter::intoFile(dir.path() / "card.pdf", OnLetter);
    printJob(*linked, cardBytes());
    EXPECT_FALSE(fs::is_symlink(dir.path() / "card.pdf"));
    EXPECT_EQ(pageCount(dir.path() / "card.pdf"), 1);
    EXPECT_EQ(linked->writtenPdf(), (dir.path() / "card.pdf").string());
  }
  EXPECT_EQ(readFile(dir.path() / "notes.txt"), "precious");
  EXPECT_EQ(readFile(dir.path() / "elsewhere" / "notes.txt"), "precious too");

  // Anything else is not a place for a PDF.
  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder.pdf");
  struct Case {
    const char* name;
    const char* why;
  };
  for (const Case& c : {Case{"fifo", "it is a named pipe that no program reads"},
                        Case{"folder.pdf", "it is a directory"}}) {
    auto refused = VirtualPrinter::intoFile(dir.path() / c.name, OnLetter);
    refused->send(cardBytes());
    EXPECT_EQ(endJobFailure(*refused),
              "cannot write the PDF " + (dir.path() / c.name).string() + ": " + c.why);
  }
  EXPECT_TRUE(fs::is_fifo(dir.path() / "fifo"));
  EXPECT_EQ(filesIn(dir.path()),
            (std::vector<std::string>{"card.pdf", "elsewhere", "fifo", "folder.pdf", "notes.txt"}));
}

// What a pipe's reading end receives, read on a thread of its own until the end.
class PipeReader {
 public:
  explicit PipeReader(int fd)
      : thread_([this, fd] {
          char buffer[65536];
          for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes_.append(buffer, static_cast<std::size_t>(n));
          ::close(fd);
        }) {}
  // Everything, once every writing end is closed.
  std::string all() {
    thread_.join();
    return bytes_;
  }

 private:
  std::string bytes_;
  std::thread thread_;
};

// An output that is, or leads to, a stream is written through, appended, and never replaced:
// a pipe by its name in /proc, a link to one, a named pipe a program reads, a link to a
// device, and a link of /proc to a file (a standard output sent to a file).
TEST(VirtualPrinter, APdfIntoAStreamIsWrittenThroughAndNothingReplaced) {
  TempDir dir;
  struct Stream {
    std::string path;
    std::string link;  // made at the path, to this, when not empty
    std::function<std::string()> received;
  };
  int pipeEnds[2];
  ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
  PipeReader fromPipe(pipeEnds[0]);
  int linkedEnds[2];
  ASSERT_EQ(::pipe2(linkedEnds, O_CLOEXEC), 0);
  PipeReader fromLinkedPipe(linkedEnds[0]);
  const fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int fifoReader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifoReader, 0);
  ASSERT_EQ(::fcntl(fifoReader, F_SETFL, 0), 0);
  // A writer of the test's own, so that the reader waits for the printer's bytes.
  const int fifoHeld = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  PipeReader fromFifo(fifoReader);
  writeFile(dir.path() / "redirected", "before\n");
  const int redirected = ::open((dir.path() / "redirected").c_str(), O_WRONLY | O_APPEND);
  const auto proc = [](int fd) { return "/proc/self/fd/" + std::to_string(fd); };
  const auto closing = [](int fd, PipeReader& reader) {
    return [fd, &reader] {
      ::close(fd);
      return reader.all();
    };
  };
  const std::vector<Stream> streams = {
      {proc(pipeEnds[1]), "", closing(pipeEnds[1], fromPipe)},
      {(dir.path() / "to-pipe.pdf").string(), proc(linkedEnds[1]),
       closing(linkedEnds[1], fromLinkedPipe)},
      {fifo.string(), "", closing(fifoHeld, fromFifo)},
      {(dir.path() / "null.pdf").string(), "/dev/null", [] { return std::string("%PDF-"); }},
      {(dir.path() / "to-file.pdf").string(), proc(redirected),
       [&] {
         ::close(redirected);
         const std::string all = readFile(dir.path() / "redirected");
         EXPECT_TRUE(all.starts_with("before\n")) << all.substr(0, 20);
         return all.substr(7);
       }},
  };
  for (const Stream& stream : streams) {
    SCOPED_TRACE(stream.path);
    if (!stream.link.empty()) fs::create_symlink(stream.link, stream.path);
    auto printer = VirtualPrinter::intoFile(stream.path, OnLetter);
    printer->send(cardBytes());
    EXPECT_EQ(endJobFailure(*printer), "");
    if (!stream.link.empty()) {
      EXPECT_EQ(fs::read_symlink(stream.path), stream.link);
    }
    const std::string pdf = stream.received();
    EXPECT_TRUE(pdf.starts_with("%PDF-")) << pdf.substr(0, 20);
    if (stream.link != "/dev/null") {
      writeFile(dir.path() / "received.pdf", pdf);
      EXPECT_EQ(pageCount(dir.path() / "received.pdf"), 1);
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A link into /proc that leads to nothing is kept, and nothing is written.
  const fs::path gone = dir.path() / "gone.pdf";
  fs::create_symlink("/proc/self/fd/987654", gone);
  auto printer = VirtualPrinter::intoFile(gone, OnLetter);
  printer->send(cardBytes());
  EXPECT_EQ(endJobFailure(*printer),
            "cannot write the PDF " + gone.string() +
                ": it is a link in or into /dev or /proc that leads to nothing");
  EXPECT_EQ(fs::read_symlink(gone), "/proc/self/fd/987654");
}

TEST(VirtualPrinter, CommandGetsEachJobAsAPdfOfItsOwn) {
  TempDir dir;
  SystemClock clock;
  auto printer = VirtualPrinter::throughCommand(
      std::make_unique<CommandPrinter>(
          "cat > \"$(mktemp '" + dir.path().string() + "/job-XXXXXX')\"", clock),
      OnLetter);
  printJob(*printer, setupBytes());
  EXPECT_TRUE(filesIn(dir.path()).empty());
  printJob(*printer, cardBytes());
  printJob(*printer, cardBytes());
  printJob(*printer, resetBytes());
  const auto jobs = filesIn(dir.path());
  ASSERT_EQ(jobs.size(), 2u);
  std::vector<double> tops;
  for (const std::string& job : jobs) {
    EXPECT_EQ(pageCount(dir.path() / job), 1) << job;
    const auto words = wordsOf(dir.path() / job);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0][0].text, "+-");
    tops.push_back(words[0][0].yMin);
  }
  // Each starts at the top of its sheet.
  EXPECT_EQ(tops[0], tops[1]);
  EXPECT_EQ(printer->writtenPdf(), std::nullopt);
}

TEST(VirtualPrinter, CommandThatFailsKeepsTheJobForTheRetry) {
  TempDir dir;
  SystemClock clock;
  const fs::path once = dir.path() / "failed-once";
  const fs::path out = dir.path() / "out.pdf";
  auto printer = VirtualPrinter::throughCommand(
      std::make_unique<CommandPrinter>("cat > '" + out.string() + "'; test -e '" + once.string() +
                                           "' || { touch '" + once.string() + "'; exit 1; }",
                                       clock),
      OnLetter);
  printer->send(cardBytes());
  EXPECT_NE(endJobFailure(*printer), "");
  EXPECT_EQ(endJobFailure(*printer), "");
  EXPECT_EQ(pageCount(out), 1);
  EXPECT_NE(layoutText(out).find("Track 16"), std::string::npos);
}

TEST(VirtualPrinter, HostileInputStillMakesAValidPdf) {
  TempDir dir;
  const auto pdf = dir.path() / "cards.pdf";
  auto printer = VirtualPrinter::intoFile(pdf, OnLetter);
  printJob(*printer, std::string(100000, '\n') + "A" + std::string(100000, '\n'));
  printJob(*printer, std::string(1'100'000, 'x'));  // an endless line, wrapped, past the most kept
  printJob(*printer, "\x1b*\x21\xff\xff");          // a bit image cut off by the end of the run
  printJob(*printer, "B");
  EXPECT_GE(pageCount(pdf), 2);
  // Kept: the A and the first 999,999 x; the B is taken as bit-image data.
  EXPECT_EQ(printer->lostCharacters(), 100'001u);
}

// Sets environment variables for the life of the value, and puts back what was there.
class Environment {
 public:
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  void set(const std::string& name, const char* value) {
    if (saved_.find(name) == saved_.end()) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name.c_str(), value, 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// glibc keeps for good a little of what it allocates to find a locale in LOCPATH.
escp::Paper paperOfTestSystem() {
#if defined(__SANITIZE_ADDRESS__)
  const __lsan::ScopedDisabler notOurs;
#endif
  return escp::systemPaper();
}

TEST(VirtualPrinter, PaperInTheOrderLibpaperGives) {
  // Locales of our own, made from glibc's sources, so the test needs none installed; and
  // papersize files of our own, where libpaper lets a test point (PAPERCONF).
  TempDir dir;
  for (const char* name : {"en_GB", "en_US"}) {
    ASSERT_EQ(std::system(("localedef -i " + std::string(name) + " -f UTF-8 '" +
                           (dir.path() / (std::string(name) + ".UTF-8")).string() + "' 2>/dev/null")
                              .c_str()),
              0)
        << name;
  }
  writeFile(dir.path() / "legal", "# the office's\n  legal\n");
  writeFile(dir.path() / "a5", "a5\n");
  const std::string none = (dir.path() / "none").string();
  const std::string legal = (dir.path() / "legal").string();
  const std::string a5 = (dir.path() / "a5").string();
  // What is no papersize file: a device that never ends, a pipe that nothing writes to (read,
  // either would hold the program for ever), a file far too large.
  const std::string zero = "/dev/zero";
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = (dir.path() / "large").string();
  writeFile(large, std::string(100000, '#'));
  struct Case {
    const char* papersize;
    const char* all;
    const char* paper;
    const char* lang;
    std::string file;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, none, "letter"},  // nothing says: Letter
      {nullptr, nullptr, nullptr, nullptr, legal, "legal"},  // the system's file
      {nullptr, nullptr, nullptr, "C.UTF-8", a5, "a5"},      // a plain locale says nothing
      {nullptr, "C", "en_GB.UTF-8", nullptr, legal, "legal"},
      {nullptr, nullptr, nullptr, "en_GB.UTF-8", legal, "a4"},  // the locale before the file
      {nullptr, nullptr, "en_US.UTF-8", "en_GB.UTF-8", a5, "letter"},
      {nullptr, "en_GB.UTF-8", "en_US.UTF-8", nullptr, none, "a4"},
      {"a5", "en_GB.UTF-8", nullptr, nullptr, legal, "a5"},  // PAPERSIZE first
      {"A3", nullptr, nullptr, nullptr, none, "a3"},         // in any case
      {"a44", nullptr, nullptr, "en_GB.UTF-8", none, "a4"},  // unknown: as if unset
      {"bogus", nullptr, nullptr, nullptr, legal, "legal"},
      {"", nullptr, nullptr, nullptr, a5, "a5"},
      {" ", nullptr, nullptr, nullptr, a5, "a5"},
      {"a4 ", nullptr, nullptr, nullptr, legal, "a4"},  // blanks around the name do not count
      {nullptr, nullptr, nullptr, nullptr, zero, "letter"},
      {nullptr, nullptr, nullptr, nullptr, fifo, "letter"},
      {nullptr, nullptr, nullptr, nullptr, large, "letter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.papersize ? c.papersize : "-") + " " + (c.all ? c.all : "-") + " " +
                 (c.paper ? c.paper : "-") + " " + (c.lang ? c.lang : "-") + " " + c.file);
    Environment environment;
    environment.set("LOCPATH", dir.path().c_str());
    environment.set("PAPERSIZE", c.papersize);
    environment.set("LC_ALL", c.all);
    environment.set("LC_PAPER", c.paper);
    environment.set("LANG", c.lang);
    environment.set("PAPERCONF", c.file.c_str());
    const escp::Paper paper = paperOfTestSystem();
    EXPECT_STREQ(paper.name, c.expected);
    // Only what is no papersize file is warned of, by its name.
    const bool noFile = c.file == zero || c.file == fifo || c.file == large;
    EXPECT_EQ(std::string(paper.warning).find(c.file) != std::string::npos, noFile)
        << paper.warning;
  }

  // A size libpaper knows is drawn as it is: the PDF's page is A5, the card at its top left.
  Environment environment;
  environment.set("PAPERSIZE", "a5");
  const fs::path pdf = dir.path() / "a5.pdf";
  auto printer = VirtualPrinter::intoFile(pdf);
  printJob(*printer, cardBytes());
  EXPECT_NE(pdfInfo(pdf).find("419.528 x 595.276 pts"), std::string::npos) << pdfInfo(pdf);
  const auto pages = wordsOf(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(measureCard(pages[0]).plusApart, 4.025, 0.001);
}

// A paper that cannot hold the card is no paper for it: the printer is not ready, and says the
// paper's size and the card's; nothing is written.
TEST(VirtualPrinter, APaperSmallerThanTheCardIsRefused) {
  TempDir dir;
  for (const char* name : {"a7", "a10", "b10", "a6"}) {
    SCOPED_TRACE(name);
    Environment environment;
    environment.set("PAPERSIZE", name);
    const fs::path pdf = dir.path() / "small.pdf";
    auto printer = VirtualPrinter::intoFile(pdf);
    try {
      printer->send(cardBytes());
      ADD_FAILURE() << "printed";
    } catch (const PrinterFailure& refused) {
      const std::string message = refused.what();
      EXPECT_TRUE(message.starts_with(std::string("the paper ") + name + " (")) << message;
      EXPECT_NE(message.find("is smaller than the card (4.64 x 5.38 in"), std::string::npos)
          << message;
    }
    EXPECT_FALSE(fs::exists(pdf));
  }
}

// Every way a card reaches a PDF gives the card at the size of its box, with or without the
// setup; the PDF asks to be printed at that size, and says it is PDF 1.6 for it.
TEST(VirtualPrinter, CardFitsItsBoxHoweverItIsPrinted) {
  TempDir dir;
  SystemClock clock;
  struct Way {
    const char* name;
    std::function<std::unique_ptr<VirtualPrinter>(const fs::path&)> printer;
  };
  const Way ways[] = {
      {"a new file",
       [](const fs::path& out) {
         return VirtualPrinter::intoNewFile(out.parent_path(), OnLetter,
                                            [] { return ChristmasEve; });
       }},
      {"pdf:PATH", [](const fs::path& out) { return VirtualPrinter::intoFile(out, OnLetter); }},
      {"pdf|COMMAND",
       [&clock](const fs::path& out) {
         return VirtualPrinter::throughCommand(
             std::make_unique<CommandPrinter>("cat > '" + out.string() + "'", clock), OnLetter);
       }},
  };
  for (const Way& way : ways) {
    for (const bool setup : {false, true}) {
      SCOPED_TRACE(std::string(way.name) + (setup ? ", after the setup" : ""));
      const TempDir here;
      const fs::path out = here.path() / "card.pdf";
      auto printer = way.printer(out);
      if (setup) printJob(*printer, setupBytes());
      printJob(*printer, cardBytes());
      printJob(*printer, resetBytes());
      const fs::path pdf = printer->writtenPdf() ? fs::path(*printer->writtenPdf()) : out;
      const auto pages = wordsOf(pdf);
      ASSERT_EQ(pages.size(), 1u);
      const CardMeasures card = measureCard(pages[0]);
      EXPECT_NEAR(card.plusApart, 4.025, 0.001);
      EXPECT_NEAR(card.firstFold, 2.5, 0.001);
      EXPECT_NEAR(card.secondFold, 3.0, 0.001);
      EXPECT_NEAR(card.bottomMarks, 3.625, 0.001);
      EXPECT_TRUE(qpdfCheckPasses(pdf));
      EXPECT_NE(pdfCatalog(pdf).find("/ViewerPreferences << /PrintScaling /None >>"),
                std::string::npos)
          << pdfCatalog(pdf);
      EXPECT_NE(pdfInfo(pdf).find("PDF version:     1.6"), std::string::npos) << pdfInfo(pdf);
    }
  }

  // Bytes made for a printer at factory settings print as on one.
  const fs::path pica = dir.path() / "pica.pdf";
  auto factory =
      VirtualPrinter::intoFile(pica, {.switches = escp::FactorySettings, .paper = escp::Letter});
  printJob(*factory, cardBytes());
  const auto pages = wordsOf(pica);
  ASSERT_EQ(pages.size(), 1u);
  const CardMeasures card = measureCard(pages[0]);
  EXPECT_NEAR(card.plusApart, 6.9, 0.001);
  EXPECT_NEAR(card.firstFold, 10.0 / 3, 0.001);
  EXPECT_NEAR(card.secondFold, 4.0, 0.001);
}

// The command line's ways to a PDF, the program itself run: print to the default virtual
// printer and to pdf:PATH, render of what file: collected, with and without the setup.
TEST(VirtualPrinter, CommandLineCardsFitTheBox) {
  TempDir dir;
  const std::string in =
      "cd '" + dir.path().string() + "' && env -u VORLIX_PRINTER PAPERSIZE=letter ";
  const std::string vorlix = std::string("'") + VORLIX_BINARY + "'";
  writeFile(dir.path() / "vorlix.usr", "\"Tape Club\"\r\n");
  writeFile(dir.path() / "list.txt", "Morning Song\nNoon\n---\nNorth Wind\n");
  ASSERT_NE(commandOutput(in + vorlix + " import list.txt --name mix --title 'Summer Mix'"), "");
  const std::string unset = commandOutput(in + vorlix + " print mix");
  std::smatch named;
  ASSERT_TRUE(std::regex_match(unset, named, std::regex(R"(Wrote (vorlix-[-0-9]+\.pdf)\n)")))
      << unset;
  EXPECT_EQ(commandOutput(in + vorlix + " print mix --setup --to pdf:setup.pdf"),
            "Wrote setup.pdf\n");
  commandOutput(in + vorlix + " print mix --to file:plain.prn");
  commandOutput(in + vorlix + " print mix --setup --to file:setup.prn");
  EXPECT_EQ(commandOutput(in + vorlix + " render plain.prn"), "Wrote plain.pdf\n");
  EXPECT_EQ(commandOutput(in + vorlix + " render setup.prn -o rendered.pdf"),
            "Wrote rendered.pdf\n");
  for (const std::string& pdf : {std::string(named[1]), std::string("setup.pdf"),
                                 std::string("plain.pdf"), std::string("rendered.pdf")}) {
    SCOPED_TRACE(pdf);
    const auto pages = wordsOf(dir.path() / pdf);
    ASSERT_EQ(pages.size(), 1u);
    const CardMeasures card = measureCard(pages[0]);
    EXPECT_NEAR(card.plusApart, 4.025, 0.001);
    EXPECT_NEAR(card.firstFold, 2.5, 0.001);
    EXPECT_NEAR(card.secondFold, 3.0, 0.001);
    EXPECT_NE(pdfCatalog(dir.path() / pdf).find("/PrintScaling /None"), std::string::npos);
  }
  // The factory option, at pica.
  EXPECT_EQ(commandOutput(in + vorlix + " render plain.prn --factory -o pica.pdf"),
            "Wrote pica.pdf\n");
  const auto pages = wordsOf(dir.path() / "pica.pdf");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(measureCard(pages[0]).plusApart, 6.9, 0.001);
  EXPECT_NEAR(measureCard(pages[0]).firstFold, 10.0 / 3, 0.001);
}

// A capture, as render has it: drawn and let go a few sheets at a time, no card split.
TEST(VirtualPrinter, CaptureOfManyCardsSplitsNone) {
  TempDir dir;
  struct Case {
    const char* name;
    escp::Settings switches;
    escp::Paper paper;
    int cardsPerSheet;
  };
  for (const Case& c : {Case{"card switches, A4", escp::CardSettings, escp::A4, 2},
                        Case{"factory settings, Letter", escp::FactorySettings, escp::Letter, 1}}) {
    SCOPED_TRACE(c.name);
    const fs::path pdf = dir.path() / "capture.pdf";
    auto printer = VirtualPrinter::intoFile(
        pdf, {.switches = c.switches, .layout = escp::Layout::Capture, .paper = c.paper});
    std::string capture;
    for (int card = 0; card < 40; ++card) capture += programCardBytes(4 + card % 13, card % 2 == 0);
    printer->send(capture);
    printer->endJob();
    const auto pages = wordsOf(pdf);
    EXPECT_EQ(static_cast<int>(pages.size()), 40 / c.cardsPerSheet);
    for (const auto& page : pages) {
      EXPECT_EQ(std::count_if(page.begin(), page.end(),
                              [](const Word& word) { return word.text == "+-"; }),
                2 * c.cardsPerSheet);
    }
    EXPECT_TRUE(qpdfCheckPasses(pdf));
  }
}

}  // namespace
}  // namespace vorlix::test
