// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through CUPS, against a CUPS server of the test's own: its configuration, spool,
// state and socket in a temporary directory, queues on cups-filters' PDF printer driver, and a
// backend that keeps what leaves the filters for each job.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/DeviceFailure.h"
#include "platform/PdfReading.h"
#include "platform/TerminalSession.h"
#include "platform/VirtualPrinter.h"
#include "support/Patience.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

const std::string Binary = VORLIX_BINARY;
const fs::path PdfDriver = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

// What the backend is: for each job, its bytes, options and title kept in the folder the
// device URI names, then the job's number written to the folder's pipe "done".
const char* const KeepingBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct keep "Unknown" "Keeps each job"'; exit 0; fi
dir=${DEVICE_URI#keep:}
if [ -n "$6" ]; then cat "$6" > "$dir/$1.pdf"; else cat > "$dir/$1.pdf"; fi
printf '%s\n' "$5" > "$dir/$1.options"
printf '%s\n' "$3" > "$dir/$1.title"
echo "$1" > "$dir/done"
)";

// A CUPS server for one test. It is started on a socket the test has made and listens on, so
// it is ready as soon as it runs: a client's request waits in the socket until it is taken.
class CupsServer {
 public:
  CupsServer() {
    const fs::path top = dir_.path();
    fs::permissions(top, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    for (const char* folder : {"conf", "conf/ppd", "spool", "cache", "state", "log", "run", "bin",
                               "bin/backend", "kept"})
      fs::create_directory(top / folder);
    fs::create_directory(top / "spool" / "tmp");
    fs::permissions(top / "spool" / "tmp", fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(top / "kept", fs::perms::all);
    // The system's filters and helpers, the test's own backend.
    for (const char* part : {"filter", "daemon", "notifier", "driver"})
      if (fs::exists(fs::path("/usr/lib/cups") / part))
        fs::create_directory_symlink(fs::path("/usr/lib/cups") / part, top / "bin" / part);
    writeFile(top / "bin" / "backend" / "keep", KeepingBackend);
    // Owned by us and for us alone, as CUPS runs a backend as root only so.
    fs::permissions(top / "bin" / "backend" / "keep", fs::perms::owner_all);
    if (::mkfifo((top / "kept" / "done").c_str(), 0666) != 0)
      throw std::runtime_error("cannot make the backend's pipe");
    ::chmod((top / "kept" / "done").c_str(), 0666);
    done_ = ::open((top / "kept" / "done").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);

    const std::string root = top.string();
    // Every folder is named, so nothing of the system's CUPS (under /run/cups, /var) is used.
    writeFile(top / "conf" / "cups-files.conf",
              "ServerRoot " + root + "/conf\nServerBin " + root +
                  "/bin\nDataDir /usr/share/cups\nRequestRoot " + root + "/spool\nTempDir " + root +
                  "/spool/tmp\nCacheDir " + root + "/cache\nStateDir " + root +
                  "/state\nAccessLog " + root + "/log/access_log\nErrorLog " + root +
                  "/log/error_log\nPageLog " + root + "/log/page_log\nPrintcap " + root +
                  "/state/printcap\nFileDevice No\nSandboxing Relaxed\n");
    writeFile(top / "conf" / "cupsd.conf",
              "Listen " + socket() +
                  "\nLogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");

    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket().copy(address.sun_path, sizeof address.sun_path - 1);
    if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        ::listen(listening, 64) != 0)
      throw std::runtime_error("cannot make the CUPS server's socket");
    ::chmod(socket().c_str(), 0777);
    const std::string command = "LISTEN_PID=$$ LISTEN_FDS=1 exec /usr/sbin/cupsd -f -l -c " +
                                quoted(root + "/conf/cupsd.conf") + " -s " +
                                quoted(root + "/conf/cups-files.conf") + " >" +
                                quoted(root + "/log/cupsd.out") + " 2>&1";
    pid_ = ::fork();
    if (pid_ == 0) {
      // Given as systemd gives a socket: descriptor 3.
      if (listening != 3) {
        ::dup2(listening, 3);
      } else {
        ::fcntl(3, F_SETFD, 0);
      }
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(listening);
  }

  ~CupsServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (done_ >= 0) ::close(done_);
  }
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  std::string socket() const { return (dir_.path() / "run" / "cups.sock").string(); }
  std::string environment() const { return "CUPS_SERVER=" + socket(); }

  // Runs a CUPS command (lpadmin, cupsdisable, lpstat) on this server; its output, or a
  // failure of the test.
  std::string run(const std::string& command) const {
    const std::string output = commandOutput(environment() + " " + command + " 2>&1; echo \"=$?\"");
    EXPECT_TRUE(output.ends_with("=0\n")) << command << ": " << output << log();
    return output.substr(0, output.rfind('='));
  }

  // A queue on the PDF printer driver, its paper as given.
  void addQueue(const std::string& name, const std::string& paper) const {
    run("lpadmin -p " + name + " -E -v keep:" + kept().string() + " -P " + PdfDriver.string() +
        " -o PageSize=" + paper);
  }

  // The number of the next job the backend finished, or -1 when none comes in Patience.
  int nextJob() const {
    std::string line;
    pollfd ready{done_, POLLIN, 0};
    const auto patience = std::chrono::milliseconds(Patience).count();
    while (line.find('\n') == std::string::npos) {
      if (::poll(&ready, 1, static_cast<int>(patience)) <= 0) return -1;
      char bytes[64];
      const ssize_t n = ::read(done_, bytes, sizeof bytes);
      if (n > 0) line.append(bytes, static_cast<std::size_t>(n));
    }
    return std::stoi(line);
  }
  fs::path kept() const { return dir_.path() / "kept"; }
  fs::path kept(int job, const char* what) const {
    return kept() / (std::to_string(job) + "." + what);
  }
  std::string log() const {
    return "\n--- cupsd ---\n" + readFile(dir_.path() / "log" / "cupsd.out") +
           readFile(dir_.path() / "log" / "error_log").substr(0, 20000);
  }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  int done_ = -1;
};

// A directory with an owner and the label MIX.LBL, and papersize files that disagree with
// the queues.
struct Place {
  TempDir dir;
  Place() {
    writeFile(dir.path() / "vorlix.usr", "\"Tape Club\"\r\n");
    std::string label = "The Reds\r\nThe Blues\r\n";
    for (int i = 0; i < 34; ++i) label += "Song " + std::to_string(i) + "\r\n";
    label += "Summer Mix\r\n \r\n";
    writeFile(dir.path() / "MIX.LBL", label);
    writeFile(dir.path() / "papersize-a4", "a4\n");
    writeFile(dir.path() / "papersize-letter", "letter\n");
  }
};

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// `vorlix print mix` with these settings besides the server's.
Ran printMix(const CupsServer& cups, const Place& place, const std::string& to,
             const std::string& settings) {
  const fs::path out = place.dir.path() / "out";
  const fs::path err = place.dir.path() / "err";
  const std::string command =
      "cd " + quoted(place.dir.path().string()) + " && env -i PATH=" + quoted(std::getenv("PATH")) +
      " " + cups.environment() + " " + settings + " " + Binary + " print mix --to " + quoted(to) +
      " >" + quoted(out.string()) + " 2>" + quoted(err.string());
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

// The queue's printable area of the driver's paper, in points from the top-left corner.
struct Area {
  double width, height, left, top, right, bottom;
};
constexpr Area LetterArea{612, 792, 18, 36, 594, 756};
constexpr Area A4Area{595, 842, 18, 36, 577, 806};
constexpr Area A5Area{420, 595, 18, 36, 402, 559};

// The card on the one page the filters let out: at its size, wholly inside the printable area.
void expectCardInside(const fs::path& pdf, const Area& area) {
  EXPECT_EQ(pageCount(pdf), 1);
  const std::string info = pdfInfo(pdf);
  char size[64];
  std::snprintf(size, sizeof size, "Page size:       %.0f x %.0f pts", area.width, area.height);
  EXPECT_NE(info.find(size), std::string::npos) << info;
  const auto pages = wordsOf(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(measureCard(pages[0]).plusApart, 4.025, 0.01);
  for (const Word& word : pages[0]) {
    EXPECT_GE(word.xMin, area.left - 0.01) << word.text;
    EXPECT_GE(word.yMin, area.top - 0.01) << word.text;
    EXPECT_LE(word.xMax, area.right + 0.01) << word.text;
    EXPECT_LE(word.yMax, area.bottom + 0.01) << word.text;
  }
}

// Each card a job of its own on the queue's paper, whatever the locale and the papersize file
// say, printed unscaled; PAPERSIZE chooses the paper and is sent with the job; the job's number
// reported.
TEST(CupsPrinting, EachCardIsAJobOnTheQueuesOwnPaperAtItsRealSize) {
  CupsServer cups;
  cups.addQueue("Letter", "Letter");
  cups.addQueue("A4", "A4");
  cups.run("lpadmin -d Letter");
  Place place;
  const std::string offLetter =
      "PAPERCONF=" + (place.dir.path() / "papersize-letter").string() + " LANG=en_US.UTF-8";
  const std::string offA4 = "PAPERCONF=" + (place.dir.path() / "papersize-a4").string();
  const struct {
    const char* to;
    std::string settings;
    Area area;
    const char* queue;
    const char* media;  // sent with the job, or none
  } cases[] = {
      {"cups:Letter", offA4, LetterArea, "Letter", nullptr},
      {"cups:A4", offLetter, A4Area, "A4", nullptr},
      {"cups", offA4, LetterArea, "Letter", nullptr},  // the default destination
      {"cups:Letter", offA4 + " PAPERSIZE=' a5 '", A5Area, "Letter", "media=iso_a5_148x210mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.to) + " " + c.settings);
    const Ran ran = printMix(cups, place, c.to, c.settings);
    EXPECT_EQ(ran.status, 0) << ran.err << cups.log();
    const int job = cups.nextJob();
    ASSERT_GT(job, 0) << cups.log();
    EXPECT_EQ(ran.out, "Sent to " + std::string(c.queue) + " as job " + std::to_string(job) + "\n");
    EXPECT_EQ(readFile(cups.kept(job, "title")), "MIX\n");
    const std::string options = readFile(cups.kept(job, "options"));
    EXPECT_NE(options.find("print-scaling=none"), std::string::npos) << options;
    EXPECT_EQ(options.find("media=") != std::string::npos, c.media != nullptr) << options;
    if (c.media) {
      EXPECT_NE(options.find(c.media), std::string::npos) << options;
    }
    expectCardInside(cups.kept(job, "pdf"), c.area);
  }
  EXPECT_EQ(cups.run("lpstat -o"), "");
}

// Two cards of one run are two jobs, each its own PDF, each reported.
TEST(CupsPrinting, TwoCardsOfARunAreTwoJobs) {
  CupsServer cups;
  cups.addQueue("A4", "A4");
  Place place;
  ::setenv("CUPS_SERVER", cups.socket().c_str(), 1);
  ::setenv("PAPERCONF", (place.dir.path() / "papersize-letter").c_str(), 1);
  auto printer = VirtualPrinter::throughQueue("A4");
  for (const char* title : {"ONE", "TWO"}) {
    printer->nameJob(title);
    printer->send("\x1b@" + std::string(title) + "\r\n +-" + std::string(66, ' ') + "-+\r\n");
    printer->endJob();
  }
  const std::vector<std::string> notes = printer->takeNotes();
  ASSERT_EQ(notes.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const int job = cups.nextJob();
    ASSERT_GT(job, 0) << cups.log();
    EXPECT_EQ(notes[i], "Sent to A4 as job " + std::to_string(job));
    EXPECT_EQ(readFile(cups.kept(job, "title")), i == 0 ? "ONE\n" : "TWO\n");
    EXPECT_EQ(pageCount(cups.kept(job, "pdf")), 1);
    EXPECT_NE(pdfInfo(cups.kept(job, "pdf")).find("595 x 842 pts"), std::string::npos);
  }
}

// A queue that is stopped or takes no jobs is not ready with its reason, and is left with no
// job; a queue that is not there is named.
TEST(CupsPrinting, AQueueThatCannotPrintSaysWhyAndKeepsNoJob) {
  CupsServer cups;
  cups.addQueue("Stopped", "Letter");
  cups.run("cupsdisable -r 'Paper jam in tray 2' Stopped");
  cups.addQueue("Closed", "Letter");
  cups.run("cupsreject -r 'Closed for the holidays' Closed");
  Place place;
  const struct {
    const char* to;
    const char* said;
  } cases[] = {
      {"cups:Stopped", "the CUPS queue Stopped is stopped: Paper jam in tray 2"},
      {"cups:Closed", "the CUPS queue Closed is not accepting jobs: Closed for the holidays"},
      {"cups:Nope", "CUPS has no printer queue \"Nope\""},
      {"cups", "CUPS has no default printer queue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const Ran ran = printMix(cups, place, c.to, "");
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.err.find("vorlix: the printer is not ready: " + std::string(c.said)),
              std::string::npos)
        << ran.err;
    EXPECT_EQ(ran.out, "");
  }
  EXPECT_EQ(cups.run("lpstat -W all -o"), "");
}

// From the title screen to the card sent: MIX recalled, printed without centring.
void printTheLabel(TerminalSession& s) {
  ASSERT_TRUE(s.waitForText("(press any key to continue)")) << s.screen();
  s.type(" ");
  ASSERT_TRUE(s.answer(23, 61, "2")) << s.screen();
  ASSERT_TRUE(s.answer(8, 13, "mix")) << s.screen();
  ASSERT_TRUE(s.answer(23, 57, "y")) << s.screen();
  ASSERT_TRUE(s.answer(23, 55, "y")) << s.screen();
  ASSERT_TRUE(s.answer(23, 58, "n")) << s.screen();
  ASSERT_TRUE(s.waitForText("then press")) << s.screen();
  s.type("\r");
}

// The full-screen program: a stopped queue's reason on the NOT READY screen, and no job left
// when the run ends there; once the queue is started, the card is one job whose number is on
// the bottom row.
TEST(CupsPrinting, TheFullScreenProgramShowsTheReasonAndTheJob) {
  CupsServer cups;
  cups.addQueue("Cards", "Letter");
  cups.run("cupsdisable -r 'Out of card stock' Cards");
  Place place;
  const std::vector<std::string> settings{"VORLIX_PRINTER=cups:Cards", cups.environment(),
                                          "PATH=/usr/bin:/bin"};
  {
    TerminalSession s(place.dir.path(), {Binary}, settings);
    ASSERT_NO_FATAL_FAILURE(printTheLabel(s));
    ASSERT_TRUE(s.waitForText("NOT READY")) << s.screen();
    ASSERT_TRUE(s.waitForText("the CUPS queue Cards is stopped: Out of card stock")) << s.screen();
    s.type("\x03");
    EXPECT_NE(s.waitForExit(), -1);
  }
  EXPECT_EQ(cups.run("lpstat -W all -o"), "");
  cups.run("cupsenable Cards");
  TerminalSession s(place.dir.path(), {Binary}, settings);
  ASSERT_NO_FATAL_FAILURE(printTheLabel(s));
  const int job = cups.nextJob();
  ASSERT_GT(job, 0) << s.screen() << cups.log();
  const std::string sent = "Sent to Cards as job " + std::to_string(job);
  ASSERT_TRUE(s.waitForText(sent)) << s.screen();
  EXPECT_EQ(s.row(25), " " + sent);
  expectCardInside(cups.kept(job, "pdf"), LetterArea);
  s.type("\x03");
  EXPECT_NE(s.waitForExit(), -1);
}

// A server that takes the request and never answers holds the program at P R I N T I N G, where
// Ctrl+C ends the run at once.
TEST(CupsPrinting, CtrlCEndsAWaitForAServerThatDoesNotAnswer) {
  Place place;
  TempDir silent;
  const std::string path = (silent.path() / "cups.sock").string();
  const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listening, 64), 0);
  TerminalSession s(place.dir.path(), {Binary},
                    {"VORLIX_PRINTER=cups:Cards", "CUPS_SERVER=" + path, "PATH=/usr/bin:/bin"});
  ASSERT_NO_FATAL_FAILURE(printTheLabel(s));
  ASSERT_TRUE(s.waitForText("P R I N T I N G")) << s.screen();
  s.type("\x03");
  const int status = s.waitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << s.screen();
  EXPECT_EQ(WEXITSTATUS(status), 130) << s.screen();
  ::close(listening);
}

}  // namespace
}  // namespace vorlix::test
