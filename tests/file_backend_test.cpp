// The real file system behind the text files: reads of DOS paths below a
// temporary drive root, and replacements that never leave a half-written
// file or a stray temporary behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "console/Failure.h"
#include "console/FileBackend.h"

namespace quillpad {
namespace {

namespace fs = std::filesystem;

// A fresh drive root (XDG_DATA_HOME) with the folder C:\CALC\ in it.
class FileBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillpad-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    setenv("XDG_DATA_HOME", base_.c_str(), 1);
    calc_ = base_ / "quillpad" / "C" / "CALC";
    fs::create_directories(calc_);
  }
  void TearDown() override {
    fs::permissions(calc_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(base_);
  }

  static void Write(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in C:\CALC\, so that a left-over temporary file shows.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(calc_)) names.insert(entry.path().filename());
    return names;
  }
  // The ErrorKind that step throws (0 when it throws none).
  template <typename Step>
  static int KindOf(Step step) {
    try {
      step();
    } catch (const Failure& failure) {
      return failure.kind;
    }
    return 0;
  }

  // The whole file through its byte source, in small pieces.
  std::string Load(std::string_view dosPath) {
    auto source = files_.OpenSource(dosPath);
    std::string bytes;
    char piece[7];
    while (std::size_t n = source->Read(piece, sizeof piece)) bytes.append(piece, n);
    return bytes;
  }

  fs::path base_;
  fs::path calc_;
  FileBackend files_;
};

TEST_F(FileBackendTest, LoadsBytesUnchanged) {
  const std::string bytes = "\"12 \xf6 3\"\r\n5\r\n\x00\xff";
  Write(calc_ / "CALC.DAT", bytes);
  EXPECT_EQ(Load("C:\\CALC\\CALC.DAT"), bytes);
  EXPECT_EQ(Load("c:\\calc\\calc.dat"), bytes);  // DOS names are upper case on disk
}

TEST_F(FileBackendTest, LoadFailuresHaveTheirKinds) {
  Write(calc_ / "FILE", "x");
  mkfifo((calc_ / "PIPE").c_str(), 0644);
  EXPECT_EQ(KindOf([&] { Load("C:\\CALC\\NONE.DAT"); }), ErrorKind::FileNotFound);
  EXPECT_EQ(KindOf([&] { Load("C:\\NOWHERE\\CALC.DAT"); }), ErrorKind::PathNotFound);
  EXPECT_EQ(KindOf([&] { Load("C:\\CALC\\FILE\\CALC.DAT"); }), ErrorKind::PathNotFound);
  EXPECT_EQ(KindOf([&] { Load("C:\\CALC\\"); }), ErrorKind::AccessError);
  // A FIFO without a writer must neither hang nor read as a file.
  EXPECT_EQ(KindOf([&] { Load("C:\\CALC\\PIPE"); }), ErrorKind::AccessError);
  EXPECT_EQ(KindOf([&] { Load("C:\\CALC\\A*.DAT"); }), ErrorKind::MalformedFileName);
}

TEST_F(FileBackendTest, AHugeFileReadsToItsEnd) {
  std::string big(5u << 20, 'a');
  big.back() = 'z';
  Write(calc_ / "BIG.TXT", big);
  EXPECT_EQ(Load("C:\\CALC\\BIG.TXT"), big);
}

TEST_F(FileBackendTest, ReplaceWritesNewFileAndKeepsOldModes) {
  files_.BeginReplace("C:\\CALC\\tape1.txt");
  files_.CommitReplace("line\r\n");
  EXPECT_EQ(Read(calc_ / "TAPE1.TXT"), "line\r\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"TAPE1.TXT"}));
  EXPECT_FALSE(files_.Replacing());

  Write(calc_ / "CALC.DAT", "old");
  fs::permissions(calc_ / "CALC.DAT", fs::perms(0640));
  files_.BeginReplace("C:\\CALC\\CALC.DAT");
  files_.CommitReplace("new");
  EXPECT_EQ(Read(calc_ / "CALC.DAT"), "new");
  EXPECT_EQ(fs::status(calc_ / "CALC.DAT").permissions(), fs::perms(0640));
}

TEST_F(FileBackendTest, OldFileStaysWholeUntilCommitAndAfterAbort) {
  Write(calc_ / "CALC.DAT", "old");
  files_.BeginReplace("C:\\CALC\\CALC.DAT");
  EXPECT_EQ(Read(calc_ / "CALC.DAT"), "old");
  files_.AbortReplace();
  EXPECT_EQ(Read(calc_ / "CALC.DAT"), "old");
  EXPECT_EQ(Names(), (std::set<std::string>{"CALC.DAT"}));
  EXPECT_EQ(KindOf([&] { files_.CommitReplace("x"); }), ErrorKind::InvalidFileOrHandle);
  {
    FileBackend dropped;  // a replacement never committed leaves nothing behind
    dropped.BeginReplace("C:\\CALC\\CALC.DAT");
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"CALC.DAT"}));
}

TEST_F(FileBackendTest, BeginReplaceFailuresHaveTheirKinds) {
  fs::create_directory(calc_ / "SUB");
  mkfifo((calc_ / "PIPE").c_str(), 0644);
  EXPECT_EQ(KindOf([&] { files_.BeginReplace("C:\\NOWHERE\\CALC.DAT"); }), ErrorKind::PathNotFound);
  EXPECT_EQ(KindOf([&] { files_.BeginReplace("C:\\CALC\\SUB"); }), ErrorKind::AccessError);
  EXPECT_EQ(KindOf([&] { files_.BeginReplace("C:\\CALC\\PIPE"); }), ErrorKind::AccessError);
  EXPECT_EQ(KindOf([&] { files_.BeginReplace("C:\\CALC\\A?.TXT"); }), ErrorKind::MalformedFileName);
  EXPECT_FALSE(files_.Replacing());
}

TEST_F(FileBackendTest, ReadOnlyFolderAndFileAreRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions are not enforced for root";
  Write(calc_ / "CALC.DAT", "old");
  fs::permissions(calc_ / "CALC.DAT", fs::perms(0444));
  EXPECT_EQ(KindOf([&] { files_.BeginReplace("C:\\CALC\\CALC.DAT"); }), ErrorKind::PermissionDenied);
  fs::permissions(calc_ / "CALC.DAT", fs::perms(0644));
  fs::permissions(calc_, fs::perms(0555));
  EXPECT_EQ(KindOf([&] { files_.BeginReplace("C:\\CALC\\CALC.DAT"); }), ErrorKind::PermissionDenied);
  fs::permissions(calc_, fs::perms(0755));
  EXPECT_EQ(Read(calc_ / "CALC.DAT"), "old");
  EXPECT_EQ(Names(), (std::set<std::string>{"CALC.DAT"}));
}

TEST_F(FileBackendTest, DiskFullLeavesTheOldFileAndRetryWorks) {
  Write(calc_ / "CALC.DAT", "old contents");
  files_.BeginReplace("C:\\CALC\\CALC.DAT");

  // A file size limit makes the write fail as a full disk does.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int kind = KindOf([&] { files_.CommitReplace(std::string(100000, 'x')); });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(kind, ErrorKind::DiskFull);
  EXPECT_EQ(Read(calc_ / "CALC.DAT"), "old contents");
  EXPECT_EQ(Names(), (std::set<std::string>{"CALC.DAT"}));
  EXPECT_TRUE(files_.Replacing());

  files_.CommitReplace("new contents");  // the retry after room was made
  EXPECT_EQ(Read(calc_ / "CALC.DAT"), "new contents");
  EXPECT_EQ(Names(), (std::set<std::string>{"CALC.DAT"}));
}

}  // namespace
}  // namespace quillpad
