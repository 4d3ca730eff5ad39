#pragma once
// A file seam for tests: counts writes and syncs and, from a chosen write on, either
// stops making anything persist (the chosen one torn in half), as when the
// power fails, or fails every write that would make a file longer, as a
// full disk does. It can also fail chosen syncs of journals or of folders,
// and chosen writes, syncs, cuts and removals of other kinds, as a failing
// disk does.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FileIo.h"

// The name a descriptor's file has now, empty when it cannot be had.
inline std::string PathOf(int fd) {
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

inline bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// What a write of parts carries: its length, its bytes one after another.
inline std::size_t PartsLength(const struct iovec* parts, int count) {
  std::size_t length = 0;
  for (int i = 0; i < count; ++i) length += parts[i].iov_len;
  return length;
}
inline std::vector<unsigned char> Gathered(const struct iovec* parts, int count) {
  std::vector<unsigned char> bytes;
  bytes.reserve(PartsLength(parts, count));
  for (int i = 0; i < count; ++i) {
    const auto* from = static_cast<const unsigned char*>(parts[i].iov_base);
    bytes.insert(bytes.end(), from, from + parts[i].iov_len);
  }
  return bytes;
}

// What a file system that keeps times in whole seconds and no birth times
// (ext4 with small inodes, many network shares) answers: a seam's Fstat and
// Statx pass what they read through these.
inline void AsWholeSecondsWithoutBirthTimes(struct stat& st) {
  st.st_atim.tv_nsec = st.st_mtim.tv_nsec = st.st_ctim.tv_nsec = 0;
}
inline void AsWholeSecondsWithoutBirthTimes(struct statx& sx) {
  sx.stx_mask &= ~static_cast<unsigned int>(STATX_BTIME);
  sx.stx_btime = {};
  sx.stx_atime.tv_nsec = sx.stx_mtime.tv_nsec = sx.stx_ctime.tv_nsec = 0;
}

// How the file system under a test keeps the times of files: as the disk
// under it does, or without birth times, to the nanosecond or in whole
// seconds.
enum class FileTimes { kOfTheDisk, kWithoutBirthTimes, kWholeSecondsWithoutBirthTimes };
inline const char* FileTimesText(FileTimes times) {
  switch (times) {
    case FileTimes::kWithoutBirthTimes:
      return "without birth times";
    case FileTimes::kWholeSecondsWithoutBirthTimes:
      return "in whole seconds, without birth times";
    default:
      return "as the disk keeps them";
  }
}

// A file seam whose Statx and Fstat answer as a file system that keeps the
// times it is told; seams of tests that look at such file systems derive
// from it.
class TimesIo : public keyedfile::FileIo {
 public:
  explicit TimesIo(FileTimes times = FileTimes::kOfTheDisk) : times_(times) {}
  void AnswerTimes(FileTimes times) { times_ = times; }
  FileTimes Times() const { return times_; }

  int Statx(int dirFd, const char* path, int flags, unsigned int mask,
            struct statx& result) override {
    if (FileIo::Statx(dirFd, path, flags, mask, result) != 0) return -1;
    if (times_ == FileTimes::kWholeSecondsWithoutBirthTimes) {
      AsWholeSecondsWithoutBirthTimes(result);
    } else if (times_ == FileTimes::kWithoutBirthTimes) {
      result.stx_mask &= ~static_cast<unsigned int>(STATX_BTIME);
      result.stx_btime = {};
    }
    return 0;
  }
  int Fstat(int fd, struct stat& result) override {
    if (FileIo::Fstat(fd, result) != 0) return -1;
    if (times_ == FileTimes::kWholeSecondsWithoutBirthTimes)
      AsWholeSecondsWithoutBirthTimes(result);
    return 0;
  }

 private:
  FileTimes times_;
};

class FaultIo : public keyedfile::FileIo {
 public:
  enum class Mode { Count, Crash, DiskFull };
  enum class SyncOf { Journal, Folder };
  // The calls that FailCalls can fail; a data file is any file but a
  // journal.
  enum class Call {
    kJournalWrite,
    kDataWrite,
    kJournalSync,
    kDataSync,
    kFolderSync,
    kDataCut,
    kJournalRemoval,
    kCallKinds
  };

  FaultIo(Mode mode, int64_t at) : mode_(mode), at_(at) { previous_ = keyedfile::SetFileIo(this); }
  ~FaultIo() override { keyedfile::SetFileIo(previous_); }
  FaultIo(const FaultIo&) = delete;
  FaultIo& operator=(const FaultIo&) = delete;

  // From the first-th sync of a journal (or a folder) on, count of them fail
  // with EIO; the rest do what a sync here does.
  void FailSyncs(SyncOf what, int64_t first, int64_t count) {
    failing_ = what;
    failFirst_ = first;
    failCount_ = count;
  }

  // From the first-th call of that kind on, count of them fail with EIO,
  // having done nothing; calls of one kind are counted from the seam's
  // making, whether they fail or not.
  void FailCalls(Call what, int64_t first, int64_t count) {
    Rule& rule = rules_[static_cast<int>(what)];
    rule.first = first;
    rule.count = count;
  }
  int64_t Calls(Call what) const { return rules_[static_cast<int>(what)].calls; }

  int64_t WriteParts(int fd, const struct iovec* parts, int n, int64_t offset) override {
    if (Fails(IsJournal(fd) ? Call::kJournalWrite : Call::kDataWrite)) return -1;
    ++writes_;
    const std::size_t count = PartsLength(parts, n);
    // A full disk still lets bytes that a file already has be overwritten.
    struct stat st;
    if (mode_ == Mode::DiskFull && writes_ >= at_ && ::fstat(fd, &st) == 0 &&
        offset + static_cast<int64_t>(count) > st.st_size) {
      errno = ENOSPC;
      return -1;
    }
    if (mode_ == Mode::Crash && writes_ >= at_) {
      if (writes_ == at_) FileIo::Write(fd, Gathered(parts, n).data(), count / 2, offset);
      return static_cast<int64_t>(count);
    }
    return FileIo::WriteParts(fd, parts, n, offset);
  }
  // The crash is modelled by the order of writes; a real sync adds nothing.
  int Sync(int fd) override {
    struct stat st;
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (Fails(folder ? Call::kFolderSync : IsJournal(fd) ? Call::kJournalSync : Call::kDataSync))
      return -1;
    ++syncs_;
    if (failCount_ > 0 && Is(fd, failing_)) {
      const int64_t n = ++failingSyncs_;
      if (n >= failFirst_ && n < failFirst_ + failCount_) {
        ++failedSyncs_;
        errno = EIO;
        return -1;
      }
    }
    return 0;
  }
  int Truncate(int fd, int64_t size) override {
    if (!IsJournal(fd) && Fails(Call::kDataCut)) return -1;
    return Dead() ? 0 : FileIo::Truncate(fd, size);
  }
  int Remove(const std::string& path) override {
    if (EndsWith(path, ".tmkjrn") && Fails(Call::kJournalRemoval)) return -1;
    return Dead() ? 0 : FileIo::Remove(path);
  }

  int64_t Writes() const { return writes_; }
  int64_t Syncs() const { return syncs_; }
  int64_t FailedSyncs() const { return failedSyncs_; }
  bool Dead() const { return mode_ == Mode::Crash && writes_ >= at_; }

 private:
  struct Rule {
    int64_t first = 0, count = 0, calls = 0;
  };
  // Counts a call of that kind; true, with errno set, when it is to fail.
  bool Fails(Call what) {
    Rule& rule = rules_[static_cast<int>(what)];
    const int64_t n = ++rule.calls;
    if (rule.count == 0 || n < rule.first || n >= rule.first + rule.count) return false;
    errno = EIO;
    return true;
  }
  static bool IsJournal(int fd) { return EndsWith(PathOf(fd), ".tmkjrn"); }
  static bool Is(int fd, SyncOf what) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    if (what == SyncOf::Folder) return S_ISDIR(st.st_mode);
    return IsJournal(fd);
  }

  Mode mode_;
  int64_t at_;
  int64_t writes_ = 0;
  int64_t syncs_ = 0;
  SyncOf failing_ = SyncOf::Journal;
  int64_t failFirst_ = 0, failCount_ = 0;
  int64_t failingSyncs_ = 0, failedSyncs_ = 0;
  Rule rules_[static_cast<int>(Call::kCallKinds)];
  keyedfile::FileIo* previous_ = nullptr;
};

// A seam that calls the test back where another program may step in: just
// after a file is made, when an open has its descriptor and not yet its
// share locks, and just before and after a rename. Syncs cost nothing. Told so, it cannot rename
// without replacing, as some network shares cannot.
class HookIo : public keyedfile::FileIo {
 public:
  HookIo() { previous_ = keyedfile::SetFileIo(this); }
  ~HookIo() override { keyedfile::SetFileIo(previous_); }
  HookIo(const HookIo&) = delete;
  HookIo& operator=(const HookIo&) = delete;

  std::function<void(const std::string&path)> created, opened;
  std::function<void(const std::string&from, const std::string&to)> beforeRenaming, afterRenaming;
  bool renamesWithoutReplacing = true;

  int Sync(int) override { return 0; }
  void Created(const std::string& path) override {
    if (created) created(path);
  }
  void Opened(const std::string& path) override {
    if (opened) opened(path);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Renamed(from, to, FileIo::Rename(Before(from, to), to));
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    if (!renamesWithoutReplacing) {
      errno = EINVAL;
      return -1;
    }
    return Renamed(from, to, FileIo::RenameNoReplace(Before(from, to), to));
  }

 private:
  const std::string& Before(const std::string& from, const std::string& to) {
    if (beforeRenaming) beforeRenaming(from, to);
    return from;
  }
  int Renamed(const std::string& from, const std::string& to, int done) {
    const int error = errno;
    if (done == 0 && afterRenaming) afterRenaming(from, to);
    errno = error;
    return done;
  }

  keyedfile::FileIo* previous_ = nullptr;
};
