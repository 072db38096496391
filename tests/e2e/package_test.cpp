// The Debian package of this build, made with cpack as a release is made:
// its control fields (the dependencies dpkg-shlibdeps finds plus libcups,
// which is loaded at run time), exactly the files a user gets, and the
// package unpacked into a scratch root, where the command runs and finds
// its programs beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/Command.h"

namespace quillpad::e2e {
namespace {

// The alternatives of each entry of a Depends field, without versions:
// "libc6 (>= 2.34), libcups2 | libcups2t64" -> {{libc6}, {libcups2, libcups2t64}}.
std::vector<std::set<std::string>> DependsOf(const std::string& field) {
  std::vector<std::set<std::string>> entries;
  std::stringstream list(field);
  std::string entry;
  while (std::getline(list, entry, ',')) {
    std::set<std::string> alternatives;
    std::stringstream choices(entry);
    std::string choice;
    while (std::getline(choices, choice, '|')) {
      std::stringstream words(choice);
      std::string name;
      words >> name;
      if (!name.empty()) alternatives.insert(name);
    }
    entries.push_back(alternatives);
  }
  return entries;
}

// True when some entry of depends can be met by one of names.
bool DependsOnOneOf(const std::vector<std::set<std::string>>& depends, const std::set<std::string>& names) {
  for (const auto& alternatives : depends) {
    for (const std::string& name : names) {
      if (alternatives.count(name) != 0) return true;
    }
  }
  return false;
}

class DebianPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [tool, package] :
         {std::pair{"dpkg-deb", "dpkg"}, std::pair{"dpkg-shlibdeps", "dpkg-dev"},
          std::pair{"desktop-file-validate", "desktop-file-utils"}}) {
      if (Shell(std::string("command -v ") + tool).empty()) {
        GTEST_SKIP() << tool << " is not installed (package " << package << ")";
      }
    }
    scratch = fs::temp_directory_path() / ("quillpad-package-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  void TearDown() override {
    if (!scratch.empty()) fs::remove_all(scratch);
  }
  fs::path scratch;
};

TEST_F(DebianPackage, HoldsTheProgramsTheManualAndTheDesktopEntryAndRunsUnpacked) {
  const CommandResult packed = RunCommand(Quote(QUILLPAD_CPACK) + " -G DEB --config " +
                                          Quote(std::string(QUILLPAD_BUILD_DIR) + "/CPackConfig.cmake") +
                                          " -B " + Quote((scratch / "out").string()));
  ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
  std::string architecture = Shell("dpkg --print-architecture");
  architecture.erase(architecture.find_last_not_of('\n') + 1);
  const fs::path deb = scratch / "out" / ("quillpad_" QUILLPAD_VERSION "_" + architecture + ".deb");
  ASSERT_TRUE(fs::exists(deb)) << packed.out;

  // The control fields.
  const auto field = [&](const std::string& name) {
    const CommandResult result = RunCommand("dpkg-deb -f " + Quote(deb.string()) + " " + name);
    EXPECT_EQ(result.status, 0) << result.err;
    std::string value = result.out;
    value.erase(value.find_last_not_of('\n') + 1);
    return value;
  };
  EXPECT_EQ(field("Package"), "quillpad");
  EXPECT_EQ(field("Version"), QUILLPAD_VERSION);
  EXPECT_EQ(field("Section"), "utils");
  EXPECT_EQ(field("Architecture"), architecture);
  EXPECT_FALSE(field("Maintainer").empty());
  EXPECT_EQ(field("Description").rfind("printing desk calculator for the terminal\n ", 0), 0u)
      << field("Description");
  const std::string depends = field("Depends");
  const auto entries = DependsOf(depends);
  EXPECT_TRUE(DependsOnOneOf(entries, {"libc6"})) << depends;
  EXPECT_TRUE(DependsOnOneOf(entries, {"libstdc++6"})) << depends;
  EXPECT_TRUE(DependsOnOneOf(entries, {"libncursesw6", "libtinfo6"})) << depends;
  // libcups is loaded at the first print: named by hand, under both names.
  EXPECT_NE(std::find(entries.begin(), entries.end(), std::set<std::string>{"libcups2", "libcups2t64"}),
            entries.end())
      << depends;

  // Exactly these files, owned by root, with these modes: nothing of the
  // tests, the benchmarks or the test libraries.
  const CommandResult listed = RunCommand("dpkg-deb -c " + Quote(deb.string()));
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::set<std::string> files;
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string mode, owner, size, date, time, path;
    words >> mode >> owner >> size >> date >> time >> path;
    EXPECT_EQ(owner, "root/root") << line;
    if (mode.front() == 'd') {
      EXPECT_EQ(mode, "drwxr-xr-x") << line;
      continue;
    }
    files.insert(path);
    const bool program =
        path.find("/bin/") != std::string::npos || path.find("/libexec/") != std::string::npos;
    EXPECT_EQ(mode, program ? "-rwxr-xr-x" : "-rw-r--r--") << line;
  }
  EXPECT_EQ(files, (std::set<std::string>{
                       "./usr/bin/quillpad", "./usr/libexec/quillpad/QUILLPAD.EXE",
                       "./usr/libexec/quillpad/QP-HELP.PR1", "./usr/share/man/man1/quillpad.1.gz",
                       "./usr/share/applications/quillpad.desktop", "./usr/share/doc/quillpad/README.md"}))
      << listed.out;

  // Unpacked into a scratch root: the command runs there, the manual page
  // is a whole gzip file, the desktop entry is valid.
  const fs::path root = scratch / "root";
  const CommandResult unpacked =
      RunCommand("dpkg-deb -x " + Quote(deb.string()) + " " + Quote(root.string()));
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  const CommandResult version = RunCommand(Quote((root / "usr/bin/quillpad").string()) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("quillpad " QUILLPAD_VERSION "\n", 0), 0u) << version.out << version.err;
  const CommandResult manual =
      RunCommand("gzip -dc " + Quote((root / "usr/share/man/man1/quillpad.1.gz").string()));
  EXPECT_EQ(manual.status, 0) << manual.err;
  // The page as the build made it from man/quillpad.1, with the version.
  EXPECT_EQ(manual.out, ReadFile(QUILLPAD_BUILD_DIR "/quillpad.1"));
  EXPECT_NE(manual.out.find("\"QUILLPAD " QUILLPAD_VERSION "\""), std::string::npos);
  const CommandResult desktop = RunCommand(
      "desktop-file-validate " + Quote((root / "usr/share/applications/quillpad.desktop").string()));
  EXPECT_EQ(desktop.status, 0);
  EXPECT_EQ(desktop.out + desktop.err, "");

  // Started without a terminal, the unpacked command still makes drive C:
  // with links into the unpacked programs; the calculator then ends, as it
  // does without a terminal.
  const fs::path home = scratch / "home";
  fs::create_directories(home);
  const CommandResult started = RunCommand("env -u XDG_DATA_HOME HOME=" + Quote(home.string()) + " " +
                                           Quote((root / "usr/bin/quillpad").string()));
  EXPECT_EQ(started.status, 1) << started.err;
  EXPECT_EQ(started.err.find("quillpad: can not"), std::string::npos) << started.err;
  const fs::path calc = home / ".local/share/quillpad/C/CALC";
  std::error_code error;
  EXPECT_EQ(fs::read_symlink(calc / "QUILLPAD.EXE", error),
            fs::canonical(root) / "usr/libexec/quillpad/QUILLPAD.EXE");
  EXPECT_EQ(fs::read_symlink(calc / "QP-HELP.PR1", error),
            fs::canonical(root) / "usr/libexec/quillpad/QP-HELP.PR1");
  EXPECT_EQ(ReadFile(calc / "CALC.DAT"), "");
}

}  // namespace
}  // namespace quillpad::e2e
