#pragma once
// The check of one replacement of a file, by ReplaceFileContents or through
// the host's file object, with each of its file calls failed in turn and the
// process killed before each: of a replacement renamed over the file, and of
// one written into the file in place, where the saver may not give the new
// file the old one's owner.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <platform/files.h>
#include <testsupport/fault_calls.h>

// Every byte of the file, or "<missing>" when it cannot be read.
inline std::string BytesOf(const std::string& path) {
  std::string data;
  return platform::ReadFileContents(path.c_str(), &data) ? data : "<missing>";
}

// Whether a save could have the file at once: no save, done, failed or
// dropped, still holds its lock.
inline bool LockIsFree(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

// How many descriptors the process has open: a save leaves none behind.
inline int OpenDescriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// The last call of a save over an existing file lets go of it (closes the
// descriptor that holds its lock; once a rename replaced it, the file is no
// longer under its name). Its close failing loses nothing: the save is
// done.
inline bool LetsGoLast(const std::vector<std::string>& log, const std::string& path) {
  return !log.empty() &&
         (log.back() == "close " + path || log.back() == "close " + path + " (deleted)");
}

// replace writes newer over path, which holds older, and says whether it
// did. A failed call is reported and leaves no temporary; the file is the
// old one whole until the rename and the new one whole after it, whether a
// call failed or the process was killed. A failed call leaves the file to
// the next save and no descriptor open; only the failed close of the file
// held, last, leaves the save done.
inline void CheckEveryCallFailedAndKilled(const std::string& path, const std::string& older,
                                          const std::string& newer,
                                          const std::function<bool()>& replace) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(path).parent_path();
  const auto lay = [&] { ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), older, false)); };
  const auto bytes = [&] { return BytesOf(path); };
  const auto others = [&] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) count += entry.path() != path;
    return count;
  };
  lay();
  testsupport::FaultCalls counted;
  ASSERT_TRUE(replace());
  const int64_t calls = counted.Count();
  int64_t renamed = 0;
  for (int64_t i = 1; i <= calls; ++i)
    if (counted.Log()[i - 1].rfind("rename ", 0) == 0) renamed = i;
  ASSERT_GT(renamed, 0);
  ASSERT_TRUE(LetsGoLast(counted.Log(), path));
  for (int64_t at = 1; at <= calls; ++at) {
    SCOPED_TRACE(counted.Log()[at - 1]);
    for (int error : {ENOSPC, EIO}) {
      lay();
      const int descriptors = OpenDescriptors();
      bool done;
      {
        testsupport::FaultCalls failing(testsupport::FaultCalls::Action::kFail, at, error);
        done = replace();
      }
      EXPECT_EQ(done, at == calls);
      EXPECT_EQ(bytes(), at <= renamed ? older : newer);
      EXPECT_EQ(others(), 0);
      EXPECT_TRUE(LockIsFree(path));
      EXPECT_EQ(OpenDescriptors(), descriptors);
    }
    lay();
    ASSERT_TRUE(testsupport::RunKilledAt(at, [&] { replace(); }));
    EXPECT_EQ(bytes(), at <= renamed ? older : newer);
    // A kill may leave the temporary behind.
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path() != path) fs::remove(entry.path());
  }
}

// The seam of a saver who may not give a file away: every change of owner
// is refused (EPERM), as the system refuses one who is not root, so that a
// save over the file is written into it in place. It counts, fails and
// kills as FaultCalls does, the change of owner among the calls.
class OwnerRefused : public testsupport::FaultCalls {
 public:
  using FaultCalls::FaultCalls;
  int ChangeOwner(int fd, uid_t, gid_t) override {
    // Counted, and failed or killed at, as any call; it changes nothing.
    if (FaultCalls::ChangeOwner(fd, static_cast<uid_t>(-1), static_cast<gid_t>(-1)) != 0) return -1;
    errno = EPERM;
    return -1;
  }
};

// Runs body in a child process whose seam refuses every change of owner
// and kills it just before its at-th file call. true when the kill came.
inline bool RunKilledInPlaceAt(int64_t at, const std::function<void()>& body) {
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "no child process: errno " << errno;
    return false;
  }
  if (child == 0) {
    {
      OwnerRefused calls(testsupport::FaultCalls::Action::kKill, at);
      body();
    }
    _exit(0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The beginning of the name of the copy of the old bytes that a save
// written in place keeps beside the file until the new bytes are whole.
inline std::string CopyOfOldBytesPrefix(const std::string& path) { return path + ".old-"; }

// replace writes newer over path, which holds older, while every change of
// owner is refused, so that it writes the file in place. A failed call is
// reported and leaves the file old and nothing beside it, but for a
// removal after the new bytes are whole: the save is done, and the file
// whose removal failed stays; and for the failed close of the file held,
// last, which leaves the save done. A failed call leaves the file to the
// next save and no descriptor open. A kill leaves the file old or new
// whole, or else the copy beside it holding the old bytes; the file is old
// until the first write reaches it, and new once it is synced; a file
// under the copy's name always holds the old bytes whole (a kill may leave
// temporaries too).
inline void CheckEveryCallFailedAndKilledInPlace(const std::string& path, const std::string& older,
                                                 const std::string& newer,
                                                 const std::function<bool()>& replace) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(path).parent_path();
  const auto lay = [&] { ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), older, false)); };
  const auto others = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path() != path) names.push_back(entry.path().string());
    return names;
  };
  lay();
  std::vector<std::string> log;
  {
    OwnerRefused counted;
    ASSERT_TRUE(replace());
    log = counted.Log();
  }
  ASSERT_TRUE(BytesOf(path) == newer);
  ASSERT_TRUE(others().empty());
  bool copied = false;
  for (const std::string& call : log)
    copied = copied || (call.rfind("rename ", 0) == 0 &&
                        call.find(" " + CopyOfOldBytesPrefix(path)) != std::string::npos);
  ASSERT_TRUE(copied) << "not written in place";
  ASSERT_TRUE(LetsGoLast(log, path));
  // The file is opened once, to be held: read into the copy through that,
  // then written in place.
  const int64_t written = testsupport::FirstCallStartingWith(log, "write " + path);
  int64_t synced = 0;
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log[i] == "sync " + path) synced = static_cast<int64_t>(i + 1);
  ASSERT_GT(written, 0);
  ASSERT_GT(synced, written);
  const int64_t released = static_cast<int64_t>(log.size());
  for (int64_t at = 1; at <= released; ++at) {
    const std::string& call = log[static_cast<std::size_t>(at - 1)];
    SCOPED_TRACE(call);
    const bool removal = call.rfind("remove ", 0) == 0;
    const bool done = removal || at == released;
    for (int error : {ENOSPC, EIO}) {
      lay();
      const int descriptors = OpenDescriptors();
      bool saved;
      {
        OwnerRefused failing(testsupport::FaultCalls::Action::kFail, at, error);
        saved = replace();
      }
      EXPECT_EQ(saved, done);
      EXPECT_TRUE(BytesOf(path) == (done ? newer : older));
      const std::vector<std::string> left = others();
      EXPECT_EQ(left.size(), removal ? 1u : 0u);
      for (const std::string& name : left) fs::remove(name);
      EXPECT_TRUE(LockIsFree(path));
      EXPECT_EQ(OpenDescriptors(), descriptors);
    }
    lay();
    ASSERT_TRUE(RunKilledInPlaceAt(at, [&] { replace(); }));
    const std::string now = BytesOf(path);
    if (at <= written) {
      EXPECT_TRUE(now == older) << "the file holds " << now.size() << " bytes";
    } else if (at > synced) {
      EXPECT_TRUE(now == newer) << "the file holds " << now.size() << " bytes";
    }
    int copies = 0;
    for (const std::string& name : others()) {
      if (name.rfind(CopyOfOldBytesPrefix(path), 0) == 0) {
        ++copies;
        EXPECT_TRUE(BytesOf(name) == older) << name;
      }
      fs::remove(name);
    }
    EXPECT_TRUE(now == older || now == newer || copies == 1)
        << "the file holds " << now.size() << " bytes and no copy keeps the old ones";
  }
}
