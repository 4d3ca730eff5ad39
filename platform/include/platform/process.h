#pragma once
// What a program knows of itself and of its folder, in place of the module
// handle and file finder of the original platform.
#include <string>
#include <vector>

#include <platform/export.h>

namespace platform {

// The full path of the running program; empty when it cannot be read.
PLATFORM_API std::string ExecutablePath();
// The folder of path with its trailing '/', or "" when path names no folder.
PLATFORM_API std::string FolderOf(const std::string& path);
// The names (not paths) of the regular files in folder whose names end in
// suffix (compared without regard to case), sorted byte by byte, so that a
// folder's files are taken in the same order on every machine.
PLATFORM_API std::vector<std::string> FilesWithSuffix(const std::string& folder,
                                                      const char* suffix);

// The value of the environment variable name; empty when it is not set.
PLATFORM_API std::string EnvironmentValue(const char* name);

// The number of processors this process may run on (at least 1).
PLATFORM_API int ProcessorCount();

// True when standard error is a terminal, where a person watches; false for
// a file, a pipe or a closed stream, which logs and CI read.
PLATFORM_API bool StandardErrorIsTerminal();
// The width of that terminal in characters; 80 when it cannot be read.
PLATFORM_API int StandardErrorColumns();
// Writes the Windows-1252 text to standard error as the terminal reads it
// (UTF-8), unbuffered, so that a line drawn over itself shows at once.
PLATFORM_API void WriteStandardError(const std::string& text);

// True when name is a symbolic link (not followed), so that a caller can
// refuse to write through one.
PLATFORM_API bool IsSymbolicLink(const char* name);

}  // namespace platform
