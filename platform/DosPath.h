// DOS paths on Linux: drive X: is the folder <root>/X/, backslashes become
// slashes, names are upper case, and a name DOS could not hold is refused.
#pragma once

#include <string>
#include <string_view>

namespace quillpad {

// The folder that holds the drive folders: $XDG_DATA_HOME/quillpad when that
// is set and absolute, else $HOME/.local/share/quillpad.
std::string DriveRoot();

// Maps a DOS path ("C:\CALC\CALC.DAT", "TAPE1.TXT", "D:X.TXT") onto a Linux
// path below driveRoot; a path without a drive is relative to the current
// directory. ".." never climbs above a drive's root. Throws Failure{64} for
// names that DOS could not hold (* ? < > | " control codes, empty names).
std::string MapDosPath(std::string_view dosPath, const std::string& driveRoot);

// The folder part of a Linux path: "/a/b" gives "/a", "/a" gives "/", a
// bare name "." (the current directory).
std::string FolderOfPath(const std::string& linuxPath);

// The ErrorKind for an errno value of a file or exec operation.
int ErrorKindFromErrno(int error);
// The same for an operation on linuxPath: a missing file whose folder is
// missing too is a path not found (76), not a file not found (53).
int ErrorKindForPath(int error, const std::string& linuxPath);

}  // namespace quillpad
