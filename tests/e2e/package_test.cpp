// The Debian package of this build, made with cpack as a release is made:
// its control fields (the dependencies dpkg-shlibdeps finds plus libcups,
// which is loaded at run time), exactly the files a user gets, the
// copyright file and the changelog Debian tools read, the icon and the
// AppStream file, lintian's verdict, and the package unpacked into a
// scratch root, where the command runs and finds its programs beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Version.h"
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

// The maintainer the tests make the package with.
const std::string Maintainer = "QUILLPAD package tests <quillpad-tests@packages.example.org>";

// cpack -G DEB of this build into folder out, with the maintainer's
// variable set to maintainer.
CommandResult Pack(const fs::path& out, const std::string& maintainer) {
  return RunCommand(Quote(QUILLPAD_CPACK) + " -G DEB --config " +
                    Quote(std::string(QUILLPAD_BUILD_DIR) + "/CPackConfig.cmake") + " -B " +
                    Quote(out.string()) + " -D " + Quote("CPACK_DEBIAN_PACKAGE_MAINTAINER=" + maintainer));
}

// Text with a trailing line end taken off.
std::string Chomp(std::string text) {
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

class DebianPackage : public ::testing::Test {
 protected:
  // One package for all the cases, unpacked once.
  static void SetUpTestSuite() {
    scratch = fs::temp_directory_path() / ("quillpad-package-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    for (const auto& [tool, package] :
         {std::pair{"dpkg-deb", "dpkg"}, std::pair{"dpkg-shlibdeps", "dpkg-dev"},
          std::pair{"desktop-file-validate", "desktop-file-utils"}}) {
      if (Shell(std::string("command -v ") + tool).empty()) {
        missing = std::string(tool) + " is not installed (package " + package + ")";
        return;
      }
    }
    packed = Pack(scratch / "out", Maintainer);
    architecture = Chomp(Shell("dpkg --print-architecture"));
    deb = scratch / "out" / ("quillpad_" QUILLPAD_VERSION "_" + architecture + ".deb");
    root = scratch / "root";
    unpacked = RunCommand("dpkg-deb -x " + Quote(deb.string()) + " " + Quote(root.string()));
  }
  static void TearDownTestSuite() { fs::remove_all(scratch); }
  void SetUp() override {
    if (!missing.empty()) GTEST_SKIP() << missing;
    ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
    ASSERT_TRUE(fs::exists(deb)) << packed.out;
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  }
  static std::string Installed(const std::string& path) { return ReadFile(root / path); }

  static fs::path scratch, deb, root;
  static std::string missing, architecture;
  static CommandResult packed, unpacked;
};

fs::path DebianPackage::scratch, DebianPackage::deb, DebianPackage::root;
std::string DebianPackage::missing, DebianPackage::architecture;
CommandResult DebianPackage::packed, DebianPackage::unpacked;

TEST_F(DebianPackage, HoldsTheProgramsTheManualAndTheDesktopEntryAndRunsUnpacked) {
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
  EXPECT_EQ(field("Maintainer"), Maintainer);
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
                       "./usr/share/applications/quillpad.desktop",
                       "./usr/share/icons/hicolor/scalable/apps/quillpad.svg",
                       "./usr/share/metainfo/quillpad.metainfo.xml", "./usr/share/doc/quillpad/README.md",
                       "./usr/share/doc/quillpad/copyright", "./usr/share/doc/quillpad/changelog.gz"}))
      << listed.out;

  // Unpacked into a scratch root: the command runs there, the manual page
  // is a whole gzip file, the desktop entry is valid.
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

// The licence text of LICENSE: what follows the blank line after its
// copyright line.
std::string LicenceText() {
  const std::string licence = ReadFile(QUILLPAD_SOURCE_DIR "/LICENSE");
  const size_t copyright = licence.find("\nCopyright (c) ");
  const size_t start = licence.find("\n\n", copyright);
  return copyright == std::string::npos || start == std::string::npos ? "" : licence.substr(start + 2);
}

TEST_F(DebianPackage, CopyrightIsMachineReadableMitWithTheLicenceOfLicenseFile) {
  const std::string copyright = Installed("usr/share/doc/quillpad/copyright");
  EXPECT_EQ(
      copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u)
      << copyright;
  const std::string paragraph = "\nFiles: *\nCopyright: 2026 the QUILLPAD developers\nLicense: MIT\n";
  const size_t files = copyright.find(paragraph);
  ASSERT_NE(files, std::string::npos) << copyright;
  // The text below License: is LICENSE's, each line indented by a blank and
  // each empty line written as " .".
  std::string text;
  for (const std::string& line : LinesOf(copyright.substr(files + paragraph.size()))) {
    ASSERT_EQ(line.rfind(' ', 0), 0u) << line;
    text += (line == " ." ? "" : line.substr(1)) + "\n";
  }
  ASSERT_FALSE(LicenceText().empty());
  EXPECT_EQ(text, LicenceText());
  EXPECT_NE(ReadFile(QUILLPAD_SOURCE_DIR "/README.md").find("SPDX-License-Identifier: MIT"),
            std::string::npos);
}

TEST_F(DebianPackage, ChangelogIsDebiansWithEveryVersionAndItemOfChangelogMd) {
  if (Shell("command -v dpkg-parsechangelog").empty()) GTEST_SKIP() << "dpkg-parsechangelog is not installed";
  const fs::path changelog = scratch / "changelog";
  const CommandResult unzipped =
      RunCommand("gzip -dc " + Quote((root / "usr/share/doc/quillpad/changelog.gz").string()) + " > " +
                 Quote(changelog.string()));
  ASSERT_EQ(unzipped.status, 0) << unzipped.err;
  const std::string text = ReadFile(changelog);
  EXPECT_EQ(text.rfind("quillpad (" QUILLPAD_VERSION ") unstable; urgency=medium\n\n", 0), 0u) << text;

  // The versions and items of CHANGELOG.md, newest first.
  std::vector<std::string> versions;
  std::vector<std::string> items;
  for (const std::string& line : LinesOf(ReadFile(QUILLPAD_SOURCE_DIR "/CHANGELOG.md"))) {
    if (line.rfind("## ", 0) == 0) versions.push_back(line.substr(3, line.find(' ', 3) - 3));
    if (line.rfind("- ", 0) == 0) items.push_back(line.substr(2));
  }
  ASSERT_GE(versions.size(), 2u);
  EXPECT_EQ(versions.front(), QUILLPAD_VERSION);

  // As dpkg reads it: every version in order, each signed by the
  // maintainer, with a date later than the one before.
  const CommandResult parsed =
      RunCommand("dpkg-parsechangelog --all --format rfc822 -l " + Quote(changelog.string()));
  ASSERT_EQ(parsed.status, 0) << parsed.err;
  EXPECT_EQ(parsed.err, "");
  std::vector<std::string> parsedVersions;
  std::vector<long long> stamps;
  for (const std::string& line : LinesOf(parsed.out)) {
    if (line.rfind("Version: ", 0) == 0) parsedVersions.push_back(line.substr(9));
    if (line.rfind("Maintainer: ", 0) == 0) {
      EXPECT_EQ(line.substr(12), Maintainer);
    }
    if (line.rfind("Timestamp: ", 0) == 0) stamps.push_back(std::stoll(line.substr(11)));
  }
  EXPECT_EQ(parsedVersions, versions) << parsed.out;
  ASSERT_EQ(stamps.size(), versions.size()) << parsed.out;
  for (size_t i = 1; i < stamps.size(); ++i) EXPECT_GT(stamps[i - 1], stamps[i]) << versions[i];
  for (const std::string& item : items) {
    EXPECT_NE(text.find("\n  * " + item + "\n"), std::string::npos) << item;
  }
  for (const std::string& line : LinesOf(text)) {
    if (line.rfind(" -- ", 0) != 0) {
      EXPECT_LE(line.size(), 80u) << line;
    }
  }
}

TEST_F(DebianPackage, IsNotMadeWithoutAMaintainer) {
  const CommandResult result = Pack(scratch / "nameless", "");
  EXPECT_NE(result.status, 0);
  EXPECT_NE((result.out + result.err).find("-DQUILLPAD_MAINTAINER="), std::string::npos)
      << result.out << result.err;
  EXPECT_FALSE(fs::exists(scratch / "nameless" / deb.filename()));
}

TEST_F(DebianPackage, HasTheIconTheDesktopEntryNamesAndAValidAppStreamFile) {
  const std::vector<std::string> desktop = LinesOf(Installed("usr/share/applications/quillpad.desktop"));
  EXPECT_NE(std::find(desktop.begin(), desktop.end(), "Icon=quillpad"), desktop.end());
  const std::string icon = Installed("usr/share/icons/hicolor/scalable/apps/quillpad.svg");
  EXPECT_EQ(icon, ReadFile(QUILLPAD_SOURCE_DIR "/share/quillpad.svg"));
  EXPECT_NE(icon.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);

  const fs::path metainfo = root / "usr/share/metainfo/quillpad.metainfo.xml";
  const std::string xml = ReadFile(metainfo);
  for (const std::string part :
       {"<metadata_license>MIT</metadata_license>", "<project_license>MIT</project_license>",
        "<launchable type=\"desktop-id\">quillpad.desktop</launchable>",
        "<release version=\"" QUILLPAD_VERSION "\""}) {
    EXPECT_NE(xml.find(part), std::string::npos) << part << " missing from\n" << xml;
  }
  if (Shell("command -v appstreamcli").empty())
    GTEST_SKIP() << "appstreamcli is not installed (package appstream)";
  const CommandResult valid = RunCommand("appstreamcli validate --no-net " + Quote(metainfo.string()));
  EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
}

TEST_F(DebianPackage, LintianPedanticFindsNothing) {
  if (Shell("command -v lintian").empty()) GTEST_SKIP() << "lintian is not installed";
  // --no-cfg: the user's lintian settings are not read. Run as root,
  // lintian adds a notice of its own about that, which is no finding.
  const CommandResult checked =
      RunCommand("lintian --no-cfg --pedantic --display-info " + Quote(deb.string()));
  EXPECT_EQ(checked.status, 0);
  std::string findings = checked.out + checked.err;
  const std::string rootNotice = "running with root privileges is not recommended!\n";
  if (geteuid() == 0 && findings.find(rootNotice) != std::string::npos) {
    findings.erase(findings.find(rootNotice), rootNotice.size());
  }
  // A build without optimisation or with the sanitizers has no fortified
  // calls, which lintian notes for each program, and nothing else.
  const std::string expected = QUILLPAD_FORTIFIED
                                   ? ""
                                   : "I: quillpad: hardening-no-fortify-functions [usr/bin/quillpad]\n"
                                     "I: quillpad: hardening-no-fortify-functions "
                                     "[usr/libexec/quillpad/QP-HELP.PR1]\n"
                                     "I: quillpad: hardening-no-fortify-functions "
                                     "[usr/libexec/quillpad/QUILLPAD.EXE]\n";
  EXPECT_EQ(findings, expected);
}

}  // namespace
}  // namespace quillpad::e2e
