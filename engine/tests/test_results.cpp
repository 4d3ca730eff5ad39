// Result records (152 fixed columns) and the paged listing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <testsupport/locale.h>
#include <engine/testing/zolk_engine.h>
#include "zolk_results.h"
#include "zolk_storage.h"

using namespace zolk;
using testsupport::ZolkFeeder;

namespace {

// Fixture for the result tests: each test loads the engine's texts and fixes the date, so records
// and report lines do not depend on the host. It then starts writing at result row 1 with NEND at
// 1007, and TearDown fails any test that leaves a storage fault counted.
struct Results : ::testing::Test {
  ZolkFeeder f;
  void SetUp() override {
    ASSERT_TRUE(f.LoadTexts(testsupport::ZolkTextFile()));
    ZolkSetFixedDate(14, 12, 2026);
    ZolkInitCommon();
    LIST = true;
    KRUN = 1;
    NRES = 1;
    // NEND is added to NRES once the table has wrapped, so TheTableWrapsAtRow1001 expects 3 +
    // 1007.
    NEND = 1007;
    // Clears the fault count so that TearDown judges only the current test.
    ResetStorageFaults();
  }
  void TearDown() override { EXPECT_EQ(StorageFaults(), 0); }
  // Element k as a located straight of length 100 along x.
  void Straight(int32_t k, double number) {
    // Element k runs along x from 100*(k-1) to 100*k with equal stations, e.g. k = 3 gives 200 to
    // 300. Radii, directions and the parameter are left as they were.
    R(k, kColNumber) = number;
    R(k, kColStartX) = 100.0 * (k - 1);
    R(k, kColEndX) = 100.0 * k;
    R(k, kColStationStart) = 100.0 * (k - 1);
    R(k, kColStationEnd) = 100.0 * k;
    R(k, kColLength) = 100.0;
  }
};

const char kZeros[] = "000000000";

// One expected result column: the value right-aligned in 16 characters, then nine zeros, 25
// characters in all. "7.000000" gives 8 blanks, the text and the zeros. The value must not exceed
// 16 characters.
std::string Field(const std::string& value) {
  return std::string(16 - value.size(), ' ') + value + kZeros;
}

}  // namespace

TEST_F(Results, RecordsOfAFixedStraight) {
  std::vector<std::string> in = testsupport::ZolkDataSet(
      testsupport::ZolkHeldElement(7, 0, 0, 0, 1000.5, -2000.25, 1100.5, -2000.25));
  f.Run(in);
  // A located straight gives two records, each the code "10" and six fields: 2 + 6 * 25 = 152
  // characters.
  ASSERT_EQ(f.results.size(), 2u);
  EXPECT_EQ(f.results[0], "10" + Field("7.000000") + Field("0.000001") + Field("0.000000") +
                              Field("0.000000") + Field("0.000000") + Field("0.000000"));
  EXPECT_EQ(f.results[1], "10" + Field("1000.500000") + Field("-2000.250000") +
                              Field("1100.500000") + Field("-2000.250000") + Field("100.000001") +
                              Field("0.000000"));
  EXPECT_EQ(f.results[0].size(), 152u);
  std::vector<testsupport::ZolkResultElement> e;
  ASSERT_TRUE(testsupport::ReadResultElements(f.results, e));
  EXPECT_TRUE(testsupport::CheckAlignment(e));
}

// The records and report of a plain run must match a second run under a comma-decimal locale. The
// test is skipped when the host has no such locale.
TEST_F(Results, RecordsDoNotDependOnTheHostsLocale) {
  const std::vector<std::string> in = testsupport::ZolkDataSet(
      testsupport::ZolkHeldElement(7, 0, 0, 0, 1000.5, -2000.25, 1100.5, -2000.25));
  f.Run(in);
  const std::vector<std::string> plain = f.results;
  const std::vector<std::string> report = f.report;
  testsupport::ScopedLocale comma(testsupport::CommaLocaleName());
  if (!comma.ok()) GTEST_SKIP() << "no comma-decimal locale here";
  f.Run(in);
  EXPECT_EQ(f.results, plain);
  EXPECT_EQ(f.report, report);
}

TEST_F(Results, ElementNumbersCodesAndArcs) {
  NAR = 4;
  Straight(1, 4.9995);
  Straight(2, -3.0);
  Straight(3, 9.0);
  // M(3) = 61 keeps element 3 out of the records, so four elements give three pairs, six records
  // in all.
  M(3) = 61;  // neither listed nor written
  Straight(4, 10.0);
  M(4) = 55;  // not listed, but written
  R(4, kColRadiusStart) = R(4, kColRadiusEnd) = 250.0;
  R(4, kColParameter) = 33.0;
  ZolkWriteResults();
  ASSERT_EQ(f.results.size(), 6u);
  // Numbers are rounded to six decimals: 4.9995 becomes 5.000000.
  EXPECT_EQ(f.results[0].substr(2, 25), Field("5.000000"));
  EXPECT_EQ(f.results[2].substr(2, 25), Field("-3.000000"));
  EXPECT_EQ(f.results[4].substr(2, 25), Field("10.000000"));
  // Offset 102 is the fifth field, 2 + 4 * 25.
  EXPECT_EQ(f.results[4].substr(102, 25), Field("0.000000"));  // arc: no parameter
  EXPECT_EQ(ERES(1, 1), 5.0);
  EXPECT_EQ(ERES(1, 2), -3.0);
  EXPECT_EQ(ERES(5, 3), 0.0);
  // Three rows were written from row 1, so the next row is 4.
  EXPECT_EQ(NRES, 4);
}

TEST_F(Results, WideValuesKeepTheFixedColumns) {
  NAR = 1;
  Straight(1, 1.0);
  // 123456789.123456 is exactly 16 characters, so its field has no leading blank.
  R(1, kColStationStart) = 123456789.123456;  // all 16 characters
  // With six decimals 1234567890.5 needs 17 characters, so the field becomes 16 asterisks and the
  // record no longer parses.
  R(1, kColStartX) = 1234567890.5;            // too wide: asterisks
  ZolkWriteResults();
  ASSERT_EQ(f.results.size(), 2u);
  EXPECT_EQ(f.results[0].substr(2, 50), Field("1.000000") + "123456789.123456" + kZeros);
  int code = 0;
  double v[6];
  ASSERT_TRUE(testsupport::ParseResultRecord(f.results[0], code, v));
  EXPECT_EQ(v[0], 1.0);
  EXPECT_DOUBLE_EQ(v[1], 123456789.123456);
  EXPECT_EQ(f.results[1].substr(2, 16), std::string(16, '*'));
  EXPECT_FALSE(testsupport::ParseResultRecord(f.results[1], code, v));
}

TEST_F(Results, TheTableWrapsAtRow1001) {
  // From row 1000 the first element lands on row 1000, and the next two wrap to rows 1 and 2,
  // overwriting the 42.0 there.
  NRES = 1000;
  ERES(1, 1) = 42.0;
  NAR = 3;
  for (int32_t k = 1; k <= 3; ++k) Straight(k, 10.0 + k);
  ZolkWriteResults();
  EXPECT_EQ(f.AskedCount(32174), 1);
  EXPECT_EQ(ERES(1, 1000), 11.0);
  EXPECT_EQ(ERES(1, 1), 12.0);
  EXPECT_EQ(ERES(1, 2), 13.0);
  EXPECT_EQ(NRES, 3 + 1007);  // the wrap mark
  f.asked.clear();
  NAR = 1;
  // The second call goes on at the stored row 3 and asks nothing further.
  ZolkWriteResults();  // goes on at row 3
  EXPECT_EQ(ERES(1, 3), 11.0);
  EXPECT_EQ(NRES, 4 + 1007);  // the table stays marked as wrapped
  EXPECT_EQ(f.AskedCount(32174), 0);
}

TEST_F(Results, ListingLinesOfAStraight) {
  NAR = 1;
  Straight(1, 3.0);
  R(1, kColDirStart) = 12.5;
  R(1, kColDirEnd) = 12.5;
  ZolkListing();
  // Page eject, 7 heading lines, 3 title lines, 6 data-set lines, then the
  // element: a blank line and two lines; then the end station.
  ASSERT_EQ(f.report.size(), 1u + 7 + 3 + 6 + 3 + 1);
  EXPECT_EQ(f.report[0], " \f");
  EXPECT_EQ(f.report[17], "");
  EXPECT_EQ(f.report[18], "    3      0.000        -         -    B      0.000      0.000  12.500");
  EXPECT_EQ(f.report[19], "         100.000        -              S    100.000      0.000  12.500");
  EXPECT_EQ(f.report[20], "         100.000");
  EXPECT_EQ(NLIM, 0);  // one listed element counts as none
}

TEST_F(Results, PagesAndStationsOff) {
  NAR = 20;
  for (int32_t k = 1; k <= NAR; ++k) Straight(k, k);
  // The negative number marks element 3 as not located; from element 4 on, the start station
  // prints as "-".
  R(3, kColNumber) = -3.0;  // not located: stations are off from here on
  ZolkListing();
  EXPECT_EQ(f.AskedCount(32137), 2);  // the 16th element starts page 2
  const std::string all = f.ReportText();
  EXPECT_NE(all.find("    3                   -         -"), std::string::npos);
  EXPECT_NE(all.find("    4       -           -         -    B    300.000"), std::string::npos);
  EXPECT_NE(all.find("    2    100.000        -"), std::string::npos);
  // The end station is 20 * 100 = 2000.000.
  EXPECT_EQ(f.report.back(),
            "         100.000        -              S   2000.000      0.000   0.000");
  // NLIM is one less than the number of listed elements, as with the single element in
  // ListingLinesOfAStraight.
  EXPECT_EQ(NLIM, 19);
}

TEST_F(Results, ClothoidRadiiAsPrinted) {
  NAR = 2;
  Straight(1, 1.0);
  // Radii of plus or minus 15999999934464 count as infinite; the listing resets them to 0 and
  // prints "-".
  R(1, kColRadiusStart) = 15999999934464.0;  // infinite
  R(1, kColRadiusEnd) = 300.0;
  R(1, kColParameter) = 150.0;
  Straight(2, 2.0);
  R(2, kColRadiusStart) = 2500000.0;
  R(2, kColRadiusEnd) = 1.0;
  R(2, kColParameter) = 2000.0;
  Straight(3, 3.0);
  R(3, kColRadiusStart) = -15999999934464.0;
  R(3, kColRadiusEnd) = 1.0;
  // With L = A * A / R, a parameter of 0.02 reaches radius 1 after 0.0004 m, so the listing also
  // zeroes this end radius.
  R(3, kColParameter) = 0.02;  // reaches radius 1 within 0.4 mm of its origin
  NAR = 3;
  ZolkListing();
  EXPECT_EQ(R(1, kColRadiusStart), 0.0);
  EXPECT_EQ(R(2, kColRadiusStart), 2500000.0);
  EXPECT_EQ(R(3, kColRadiusStart), 0.0);
  EXPECT_EQ(R(3, kColRadiusEnd), 0.0);
  const std::string all = f.ReportText();
  EXPECT_NE(all.find("    1      0.000        -      150.000 B"), std::string::npos);
  EXPECT_NE(all.find("    2    100.000       0.001  2000.000 B"), std::string::npos);
  EXPECT_NE(all.find("    3    200.000        -        0.020 B"), std::string::npos);
  EXPECT_NE(all.find("         100.000        -              S    300.000"), std::string::npos);
  ZolkWriteResults();
  ASSERT_EQ(f.results.size(), 6u);
  EXPECT_EQ(f.results[2].substr(52, 50), Field("2500000.000000") + Field("1.000000"));
  // The zeroed radii of element 3 are written as 0.000000 in its first record.
  EXPECT_EQ(f.results[4].substr(52, 50), Field("0.000000") + Field("0.000000"));
}

TEST_F(Results, HugeElementNumbersAreListedAsAsterisks) {
  NAR = 2;
  // 3.25e9 is too wide for the listed number column, which prints "****".
  Straight(1, 3.25e9);
  Straight(2, -7.3e10);  // not located: listed without its sign
  ZolkListing();
  const std::string all = f.ReportText();
  EXPECT_NE(all.find(" ****      0.000        -         -    B"), std::string::npos);
  EXPECT_NE(all.find("\n ****                   -         -\n"), std::string::npos);
  ZolkWriteResults();
  ASSERT_EQ(f.results.size(), 4u);
  EXPECT_EQ(f.results[0].substr(2, 25), std::string(16, '*') + kZeros);
  EXPECT_EQ(f.results[2].substr(2, 25), std::string(16, '*') + kZeros);
  // The result table keeps the full, signed number, although its record field is all asterisks.
  EXPECT_EQ(ERES(1, 2), -73000000000.0);
}
