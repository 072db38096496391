// Saving CALC.DAT while the system calls fail: each call that writing the
// file makes fails in turn (disk full, I/O error), with the temporary file
// beside it and written in place in a read-only folder, and after every one
// the file is whole, old or new, and a retry saves it. The calls are
// recorded: the new bytes reach the disk before the rename, the folder
// after it, and a power cut before any call (what was not yet flushed is
// lost) leaves the old file or the new, never an empty or a half one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Failure.h"
#include "platform/FileBackend.h"
#include "platform/FileSystemCalls.h"

namespace quillpad {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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

// One call that worked, as the durability checks read it: what it did and
// the name (in C:\CALC\) of the file it did it to; kFolder for the folder.
enum class Step { Create, Open, Write, Resize, Flush, Close, Rename };
constexpr const char* kFolder = "<folder>";
struct Call {
  Step step;
  std::string name;  // for Rename: the new name
  std::string from;  // for Rename: the old name
};

// The folder as the disk holds it, for a power cut: the names as they were
// when the folder was last flushed, and each file's bytes as they were when
// it was last flushed. What was written after that is lost, and a file
// never flushed comes back empty. Files are told apart by a number of
// their own, since a removed file's inode may be reused by the next.
struct Disk {
  std::string folder;
  std::map<std::string, int> names;
  std::map<int, std::string> bytes;
  std::map<ino_t, int> files;  // inode -> file, for the files there now
  int lastFile = 0;
  std::map<int, std::string> open;  // descriptor -> name, while open
  std::vector<Call> calls;
  // A power cut leaves one of these in CALC.DAT (kMissing for none).
  std::set<std::string> allowed;
};
Disk disk;
constexpr const char* kMissing = "<no CALC.DAT>";

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file an inode holds now; a new one for an inode not seen before.
int FileOf(ino_t inode) {
  const auto known = disk.files.find(inode);
  if (known != disk.files.end()) return known->second;
  disk.files[inode] = ++disk.lastFile;
  return disk.lastFile;
}

std::map<std::string, int> NamesInFolder() {
  std::map<std::string, int> names;
  for (const auto& entry : fs::directory_iterator(disk.folder)) {
    struct stat info {};
    if (lstat(entry.path().c_str(), &info) == 0) names[entry.path().filename()] = FileOf(info.st_ino);
  }
  return names;
}

// What CALC.DAT would hold after a power cut now: the folder's entries may
// or may not have reached the disk since it was last flushed.
std::set<std::string> AfterAPowerCut() {
  std::set<std::string> outcomes;
  for (const auto& names : {disk.names, NamesInFolder()}) {
    const auto entry = names.find("CALC.DAT");
    if (entry == names.end()) {
      outcomes.insert(kMissing);
      continue;
    }
    const auto flushed = disk.bytes.find(entry->second);
    outcomes.insert(flushed == disk.bytes.end() ? std::string() : flushed->second);
  }
  return outcomes;
}

// The power goes at this point of the save.
void PowerCut(const char* before) {
  if (disk.folder.empty()) return;
  for (const std::string& outcome : AfterAPowerCut()) {
    EXPECT_EQ(disk.allowed.count(outcome), 1u) << "a power cut before " << before << " leaves "
                                               << outcome.size() << " bytes: " << outcome.substr(0, 40);
  }
}

void Record(Step step, int fd) {
  disk.calls.push_back({step, disk.open.count(fd) ? disk.open[fd] : "?", ""});
}

// A flush puts the file's bytes, or the folder's names, on the disk.
void Flushed(int fd) {
  Record(Step::Flush, fd);
  if (disk.open[fd] == kFolder) {
    disk.names = NamesInFolder();
    return;
  }
  struct stat info {};
  fstat(fd, &info);
  disk.bytes[FileOf(info.st_ino)] = Contents("/proc/self/fd/" + std::to_string(fd));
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

// Each call: the power may go before it, it may fail, and what it did is
// recorded.
const FileSystemCalls kFaultyCalls = {
    [](const char* path, int flags, mode_t mode) {
      PowerCut("open");
      if (Fails()) return -1;
      if (faults.refuseCreate && (flags & O_CREAT) != 0) {
        errno = EACCES;
        return -1;
      }
      const int fd = SystemFileCalls().open(path, flags, mode);
      if (fd >= 0) {
        disk.open[fd] = (flags & O_DIRECTORY) != 0 ? kFolder : NameOf(path);
        Record((flags & O_EXCL) != 0 ? Step::Create : Step::Open, fd);
        struct stat info {};
        if ((flags & O_EXCL) != 0 && fstat(fd, &info) == 0) {  // a new file, whatever its inode held
          disk.files.erase(info.st_ino);
          FileOf(info.st_ino);
        }
      }
      return fd;
    },
    [](int fd, void* buffer, std::size_t size, off_t offset) -> ssize_t {
      PowerCut("pread");
      return Fails() ? -1 : SystemFileCalls().pread(fd, buffer, size, offset);
    },
    [](int fd, const void* buffer, std::size_t size) -> ssize_t {
      PowerCut("write");
      if (Fails()) return -1;
      const ssize_t n = SystemFileCalls().write(fd, buffer, Capped(size));
      if (n > 0) Record(Step::Write, fd);
      return n;
    },
    [](int fd, const void* buffer, std::size_t size, off_t offset) -> ssize_t {
      PowerCut("pwrite");
      if (Fails()) return -1;
      const ssize_t n = SystemFileCalls().pwrite(fd, buffer, Capped(size), offset);
      if (n > 0) Record(Step::Write, fd);
      return n;
    },
    [](int fd, off_t offset, off_t length) {
      PowerCut("fallocate");
      if (Fails()) return -1;
      const int result = SystemFileCalls().fallocate(fd, offset, length);
      if (result == 0) Record(Step::Resize, fd);
      return result;
    },
    [](int fd, off_t length) {
      PowerCut("ftruncate");
      if (Fails()) return -1;
      const int result = SystemFileCalls().ftruncate(fd, length);
      if (result == 0) Record(Step::Resize, fd);
      return result;
    },
    [](int fd) {
      PowerCut("fsync");
      if (Fails()) return -1;
      const int result = SystemFileCalls().fsync(fd);
      if (result == 0) Flushed(fd);
      return result;
    },
    [](int fd, mode_t mode) {
      PowerCut("fchmod");
      return Fails() ? -1 : SystemFileCalls().fchmod(fd, mode);
    },
    [](int fd, uid_t owner, gid_t group) {
      PowerCut("fchown");
      return Fails() ? -1 : SystemFileCalls().fchown(fd, owner, group);
    },
    // A failed close still frees the descriptor, as Linux's does.
    [](int fd) {
      PowerCut("close");
      Record(Step::Close, fd);
      disk.open.erase(fd);
      return Fails() ? (SystemFileCalls().close(fd), -1) : SystemFileCalls().close(fd);
    },
    [](const char* from, const char* to) {
      PowerCut("rename");
      if (Fails()) return -1;
      const int result = SystemFileCalls().rename(from, to);
      if (result == 0) disk.calls.push_back({Step::Rename, NameOf(to), NameOf(from)});
      return result;
    },
};

// The recorded calls in words, to show where a step is missing.
std::string Trace() {
  static const char* const words[] = {"create", "open", "write", "resize", "fsync", "close", "rename"};
  std::string text;
  for (const Call& call : disk.calls) {
    text += std::string(words[static_cast<int>(call.step)]) + " " +
            (call.step == Step::Rename ? call.from + " -> " : "") + call.name + "\n";
  }
  return text;
}

// The index of the last recorded call at or before `before` that matches, or -1.
long LastCall(long before, Step step, const std::string& name) {
  for (long i = std::min<long>(before, static_cast<long>(disk.calls.size()) - 1); i >= 0; --i) {
    if (disk.calls[i].step == step && disk.calls[i].name == name) return i;
  }
  return -1;
}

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
      StartDisk({old_, contents});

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
      if (!reached) {
        EXPECT_FALSE(failed);
        ExpectDurable(way, contents);
      }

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

  // A fresh record of the calls, with the disk holding the folder as it is.
  void StartDisk(std::set<std::string> allowed) {
    disk = Disk{};
    disk.folder = calc_;
    disk.names = NamesInFolder();
    // The old file is on the disk.
    if (disk.names.count("CALC.DAT")) disk.bytes[disk.names["CALC.DAT"]] = OnDisk();
    disk.allowed = std::move(allowed);
  }

  // After a save that said it was done: the steps that make it last were
  // taken in their order, and a power cut now leaves the new contents.
  void ExpectDurable(Way way, const std::string& contents) {
    SCOPED_TRACE("the calls of the save:\n" + Trace());
    const long end = static_cast<long>(disk.calls.size());
    if (way == Way::Temporary) {
      const long rename = LastCall(end, Step::Rename, "CALC.DAT");
      ASSERT_GE(rename, 0) << "no rename onto CALC.DAT";
      const std::string temporary = disk.calls[rename].from;
      const long written = LastCall(rename, Step::Write, temporary);
      const long flushed = LastCall(rename, Step::Flush, temporary);
      EXPECT_GE(written, 0) << "the temporary file was never written";
      EXPECT_GT(flushed, written) << "the temporary file's bytes were not flushed before the rename";
      EXPECT_GT(LastCall(end, Step::Flush, kFolder), rename) << "the folder was not flushed after the rename";
    } else {
      EXPECT_EQ(LastCall(end, Step::Rename, "CALC.DAT"), -1) << "in place, yet renamed";
      const long written =
          std::max(LastCall(end, Step::Write, "CALC.DAT"), LastCall(end, Step::Resize, "CALC.DAT"));
      EXPECT_GE(written, 0) << "CALC.DAT was never written";
      EXPECT_GT(LastCall(end, Step::Flush, "CALC.DAT"), written) << "the new bytes were not flushed";
    }
    EXPECT_EQ(AfterAPowerCut(), std::set<std::string>{contents}) << "a power cut now loses the save";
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

// The first save, with no CALC.DAT yet: a power cut leaves none or the new
// one, and once the save is done it lasts.
TEST_F(StateFileFaultsTest, AFirstSaveLastsOnceItIsDone) {
  const std::string contents = Records("NEW", 60);
  faults = Faults{};
  faults.file = calc_ / "CALC.DAT";
  StartDisk({kMissing, contents});
  FileBackend files(kFaultyCalls);
  files.BeginReplace(kDosPath);
  files.CommitReplace(contents);
  EXPECT_EQ(OnDisk(), contents);
  ExpectDurable(Way::Temporary, contents);
}

}  // namespace
}  // namespace quillpad
