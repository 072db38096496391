// The name of the temporary file that stands in for a file while it is
// written, beside it: ".NAME.<process>.<n>.TMP". Start-up removes the ones
// whose process is gone, so every writer names them this way.
#pragma once

#include <unistd.h>

#include <string>

namespace quillpad {

inline std::string TemporaryPath(const std::string& path, unsigned attempt) {
  const std::string::size_type slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + "." + std::to_string(getpid()) + "." + std::to_string(attempt) + ".TMP";
}

}  // namespace quillpad
