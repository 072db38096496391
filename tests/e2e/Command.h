// A command run without a terminal, as a script or a package tool runs it:
// standard input from /dev/null, standard output and standard error each
// caught in a file of its own, and the exit status.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {

struct CommandResult {
  int status = -1;  // the exit status; 128+N after signal N
  std::string out;
  std::string err;
};

// Runs commandLine (a shell command line) in folder dir, without the user's
// print settings.
inline CommandResult RunCommand(const std::string& commandLine,
                                const fs::path& dir = fs::temp_directory_path()) {
  static int count = 0;
  const fs::path base = fs::temp_directory_path() /
                        ("quillpad-command-" + std::to_string(getpid()) + "-" + std::to_string(++count));
  const std::string out = base.string() + ".out", err = base.string() + ".err";
  const int raw = std::system(("cd " + Quote(dir.string()) + " && unset PRINTER LPDEST CUPS_SERVER && ( " + commandLine + " ) </dev/null >" +
                               Quote(out) + " 2>" + Quote(err))
                                  .c_str());
  CommandResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  fs::remove(out);
  fs::remove(err);
  return result;
}

// The names of the entries in folder (none when it does not exist).
inline std::vector<std::string> EntriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    names.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quillpad::e2e
