// The unit-numbered functions and the entry points for numeric callers.
#include <keyedfile/TromakUnits.h>

#include <cmath>

#include "Library.h"
#include "keyed_fixture.h"

namespace {

class UnitsTest : public KeyedTest {
 protected:
  // Passing -1 to bclodi closes every unit a test left open before the base fixture tears down, so
  // a unit number such as 11 or 3 is free for the next test.
  void TearDown() override {
    int32_t all = -1;
    bclodi(&all);
    KeyedTest::TearDown();
  }
  // Packs four characters into one word by copying their bytes as they lie in memory, so a type
  // code such as "I1  " travels in a table of int32_t values; the argument must hold at least four
  // bytes.
  static int32_t Code(const char* code) {
    int32_t word;
    std::memcpy(&word, code, 4);
    return word;
  }
};

// The line-fit engine's use of its scratch file.
TEST_F(UnitsTest, ScratchFileSequenceOfTheLineFitEngine) {
  // The name is padded with blanks to 60 characters, and 60 goes as its length, so the call
  // receives a fixed-length name rather than a terminated string.
  std::string name = Path("S1142537.TMP");
  name.resize(60, ' ');
  // Status starts at -5, so the check for 0 below proves that the call wrote it.
  int32_t unit = 11, kind = 1, access = 2, search = 1, mode = 3, status = -5;
  ASSERT_EQ(BFTXDI(&unit, " ", 1, name.data(), 60, &kind, &access, &search, &mode, " ", 1, &status),
            1);
  ASSERT_EQ(status, 0);
  // Row i describes register i+1; the third column matches the words written below: 500 values for
  // register 1, six words for the three doubles of register 2, 46 for register 3 and 301 for
  // register 5.
  const int32_t table[8][4] = {{2, Code("I1  "), 500, 4}, {2, Code("D2  "), 6, 12},
                               {2, Code("I1  "), 46, 12}, {2, Code("I1  "), 22, 12},
                               {2, Code("I1  "), 301, 4}, {2, Code("I1  "), 8, 12},
                               {2, Code("D2  "), 50, 4},  {2, Code("D:1 "), 5, 12}};
  int32_t count = 8;
  status = -5;
  // The table goes as one flat array of 32 words, four per register in row order; the cast only
  // fits the non-const parameter.
  ASSERT_EQ(BINIDI(&unit, &status, &count, const_cast<int32_t*>(&table[0][0])), 1);
  ASSERT_EQ(status, 0);
  int32_t reg = 1, key = 1;
  std::vector<int32_t> parameters(500, 0), zeros(301, 0);
  BWRIRC(&unit, &reg, &key, parameters.data());
  reg = 5;
  BWRIRC(&unit, &reg, &key, zeros.data());
  // Points keyed by chainage; one 0.1 mm from its predecessor replaces it.
  reg = 2;
  std::vector<double> chainages;
  // The keys are 0, 0.37, and so on up to 110.63, 300 in all.
  for (int i = 0; i < 300; ++i) {
    double chainage = 0.37 * i;
    double xyz[3] = {chainage, 2.0 * i, 0.5};
    BWRIRC(&unit, &reg, &chainage, xyz);
    chainages.push_back(chainage);
  }
  // This key is 110.6301; the scan below still finds 300 records, the last within 1e-12 of 110.63,
  // so the write replaced the last point under its old key.
  double near = chainages.back() + 0.0001;
  double last[3] = {-1, -2, -3};
  BWRIRC(&unit, &reg, &near, last);
  double chainage = 0, xyz[3] = {};
  std::size_t read = 0;
  // BFRSRC takes the first record and BNXSRC each next one; a nonzero status ends the scan, and
  // the assertion stops an endless loop.
  ASSERT_EQ(BFRSRC(&unit, &reg, &chainage, xyz, &status), 1);
  while (status == 0) {
    ASSERT_LT(read, chainages.size());
    EXPECT_NEAR(chainage, chainages[read], 1e-12);
    ++read;
    BNXSRC(&unit, &reg, &chainage, xyz, &status);
  }
  EXPECT_EQ(read, chainages.size());
  // Elements written, then deleted one after the other from key -1.
  reg = 3;
  std::vector<int32_t> element(46, 7);
  for (int32_t e = 1; e <= 20; ++e) BWRIRC(&unit, &reg, &e, element.data());
  // Starting below key 1, BNXSRC writes the key it finds into from, so each pass deletes the
  // smallest key left: -1 finds 1, then 1 finds 2, until status turns nonzero after 20 deletions.
  int32_t from = -1;
  int deleted = 0;
  for (;;) {
    BNXSRC(&unit, &reg, &from, element.data(), &status);
    if (status != 0) break;
    int32_t s = 0;
    BDELDI(&unit, &reg, &from, &s);
    ASSERT_EQ(s, 0);
    ++deleted;
  }
  EXPECT_EQ(deleted, 20);
  // bisuni gives the object behind an open unit; GetRecordCount counts from 0, so index 2 is
  // register 3, now empty.
  CqTromakStatic* object = static_cast<CqTromakStatic*>(bisuni(&unit));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->CheckFile(0), 1);
  EXPECT_EQ(object->GetRecordCount(2), 0);
  // The same entry point closes the file when given kind 2 and access 0, after which the unit has
  // no object.
  int32_t close = 0, kind2 = 2, zero = 0;
  status = -5;
  ASSERT_EQ(BFTXDI(&unit, " ", 1, name.data(), 60, &kind2, &close, &zero, &zero, " ", 1, &status),
            1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bisuni(&unit), nullptr);
  // Reopening the file directly shows that the close kept the data: 300 points in register 2
  // (index 1) and none in register 3.
  CqTromakStatic check;
  ASSERT_TRUE(OpenOld(check, Path("S1142537.TMP"), 0));
  EXPECT_EQ(check.CheckFile(0), 1);
  EXPECT_EQ(check.GetRecordCount(1), 300);
  EXPECT_EQ(check.GetRecordCount(2), 0);
}

// Unit 0 is refused silently with 0, unit 100 with a message box and its status untouched, and
// unit 5 is allowed although nothing is open on it.
TEST_F(UnitsTest, UnitCheck) {
  int32_t status = 77, code = 55;
  int32_t unit = 0;
  EXPECT_EQ(bgeter(&unit, &code), 0);
  EXPECT_EQ(boxes.Count(), 0u);
  unit = 100;
  EXPECT_EQ(bdeldi(&unit, &status, &status, &status), 0);
  EXPECT_EQ(status, 77);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "ERROR : You cannot use unit 100 !");
  unit = 5;
  EXPECT_EQ(bgeter(&unit, &code), 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(bisuni(&unit), nullptr);
  int32_t length = 9, reg = 1;
  unit = 0;
  EXPECT_EQ(bgrecl(&unit, &reg, &length), 0);
  EXPECT_EQ(length, -1);
}

TEST_F(UnitsTest, RegisterCodesAndKeysPerBlock) {
  std::string name = Path("codes.dat");
  int32_t unit = 3, status = -5, kind = 1, access = 2, search = 1, mode = 3;
  // The lowercase entry point takes empty strings with length 0 and the name at its own length,
  // without padding.
  ASSERT_EQ(bftxdi(&unit, "", 0, name.data(), static_cast<int32_t>(name.size()), &kind, &access,
                   &search, &mode, "", 0, &status),
            1);
  ASSERT_EQ(status, 0);
  const int32_t table[4][4] = {{2, Code("D:1 "), 10, 7},
                               {2, Code("I1  "), 3, 9},
                               {2, Code("X1  "), 3, 12},
                               {2, Code("C2  "), 2, 101}};
  int32_t count = 4;
  ASSERT_EQ(binidi(&unit, &status, &count, const_cast<int32_t*>(&table[0][0])), 1);
  ASSERT_EQ(status, 0);
  auto* object = static_cast<CqTromakStatic*>(bisuni(&unit));
  CqFileLayout layout;
  ASSERT_EQ(object->GetFileLayout(&layout), 1);
  EXPECT_EQ(layout.GetKeyType(0), 4);
  EXPECT_EQ(layout.GetKeyLength(0), 40);
  EXPECT_EQ(layout.GetRecordType(0), 1);
  // Register 2, I1 with 3, gives a record length of 12 bytes, three four-byte words.
  EXPECT_EQ(layout.GetKeyType(1), 1);
  EXPECT_EQ(layout.GetRecordLength(1), 12);
  EXPECT_EQ(layout.GetKeyType(2), 0);
  // 7, 9 and 101 keys per block became 8, 10 and 100, then the file's 4 to 20.
  EXPECT_EQ(layout.GetKeysPrBlock(0), 8);
  EXPECT_EQ(layout.GetKeysPrBlock(1), 10);
  EXPECT_EQ(layout.GetKeysPrBlock(3), 20);
  // A 5-byte variable record is 2 words long.
  double key[5] = {1.5, 0, 0, 0, 0};
  // Five bytes round up to two four-byte words, and breadi reports that same count; the zero bytes
  // after "abcde" let back compare as a C string.
  int32_t reg = 1, words = 2;
  char five[8] = "abcde";
  ASSERT_EQ(bwridi(&unit, &reg, key, five, &words), 1);
  char back[64] = {};
  int32_t got = 0;
  ASSERT_EQ(breadi(&unit, &reg, key, back, &got, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(got, 2);
  EXPECT_STREQ(back, "abcde");
  // The wrong kind of record is refused with a two-line message.
  reg = 2;
  int32_t ikey = 4, rec[3] = {1, 2, 3};
  bwrirc(&unit, &reg, &ikey, rec);
  // Reading the fixed-length register with breadi still returns 1, but with status -1, and the
  // message file receives the two-line report checked below.
  ASSERT_EQ(breadi(&unit, &reg, &ikey, back, &got, &status), 1);
  EXPECT_EQ(status, -1);
  int32_t out[3] = {};
  ASSERT_EQ(brearc(&unit, &reg, &ikey, out, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out[2], 3);
  const std::string messages = Text(keyedfile::MessageFilePath());
  const std::string expected =
      "(Unit: 3) BREADI - ERROR : You must not read from a fixed length record with BREADI !\r\n"
      "                 Unit 3, File '" +
      name + "', register 2\r\n";
  EXPECT_NE(messages.find(expected), std::string::npos) << messages;
  // A count outside 1 to 10 leaves the status alone.
  count = 11;
  status = 42;
  ASSERT_EQ(binidi(&unit, &status, &count, const_cast<int32_t*>(&table[0][0])), 1);
  EXPECT_EQ(status, 42);
  // The report names the file and the refused count, 11.
  EXPECT_EQ(keyedfile::LastReportLine(),
            "BINIDI  -  ILLEGAL REGISTER NO IN INITIALIZATION   " + name + "  11\n");
}

TEST_F(UnitsTest, ClosingEveryUnitWarnsForEach) {
  for (int32_t unit : {4, 9}) {
    std::string name = Path("u" + std::to_string(unit) + ".dat");
    int32_t status = -5, kind = 1, access = 2, search = 1, mode = 3;
    ASSERT_EQ(bftxdi(&unit, "", 0, name.data(), static_cast<int32_t>(name.size()), &kind, &access,
                     &search, &mode, "", 0, &status),
              1);
  }
  int32_t all = -1;
  bclodi(&all);
  // One box per unit, in the order 4 then 9.
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "WARNING : Unit 4 forced closed !");
  EXPECT_EQ(boxes.Boxes()[1].text, "WARNING : Unit 9 forced closed !");
  int32_t four = 4;
  EXPECT_EQ(bisuni(&four), nullptr);
}

TEST_F(UnitsTest, LoadingTheLibraryRemovesTheMessageFile) {
  { std::ofstream(keyedfile::MessageFilePath()) << "old"; }
  // With the attach count set back to 0, LibraryAttached removes the message file that was just
  // written.
  keyedfile::AttachCount() = 0;
  keyedfile::LibraryAttached();
  EXPECT_FALSE(std::ifstream(keyedfile::MessageFilePath()).good());
}

}  // namespace

namespace {

TEST_F(UnitsTest, WordFilesLayoutsAndCounts) {
  // A record-number file: words written, copied within the unit, read back.
  int32_t unit = 6, status = -5;
  ASSERT_EQ(bopnrn(&unit, Path("words.dat").c_str(), static_cast<int32_t>(Path("words.dat").size()),
                   "NEW", 3, "WRITE", 5, &status),
            1);
  ASSERT_EQ(status, 0);
  // Words at address 10 start at byte 40; moving 16 bytes from byte 40 to byte 200 lands them at
  // word 50, so back[3] reads the 4.
  int32_t words[4] = {1, 2, 3, 4}, address = 10, count = 4;
  ASSERT_EQ(bwrirn(&unit, words, &address, &count), 1);
  int32_t from = 40, bytes = 16, to = 200;
  ASSERT_EQ(bmovrn(&unit, &from, &bytes, &unit, &to), 1);
  int32_t back[4] = {}, at = 50;
  ASSERT_EQ(brearn(&unit, back, &at, &count), 1);
  EXPECT_EQ(back[3], 4);
  EXPECT_NE(bisuni(&unit), nullptr);
  ASSERT_EQ(bclorn(&unit), 1);
  EXPECT_EQ(bisuni(&unit), nullptr);

  // Record types of a keyed file, changed and read back.
  std::string name = Path("types.dat");
  int32_t kind = 1, access = 2, search = 1, mode = 3;
  ASSERT_EQ(bftxdi(&unit, "", 0, name.data(), static_cast<int32_t>(name.size()), &kind, &access,
                   &search, &mode, "", 0, &status),
            1);
  const int32_t table[3][4] = {
      {2, Code("I1  "), 3, 12}, {2, Code("X1  "), 3, 12}, {2, Code("I21 "), 4, 12}};
  int32_t registers = 3;
  ASSERT_EQ(binidi(&unit, &status, &registers, const_cast<int32_t*>(&table[0][0])), 1);
  // bgetrt sets last to the highest register, 3; the I21 register has type 1 and a record length
  // of 0, while I1 with 3 gives 12.
  int32_t types[10] = {}, last = -1;
  bgetrt(&unit, types, &last, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(types[0], 0);
  EXPECT_EQ(types[2], 1);
  int32_t length = 0, reg = 1;
  bgrecl(&unit, &reg, &length);
  EXPECT_EQ(length, 12);
  reg = 3;
  bgrecl(&unit, &reg, &length);
  EXPECT_EQ(length, 0);
  int32_t key = 5, record[3] = {7, 8, 9}, n = -1;
  reg = 1;
  bwrirc(&unit, &reg, &key, record);
  bgnurc(&unit, &reg, &n);
  EXPECT_EQ(n, 1);
  bchkfi(&unit);
  int32_t code = -5;
  bgeter(&unit, &code);
  EXPECT_EQ(code, 0);
  // Register 11 lies outside the three defined registers, so status keeps its 42 and only the
  // report line shows the refusal.
  int32_t refused = 11;
  status = 42;
  binrdi(&unit, &status, &registers, &refused);
  EXPECT_EQ(status, 42);
  EXPECT_EQ(keyedfile::LastReportLine().find("BINRDI  -  ILLEGAL REGISTER NO IN INITIALIZATION"),
            0u);
  // Reinitialising register 1 empties it: the one record written above is gone.
  binrdi(&unit, &status, &registers, &reg);
  EXPECT_EQ(status, 0);
  bgnurc(&unit, &reg, &n);
  EXPECT_EQ(n, 0);
  char file[260];
  // bgetfn writes the unit's file name, as it was given when the file was opened, into a buffer of
  // 260 characters.
  ASSERT_EQ(bgetfn(&unit, file), 1);
  EXPECT_EQ(std::string(file), name);
}

}  // namespace
