#pragma once
// A file-call seam for one test (platform/file_calls.h): counts and names
// every call of the file replacement, the host's file object and the
// settings store, and fails the at-th of them with an error (ENOSPC as a
// full disk, EIO as a failing one, EMFILE as a process out of descriptors)
// or kills the process just before it. A sync that does not fail succeeds
// without reaching the disk: a kill is not a power loss. The previous seam
// comes back when the object goes.
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <platform/file_calls.h>

namespace testsupport {

class FaultCalls : public platform::FileCalls {
 public:
  enum class Action { kCount, kFail, kKill };

  // Counts only.
  FaultCalls() : FaultCalls(Action::kCount, 0) {}
  FaultCalls(Action action, int64_t at, int error = EIO);
  ~FaultCalls() override;
  FaultCalls(const FaultCalls&) = delete;
  FaultCalls& operator=(const FaultCalls&) = delete;

  // The calls made so far, each as "open /path", "write /path", "sync
  // /folder", ... (a descriptor by the name of its file).
  int64_t Count() const { return static_cast<int64_t>(log_.size()); }
  const std::vector<std::string>& Log() const { return log_; }
  // The at-th call, once it came; empty before.
  std::string Struck() const;

  int Open(const std::string& path, int flags, mode_t mode) override;
  int MakeUnique(std::string& pattern) override;
  ssize_t Read(int fd, void* buffer, std::size_t count) override;
  ssize_t Write(int fd, const void* buffer, std::size_t count) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int ChangeMode(int fd, mode_t mode) override;
  int ChangeOwner(int fd, uid_t owner, gid_t group) override;
  int Lock(int fd, int operation) override;
  ssize_t ListAttributes(const std::string& path, char* names, std::size_t size) override;
  ssize_t GetAttribute(const std::string& path, const char* name, void* value,
                       std::size_t size) override;
  int SetAttribute(int fd, const char* name, const void* value, std::size_t size) override;

 private:
  // Notes the call; kills the process when it is the one to kill at; true
  // (errno set) when it is the one to fail.
  bool Strike(const std::string& call);

  Action action_;
  int64_t at_;
  int error_;
  std::vector<std::string> log_;
  platform::FileCalls* previous_;
};

// Which call of a seam's log starts with start (1 for the first); 0 when
// none does.
int64_t FirstCallStartingWith(const std::vector<std::string>& log, const std::string& start);

// How the close of a file that replaces another fails: a full disk fails
// the writes of what is still to be written; a failing disk the
// temporary's sync, or the rename that would put it in place.
struct CloseFailure {
  const char* what;
  const char* call;  // the failed call's start in the seam's log; none for the full disk
};
extern const CloseFailure kCloseFailures[3];

// Runs body with the failure in place: every write failing (FailingWrites)
// for the full disk, else, with EIO, the first call that starts with
// failure.call in log, the calls of the same body run without a failure.
// false, body not run, when log has no such call.
bool RunWithFailure(const CloseFailure& failure, const std::vector<std::string>& log,
                    const std::function<void()>& body);

// Runs body in a child process whose seam kills it just before its at-th
// file call. true when the kill came; false when body ended before (a
// child that ended otherwise, or could not be made, is a test failure).
bool RunKilledAt(int64_t at, const std::function<void()>& body);

}  // namespace testsupport
