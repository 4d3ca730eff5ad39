#pragma once
// The one seam through which the file replacement (ReplaceFileContents and
// ReadFileContents, RemoveFile and RenameFile), the host's file object
// (CFile) and the settings store (Registry) reach the system's files: every open, read, write,
// sync, close, rename, removal, lock, change of mode or owner, and every read and change of
// extended attributes. Each call does what the system call of its name does and reports as it
// does (-1 with errno set). Tests put a replacement in place to fail a chosen call, as a full or
// failing disk would, or to stop the process at it.
#include <sys/types.h>

#include <cstddef>
#include <string>

#include <platform/export.h>

namespace platform {

class PLATFORM_API FileCalls {
 public:
  virtual ~FileCalls();
  // open(2) of a native path; flags as open takes them.
  virtual int Open(const std::string& path, int flags, mode_t mode);
  // mkostemp(3) with O_CLOEXEC: pattern ends in "XXXXXX", which becomes the
  // unique name of the new file.
  virtual int MakeUnique(std::string& pattern);
  virtual ssize_t Read(int fd, void* buffer, std::size_t count);
  virtual ssize_t Write(int fd, const void* buffer, std::size_t count);
  // fsync(2), of a file or of a folder opened for reading.
  virtual int Sync(int fd);
  // close(2): the descriptor is gone whatever it returns.
  virtual int Close(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
  // remove(3) of a native path: a file, or an empty folder.
  virtual int Remove(const std::string& path);
  virtual int ChangeMode(int fd, mode_t mode);
  // fchown(2); (uid_t)-1 or (gid_t)-1 leaves that one as it is.
  virtual int ChangeOwner(int fd, uid_t owner, gid_t group);
  // flock(2).
  virtual int Lock(int fd, int operation);
  // listxattr(2) of a native path: the names of its extended attributes.
  virtual ssize_t ListAttributes(const std::string& path, char* names, std::size_t size);
  // getxattr(2) of a native path.
  virtual ssize_t GetAttribute(const std::string& path, const char* name, void* value,
                               std::size_t size);
  // fsetxattr(2) with no flags: the attribute is made or replaced.
  virtual int SetAttribute(int fd, const char* name, const void* value, std::size_t size);
};

// The seam in use. SetFileCalls(nullptr) puts the plain one back; it
// returns the one that was in use.
PLATFORM_API FileCalls& CurrentFileCalls();
PLATFORM_API FileCalls* SetFileCalls(FileCalls* calls);

}  // namespace platform
