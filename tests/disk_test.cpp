// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/PosixDisk.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

namespace fs = std::filesystem;

// Checks that saves through a disk object replace label files on the real file system with the
// right bytes, mode and owner, and that start-up clears leftover temporary files. Each test gets a
// fresh temporary directory with a disk rooted in it, lays out files with plain system calls, runs
// the disk call, and then reads bytes and status back without going through the disk.
class DiskFiles : public ::testing::Test {
 protected:
  // The umask is pinned because the 0644 expected of new files is 0666 less 022; the saved value
  // goes back in TearDown since the mask belongs to the whole process.
  void SetUp() override { savedMask_ = ::umask(022); }
  void TearDown() override { ::umask(savedMask_); }

  fs::path at(const std::string& name) const { return dir.path() / name; }
  void write(const fs::path& path, std::string_view bytes) const {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  struct stat statOf(const fs::path& path) const {
    struct stat info {};
    // lstat reports on a symbolic link itself, so the S_ISREG check can tell a replaced link from
    // one that was followed.
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
  }

  // Must stay above disk: members are initialised in declaration order, and disk takes its path
  // from dir.
  TempDir dir;
  FaultyDisk disk{dir.path()};

 private:
  mode_t savedMask_ = 0;
};

TEST_F(DiskFiles, AReplacedFileKeepsItsPermissions) {
  for (const mode_t mode : {0600, 0640, 0604, 0444}) {
    for (const bool exactly : {false, true}) {
      write(at("X.LBL"), "old\r\n");
      ::chmod(at("X.LBL").c_str(), mode);
      // The plain call gets the name in lower case, so the check on X.LBL also shows that it finds
      // the existing upper-case file.
      if (exactly)
        disk.replaceExactly("X.LBL", "new\r\n");
      else
        disk.replace("x.lbl", "new\r\n");
      EXPECT_EQ(read(at("X.LBL")), "new\r\n");
      EXPECT_EQ(statOf(at("X.LBL")).st_mode & 07777, mode) << std::oct << mode;
    }
  }
  disk.replace("NEW.LBL", "made\r\n");  // a new file as the umask says
  EXPECT_EQ(statOf(at("NEW.LBL")).st_mode & 07777, 0644u);
}

TEST_F(DiskFiles, AReplacedFileKeepsItsOwnerWhenRunAsRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  write(at("X.LBL"), "old\r\n");
  ASSERT_EQ(::chown(at("X.LBL").c_str(), 4321, 8765), 0);
  ::chmod(at("X.LBL").c_str(), 0640);
  disk.replace("X.LBL", "new\r\n");
  const struct stat info = statOf(at("X.LBL"));
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 8765u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A link planted at a label's name must not make a save write somewhere else.
TEST_F(DiskFiles, LinksAtTheNameAreReplacedNotWrittenThrough) {
  TempDir elsewhere;
  const fs::path outside = elsewhere.path() / "secret";
  write(outside, "keep");
  ::chmod(outside.c_str(), 0600);
  fs::create_symlink(outside, at("X.LBL"));
  // Two names for one inode: writing in place would change both, while a rename over Y.LBL leaves
  // the old bytes under the other name.
  write(at("Y.LBL"), "shared");
  fs::create_hard_link(at("Y.LBL"), at("other"));

  disk.replace("X.LBL", "new\r\n");
  disk.replace("Y.LBL", "new\r\n");

  EXPECT_EQ(read(outside), "keep");
  EXPECT_EQ(statOf(outside).st_mode & 07777, 0600u);
  const struct stat label = statOf(at("X.LBL"));
  EXPECT_TRUE(S_ISREG(label.st_mode));
  EXPECT_EQ(label.st_mode & 07777, 0644u);  // not the mode of what the link pointed to
  EXPECT_EQ(read(at("X.LBL")), "new\r\n");
  EXPECT_EQ(read(at("Y.LBL")), "new\r\n");
  EXPECT_EQ(read(at("other")), "shared");
}

// The pid of a process that has ended.
pid_t endedProcess() {
  // The child ends through _exit, which skips the exit handlers and buffers inherited from the
  // test run. The wait then reaps it, since an unreaped child still holds its pid.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(DiskFiles, StartUpRemovesOnlyTheTemporaryFilesOfEndedRuns) {
  const std::string ended = std::to_string(endedProcess());
  const std::string running = std::to_string(::getpid());
  std::string inProgress;
  // The hook runs while the new content still has its temporary name, so the entry that is not
  // X.LBL is that file.
  disk.beforeRename([&] {
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.path().filename() != "X.LBL") inProgress = entry.path().filename();
    }
  });
  disk.replace("X.LBL", "new\r\n");
  EXPECT_TRUE(std::regex_match(
      inProgress, std::regex(R"(\.X\.LBL\.vorlix-tmp-)" + running + R"(-[A-Za-z0-9]{6})")))
      << inProgress;

  const std::vector<std::string> stale = {".X.LBL.vorlix-tmp-" + ended + "-a1B2c3",
                                          ".VORLIX.USR.vorlix-tmp-" + ended + "-zzzzzz"};
  const std::vector<std::string> kept = {
      ".X.LBL.vorlix-tmp-" + running + "-a1B2c3",  // a run going on
      ".X.LBL.a1B2c3",                             // not the program's
      "X.vorlix-tmp-" + ended + "-a1B2c3",         // not hidden
      ".X.LBL.vorlix-tmp-" + ended + "-a1B2c",     // not the pattern
      ".X.LBL.vorlix-tmp--a1B2c3",
      ".vorlix-tmp-" + ended + "-a1B2c3",
  };
  for (const auto& name : stale) write(at(name), "half");
  for (const auto& name : kept) write(at(name), "other");
  // Its name fits the pattern of an ended run, yet it must survive because it is a directory.
  fs::create_directory(at(".D.LBL.vorlix-tmp-" + ended + "-a1B2c3"));

  disk.real().removeStaleTemporaryFiles();
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(at(name))) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(at(name))) << name;
  EXPECT_TRUE(fs::is_directory(at(".D.LBL.vorlix-tmp-" + ended + "-a1B2c3")));
  EXPECT_EQ(read(at("X.LBL")), "new\r\n");
}

}  // namespace
}  // namespace vorlix::test
