// Keyed access: key comparison of the four key types, the cursor, deletion
// marks and variable records.
#include <algorithm>
#include <map>
#include <random>

#include "keyed_fixture.h"

namespace {

using KeyedAccessTest = KeyedTest;

TEST_F(KeyedAccessTest, KeyComparisonOfTheFourTypes) {
  // Real keys: found within 0.0002, not beyond it.
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, Path("real.dat"), OneRegister(2, 4, 0, 4)));
    float stored = 1.0001f, probe = 1.0f, far = 1.001f;
    int32_t record = 5;
    ASSERT_EQ(f.Write(0, &stored, &record, 4), 1);
    EXPECT_EQ(f.Move(0, &probe), 1);
    EXPECT_EQ(f.Move(0, &far), 0);
    EXPECT_EQ(f.ErrCode(-9999), -5);
  }
  // Double keys: a write within the tolerance replaces the record.
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, Path("double.dat"), OneRegister(4, 8, 0, 4)));
    double a = 10.0, b = 10.00015, c = 10.001;
    int32_t one = 1, two = 2, three = 3, out = 0;
    ASSERT_EQ(f.Write(0, &a, &one, 4), 1);
    ASSERT_EQ(f.Write(0, &b, &two, 4), 1);
    ASSERT_EQ(f.Write(0, &c, &three, 4), 1);
    EXPECT_EQ(f.GetRecordCount(0), 2);
    EXPECT_EQ(f.Get(0, &a, &out), 4);
    EXPECT_EQ(out, 2);
  }
  // Char keys: a first byte of 128 or more sorts before the others.
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, Path("char.dat"), OneRegister(3, 4, 0, 4)));
    const unsigned char low[4] = {65, 'a', 'b', 'c'}, high[4] = {200, 'a', 'b', 'c'};
    int32_t record = 0;
    ASSERT_EQ(f.Write(0, low, &record, 4), 1);
    ASSERT_EQ(f.Write(0, high, &record, 4), 1);
    unsigned char first[4] = {};
    ASSERT_EQ(f.MoveFirst(0, first), 1);
    EXPECT_EQ(first[0], 200);
  }
  // Int keys compare word by word as signed numbers.
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, Path("int.dat"), OneRegister(1, 8, 0, 4)));
    const int32_t keys[][2] = {{1, 5}, {-3, 9}, {1, -2}};
    int32_t record = 0;
    for (auto& k : keys) ASSERT_EQ(f.Write(0, k, &record, 4), 1);
    int32_t k[2] = {};
    ASSERT_EQ(f.MoveFirst(0, k), 1);
    EXPECT_EQ(k[0], -3);
    ASSERT_EQ(f.MoveNext(0, k), 1);
    EXPECT_EQ(k[1], -2);
  }
}

TEST_F(KeyedAccessTest, CursorMovesAndDeletionMarks) {
  CqTromakStatic f;
  ASSERT_TRUE(Create(f, Path("cursor.dat"), OneRegister(1, 4, 0, 4, 4)));
  int32_t key = 0, record = 0;
  EXPECT_EQ(f.MoveFirst(0, &key), 0);
  EXPECT_EQ(f.ErrCode(-9999), -1);
  EXPECT_EQ(f.Move(0, nullptr), 0);
  EXPECT_EQ(f.ErrCode(-9999), -8);
  for (int32_t k = 1; k <= 40; ++k) {
    record = 100 * k;
    ASSERT_EQ(f.Write(0, &k, &record, 4), 1);
  }
  key = 10;
  ASSERT_EQ(f.Delete(0, &key), 1);
  EXPECT_EQ(f.GetCurr(0, nullptr, &record), 0);
  EXPECT_EQ(f.ErrCode(-9999), -8);
  EXPECT_EQ(f.Delete(0, &key), 0);
  EXPECT_EQ(f.ErrCode(-9999), -5);
  EXPECT_EQ(f.GetRecordCount(0), 39);
  ASSERT_EQ(f.MoveNext(0, nullptr), 1);
  EXPECT_EQ(f.GetCurr(0, &key, &record), 4);
  EXPECT_EQ(key, 11);
  EXPECT_EQ(record, 1100);
  key = 10;
  EXPECT_EQ(f.IsDeleted(0, &key), 1);
  EXPECT_EQ(f.Move(0, &key), 0);
  ASSERT_EQ(f.Undelete(0, &key), 1);
  EXPECT_EQ(f.GetRecordCount(0), 40);
  // Writing a deleted key restores it with the new record at its address.
  ASSERT_EQ(f.Delete(0, &key), 1);
  const long address = (f.IsDeleted(0, &key), -f.GetRecordPointer(0));
  record = 7;
  ASSERT_EQ(f.Write(0, &key, &record, 4), 1);
  EXPECT_EQ(f.GetRecordPointer(0), address);
  ASSERT_EQ(f.Get(0, &key, &record), 4);
  EXPECT_EQ(record, 7);
  // Past the ends.
  key = 40;
  ASSERT_EQ(f.Move(0, &key), 1);
  EXPECT_EQ(f.MoveNext(0, nullptr), 0);
  EXPECT_EQ(f.ErrCode(-9999), -7);
  EXPECT_EQ(f.IsEOF(0), 1);
  EXPECT_EQ(f.MovePrev(0, &key), 1);
  EXPECT_EQ(key, 39);
  key = 1;
  ASSERT_EQ(f.Move(0, &key), 1);
  EXPECT_EQ(f.MovePrev(0, nullptr), 0);
  EXPECT_EQ(f.ErrCode(-9999), -6);
  EXPECT_EQ(f.IsBOF(0), 1);
  EXPECT_EQ(f.MoveNext(0, nullptr), 1);
  EXPECT_EQ(f.GetCurr(0, &key, nullptr), 4);
  EXPECT_EQ(key, 1);
  // All records deleted: MoveFirst fails with -7.
  for (int32_t k = 1; k <= 40; ++k) ASSERT_EQ(f.Delete(0, &k), 1);
  EXPECT_EQ(f.MoveFirst(0, &key), 0);
  EXPECT_EQ(f.ErrCode(-9999), -7);
  EXPECT_EQ(f.IsEOF(0), 1);
  EXPECT_EQ(f.CheckFile(0), 1);
}

// Plain use past the cache: random keys, one flush at the end, then every
// record read back by key and in key order. A cache of four small blocks
// shows in a thousand records what the default cache shows in tens of
// thousands.
TEST_F(KeyedAccessTest, RandomKeysPastTheCacheAllStayReadable) {
  constexpr int kRecords = 1500;
  for (unsigned seed : {1u, 5u}) {
    SCOPED_TRACE(seed);
    CqTromakStatic f;
    ASSERT_EQ(f.SetBufferSize(4, 2000), 1);
    ASSERT_TRUE(Create(f, Path("plain" + std::to_string(seed) + ".dat"), OneRegister(1, 4, 0, 8)));
    std::vector<int32_t> keys(kRecords);
    for (int i = 0; i < kRecords; ++i) keys[i] = i;
    std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
    int failedWrites = 0;
    for (int32_t k : keys) {
      const int32_t record[2] = {k, ~k};
      failedWrites += f.Write(0, &k, record, 8) != 1;
    }
    EXPECT_EQ(failedWrites, 0);
    ASSERT_EQ(f.Flush(), 1);
    int wrong = 0;
    for (int32_t k : keys) {
      int32_t record[2] = {};
      wrong += f.Get(0, &k, record) != 8 || record[0] != k || record[1] != ~k;
    }
    EXPECT_EQ(wrong, 0);
    int32_t key = 0, record[2] = {};
    int seen = 0;
    for (long got = f.GetFirst(0, &key, record); got == 8; got = f.GetNext(0, &key, record)) {
      ASSERT_EQ(key, seen);
      ++seen;
    }
    EXPECT_EQ(seen, kRecords);
    EXPECT_EQ(f.CheckFile(0), 1);
  }
}

TEST_F(KeyedAccessTest, VariableRecords) {
  const std::string path = Path("var.dat");
  CqTromakStatic f;
  ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 1, 8000)));
  // 1000 equal words are stored as v, v, 1000 in one chunk.
  std::vector<int32_t> same(1000, 0x5A5A5A5A);
  int32_t key = 1;
  ASSERT_EQ(f.Write(0, &key, same.data(), 4000), 1);
  ASSERT_EQ(f.Flush(), 1);
  const auto bytes = Bytes(path);
  const int32_t table = static_cast<int32_t>(f.GetRecordPointer(0));
  const int32_t chunk = WordAt(bytes, table);
  EXPECT_EQ(WordAt(bytes, chunk + 2), 3);
  EXPECT_EQ(WordAt(bytes, chunk + 3), 0x5A5A5A5A);
  EXPECT_EQ(WordAt(bytes, chunk + 5), 1000);
  std::vector<int32_t> back(2000, 0);
  EXPECT_EQ(f.Get(0, &key, back.data()), 4000);
  EXPECT_EQ(back[999], 0x5A5A5A5A);
  EXPECT_EQ(back[1000], 0);
  // Rewrites of longer and shorter records, and an empty one.
  std::mt19937 random(7);
  for (int length : {1, 2047, 8000, 5, 0, 3000}) {
    SCOPED_TRACE(length);
    std::vector<unsigned char> data(static_cast<std::size_t>(length));
    for (auto& b : data) b = static_cast<unsigned char>(random() % 3);
    ASSERT_EQ(f.Write(0, &key, data.data(), length), 1);
    std::vector<unsigned char> out(8000 + 4, 0xEE);
    const long got = f.Get(0, &key, out.data());
    ASSERT_EQ(got, (length + 3) / 4 * 4);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
  }
  // A record that needs more packets than its table holds is refused, the
  // file stays open and intact.
  std::vector<int32_t> noise(8000);
  for (auto& w : noise) w = static_cast<int32_t>(random());
  key = 2;
  EXPECT_EQ(f.Write(0, &key, noise.data(), 32000), 0);
  EXPECT_EQ(f.ErrCode(-9999), -90);
  EXPECT_NE(f.IsOpen(), nullptr);
  EXPECT_EQ(f.CheckFile(0), 1);
  key = 1;
  EXPECT_EQ(f.Get(0, &key, back.data()), 3000);
  EXPECT_EQ(f.Write(0, &key, noise.data(), -1), 0);
  EXPECT_EQ(f.ErrCode(-9999), -99);
}

TEST_F(KeyedAccessTest, VariableRecordsLongerThanTheDeclaredLength) {
  // The declared length (word 100 + i) is information only: a record of any
  // length is written, read, listed and kept by compaction, twice over,
  // since the rebuilt file declares a shorter length still.
  struct Case {
    const char* name;
    int recordLength;  // of the layout
    int varBufferWords;
    std::vector<int32_t> record;
  };
  std::vector<int32_t> mixed(1200);
  for (std::size_t i = 0; i < mixed.size(); ++i)
    mixed[i] = static_cast<int32_t>(i % 7 == 0 ? 3 : i);
  const std::vector<Case> cases = {
      {"200 bytes, declared 100", 100, 0, std::vector<int32_t>(50, 0x01020304)},
      {"1000 equal words, declared 0, table of 1", 0, 1, std::vector<int32_t>(1000, 77)},
      {"4800 bytes, declared 5000", 5000, 0, mixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("long.dat");
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 1, c.recordLength, 12, c.varBufferWords)));
    const long bytes = static_cast<long>(4 * c.record.size());
    int32_t key = 1;
    ASSERT_EQ(f.Write(0, &key, c.record.data(), bytes), 1);
    key = 2;
    ASSERT_EQ(f.Write(0, &key, c.record.data(), 8), 1);
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      std::vector<int32_t> out(c.record.size() + 1, -1);
      key = 1;
      ASSERT_EQ(f.Get(0, &key, nullptr), bytes);
      ASSERT_EQ(f.Get(0, &key, out.data()), bytes);
      EXPECT_TRUE(std::equal(c.record.begin(), c.record.end(), out.begin()));
      EXPECT_EQ(out.back(), -1);
      // Listings pass over it in both directions.
      int32_t at = 0;
      EXPECT_EQ(f.GetFirst(0, &at, out.data()), bytes);
      EXPECT_EQ(f.GetNext(0, &at, out.data()), 8);
      EXPECT_EQ(f.GetPrev(0, &at, out.data()), bytes);
      EXPECT_EQ(f.GetRecordCount(0), 2);
      // A buffer too short for it is refused without a byte written.
      std::vector<int32_t> shortBuffer(4, -1);
      key = 1;
      ASSERT_EQ(f.Move(0, &key), 1);
      EXPECT_EQ(f.GetCurrBounded(0, nullptr, shortBuffer.data(), 16), 0);
      EXPECT_EQ(f.ErrCode(-9999), -99);
      EXPECT_EQ(shortBuffer[0], -1);
      ASSERT_EQ(f.Compact(), 1);
    }
    ASSERT_EQ(f.Close(), 1);
  }
}

TEST_F(KeyedAccessTest, ADamagedRunCountIsReadAsItStandsUntilNoLengthCanStateIt) {
  const std::string path = Path("count.dat");
  CqTromakStatic f;
  ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 1, 16)));
  int32_t key = 1;
  std::vector<int32_t> same(4, 9);
  ASSERT_EQ(f.Write(0, &key, same.data(), 16), 1);
  ASSERT_EQ(f.Flush(), 1);
  const int32_t table = static_cast<int32_t>(f.GetRecordPointer(0));
  const int32_t chunk = WordAt(Bytes(path), table);
  ASSERT_EQ(f.Close(), 1);
  PutWord(path, chunk + 5, 1000000);  // the run count
  ASSERT_TRUE(OpenOld(f, path));
  EXPECT_EQ(f.Get(0, &key, nullptr), 4000000);
  std::vector<int32_t> out(4, 0);
  ASSERT_EQ(f.Move(0, &key), 1);
  EXPECT_EQ(f.GetCurrBounded(0, nullptr, out.data(), 16), 0);
  EXPECT_EQ(f.ErrCode(-9999), -99);
  ASSERT_EQ(f.Close(), 1);
  // More words than a 32-bit length can state is damage.
  PutWord(path, chunk + 5, INT32_MAX);
  ASSERT_TRUE(OpenOld(f, path));
  EXPECT_EQ(f.Get(0, &key, nullptr), 0);
  EXPECT_EQ(f.ErrCode(-9999), -90);
  ASSERT_EQ(f.Close(), 1);
  // So is a chain that runs in a circle through chunks without room.
  PutWord(path, chunk, chunk);
  PutWord(path, chunk + 1, 0);
  PutWord(path, chunk + 2, 0);
  ASSERT_TRUE(OpenOld(f, path));
  EXPECT_EQ(f.Get(0, &key, nullptr), 0);
  EXPECT_EQ(f.ErrCode(-9999), -90);
}

}  // namespace
