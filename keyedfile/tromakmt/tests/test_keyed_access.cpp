// Keyed access: key comparison of the four key types, the cursor, deletion
// marks and variable records.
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

TEST_F(KeyedAccessTest, DecodingNeverPassesTheDeclaredLength) {
  const std::string path = Path("cap.dat");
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
  std::vector<int32_t> out(4, 0);
  EXPECT_EQ(f.Get(0, &key, out.data()), 0);
  EXPECT_EQ(f.ErrCode(-9999), -90);
}

// Every key type, block sizes from 4 to 20, fixed and variable records,
// deletes and undeletes, reopening between steps: the file answers as a map.
TEST_F(KeyedAccessTest, AgreesWithAMap) {
  std::mt19937 random(12345);
  int file = 0;
  for (int type = 1; type <= 4; ++type) {
    for (int keys : {4, 6, 12, 20}) {
      for (int variable : {0, 1}) {
        SCOPED_TRACE(testing::Message() << type << " " << keys << " " << variable);
        const std::string path = Path("map" + std::to_string(file++) + ".dat");
        const int keyBytes = type == 4 ? 8 : type == 3 ? 6 : 4;
        auto f = std::make_unique<CqTromakStatic>();
        ASSERT_TRUE(
            Create(*f, path, OneRegister(type, keyBytes, variable, variable ? 32 : 12, keys)));
        std::map<int, std::vector<int32_t>> live, dead;
        auto makeKey = [&](int n, int32_t* k) {
          std::memset(k, 0, 8);
          switch (type) {
            case 1:
              k[0] = n * 7 - 500;
              break;
            case 2: {
              float v = static_cast<float>(n) * 0.25f - 50.0f;
              std::memcpy(k, &v, 4);
              break;
            }
            case 3: {
              char text[8] = {};
              std::snprintf(text, sizeof text, "%05d", n);
              std::memcpy(k, text, 6);
              break;
            }
            default: {
              double v = n * 0.5 - 100.0;
              std::memcpy(k, &v, 8);
            }
          }
        };
        for (int step = 0; step < 400; ++step) {
          const int n = static_cast<int>(random() % 300);
          int32_t k[2];
          makeKey(n, k);
          const int op = static_cast<int>(random() % 25);
          if (op < 14) {
            std::vector<int32_t> record(variable ? 1 + random() % 6 : 3);
            for (auto& w : record) w = static_cast<int32_t>(random() % 4);
            const long length = variable ? static_cast<long>(4 * record.size()) : 12;
            ASSERT_EQ(f->Write(0, k, record.data(), length), 1);
            live[n] = record;
            dead.erase(n);
          } else if (op < 19) {
            const bool had = live.count(n) > 0;
            ASSERT_EQ(f->Delete(0, k), had ? 1 : 0);
            if (had) {
              dead[n] = live[n];
              live.erase(n);
            }
          } else if (op < 24) {
            const bool was = dead.count(n) > 0;
            ASSERT_EQ(f->Undelete(0, k), was ? 1 : 0);
            if (was) {
              live[n] = dead[n];
              dead.erase(n);
            }
          } else {
            ASSERT_EQ(f->Close(), 1);
            f = std::make_unique<CqTromakStatic>();
            ASSERT_TRUE(OpenOld(*f, path));
          }
        }
        ASSERT_EQ(f->CheckFile(0), 1);
        ASSERT_EQ(f->GetRecordCount(0), static_cast<long>(live.size()));
        // An ordered walk and a backward walk give the map's keys.
        int32_t k[2] = {};
        std::vector<int32_t> out(8);
        long got = f->GetFirst(0, k, out.data());
        for (auto& [n, record] : live) {
          int32_t expected[2];
          makeKey(n, expected);
          ASSERT_GT(got, 0) << n;
          ASSERT_EQ(std::memcmp(k, expected, keyBytes), 0) << n;
          ASSERT_EQ(got, static_cast<long>(4 * record.size()));
          ASSERT_TRUE(std::equal(record.begin(), record.end(), out.begin()));
          got = f->GetNext(0, k, out.data());
        }
        EXPECT_EQ(got, 0);
        EXPECT_EQ(f->ErrCode(-9999), -7);
        long backward = 0;
        for (got = f->GetLast(0, k, out.data()); got > 0; got = f->GetPrev(0, k, out.data()))
          ++backward;
        EXPECT_EQ(backward, static_cast<long>(live.size()));
      }
    }
  }
}

}  // namespace
