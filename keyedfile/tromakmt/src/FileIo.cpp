/*
 * Supplies the plain FileIo, in which each method hands its arguments to the matching POSIX or
 * Linux call. Read and WriteParts loop over short transfers and retry EINTR, and the three hooks
 * do nothing. One process-wide pointer holds the seam in use: Io() dereferences it and SetFileIo
 * swaps it, falling back to a static plain instance, so Io() never yields null.
 */
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>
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
    // At end of file pread gives 0 and the short count is returned: 100 bytes asked at offset 950
    // of a 1000-byte file give 50.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t FileIo::WriteParts(int fd, const struct iovec* parts, int count, int64_t offset) {
  // The parts not yet written, from next on; the first of them is trimmed
  // by what a short write took of it.
  std::vector<struct iovec> left(parts, parts + count);
  std::size_t next = 0;
  int64_t done = 0;
  while (next < left.size()) {
    // pwritev takes at most IOV_MAX parts a call, so 2000 parts with an IOV_MAX of 1024 go out
    // over more than one call.
    const int batch = static_cast<int>(std::min<std::size_t>(left.size() - next, IOV_MAX));
    ssize_t n = ::pwritev(fd, left.data() + next, batch, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // Once some bytes are written, the count so far is returned instead of -1.
      return done > 0 ? done : -1;
    }
    if (n == 0) break;
    done += n;
    // Drops the parts this write took whole and trims the one it took in part: parts of 10 and 20
    // bytes with n = 15 leave only the last 15 bytes of the second.
    for (auto written = static_cast<std::size_t>(n); next < left.size() && written > 0;) {
      if (written >= left[next].iov_len) {
        written -= left[next].iov_len;
        ++next;
      } else {
        left[next].iov_base = static_cast<char*>(left[next].iov_base) + written;
        left[next].iov_len -= written;
        written = 0;
      }
    }
    while (next < left.size() && left[next].iov_len == 0) ++next;
  }
  return done;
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

int FileIo::Link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

void FileIo::Created(const std::string&) {}

void FileIo::Opened(const std::string&) {}

int FileIo::Statx(int dirFd, const char* path, int flags, unsigned int mask, struct statx& result) {
  return ::statx(dirFd, path, flags, mask, &result);
}

int FileIo::Fstat(int fd, struct stat& result) { return ::fstat(fd, &result); }

void FileIo::LockingJournal(int, bool) {}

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
