#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <regex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "PdfReading.h"
#include "console/DeviceFailure.h"
#include "platform/PrinterPort.h"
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

TEST(VirtualPrinter, RunPdfIsNamedByTimeAndReplacesNoEarlierFile) {
  TempDir dir;
  const auto fixedTime = [] { return ChristmasEve; };
  auto first = VirtualPrinter::intoNewFile(dir.path(), escp::Letter, fixedTime);
  EXPECT_EQ(first->writtenPdf(), std::nullopt);
  printJob(*first, cardBytes());
  ASSERT_TRUE(first->writtenPdf());
  const fs::path firstPdf = *first->writtenPdf();
  EXPECT_EQ(firstPdf.parent_path(), dir.path());
  const std::string name = firstPdf.filename();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(vorlix-\d{4}-\d\d-\d\d-\d{4}\.pdf)"))) << name;
  const std::string firstBytes = readFile(firstPdf);

  // A second run in the same minute, and a third.
  auto second = VirtualPrinter::intoNewFile(dir.path(), escp::Letter, fixedTime);
  printJob(*second, cardBytes() + cardBytes());
  auto third = VirtualPrinter::intoNewFile(dir.path(), escp::Letter, fixedTime);
  printJob(*third, cardBytes());
  const std::string stem = name.substr(0, name.size() - 4);
  EXPECT_EQ(filesIn(dir.path()),
            (std::vector<std::string>{stem + "-2.pdf", stem + "-3.pdf", name}));
  EXPECT_EQ(second->writtenPdf(), (dir.path() / (stem + "-2.pdf")).string());
  EXPECT_EQ(readFile(firstPdf), firstBytes);
  EXPECT_EQ(pageCount(firstPdf), 1);
  EXPECT_EQ(pageCount(*second->writtenPdf()), 2);

  // The run goes on in its own file.
  printJob(*first, cardBytes());
  EXPECT_EQ(first->writtenPdf(), firstPdf.string());
  EXPECT_EQ(pageCount(firstPdf), 2);
}

TEST(VirtualPrinter, RunThatPrintedNothingVisibleWritesNoPdf) {
  TempDir dir;
  auto printer = VirtualPrinter::intoNewFile(dir.path(), escp::Letter);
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
  auto printer = VirtualPrinter::intoFile(pdf, escp::Letter);
  printJob(*printer, cardBytes());
  // What a reader opened after the first job stays whole while the second is written.
  fs::create_hard_link(pdf, dir.path() / "seen.pdf");
  printJob(*printer, cardBytes());
  EXPECT_EQ(pageCount(dir.path() / "seen.pdf"), 1);
  EXPECT_EQ(pageCount(pdf), 2);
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
  auto printer = VirtualPrinter::intoFile(pdf, escp::Letter);
  printer->send(cardBytes());
  EXPECT_NE(endJobFailure(*printer).find("cards.pdf"), std::string::npos);
  EXPECT_NE(endJobFailure(*printer), "");
  EXPECT_EQ(printer->writtenPdf(), std::nullopt);
  fs::create_directory(dir.path() / "later");
  EXPECT_EQ(endJobFailure(*printer), "");
  EXPECT_EQ(printer->writtenPdf(), pdf.string());
  EXPECT_NE(layoutText(pdf).find("Side-1"), std::string::npos);
  EXPECT_EQ(filesIn(dir.path() / "later"), std::vector<std::string>{"cards.pdf"});
}

TEST(VirtualPrinter, ReplacesOnlyARegularFile) {
  TempDir dir;
  // Through a link, the file it names is rewritten and the link stays.
  writeFile(dir.path() / "real.pdf", "old");
  fs::create_symlink("real.pdf", dir.path() / "link.pdf");
  auto linked = VirtualPrinter::intoFile(dir.path() / "link.pdf", escp::Letter);
  printJob(*linked, cardBytes());
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.pdf"));
  EXPECT_EQ(pageCount(dir.path() / "real.pdf"), 1);
  EXPECT_EQ(linked->writtenPdf(), (dir.path() / "link.pdf").string());

  // Anything else is not a place for a PDF.
  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  auto intoFifo = VirtualPrinter::intoFile(dir.path() / "fifo", escp::Letter);
  intoFifo->send(cardBytes());
  EXPECT_NE(endJobFailure(*intoFifo).find("not a regular file"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(dir.path() / "fifo"));
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"fifo", "link.pdf", "real.pdf"}));
}

TEST(VirtualPrinter, CommandGetsEachJobAsAPdfOfItsOwn) {
  TempDir dir;
  SystemClock clock;
  auto printer = VirtualPrinter::throughCommand(
      std::make_unique<CommandPrinter>(
          "cat > \"$(mktemp '" + dir.path().string() + "/job-XXXXXX')\"", clock),
      escp::Letter);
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
      escp::Letter);
  printer->send(cardBytes());
  EXPECT_NE(endJobFailure(*printer), "");
  EXPECT_EQ(endJobFailure(*printer), "");
  EXPECT_EQ(pageCount(out), 1);
  EXPECT_NE(layoutText(out).find("Track 16"), std::string::npos);
}

TEST(VirtualPrinter, HostileInputStillMakesAValidPdf) {
  TempDir dir;
  const auto pdf = dir.path() / "cards.pdf";
  auto printer = VirtualPrinter::intoFile(pdf, escp::Letter);
  printJob(*printer, std::string(100000, '\n') + "A" + std::string(100000, '\n'));
  printJob(*printer, std::string(1'100'000, 'x'));  // an endless line, wrapped, past the most kept
  printJob(*printer, "\x1b*\x21\xff\xff");          // a bit image cut off by the end of the run
  printJob(*printer, "B");
  EXPECT_GE(pageCount(pdf), 2);
  // Kept: the A and the first 999,999 x; the B is taken as bit-image data.
  EXPECT_EQ(printer->lostCharacters(), 100'001u);
}

TEST(VirtualPrinter, SettingChoosesTheTarget) {
  NoSleepClock clock;
  EXPECT_NE(virtualPrinterFor("", clock), nullptr);
  EXPECT_NE(virtualPrinterFor("pdf:cards.pdf", clock), nullptr);
  EXPECT_NE(virtualPrinterFor("pdf|lp", clock), nullptr);
  for (const char* bad : {"pdf:", "pdf|", "pdf| ", "pdf", "file:x", "/dev/lp0"})
    EXPECT_THROW(virtualPrinterFor(bad, clock), std::invalid_argument) << bad;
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
escp::Paper paperOfTestLocale() {
#if defined(__SANITIZE_ADDRESS__)
  const __lsan::ScopedDisabler notOurs;
#endif
  return localePaper();
}

TEST(VirtualPrinter, PaperIsLetterUnlessTheLocaleSaysA4) {
  // Locales of our own, made from glibc's sources, so the test needs none installed.
  TempDir locales;
  for (const char* name : {"en_GB", "en_US"}) {
    ASSERT_EQ(
        std::system(("localedef -i " + std::string(name) + " -f UTF-8 '" +
                     (locales.path() / (std::string(name) + ".UTF-8")).string() + "' 2>/dev/null")
                        .c_str()),
        0)
        << name;
  }
  struct Case {
    const char* all;
    const char* paper;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "Letter"},
      {"C", nullptr, nullptr, "Letter"},  // the plain locale, which says A4 itself
      {nullptr, nullptr, "C.UTF-8", "Letter"},
      {nullptr, nullptr, "en_GB.UTF-8", "A4"},
      {nullptr, "en_GB.UTF-8", "en_US.UTF-8", "A4"},
      {nullptr, "en_US.UTF-8", "en_GB.UTF-8", "Letter"},
      {"en_US.UTF-8", "en_GB.UTF-8", nullptr, "Letter"},
      {"C", "en_GB.UTF-8", nullptr, "Letter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.paper ? c.paper : "-") + " " +
                 (c.lang ? c.lang : "-"));
    Environment environment;
    environment.set("LOCPATH", locales.path().c_str());
    environment.set("LC_ALL", c.all);
    environment.set("LC_PAPER", c.paper);
    environment.set("LANG", c.lang);
    EXPECT_STREQ(paperOfTestLocale().name, c.expected);
  }
}

}  // namespace
}  // namespace vorlix::test
