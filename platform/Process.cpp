// Whether a process runs, asked of the kernel with signal 0; this process's
// number; the tape lock by DOS folder.
#include "platform/Process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/DiskFiles.h"
#include "platform/Failure.h"

namespace quillpad {

bool ProcessGone(long processId) {
  return processId <= 0 || (kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH);
}

TapeLock SystemProcesses::LockTape(std::string_view dosFolder) {
  try {
    return LockTapeFolder(LinuxFolderOf(dosFolder));
  } catch (const Failure&) {
    return TapeLock{TapeLock::State::NotPossible, 0, "bad folder name", 0, {}};
  }
}

long SystemProcesses::ProcessId() { return static_cast<long>(getpid()); }

}  // namespace quillpad
