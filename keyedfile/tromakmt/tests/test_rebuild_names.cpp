// The names a rebuild works under: two rebuilds whose temporaries share a
// name, started together in two processes; what a rebuild killed at any
// point leaves, and what the next rebuild does with it; a user's own file
// under a temporary's name.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <testsupport/scoped_env.h>
#include <thread>
#include <vector>

#include "Heading.h"
#include "Library.h"
#include "RebuildClaim.h"
#include "Stream.h"
#include "fault_io.h"
#include "keyed_fixture.h"

namespace {

using RebuildNamesTest = KeyedTest;

// Live keys and their records, as the file gives them back.
using Records = std::map<int32_t, int32_t>;

// A keyed file of int keys with 4-byte records: keys first .. first + count
// - 1, each record ten times its key, every fourth deleted (so that a
// compaction has something to drop). Returns the live records.
Records MakeFile(const std::string& path, int32_t first, int32_t count) {
  Records live;
  CqTromakStatic f;
  CqFileLayout layout;
  layout.SetRegister(0, keyedfile::kKeyInt, 4, keyedfile::kFixedRecords, 4);
  layout.SetKeysPrBlock(0, 4);
  EXPECT_EQ(f.Open(path.c_str(), 1, 2, nullptr, 2, 2, -1, &layout), 1);
  for (int32_t key = first; key < first + count; ++key) {
    const int32_t record = 10 * key;
    EXPECT_EQ(f.Write(0, &key, &record, 4), 1);
    live[key] = record;
  }
  for (int32_t key = first; key < first + count; key += 4) {
    EXPECT_EQ(f.Delete(0, &key), 1);
    live.erase(key);
  }
  EXPECT_EQ(f.Close(), 1);
  return live;
}

// What the keyed file at path holds: its live records, after a structural
// check; a note of what failed in failure.
Records ReadFile(const std::string& path, std::string& failure) {
  Records live;
  CqTromakStatic f;
  if (f.Open(path.c_str(), 1, 2, nullptr, 1, 0, -1, nullptr) != 1) {
    failure = path + " does not open (status " + std::to_string(f.ErrCode(-9999)) + ")";
    return live;
  }
  if (f.CheckFile(0) != 1) failure = path + " fails the check";
  int32_t key = 0, record = 0;
  for (long got = f.GetFirst(0, &key, &record); got > 0; got = f.GetNext(0, &key, &record))
    live[key] = record;
  f.Close();
  return live;
}

// A file system that cannot rename without replacing (a network share, say)
// answers such a rename with EINVAL.
int CannotRenameWithoutReplacing() {
  errno = EINVAL;
  return -1;
}

// A file system without hard links (a FAT stick, some network shares)
// refuses a second name with EPERM.
int CannotLink() {
  errno = EPERM;
  return -1;
}

// The file systems without birth times: their other times to the
// nanosecond, or in whole seconds (ext4 with small inodes, many network
// shares).
constexpr FileTimes kWithoutBirthTimes[] = {FileTimes::kWithoutBirthTimes,
                                            FileTimes::kWholeSecondsWithoutBirthTimes};

// Whether path names a rebuild's temporary: "<base>_<letter>.DAT".
bool IsTemporary(const std::string& path) {
  constexpr std::size_t kTail = 6;  // "_A.DAT"
  return path.size() > kTail && EndsWith(path, ".DAT") && path[path.size() - kTail] == '_';
}

// A file system that keeps no birth times, with times as told, and that
// gives a new file the inode of one removed before it: which real inode is
// reported as which the test says. Syncs cost nothing. Told so, it kills
// its process at the first sync of a rebuild's temporary, just before a
// rebuilt file replaces the old one, or just before a mark's removal.
class WithoutBirthTimesIo : public TimesIo {
 public:
  enum class Kill { kNever, kAtTheTemporarysSync, kBeforeReplacing, kBeforeRemovingTheMark };
  explicit WithoutBirthTimesIo(FileTimes times, Kill kill = Kill::kNever)
      : TimesIo(times), m_kill(kill) {}
  std::map<uint64_t, uint64_t> reportedInodes;

  int Sync(int fd) override {
    if (m_kill == Kill::kAtTheTemporarysSync && IsTemporary(PathOf(fd))) raise(SIGKILL);
    return 0;
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (m_kill == Kill::kBeforeReplacing) raise(SIGKILL);
    return FileIo::Rename(from, to);
  }
  int Remove(const std::string& path) override {
    if (m_kill == Kill::kBeforeRemovingTheMark && EndsWith(path, ".tmkrbd")) raise(SIGKILL);
    return FileIo::Remove(path);
  }
  int Statx(int dirFd, const char* path, int flags, unsigned int mask,
            struct statx& result) override {
    if (TimesIo::Statx(dirFd, path, flags, mask, result) != 0) return -1;
    const auto reported = reportedInodes.find(result.stx_ino);
    if (reported != reportedInodes.end()) result.stx_ino = reported->second;
    return 0;
  }

 private:
  Kill m_kill;
};

// The seam of the processes that compact: every file the library makes is
// held a random while before the library goes on, which is where a second
// process may step in; syncs cost nothing.
class WideningIo : public keyedfile::FileIo {
 public:
  WideningIo(uint32_t seed, bool renamesWithoutReplacing)
      : m_random(seed), m_renamesWithoutReplacing(renamesWithoutReplacing) {}
  int Sync(int) override { return 0; }
  void Created(const std::string&) override {
    std::this_thread::sleep_for(std::chrono::microseconds(m_random() % 1500));
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return m_renamesWithoutReplacing ? FileIo::RenameNoReplace(from, to)
                                     : CannotRenameWithoutReplacing();
  }

 private:
  std::mt19937 m_random;
  bool m_renamesWithoutReplacing;
};

// A child process that serves its parent's orders, a byte each, with serve
// and answers each with a byte. It ends when the parent closes its end: the
// parent then waits for it, or, when told to, kills it first.
class ChildServer {
 public:
  ChildServer(const std::function<int(char order)>& serve, bool killedAtEnd)
      : m_killedAtEnd(killedAtEnd) {
    int go[2], done[2];
    if (::pipe(go) != 0 || ::pipe(done) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(go[1]);
      ::close(done[0]);
      char order = 0;
      while (::read(go[0], &order, 1) == 1) {
        const auto answer = static_cast<signed char>(std::clamp(serve(order), -128, 127));
        if (::write(done[1], &answer, 1) != 1) break;
      }
      _exit(0);
    }
    ::close(go[0]);
    ::close(done[1]);
    m_go = go[1];
    m_done = done[0];
  }
  ~ChildServer() {
    if (m_go >= 0) ::close(m_go);
    if (m_done >= 0) ::close(m_done);
    if (m_pid <= 0) return;
    if (m_killedAtEnd) ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }
  ChildServer(const ChildServer&) = delete;
  ChildServer& operator=(const ChildServer&) = delete;

  bool Send(char order) { return m_pid > 0 && ::write(m_go, &order, 1) == 1; }
  // The answer to the order sent, or -1 when the process is gone.
  int Answer() {
    signed char answer = 0;
    return ::read(m_done, &answer, 1) == 1 ? answer : -1;
  }
  int Tell(char order) { return Send(order) ? Answer() : -1; }

 private:
  bool m_killedAtEnd;
  pid_t m_pid = -1;
  int m_go = -1, m_done = -1;
};

// A process that compacts one keyed file each time it is told to, and
// answers with how it went: 0 compacted, 1 failed with a status, 2 failed
// without one, 3 did not open. Told 'r', its file system renames without
// replacing; told 'n', it cannot. It ends when told nothing more.
class Compactor : public ChildServer {
 public:
  Compactor(const std::string& path, uint32_t seed) : ChildServer(Serve(path, seed), false) {}

  bool Start(bool renamesWithoutReplacing) { return Send(renamesWithoutReplacing ? 'r' : 'n'); }
  // How the compaction went, or -1 when the process is gone.
  int Result() { return Answer(); }

 private:
  static std::function<int(char)> Serve(const std::string& path, uint32_t seed) {
    auto withRenames = std::make_shared<WideningIo>(seed, true);
    auto without = std::make_shared<WideningIo>(seed, false);
    return [=](char order) {
      keyedfile::SetFileIo(order == 'r' ? withRenames.get() : without.get());
      int result = 3;
      CqTromakStatic f;
      if (f.Open(path.c_str(), 1, 2, nullptr, 1, 2, -1, nullptr) == 1) {
        const int compacted = f.Compact();
        result = compacted == 1 ? 0 : f.ErrCode(-9999) != 0 ? 1 : 2;
        f.Close();
      }
      return result;
    };
  }
};

// Two processes compact two files at once, files whose temporaries have one
// name ("ORDERS1.DAT" and "ORDERS2.DAT" both rebuild through
// "ORDERS_A.DAT"), round after round: each compaction succeeds or fails
// with a status; each file keeps its own records, whole; nothing is left
// beside them. Also on a file system that cannot rename without replacing.
TEST_F(RebuildNamesTest, TwoRebuildsStartedTogetherNeverShareATemporary) {
  constexpr int kRounds = 200;
  constexpr int kRoundsWithoutNoReplace = 100;
  const std::string names[2] = {"ORDERS1.DAT", "ORDERS2.DAT"};
  const std::string paths[2] = {Path(names[0]), Path(names[1])};
  const Records expected[2] = {MakeFile(paths[0], 1, 40), MakeFile(paths[1], 1000, 53)};
  Compactor compactors[2] = {{paths[0], 1}, {paths[1], 2}};
  int succeeded = 0;
  for (int round = 0; round < kRounds + kRoundsWithoutNoReplace; ++round) {
    SCOPED_TRACE(round);
    for (Compactor& compactor : compactors) ASSERT_TRUE(compactor.Start(round < kRounds));
    for (int which = 0; which < 2; ++which) {
      const int result = compactors[which].Result();
      ASSERT_TRUE(result == 0 || result == 1)
          << names[which] << ": the compaction ended with " << result;
      succeeded += result == 0;
    }
    for (int which = 0; which < 2; ++which) {
      std::string failure;
      const Records found = ReadFile(paths[which], failure);
      ASSERT_TRUE(failure.empty()) << failure;
      ASSERT_TRUE(found == expected[which])
          << names[which] << " holds " << found.size() << " records in place of its own "
          << expected[which].size();
    }
    ASSERT_EQ(Files(dir.Path()), (std::vector<std::string>{names[0], names[1]}));
  }
  // Most compactions went through.
  EXPECT_GT(succeeded, kRounds + kRoundsWithoutNoReplace);
}

// A seam that kills its process just before the first removal of a file
// whose name ends in suffix.
class KillBeforeRemovingIo : public keyedfile::FileIo {
 public:
  explicit KillBeforeRemovingIo(const char* suffix) : m_suffix(suffix) {}
  int Sync(int) override { return 0; }
  int Remove(const std::string& path) override {
    if (EndsWith(path, m_suffix)) raise(SIGKILL);
    return FileIo::Remove(path);
  }

 private:
  const char* m_suffix;
};

// Compacts the keyed file at path in a child process whose seam is io.
// Returns how the child ended: its exit code, or -signal.
int CompactInChild(const std::string& path, keyedfile::FileIo& io) {
  const pid_t pid = ::fork();
  if (pid < 0) return 1000;
  if (pid == 0) {
    keyedfile::SetFileIo(&io);
    CqTromakStatic f;
    if (f.Open(path.c_str(), 1, 2, nullptr, 1, 2, -1, nullptr) != 1) _exit(2);
    _exit(f.Compact() == 1 ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return 1001;
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// Opens the keyed file at path here, compacts and closes it, through the
// seam io: empty when all of that went through, or what failed.
std::string CompactHere(const std::string& path, keyedfile::FileIo& io) {
  keyedfile::FileIo* previous = keyedfile::SetFileIo(&io);
  std::string failure;
  {
    CqTromakStatic f;
    if (f.Open(path.c_str(), 1, 2, nullptr, 1, 2, -1, nullptr) != 1)
      failure = "the open failed with " + std::to_string(f.ErrCode(-9999));
    else if (f.Compact() != 1)
      failure = "the compaction failed with " + std::to_string(f.ErrCode(-9999));
    if (f.IsOpen() && f.Close() != 1) failure = "the close failed";
  }
  keyedfile::SetFileIo(previous);
  return failure;
}

// A compaction killed once the rebuilt file is in place leaves the mark of
// its temporary's name. A user then makes a file of that name: it is the
// user's, and the next compaction passes over it and leaves it byte for
// byte; the keyed file keeps its records.
TEST_F(RebuildNamesTest, AMarkLeftByAKilledRebuildNeverTakesAUsersFile) {
  const std::string path = Path("ORDERS1.DAT");
  const Records expected = MakeFile(path, 1, 40);
  KillBeforeRemovingIo killer(".tmkrbd");
  ASSERT_EQ(CompactInChild(path, killer), -SIGKILL);
  // The rebuilt file is in place.
  std::string failure;
  EXPECT_TRUE(ReadFile(path, failure) == expected);
  ASSERT_TRUE(failure.empty()) << failure;

  const std::string users = Path("ORDERS_A.DAT");
  const std::string content = "the user's own file, not a keyed file\n";
  { std::ofstream(users, std::ios::binary) << content; }
  CqTromakStatic f;
  ASSERT_TRUE(OpenOld(f, path));
  ASSERT_EQ(f.Compact(), 1) << f.ErrCode(-9999);
  ASSERT_EQ(f.Close(), 1);
  EXPECT_EQ(Text(users), content);
  EXPECT_TRUE(ReadFile(path, failure) == expected);
  EXPECT_TRUE(failure.empty()) << failure;
  // The stale mark is gone with the compaction that found it.
  EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"ORDERS1.DAT", "ORDERS_A.DAT"}));
}

// Kills its process at the chosen one of its changes of files (writes,
// syncs, cuts, removals, renames and files made), just before or just after
// it; counts them. Syncs do nothing: a killed process loses nothing the page
// cache holds.
class KillAtChangeIo : public TimesIo {
 public:
  KillAtChangeIo(int64_t killAt, bool before, bool renamesWithoutReplacing = true,
                 FileTimes times = FileTimes::kOfTheDisk, bool links = true)
      : TimesIo(times),
        m_killAt(killAt),
        m_before(before),
        m_renamesWithoutReplacing(renamesWithoutReplacing),
        m_links(links) {}
  int64_t WriteParts(int fd, const struct iovec* parts, int count, int64_t offset) override {
    Before();
    const int64_t done = FileIo::WriteParts(fd, parts, count, offset);
    After();
    return done;
  }
  int Sync(int) override {
    Before();
    After();
    return 0;
  }
  int Truncate(int fd, int64_t size) override {
    Before();
    const int done = FileIo::Truncate(fd, size);
    After();
    return done;
  }
  int Remove(const std::string& path) override {
    Before();
    const int done = FileIo::Remove(path);
    After();
    return done;
  }
  int Rename(const std::string& from, const std::string& to) override {
    Before();
    const int done = FileIo::Rename(from, to);
    After();
    return done;
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    Before();
    const int done = m_renamesWithoutReplacing ? FileIo::RenameNoReplace(from, to)
                                               : CannotRenameWithoutReplacing();
    After();
    return done;
  }
  int Link(const std::string& from, const std::string& to) override {
    Before();
    const int done = m_links ? FileIo::Link(from, to) : CannotLink();
    After();
    return done;
  }
  void Created(const std::string&) override {
    Before();
    After();
  }

 private:
  void Before() {
    if (++m_changes == m_killAt && m_before) raise(SIGKILL);
  }
  void After() {
    if (m_changes == m_killAt && !m_before) raise(SIGKILL);
  }
  int64_t m_killAt;
  bool m_before;
  bool m_renamesWithoutReplacing;
  bool m_links;
  int64_t m_changes = 0;
};

// A compaction killed at any change of files, just before or just after
// it: the keyed file holds its records, whole; beside it lie at most the
// files of the one temporary name the compaction took; the next compaction
// takes them over and leaves nothing beside the file. Also on a file system
// that cannot rename without replacing, on one without hard links (where
// the temporary's birth time proves it), and on one that keeps whole
// seconds and no birth times.
TEST_F(RebuildNamesTest, ARebuildKilledAnywhereLeavesOnlyItsOwnNameForTheNextToTakeOver) {
  const std::string path = Path("LEFTOVERS.DAT");
  struct FileSystem {
    FileTimes times;
    bool renamesWithoutReplacing;
    bool links;
  };
  for (const FileSystem& system :
       {FileSystem{FileTimes::kOfTheDisk, true, true},
        FileSystem{FileTimes::kOfTheDisk, false, true},
        FileSystem{FileTimes::kOfTheDisk, true, false},
        FileSystem{FileTimes::kOfTheDisk, false, false},
        FileSystem{FileTimes::kWholeSecondsWithoutBirthTimes, true, true}}) {
    const FileTimes times = system.times;
    const bool renamesWithoutReplacing = system.renamesWithoutReplacing;
    SCOPED_TRACE(testing::Message()
                 << (renamesWithoutReplacing ? "renames without replacing" : "no such renames")
                 << (system.links ? "" : ", no hard links") << ", times " << FileTimesText(times));
    int kills = 0;
    for (int64_t killAt = 1; killAt > 0; ++killAt) {
      for (bool before : {true, false}) {
        SCOPED_TRACE(testing::Message() << "change " << killAt << (before ? " before" : " after"));
        for (const std::string& name : Files(dir.Path())) std::remove(Path(name).c_str());
        const Records expected = MakeFile(path, 1, 60);
        KillAtChangeIo killer(killAt, before, renamesWithoutReplacing, times, system.links);
        const int ended = CompactInChild(path, killer);
        if (ended == 0) {
          // The compaction ran to its end before that change.
          killAt = -1;
          break;
        }
        ASSERT_EQ(ended, -SIGKILL);
        ++kills;
        for (const std::string& name : Files(dir.Path()))
          ASSERT_TRUE(name == "LEFTOVERS.DAT" || name.rfind("LEFTOV_A.DAT", 0) == 0)
              << "a file a killed compaction should not leave: " << name;
        std::string failure;
        ASSERT_TRUE(ReadFile(path, failure) == expected);
        ASSERT_TRUE(failure.empty()) << failure;
        KillAtChangeIo next(0, false, renamesWithoutReplacing, times, system.links);
        ASSERT_EQ(CompactHere(path, next), "");
        std::vector<std::string> left = Files(dir.Path());
        // A temporary that could neither get its name as a second one nor be
        // renamed to it without replacing is made under its name, and one
        // killed between its making and its record stays there, empty and
        // unclaimed: nothing tells it from a user's file made there.
        struct stat st {};
        if (!system.links && !renamesWithoutReplacing && left.size() == 2 &&
            left[1] == "LEFTOV_A.DAT" && ::stat(Path(left[1]).c_str(), &st) == 0 && st.st_size == 0)
          left.pop_back();
        ASSERT_EQ(left, std::vector<std::string>{"LEFTOVERS.DAT"});
        ASSERT_TRUE(ReadFile(path, failure) == expected);
      }
    }
    EXPECT_GE(kills, 16);
  }
}

// Kills its process before the first write to a file whose name ends in
// suffix.
class KillBeforeWritingIo : public keyedfile::FileIo {
 public:
  explicit KillBeforeWritingIo(const char* suffix) : m_suffix(suffix) {}
  int Sync(int) override { return 0; }
  int64_t WriteParts(int fd, const struct iovec* parts, int count, int64_t offset) override {
    if (EndsWith(PathOf(fd), m_suffix)) raise(SIGKILL);
    return FileIo::WriteParts(fd, parts, count, offset);
  }

 private:
  const char* m_suffix;
};

// Every temporary name is taken: A by a running rebuild, D by what a killed
// rebuild left, the others by files of their own (B with a mark that an
// older build left, which names no file). The compaction passes over A, B
// and C, which stay as they were but for B's stale mark, and takes D over;
// the names after D are not looked at.
TEST_F(RebuildNamesTest, ARebuildPassesOverNamesThatARunningRebuildOrAUserHolds) {
  const std::string path = Path("LEFTOVERS.DAT");
  const Records expected = MakeFile(path, 1, 60);
  keyedfile::TemporaryClaim running;
  ASSERT_EQ(running.Claim(Path("LEFTOV_A.DAT")), 0);
  const std::string content(5000, 'x');
  std::vector<std::string> expectedFiles = {"LEFTOVERS.DAT", "LEFTOV_A.DAT", "LEFTOV_A.DAT.tmkrbd",
                                            "LEFTOV_A.DAT.tmkrbn"};
  auto userFile = [&](char letter) {
    const std::string name = std::string("LEFTOV_") + letter + ".DAT";
    std::ofstream(Path(name), std::ios::binary) << content;
    expectedFiles.push_back(name);
  };
  userFile('B');
  userFile('C');
  KillBeforeWritingIo killer("_D.DAT");
  ASSERT_EQ(CompactInChild(path, killer), -SIGKILL);
  ASSERT_TRUE(std::ifstream(Path("LEFTOV_D.DAT.tmkrbd")).good());
  { std::ofstream(Path("LEFTOV_B.DAT.tmkrbd"), std::ios::binary).put('\0'); }
  for (char letter = 'E'; letter <= 'Z'; ++letter) userFile(letter);
  std::sort(expectedFiles.begin(), expectedFiles.end());

  CqTromakStatic f;
  ASSERT_TRUE(OpenOld(f, path));
  ASSERT_EQ(f.Compact(), 1) << f.ErrCode(-9999);
  ASSERT_EQ(f.Close(), 1);
  EXPECT_EQ(Files(dir.Path()), expectedFiles);
  for (const char* kept : {"LEFTOV_B.DAT", "LEFTOV_C.DAT", "LEFTOV_Z.DAT"})
    EXPECT_EQ(Text(Path(kept)), content) << kept;
  std::string failure;
  EXPECT_TRUE(ReadFile(path, failure) == expected);
  EXPECT_TRUE(failure.empty()) << failure;
  // The running rebuild gives up: its temporary and mark go with it.
  running.Abandon();
  expectedFiles.erase(expectedFiles.begin() + 1, expectedFiles.begin() + 4);
  EXPECT_EQ(Files(dir.Path()), expectedFiles);
}

// Adds keys first .. first + count - 1 to the keyed file open on file, each
// record ten times its key, and notes them in records; true when every write
// succeeded.
bool AddRecords(CqTromakStatic& file, int32_t first, int32_t count, Records& records) {
  for (int32_t key = first; key < first + count; ++key) {
    const int32_t record = 10 * key;
    if (file.Write(0, &key, &record, 4) != 1) return false;
    records[key] = record;
  }
  return true;
}

// A child process that opens a file as it is told, reports how that went and
// waits: told 'o', it opens the file (deny none, read and write) and answers
// with the open's status (0 opened); told 'w', it adds keyed records, closes
// the file and answers 0 when all of that succeeded; told 'x', it writes 'x'
// over the file's first 64 KB through a cache of one block (the changes reach
// the file under a journal), answers 0 when that succeeded and waits to be
// killed.
class OtherProcess : public ChildServer {
 public:
  OtherProcess(const std::string& path, bool keyed) : ChildServer(Serve(path, keyed), true) {}

  static constexpr int32_t kFirstKey = 5000, kKeys = 100;

 private:
  static std::function<int(char)> Serve(const std::string& path, bool keyed) {
    auto file = std::make_shared<CqTromakStatic>();
    return [=](char order) {
      CqTromakStatic& f = *file;
      if (order == 'o') {
        const int opened =
            keyed ? f.Open(path.c_str(), 1, 2, nullptr, 1, 2, keyedfile::kDenyNone, nullptr)
                  : f.OpenDF(path.c_str(), 1, nullptr, 1, 2, keyedfile::kDenyNone);
        return opened == 1 ? 0 : f.ErrCode(-9999);
      }
      if (order == 'w') {
        Records added;
        return AddRecords(f, kFirstKey, kKeys, added) && f.Close() == 1 ? 0 : 1;
      }
      const std::vector<unsigned char> bytes(64 * 1024, 'x');
      return f.SetBufferSize(1, 2000) == 1 &&
                     f.CqDirectFileStatic::Write(bytes.data(), 0L,
                                                 static_cast<long>(bytes.size())) == 1
                 ? 0
                 : 1;
    };
  }
};

// Another open of the file, by another handle here or by another process,
// deny none: a compaction or repair refuses with the share status (13) and
// changes nothing, since the other open would go on with the old file; the
// other open's later records stay; the compaction goes through once it is
// alone.
TEST_F(RebuildNamesTest, ARebuildRefusesWhileAnotherOpenHasTheFile) {
  const std::string path = Path("ORDERS1.DAT");
  for (bool otherProcess : {false, true}) {
    for (bool repair : {false, true}) {
      SCOPED_TRACE(testing::Message() << (otherProcess ? "another process" : "another handle")
                                      << (repair ? ", repair" : ", compaction"));
      std::remove(path.c_str());
      Records expected = MakeFile(path, 1, 300);
      const std::vector<unsigned char> before = Bytes(path);
      // (Made before this process opens the file: a child shares the
      // parent's open descriptors.)
      OtherProcess other(path, true);
      CqTromakStatic mine, otherHandle;
      ASSERT_EQ(mine.Open(path.c_str(), 1, 2, nullptr, 1, 2, keyedfile::kDenyNone, nullptr), 1);
      if (otherProcess)
        ASSERT_EQ(other.Tell('o'), 0);
      else
        ASSERT_EQ(
            otherHandle.Open(path.c_str(), 1, 2, nullptr, 1, 2, keyedfile::kDenyNone, nullptr), 1);
      EXPECT_EQ(repair ? mine.Repair() : mine.Compact(), 0);
      EXPECT_EQ(mine.ErrCode(-9999), 13);
      EXPECT_TRUE(Bytes(path) == before);
      EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"ORDERS1.DAT"});
      // The refusal left this open's share as it was.
      CqTromakStatic third;
      EXPECT_EQ(third.Open(path.c_str(), 1, 2, nullptr, 1, 0, keyedfile::kDenyNone, nullptr), 1);
      third.Close();

      if (otherProcess) {
        ASSERT_EQ(other.Tell('w'), 0);
        for (int32_t key = OtherProcess::kFirstKey;
             key < OtherProcess::kFirstKey + OtherProcess::kKeys; ++key)
          expected[key] = 10 * key;
      } else {
        EXPECT_TRUE(
            AddRecords(otherHandle, OtherProcess::kFirstKey, OtherProcess::kKeys, expected));
        EXPECT_EQ(otherHandle.Close(), 1);
      }
      // Alone now, the rebuild goes through (by a new open: each open of a
      // keyed file keeps its own heading in memory).
      EXPECT_EQ(mine.Close(), 1);
      ASSERT_TRUE(OpenOld(mine, path)) << mine.ErrCode(-9999);
      EXPECT_EQ(repair ? mine.Repair() : mine.Compact(), 1) << mine.ErrCode(-9999);
      EXPECT_TRUE(AddRecords(mine, 6000, 50, expected));
      EXPECT_EQ(mine.Close(), 1);
      std::string failure;
      const Records found = ReadFile(path, failure);
      EXPECT_TRUE(failure.empty()) << failure;
      EXPECT_EQ(found.size(), expected.size());
      EXPECT_TRUE(found == expected);
      EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"ORDERS1.DAT"});
    }
  }
}

// Between a compaction's rename and its reopen, a writer, here or in another
// process, tries to open the file and change it: the open fails with the
// share status. Whatever it did, the file holds its records once the writer
// is gone (closed by force, killed).
TEST_F(RebuildNamesTest, NoOneOpensTheFileBetweenARebuildsRenameAndItsReopen) {
  const std::string path = Path("ORDERS1.DAT");
  // The writer's changes reach the file at once.
  testsupport::ScopedEnv heldNone("TESSMAR_TROMAK_HELD_KB", "0");
  for (bool otherProcess : {false, true}) {
    SCOPED_TRACE(otherProcess ? "a writer in another process" : "a writer here");
    std::remove(path.c_str());
    const Records expected = MakeFile(path, 1, 400);
    auto other = std::make_unique<OtherProcess>(path, false);
    CqDirectFileStatic intruder;
    int opened = 1;
    int compacted = 0;
    {
      HookIo hook;
      hook.afterRenaming = [&](const std::string&, const std::string& to) {
        if (to != path || opened != 1) return;
        if (otherProcess) {
          opened = other->Tell('o');
          if (opened == 0) other->Tell('x');
          return;
        }
        opened = intruder.OpenDF(path.c_str(), 1, nullptr, 1, 2, keyedfile::kDenyNone)
                     ? 0
                     : intruder.ErrCode(-9999);
        const std::vector<unsigned char> bytes(64 * 1024, 'x');
        if (opened == 0 && intruder.SetBufferSize(1, 2000) == 1)
          intruder.Write(bytes.data(), 0L, static_cast<long>(bytes.size()));
      };
      CqTromakStatic f;
      ASSERT_TRUE(OpenOld(f, path));
      compacted = f.Compact();
      f.Close();
    }
    // The writer goes without a commit.
    if (intruder.IsOpen()) intruder.ForceClose();
    other.reset();
    EXPECT_EQ(compacted, 1);
    std::string failure;
    const Records found = ReadFile(path, failure);
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_TRUE(found == expected) << found.size() << " records";
    EXPECT_EQ(opened, 13);
  }
}

// A compaction or repair through a symbolic link, to a file in another
// folder or beside the link, rebuilds the file that the link names: its
// temporary lies beside that file and is renamed over it, the link stays
// the link it was, and both names give the rebuilt file, with what is
// written through either.
TEST_F(RebuildNamesTest, ARebuildThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink) {
  const std::string data = Path("data"), real = data + "/REAL.DAT";
  ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
  struct Link {
    std::string name, target;
  };
  const Link links[] = {{Path("LINK.DAT"), "data/REAL.DAT"}, {data + "/SAME.DAT", "REAL.DAT"}};
  for (const Link& link : links) {
    for (bool repair : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << (repair ? "repaired" : "compacted") << " through " << link.name);
      for (const std::string& name : Files(data)) std::remove((data + "/" + name).c_str());
      for (const Link& each : links) {
        std::remove(each.name.c_str());
        ASSERT_EQ(::symlink(each.target.c_str(), each.name.c_str()), 0);
      }
      Records expected = MakeFile(real, 1, 3000);
      const std::size_t before = Bytes(real).size();
      std::vector<std::pair<std::string, std::string>> renames;
      {
        HookIo hook;
        hook.beforeRenaming = [&](const std::string& from, const std::string& to) {
          renames.emplace_back(from, to);
        };
        CqTromakStatic f;
        ASSERT_TRUE(OpenOld(f, link.name));
        ASSERT_EQ(repair ? f.Repair() : f.Compact(), 1) << f.ErrCode(-9999);
        EXPECT_STREQ(f.GetFileName(), link.name.c_str());
        EXPECT_TRUE(AddRecords(f, 6000, 20, expected));
        ASSERT_EQ(f.Close(), 1);
      }
      ASSERT_FALSE(renames.empty());
      EXPECT_EQ(renames.back().first, data + "/REAL_A.DAT");
      EXPECT_EQ(renames.back().second, real);
      for (const Link& each : links) {
        char target[PATH_MAX] = {};
        EXPECT_EQ(::readlink(each.name.c_str(), target, sizeof target - 1),
                  static_cast<ssize_t>(each.target.size()))
            << each.name << " is no longer the link it was";
        EXPECT_EQ(std::string(target), each.target);
      }
      EXPECT_LT(Bytes(real).size(), before) << "the file was not compacted";
      for (const std::string& name : {real, links[0].name, links[1].name}) {
        std::string failure;
        EXPECT_TRUE(ReadFile(name, failure) == expected) << name;
        EXPECT_TRUE(failure.empty()) << failure;
      }
      EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"LINK.DAT", "data"}));
      EXPECT_EQ(Files(data), (std::vector<std::string>{"REAL.DAT", "SAME.DAT"}));
    }
  }
}

// Makes this process the root of a user namespace of its own, with a mount
// namespace of its own, in which it may bind a file over another name;
// false where the system allows no such namespaces.
bool OwnMountNamespace() {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  auto put = [](const char* file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    out.close();
    return !out.fail();
  };
  return put("/proc/self/setgroups", "deny") &&
         put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A keyed file bound over another name (a bind mount of the file itself) is
// one file under two names that no link joins: a compaction through the
// bound name cannot rename the rebuilt file over a mount point, and fails
// with a short write, the file as it was and nothing left beside it.
// (Skipped where the system allows no namespaces of one's own.)
TEST_F(RebuildNamesTest, ARebuildThroughAFileBoundOverAnotherNameFailsAndChangesNothing) {
  constexpr int kNoNamespace = 77;
  const std::string path = Path("ORDERS1.DAT"), bound = Path("BOUND.DAT");
  const Records expected = MakeFile(path, 1, 300);
  { std::ofstream(bound, std::ios::binary) << ""; }
  const std::vector<unsigned char> before = Bytes(path);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!OwnMountNamespace() ||
        ::mount(path.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
      _exit(kNoNamespace);
    CqTromakStatic f;
    if (!OpenOld(f, bound)) _exit(2);
    const int compacted = f.Compact();
    const int status = f.ErrCode(-9999);
    f.Close();
    _exit(compacted == 0 && status == keyedfile::kShortWrite ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no mount namespace of one's own";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the compaction did not fail with a short write";
  EXPECT_TRUE(Bytes(path) == before);
  std::string failure;
  EXPECT_TRUE(ReadFile(path, failure) == expected);
  EXPECT_TRUE(failure.empty()) << failure;
  EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"BOUND.DAT", "ORDERS1.DAT"}));
}

// The moments in which nobody but the rebuild should hold its temporary.
enum class Moment { kNamed, kBeforeReplacing };

// A user makes a new keyed file of a rebuild's temporary name, closing it at
// once or keeping it open through the compaction: just after the temporary
// has its name (on a file system that renames without replacing or not),
// and just before the rebuilt file replaces the old one. The user's open
// fails with the share status, or the user's file stays the user's, whole;
// the compaction goes through and the keyed file keeps its own records.
TEST_F(RebuildNamesTest, AUsersNewFileOfATemporarysNameIsNeverTakenOrSwappedIn) {
  const std::string path = Path("ORDERS1.DAT");
  const std::string temporary = Path("ORDERS_A.DAT");
  for (bool renamesWithoutReplacing : {true, false}) {
    for (Moment moment : {Moment::kNamed, Moment::kBeforeReplacing}) {
      for (bool keptOpen : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << (renamesWithoutReplacing ? "renames without replacing" : "no such renames")
                     << (moment == Moment::kNamed ? ", once the temporary is named"
                                                  : ", before the rename")
                     << (keptOpen ? ", kept open" : ", closed at once"));
        for (const std::string& name : Files(dir.Path())) std::remove(Path(name).c_str());
        const Records expected = MakeFile(path, 1, 60);
        CqTromakStatic user;
        CqFileLayout layout;
        layout.SetRegister(0, keyedfile::kKeyInt, 4, keyedfile::kFixedRecords, 4);
        int userOpened = -1, userClosed = -1;
        Records users;
        auto makeUsersFile = [&] {
          if (userOpened >= 0) return;
          userOpened = user.Open(temporary.c_str(), 1, 2, nullptr, 2, 2, -1, &layout);
          if (userOpened != 1) return;
          EXPECT_TRUE(AddRecords(user, 700, 10, users));
          if (!keptOpen) userClosed = user.Close();
        };
        int compacted = 0, status = 0;
        {
          HookIo hook;
          hook.renamesWithoutReplacing = renamesWithoutReplacing;
          if (moment == Moment::kNamed) {
            hook.afterRenaming = [&](const std::string&, const std::string& to) {
              if (to == temporary) makeUsersFile();
            };
            hook.created = [&](const std::string& made) {
              if (made == temporary) makeUsersFile();
            };
          } else {
            hook.beforeRenaming = [&](const std::string&, const std::string& to) {
              if (to == path) makeUsersFile();
            };
          }
          CqTromakStatic f;
          ASSERT_TRUE(OpenOld(f, path));
          compacted = f.Compact();
          status = f.ErrCode(-9999);
          f.Close();
        }
        if (keptOpen && userOpened == 1) userClosed = user.Close();
        ASSERT_GE(userOpened, 0) << "the moment never came";
        std::string failure;
        EXPECT_TRUE(ReadFile(path, failure) == expected);
        EXPECT_TRUE(failure.empty()) << failure;
        if (userClosed == 1) {
          EXPECT_TRUE(ReadFile(temporary, failure) == users) << "the user's file is gone";
          EXPECT_TRUE(failure.empty()) << failure;
        }
        EXPECT_EQ(compacted, 1) << status;
        if (userOpened != 1) {
          EXPECT_EQ(user.ErrCode(-9999), 13);
        }
      }
    }
  }
}

// A compaction killed once its rebuilt file is in place, before its
// private name or its mark is removed, leaves the mark of its temporary's
// name (and the private name, which still gives the rebuilt file). The user
// then renames the compacted file to the temporary's name, and another file
// that rebuilds through the same name is compacted, also where the file
// system keeps no birth times: the moved file is the user's and stays
// whole, and nothing else is left.
TEST_F(RebuildNamesTest, AMarkLeftByAKilledRebuildNeverTakesTheFileItRenamed) {
  const std::string first = Path("ORDERS1.DAT"), second = Path("ORDERS2.DAT");
  const std::string moved = Path("ORDERS_A.DAT");
  for (const char* removed : {".tmkrbn", ".tmkrbd"}) {
    for (FileTimes times : kWithoutBirthTimes) {
      SCOPED_TRACE(testing::Message()
                   << "killed before removing the " << removed << ", " << FileTimesText(times));
      for (const std::string& name : Files(dir.Path())) std::remove(Path(name).c_str());
      const Records firstRecords = MakeFile(first, 1, 40);
      const Records secondRecords = MakeFile(second, 1000, 53);
      KillBeforeRemovingIo killer(removed);
      ASSERT_EQ(CompactInChild(first, killer), -SIGKILL);
      ASSERT_TRUE(std::ifstream(moved + ".tmkrbd").good());
      ASSERT_EQ(std::rename(first.c_str(), moved.c_str()), 0);

      WithoutBirthTimesIo io(times);
      EXPECT_EQ(CompactHere(second, io), "");
      for (const auto& [file, records] :
           {std::pair{moved, firstRecords}, {second, secondRecords}}) {
        std::string failure;
        EXPECT_TRUE(ReadFile(file, failure) == records) << file << " lost its records";
        EXPECT_TRUE(failure.empty()) << failure;
      }
      EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"ORDERS2.DAT", "ORDERS_A.DAT"}));
    }
  }
}

// The inode of the file at path.
uint64_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Returns once the clock that file times are taken from has moved on: a
// file changed from then on has a later change time than any changed
// before.
void LetTheFileClockTick() {
  struct timespec then = {}, now = {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &then);
  do {
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  } while (now.tv_sec == then.tv_sec && now.tv_nsec == then.tv_nsec);
}

// What the user does after a compaction of ORDERS1.DAT was killed.
enum class UsersFiles {
  // Nothing.
  kNone,
  // ORDERS1.DAT put back from a copy made before the compaction, and a file
  // of the user's own named ORDERS_A.DAT, with other content ...
  kOwnFile,
  // ... or a copy of the compacted ORDERS1.DAT.
  kCopyOfTheCompactedFile,
};

// On a file system that keeps no birth times (its other times to the
// nanosecond, or in whole seconds), a compaction of ORDERS1.DAT is killed,
// and then ORDERS2.DAT, which rebuilds through the same temporary name, is
// compacted:
// - killed just before its rebuilt file replaced ORDERS1.DAT, it leaves a
//   temporary that its mark names as it is: the next compaction takes it
//   over, and nothing is left beside the files;
// - killed after that, just before its mark's removal: the user puts
//   ORDERS1.DAT back from a copy and makes a file of the temporary's name.
//   The two new files take the inodes of the replaced file and of the
//   rebuilt one, which the mark names; they are the user's all the same,
//   and the next compaction leaves them whole and builds under another
//   name.
TEST_F(RebuildNamesTest, WithoutBirthTimesAMarkTakesOnlyTheFileItRecorded) {
  const std::string first = Path("ORDERS1.DAT"), second = Path("ORDERS2.DAT");
  const std::string temporary = Path("ORDERS_A.DAT");
  struct Case {
    WithoutBirthTimesIo::Kill kill;
    UsersFiles users;
  };
  for (FileTimes times : kWithoutBirthTimes) {
    for (const Case& c :
         {Case{WithoutBirthTimesIo::Kill::kBeforeReplacing, UsersFiles::kNone},
          Case{WithoutBirthTimesIo::Kill::kBeforeRemovingTheMark, UsersFiles::kOwnFile},
          Case{WithoutBirthTimesIo::Kill::kBeforeRemovingTheMark,
               UsersFiles::kCopyOfTheCompactedFile}}) {
      SCOPED_TRACE(testing::Message()
                   << FileTimesText(times) << ", user's files " << static_cast<int>(c.users));
      for (const std::string& name : Files(dir.Path())) std::remove(Path(name).c_str());
      const Records firstRecords = MakeFile(first, 1, 40);
      const Records secondRecords = MakeFile(second, 1000, 53);
      const std::vector<unsigned char> copy = Bytes(first);
      // The files the mark names are held, so that no new file really takes
      // their inodes: the seam says which does.
      const int replaced = ::open(first.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(replaced, 0);
      const uint64_t replacedInode = InodeOf(first);
      WithoutBirthTimesIo killer(times, c.kill);
      ASSERT_EQ(CompactInChild(first, killer), -SIGKILL);
      ASSERT_TRUE(std::ifstream(temporary + ".tmkrbd").good());
      const int rebuilt = ::open(first.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(rebuilt, 0);
      const uint64_t rebuiltInode = InodeOf(first);
      std::vector<std::string> expectedFiles = {"ORDERS1.DAT", "ORDERS2.DAT"};
      WithoutBirthTimesIo io(times);
      std::string usersContent;
      if (c.users != UsersFiles::kNone) {
        const std::vector<unsigned char> compacted = Bytes(first);
        usersContent = c.users == UsersFiles::kOwnFile
                           ? std::string("the user's own file, not a keyed file\n")
                           : std::string(compacted.begin(), compacted.end());
        LetTheFileClockTick();
        ASSERT_EQ(std::remove(first.c_str()), 0);
        std::ofstream(first, std::ios::binary)
            .write(reinterpret_cast<const char*>(copy.data()),
                   static_cast<std::streamsize>(copy.size()));
        std::ofstream(temporary, std::ios::binary) << usersContent;
        io.reportedInodes[InodeOf(first)] = replacedInode;
        io.reportedInodes[InodeOf(temporary)] = rebuiltInode;
        expectedFiles.push_back("ORDERS_A.DAT");
      }

      EXPECT_EQ(CompactHere(second, io), "");
      ::close(replaced);
      ::close(rebuilt);
      if (c.users != UsersFiles::kNone) {
        const std::string found = Text(temporary);
        EXPECT_TRUE(found == usersContent) << "the user's ORDERS_A.DAT holds " << found.size()
                                           << " bytes of its " << usersContent.size();
      }
      for (const auto& [file, records] :
           {std::pair{first, firstRecords}, {second, secondRecords}}) {
        std::string failure;
        EXPECT_TRUE(ReadFile(file, failure) == records) << file << " lost its records";
        EXPECT_TRUE(failure.empty()) << failure;
      }
      EXPECT_EQ(Files(dir.Path()), expectedFiles);
    }
  }
}

// On a file system that keeps no birth times, compactions of a file are
// killed one after another at the sync of their temporary, each after
// writing it, and each the next one's leftover to take over: then one more
// compaction goes through, nothing is left beside the file, and the file
// keeps its records.
TEST_F(RebuildNamesTest, WithoutBirthTimesAKilledRebuildsTemporaryIsTakenOver) {
  constexpr int kKills = 3;
  const std::string path = Path("ORDERS1.DAT");
  for (FileTimes times : kWithoutBirthTimes) {
    SCOPED_TRACE(FileTimesText(times));
    for (const std::string& name : Files(dir.Path())) std::remove(Path(name).c_str());
    const Records expected = MakeFile(path, 1, 3000);
    for (int kill = 0; kill < kKills; ++kill) {
      WithoutBirthTimesIo killer(times, WithoutBirthTimesIo::Kill::kAtTheTemporarysSync);
      ASSERT_EQ(CompactInChild(path, killer), -SIGKILL) << "kill " << kill;
    }
    WithoutBirthTimesIo io(times);
    EXPECT_EQ(CompactHere(path, io), "");
    EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"ORDERS1.DAT"});
    std::string failure;
    EXPECT_TRUE(ReadFile(path, failure) == expected);
    EXPECT_TRUE(failure.empty()) << failure;
  }
}

// A file system, or a security policy, that will not give a file a second
// name refuses link(2) with its own error (EACCES where a policy or a FUSE
// file system forbids it, EMLINK where the file has all the names it may
// have, EPERM, ENOSYS, EOPNOTSUPP or EXDEV elsewhere): a compaction goes the
// road without a second name, whether renames without replacing work or
// not, keeps every record and leaves nothing beside the file. An
// input/output error or a full disk fails it, and the file stays as it was.
TEST_F(RebuildNamesTest, ACompactionGoesWithoutASecondNameWhereTheFileSystemRefusesOne) {
  class RefusingLinksIo : public TimesIo {
   public:
    RefusingLinksIo(int error, bool renamesWithoutReplacing)
        : m_error(error), m_renamesWithoutReplacing(renamesWithoutReplacing) {}
    int Sync(int) override { return 0; }
    int Link(const std::string&, const std::string&) override {
      errno = m_error;
      return -1;
    }
    int RenameNoReplace(const std::string& from, const std::string& to) override {
      return m_renamesWithoutReplacing ? FileIo::RenameNoReplace(from, to)
                                       : CannotRenameWithoutReplacing();
    }

   private:
    int m_error;
    bool m_renamesWithoutReplacing;
  };
  const std::string path = Path("ORDERS1.DAT");
  for (bool renamesWithoutReplacing : {true, false}) {
    for (int error : {EACCES, EMLINK, EPERM, ENOSYS, EOPNOTSUPP, EXDEV, EIO, ENOSPC}) {
      SCOPED_TRACE(testing::Message()
                   << "link(2) answers " << strerrorname_np(error)
                   << (renamesWithoutReplacing ? ", renames without replacing" : ""));
      for (const std::string& name : Files(dir.Path())) std::remove(Path(name).c_str());
      const Records expected = MakeFile(path, 1, 300);
      const std::vector<unsigned char> before = Bytes(path);
      RefusingLinksIo io(error, renamesWithoutReplacing);
      const std::string failure = CompactHere(path, io);
      if (error == EIO || error == ENOSPC) {
        EXPECT_EQ(failure,
                  "the compaction failed with " + std::to_string(keyedfile::LibraryErrno(error)));
        EXPECT_TRUE(Bytes(path) == before);
      } else {
        EXPECT_EQ(failure, "");
        EXPECT_LT(Bytes(path).size(), before.size()) << "the file was not compacted";
      }
      std::string damage;
      EXPECT_TRUE(ReadFile(path, damage) == expected);
      EXPECT_TRUE(damage.empty()) << damage;
      EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"ORDERS1.DAT"});
    }
  }
}

// On a file system that keeps no birth times, a compaction of a file is
// killed once its mark says which file its temporary replaces, just before
// the rename; hard links work. Another open then commits changes to the
// file (a record rewritten, records added: its change time and length are
// not what the mark recorded). The rename never took place, as the private
// name, which still gives the temporary, tells: the next compaction takes
// the temporary over, every commit stays, and nothing is left beside the
// file.
TEST_F(RebuildNamesTest, WithoutBirthTimesARebuildKilledBeforeItsRenameIsTakenOverAfterACommit) {
  const std::string path = Path("ORDERS1.DAT");
  for (FileTimes times : kWithoutBirthTimes) {
    SCOPED_TRACE(FileTimesText(times));
    for (const std::string& name : Files(dir.Path())) std::remove(Path(name).c_str());
    Records expected = MakeFile(path, 1, 3000);
    WithoutBirthTimesIo killer(times, WithoutBirthTimesIo::Kill::kBeforeReplacing);
    ASSERT_EQ(CompactInChild(path, killer), -SIGKILL);
    ASSERT_TRUE(std::ifstream(Path("ORDERS_A.DAT.tmkrbn")).good());
    WithoutBirthTimesIo io(times);
    keyedfile::FileIo* previous = keyedfile::SetFileIo(&io);
    {
      LetTheFileClockTick();
      CqTromakStatic f;
      ASSERT_TRUE(OpenOld(f, path));
      constexpr int32_t kRewrittenKey = 2, kRewritten = 4242;
      ASSERT_EQ(f.Write(0, &kRewrittenKey, &kRewritten, 4), 1);
      expected[kRewrittenKey] = kRewritten;
      EXPECT_TRUE(AddRecords(f, 5000, 300, expected));
      ASSERT_EQ(f.Close(), 1);
    }
    keyedfile::SetFileIo(previous);
    for (int compaction = 0; compaction < 2; ++compaction) {
      SCOPED_TRACE(testing::Message() << "compaction " << compaction + 1);
      EXPECT_EQ(CompactHere(path, io), "");
      std::string failure;
      EXPECT_TRUE(ReadFile(path, failure) == expected);
      EXPECT_TRUE(failure.empty()) << failure;
      EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"ORDERS1.DAT"});
    }
  }
}

// A rebuild of the build before, cut off while it built its temporary, left
// a mark whose record names that file by device, inode and birth time
// alone, which is no proof where a file system keeps no birth time. Such a
// record is not taken for one: the file under the temporary's name is left
// as it is, the stale mark goes, and the compaction builds under another
// name.
TEST_F(RebuildNamesTest, AMarkOfTheBuildBeforeNeverTakesAFile) {
  const std::string path = Path("ORDERS1.DAT"), temporary = Path("ORDERS_A.DAT");
  const Records expected = MakeFile(path, 1, 40);
  const std::string content = "what the rebuild of the build before left, or the user's own\n";
  { std::ofstream(temporary, std::ios::binary) << content; }
  struct statx sx = {};
  ASSERT_EQ(::statx(AT_FDCWD, temporary.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &sx),
            0);
  // The record as that build wrote it: a tag, the device, inode, birth time
  // and whether it is known, and a checksum of all that.
  unsigned char record[44] = {'T', 'M', 'K', 'R', 'B', 'D', '0', '1'};
  keyedfile::Store64(record + 8,
                     static_cast<int64_t>((uint64_t{sx.stx_dev_major} << 32) | sx.stx_dev_minor));
  keyedfile::Store64(record + 16, static_cast<int64_t>(sx.stx_ino));
  keyedfile::Store64(record + 24, sx.stx_btime.tv_sec);
  keyedfile::StoreWord(record + 32, static_cast<int32_t>(sx.stx_btime.tv_nsec));
  keyedfile::StoreWord(record + 36, (sx.stx_mask & STATX_BTIME) != 0 ? 1 : 0);
  keyedfile::StoreWord(record + 40, static_cast<int32_t>(keyedfile::Checksum(record, 40)));
  std::ofstream(temporary + ".tmkrbd", std::ios::binary)
      .write(reinterpret_cast<const char*>(record), sizeof record);

  CqTromakStatic f;
  ASSERT_TRUE(OpenOld(f, path));
  ASSERT_EQ(f.Compact(), 1) << f.ErrCode(-9999);
  ASSERT_EQ(f.Close(), 1);
  EXPECT_EQ(Text(temporary), content);
  std::string failure;
  EXPECT_TRUE(ReadFile(path, failure) == expected);
  EXPECT_TRUE(failure.empty()) << failure;
  EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"ORDERS1.DAT", "ORDERS_A.DAT"}));
}

}  // namespace
