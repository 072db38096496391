// The tape lock on the real file system: a lock file that is a link or no
// file is refused and left as it is (its target untouched), and the holder
// a second start names is the one the kernel knows, whatever the lock
// file's text says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/TapeLock.h"

namespace quillpad {
namespace {

namespace fs = std::filesystem;

TEST(FlockHolderIn, FindsTheHolderOfThatFileOnly) {
  const std::string table =
      "1: POSIX  ADVISORY  WRITE 500 fe:00:42 0 EOF\n"
      "2: FLOCK  ADVISORY  WRITE 600 fe:01:42 0 EOF\n"
      "3: FLOCK  ADVISORY  WRITE 700 fe:00:42 0 EOF\n"
      "3: -> FLOCK  ADVISORY  WRITE 800 fe:00:42 0 EOF\n"
      "4: FLOCK  ADVISORY  WRITE 900 103:02:4242 0 EOF\n";
  EXPECT_EQ(FlockHolderIn(table, 0xfe, 0, 42), 700);     // not the POSIX lock, not the waiter
  EXPECT_EQ(FlockHolderIn(table, 0xfe, 1, 42), 600);     // the device counts
  EXPECT_EQ(FlockHolderIn(table, 0x103, 2, 4242), 900);  // majors above 255
  EXPECT_EQ(FlockHolderIn(table, 0xfe, 0, 43), 0);
  EXPECT_EQ(FlockHolderIn("", 0xfe, 0, 42), 0);
  EXPECT_EQ(FlockHolderIn("garbage\n5: FLOCK\n", 0xfe, 0, 42), 0);
}

class TapeLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("quillpad-lock-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    fs::remove_all(folder);
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path folder;
  pid_t child = -1;
};

TEST_F(TapeLockTest, ALinkOrAnythingButAFileInItsPlaceIsRefusedAndLeftAlone) {
  const fs::path lock = folder / LockFileName;
  const fs::path victim = folder / "VICTIM";
  std::ofstream(victim) << "precious";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string reason;
  } cases[] = {
      {"link to a file", [&] { fs::create_symlink(victim, lock); }, "it is a symbolic link"},
      {"dangling link", [&] { fs::create_symlink(folder / "NEW", lock); }, "it is a symbolic link"},
      {"folder", [&] { fs::create_directory(lock); }, "it is not a regular file"},
      {"fifo", [&] { mkfifo(lock.c_str(), 0600); }, "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(lock);
    c.make();
    const TapeLock result = LockTapeFolder(folder.string());
    EXPECT_EQ(result.state, TapeLock::State::Refused);
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(result.lockFile, lock.string());
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_FALSE(fs::exists(folder / "NEW"));
  }
}

// Another process holds the lock and its lock file names someone else:
// the holder is the process the kernel names; the text is kept as a hint.
TEST_F(TapeLockTest, TheHolderIsTheProcessTheKernelNamesNotTheFilesText) {
  const fs::path lock = folder / LockFileName;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    const bool locked = fd >= 0 && flock(fd, LOCK_EX) == 0 && write(fd, "31337\n", 6) == 6;
    const char answer = locked ? 'y' : 'n';
    (void)!write(ready[1], &answer, 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  close(ready[0]);
  ASSERT_EQ(answer, 'y');

  const TapeLock result = LockTapeFolder(folder.string());
  EXPECT_EQ(result.state, TapeLock::State::InUse);
  EXPECT_EQ(result.holder, child);
  EXPECT_EQ(result.namedInFile, 31337);
  EXPECT_EQ(Read(lock), "31337\n");  // a second start writes nothing
}

}  // namespace
}  // namespace quillpad
