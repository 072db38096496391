// Whether a process runs, asked of the kernel with signal 0.
#include "platform/Process.h"

#include <signal.h>

#include <cerrno>

namespace quillpad {

bool ProcessGone(long processId) {
  return processId <= 0 || (kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH);
}

}  // namespace quillpad
