// One file, several opens, each with its own view of the file (its length,
// its heading, its cached pages, the file its descriptor names): a commit or
// a rollback of another open, a compaction, or a user's copy put in the
// file's place changes the file under an open, which must never then undo,
// overwrite or commit anything on the strength of what it saw before.
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Heading.h"
#include "Library.h"
#include "fault_io.h"
#include "keyed_fixture.h"
#include "shared_files.h"

namespace {
// Told of every journal that the library finds beside a file through
// access(2), in the process that sets it: a test pauses a program there.
void (*g_journalSeen)(const char* path) = nullptr;
}  // namespace

// The program's own access(2), through which the library looks for a journal
// beside a file: it tells g_journalSeen of each one found.
extern "C" int access(const char* path, int mode) noexcept {
  const long found = ::syscall(SYS_access, path, mode);
  if (found == 0 && g_journalSeen && EndsWith(path, ".tmkjrn")) {
    const int error = errno;
    g_journalSeen(path);
    errno = error;
  }
  return static_cast<int>(found);
}

namespace {

using namespace shared_files;

constexpr int32_t kCommitted = 1, kOthers = 2, kUncommitted = 3;

// A seam under which the program is killed at the first sync of a data file
// (the commit's, once the journal is durable and the file written); it is put
// in place for good, in a child that dies under it. It sees the files as the
// seam before it did.
class KilledAtTheDataSync : public keyedfile::FileIo {
 public:
  KilledAtTheDataSync() : m_previous(keyedfile::SetFileIo(this)) {}
  int Sync(int fd) override {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !EndsWith(PathOf(fd), ".tmkjrn"))
      ::raise(SIGKILL);
    return 0;
  }
  int Fstat(int fd, struct stat& result) override { return m_previous->Fstat(fd, result); }
  int Statx(int dirFd, const char* path, int flags, unsigned int mask,
            struct statx& result) override {
    return m_previous->Statx(dirFd, path, flags, mask, result);
  }

 private:
  keyedfile::FileIo* m_previous;
};

// A seam that answers as a file system that keeps times in whole seconds and
// no birth times; syncs cost nothing. In place while it lives (in a child
// that forks under it, for the child too).
class WholeSecondsIo : public NoSyncIo {
 public:
  WholeSecondsIo() : m_previous(keyedfile::SetFileIo(this)) {}
  ~WholeSecondsIo() override { keyedfile::SetFileIo(m_previous); }
  WholeSecondsIo(const WholeSecondsIo&) = delete;
  WholeSecondsIo& operator=(const WholeSecondsIo&) = delete;
  int Fstat(int fd, struct stat& result) override {
    const int got = FileIo::Fstat(fd, result);
    AsWholeSecondsWithoutBirthTimes(result);
    return got;
  }
  int Statx(int dirFd, const char* path, int flags, unsigned int mask,
            struct statx& result) override {
    const int got = FileIo::Statx(dirFd, path, flags, mask, result);
    AsWholeSecondsWithoutBirthTimes(result);
    return got;
  }

 private:
  keyedfile::FileIo* m_previous;
};

// How the file system of a test answers: as this one does, or as one that
// keeps whole seconds and no birth times.
enum class Times { kAsTheyAre, kWholeSecondsWithoutBirthTimes };
constexpr Times kTimes[] = {Times::kAsTheyAre, Times::kWholeSecondsWithoutBirthTimes};
const char* NameOf(Times times) {
  return times == Times::kAsTheyAre ? "times as the file system keeps them"
                                    : "whole seconds, no birth times";
}

// How a flush is cut short at the data file's sync: the sync fails and the
// open is closed, which rolls its changes back; or the program is killed
// there, and the next open rolls them back.
enum class Cut { kFailedThenClosed, kKilled };
constexpr Cut kCuts[] = {Cut::kFailedThenClosed, Cut::kKilled};
const char* NameOf(Cut cut) {
  return cut == Cut::kKilled ? "killed at the data file's sync"
                             : "the data file's sync fails and the open is closed";
}

// An open by open (deny none) of the file; then between, which other opens
// do meanwhile; then change on that open, whose flush is cut as cut says. A
// killed open runs in a child process.
void CutFlush(Cut cut, const std::function<bool(CqTromakStatic&)>& open,
              const std::function<void()>& between,
              const std::function<bool(CqTromakStatic&)>& change) {
  if (cut == Cut::kFailedThenClosed) {
    CqTromakStatic f;
    ASSERT_TRUE(open(f));
    between();
    ASSERT_TRUE(change(f));
    {
      FaultIo io(FaultIo::Mode::Count, 0);
      io.FailCalls(FaultIo::Call::kDataSync, 1, 1);
      EXPECT_EQ(f.Flush(), 0);
    }
    f.Close();
    return;
  }
  Child child([&](Child& parent) {
    CqTromakStatic f;
    if (!open(f) || !parent.Tell('o') || parent.Await() != 'g' || !change(f)) _exit(1);
    KilledAtTheDataSync io;
    f.Flush();
    _exit(2);
  });
  ASSERT_TRUE(child.Started());
  ASSERT_EQ(child.Await(), 'o') << "the open failed";
  between();
  ASSERT_TRUE(child.Tell('g'));
  EXPECT_EQ(child.Wait(), -SIGKILL) << "the change failed, or its flush was not cut";
}

// A writer (with share) writes value under the keys [0, count) through to
// the file, under its journal, and is killed before it flushes: its journal
// stays beside the file.
void KilledWriter(const std::string& path, int share, int32_t count, int32_t value) {
  Child writer([&](Child& parent) {
    CqTromakStatic f;
    if (!OpenWriter(f, path, share) || f.UseBuffer(0) != 1 || !WriteKeys(f, 0, count, value) ||
        !parent.Tell('w'))
      _exit(1);
    parent.Await();
    _exit(2);
  });
  ASSERT_EQ(writer.Await(), 'w') << "the writer failed";
  writer.Kill();
  ASSERT_TRUE(std::ifstream(path + ".tmkjrn").good());
}

// Returns once the coarse clock, by which an open tells whether its look at
// a file came after the file's last change, has passed the change time of
// the file at path.
void PassTheTickOfLastChange(const std::string& path) {
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  for (;;) {
    struct timespec now {};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME_COARSE, &now), 0);
    if (now.tv_sec > st.st_ctim.tv_sec ||
        (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec))
      return;
    ::sched_yield();
  }
}

// The committed word file of the tests on bytes: kWordBytes of 'A'.
constexpr long kWordBytes = 8192;
const std::vector<unsigned char> kWords(kWordBytes, 'A');

// Opens the word file at path on f for reading and writing with share.
bool OpenWords(CqDirectFileStatic& f, const std::string& path, int share) {
  return f.OpenDF(path.c_str(), 1, nullptr, 1, 2, share) == 1;
}

// An open of a keyed file that others may write, read and write.
bool OpenShared(CqTromakStatic& f, const std::string& path) {
  return OpenWriter(f, path, keyedfile::kDenyNone);
}

// The file passes its check, as an open for writing finds it.
bool PassesCheck(const std::string& path) {
  CqTromakStatic f;
  return f.Open(path.c_str(), 1, 2, nullptr, 1, 2, -1, nullptr) == 1 && f.CheckFile(0) == 1 &&
         f.Close() == 1;
}

class SharedViewsTest : public KeyedTest {
 protected:
  // A writer (deny none) killed at the data file's sync in its flush, its
  // journal beside the file at path, and at copy a copy of the file as it was
  // before the writer's last commit, of the same length and the same first and
  // last 4 KB: the commit changed a record in the middle of the file. Where
  // newFile, the writer was making the file new, and the copy is a keyed file
  // of its own. *own receives what the file holds once its journal is
  // applied, *copied what the copy holds.
  static void LeaveACopyAndAKilledWriter(const std::string& path, const std::string& copy,
                                         bool newFile, Records* own, Records* copied) {
    constexpr int32_t kCopyKeys = 300, kNewFileKeys = 50;
    constexpr int32_t kKeys = 3000, kCommittedKey = 1500, kChangedKey = 1501, kLastCommit = 77777;
    constexpr std::ptrdiff_t kPrinted = 4096;
    std::remove(path.c_str());
    std::remove(copy.c_str());
    if (newFile) {
      *own = Records();
      *copied = MakeKeyed(copy, kCopyKeys, kCommitted);
    } else {
      *own = *copied = MakeKeyed(path, kKeys, kCommitted);
      std::filesystem::copy_file(path, copy);
      CqTromakStatic f;
      ASSERT_TRUE(OpenShared(f, path));
      ASSERT_EQ(f.Write(0, &kCommittedKey, &kLastCommit, 4), 1);
      ASSERT_EQ(f.Close(), 1);
      (*own)[kCommittedKey] = kLastCommit;
      const std::vector<unsigned char> ownBytes = Bytes(path), copyBytes = Bytes(copy);
      ASSERT_EQ(ownBytes.size(), copyBytes.size());
      ASSERT_TRUE(std::equal(ownBytes.begin(), ownBytes.begin() + kPrinted, copyBytes.begin()));
      ASSERT_TRUE(
          std::equal(ownBytes.end() - kPrinted, ownBytes.end(), copyBytes.end() - kPrinted));
    }
    CutFlush(
        Cut::kKilled,
        [&](CqTromakStatic& f) {
          CqFileLayout layout = IntKeys();
          return newFile
                     ? f.Open(path.c_str(), 1, 2, nullptr, 2, 2, keyedfile::kDenyNone, &layout) == 1
                     : OpenShared(f, path);
        },
        [] {},
        [&](CqTromakStatic& f) {
          return newFile ? WriteKeys(f, 0, kNewFileKeys, kUncommitted)
                         : f.Write(0, &kChangedKey, &kUncommitted, 4) == 1;
        });
    ASSERT_TRUE(std::ifstream(path + ".tmkjrn").good());
  }
};

// An open (deny none) whose change is rolled back after another open
// committed more of the file: the rollback cuts the file back to the length
// of the last commit, which is the other open's, and keeps every byte and
// record that the other open added.
TEST_F(SharedViewsTest, ARollbackKeepsWhatAnotherOpenCommittedMeanwhile) {
  constexpr int32_t kKeys = 2000, kAdded = 400;
  constexpr long kBytes = 4096;
  for (const Cut cut : kCuts) {
    for (const bool keyed : {false, true}) {
      SCOPED_TRACE(testing::Message() << (keyed ? "keyed file, " : "word file, ") << NameOf(cut));
      const std::string path = Path(keyed ? "shared.dat" : "words.dat");
      std::remove(path.c_str());
      Records expected;
      std::vector<unsigned char> expectedBytes(kBytes, 'c');
      if (keyed) {
        expected = MakeKeyed(path, kKeys, kCommitted);
      } else {
        MakeWordFile(path, expectedBytes);
        expectedBytes.resize(2 * kBytes, 'x');
      }
      // Another open adds records, or bytes past the end, and commits them.
      auto others = [&] {
        CqTromakStatic other;
        if (keyed) {
          ASSERT_TRUE(OpenShared(other, path));
          ASSERT_TRUE(WriteKeys(other, kKeys, kKeys + kAdded, kOthers));
          for (int32_t key = kKeys; key < kKeys + kAdded; ++key) expected[key] = kOthers;
        } else {
          ASSERT_EQ(other.OpenDF(path.c_str(), 1, nullptr, 1, 2, keyedfile::kDenyNone), 1);
          ASSERT_EQ(other.Write(expectedBytes.data() + kBytes, kBytes, kBytes), 1);
        }
        ASSERT_EQ(other.Close(), 1);
      };
      CutFlush(
          cut,
          [&](CqTromakStatic& f) {
            return keyed ? OpenShared(f, path)
                         : f.OpenDF(path.c_str(), 1, nullptr, 1, 2, keyedfile::kDenyNone) == 1;
          },
          others,
          [&](CqTromakStatic& f) {
            const int32_t key = 0;
            return keyed ? f.Write(0, &key, &kUncommitted, 4) == 1 : f.Write("y", 0L, 1L) == 1;
          });
      if (keyed) {
        const Records found = ReadAll(path);
        EXPECT_EQ(found.size(), expected.size());
        EXPECT_TRUE(found == expected);
        EXPECT_TRUE(PassesCheck(path));
      } else {
        CqDirectFileStatic reopened;  // rolls back what a kill left
        ASSERT_EQ(reopened.OpenDF(path.c_str(), 1, nullptr, 1, 0, -1), 1);
        ASSERT_EQ(reopened.Close(), 1);
        const std::vector<unsigned char> found = Bytes(path);
        EXPECT_EQ(found.size(), expectedBytes.size());
        EXPECT_TRUE(found == expectedBytes);
      }
      EXPECT_FALSE(std::ifstream(path + ".tmkjrn").good());
    }
  }
}

// Two opens (deny none) that take turns adding keyed records, each flushing
// its own: each allocates after what the other committed, and the file
// holds every record of both.
TEST_F(SharedViewsTest, OpensThatAddKeyedRecordsInTurnKeepEachOthers) {
  constexpr int32_t kKeys = 1000, kPerTurn = 150, kTurns = 3;
  const std::string path = Path("shared.dat");
  Records expected = MakeKeyed(path, kKeys, kCommitted);
  CqTromakStatic first, second;
  ASSERT_TRUE(OpenShared(first, path));
  ASSERT_TRUE(OpenShared(second, path));
  int32_t next = kKeys;
  for (int turn = 0; turn < kTurns; ++turn) {
    for (CqTromakStatic* f : {&first, &second}) {
      const int32_t value = 10 * turn + (f == &first ? 1 : 2);
      ASSERT_TRUE(WriteKeys(*f, next, next + kPerTurn, value))
          << "turn " << turn << ", status " << f->ErrCode(-9999);
      ASSERT_EQ(f->Flush(), 1) << "turn " << turn << ", status " << f->ErrCode(-9999);
      for (int32_t key = next; key < next + kPerTurn; ++key) expected[key] = value;
      next += kPerTurn;
    }
  }
  ASSERT_EQ(first.Close(), 1);
  ASSERT_EQ(second.Close(), 1);
  const Records found = ReadAll(path);
  EXPECT_EQ(found.size(), expected.size());
  EXPECT_TRUE(found == expected);
  EXPECT_TRUE(PassesCheck(path));
}

// An open (deny none) reads bytes that another open had written and not
// committed; that other open's changes are then rolled back (by another
// open after a kill, or by its own close after a failed flush). The first
// open's change in the same page commits its own byte and the committed
// bytes around it, never the rolled-back ones.
TEST_F(SharedViewsTest, BytesReadBeforeAnotherOpensRollbackAreNeverCommitted) {
  const char changed[] = "BBBB";
  for (const Cut cut : kCuts) {
    SCOPED_TRACE(NameOf(cut));
    const std::string path = Path("words.dat");
    std::remove(path.c_str());
    std::vector<unsigned char> expected = kWords;
    MakeWordFile(path, expected);
    CqDirectFileStatic reader;
    ASSERT_TRUE(OpenWords(reader, path, keyedfile::kDenyNone));
    // Another open writes through to the file, under its journal.
    auto writeThrough = [&](CqDirectFileStatic& other) {
      return OpenWords(other, path, keyedfile::kDenyNone) && other.UseBuffer(0) == 1 &&
             other.Write(changed, 0L, 4L) == 1;
    };
    auto readChanged = [&] {
      char seen[4] = {};
      ASSERT_EQ(reader.Read(seen, 0L, 4L), 1);
      ASSERT_EQ(std::string(seen, 4), "BBBB") << "the other open's change is not on the disk";
    };
    if (cut == Cut::kFailedThenClosed) {
      CqDirectFileStatic other;
      ASSERT_TRUE(writeThrough(other));
      readChanged();
      {
        FaultIo io(FaultIo::Mode::Count, 0);
        io.FailCalls(FaultIo::Call::kDataSync, 1, 1);
        EXPECT_EQ(other.Flush(), 0);
      }
      other.Close();
    } else {
      Child child([&](Child& parent) {
        CqDirectFileStatic other;
        if (!writeThrough(other) || !parent.Tell('w')) _exit(1);
        parent.Await();
        _exit(2);
      });
      ASSERT_EQ(child.Await(), 'w') << "the other open failed";
      readChanged();
      child.Kill();
      CqDirectFileStatic next;  // rolls the killed open's journal back
      ASSERT_EQ(next.OpenDF(path.c_str(), 1, nullptr, 1, 0, keyedfile::kDenyNone), 1);
      ASSERT_EQ(next.Close(), 1);
    }
    ASSERT_TRUE(Bytes(path) == expected) << "the other open's change was not rolled back";

    EXPECT_EQ(reader.Write("r", 100L, 1L), 1);
    EXPECT_EQ(reader.Flush(), 1);
    EXPECT_EQ(reader.Close(), 1);
    expected[100] = 'r';
    const std::vector<unsigned char> found = Bytes(path);
    EXPECT_EQ(std::string(found.begin(), found.begin() + 4), "AAAA");
    EXPECT_TRUE(found == expected);
  }
}

// An open that has its descriptor but not yet its share locks when another
// open compacts the file (nobody holds the old file then, so the compaction
// goes ahead and renames the rebuilt file over it): it opens again, on the
// rebuilt file, and its records go there. Also where one of the two opens
// names the file through a symbolic link ("link.dat").
TEST_F(SharedViewsTest, AnOpenThatACompactionOvertakesWorksOnTheRebuiltFile) {
  constexpr int32_t kKeys = 300, kLateKey = 5000, kLate = 9;
  const std::string path = Path("shared.dat"), link = Path("link.dat");
  struct Row {
    const std::string &compacting, &late;
  };
  for (const Row row : {Row{path, path}, Row{link, path}, Row{path, link}}) {
    SCOPED_TRACE(testing::Message()
                 << "compacted through " << row.compacting << ", opened late through " << row.late);
    std::remove(path.c_str());
    std::remove(link.c_str());
    ASSERT_EQ(::symlink("shared.dat", link.c_str()), 0);
    Records expected = MakeKeyed(path, kKeys, kCommitted);
    CqTromakStatic compacting, late;
    {
      HookIo io;
      bool compacted = false;
      io.opened = [&](const std::string& name) {
        if (compacted || name != row.late) return;
        compacted = true;
        ASSERT_TRUE(OpenShared(compacting, row.compacting));
        ASSERT_EQ(compacting.Compact(), 1);
      };
      ASSERT_TRUE(OpenShared(late, row.late));
      ASSERT_TRUE(compacted);
    }
    EXPECT_EQ(late.Write(0, &kLateKey, &kLate, 4), 1);
    EXPECT_EQ(late.Flush(), 1);
    EXPECT_EQ(late.Close(), 1);
    EXPECT_EQ(compacting.Close(), 1);
    expected[kLateKey] = kLate;
    for (const std::string& name : {path, link}) {
      const Records found = ReadAll(name);
      EXPECT_EQ(found.size(), expected.size()) << name;
      EXPECT_TRUE(found == expected) << name;
    }
    EXPECT_TRUE(PassesCheck(path));
    EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"link.dat", "shared.dat"}));
  }
}

// A writer is killed with its journal beside the file; the user then puts a
// copy of an older file in the file's place. The journal was made for the
// file that is gone: the next open leaves the copy as it is and drops the
// journal.
TEST_F(SharedViewsTest, AJournalIsAppliedOnlyToTheFileItWasMadeFor) {
  constexpr int32_t kKeys = 3000, kBackupKeys = 1500, kBackup = 7;
  const std::string path = Path("shared.dat"), backup = Path("backup.dat");
  const Records backupRecords = MakeKeyed(backup, kBackupKeys, kBackup);
  const std::vector<unsigned char> backupBytes = Bytes(backup);
  MakeKeyed(path, kKeys, kCommitted);
  KilledWriter(path, keyedfile::kDenyWrite, kKeys, kUncommitted);
  ASSERT_EQ(std::rename(backup.c_str(), path.c_str()), 0);

  const Records found = ReadAll(path);
  EXPECT_EQ(found.size(), backupRecords.size());
  EXPECT_TRUE(found == backupRecords);
  EXPECT_TRUE(Bytes(path) == backupBytes);
  EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"shared.dat"});
}

// A writer is killed at the data file's sync in its flush, its journal
// beside the file; then a copy may be put in the file's place (renamed over
// it). The journal is applied to its own file, a new one too (which goes
// back to empty), and never to the copy, which its print cannot tell from
// its own file: the print of a new file's journal covers nothing, and a copy
// taken before the last commit of a record in the middle of the file has the
// same length and the same first and last 4 KB.
TEST_F(SharedViewsTest, AJournalIsAppliedToItsOwnFileAndToNoCopyOfIt) {
  for (const Times times : kTimes) {
    std::unique_ptr<WholeSecondsIo> io;
    if (times == Times::kWholeSecondsWithoutBirthTimes) io = std::make_unique<WholeSecondsIo>();
    for (const bool newFile : {true, false}) {
      for (const bool replaced : {true, false}) {
        SCOPED_TRACE(testing::Message()
                     << NameOf(times) << (newFile ? ", a new file" : ", a file of 3,000 records")
                     << (replaced ? ", a copy put in its place" : ", the file left as it is"));
        const std::string path = Path("shared.dat"), copy = Path("copy.dat");
        // What the file holds once the killed writer's journal is applied.
        Records own, copied;
        LeaveACopyAndAKilledWriter(path, copy, newFile, &own, &copied);
        if (HasFatalFailure()) return;
        if (replaced) {
          ASSERT_EQ(std::rename(copy.c_str(), path.c_str()), 0);
        }
        const std::vector<unsigned char> before = Bytes(path);
        const Records found = ReadAll(path);
        if (replaced) {
          EXPECT_TRUE(found == copied) << found.size() << " records";
          EXPECT_TRUE(Bytes(path) == before);
        } else if (newFile) {
          EXPECT_EQ(Bytes(path).size(), 0u);
        } else {
          EXPECT_TRUE(found == own);
        }
        EXPECT_FALSE(std::ifstream(path + ".tmkjrn").good());
      }
    }
  }
}

// A writer is killed at the data file's sync in its flush, its journal
// beside the file; then a backup is copied over the file in place (the same
// file, cut and written anew, as cp does). Nothing tells such a copy from
// the writer's own half-written file but the print, which a backup taken
// before a change in the middle of the file (or of a file the writer was
// making new, whose print covers nothing) passes: the journal is applied to
// it, and the backup gets the newer file's record, or is cut to nothing. A
// backup put back once the file has been opened, or its journal removed,
// stays as it was.
TEST_F(SharedViewsTest, ABackupCopiedOverAFileInPlaceIsRolledBackUnlessItsJournalIsGone) {
  enum class Before { kNothing, kAnOpen, kTheJournalsRemoval };
  for (const bool newFile : {true, false}) {
    for (const Before before : {Before::kNothing, Before::kAnOpen, Before::kTheJournalsRemoval}) {
      SCOPED_TRACE(testing::Message()
                   << (newFile ? "a new file" : "a file of 3,000 records") << ", put back after "
                   << (before == Before::kNothing  ? "nothing"
                       : before == Before::kAnOpen ? "an open"
                                                   : "the journal's removal"));
      const std::string path = Path("shared.dat"), backup = Path("backup.dat");
      Records newer, backedUp;
      LeaveACopyAndAKilledWriter(path, backup, newFile, &newer, &backedUp);
      if (HasFatalFailure()) return;
      if (before == Before::kAnOpen) {
        // (A new file, rolled back, is empty: no keyed file yet.)
        CqDirectFileStatic f;
        ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 1, 0, -1), 1);
        EXPECT_EQ(f.Close(), 1);
      } else if (before == Before::kTheJournalsRemoval) {
        ASSERT_EQ(std::remove((path + ".tmkjrn").c_str()), 0);
      }
      struct stat was {
      }, is{};
      ASSERT_EQ(::stat(path.c_str(), &was), 0);
      const std::vector<unsigned char> backupBytes = Bytes(backup);
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(backupBytes.data()),
                 static_cast<std::streamsize>(backupBytes.size()));
      ASSERT_EQ(::stat(path.c_str(), &is), 0);
      ASSERT_EQ(is.st_ino, was.st_ino) << "the backup was not copied in place";
      const Records found = ReadAll(path);
      if (before != Before::kNothing) {
        EXPECT_TRUE(found == backedUp) << found.size() << " records";
        EXPECT_TRUE(Bytes(path) == backupBytes);
      } else if (newFile) {
        EXPECT_EQ(Bytes(path).size(), 0u);
      } else {
        EXPECT_TRUE(found == newer) << found.size() << " records";
      }
      EXPECT_FALSE(std::ifstream(path + ".tmkjrn").good());
    }
  }
}

// Returns once the coarse clock has left the second in which the file at
// path last changed: a file system that keeps whole seconds stamps a later
// change with a later second.
void LeaveTheSecondOfLastChange(const std::string& path) {
  constexpr useconds_t kNap = 10000;
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  for (;;) {
    struct timespec now {};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME_COARSE, &now), 0);
    if (now.tv_sec > st.st_ctim.tv_sec) return;
    ::usleep(kNap);
  }
}

// 16 KB in the middle of a keyed file are overwritten outside the library,
// with nobody else at the file, on a file system that keeps whole seconds.
// An open (deny none) that reads every record, five times over, and goes on
// after a short write (-18) as a caller that retries does, hears of the
// damage (-90): a look within the second of the file's last change could not
// tell the damage from another open's commit in that second, so at most one
// read fails as a short write first. A writer then marks the file damaged; a
// reader leaves it as it is.
TEST_F(SharedViewsTest, DamageIsReportedOnceNothingElseChangesTheFile) {
  constexpr int32_t kKeys = 3000;
  constexpr long kDamageAt = 40960, kDamagedBytes = 16384;
  constexpr int kPasses = 5;
  constexpr unsigned char kGarbage = 0xA5;
  constexpr int kAccessRead = 0, kAccessWrite = 2;
  WholeSecondsIo io;
  for (const int access : {kAccessRead, kAccessWrite}) {
    SCOPED_TRACE(access == kAccessWrite ? "a writer" : "a reader");
    const std::string path = Path("damaged.dat");
    std::remove(path.c_str());
    MakeKeyed(path, kKeys, kCommitted);
    ASSERT_GT(static_cast<long>(Bytes(path).size()), kDamageAt + kDamagedBytes);
    {
      std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
      file.seekp(kDamageAt);
      const std::vector<char> garbage(kDamagedBytes, static_cast<char>(kGarbage));
      file.write(garbage.data(), kDamagedBytes);
    }
    CqTromakStatic f;
    ASSERT_EQ(f.Open(path.c_str(), 1, 2, nullptr, 1, access, keyedfile::kDenyNone, nullptr), 1);
    LeaveTheSecondOfLastChange(path);
    int shortWrites = 0;
    bool damaged = false;
    for (int pass = 0; pass < kPasses && !damaged; ++pass) {
      for (int32_t key = 0; key < kKeys && !damaged; ++key) {
        int32_t record = 0;
        if (f.Get(0, &key, &record) == 4) continue;
        damaged = f.ErrCode(-9999) == keyedfile::kDamaged;
        shortWrites += f.ErrCode(-9999) == keyedfile::kShortWrite;
      }
    }
    EXPECT_TRUE(damaged) << shortWrites << " reads failed as short writes";
    EXPECT_LE(shortWrites, 1);
    EXPECT_FALSE(f.IsOpen());
    CqTromakStatic again;
    const int opened = again.Open(path.c_str(), 1, 2, nullptr, 1, 2, -1, nullptr);
    if (access == kAccessWrite) {
      EXPECT_EQ(opened, 0);
      EXPECT_EQ(again.ErrCode(-9999), keyedfile::kDamaged);
    } else {
      EXPECT_EQ(opened, 1) << "a reader marked the file";
    }
  }
}

// An open (deny none, for reading and writing or for reading only) compacts
// the file beside the journal of a writer that was killed: the compaction
// copies the last commit, not the killed writer's changes, and no journal
// of the old file outlives it.
TEST_F(SharedViewsTest, ACompactionRollsBackAKilledWritersJournalFirst) {
  constexpr int32_t kKeys = 2700, kRewritten = 270;
  for (const int access : {2, 0}) {
    SCOPED_TRACE(access == 2 ? "the compacting open reads and writes" : "it only reads");
    const std::string path = Path("shared.dat");
    std::remove(path.c_str());
    const Records expected = MakeKeyed(path, kKeys, kCommitted);
    CqTromakStatic compacting;
    ASSERT_EQ(
        compacting.Open(path.c_str(), 1, 2, nullptr, 1, access, keyedfile::kDenyNone, nullptr), 1);
    KilledWriter(path, keyedfile::kDenyNone, kRewritten, kUncommitted);
    EXPECT_EQ(compacting.Compact(), 1);
    EXPECT_EQ(compacting.Close(), 1);
    ExpectHolds(path, expected, kUncommitted);
    EXPECT_TRUE(PassesCheck(path));
    EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"shared.dat"});
  }
}

// A reader's open sees a running writer's journal and, just as the writer
// commits, looks whether its writer is gone. Whatever it finds then, the
// writer's next change, flush and close go through.
TEST_F(SharedViewsTest, AReadersOpenNeverFailsARunningWriter) {
  const std::string path = Path("words.dat");
  MakeWordFile(path, kWords);
  CqDirectFileStatic writer;
  ASSERT_TRUE(OpenWords(writer, path, keyedfile::kDenyWrite));
  ASSERT_EQ(writer.UseBuffer(0), 1);
  ASSERT_EQ(writer.Write("BBBB", 0L, 4L), 1);
  ASSERT_TRUE(std::ifstream(path + ".tmkjrn").good());

  // The reader tells the test when it has seen the journal, and when it
  // removes one (while it holds the journal's lock); it waits for the test
  // after each.
  static Child* parentOfReader = nullptr;
  class ReaderIo : public NoSyncIo {
   public:
    int Remove(const std::string& name) override {
      if (EndsWith(name, ".tmkjrn") &&
          (!parentOfReader->Tell('h') || parentOfReader->Await() != 'g'))
        _exit(1);
      return NoSyncIo::Remove(name);
    }
  };
  Child reader([&](Child& parent) {
    parentOfReader = &parent;
    g_journalSeen = [](const char*) {
      g_journalSeen = nullptr;
      if (!parentOfReader->Tell('s') || parentOfReader->Await() != 'g') _exit(1);
    };
    ReaderIo io;
    keyedfile::SetFileIo(&io);
    CqDirectFileStatic f;
    const bool opened = f.OpenDF(path.c_str(), 1, nullptr, 1, 0, keyedfile::kDenyNone) == 1;
    if (!parent.Tell(opened ? 'o' : 'f')) _exit(1);
    parent.Await();
    _exit(0);
  });
  ASSERT_EQ(reader.Await(), 's') << "the reader did not see the journal";
  ASSERT_EQ(writer.Flush(), 1);
  ASSERT_TRUE(reader.Tell('g'));
  char step = reader.Await();
  int written = -1;
  if (step == 'h') {
    // The reader holds the journal's lock now.
    written = writer.Write("CCCC", 4L, 4L);
    ASSERT_TRUE(reader.Tell('g'));
    step = reader.Await();
  }
  EXPECT_EQ(step, 'o') << "the reader's open failed";
  if (written < 0) written = writer.Write("CCCC", 4L, 4L);
  EXPECT_EQ(written, 1) << "status " << writer.ErrCode(-9999);
  EXPECT_EQ(writer.Flush(), 1) << "status " << writer.ErrCode(-9999);
  EXPECT_EQ(writer.Close(), 1) << "status " << writer.ErrCode(-9999);
  reader.Tell('e');
  EXPECT_EQ(reader.Wait(), 0);
  std::vector<unsigned char> expected = kWords;
  for (int i = 0; i < 4; ++i) expected[i] = 'B', expected[4 + i] = 'C';
  EXPECT_TRUE(Bytes(path) == expected);
}

// An open (deny none) empties a word file; a writer killed meanwhile leaves
// its journal beside it. Every flush of the first open that reports success
// leaves the file empty, as that open made it.
TEST_F(SharedViewsTest, AFlushThatReportsAnEmptiedFileLeavesItEmpty) {
  const std::string path = Path("words.dat");
  MakeWordFile(path, kWords);
  CqDirectFileStatic emptying;
  ASSERT_TRUE(OpenWords(emptying, path, keyedfile::kDenyNone));
  ASSERT_EQ(emptying.Empty(), 1);
  {
    Child writer([&](Child& parent) {
      CqDirectFileStatic f;
      const bool wrote = OpenWords(f, path, keyedfile::kDenyNone) && f.UseBuffer(0) == 1 &&
                         f.Write("ZZZZ", 0L, 4L) == 1;
      if (!parent.Tell(wrote ? 'w' : 'f')) _exit(1);
      parent.Await();
      _exit(2);
    });
    ASSERT_NE(writer.Await(), 0);
    writer.Kill();
  }
  int reported = 0;
  for (int flush = 1; flush <= 2; ++flush) {
    SCOPED_TRACE(testing::Message() << "flush " << flush);
    if (emptying.Flush() != 1) continue;
    ++reported;
    EXPECT_EQ(Bytes(path).size(), 0u) << "a flush reported the emptied file committed";
  }
  EXPECT_GT(reported, 0);
  EXPECT_EQ(emptying.Close(), 1);
  EXPECT_EQ(Bytes(path).size(), 0u);
  EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"words.dat"});
}

// An open (deny none) has read a keyed file through a small cache when
// another open changes the file: it adds records before them and commits,
// which moves the blocks that the first open holds; or it is killed in the
// middle of its changes, some of them written back to the file, beside its
// journal, as they left its own small cache. What the first open then finds
// amiss (its old blocks beside new ones, or changes written in part) is no
// damage: it neither marks nor closes the file, it rolls a killed writer's
// journal back, a read reports at most a short write (-18), and read again
// it gives the committed record. A reader and a writer alike, on a file system
// that keeps parts of seconds and on one that keeps whole seconds.
TEST_F(SharedViewsTest, WhatAReadMeetsOfAnotherOpensChangesIsNoDamage) {
  constexpr int32_t kKeys = 3000, kEvery = 7, kAdded = 2000, kRewritten = 176;
  constexpr int kSmallCacheBuffers = 2;
  constexpr long kSmallCacheBytes = 1024;
  constexpr int kAccessRead = 0, kAccessWrite = 2;
  enum class Meanwhile { kCommitted, kKilled };
  for (const Times times : kTimes) {
    std::unique_ptr<WholeSecondsIo> io;
    if (times == Times::kWholeSecondsWithoutBirthTimes) io = std::make_unique<WholeSecondsIo>();
    for (const Meanwhile meanwhile : {Meanwhile::kCommitted, Meanwhile::kKilled}) {
      for (const int access : {kAccessWrite, kAccessRead}) {
        SCOPED_TRACE(testing::Message()
                     << (access == kAccessWrite ? "a writer" : "a reader") << ", "
                     << (meanwhile == Meanwhile::kCommitted ? "another open's commit"
                                                            : "a killed writer's changes")
                     << ", " << NameOf(times));
        const std::string path = Path("shared.dat");
        std::remove(path.c_str());
        Records expected;
        {
          CqTromakStatic f;
          CqFileLayout layout = IntKeys();
          ASSERT_EQ(f.Open(path.c_str(), 1, 2, nullptr, 2, 2, -1, &layout), 1);
          for (int32_t key = 0; key < kKeys; key += kEvery) {
            ASSERT_EQ(f.Write(0, &key, &kCommitted, 4), 1);
            expected[key] = kCommitted;
          }
          ASSERT_EQ(f.Close(), 1);
        }
        CqTromakStatic first;
        ASSERT_EQ(first.Open(path.c_str(), 1, 2, nullptr, 1, access, keyedfile::kDenyNone, nullptr),
                  1);
        ASSERT_EQ(first.SetBufferSize(kSmallCacheBuffers, kSmallCacheBytes), 1);
        int32_t record = 0;
        for (int32_t key = 0; key < kKeys; key += kEvery) ASSERT_EQ(first.Get(0, &key, &record), 4);
        if (meanwhile == Meanwhile::kCommitted) {
          CqTromakStatic other;
          ASSERT_TRUE(OpenShared(other, path));
          ASSERT_TRUE(WriteKeys(other, -kAdded, 0, kOthers));
          ASSERT_EQ(other.Close(), 1);
          for (int32_t key = -kAdded; key < 0; ++key) expected[key] = kOthers;
        } else {
          // The killed writer adds keys between the committed ones.
          Child writer([&](Child& parent) {
            setenv("TESSMAR_TROMAK_HELD_KB", "0", 1);
            CqTromakStatic f;
            if (!OpenShared(f, path) || f.SetBufferSize(kSmallCacheBuffers, kSmallCacheBytes) != 1)
              _exit(1);
            for (int32_t key = 0; key < kRewritten; ++key)
              if (key % kEvery != 0 && f.Write(0, &key, &kUncommitted, 4) != 1) _exit(1);
            parent.Tell('w');
            parent.Await();
            _exit(2);
          });
          ASSERT_EQ(writer.Await(), 'w') << "the writer failed";
          writer.Kill();
          ASSERT_TRUE(std::ifstream(path + ".tmkjrn").good());
        }
        // A look at the file within the clock's tick of its last change does
        // not trust what it sees: the reads come once the tick is past, when
        // the open can tell whether the file changed since it looked.
        PassTheTickOfLastChange(path);
        int damaged = 0, missed = 0;
        for (int32_t key = 0; key < kKeys; key += kEvery) {
          long got = first.Get(0, &key, &record);
          if (got != 4 && first.ErrCode(-9999) == keyedfile::kShortWrite)
            got = first.Get(0, &key, &record);
          damaged += first.ErrCode(-9999) == keyedfile::kDamaged;
          missed += got != 4 || record != kCommitted;
        }
        EXPECT_EQ(damaged, 0) << "reads that reported damage";
        EXPECT_EQ(missed, 0) << "records not read";
        EXPECT_TRUE(first.IsOpen()) << "the open lost its file";
        first.Close();
        EXPECT_TRUE(PassesCheck(path));
        EXPECT_TRUE(ReadAll(path) == expected);
      }
    }
  }
}

}  // namespace
