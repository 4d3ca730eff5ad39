#pragma once
// Every file name reaches the operating system through NativePath, and every
// file is opened through OpenFile so that text mode behaves as on Windows.
#include <cstdio>
#include <string>
#include <vector>

#include <platform/export.h>

namespace platform {

// Maps a Windows-style name to the name to hand to the operating system:
// "\" becomes "/"; a drive letter "X:" is mapped by the setting
// TESSMAR_DRIVE_X (an environment variable naming a folder) or dropped;
// when the exact name does not exist, each existing component is matched
// without regard to case (a new last component keeps the case given).
PLATFORM_API std::string NativePath(const char* name);

// fopen through NativePath. A mode with "t", or without "b", is text mode:
// reading drops the CR of each CR LF pair and writing turns "\n" into CR LF.
// Binary mode keeps bytes. NULL when the file cannot be opened (or names a
// folder).
// Text mode as the Windows run-time had it: a lone CR stays; a Ctrl-Z ends
// the input; ftell gives file byte offsets; fseek works with SEEK_SET to 0 or
// to a value ftell gave, SEEK_END with any offset, and SEEK_CUR with 0 (as
// do rewind, fflush and fgetpos/fsetpos); a non-zero SEEK_CUR offset is not
// promised, as on Windows. A text-mode FILE* has no descriptor: fileno gives
// -1. Modes: r w a, with +, b or t, and x (exclusive create); the Windows
// run-time's other mode letters are accepted and ignored.
PLATFORM_API std::FILE* OpenFile(const char* name, const char* mode);

// True when name (through NativePath) names an existing file or folder.
PLATFORM_API bool PathExists(const char* name);
// remove/rename through NativePath; 0 on success as the C functions.
PLATFORM_API int RemoveFile(const char* name);
PLATFORM_API int RenameFile(const char* from, const char* to);
// Removes the file that name (through NativePath) stands for, as a save
// that leaves nothing under that name ends: through a symbolic link, or a
// chain of them, the file the last one names, and the links stay. Only a
// regular file is removed: anything else (a device, a FIFO, a socket),
// which a save writes into in place, is left as it is, and there is
// nothing to do (0). 0 on success as remove; -1 with errno set (ENOENT
// when there is no such file).
PLATFORM_API int RemoveFileKeepingLinks(const char* name);

// Creates a new, unique, empty file in folder (mkstemp; "" means the
// temporary folder) whose name starts with prefix; returns its native path,
// or "" on failure. The file is created atomically: no other caller can get
// the same name.
PLATFORM_API std::string MakeUniqueFile(const char* folder, const char* prefix);
// The folder for temporary files: $TMPDIR or /tmp.
PLATFORM_API std::string TempFolder();
// Per-user folders: $XDG_STATE_HOME/tessmar and $XDG_CONFIG_HOME/tessmar
// (created on demand).
PLATFORM_API std::string StateFolder();
// A folder below StateFolder (created on demand, for the user alone); "" when
// it cannot be made or name is not one plain folder name.
PLATFORM_API std::string StateSubfolder(const char* name);
PLATFORM_API std::string ConfigFolder();
// The folder that the environment variable name holds when that is an
// absolute path; "" when it is unset or relative. A relative folder would be
// another one in every working folder, so it is ignored, as the XDG rules
// ignore relative base folders.
PLATFORM_API std::string AbsoluteFolderSetting(const char* name);
// The user's application-data folder: $XDG_DATA_HOME, or ~/.local/share
// (not created: what lives below it is made by whoever owns it).
PLATFORM_API std::string AppDataFolder();

// The one way a file is rewritten: data goes to a new file in the same
// folder (text mode turns "\n" into CR LF), which is synced and renamed over
// name; the folder is synced after the rename. A symbolic link keeps
// pointing at the file it names, which is the one replaced (made, when the
// link names a file not made yet). The new file gets the permission bits of
// permissionsFrom when that names a readable file, else those of the file
// it replaces, else 0666 less the umask; it keeps the owner and group of
// the file it replaces, and its access list (none when it had none) and
// extended attributes (a file system without them, or a refusal, leaves
// them out). One who may not give the new file that owner and group (not
// root, and the file not theirs in a group of theirs) writes it in place
// instead, so that it keeps owner, group, mode, list, attributes and other
// names: the old bytes go first to a copy beside it ("<name>.old-" and six
// characters), synced, and are put back from there if the writing fails;
// a kill while it writes leaves them in that copy.
// Two saves of one existing file take turns: each holds the file (an
// exclusive flock) from before its new file is made until the new bytes are
// in place and synced, and one that finds it held waits for it, five
// seconds at most, then fails (EWOULDBLOCK) with nothing changed; a file
// that the other replaced meanwhile is taken in its place. A save whose
// file is no longer under the name when its bytes would go there, or once
// they went (a program that ignores the lock removed it or put another
// there), fails (ESTALE) and leaves what that program left. A file system
// that cannot lock at all saves unlocked.
// The old file is untouched on any failure before the rename. Refused
// (false, nothing changed): an existing file that may not be written
// (EACCES, as opening it would be), an existing file in a folder we may not
// write (written in place, it would be cut short before the new content is
// safe), a folder, a link into a folder that is missing. A device, a FIFO or a link to one is
// opened and written in place, as a plain "w" open would. Returns true on success; false also when
// the folder cannot be synced after the rename (the new file is then in place, but may not outlive
// a power loss).
PLATFORM_API bool ReplaceFileContents(const char* name, const std::string& data, bool textMode,
                                      const char* permissionsFrom = nullptr);
// Every byte of the file name (through NativePath) into data. false, data
// empty and errno set (ENOENT: there is no such file), when it cannot be
// opened or read.
PLATFORM_API bool ReadFileContents(const char* name, std::string* data);
// The lines of a text file (through NativePath, read in text mode), each
// whole however long it is, without its line end; a last line without a
// line end counts. A UTF-8 byte-order mark at the start of the file is
// skipped, so that it does not hide what the first line says. false, and
// lines empty, when the file cannot be opened or read.
PLATFORM_API bool ReadTextLines(const char* name, std::vector<std::string>* lines);

}  // namespace platform
