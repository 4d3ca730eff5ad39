// Check, repair and compaction; a write cut off anywhere leaves the last
// flushed state; a full disk leaves the file as it was.
#include <map>
#include <random>

#include "FileBuffers.h"
#include "Library.h"
#include "fault_io.h"
#include "keyed_fixture.h"

namespace {

using RepairTest = KeyedTest;

TEST_F(RepairTest, CompactDropsDeletedRecords) {
  const std::string path = Path("LONGERNAME.DAT");
  CqTromakStatic f;
  ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 0, 400)));
  std::vector<int32_t> record(100);
  for (int32_t key = 1; key <= 10; ++key) {
    record[0] = key;
    ASSERT_EQ(f.Write(0, &key, record.data(), 400), 1);
  }
  for (int32_t key : {2, 5, 9}) ASSERT_EQ(f.Delete(0, &key), 1);
  ASSERT_EQ(f.Flush(), 1);
  // File size is read after Flush so that the size checked after Close shows only what Compact
  // removed.
  const auto before = Bytes(path).size();
  // Keys 2, 5 and 9 were deleted, so 10 - 3 = 7 records must remain after compaction.
  ASSERT_EQ(f.Compact(), 1);
  EXPECT_EQ(f.GetRecordCount(0), 7);
  int32_t key = 5;
  // After Compact, deleted key 5 is no longer reported as deleted, and the error code read next
  // must be -5.
  EXPECT_EQ(f.IsDeleted(0, &key), 0);
  EXPECT_EQ(f.ErrCode(-9999), -5);
  key = 10;
  ASSERT_EQ(f.Get(0, &key, record.data()), 400);
  EXPECT_EQ(record[0], 10);
  ASSERT_EQ(f.Close(), 1);
  // The rebuilt file is smaller, and the directory holds only the data file, so nothing else the
  // rebuild made is left behind.
  EXPECT_LT(Bytes(path).size(), before);
  EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"LONGERNAME.DAT"}));
}

TEST_F(RepairTest, RepairOfAForceClosedFileOpenedAsAWordFile) {
  const std::string path = Path("marked.dat");
  CqTromakStatic f;
  ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 1, 64)));
  for (int32_t key = 1; key <= 25; ++key) {
    // Each record is 1 + key % 5 words, all equal to the key. For key 7 that is 3 words, so Get
    // returns 4 * 3 = 12 bytes.
    std::vector<int32_t> record(1 + key % 5, key);
    ASSERT_EQ(f.Write(0, &key, record.data(), static_cast<long>(4 * record.size())), 1);
  }
  ASSERT_EQ(f.Flush(), 1);
  // ForceClose ends the session without a normal close. OpenOld then refuses the file with code
  // -90, which only the explicit Open below gets past so that Repair can run.
  ASSERT_EQ(f.ForceClose(), 1);
  EXPECT_FALSE(OpenOld(f, path));
  EXPECT_EQ(f.ErrCode(-9999), -90);
  ASSERT_EQ(f.Open(path.c_str(), 1, 1, nullptr, 1, 2, -1, nullptr), 1);
  ASSERT_EQ(f.Repair(), 1);
  EXPECT_EQ(f.CheckFile(0), 1);
  // Repair keeps all 25 records, and the tree check passes afterwards.
  EXPECT_EQ(f.GetRecordCount(0), 25);
  int32_t key = 7;
  std::vector<int32_t> out(16);
  EXPECT_EQ(f.Get(0, &key, out.data()), 4 * 3);
  EXPECT_EQ(out[2], 7);
  ASSERT_EQ(f.Close(), 1);
  // A completed Repair leaves 123456789 at word 67. The force-flagged check in the next test
  // leaves a different value there.
  EXPECT_EQ(WordAt(Bytes(path), 67), 123456789);
}

TEST_F(RepairTest, AWrongParentPointerIsFoundAndRepairedAroundIt) {
  const std::string path = Path("parent.dat");
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 0, 4, 4)));
    for (int32_t key = 1; key <= 60; ++key) ASSERT_EQ(f.Write(0, &key, &key, 4), 1);
  }
  auto bytes = Bytes(path);
  // K = 1: entry e at 3 + 3e, child j + 1 at 5 + 3j.
  int32_t inner = WordAt(bytes, WordAt(bytes, 0));
  int32_t leaf = WordAt(bytes, inner + 5);
  // The loop stops at the first block whose word at offset 2 is zero. That block is the leaf, and
  // inner is the block it was reached from.
  while (WordAt(bytes, leaf + 2) != 0) {
    inner = leaf;
    leaf = WordAt(bytes, leaf + 5);
  }
  std::vector<int32_t> lost;
  // The word at leaf + 1 is the entry count, and the keys sit at 3 + 3e. These are the keys
  // expected to vanish once the leaf is cut off.
  for (int e = 0; e < WordAt(bytes, leaf + 1); ++e) lost.push_back(WordAt(bytes, leaf + 3 + 3 * e));
  // Writes inner + 1 into the leaf's first word, one word off the address of the block it hangs
  // from. CheckFile then reports the tree unsound.
  PutWord(path, leaf, inner + 1);
  CqTromakStatic f;
  ASSERT_TRUE(OpenOld(f, path));
  EXPECT_EQ(f.CheckFile(0), 0);
  EXPECT_EQ(f.ErrCode(-9999), -90);
  ASSERT_EQ(f.Repair(), 1);
  EXPECT_EQ(f.CheckFile(0), 1);
  // Repair drops exactly the keys of the damaged leaf. Every other key still returns its 4-byte
  // record holding the key.
  EXPECT_EQ(f.GetRecordCount(0), 60 - static_cast<long>(lost.size()));
  for (int32_t key = 1; key <= 60; ++key) {
    const bool gone = std::find(lost.begin(), lost.end(), key) != lost.end();
    int32_t out = 0;
    EXPECT_EQ(f.Get(0, &key, &out), gone ? 0 : 4) << key;
    if (!gone) {
      EXPECT_EQ(out, key);
    }
  }
  // The check with the force flag marks the file for repair.
  ASSERT_EQ(f.Close(), 1);
  // After a clean close, the word just past the start of the block whose address is stored in word
  // 0 is overwritten with 99.
  PutWord(path, WordAt(Bytes(path), WordAt(Bytes(path), 0)) + 1, 99);
  ASSERT_TRUE(OpenOld(f, path));
  // CheckFile with flag 1 fails on this damage and also closes the file, so IsOpen returns null.
  EXPECT_EQ(f.CheckFile(1), 0);
  EXPECT_EQ(f.IsOpen(), nullptr);
  EXPECT_EQ(WordAt(Bytes(path), 67), 123456780);
}

TEST_F(RepairTest, ARecordThatCannotBeReadIsLeftOutAndReported) {
  const std::string path = Path("lost.dat");
  int32_t chunk = 0;
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 1, 100)));
    for (int32_t key = 1; key <= 5; ++key) {
      std::vector<int32_t> record(10 * key, key);
      // Record key holds 10 * key words. The first word is -key and the rest are key, so key 3 is
      // 30 words or 120 bytes.
      record[0] = -key;
      ASSERT_EQ(f.Write(0, &key, record.data(), static_cast<long>(4 * record.size())), 1);
    }
    ASSERT_EQ(f.Flush(), 1);
    int32_t key = 3;
    ASSERT_EQ(f.Move(0, &key), 1);
    // Move positions on key 3, and the word at its record pointer gives the address of that
    // record's chunk.
    chunk = WordAt(Bytes(path), static_cast<std::size_t>(f.GetRecordPointer(0)));
  }
  // The word at chunk + 2 now exceeds the one at chunk + 1 by one, so only key 3's record becomes
  // unreadable.
  PutWord(path, chunk + 2, WordAt(Bytes(path), chunk + 1) + 1);  // more used than room
  CqTromakStatic f;
  ASSERT_TRUE(OpenOld(f, path));
  EXPECT_EQ(f.CheckFile(0), 1);  // the key trees are sound
  // Repair reports failure with code -91 yet leaves the file open with the four readable records.
  EXPECT_EQ(f.Repair(), 0);
  EXPECT_EQ(f.ErrCode(-9999), -91);
  ASSERT_NE(f.IsOpen(), nullptr);
  EXPECT_EQ(f.GetRecordCount(0), 4);
  for (int32_t key = 1; key <= 5; ++key) {
    std::vector<int32_t> out(64, 0);
    // Readable records come back at 40 * key bytes, e.g. 200 bytes for key 5, which fits the
    // 64-word buffer.
    EXPECT_EQ(f.Get(0, &key, out.data()), key == 3 ? 0 : 40 * key) << key;
    if (key != 3) {
      EXPECT_EQ(out[0], -key);
      EXPECT_EQ(out[10 * key - 1], key);
    }
  }
  // The count of unreadable records is written to the message file.
  EXPECT_NE(Text(keyedfile::MessageFilePath()).find("1 record(s) could not be read"),
            std::string::npos);
  // The rebuilt file is whole: a second rebuild loses nothing more.
  EXPECT_EQ(f.Compact(), 1);
  EXPECT_EQ(f.GetRecordCount(0), 4);
}

// Without any mark, no name is free: the rebuild fails and leaves every
// file as it was.
TEST_F(RepairTest, ARebuildWithoutAFreeNameFailsAndTouchesNothing) {
  const std::string path = Path("LEFTOVERS.DAT");
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 0, 4)));
    int32_t key = 1;
    ASSERT_EQ(f.Write(0, &key, &key, 4), 1);
    ASSERT_EQ(f.Close(), 1);
  }
  const auto before = Bytes(path);
  // Fills the names LEFTOV_A to LEFTOV_Z, 26 files in all. With the data file that makes the 27
  // files counted afterwards.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    std::ofstream(Path(std::string("LEFTOV_") + letter + ".DAT"), std::ios::binary) << "mine";
  CqTromakStatic f;
  ASSERT_TRUE(OpenOld(f, path));
  EXPECT_EQ(f.Compact(), 0);
  ASSERT_EQ(f.Close(), 1);
  // The failed Compact changes neither the data file nor any of the 26 other files.
  EXPECT_TRUE(Bytes(path) == before);
  EXPECT_EQ(Files(dir.Path()).size(), 27u);
  EXPECT_EQ(Text(Path("LEFTOV_Q.DAT")), "mine");
}

// The model of a file: key to record, per register.
using Model = std::map<std::pair<int, int32_t>, std::vector<int32_t>>;

// Walks each of the two registers from GetFirst through GetNext until a call returns 0 or less.
// Each record is stored as got / 4 words under its register and key.
Model ReadAll(CqTromakStatic& f) {
  Model model;
  for (int reg = 0; reg < 2; ++reg) {
    int32_t key = 0;
    std::vector<int32_t> out(64);
    for (long got = f.GetFirst(reg, &key, out.data()); got > 0;
         got = f.GetNext(reg, &key, out.data()))
      model[{reg, key}] = std::vector<int32_t>(out.begin(), out.begin() + got / 4);
  }
  return model;
}

// Register 0 takes the two-word records RunScript writes. Register 1 takes records of varying
// length. Both allow only 4 keys per block, so 40 keys already spread over several blocks.
CqFileLayout TwoRegisters() {
  CqFileLayout layout;
  layout.SetRegister(0, 1, 4, 0, 8);
  layout.SetKeysPrBlock(0, 4);
  layout.SetRegister(1, 1, 4, 1, 0);
  layout.SetVarBufferSize(1, 4);
  layout.SetKeysPrBlock(1, 4);
  return layout;
}

// Runs the script on an open file; returns the model after each flush and
// the write count at the end of each flush.
void RunScript(CqTromakStatic& f, std::vector<Model>& flushed, std::vector<int64_t>& flushEnds,
               const FaultIo* io) {
  // The fixed seed makes every run of the script issue the same calls. The crash test relies on
  // this to match a cut run against states from the counting run.
  std::mt19937 random(99);
  Model model;
  for (int step = 0; step < 70; ++step) {
    const int32_t key = static_cast<int32_t>(random() % 40);
    const int op = static_cast<int>(random() % 10);
    // op 0 to 4 writes register 0, op 5 to 6 writes register 1 with 1 to 40 words, op 7 to 8
    // deletes from a random register, and op 9 does nothing.
    if (op < 5) {
      int32_t record[2] = {key, step};
      f.Write(0, &key, record, 8);
      model[{0, key}] = {key, step};
    } else if (op < 7) {
      std::vector<int32_t> record(1 + random() % 40, step);
      record[0] = key;
      f.Write(1, &key, record.data(), static_cast<long>(4 * record.size()));
      model[{1, key}] = record;
    } else if (op < 9) {
      const int reg = static_cast<int>(random() % 2);
      // The model drops a key only when Delete succeeds, so deleting an absent key leaves it
      // unchanged.
      if (f.Delete(reg, &key)) model.erase({reg, key});
    }
    // Flushes happen at steps 5, 11, ..., 65, eleven in all. Steps 66 to 69 are never flushed.
    if (step % 6 == 5) {
      f.Flush();
      flushed.push_back(model);
      // The write count at this point marks the last write belonging to this flush.
      flushEnds.push_back(io ? io->Writes() : 0);
    }
  }
}

TEST_F(RepairTest, ACutOffWriteLeavesTheLastFlushedState) {
  const std::string path = Path("crash.dat");
  std::vector<unsigned char> base;
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, path, TwoRegisters()));
    ASSERT_EQ(f.Close(), 1);
    base = Bytes(path);
  }
  // A run without faults gives the states and the number of writes.
  std::vector<Model> states;
  std::vector<int64_t> ends;
  int64_t total = 0;
  {
    // Count mode only counts writes, giving the flushed states and the total number of writes.
    FaultIo io(FaultIo::Mode::Count, 0);
    CqTromakStatic f;
    ASSERT_TRUE(OpenOld(f, path));
    RunScript(f, states, ends, &io);
    total = io.Writes();
  }
  ASSERT_GT(total, 20);
  // Each write index from 1 to total is tried as the cut-off point. The file is reset to the empty
  // base first.
  for (int64_t k = 1; k <= total; ++k) {
    SCOPED_TRACE(k);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(base.data()),
               static_cast<std::streamsize>(base.size()));
    {
      FaultIo io(FaultIo::Mode::Crash, k);
      CqTromakStatic f;
      ASSERT_TRUE(OpenOld(f, path));
      std::vector<Model> ignored;
      std::vector<int64_t> ignoredEnds;
      RunScript(f, ignored, ignoredEnds, &io);
      f.ForceClose();  // the process dies: nothing more reaches the disk
    }
    Model expected, next;
    std::size_t done = 0;
    while (done < ends.size() && ends[done] < k) ++done;
    if (done > 0) expected = states[done - 1];
    if (done < states.size()) next = states[done];
    CqTromakStatic f;
    ASSERT_TRUE(OpenOld(f, path));
    // Whatever the cut point, the reopened file must pass the tree check and hold one of the two
    // neighbouring flushed states.
    ASSERT_EQ(f.CheckFile(0), 1);
    const Model found = ReadAll(f);
    ASSERT_TRUE(found == expected || found == next);
  }
}

TEST_F(RepairTest, BytesAppendedAndFlushedAreCommitted) {
  const std::string path = Path("append.dat");
  std::vector<unsigned char> a(3000, 'a'), b(3000, 'b');
  {
    CqDirectFileStatic f;
    ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 2, 2, -1), 1);
    ASSERT_EQ(f.Write(a.data(), 0L, 3000L), 1);
    ASSERT_EQ(f.Flush(), 1);
    // Each pass cuts off write k while 3000 bytes of 'b' are flushed over the flushed 'a' data.
    for (int64_t k = 1; k <= 3; ++k) {
      {
        FaultIo io(FaultIo::Mode::Crash, k);
        ASSERT_EQ(f.Write(b.data(), 0L, 3000L), 1);
        f.Flush();
        f.ForceClose();
      }
      // Each reopen must succeed and bring back the flushed 'a' state, so no 'b' byte survives and
      // the size stays 3072 bytes.
      ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 1, 2, -1), 1) << f.ErrCode(-9999);
    }
  }
  const auto bytes = Bytes(path);
  ASSERT_EQ(bytes.size(), 3072u);
  EXPECT_TRUE(
      std::all_of(bytes.begin(), bytes.begin() + 3000, [](unsigned char c) { return c == 'a'; }));
}

// A flush that cuts an emptied file short, cut off itself right after the
// cut: the file comes back as it was at the last flush, its tail included,
// even when that tail is larger than one entry of the journal may be.
TEST_F(RepairTest, AFlushCutOffAfterShorteningTheFileLeavesItWhole) {
  const std::string path = Path("cut.dat");
  { std::ofstream(path, std::ios::binary) << std::string(17 << 20, 'a'); }
  std::vector<unsigned char> b(100, 'b');
  const auto before = Bytes(path);
  {
    // Nothing reaches the disk after the file is cut.
    class DiesAfterTheCut : public keyedfile::FileIo {
     public:
      int64_t WriteParts(int fd, const struct iovec* parts, int count, int64_t offset) override {
        // Once dead, writes report their full length but put nothing on disk.
        return dead ? static_cast<int64_t>(PartsLength(parts, count))
                    : FileIo::WriteParts(fd, parts, count, offset);
      }
      // The journal is started empty; the file is cut to what it keeps.
      int Truncate(int fd, int64_t size) override {
        if (dead) return 0;
        // A truncate to size 0 passes through without changing dead. The first truncate to a
        // positive size is carried out and then sets dead, so nothing after the cut reaches the
        // disk.
        dead = size > 0;
        return FileIo::Truncate(fd, size);
      }
      int Sync(int) override { return 0; }
      // After the cut, removals are skipped, so the journal is still there for the next open.
      int Remove(const std::string& path) override { return dead ? 0 : FileIo::Remove(path); }
      bool dead = false;
    } io;
    // SetFileIo returns the previous hooks, which are put back once the object is closed.
    keyedfile::FileIo* previous = keyedfile::SetFileIo(&io);
    CqDirectFileStatic f;
    ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 1, 2, -1), 1);
    ASSERT_EQ(f.Empty(), 1);
    ASSERT_EQ(f.Write(b.data(), 0L, 100L), 1);
    f.Flush();
    f.ForceClose();
    keyedfile::SetFileIo(previous);
    EXPECT_TRUE(io.dead);
  }
  CqDirectFileStatic f;
  ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 1, 2, -1), 1);
  ASSERT_EQ(f.Close(), 1);
  // Reopening restores the whole 17 MB file byte for byte.
  EXPECT_TRUE(Bytes(path) == before);
}

TEST_F(RepairTest, AnotherOpenLeavesARunningJournalAlone) {
  const std::string path = Path("shared.dat");
  // More changed blocks than the cache holds back: some reach the file, and
  // a journal runs.
  const long size = keyedfile::BlockCache::kDefaultHeldBytes + 6000;
  std::vector<unsigned char> a(size, 'a'), b(size, 'b');
  CqDirectFileStatic writer, reader;
  ASSERT_EQ(writer.OpenDF(path.c_str(), 1, nullptr, 2, 2, 64), 1);
  ASSERT_EQ(writer.Write(a.data(), 0L, size), 1);
  ASSERT_EQ(writer.Flush(), 1);
  ASSERT_EQ(writer.SetBufferSize(1, 2000), 1);
  ASSERT_EQ(writer.Write(b.data(), 0L, size), 1);
  ASSERT_TRUE(std::ifstream(path + ".tmkjrn").good());
  // A second open with other arguments must leave the writer's journal in place.
  ASSERT_EQ(reader.OpenDF(path.c_str(), 1, nullptr, 1, 0, 64), 1);
  EXPECT_TRUE(std::ifstream(path + ".tmkjrn").good());
  ASSERT_EQ(writer.Close(), 1);
  const auto bytes = Bytes(path);
  // The writer's Close still commits its whole second write.
  EXPECT_TRUE(
      std::all_of(bytes.begin(), bytes.begin() + size, [](unsigned char c) { return c == 'b'; }));
}

TEST_F(RepairTest, AFullDiskLeavesTheFileAsItWas) {
  const std::string path = Path("full.dat");
  std::vector<unsigned char> committed;
  Model committedModel;
  // Restores the committed bytes before each attempt.
  auto fresh = [&] {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(committed.data()),
               static_cast<std::streamsize>(committed.size()));
  };
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, path, TwoRegisters()));
    for (int32_t key = 0; key < 30; ++key) {
      int32_t record[2] = {key, 1};
      ASSERT_EQ(f.Write(0, &key, record, 8), 1);
      // Keys 0, 3, ..., 27 are deleted, 10 of the 30, so the file holds deleted records.
      if (key % 3 == 0) {
        ASSERT_EQ(f.Delete(0, &key), 1);
      }
    }
    ASSERT_EQ(f.Close(), 1);
    committed = Bytes(path);
    ASSERT_TRUE(OpenOld(f, path));
    committedModel = ReadAll(f);
  }
  enum Operation { kWrite, kFlush, kRepair, kCompact };
  for (Operation op : {kWrite, kFlush, kRepair, kCompact}) {
    int failures = 0;
    // The disk fills at write k, for k from 1 to 12.
    for (int64_t k = 1; k <= 12; ++k) {
      SCOPED_TRACE(testing::Message() << op << " " << k);
      fresh();
      int status = 0;
      {
        // The disk stays full until the object is gone: its close fails too.
        FaultIo io(FaultIo::Mode::DiskFull, k);
        CqTromakStatic f;
        ASSERT_TRUE(OpenOld(f, path));
        if (op == kWrite) f.UseBuffer(0);
        for (int32_t key = 100; key < 160 && status == 0; ++key) {
          int32_t record[2] = {key, 2};
          // Repair and Compact runs add no records, so the disk can only fill during their own
          // writes.
          if (op == kRepair || op == kCompact) break;
          if (!f.Write(0, &key, record, 8)) status = f.ErrCode(-9999);
        }
        if (op == kFlush && status == 0 && !f.Flush()) status = f.ErrCode(-9999);
        if (op == kRepair && !f.Repair()) status = f.ErrCode(-9999);
        if (op == kCompact && !f.Compact()) status = f.ErrCode(-9999);
        // Leaving the block here destroys f and io, and the checks below run with the disk no
        // longer full.
        if (status == 0) continue;  // done before the disk filled up
        ++failures;
        // Every failure must report code -18.
        EXPECT_EQ(status, -18);
      }
      const auto now = Bytes(path);
      // After any failure, the file is byte for byte the committed one and no other file is left
      // in the directory.
      EXPECT_EQ(now.size(), committed.size());
      EXPECT_TRUE(now == committed);
      EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"full.dat"}));
    }
    // At least one k must fill the disk during each operation, or the case was never exercised.
    EXPECT_GT(failures, 0) << op;
  }
}

}  // namespace
