// Field readers and the records of a data set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <engine/testing/zolk_engine.h>
#include "zolk_records.h"
#include "zolk_storage.h"

using namespace zolk;
using testsupport::ZolkFeeder;

namespace {

struct Records : ::testing::Test {
  ZolkFeeder f;
  void SetUp() override {
    ASSERT_TRUE(f.LoadTexts(testsupport::ZolkTextFile()));
    ZolkSetFixedDate(14, 12, 2026);
    LIST = true;
    ResetStorageFaults();
  }
  void TearDown() override { EXPECT_EQ(StorageFaults(), 0); }
  // Runs only the element reader over lines that follow a header.
  void ReadDataSet(const std::vector<std::string>& lines) {
    f.input = lines;
    f.next = 0;
    f.asked.clear();
    f.report.clear();
    KEOF = 0;
    LES2();
  }
};

std::string Rec(const std::string& s) {
  std::string r = s;
  r.resize(kRecordLen, ' ');
  return r;
}

}  // namespace

TEST_F(Records, NumericFieldReaders) {
  struct Case {
    std::string text;
    double real;      // expected decimal value (default 99)
    int32_t integer;  // expected integer value (default 99)
    int realMessage;  // message of the decimal reader, 0 for none
    int intMessage;   // message of the integer reader
  };
  const std::string blanks24(24, ' ');
  const std::string blanks25(25, ' ');
  const Case cases[] = {
      {"0", 99, 99, 0, 0},
      {"-", 99, 99, 0, 0},
      {"0.0", 99, 99, 0, 32273},
      {"12-", -12, -12, 0, 0},
      {"1a2", 12, 12, 32276, 32273},
      {"1.5.25", 1.25, 99, 32279, 32273},  // the integer reader reports each point
      {"  -3.5", -3.5, 99, 0, 32273},
      {"+5", 5, 5, 0, 0},
      {"120.5", 120.5, 99, 0, 32273},
      {blanks24 + "7", 7, 7, 0, 0},
      {blanks25 + "7", 99, 99, 0, 0},
      {"", 99, 99, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("field \"" + c.text + "\"");
    const std::string rec = Rec(c.text);
    f.asked.clear();
    double real = 0;
    int32_t col = 1;
    ZolkReadReal(real, rec.data(), col, 99.0);
    EXPECT_DOUBLE_EQ(real, c.real);
    EXPECT_EQ(f.AskedCount(c.realMessage), c.realMessage ? 1 : 0);
    f.asked.clear();
    int32_t integer = 0;
    col = 1;
    ZolkReadInteger(integer, rec.data(), col, 99);
    if (c.integer != 99 || c.intMessage == 0) {
      EXPECT_EQ(integer, c.integer);
    }
    EXPECT_EQ(f.AskedCount(c.intMessage), c.intMessage ? (c.text == "1.5.25" ? 2 : 1) : 0);
  }
  // 30 or more integer digits count as 0.
  const std::string many = Rec(std::string(30, '1'));
  int32_t v = 0, col = 1;
  ZolkReadInteger(v, many.data(), col, 5);
  EXPECT_EQ(v, 5);
}

TEST_F(Records, ReadersLeaveThePointerForTheNextField) {
  const std::string rec = Rec("12 34.5   ABCDEFGHI XY");
  int32_t col = 1, a = 0;
  double b = 0;
  ZolkReadInteger(a, rec.data(), col, 0);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(col, 3);
  ZolkReadReal(b, rec.data(), col, 0);
  EXPECT_EQ(b, 34.5);
  char word[6];
  ZolkReadToken(word, rec.data(), col);
  EXPECT_EQ(std::string(word, 6), "ABCDEF");
  EXPECT_EQ(col, 17);  // on the seventh character
  ZolkReadToken(word, rec.data(), col);
  EXPECT_EQ(std::string(word, 6), "GHI   ");
  // Past the record: nothing changes.
  col = 211;
  ZolkReadToken(word, rec.data(), col);
  EXPECT_EQ(std::string(word, 6), "GHI   ");
  // Raw text: a field with fewer than six characters left stays blank.
  char text[12];
  col = 203;
  ZolkReadText(text, 2, Rec(std::string(210, 'Q')).data(), col);
  EXPECT_EQ(std::string(text, 12), "QQQQQQ      ");
  EXPECT_EQ(col, 211);
}

TEST_F(Records, ElementRecordsFillTheTable) {
  ReadDataSet({"91 T1", "92 T2", "93 T3", "01 - 1 -", "02 5 - - - 120.5 1",
               "02 1 2 3 4 5 0.11 0.5 0.6 3 3", "02 6 - -300 50", "02 7 200 200", "02 8 - - - - 4",
               "99"});
  EXPECT_EQ(NAR, 3);
  EXPECT_EQ(NEND, 4);
  EXPECT_EQ(P01A, 0.0);
  EXPECT_EQ(P01B, 1.0);
  EXPECT_EQ(P01C, 0.0);
  EXPECT_EQ(OPT1, 0.0);
  EXPECT_EQ(R(1, kColNumber), 5.0);
  EXPECT_EQ(R(1, kColFixedLength), 120.5);
  EXPECT_EQ(R(1, kColArcSize), 1.0);
  EXPECT_EQ(R(1, kColStartX), 1.0);
  EXPECT_EQ(R(1, kColEndX), 2.0);
  EXPECT_EQ(R(1, kColStartY), 3.0);
  EXPECT_EQ(R(1, kColEndY), 4.0);
  EXPECT_EQ(R(1, kColPartLength), 5.0);
  EXPECT_EQ(R(1, kColRestLength), -0.11);  // reversed by the preparation
  EXPECT_EQ(R(1, kColOffsetStart), 0.5);
  EXPECT_EQ(R(1, kColOffsetEnd), 0.6);
  EXPECT_EQ(R(1, kColCodeFirst), 3.0);
  EXPECT_EQ(R(1, kColCodeSecond), 3.0);
  // A clothoid from radius 0 to -300 starts at radius -1.6e13.
  EXPECT_EQ(R(2, kColRadiusStart), -15999999934464.0);
  EXPECT_EQ(R(2, kColRadiusEnd), -300.0);
  EXPECT_EQ(f.AskedCount(32128), 1);
  EXPECT_EQ(std::string(HEAD(16), 6), " T1   ");
  EXPECT_EQ(std::string(HEAD(26), 6), " T2   ");
  EXPECT_EQ(std::string(HEAD(36), 6), " T3   ");
  ASSERT_GE(f.report.size(), 2u);
  EXPECT_TRUE(
      f.ReportHas("    5       0.000     0.000 1      1.000      3.000    5.000   0.500 3"));
  EXPECT_TRUE(
      f.ReportHas("            0.000   120.500        2.000      4.000    0.110   0.600 3"));
}

TEST_F(Records, FedBackResultsAndOptions) {
  NRES = 1;
  ReadDataSet({"91", "92", "93", "01 1 -1 5 0 2", "10 1 2 3 4 5", "10 6 7 8 9 10", "10 11 12",
               "02 1 - - -", "07 1 0 0 1", "99"});
  EXPECT_EQ(NRES, 2);
  EXPECT_EQ(ERES(1, 1), 1.0);
  EXPECT_EQ(ERES(10, 1), 10.0);
  EXPECT_EQ(ERES(1, 2), 1.0);  // the record 07 wrote over the single 10
  EXPECT_EQ(OPT1, 1.0);
  EXPECT_EQ(OPT2, 0.0);
  EXPECT_EQ(P01B, -1.0);
  EXPECT_EQ(f.AskedCount(32128), 0);  // record 07 switched the input listing off
}

TEST_F(Records, ResultRowsOutsideTheTableAreRefused) {
  for (int32_t start : {1001, 1007 + 5, 0}) {
    SCOPED_TRACE(start);
    NRES = start;
    ReadDataSet({"91", "92", "93", "01", "10 1 2 3 4 5", "10 6 7 8 9 10", "07 1 2 3 4", "99"});
    EXPECT_EQ(NRES, start);
    EXPECT_EQ(f.AskedCount(32268), 1);
  }
}

TEST_F(Records, ElementRecordsWithoutARowAreSkipped) {
  // Out of order, said once; nothing says the data set is not calculated.
  NAR = 0;
  ReadDataSet({"91", "92", "93", "02 1 - - -", "02 1 2 3 4 - - - - 3 3", "99"});
  EXPECT_EQ(f.AskedCount(32270), 0);
  EXPECT_EQ(f.AskedCount(32282), 1);
  EXPECT_EQ(f.AskedCount(32287), 1);
  // Before a record 01 the data set goes on and is calculated.
  NAR = 0;
  ReadDataSet({"91", "92", "93", "02 7 - - -", "01 - 1 -", "02 1 - - - - -",
               "02 0 100 0 0 - - - - 3 3", "99"});
  EXPECT_EQ(f.AskedCount(32270), 0);
  EXPECT_EQ(f.AskedCount(32282), 1);
  EXPECT_EQ(NAR, 1);
  EXPECT_EQ(R(1, kColEndX), 100.0);
}

TEST_F(Records, ABadCharacterInARecordNumberIsReportedOnce) {
  for (const char* bad : {"0x2 1 100 100", "9x1 TITLE"}) {
    SCOPED_TRACE(bad);
    const bool title = bad[0] == '9';
    std::vector<std::string> lines = {title ? bad : "91", "92", "93", "01"};
    if (!title) lines.push_back(bad);
    lines.push_back("99");
    ReadDataSet(lines);
    EXPECT_EQ(f.AskedCount(32273), 1);
  }
}

TEST_F(Records, ListingHeadingEvery17Elements) {
  std::vector<std::string> lines = {"91", "92", "93", "01"};
  for (int k = 1; k <= 18; ++k) lines.push_back("02 " + std::to_string(k) + " 100 100");
  lines.push_back("99");
  ReadDataSet(lines);
  EXPECT_EQ(NAR, 18);
  EXPECT_EQ(f.AskedCount(32128), 2);
  EXPECT_EQ(f.AskedCount(32132), 2);
}

TEST_F(Records, MoreThan1000ElementsAreCut) {
  std::vector<std::string> lines = {"91", "92", "93", "01"};
  for (int k = 1; k <= 1010; ++k) lines.push_back("02 " + std::to_string(k) + " 100 100");
  lines.push_back("99");
  ReadDataSet(lines);
  EXPECT_EQ(NAR, 1000);
  EXPECT_EQ(f.AskedCount(32268), 1);
  EXPECT_EQ(R(1000, kColNumber), 1000.0);
}

TEST_F(Records, BadDataSetStructure) {
  // A title with the wrong number is kept; a missing 93 skips to record 99.
  ReadDataSet({"91 A", "95 B", "94 C", "01", "02 1 - - -", "99", "90 ZOLK-SLUT"});
  EXPECT_EQ(f.AskedCount(32284), 2);
  EXPECT_EQ(f.AskedCount(32282), 1);
  EXPECT_EQ(f.AskedCount(32287), 1);
  EXPECT_EQ(f.next, 6u);
  // A record 90 inside the element section ends it and is consumed.
  ReadDataSet({"91", "92", "93", "01", "02 1 - - -", "90 ZOLK-2101", "91"});
  EXPECT_EQ(NAR, 2);
  EXPECT_EQ(f.next, 6u);
}

TEST_F(Records, UnknownRecordStopsTheRun) {
  f.Run(testsupport::ZolkDataSet({"02 1 - - -", "55 what"}));
  EXPECT_EQ(f.AskedCount(32282), 1);
  EXPECT_TRUE(f.ReportHas(" *** STOP 1 ***"));
  EXPECT_TRUE(f.results.empty());
  EXPECT_EQ(f.nrsiCalls, 7);  // nothing read after the bad record
}

TEST_F(Records, InputEndingBeforeRecord99IsRefused) {
  std::vector<std::string> in =
      testsupport::ZolkDataSet(testsupport::ZolkHeldElement(1, 0, 0, 0, 0, 0, 100, 0));
  in.pop_back();  // no record 99
  f.Run(in);
  EXPECT_EQ(f.AskedCount(32270), 1);
  EXPECT_TRUE(f.results.empty());
  EXPECT_EQ(f.nrsiCalls, static_cast<long>(in.size()) + 1);
}

TEST(ZolkIntegerPart, CutsTowardsZeroAndSaturatesOutsideTheRange) {
  const struct {
    double in;
    int32_t out;
  } cases[] = {
      {4.9995, 4},
      {-3.7, -3},
      {2147483646.9, 2147483646},
      {3.25e9, 2147483647},
      {-7.3e10, -2147483647},  // never INT32_MIN: its negation must stay in range
      {-2147483648.0, -2147483647},
      {1e300, 2147483647},
      {HUGE_VAL, 2147483647},
      {-HUGE_VAL, -2147483647},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ZolkIntegerPart(c.in), c.out);
  }
}

TEST_F(Records, HugeNumbersAndCodesAreListedAsAsterisks) {
  // Element numbers, arc-size and segment codes far beyond 32 bits (the
  // readers take up to 29 digits) only fill their narrow fields with
  // asterisks.
  ReadDataSet({"91", "92", "93", "01", "02 -73000000000 - - - - 99999999999",
               "02 1 2 3 4 5 - - - 3250000000 -99999999999", "99"});
  EXPECT_EQ(NAR, 1);
  EXPECT_EQ(R(1, kColNumber), -73000000000.0);
  EXPECT_TRUE(
      f.ReportHas(" ****       0.000     0.000**      1.000      3.000    5.000   0.000**"));
  EXPECT_TRUE(
      f.ReportHas("            0.000     0.000        2.000      4.000    0.000   0.000**"));
}
