/*
 * Wraps each system file call in a FileCalls method that forwards its arguments and returns the
 * raw result, with errno left as the call set it. CurrentFileCalls selects the FileCalls instance
 * through one process-wide atomic pointer, which starts at a static plain instance. SetFileCalls
 * swaps in another instance and returns the previous one.
 */
#include <platform/file_calls.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>

namespace platform {

FileCalls::~FileCalls() = default;

int FileCalls::Open(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags, mode);
}

// mkostemp overwrites the trailing XXXXXX of pattern in place, so the caller's string then holds
// the created file's name; O_CLOEXEC keeps the descriptor out of child processes.
int FileCalls::MakeUnique(std::string& pattern) { return ::mkostemp(pattern.data(), O_CLOEXEC); }

ssize_t FileCalls::Read(int fd, void* buffer, std::size_t count) {
  return ::read(fd, buffer, count);
}

ssize_t FileCalls::Write(int fd, const void* buffer, std::size_t count) {
  return ::write(fd, buffer, count);
}

int FileCalls::Sync(int fd) { return ::fsync(fd); }

int FileCalls::Close(int fd) { return ::close(fd); }

int FileCalls::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int FileCalls::Remove(const std::string& path) { return ::remove(path.c_str()); }

int FileCalls::ChangeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }

int FileCalls::ChangeOwner(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }

int FileCalls::Lock(int fd, int operation) { return ::flock(fd, operation); }

ssize_t FileCalls::ListAttributes(const std::string& path, char* names, std::size_t size) {
  return ::listxattr(path.c_str(), names, size);
}

ssize_t FileCalls::GetAttribute(const std::string& path, const char* name, void* value,
                                std::size_t size) {
  return ::getxattr(path.c_str(), name, value, size);
}

int FileCalls::SetAttribute(int fd, const char* name, const void* value, std::size_t size) {
  // Flags 0 creates the attribute or replaces an existing value, whichever applies.
  return ::fsetxattr(fd, name, value, size, 0);
}

namespace {

FileCalls& PlainCalls() {
  static FileCalls plain;
  return plain;
}

// Set by tests while other threads may be saving: read and written whole.
std::atomic<FileCalls*>& Installed() {
  static std::atomic<FileCalls*> installed{&PlainCalls()};
  return installed;
}

}  // namespace

FileCalls& CurrentFileCalls() { return *Installed().load(std::memory_order_acquire); }

FileCalls* SetFileCalls(FileCalls* calls) {
  // A null argument restores the plain instance. acq_rel pairs with the acquire load in
  // CurrentFileCalls, so a reader that sees the new pointer also sees the object's earlier writes.
  return Installed().exchange(calls != nullptr ? calls : &PlainCalls(), std::memory_order_acq_rel);
}

}  // namespace platform
