// Drive C: made ready for the installed programs, as the quillpad command
// does before it starts the calculator: the folder, the links to the
// installed program files, an empty CALC.DAT where there is none, and the
// start of the calculator in that folder.
#pragma once

#include <string>
#include <string_view>

namespace quillpad {

// A step that failed: what was to be done, to which path, and why (errno,
// or the cause in words when no errno says it).
struct DriveProblem {
  std::string action;  // "make the folder", "start", ...
  std::string path;
  int error = 0;
  std::string cause = {};
};

// "can not make the folder /home/ann/.local/share/quillpad/C: Permission denied"
std::string Describe(const DriveProblem& problem);

// The Linux folder of a DOS folder ("C:\CALC\") below DriveRoot(), without
// the trailing slash. Throws DriveProblem when the drive root is not an
// absolute path (HOME unset or relative and no absolute XDG_DATA_HOME): the
// programs, started in another folder, would not find it again.
std::string DriveFolder(std::string_view dosFolder);

// The folder fromOwnFolder ("../libexec/quillpad") names relative to the
// folder that holds this program's own file (/proc/self/exe), with "." and
// ".." taken out. Throws DriveProblem when the own file cannot be read.
std::string FolderBesideOwnProgram(std::string_view fromOwnFolder);

// Throws DriveProblem unless path is a regular file this user may execute.
void CheckProgramFile(const std::string& path);

// Makes folder and those above it that are missing (mode 0700: the tape is
// the user's own). A folder that exists, also through a symbolic link, is
// left as it is. Throws DriveProblem naming the folder that failed.
void MakeFolders(const std::string& folder);

// Makes linkPath a symbolic link to target. A link that already points
// there is left alone; anything else of that name (a link elsewhere, a
// dangling link, a plain copy of a program) is replaced atomically: the new
// link is made under a temporary name in the same folder (".NAME.<process>
// .<n>.TMP", which the calculator removes should one be left behind) and
// renamed over the old one. Throws DriveProblem.
void PointLink(const std::string& linkPath, const std::string& target);

// Creates an empty file at path only where nothing of that name exists; an
// existing one (or a link, even a dangling one) is not opened at all, so
// neither its contents nor its times change. Throws DriveProblem.
void CreateIfMissing(const std::string& path);

// Makes folder the working directory and replaces this program with
// program (execv, no arguments, the environment passed on). Returns only by
// throwing DriveProblem, when the folder cannot be entered or the start fails.
[[noreturn]] void StartInFolder(const std::string& folder, const std::string& program);

}  // namespace quillpad
