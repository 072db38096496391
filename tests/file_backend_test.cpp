// The real file system behind the text files: reads of DOS paths below a
// temporary drive root, and replacements that never leave a half-written
// file or a stray temporary behind, through links, in read-only folders and
// for other users, with their failures' reasons in words.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/Failure.h"
#include "platform/FileBackend.h"

namespace quillpad {
namespace {

namespace fs = std::filesystem;

// Why the test cannot act as the unprivileged user nobody (empty: it can).
std::string WhyNotNobody() {
  if (geteuid() != 0) return "needs root to act as the user nobody";
  if (getpwnam("nobody") == nullptr) return "there is no user nobody";
  return "";
}

// Runs work in a child process (as the user nobody when asNobody) and
// returns the text it answered.
std::string InChild(bool asNobody, const std::function<std::string()>& work) {
  const passwd* nobody = asNobody ? getpwnam("nobody") : nullptr;
  const uid_t uid = nobody ? nobody->pw_uid : 0;
  const gid_t gid = nobody ? nobody->pw_gid : 0;
  int answer[2];
  if (pipe(answer) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no child";
  if (child == 0) {
    close(answer[0]);
    std::string text;
    if (asNobody &&
        (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0)) {
      text = "could not become nobody";
    } else {
      text = work();
    }
    const ssize_t written = write(answer[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(answer[1]);
  std::string text;
  char piece[256];
  ssize_t n;
  while ((n = read(answer[0], piece, sizeof piece)) > 0) text.append(piece, static_cast<std::size_t>(n));
  close(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the child ended abnormally";
}

// Gives path (not a link's target) to the user nobody and its group.
bool GiveToNobody(const fs::path& path) {
  const passwd* nobody = getpwnam("nobody");
  return nobody != nullptr && lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
}

// Replaces the file at dosPath with contents through a backend of its own:
// "saved", or the failure's kind and reason.
std::string Save(std::string_view dosPath, const std::string& contents) {
  FileBackend files;
  try {
    files.BeginReplace(dosPath);
    files.CommitReplace(contents);
  } catch (const Failure& failure) {
    return std::to_string(failure.kind) + " " + failure.reason;
  }
  return "saved";
}

// Mounts and immutable files that a test set up, undone at its end.
struct Stage {
  std::vector<fs::path> mounts;
  std::vector<fs::path> locked;

  // Mounts a tmpfs of 64 KiB at folder (made first); says why it cannot.
  std::string MountTiny(const fs::path& folder) {
    fs::create_directories(folder);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
      return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    mounts.push_back(folder);
    return "";
  }
  // Turns the tmpfs at folder read-only.
  std::string RemountReadOnly(const fs::path& folder) {
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") != 0) {
      return std::string("cannot remount read-only: ") + std::strerror(errno);
    }
    return "";
  }
  // Sets or clears the immutable flag (chattr +i); false when the file
  // system or the process cannot.
  static bool SetImmutable(const fs::path& file, bool on) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    int error = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) error = errno;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    if (error == 0 && ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) error = errno;
    close(fd);
    errno = error;
    return error == 0;
  }
  std::string Lock(const fs::path& file) {
    if (!SetImmutable(file, true))
      return std::string("cannot make a file immutable: ") + std::strerror(errno);
    locked.push_back(file);
    return "";
  }
  void Undo() {
    for (const fs::path& file : locked) SetImmutable(file, false);
    locked.clear();
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    mounts.clear();
  }
};

// A fresh drive root (XDG_DATA_HOME) with the folder C:\CALC\ in it.
class FileBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillpad-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    setenv("XDG_DATA_HOME", base_.c_str(), 1);
    root_ = base_ / "quillpad";
    calc_ = root_ / "C" / "CALC";
    fs::create_directories(calc_);
    fs::permissions(base_, fs::perms(0755));  // so that nobody may pass through
  }
  void TearDown() override {
    stage_.Undo();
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

  // Every name below the drive root with its bytes (or its link text), so
  // that a failed save shows any change it made.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      const std::string name = entry.path().lexically_relative(root_);
      if (entry.is_symlink()) {
        tree[name] = "-> " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_regular_file()) {
        tree[name] = Read(entry.path());
      } else {
        tree[name] = "folder";
      }
    }
    return tree;
  }
  static struct stat Info(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
  }

  fs::path base_;
  fs::path root_;  // the drive root: drive C is root_ / "C"
  fs::path calc_;
  Stage stage_;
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

TEST_F(FileBackendTest, ReadOnlyFileIsRefusedReadOnlyFolderIsWrittenInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions are not enforced for root";
  Write(calc_ / "CALC.DAT", "old");
  fs::permissions(calc_ / "CALC.DAT", fs::perms(0444));
  EXPECT_EQ(KindOf([&] { files_.BeginReplace("C:\\CALC\\CALC.DAT"); }), ErrorKind::PermissionDenied);
  EXPECT_EQ(Read(calc_ / "CALC.DAT"), "old");
  fs::permissions(calc_ / "CALC.DAT", fs::perms(0644));
  fs::permissions(calc_, fs::perms(0555));
  EXPECT_EQ(KindOf([&] { files_.BeginReplace("C:\\CALC\\NEW.DAT"); }), ErrorKind::PermissionDenied);
  // The file itself is writable, so it takes the new bytes where it is.
  files_.BeginReplace("C:\\CALC\\CALC.DAT");
  files_.CommitReplace("new");
  fs::permissions(calc_, fs::perms(0755));
  EXPECT_EQ(Read(calc_ / "CALC.DAT"), "new");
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

// Symbolic links on the way to the file: each "link" names a link below the
// drive root and its text ("{root}" stands for the drive root).
struct LinkCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // the first is C\CALC\CALC.DAT
  std::string target;                                      // where the bytes belong
  bool targetExists;
};
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class LinkTest : public FileBackendTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkTest, WritesThroughTheLinksToTheirTargetAtomically) {
  const LinkCase& c = GetParam();
  const fs::path target = root_ / c.target;
  fs::create_directories(target.parent_path());
  if (c.targetExists) {
    Write(target, "old");
    fs::permissions(target, fs::perms(0600));
  }
  for (const auto& [link, text] : c.links) {
    fs::create_directories((root_ / link).parent_path());
    std::string resolved = text;
    if (resolved.starts_with("{root}")) resolved.replace(0, 6, root_.string());
    fs::create_symlink(resolved, root_ / link);
  }
  const auto before = Tree();

  files_.BeginReplace("C:\\CALC\\CALC.DAT");
  // The temporary file lies beside the target, so that the rename is atomic.
  bool besideTarget = false;
  for (const auto& entry : fs::directory_iterator(target.parent_path())) {
    const std::string name = entry.path().filename().string();
    besideTarget |= name.starts_with("." + target.filename().string() + ".") && name.ends_with(".TMP");
  }
  EXPECT_TRUE(besideTarget);
  files_.CommitReplace("new");

  auto expected = before;
  expected[c.target] = "new";
  EXPECT_EQ(Tree(), expected);  // the links stay links; nothing else appears
  if (c.targetExists) {
    EXPECT_EQ(Info(target).st_mode & 07777, 0600u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    ::testing::Values(
        LinkCase{"ToAnotherFolder", {{"C/CALC/CALC.DAT", "{root}/D/DATA/REAL.DAT"}}, "D/DATA/REAL.DAT", true},
        LinkCase{"Relative", {{"C/CALC/CALC.DAT", "../../D/DATA/REAL.DAT"}}, "D/DATA/REAL.DAT", true},
        // The second link is read from its own folder, not from C\CALC\.
        LinkCase{"ChainOfTwo",
                 {{"C/CALC/CALC.DAT", "../HOP/NEXT"}, {"C/HOP/NEXT", "REAL.DAT"}},
                 "C/HOP/REAL.DAT",
                 true},
        LinkCase{"Dangling", {{"C/CALC/CALC.DAT", "../../D/DATA/NEW.DAT"}}, "D/DATA/NEW.DAT", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's own files are never followed: a link (or a FIFO) at the
// name is not read, and a save puts a file in its place by the rename,
// whether the link's target is there or not; the target is never touched.
TEST_F(FileBackendTest, NotFollowedALinkIsReplacedAndItsTargetUntouched) {
  fs::create_directories(root_ / "D");
  for (const bool targetExists : {true, false}) {
    SCOPED_TRACE(targetExists ? "target there" : "dangling");
    const fs::path target = root_ / "D" / "VICTIM";
    fs::remove(target);
    if (targetExists) Write(target, "precious");
    fs::remove(calc_ / "CALC.RCV");
    fs::create_symlink(target, calc_ / "CALC.RCV");
    try {
      files_.OpenSource("C:\\CALC\\CALC.RCV", Links::NeverFollow);
      ADD_FAILURE() << "a link was read";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind, ErrorKind::AccessError);
      EXPECT_EQ(failure.reason, "a symbolic link");
    }
    files_.BeginReplace("C:\\CALC\\CALC.RCV", Links::NeverFollow);
    files_.CommitReplace("mine");
    EXPECT_FALSE(fs::is_symlink(calc_ / "CALC.RCV"));
    EXPECT_EQ(Read(calc_ / "CALC.RCV"), "mine");
    EXPECT_EQ(fs::exists(target), targetExists);
    if (targetExists) {
      EXPECT_EQ(Read(target), "precious");
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"CALC.RCV"}));
    EXPECT_EQ(Load("C:\\CALC\\CALC.RCV"), "mine");
  }
  fs::remove(calc_ / "CALC.RCV");
  ASSERT_EQ(mkfifo((calc_ / "CALC.RCV").c_str(), 0600), 0);
  files_.BeginReplace("C:\\CALC\\CALC.RCV", Links::NeverFollow);
  files_.CommitReplace("mine");
  EXPECT_EQ(Read(calc_ / "CALC.RCV"), "mine");
}

TEST_F(FileBackendTest, RootSavingAUsersFileLeavesItTheUsers) {
  if (const std::string why = WhyNotNobody(); !why.empty()) GTEST_SKIP() << why;
  Write(calc_ / "CALC.DAT", "old");
  ASSERT_TRUE(GiveToNobody(calc_ / "CALC.DAT"));
  // The set-user bit too: a change of owner clears it, so the mode must be
  // set after the owner.
  fs::permissions(calc_ / "CALC.DAT", fs::perms(04750));
  const struct stat before = Info(calc_ / "CALC.DAT");

  EXPECT_EQ(Save("C:\\CALC\\CALC.DAT", "new"), "saved");
  const struct stat after = Info(calc_ / "CALC.DAT");
  EXPECT_EQ(Read(calc_ / "CALC.DAT"), "new");
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced by a rename, not written over
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode & 07777, 04750u);
}

TEST_F(FileBackendTest, NobodysFileInAFolderNobodyCannotWriteIsWrittenInPlace) {
  if (const std::string why = WhyNotNobody(); !why.empty()) GTEST_SKIP() << why;
  Write(calc_ / "CALC.DAT", "\"old contents\"\r\n");
  ASSERT_TRUE(GiveToNobody(calc_ / "CALC.DAT"));
  fs::permissions(calc_ / "CALC.DAT", fs::perms(0600));  // the folder stays root's, 0755
  const struct stat before = Info(calc_ / "CALC.DAT");

  // Longer, then shorter than what is there.
  for (const std::string contents : {"\"new contents, longer than the old\"\r\n", "\"1\"\r\n"}) {
    EXPECT_EQ(InChild(true, [&] { return Save("C:\\CALC\\CALC.DAT", contents); }), "saved");
    const struct stat after = Info(calc_ / "CALC.DAT");
    EXPECT_EQ(Read(calc_ / "CALC.DAT"), contents);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(Names(), (std::set<std::string>{"CALC.DAT"}));
  }
}

// A save that fails, with the kind and reason it must report.
struct ReasonCase {
  const char* name;
  // Makes the files of the case; says why it cannot run here (empty: it can).
  std::string (*arrange)(const fs::path& calc, Stage& stage);
  bool asNobody;
  rlim_t fileSizeLimit;  // 0: none
  const char* dosPath;
  std::size_t newSize;
  const char* outcome;
};
void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.name; }

class ReasonTest : public FileBackendTest, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(ReasonTest, AFailedSaveSaysWhyAndChangesNothing) {
  const ReasonCase& c = GetParam();
  if (c.asNobody) {
    if (const std::string why = WhyNotNobody(); !why.empty()) GTEST_SKIP() << why;
  }
  if (const std::string why = c.arrange(calc_, stage_); !why.empty()) GTEST_SKIP() << why;
  const auto before = Tree();

  const std::string outcome = InChild(c.asNobody, [&] {
    if (c.fileSizeLimit != 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    return Save(c.dosPath, std::string(c.newSize, 'x'));
  });
  EXPECT_EQ(outcome, c.outcome);
  EXPECT_EQ(Tree(), before);
}

// Makes file with the bytes "old", owned by nobody, with mode.
std::string OldFileOfNobody(const fs::path& file, fs::perms mode) {
  std::ofstream(file) << "old";
  if (!GiveToNobody(file)) return "cannot give a file to nobody";
  fs::permissions(file, mode);
  return "";
}
// The file exists, read-only, in a folder that nobody may write.
std::string ReadOnlyFileOfNobody(const fs::path& calc, Stage&) {
  if (!GiveToNobody(calc)) return "cannot give a folder to nobody";
  return OldFileOfNobody(calc / "CALC.DAT", fs::perms(0444));
}
std::string NothingMore(const fs::path&, Stage&) { return ""; }
// Nobody may write the file but not read it.
std::string WriteOnlyFileOfNobody(const fs::path& calc, Stage&) {
  return OldFileOfNobody(calc / "CALC.DAT", fs::perms(0200));
}
std::string ImmutableFile(const fs::path& calc, Stage& stage) {
  std::ofstream(calc / "CALC.DAT") << "old";
  return stage.Lock(calc / "CALC.DAT");
}
std::string TinyFileSystem(const fs::path& calc, Stage& stage) {
  if (std::string why = stage.MountTiny(calc / "SMALL"); !why.empty()) return why;
  std::ofstream(calc / "SMALL" / "CALC.DAT") << "old";
  return "";
}
std::string ReadOnlyFileSystem(const fs::path& calc, Stage& stage) {
  if (std::string why = TinyFileSystem(calc, stage); !why.empty()) return why;
  return stage.RemountReadOnly(calc / "SMALL");
}
std::string OldFile(const fs::path& calc, Stage&) {
  std::ofstream(calc / "CALC.DAT") << "old";
  return "";
}
std::string FolderNamedCalcDat(const fs::path& calc, Stage&) {
  fs::create_directory(calc / "CALC.DAT");
  return "";
}
std::string LinkToAFolder(const fs::path& calc, Stage&) {
  fs::create_directory(calc / "SUB");
  fs::create_symlink("SUB", calc / "CALC.DAT");
  return "";
}
std::string LinkToItself(const fs::path& calc, Stage&) {
  fs::create_symlink("CALC.DAT", calc / "CALC.DAT");
  return "";
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ReasonTest,
    ::testing::Values(
        ReasonCase{"ReadOnlyFile", ReadOnlyFileOfNobody, true, 0, "C:\\CALC\\CALC.DAT", 3,
                   "70 read-only file"},
        ReasonCase{"ReadOnlyFolder", NothingMore, true, 0, "C:\\CALC\\CALC.DAT", 3, "70 read-only folder"},
        // Written in place, the old bytes must be read first.
        ReasonCase{"ReadOnlyFolderUnreadableFile", WriteOnlyFileOfNobody, true, 0, "C:\\CALC\\CALC.DAT", 3,
                   "70 read-only folder"},
        ReasonCase{"ImmutableFile", ImmutableFile, false, 0, "C:\\CALC\\CALC.DAT", 3,
                   "70 file is locked against changes"},
        ReasonCase{"DiskFull", TinyFileSystem, false, 0, "C:\\CALC\\SMALL\\CALC.DAT", 256u << 10,
                   "61 disk full"},
        ReasonCase{"ReadOnlyFileSystem", ReadOnlyFileSystem, false, 0, "C:\\CALC\\SMALL\\CALC.DAT", 3,
                   "70 read-only file system"},
        ReasonCase{"FileTooLarge", OldFile, false, 4096, "C:\\CALC\\CALC.DAT", 100000, "61 file too large"},
        ReasonCase{"FolderInItsPlace", FolderNamedCalcDat, false, 0, "C:\\CALC\\CALC.DAT", 3,
                   "75 not a file"},
        ReasonCase{"LinkToAFolder", LinkToAFolder, false, 0, "C:\\CALC\\CALC.DAT", 3, "75 not a file"},
        ReasonCase{"FolderNotFound", NothingMore, false, 0, "C:\\NOWHERE\\CALC.DAT", 3,
                   "76 folder not found"},
        ReasonCase{"LinkToItself", LinkToItself, false, 0, "C:\\CALC\\CALC.DAT", 3,
                   "140 too many levels of symbolic links"},
        ReasonCase{"BadName", NothingMore, false, 0, "C:\\CALC\\A?.DAT", 3, "64 bad file name"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillpad
