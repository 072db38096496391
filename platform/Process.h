// Processes by their number: whether one still runs.
#pragma once

namespace quillpad {

// True when no process with that number runs (0 and below name none).
bool ProcessGone(long processId);

}  // namespace quillpad
