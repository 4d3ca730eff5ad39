// The word file: reads at and past the end, kilobyte padding, the cache,
// share modes, name resolution and the open-file log.
#include <platform/registry.h>
#include <testsupport/scoped_env.h>

#include <algorithm>
#include <memory>
#include <random>
#if !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

#include "FileBuffers.h"
#include "fault_io.h"
#include "keyed_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps the heap; its runtime tells its use.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using WordFileTest = KeyedTest;

TEST_F(WordFileTest, ReadsAtAndPastTheEnd) {
  CqTromakStatic f;
  ASSERT_EQ(f.OpenDF(Path("w.dat").c_str(), 1, nullptr, 2, 2, -1), 1);
  std::vector<unsigned char> data(100, 7);
  ASSERT_EQ(f.Write(data.data(), 0L, 100L), 1);
  unsigned char out[8] = {};
  EXPECT_EQ(f.Read(out, 96, 8), 0);
  EXPECT_EQ(f.ErrCode(-9999), -20);
  EXPECT_EQ(out[3], 7);
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(f.Read(out, 101, 1), 0);
  EXPECT_EQ(f.ErrCode(-9999), -19);
  EXPECT_EQ(f.Read(out, 0, 8), 1);
}

TEST_F(WordFileTest, PadsToWholeKilobytesUnlessExact) {
  for (int exact : {0, 1}) {
    SCOPED_TRACE(exact);
    const std::string path = Path(exact ? "exact.dat" : "padded.dat");
    {
      CqTromakStatic f;
      f.UseExactSize(exact);
      ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 2, 2, -1), 1);
      std::vector<unsigned char> data(100, 'x');
      ASSERT_EQ(f.Write(data.data(), 0L, 100L), 1);
      ASSERT_EQ(f.Close(), 1);
    }
    auto bytes = Bytes(path);
    ASSERT_EQ(bytes.size(), exact ? 100u : 1024u);
    for (std::size_t i = 100; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], i % 2 == 0 ? '/' : '*');
  }
}

// Shows the cache's size.
class Cached : public CqTromakStatic {
 public:
  int Buffers() const { return BufferCount(); }
};

TEST_F(WordFileTest, BufferSizesAndBufferingModes) {
  Cached f;
  EXPECT_EQ(f.SetBufferSize(0, 100), 0);
  EXPECT_EQ(f.ErrCode(-9999), -99);
  ASSERT_EQ(f.OpenDF(Path("b.dat").c_str(), 1, nullptr, 2, 2, -1), 1);
  // Dirty blocks survive a resize of the cache.
  int32_t words[3] = {1, 2, 3};
  ASSERT_EQ(f.WriteWord(words, 5000L, 3L), 1);
  EXPECT_EQ(f.SetBufferSize(150, 100), 1);
  EXPECT_EQ(f.Buffers(), 100);
  int32_t back[3] = {};
  ASSERT_EQ(f.ReadWord(back, 5000L, 3L), 1);
  EXPECT_EQ(back[2], 3);
  EXPECT_EQ(f.UseBuffer(1), 1);
  EXPECT_EQ(f.UseBuffer(0), 1);
  EXPECT_EQ(f.UseBuffer(2), 1);
  ASSERT_EQ(f.WriteWord(9L, 10L), 1);
  ASSERT_EQ(f.Close(), 1);
  auto bytes = Bytes(Path("b.dat"));
  EXPECT_EQ(WordAt(bytes, 5002), 3);
  EXPECT_EQ(WordAt(bytes, 10), 9);
}

// A seam that notes every read and write: descriptor, offset and length.
class RecordingIo : public keyedfile::FileIo {
 public:
  struct Call {
    int fd;
    int64_t offset, count;
    bool operator==(const Call&) const = default;
  };
  int64_t Read(int fd, void* buffer, std::size_t count, int64_t offset) override {
    reads.push_back({fd, offset, static_cast<int64_t>(count)});
    return FileIo::Read(fd, buffer, count, offset);
  }
  int64_t WriteParts(int fd, const struct iovec* parts, int count, int64_t offset) override {
    writes.push_back({fd, offset, static_cast<int64_t>(PartsLength(parts, count))});
    return FileIo::WriteParts(fd, parts, count, offset);
  }
  int Sync(int) override { return 0; }
  std::vector<Call> On(const std::vector<Call>& calls, int fd) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.fd == fd) out.push_back(c);
    return out;
  }
  std::vector<Call> reads, writes;
};

TEST_F(WordFileTest, TheCacheGoesToTheDiskOnlyForMissesAndWritesRunsInAddressOrder) {
  constexpr int64_t kBlock = 2000;
  RecordingIo io;
  keyedfile::FileIo* previous = keyedfile::SetFileIo(&io);
  {
    CqTromakStatic f;
    ASSERT_EQ(f.SetBufferSize(10, kBlock), 1);
    ASSERT_EQ(f.OpenDF(Path("cache.dat").c_str(), 1, nullptr, 2, 2, -1), 1);
    std::vector<unsigned char> data(8 * kBlock, 1);
    ASSERT_EQ(f.Write(data.data(), 0L, 8 * kBlock), 1);
    ASSERT_EQ(f.Flush(), 1);
    // A new file: the data went to the file itself in one call, after
    // nothing but the journal's header, which holds the length (none) that a
    // crash cuts the file back to.
    ASSERT_EQ(io.writes.size(), 2u);
    const int fd = io.writes[1].fd;
    EXPECT_EQ(io.writes[1], (RecordingIo::Call{fd, 0, 8 * kBlock}));
    EXPECT_NE(io.writes[0].fd, fd);
    io.reads.clear();
    io.writes.clear();
    // The flushed blocks stay cached: changing them reads nothing. Dirtied
    // out of order, they are written as the runs 1 to 3, 5 and 7.
    for (int block : {5, 1, 7, 2, 3}) {
      const unsigned char mark = static_cast<unsigned char>(block);
      ASSERT_EQ(f.Write(&mark, block * kBlock + 10, 1L), 1);
    }
    EXPECT_TRUE(io.reads.empty());
    ASSERT_EQ(f.Flush(), 1);
    EXPECT_EQ(io.On(io.writes, fd), (std::vector<RecordingIo::Call>{{fd, 1 * kBlock, 3 * kBlock},
                                                                    {fd, 5 * kBlock, kBlock},
                                                                    {fd, 7 * kBlock, kBlock}}));
    // A miss reads its one block; an ordered pass reads ahead, as far as
    // the file goes, with one call.
    ASSERT_EQ(f.SetBufferSize(10, kBlock), 1);
    io.reads.clear();
    unsigned char out[4];
    for (int block = 0; block < 8; ++block) {
      ASSERT_EQ(f.Read(out, block * kBlock, 4L), 1);
      ASSERT_EQ(f.Read(out, block * kBlock + 100, 4L), 1);
    }
    EXPECT_EQ(io.On(io.reads, fd), (std::vector<RecordingIo::Call>{{fd, 0, kBlock},
                                                                   {fd, 1 * kBlock, 3 * kBlock},
                                                                   {fd, 4 * kBlock, 3 * kBlock},
                                                                   {fd, 7 * kBlock, kBlock}}));
    io.reads.clear();
    ASSERT_EQ(f.Read(out, 3 * kBlock, 4L), 1);
    ASSERT_EQ(f.Read(out, 1 * kBlock + 10, 1L), 1);
    EXPECT_EQ(out[0], 1);
    EXPECT_TRUE(io.reads.empty());
    ASSERT_EQ(f.Close(), 1);
  }
  keyedfile::SetFileIo(previous);
}

// An ordered pass that empties the buffer of a changed block before it reads
// that very block ahead: the block is written first, and the read must take
// all of it from the disk, not only what the disk held before the write.
TEST_F(WordFileTest, AReadAheadTakesABlockJustWrittenWholeFromTheDisk) {
  constexpr long kBlock = 2000;
  const std::string path = Path("ahead.dat");
  std::vector<unsigned char> head(6 * kBlock + 100, 1), tail(1212, 2);
  {
    CqTromakStatic f;
    ASSERT_EQ(f.SetBufferSize(4, kBlock), 1);
    ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 2, 2, -1), 1);
    ASSERT_EQ(f.Write(head.data(), 0L, 6 * kBlock + 100), 1);
    ASSERT_EQ(f.Flush(), 1);  // on disk up to 12288, within block 6
    ASSERT_EQ(f.SetBufferSize(4, kBlock), 1);
    // Block 6 changed past the end on disk, then three misses out of order,
    // which leave it the buffer used longest ago.
    ASSERT_EQ(f.Write(tail.data(), 12288L, 1212L), 1);
    unsigned char out[4];
    for (long block : {0, 2, 4}) ASSERT_EQ(f.Read(out, block * kBlock, 4L), 1);
    // Block 5 follows block 4: it is read with block 6 ahead of it.
    ASSERT_EQ(f.Read(out, 5 * kBlock, 4L), 1);
    std::vector<unsigned char> back(1212);
    ASSERT_EQ(f.Read(back.data(), 12288L, 1212L), 1);
    EXPECT_TRUE(back == tail);
    // Written again, the block keeps what it held.
    ASSERT_EQ(f.Write(out, 12000L, 4L), 1);
    ASSERT_EQ(f.Close(), 1);
  }
  const auto bytes = Bytes(path);
  ASSERT_GE(bytes.size(), 13500u);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.begin() + 12288));
}

// A new file opened over an old one, written only further on: what lies
// before reads as zeros once written out, as in a file cut and written
// further, never as the old file's bytes.
TEST_F(WordFileTest, ANewFileOverAnOldOneNeverShowsTheOldBytes) {
  const std::string path = Path("over.dat");
  { std::ofstream(path, std::ios::binary) << std::string(20000, 'x'); }
  {
    CqTromakStatic f;
    ASSERT_EQ(f.SetBufferSize(4, 2000), 1);
    ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 2, 2, -1), 1);
    const unsigned char mark[4] = {1, 2, 3, 4};
    ASSERT_EQ(f.Write(mark, 12000L, 4L), 1);
    ASSERT_EQ(f.Flush(), 1);
    std::vector<unsigned char> before(12000, 'x');
    ASSERT_EQ(f.Read(before.data(), 0L, 12000L), 1);
    EXPECT_EQ(std::count(before.begin(), before.end(), 0), 12000);
    ASSERT_EQ(f.Close(), 1);
  }
  const auto bytes = Bytes(path);
  ASSERT_EQ(bytes.size(), 12288u);
  EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 12000, 0), 12000);
  EXPECT_EQ(bytes[12003], 4);
}

TEST_F(WordFileTest, DenyWriteHolderRefusesAWriterWithEacces) {
  platform::Registry::SetString(platform::Hive::CurrentUser, "Software\\Ortheon\\CTromak",
                                "Log Open files", Path("open.log"));
  CqTromakStatic holder, other, reader;
  ASSERT_EQ(holder.OpenDF(Path("s.dat").c_str(), 1, nullptr, 1, 0, 32), 0);  // missing
  ASSERT_EQ(holder.OpenDF(Path("s.dat").c_str(), 1, nullptr, 4, 2, 64), 1);
  ASSERT_EQ(holder.Close(), 1);
  ASSERT_EQ(holder.OpenDF(Path("s.dat").c_str(), 1, nullptr, 1, 0, 32), 1);
  EXPECT_EQ(other.OpenDF(Path("s.dat").c_str(), 1, nullptr, 1, 2, 64), 0);
  EXPECT_EQ(other.ErrCode(-9999), 13);
  EXPECT_EQ(reader.OpenDF(Path("s.dat").c_str(), 1, nullptr, 1, 0, 64), 1);
  const std::string log = Text(Path("open.log"));
  EXPECT_NE(log.find("errno: 13 (EACCES in errno.h)"), std::string::npos) << log;
  EXPECT_NE(log.find("(Share 'DenyWR', access 'Read only')"), std::string::npos);
  EXPECT_NE(log.find("NOT found. Cannot open file."), std::string::npos);
}

TEST_F(WordFileTest, ResolvesDotFoldersOfADriveName) {
  std::string drive = Path("drive");
  std::system(("mkdir -p " + drive + "/a").c_str());
  setenv("TESSMAR_DRIVE_C", drive.c_str(), 1);
  { std::ofstream(drive + "/a/c.dat") << "x"; }
  CqDirectFileStatic f;
  char out[260];
  ASSERT_EQ(f.FindFile("C:\\a\\.\\b\\..\\c.dat", 1, nullptr, 1, out), 0);  // b is missing
  std::system(("mkdir -p " + drive + "/a/b").c_str());
  ASSERT_EQ(f.FindFile("C:\\a\\.\\b\\..\\c.dat", 1, nullptr, 1, out), 1);
  EXPECT_STREQ(out, "C:\\a\\c.dat");
  unsetenv("TESSMAR_DRIVE_C");
}

TEST_F(WordFileTest, FindFileAlongAnEnvironmentVariable) {
  std::system(("mkdir -p " + Path("one") + " " + Path("two")).c_str());
  { std::ofstream(Path("two/f.dat")) << "x"; }
  setenv("KEYED_TEST_PATH", (Path("one") + ";" + Path("two")).c_str(), 1);
  CqDirectFileStatic f;
  char out[260];
  ASSERT_EQ(f.FindFile("f.dat", 2, "KEYED_TEST_PATH", 1, out), 1);
  EXPECT_EQ(std::string(out), Path("two") + "\\f.dat");
  EXPECT_EQ(f.FindFile("f.dat", 2, "KEYED_TEST_UNSET", 1, out), 0);
  EXPECT_EQ(f.ErrCode(-9999), -13);
  EXPECT_EQ(f.FindFile("f.dat", 0, nullptr, 1, out), 0);
  EXPECT_EQ(f.ErrCode(-9999), -11);
}

TEST_F(WordFileTest, OpenOldElseNewNeverTruncatesAFileItCannotOpen) {
  { std::ofstream(Path("keep.dat")) << "precious"; }
  CqTromakStatic holder, f;
  ASSERT_EQ(holder.OpenDF(Path("keep.dat").c_str(), 1, nullptr, 1, 0, 16), 1);
  EXPECT_EQ(f.OpenDF(Path("keep.dat").c_str(), 1, nullptr, 4, 2, -1), 0);
  EXPECT_EQ(f.ErrCode(-9999), 13);
  EXPECT_EQ(Text(Path("keep.dat")), "precious");
}

// After a flush, changed blocks that leave the cache are held and go back to
// the file in batches, each with one journal sync, as many as the held limit
// allows (8 MB by default, none with 0). Reads take held blocks back, a
// forced close still rolls every change back, and a flush writes them all,
// whatever the limit; the file is three times the default limit, so the
// held blocks fill and go out several times.
TEST_F(WordFileTest, ChangedBlocksLeaveTheCacheInBatchesWithOneJournalSyncEach) {
  constexpr long kFileBytes = 24L << 20;
  constexpr int kOperations = 6000;
  constexpr long kPiece = 16;
  struct Case {
    const char* heldKilobytes;  // the setting; null leaves it unset
    int fewestSyncs, mostSyncs;
  };
  // Some 4,800 changed blocks leave the cache: 1,024 of them fill the
  // default limit, 32 a limit of 256 KB; without holding each costs a sync.
  for (const Case& c : {Case{nullptr, 3, 15}, Case{"256", 80, 300}, Case{"0", 3000, 6000}}) {
    SCOPED_TRACE(c.heldKilobytes ? c.heldKilobytes : "default");
    testsupport::ScopedEnv held("TESSMAR_TROMAK_HELD_KB", c.heldKilobytes);
    const std::string path = Path("held.dat");
    const std::vector<unsigned char> committed(kFileBytes, 'a');
    MakeWordFile(path, committed);
    for (bool flush : {false, true}) {
      SCOPED_TRACE(flush ? "flushed" : "forced close");
      std::vector<unsigned char> expected = committed;
      auto io = std::make_unique<FaultIo>(FaultIo::Mode::Count, 0);
      CqDirectFileStatic f;
      ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 1, 2, -1), 1);
      std::mt19937 random(3);
      for (int i = 0; i < kOperations; ++i) {
        const long at = static_cast<long>(random() % (kFileBytes - kPiece));
        unsigned char piece[kPiece];
        if (random() % 5 == 0) {
          ASSERT_EQ(f.Read(piece, at, kPiece), 1);
          ASSERT_EQ(std::memcmp(piece, expected.data() + at, kPiece), 0) << "at " << at;
          continue;
        }
        for (unsigned char& b : piece) b = static_cast<unsigned char>('b' + random() % 20);
        ASSERT_EQ(f.Write(piece, at, kPiece), 1);
        std::memcpy(expected.data() + at, piece, kPiece);
      }
      const int64_t syncs = io->Syncs();
      if (flush)
        ASSERT_EQ(f.Close(), 1);
      else
        ASSERT_EQ(f.ForceClose(), 1);
      io.reset();
      EXPECT_GE(syncs, c.fewestSyncs);
      EXPECT_LE(syncs, c.mostSyncs);
      EXPECT_TRUE(Bytes(path) == (flush ? expected : committed));
      if (flush) {
        // The next round starts from what this one committed.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(committed.data()),
                   static_cast<std::streamsize>(committed.size()));
      }
    }
  }
}

// The bytes the process has taken from the heap now.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Notes the most heap in use at any read, write or sync: a batch of held
// blocks is in memory, whole, while it is written.
class HeapPeakIo : public keyedfile::FileIo {
 public:
  int64_t Read(int fd, void* buffer, std::size_t count, int64_t offset) override {
    Sample();
    return FileIo::Read(fd, buffer, count, offset);
  }
  int64_t WriteParts(int fd, const struct iovec* parts, int count, int64_t offset) override {
    Sample();
    return FileIo::WriteParts(fd, parts, count, offset);
  }
  int Sync(int) override {
    Sample();
    return 0;
  }
  std::size_t peak = 0;

 private:
  void Sample() { peak = std::max(peak, HeapInUse()); }
};

// A sequential rewrite of a file three times the default held limit through
// ten buffers of 8 KB, as one transaction: the held blocks go back to the
// file in batches, and the memory the file takes stays within the cache,
// the held limit and the journal's staging of old content (3 MB), with
// 1 MB to spare for the rest (the index of the held blocks, the record of
// the journal's pieces), whatever the limit.
TEST_F(WordFileTest, HeldBlocksGoBackWithoutMoreMemoryThanTheirLimit) {
  constexpr long kFileBytes = 24L << 20;
  constexpr long kPiece = 64 * 1024;
  constexpr std::size_t kCacheBytes = 10 * 8192;
  constexpr std::size_t kStaging = 3 << 20, kSpare = 1 << 20;
  const std::string path = Path("peak.dat");
  const std::vector<unsigned char> before(kFileBytes, 'a');
  const std::vector<unsigned char> after(kPiece, 'b');
  for (const char* heldKilobytes : {"0", "1024", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(heldKilobytes ? heldKilobytes : "default");
    testsupport::ScopedEnv held("TESSMAR_TROMAK_HELD_KB", heldKilobytes);
    const std::size_t limit =
        heldKilobytes ? std::strtoul(heldKilobytes, nullptr, 10) * 1024
                      : static_cast<std::size_t>(keyedfile::BlockCache::kDefaultHeldBytes);
    MakeWordFile(path, before);
    HeapPeakIo io;
    keyedfile::FileIo* previous = keyedfile::SetFileIo(&io);
    const std::size_t baseline = HeapInUse();
    {
      CqDirectFileStatic f;
      ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 1, 2, -1), 1);
      for (long at = 0; at < kFileBytes; at += kPiece)
        ASSERT_EQ(f.Write(after.data(), at, kPiece), 1);
      ASSERT_EQ(f.Close(), 1);
    }
    keyedfile::SetFileIo(previous);
    const std::size_t taken = io.peak > baseline ? io.peak - baseline : 0;
    std::printf("[  memory  ] held limit %zu KB: %zu KB at most\n", limit / 1024, taken / 1024);
    EXPECT_LE(taken, kCacheBytes + limit + kStaging + kSpare);
    const auto bytes = Bytes(path);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kFileBytes));
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](unsigned char c) { return c == 'b'; }));
  }
}

}  // namespace
