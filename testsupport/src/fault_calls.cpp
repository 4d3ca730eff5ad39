/*
 * Implements the seam. Each override names its call and passes that to Strike, which appends it to
 * the log and uses the 1-based count to kill, fail with errno, or let the base FileCalls do the
 * work. Sync is the exception: it never reaches the base. The constructor installs the object as
 * the current seam through SetFileCalls, and the destructor puts back the seam that call returned.
 * RunWithFailure picks the call to fail from the log of an earlier clean run and runs body again;
 * RunKilledAt runs body in a forked child and reads how the child ended.
 */
#include <testsupport/fault_calls.h>

#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <testsupport/failing_writes.h>

namespace testsupport {

namespace {

// The name of a descriptor's file, for the log.
std::string NameOf(int fd) {
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // readlink writes no terminator, so the string is built from the byte count n; a failed lookup
  // (-1), such as for a closed descriptor or without /proc, falls back to "fd N".
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "fd " + std::to_string(fd);
}

}  // namespace

FaultCalls::FaultCalls(Action action, int64_t at, int error)
    : action_(action), at_(at), error_(error), previous_(platform::SetFileCalls(this)) {}

FaultCalls::~FaultCalls() { platform::SetFileCalls(previous_); }

std::string FaultCalls::Struck() const {
  // at_ counts from 1: with at_ 3 and five calls logged, this is log_[2], the third call. In a
  // count-only seam at_ is 0, which no count reaches, so it stays empty.
  return at_ >= 1 && Count() >= at_ ? log_[static_cast<std::size_t>(at_ - 1)] : std::string();
}

bool FaultCalls::Strike(const std::string& call) {
  // The call is logged before the check, so the failed or killed call is itself in the log and
  // counted as the at-th.
  log_.push_back(call);
  if (Count() != at_) return false;
  // SIGKILL cannot be caught, so a kill seam never returns from the strike.
  if (action_ == Action::kKill) ::kill(::getpid(), SIGKILL);
  if (action_ != Action::kFail) return false;
  // errno is set last so nothing in between overwrites the error the caller reads.
  errno = error_;
  return true;
}

int FaultCalls::Open(const std::string& path, int flags, mode_t mode) {
  return Strike("open " + path) ? -1 : FileCalls::Open(path, flags, mode);
}

int FaultCalls::MakeUnique(std::string& pattern) {
  return Strike("make " + pattern) ? -1 : FileCalls::MakeUnique(pattern);
}

ssize_t FaultCalls::Read(int fd, void* buffer, std::size_t count) {
  return Strike("read " + NameOf(fd)) ? -1 : FileCalls::Read(fd, buffer, count);
}

ssize_t FaultCalls::Write(int fd, const void* buffer, std::size_t count) {
  return Strike("write " + NameOf(fd)) ? -1 : FileCalls::Write(fd, buffer, count);
}

// A kill is a process's death, not a power loss: what was written reaches
// the file without a sync, so none is made, and the many kills of a test
// do not wait for the disk.
int FaultCalls::Sync(int fd) { return Strike("sync " + NameOf(fd)) ? -1 : 0; }

int FaultCalls::Close(int fd) {
  // A failed close still lets go of the descriptor, as close(2) does.
  if (!Strike("close " + NameOf(fd))) return FileCalls::Close(fd);
  // The base close may set errno itself; the struck error is kept and put back.
  const int error = errno;
  FileCalls::Close(fd);
  errno = error;
  return -1;
}

int FaultCalls::Rename(const std::string& from, const std::string& to) {
  return Strike("rename " + from + " " + to) ? -1 : FileCalls::Rename(from, to);
}

int FaultCalls::Remove(const std::string& path) {
  return Strike("remove " + path) ? -1 : FileCalls::Remove(path);
}

int FaultCalls::ChangeMode(int fd, mode_t mode) {
  return Strike("chmod " + NameOf(fd)) ? -1 : FileCalls::ChangeMode(fd, mode);
}

int FaultCalls::ChangeOwner(int fd, uid_t owner, gid_t group) {
  return Strike("chown " + NameOf(fd)) ? -1 : FileCalls::ChangeOwner(fd, owner, group);
}

int FaultCalls::Lock(int fd, int operation) {
  return Strike("lock " + NameOf(fd)) ? -1 : FileCalls::Lock(fd, operation);
}

ssize_t FaultCalls::ListAttributes(const std::string& path, char* names, std::size_t size) {
  return Strike("listxattr " + path) ? -1 : FileCalls::ListAttributes(path, names, size);
}

ssize_t FaultCalls::GetAttribute(const std::string& path, const char* name, void* value,
                                 std::size_t size) {
  return Strike("getxattr " + path + " " + name) ? -1
                                                 : FileCalls::GetAttribute(path, name, value, size);
}

int FaultCalls::SetAttribute(int fd, const char* name, const void* value, std::size_t size) {
  return Strike("setxattr " + NameOf(fd) + " " + name)
             ? -1
             : FileCalls::SetAttribute(fd, name, value, size);
}

int64_t FirstCallStartingWith(const std::vector<std::string>& log, const std::string& start) {
  // rfind(start, 0) == 0 tests only for a prefix; the 1-based result matches the at of a
  // FaultCalls.
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log[i].rfind(start, 0) == 0) return static_cast<int64_t>(i + 1);
  return 0;
}

const CloseFailure kCloseFailures[3] = {
    {"a full disk", nullptr},
    {"the temporary's sync failing", "sync "},
    {"the rename failing", "rename "},
};

bool RunWithFailure(const CloseFailure& failure, const std::vector<std::string>& log,
                    const std::function<void()>& body) {
  if (failure.call == nullptr) {
    FailingWrites fullDisk;
    body();
    return true;
  }
  // This relies on body making the same calls, in the same order, as the run that produced log, so
  // the at-th call is the same one again.
  const int64_t at = FirstCallStartingWith(log, failure.call);
  if (at == 0) return false;
  FaultCalls failing(FaultCalls::Action::kFail, at, EIO);
  body();
  return true;
}

bool RunKilledAt(int64_t at, const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "no child process: errno " << errno;
    return false;
  }
  // The child ends with _exit, so it does not run the parent's atexit handlers or static
  // destructors, nor flush stdio buffers inherited from the parent.
  if (child == 0) {
    {
      FaultCalls calls(FaultCalls::Action::kKill, at);
      body();
    }
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "the child process was lost: errno " << errno;
    return false;
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  // An exit of 0 means body made fewer than at file calls and ran to its end.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child ended otherwise than by the kill, status " << status;
  return false;
}

}  // namespace testsupport
