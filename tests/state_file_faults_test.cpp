// Saving CALC.DAT while the system calls fail: each call that writing the
// file makes fails in turn (disk full, I/O error), with the temporary file
// beside it and written in place in a read-only folder, and after every one
// the file is whole, old or new, and a retry saves it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/Failure.h"
#include "platform/FileBackend.h"
#include "platform/FileSystemCalls.h"

namespace quillpad {
namespace {

namespace fs = std::filesystem;

// The faults that the calls below inject. The seam holds plain function
// pointers, so they reach their settings here.
struct Faults {
  long calls = 0;              // calls made since the settings were set
  long failAt = 0;             // the call that fails (0: none)
  int error = 0;               // with this errno
  std::size_t writeLimit = 0;  // the most bytes one write or pwrite takes (0: all)
  bool refuseCreate = false;   // the folder refuses new files, as a read-only one does
  std::string file;            // the file being saved, and
  std::string atFailure;       //   what it held when the call failed
};
Faults faults;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts a call; true (errno set) when it is the one to fail.
bool Fails() {
  if (++faults.calls != faults.failAt) return false;
  faults.atFailure = Contents(faults.file);
  errno = faults.error;
  return true;
}

std::size_t Capped(std::size_t size) {
  return faults.writeLimit != 0 && size > faults.writeLimit ? faults.writeLimit : size;
}

const FileSystemCalls kFaultyCalls = {
    [](const char* path, int flags, mode_t mode) {
      if (Fails()) return -1;
      if (faults.refuseCreate && (flags & O_CREAT) != 0) {
        errno = EACCES;
        return -1;
      }
      return SystemFileCalls().open(path, flags, mode);
    },
    [](int fd, void* buffer, std::size_t size, off_t offset) -> ssize_t {
      return Fails() ? -1 : SystemFileCalls().pread(fd, buffer, size, offset);
    },
    [](int fd, const void* buffer, std::size_t size) -> ssize_t {
      return Fails() ? -1 : SystemFileCalls().write(fd, buffer, Capped(size));
    },
    [](int fd, const void* buffer, std::size_t size, off_t offset) -> ssize_t {
      return Fails() ? -1 : SystemFileCalls().pwrite(fd, buffer, Capped(size), offset);
    },
    [](int fd, off_t offset, off_t length) {
      return Fails() ? -1 : SystemFileCalls().fallocate(fd, offset, length);
    },
    [](int fd, off_t length) { return Fails() ? -1 : SystemFileCalls().ftruncate(fd, length); },
    [](int fd) { return Fails() ? -1 : SystemFileCalls().fsync(fd); },
    [](int fd, mode_t mode) { return Fails() ? -1 : SystemFileCalls().fchmod(fd, mode); },
    [](int fd, uid_t owner, gid_t group) {
      return Fails() ? -1 : SystemFileCalls().fchown(fd, owner, group);
    },
    // A failed close still frees the descriptor, as Linux's does.
    [](int fd) { return Fails() ? (SystemFileCalls().close(fd), -1) : SystemFileCalls().close(fd); },
    [](const char* from, const char* to) { return Fails() ? -1 : SystemFileCalls().rename(from, to); },
};

constexpr const char* kDosPath = "C:\\CALC\\CALC.DAT";
constexpr std::size_t kWriteLimit = 1000;

// count quoted records of CALC.DAT ("OLD 0", "OLD 1", ...), each with CR LF.
std::string Records(const char* text, int count) {
  std::string records;
  for (int i = 0; i < count; ++i) records += "\"" + std::string(text) + " " + std::to_string(i) + "\"\r\n";
  return records;
}

enum class Way { Temporary, InPlace };

// A fresh drive root (XDG_DATA_HOME) with the folder C:\CALC\ in it.
class StateFileFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillpad-faults-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    setenv("XDG_DATA_HOME", base_.c_str(), 1);
    calc_ = base_ / "quillpad" / "C" / "CALC";
    fs::create_directories(calc_);
    faults = Faults{};
  }
  void TearDown() override {
    fs::remove_all(base_);
  }

  std::string OnDisk() const { return Contents(calc_ / "CALC.DAT"); }
  struct stat Info() const {
    struct stat info {};
    EXPECT_EQ(stat((calc_ / "CALC.DAT").c_str(), &info), 0);
    return info;
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(calc_)) names.insert(entry.path().filename());
    return names;
  }

  // Saves contents over the old file once for each call of the save, that
  // call failing with error, until a save makes fewer calls; checks each
  // outcome and its retry. Returns the number of calls that failed.
  long Walk(Way way, const std::string& contents, int error) {
    const std::string expectedReason = error == ENOSPC ? "disk full" : "input/output error";
    for (long k = 1; k < 1000; ++k) {
      SCOPED_TRACE("call " + std::to_string(k) + " fails");
      std::ofstream(calc_ / "CALC.DAT", std::ios::binary | std::ios::trunc) << old_;
      fs::permissions(calc_ / "CALC.DAT", fs::perms(0640));
      const ino_t oldInode = Info().st_ino;
      faults = Faults{0, k, error, kWriteLimit, way == Way::InPlace, calc_ / "CALC.DAT", ""};

      FileBackend files(kFaultyCalls);
      bool failed = false;
      try {
        files.BeginReplace(kDosPath);
        files.CommitReplace(contents);
      } catch (const Failure& failure) {
        failed = true;
        EXPECT_EQ(failure.kind, error == ENOSPC ? ErrorKind::DiskFull : ErrorKind::DeviceIOError);
        EXPECT_EQ(failure.reason, expectedReason);
      }
      const bool reached = faults.calls >= k;
      faults.failAt = 0;  // the calls work again (the folder stays as it was)

      const std::string onDisk = OnDisk();
      EXPECT_TRUE(onDisk == old_ || onDisk == contents)
          << onDisk.size() << " bytes: " << onDisk.substr(0, 40);
      EXPECT_EQ(failed, onDisk == old_);
      // A call that failed before the new contents were in place is not
      // ignored: it may have lost some of them (an unflushed write).
      if (reached && faults.atFailure == old_) {
        EXPECT_TRUE(failed);
      }
      EXPECT_EQ(Info().st_mode & 07777, 0640u);
      EXPECT_EQ(Names(), (std::set<std::string>{"CALC.DAT"}));
      if (way == Way::InPlace) {
        EXPECT_EQ(Info().st_ino, oldInode);  // written where it is, never replaced
      }

      // The retry: a failed commit stays pending; a failed begin is begun again.
      EXPECT_NO_THROW({
        if (!files.Replacing()) files.BeginReplace(kDosPath);
        files.CommitReplace(contents);
      });
      EXPECT_EQ(OnDisk(), contents);
      EXPECT_EQ(Info().st_mode & 07777, 0640u);
      EXPECT_EQ(Names(), (std::set<std::string>{"CALC.DAT"}));
      if (!reached) return k - 1;
      if (::testing::Test::HasFailure()) return k;  // one failing call is enough to read
    }
    ADD_FAILURE() << "the save never ended";
    return 0;
  }

  // Both walks of one way, for new contents shorter, longer, and so long
  // that several writes take them.
  void WalkAll(Way way) {
    const std::string shorter = Records("NEW", 1);
    const std::string longer = Records("NEW", 60);
    const std::string large = Records("NEW", 600);
    ASSERT_LT(shorter.size(), old_.size());
    ASSERT_GT(longer.size(), old_.size());
    ASSERT_GT(large.size(), 5 * kWriteLimit);
    for (int error : {ENOSPC, EIO}) {
      SCOPED_TRACE(error == ENOSPC ? "disk full" : "I/O error");
      const long shorterCalls = Walk(way, shorter, error);
      Walk(way, longer, error);
      // The short writes spread the large contents over more calls.
      EXPECT_GT(Walk(way, large, error), shorterCalls + 4);
    }
  }

  fs::path base_;
  fs::path calc_;
  const std::string old_ = Records("OLD", 40);
};

TEST_F(StateFileFaultsTest, WithATemporaryFileEachFailingCallLeavesTheOldFileOrTheNew) {
  WalkAll(Way::Temporary);
}

TEST_F(StateFileFaultsTest, InPlaceEachFailingCallLeavesTheOldFileOrTheNew) { WalkAll(Way::InPlace); }

}  // namespace
}  // namespace quillpad
