#pragma once
// The one seam through which the keyed file library changes and reads its
// files: positioned reads and writes, sync, truncate, removal and renaming.
// Tests put a replacement in place to cut writes short, fill the disk or stop
// a process at a chosen change.
#include <sys/stat.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace keyedfile {

class FileIo {
 public:
  virtual ~FileIo() = default;
  // Bytes read (fewer at the end of the file), or -1 with errno set.
  virtual int64_t Read(int fd, void* buffer, std::size_t count, int64_t offset);
  // Writes the parts one after another from offset on, as one write: bytes
  // written (all of them unless the disk is full), or -1 with errno set.
  // Every write of the library comes here.
  virtual int64_t WriteParts(int fd, const struct iovec* parts, int count, int64_t offset);
  int64_t Write(int fd, const void* buffer, std::size_t count, int64_t offset) {
    const struct iovec part = {const_cast<void*>(buffer), count};
    return WriteParts(fd, &part, 1, offset);
  }
  virtual int Sync(int fd);
  virtual int Truncate(int fd, int64_t size);
  // Removes a file by its native path; 0 on success.
  virtual int Remove(const std::string& nativePath);
  // Gives the file at from the name to, replacing a file of that name: 0, or
  // -1 with errno set.
  virtual int Rename(const std::string& from, const std::string& to);
  // The same, but never replacing: -1 with EEXIST when to is taken, or with
  // another errno (EINVAL on a file system that cannot rename without
  // replacing).
  virtual int RenameNoReplace(const std::string& from, const std::string& to);
  // Gives the file at from the second name to, never replacing: 0, or -1
  // with errno set (EEXIST when to is taken; EPERM or ENOTSUP on a file
  // system without hard links).
  virtual int Link(const std::string& from, const std::string& to);
  // Told when the library has just made a new file; nothing is done. Tests
  // stop a process there, or widen a race.
  virtual void Created(const std::string& nativePath);
  // Told when an open of the library has its descriptor and has not yet
  // taken its share locks; nothing is done. Tests pause an open there, to
  // let another open rebuild or replace the file in between.
  virtual void Opened(const std::string& nativePath);
  // What statx(2) tells of a file (dirFd, path, flags and mask as statx
  // takes them): 0, or -1 with errno set. The rebuild tells its files apart
  // by it; tests make it answer as a file system that keeps no birth times,
  // or that gives a new file the inode of one removed before.
  virtual int Statx(int dirFd, const char* path, int flags, unsigned int mask,
                    struct statx& result);
  // What fstat(2) tells of the open file fd: 0, or -1 with errno set. The
  // stream tells by its times and length whether another open changed the
  // file; tests make it answer as a file system that keeps whole seconds.
  virtual int Fstat(int fd, struct stat& result);
  // Told just before an open tries to take the lock of the journal beside
  // the file of fd: to start a journal of its own, or to roll back one whose
  // writer may be gone. Nothing is done. waits: the open waits for the lock
  // while another open holds it (for a moment, to roll back or look); else
  // it goes on without it. Tests pause an open there, to let another open
  // commit or start its journal in between, and let an open that holds the
  // lock go on before one that would wait for it.
  virtual void LockingJournal(int fd, bool waits);
};

// The seam in use; SetFileIo(nullptr) restores the plain one. Returns the
// previous seam.
FileIo& Io();
FileIo* SetFileIo(FileIo* io);

}  // namespace keyedfile
