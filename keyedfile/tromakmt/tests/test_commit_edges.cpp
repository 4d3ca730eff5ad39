// The edges of a commit: a crash or a failed close in a transaction that
// both changed committed bytes and wrote past the committed end; a journal
// write or sync that fails; the folder syncs of a new journal and of a
// compaction's rename; a journal's removal that fails, a rollback on a
// failing disk, and a write-back that fails while a block is read.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <testsupport/scoped_env.h>
#include <vector>

#include "Heading.h"
#include "Library.h"
#include "fault_io.h"
#include "keyed_fixture.h"

namespace {

using CommitEdgesTest = KeyedTest;

constexpr long kBlock = 8192;
constexpr int kBuffers = 4;
constexpr long kCommittedBytes = 64 * 1024;
constexpr int kAppendedBlocks = 10;
constexpr int32_t kCommittedKeys = 2000;
constexpr int32_t kAppendedKeys = 3000;

// The two kinds of file a transaction runs on: a plain word file and a
// keyed file.
enum class Kind { kWordFile, kKeyedFile };
const char* Name(Kind kind) { return kind == Kind::kWordFile ? "word file" : "keyed file"; }

CqFileLayout IntKeys() {
  CqFileLayout layout;
  layout.SetRegister(0, keyedfile::kKeyInt, 4, keyedfile::kFixedRecords, 8);
  layout.SetKeysPrBlock(0, 8);
  return layout;
}

// Makes the committed file: 64 KB of bytes as a word file, or a keyed file
// of 2,000 records.
void MakeCommitted(Kind kind, const std::string& path) {
  if (kind == Kind::kWordFile) {
    std::vector<unsigned char> bytes(kCommittedBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
    MakeWordFile(path, bytes);
    return;
  }
  CqTromakStatic f;
  CqFileLayout layout = IntKeys();
  ASSERT_EQ(f.Open(path.c_str(), 1, 2, nullptr, 2, 2, -1, &layout), 1);
  for (int32_t key = 0; key < kCommittedKeys; ++key) {
    const int32_t record[2] = {key, 1};
    ASSERT_EQ(f.Write(0, &key, record, 8), 1);
  }
  ASSERT_EQ(f.Close(), 1);
}

// The transaction: a change of committed bytes, then bytes past the
// committed end, more than a cache of four blocks holds, so that blocks
// leave the cache: 100 bytes at 0 and ten blocks appended, or one record
// rewritten and 3,000 appended. Every call is made; true when all
// succeeded.
bool ChangeAndAppend(Kind kind, CqDirectFileStatic& file) {
  bool all = file.SetBufferSize(kBuffers, kBlock) == 1;
  if (kind == Kind::kWordFile) {
    const std::vector<unsigned char> changed(100, 'x'), block(kBlock, 'y');
    all = file.Write(changed.data(), 0L, 100L) == 1 && all;
    for (int i = 0; i < kAppendedBlocks; ++i)
      all = file.Write(block.data(), kCommittedBytes + i * kBlock, kBlock) == 1 && all;
    return all;
  }
  auto& keyed = dynamic_cast<CqTromakStatic&>(file);
  const int32_t first = 0, rewritten[2] = {0, 2};
  all = keyed.Write(0, &first, rewritten, 8) == 1 && all;
  for (int32_t key = kCommittedKeys; key < kCommittedKeys + kAppendedKeys; ++key) {
    const int32_t record[2] = {key, 3};
    all = keyed.Write(0, &key, record, 8) == 1 && all;
  }
  return all;
}

bool OpenFile(Kind kind, CqDirectFileStatic& file, const std::string& path) {
  if (kind == Kind::kWordFile) return file.OpenDF(path.c_str(), 1, nullptr, 1, 2, -1) == 1;
  return dynamic_cast<CqTromakStatic&>(file).Open(path.c_str(), 1, 2, nullptr, 1, 2, -1, nullptr) ==
         1;
}

// A process killed in the middle of the transaction: the next open finds
// the file at its last commit, its length and every byte.
TEST_F(CommitEdgesTest, AKilledTransactionLeavesTheFileAtItsLastCommit) {
  for (Kind kind : {Kind::kWordFile, Kind::kKeyedFile}) {
    SCOPED_TRACE(Name(kind));
    const std::string path = Path("tail.dat");
    MakeCommitted(kind, path);
    const std::vector<unsigned char> committed = Bytes(path);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CqTromakStatic file;
      if (!OpenFile(kind, file, path) || !ChangeAndAppend(kind, file)) _exit(1);
      raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the transaction failed, status " << status;
    ASSERT_GT(Bytes(path).size(), committed.size()) << "nothing past the committed end was written";
    CqTromakStatic file;
    ASSERT_TRUE(OpenFile(kind, file, path));
    EXPECT_EQ(file.GetSize(), static_cast<long>(committed.size()));
    ASSERT_EQ(file.Close(), 1);
    EXPECT_EQ(Bytes(path).size(), committed.size());
    EXPECT_TRUE(Bytes(path) == committed);
    EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"tail.dat"});
    std::remove(path.c_str());
  }
}

// The disk fills at every write of the transaction in turn, and the close
// fails; or a word file is closed by force: the file is at its last commit,
// its length and every byte, with nothing beside it.
TEST_F(CommitEdgesTest, AFailedOrForcedCloseLeavesTheFileAtItsLastCommit) {
  for (Kind kind : {Kind::kWordFile, Kind::kKeyedFile}) {
    SCOPED_TRACE(Name(kind));
    const std::string path = Path("full.dat");
    MakeCommitted(kind, path);
    const std::vector<unsigned char> committed = Bytes(path);
    int failures = 0;
    for (int64_t fullAt = 1;; ++fullAt) {
      SCOPED_TRACE(fullAt);
      bool closed = false;
      {
        FaultIo io(FaultIo::Mode::DiskFull, fullAt);
        CqTromakStatic file;
        ASSERT_TRUE(OpenFile(kind, file, path));
        ChangeAndAppend(kind, file);
        closed = file.Close() == 1;
      }
      if (closed) break;
      ++failures;
      ASSERT_EQ(Bytes(path).size(), committed.size());
      ASSERT_TRUE(Bytes(path) == committed);
      ASSERT_EQ(Files(dir.Path()), std::vector<std::string>{"full.dat"});
    }
    EXPECT_GE(failures, kAppendedBlocks / 2);
    if (kind == Kind::kWordFile) {
      MakeCommitted(kind, path);
      CqDirectFileStatic file;
      ASSERT_TRUE(OpenFile(kind, file, path));
      ASSERT_TRUE(ChangeAndAppend(kind, file));
      ASSERT_EQ(file.ForceClose(), 1);
      EXPECT_TRUE(Bytes(path) == committed);
    }
    std::remove(path.c_str());
  }
}

// The journal's write or sync fails, once (as a disk that drops a sync
// says so only once) or for good; or the folder of a new journal cannot be
// synced. From then on nothing is written over the file: every write,
// flush and close that would need it reports a short write, the file on
// disk stays at its last commit, and a reopen finds that commit.
TEST_F(CommitEdgesTest, AFailedJournalSyncLetsNoDataThrough) {
  constexpr long kFileBytes = 2L << 20;
  constexpr int kWrites = 3000;
  constexpr long kPiece = 16;
  struct Case {
    const char* what;
    FaultIo::SyncOf syncOf;
    int64_t first, count;
  };
  // A few held blocks, so that batches go out during the writes.
  testsupport::ScopedEnv held("TESSMAR_TROMAK_HELD_KB", "64");
  for (const Case& c : {Case{"a journal sync fails once", FaultIo::SyncOf::Journal, 2, 1},
                        Case{"journal syncs fail", FaultIo::SyncOf::Journal, 2, 1 << 30},
                        Case{"a new journal's folder", FaultIo::SyncOf::Folder, 1, 1}}) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("failing.dat");
    const std::vector<unsigned char> committed(kFileBytes, 'a');
    MakeWordFile(path, committed);
    {
      FaultIo io(FaultIo::Mode::Count, 0);
      io.FailSyncs(c.syncOf, c.first, c.count);
      CqDirectFileStatic f;
      ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 1, 2, -1), 1);
      std::mt19937 random(7);
      int failedWrites = 0;
      for (int i = 0; i < kWrites; ++i) {
        const long at = static_cast<long>(random() % (kFileBytes - kPiece));
        unsigned char piece[kPiece];
        for (unsigned char& b : piece) b = static_cast<unsigned char>('b' + random() % 20);
        if (f.Write(piece, at, kPiece) != 1) {
          ASSERT_EQ(f.ErrCode(-9999), -18);
          ++failedWrites;
        }
      }
      ASSERT_GT(io.FailedSyncs(), 0);
      // Nothing reached the file once the journal failed.
      EXPECT_TRUE(Bytes(path) == committed);
      EXPECT_EQ(f.Flush(), 0);
      EXPECT_EQ(f.ErrCode(-9999), -18);
      EXPECT_TRUE(Bytes(path) == committed);
      EXPECT_EQ(f.Close(), 0);
      EXPECT_EQ(f.ErrCode(-9999), -18);
      EXPECT_GT(failedWrites, 0);
    }
    EXPECT_TRUE(Bytes(path) == committed);
    EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"failing.dat"});
    CqDirectFileStatic f;
    ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 1, 2, -1), 1);
    EXPECT_EQ(f.GetSize(), kFileBytes);
    ASSERT_EQ(f.Close(), 1);
    EXPECT_TRUE(Bytes(path) == committed);
  }
}

// Watches a compaction from the file seam: whether the folder was synced
// after the file's name came to name another file (the rebuilt one), and,
// when asked, fails those syncs.
class RenameWatchIo : public keyedfile::FileIo {
 public:
  RenameWatchIo(const std::string& path, bool failAfterRename)
      : m_path(path), m_fail(failAfterRename) {
    struct stat st;
    ::stat(path.c_str(), &st);
    m_inode = st.st_ino;
  }
  int Sync(int fd) override {
    struct stat st, file;
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    if (::stat(m_path.c_str(), &file) != 0 || file.st_ino == m_inode) return 0;
    syncedAfterRename = true;
    if (!m_fail) return 0;
    errno = EIO;
    return -1;
  }
  bool syncedAfterRename = false;

 private:
  std::string m_path;
  bool m_fail;
  ino_t m_inode = 0;
};

// A compaction returns only once the rename of the rebuilt file is synced
// in its folder; when that sync fails, it says so (a short write), with the
// rebuilt file in place and open.
TEST_F(CommitEdgesTest, ACompactionReturnsOnceItsRenameIsSyncedInTheFolder) {
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "the folder's sync fails" : "the folder syncs");
    const std::string path = Path("rename.dat");
    MakeCommitted(Kind::kKeyedFile, path);
    CqTromakStatic f;
    ASSERT_TRUE(OpenOld(f, path));
    RenameWatchIo io(path, failing);
    keyedfile::FileIo* previous = keyedfile::SetFileIo(&io);
    const int compacted = f.Compact();
    const int status = f.ErrCode(-9999);
    keyedfile::SetFileIo(previous);
    EXPECT_TRUE(io.syncedAfterRename);
    EXPECT_EQ(compacted, failing ? 0 : 1);
    EXPECT_EQ(status, failing ? -18 : 0);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.GetRecordCount(0), kCommittedKeys);
    ASSERT_EQ(f.Close(), 1);
    EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"rename.dat"});
    std::remove(path.c_str());
  }
}

// Makes the committed file at path and runs the transaction on it, closed
// when everything succeeds.
void Transact(Kind kind, const std::string& path) {
  MakeCommitted(kind, path);
  CqTromakStatic file;
  ASSERT_TRUE(OpenFile(kind, file, path) && ChangeAndAppend(kind, file));
  ASSERT_EQ(file.Close(), 1);
}

// A commit whose journal's removal fails, or the sync of the folder after
// that removal, reports a short write. Success is reported again only once
// nothing can undo the commit: while the journal is on disk the transaction
// stays failed and the close rolls it back; a folder whose sync failed is
// synced again before the next flush or close succeeds.
TEST_F(CommitEdgesTest, NoSuccessIsReportedWhileSomethingCouldUndoTheCommit) {
  using Call = FaultIo::Call;
  struct Case {
    const char* what;
    Call call;
    int64_t which;  // of the calls of that kind: the new journal's folder sync comes first
    bool committed;
  };
  for (const Case& c : {Case{"the journal's removal fails", Call::kJournalRemoval, 1, false},
                        Case{"the folder's sync after it fails", Call::kFolderSync, 2, true}}) {
    for (Kind kind : {Kind::kWordFile, Kind::kKeyedFile}) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << Name(kind));
      const std::string path = Path("undo.dat");
      Transact(kind, path);
      const std::vector<unsigned char> changed = Bytes(path);
      MakeCommitted(kind, path);
      const std::vector<unsigned char> committed = Bytes(path);
      bool flushed = false, closed = false;
      {
        FaultIo io(FaultIo::Mode::Count, 0);
        io.FailCalls(c.call, c.which, 1);
        CqTromakStatic file;
        ASSERT_TRUE(OpenFile(kind, file, path));
        ASSERT_TRUE(ChangeAndAppend(kind, file));
        EXPECT_EQ(file.Flush(), 0);
        EXPECT_EQ(file.ErrCode(-9999), -18);
        const int64_t folderSyncs = io.Calls(Call::kFolderSync);
        flushed = file.Flush() == 1;
        if (flushed) {
          EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"undo.dat"})
              << "a flush succeeded with the journal on disk";
          EXPECT_GT(io.Calls(Call::kFolderSync), folderSyncs)
              << "a flush succeeded before the folder was synced again";
        }
        closed = file.Close() == 1;
      }
      EXPECT_EQ(flushed, c.committed);
      EXPECT_EQ(closed, c.committed);
      CqTromakStatic file;
      ASSERT_TRUE(OpenFile(kind, file, path));
      ASSERT_EQ(file.Close(), 1);
      const std::vector<unsigned char> now = Bytes(path);
      if (flushed || closed) {
        EXPECT_TRUE(now == changed) << "a commit reported as saved is gone";
      }
      EXPECT_TRUE(now == (c.committed ? changed : committed));
      EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"undo.dat"});
      std::remove(path.c_str());
    }
  }
}

// A rollback whose writes, cut or sync fail keeps its journal and says so:
// the close reports a short write, an open while the disk still fails is
// refused with one, and once the disk works again the next open rolls the
// file back to its last commit.
TEST_F(CommitEdgesTest, AFailedRollbackKeepsItsJournalForTheNextOpen) {
  using Call = FaultIo::Call;
  constexpr int64_t kForGood = int64_t{1} << 40;
  struct Case {
    const char* what;
    Call call;
    bool force;  // a forced close, which rolls back without a flush
  };
  // Changed committed blocks reach the file in the transaction, journaled.
  testsupport::ScopedEnv held("TESSMAR_TROMAK_HELD_KB", "0");
  for (const Case& c : {Case{"the file's writes fail through a close", Call::kDataWrite, false},
                        Case{"the file's writes fail", Call::kDataWrite, true},
                        Case{"the file's cut fails", Call::kDataCut, true},
                        Case{"the file's sync fails", Call::kDataSync, true}}) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("rollback.dat");
    MakeCommitted(Kind::kWordFile, path);
    const std::vector<unsigned char> committed = Bytes(path);
    {
      CqDirectFileStatic file;
      ASSERT_TRUE(OpenFile(Kind::kWordFile, file, path));
      ASSERT_TRUE(ChangeAndAppend(Kind::kWordFile, file));
      ASSERT_FALSE(Bytes(path) == committed) << "nothing of the transaction reached the file";
      FaultIo failing(FaultIo::Mode::Count, 0);
      failing.FailCalls(c.call, 1, kForGood);
      EXPECT_EQ(c.force ? file.ForceClose() : file.Close(), 0);
      EXPECT_EQ(file.ErrCode(-9999), -18);
      EXPECT_EQ(Files(dir.Path()),
                (std::vector<std::string>{"rollback.dat", "rollback.dat.tmkjrn"}));
      CqDirectFileStatic reader;
      EXPECT_EQ(reader.OpenDF(path.c_str(), 1, nullptr, 1, 0, -1), 0);
      EXPECT_EQ(reader.ErrCode(-9999), -18);
      EXPECT_EQ(Files(dir.Path()).size(), 2u);
    }
    CqDirectFileStatic file;
    ASSERT_TRUE(OpenFile(Kind::kWordFile, file, path));
    EXPECT_EQ(file.GetSize(), static_cast<long>(committed.size()));
    ASSERT_EQ(file.Close(), 1);
    EXPECT_TRUE(Bytes(path) == committed);
    EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"rollback.dat"});
  }
}

// A file deleted at its close whose rollback fails takes its journal along:
// a new file of that name later starts empty, not with the old bytes.
TEST_F(CommitEdgesTest, AFileDeletedAtItsCloseLeavesNoJournalBehind) {
  constexpr int kDeleteOnClose = 8;
  testsupport::ScopedEnv held("TESSMAR_TROMAK_HELD_KB", "0");
  const std::string path = Path("scratch.tmp");
  {
    CqDirectFileStatic file;
    ASSERT_EQ(file.OpenDF(path.c_str(), 1, nullptr, kDeleteOnClose, 2, -1), 1);
    ASSERT_TRUE(ChangeAndAppend(Kind::kWordFile, file));
    ASSERT_EQ(file.Flush(), 1);
    const std::vector<unsigned char> changed(kCommittedBytes, 'z');
    ASSERT_EQ(file.Write(changed.data(), 0L, kCommittedBytes), 1);
    ASSERT_EQ(Files(dir.Path()).size(), 2u) << "no journal";
    FaultIo failing(FaultIo::Mode::Count, 0);
    failing.FailCalls(FaultIo::Call::kDataWrite, 1, int64_t{1} << 40);
    file.Close();
  }
  EXPECT_TRUE(Files(dir.Path()).empty());
  CqDirectFileStatic file;
  ASSERT_EQ(file.OpenDF(path.c_str(), 1, nullptr, kDeleteOnClose, 2, -1), 1);
  EXPECT_EQ(file.GetSize(), 0);
  ASSERT_EQ(file.Close(), 1);
}

// A write-back that fails while a block is read (a write or sync of the
// journal, or a write of the file) is a short write, as anywhere else, and
// no damage of the file: the keyed write reports -18, so do the flush and
// the close, which rolls the transaction back, and the file opens again,
// unmarked, at its last commit.
TEST_F(CommitEdgesTest, AFailedWriteBackWhileABlockIsReadIsAShortWriteNotDamage) {
  using Call = FaultIo::Call;
  struct Case {
    const char* what;
    Call call;
    int64_t which;  // the journal's header is its first write and sync
  };
  // Few held blocks: changed blocks go back during the writes.
  testsupport::ScopedEnv held("TESSMAR_TROMAK_HELD_KB", "16");
  for (const Case& c : {Case{"a journal write fails", Call::kJournalWrite, 2},
                        Case{"a journal sync fails", Call::kJournalSync, 2},
                        Case{"a write of the file fails", Call::kDataWrite, 1}}) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("writeback.dat");
    MakeCommitted(Kind::kKeyedFile, path);
    const std::vector<unsigned char> committed = Bytes(path);
    {
      FaultIo io(FaultIo::Mode::Count, 0);
      io.FailCalls(c.call, c.which, 1);
      CqTromakStatic file;
      ASSERT_TRUE(OpenFile(Kind::kKeyedFile, file, path));
      ASSERT_EQ(file.SetBufferSize(kBuffers, kBlock), 1);
      // Records rewritten all over the file, until a write fails.
      std::mt19937 random(5);
      int status = 0;
      for (int i = 0; i < kCommittedKeys && status == 0; ++i) {
        const int32_t key = static_cast<int32_t>(random() % kCommittedKeys), record[2] = {key, 5};
        if (file.Write(0, &key, record, 8) != 1) status = file.ErrCode(-9999);
      }
      EXPECT_EQ(status, -18);
      EXPECT_TRUE(file.IsOpen());
      EXPECT_EQ(file.Flush(), 0);
      EXPECT_EQ(file.ErrCode(-9999), -18);
      EXPECT_EQ(file.Close(), 0);
      EXPECT_EQ(file.ErrCode(-9999), -18);
    }
    CqTromakStatic file;
    ASSERT_TRUE(OpenFile(Kind::kKeyedFile, file, path)) << "status " << file.ErrCode(-9999);
    EXPECT_EQ(file.CheckFile(0), 1);
    ASSERT_EQ(file.Close(), 1);
    EXPECT_TRUE(Bytes(path) == committed);
    EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"writeback.dat"});
  }
}

}  // namespace
