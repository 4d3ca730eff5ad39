#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include "FileIo.h"

namespace keyedfile {

int64_t FileIo::Read(int fd, void* buffer, std::size_t count, int64_t offset) {
  std::size_t done = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = ::pread(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t FileIo::Write(int fd, const void* buffer, std::size_t count, int64_t offset) {
  std::size_t done = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  while (done < count) {
    ssize_t n = ::pwrite(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? static_cast<int64_t>(done) : -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int FileIo::Sync(int fd) {
  if (::fsync(fd) == 0) return 0;
  // A folder on some file systems cannot be synced; that is no failure.
  return (errno == EINVAL || errno == EBADF) ? 0 : -1;
}

int FileIo::Truncate(int fd, int64_t size) {
  return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : -1;
}

int FileIo::Remove(const std::string& nativePath) { return ::unlink(nativePath.c_str()); }

int FileIo::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int FileIo::RenameNoReplace(const std::string& from, const std::string& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

void FileIo::Created(const std::string&) {}

namespace {
FileIo g_plainIo;
FileIo* g_io = &g_plainIo;
}  // namespace

FileIo& Io() { return *g_io; }

FileIo* SetFileIo(FileIo* io) {
  FileIo* previous = g_io;
  g_io = io ? io : &g_plainIo;
  return previous;
}

}  // namespace keyedfile
