#pragma once
// A file seam for tests: counts writes and syncs and, from a chosen write on, either
// stops making anything persist (the chosen one torn in half), as when the
// power fails, or fails every write that would make a file longer, as a
// full disk does.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "FileIo.h"

class FaultIo : public keyedfile::FileIo {
 public:
  enum class Mode { Count, Crash, DiskFull };

  FaultIo(Mode mode, int64_t at) : mode_(mode), at_(at) { previous_ = keyedfile::SetFileIo(this); }
  ~FaultIo() override { keyedfile::SetFileIo(previous_); }
  FaultIo(const FaultIo&) = delete;
  FaultIo& operator=(const FaultIo&) = delete;

  int64_t Write(int fd, const void* buffer, std::size_t count, int64_t offset) override {
    ++writes_;
    // A full disk still lets bytes that a file already has be overwritten.
    struct stat st;
    if (mode_ == Mode::DiskFull && writes_ >= at_ && ::fstat(fd, &st) == 0 &&
        offset + static_cast<int64_t>(count) > st.st_size) {
      errno = ENOSPC;
      return -1;
    }
    if (mode_ == Mode::Crash && writes_ >= at_) {
      if (writes_ == at_) FileIo::Write(fd, buffer, count / 2, offset);
      return static_cast<int64_t>(count);
    }
    return FileIo::Write(fd, buffer, count, offset);
  }
  // The crash is modelled by the order of writes; a real sync adds nothing.
  int Sync(int) override { return ++syncs_, 0; }
  int Truncate(int fd, int64_t size) override { return Dead() ? 0 : FileIo::Truncate(fd, size); }
  int Remove(const std::string& path) override { return Dead() ? 0 : FileIo::Remove(path); }

  int64_t Writes() const { return writes_; }
  int64_t Syncs() const { return syncs_; }
  bool Dead() const { return mode_ == Mode::Crash && writes_ >= at_; }

 private:
  Mode mode_;
  int64_t at_;
  int64_t writes_ = 0;
  int64_t syncs_ = 0;
  keyedfile::FileIo* previous_ = nullptr;
};
