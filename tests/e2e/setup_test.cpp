// The set-up of run.sh and test.sh when packages are missing and can not be
// installed: a user without root and without sudo is told at once which
// packages to install as root, and an apt-get failure other than a held
// lock ends the set-up at once with apt-get's message. The scripts run with
// a PATH of a scratch folder that holds only the commands they need before
// that point and stubs of dpkg-query and apt-get, so that nothing is
// installed and nothing is left running.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/e2e/Command.h"

namespace quillpad::e2e {
namespace {

// Packages the dpkg-query stub says are not installed: one that run.sh
// needs and one that only test.sh needs.
const std::string BuildPackageMissing = "libcups2-dev";
const std::string TestPackageMissing = "tmux";

void WriteScript(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
  fs::permissions(path, fs::perms(0755));
}

class SetUpWithoutPackages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the scripts as nobody and as root";
    if (Shell("command -v setpriv").empty()) GTEST_SKIP() << "setpriv is not installed (package util-linux)";
    scratch = fs::temp_directory_path() / ("quillpad-setup-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "bin");
    fs::permissions(scratch, fs::perms(0755));
    // What the scripts run before they install anything; no sudo, no sleep.
    for (const std::string tool : {"bash", "dirname", "id", "grep", "env", "mktemp", "cat", "rm"}) {
      const std::string where = Shell("command -v " + tool);
      ASSERT_FALSE(where.empty()) << tool;
      fs::create_symlink(where.substr(0, where.find('\n')), scratch / "bin" / tool);
    }
    WriteScript(scratch / "bin/dpkg-query",
                "#!/bin/sh\n"
                "for package; do :; done\n"
                "case \"$package\" in " +
                    BuildPackageMissing + "|" + TestPackageMissing +
                    ") exit 1 ;; esac\n"
                    "printf 'install ok installed'\n");
    // apt-get fails as it does when a source's lists can not be had, and
    // counts its calls.
    WriteScript(scratch / "bin/apt-get",
                "#!/bin/sh\n"
                "echo call >> " +
                    Quote((scratch / "apt-get.calls").string()) +
                    "\n"
                    "echo 'E: The repository http://deb.example/debian stable Release does not have a "
                    "Release file.' >&2\n"
                    "exit 100\n");
  }
  void TearDown() override {
    if (!scratch.empty()) fs::remove_all(scratch);
  }
  // Runs script (run.sh or test.sh) with the scratch PATH, as user (the
  // setpriv options) or as root when user is empty; a timeout of a minute
  // ends a set-up that waits or loops (status 124).
  CommandResult RunScript(const std::string& script, const std::string& user) {
    return RunCommand("timeout 60 " + user + " /usr/bin/env -i PATH=" + Quote((scratch / "bin").string()) +
                      " HOME=" + Quote(scratch.string()) + " TMPDIR=" + Quote(scratch.string()) + " " +
                      Quote(std::string(QUILLPAD_SOURCE_DIR) + "/" + script));
  }
  fs::path scratch;
};

// The lines of text that begin with prefix.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : LinesOf(text)) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

struct ScriptCase {
  std::string script;
  std::string missing;  // the packages it must name, as it names them
};

const std::vector<ScriptCase> Scripts = {
    {"run.sh", BuildPackageMissing},
    {"test.sh", BuildPackageMissing + " " + TestPackageMissing},
};

TEST_F(SetUpWithoutPackages, WithoutRootOrSudoNamesThePackagesAndTheRootCommandAtOnce) {
  for (const ScriptCase& run : Scripts) {
    SCOPED_TRACE(run.script);
    const CommandResult result =
        RunScript(run.script, "setpriv --reuid=nobody --regid=nogroup --clear-groups");
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_EQ(LinesStartingWith(result.err, "These packages are missing:"),
              std::vector<std::string>{"These packages are missing: " + run.missing})
        << result.err;
    EXPECT_NE(result.err.find("You are not root and sudo is not installed"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("  su -c 'apt-get update && apt-get install " + run.missing + "'\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(scratch / "apt-get.calls")) << "apt-get was run";
  }
}

TEST_F(SetUpWithoutPackages, AnAptFailureThatIsNoLockEndsAtOnceWithAptsMessage) {
  for (const ScriptCase& run : Scripts) {
    SCOPED_TRACE(run.script);
    fs::remove(scratch / "apt-get.calls");
    const CommandResult result = RunScript(run.script, "");
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(result.out.find("Installing with apt-get: " + run.missing + "\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.err.find("E: The repository http://deb.example/debian stable Release does not have a "
                              "Release file.\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("apt-get update failed: see its message above.\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(ReadFile(scratch / "apt-get.calls"), "call\n") << "apt-get was tried again";
  }
}

}  // namespace
}  // namespace quillpad::e2e
