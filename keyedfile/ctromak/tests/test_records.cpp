// The record classes of the older build and what starting it does.
#include <keyedfile/CqCTromakRecord.h>
#include <keyedfile/CqTromakRecord.h>
#include <platform/registry.h>

#include "Library.h"
#include "keyed_fixture.h"

namespace {

using RecordsTest = KeyedTest;

// A point: int key, a double and a text of width 10.
class Point : public CqTromakRecord {
 public:
  using CqTromakRecord::CqTromakRecord;
  int id = 0;
  double height = 0;
  char name[16] = {};
  int noRecord = 0;
  void OnNoRecord() override { ++noRecord; }
  void OnSetKey() override { SetKey(id); }
  void OnSetRecord() override {
    SetRecord(height);
    SetRecord(name, 10);
  }
  void OnGetKey() override { GetKey(id); }
  void OnGetRecord(long) override {
    GetRecord(height);
    GetRecord(name, 10);
  }
  void OnUnused() override {}
};

TEST_F(RecordsTest, HeaderCountAndWrittenLength) {
  CqTromakStatic f;
  ASSERT_TRUE(Create(f, Path("points.dat"), OneRegister(1, 4, 0, 28)));
  Point p(&f, 0);
  p.id = 4;
  p.height = 12.5;
  std::strcpy(p.name, "ab");
  p.SetRecordVersion(5);
  ASSERT_EQ(p.Write(), 1);
  // The double counts one element and the 10-wide name two (text and blanks).
  EXPECT_EQ(p.GetnElements(), 3);
  unsigned char raw[28];
  // Filling with 0xEE shows that the zeros in bytes 26 and 27 come from the record.
  std::memset(raw, 0xEE, sizeof raw);
  int32_t key = 4;
  ASSERT_EQ(f.Get(0, &key, raw), 28);
  int32_t version, count;
  std::memcpy(&version, raw, 4);
  std::memcpy(&count, raw + 4, 4);
  // The header word keeps the marker 1 in its top byte.
  EXPECT_EQ(version, 5 + (1 << 24));
  EXPECT_EQ(count, 3 + (1 << 24));
  // The name sits after the 8 header bytes and the 8-byte double, blank-padded and without NUL.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw + 16), 10), "ab        ");
  // Bytes after the last field, up to the rounded length of 28, are zero.
  EXPECT_EQ(raw[26], 0);
  EXPECT_EQ(raw[27], 0);
  Point q(&f, 0);
  q.id = 4;
  ASSERT_EQ(q.Get(), 28);
  EXPECT_EQ(q.GetRecordVersion(), 5);
  EXPECT_EQ(q.height, 12.5);
  // A fixed-width read keeps the blanks.
  EXPECT_STREQ(q.name, "ab        ");
  q.id = 99;
  // A missing key gives -1 from the error code, not 0.
  EXPECT_EQ(q.Get(), -1);
}

// A key text of width 8 and a record without header.
class Short : public CqTromakRecord {
 public:
  using CqTromakRecord::CqTromakRecord;
  char code[16] = "abc";
  int16_t first = 0;
  void OnNoRecord() override {}
  void OnSetKey() override { SetKey(code, 8); }
  void OnSetRecord() override {}
  void OnGetKey() override { GetKey(code, 8); }
  void OnGetRecord(long) override { GetRecBytes(&first, 2); }
  void OnUnused() override {}
};

TEST_F(RecordsTest, RecordsWithoutHeaderAndPaddedKeys) {
  CqTromakStatic f;
  ASSERT_TRUE(Create(f, Path("short.dat"), OneRegister(3, 8, 0, 6)));
  const char key[8] = {'a', 'b', 'c', ' ', ' ', ' ', ' ', ' '};
  // Six bytes are fewer than the 8 a header needs, so the record reads without one.
  const unsigned char record[6] = {7, 0, 1, 1, 1, 1};
  ASSERT_EQ(f.Write(0, key, record, 6), 1);
  Short s(&f, 0);
  ASSERT_EQ(s.Get(), 6);
  EXPECT_EQ(s.GetRecordVersion(), -1);
  // The first two bytes, 7 and 0, are read at position 0 because there is no header.
  EXPECT_EQ(s.first, 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.KeyBuffer().data()), 8), "abc     ");
  // A fixed-width key text keeps its padding.
  EXPECT_STREQ(s.code, "abc     ");
}

// A measured class: int key; a double, a member of version 3 and a text.
class Measured : public CqCTromakRecord {
 public:
  Measured(CqTromak* file, int reg, int version) : CqCTromakRecord(file, reg, version) {}
  int id = 0;
  double value = 0;
  int added = 0;
  char text[48] = {};
  bool withAdded = true;
  void OnFillKey() override { Fill(id); }
  void OnFillRecord(long) override {
    Fill(value);
    // The added member belongs to version 3, so records below version 3 skip it.
    if (withAdded) FillVer(3, added, 7);
    Fill(text, 40);
  }
  void OnUnused() override {}
};

TEST_F(RecordsTest, InitializeMeasuresAndVersionsDefaultMissingMembers) {
  CqTromakStatic f;
  ASSERT_EQ(f.OpenDF(Path("measured.dat").c_str(), 1, nullptr, 2, 2, -1), 1);
  {
    Measured m(&f, 0, 3);
    ASSERT_EQ(m.Initialize(0, 0, 0), 1);
    // The register now has a key type, so a second Initialize without force fails.
    EXPECT_EQ(m.Initialize(0, 0, 0), 0);
    Measured plain(&f, 1, 3);
    plain.withAdded = false;
    ASSERT_EQ(plain.Initialize(0, 0, 0), 1);
  }
  CqFileLayout layout;
  ASSERT_EQ(f.GetFileLayout(&layout), 1);
  // 8 header bytes, the double and the 40-wide text give 56; the added int makes register 0 60.
  EXPECT_EQ(layout.GetRecordLength(1), 56);
  EXPECT_EQ(layout.GetRecordLength(0), 60);
  EXPECT_EQ(layout.GetKeyLength(0), 4);
  // Key type 1 comes from the int key field, the first key field met.
  EXPECT_EQ(layout.GetKeyType(0), 1);
  // Version 2 writes no added member; reading it gives the default.
  Measured old(&f, 0, 2);
  old.id = 1;
  old.value = 2.5;
  old.added = 99;
  std::strcpy(old.text, "first");
  ASSERT_EQ(old.Write(), 1);
  Measured now(&f, 0, 3);
  now.id = 1;
  ASSERT_GT(now.Get(), 0);
  EXPECT_EQ(now.GetRecordVersion(), 2);
  // Record version 2 is below 3, so the added member takes its default of 7.
  EXPECT_EQ(now.added, 7);
  EXPECT_EQ(now.value, 2.5);
  EXPECT_EQ(std::string(now.text, 5), "first");
  now.added = 11;
  // Written under default version 3, so the added member is now stored.
  ASSERT_EQ(now.Write(), 1);
  Measured again(&f, 0, 3);
  again.id = 1;
  ASSERT_GT(again.Get(), 0);
  EXPECT_EQ(again.GetRecordVersion(), 3);
  EXPECT_EQ(again.added, 11);
  // Assignment goes through the buffers.
  Measured copy(&f, 0, 3);
  // Assignment copies the buffers and decodes them into the members, key included.
  copy = again;
  EXPECT_EQ(copy.added, 11);
  EXPECT_EQ(copy.id, 1);
}

TEST_F(RecordsTest, StartOfTheOlderBuild) {
  { std::ofstream(keyedfile::MessageFilePath()) << "old"; }
  keyedfile::OlderBuildStarted();
  // The only user's start removes the message file.
  EXPECT_FALSE(std::ifstream(keyedfile::MessageFilePath()).good());
  uint32_t mode = 5;
  EXPECT_TRUE(platform::Registry::GetDword(
      platform::Hive::CurrentUser, "Software\\Ortheon\\CTROMAK server", "Program Mode", mode));
  EXPECT_EQ(mode, 0u);
  // Another process (here: another start) while the first holds the library.
  { std::ofstream(keyedfile::MessageFilePath()) << "kept"; }
  // The first start still holds its shared lock, so this start is not first and the file stays.
  keyedfile::OlderBuildStarted();
  EXPECT_EQ(Text(keyedfile::MessageFilePath()), "kept");
  // One end for each start.
  keyedfile::OlderBuildEnded();
  keyedfile::OlderBuildEnded();
}

TEST_F(RecordsTest, WarningNamesTheOlderBuild) {
  CqTromakStatic newer(9.9, "later");
  ASSERT_GE(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().caption, "CTromak.DLL warning !");
}

}  // namespace
