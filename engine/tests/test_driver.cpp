// The data-set driver: headers, the end of the input, skipped data sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/testing/zolk_engine.h>
#include "zolk_storage.h"

using testsupport::ZolkFeeder;

namespace {

// Before each test the feeder is loaded with the shipped message texts and the engine gets a fixed
// date, so the report text is the same on every run.
struct Driver : ::testing::Test {
  ZolkFeeder f;
  void SetUp() override {
    ASSERT_TRUE(f.LoadTexts(testsupport::ZolkTextFile()));
    zolk::ZolkSetFixedDate(14, 12, 2026);
  }
};

}  // namespace

// Only one record is read and message text 32123 is never asked for, so nothing after the SLUT
// header is handled.
TEST_F(Driver, SlutEndsTheRunEvenWhenInputFollows) {
  f.Run({"90 ZOLK-SLUT", "90 ZOLK-2105", "junk"});
  EXPECT_EQ(f.nrsiCalls, 1);
  EXPECT_EQ(f.AskedCount(32123), 0);
  ASSERT_EQ(f.report.size(), 1u);
  EXPECT_EQ(f.report[0], " \f");  // the closing page eject
}

// Two reads and KSET equal to 3 show the run ends right after this header.
TEST_F(Driver, TheEndFlagEndsTheRun) {
  f.Run({"90 ZOLK-2103"});
  EXPECT_EQ(f.nrsiCalls, 2);
  EXPECT_EQ(zolk::KSET, 3);
  EXPECT_EQ(f.report.back(), " \f");
}

// All eight records are read while skipping, yet message text 32120 is asked for only once.
TEST_F(Driver, A2102DataSetIsSkippedWithOneMessage) {
  f.Run({"90 ZOLK-2102 X", "91 A", "92 B", "93 C", "01 - 1 -", "02 1 - - -", "99", "90 ZOLK-SLUT"});
  EXPECT_EQ(f.AskedCount(32120), 1);
  EXPECT_TRUE(f.ReportHas("DOES NOT START WITH A RECORD 90"));
  EXPECT_EQ(f.nrsiCalls, 8);
}

// Records 91 and 92 are skipped with the 2105 data set, and the next 2102 header sets KSET to 2
// without asking for 32120.
TEST_F(Driver, AnUnknownCodeIsReportedAndSkipped) {
  f.Run({"90 ZOLK-2105", "91 A", "92 B", "90 ZOLK-2102", "90 ZOLK-SLUT"});
  EXPECT_EQ(f.AskedCount(32123), 1);
  EXPECT_EQ(f.AskedCount(32120), 0);
  EXPECT_EQ(zolk::KSET, 2);
  EXPECT_EQ(f.nrsiCalls, 5);
}

TEST_F(Driver, AHeaderWithoutCodeIsSkippedSilently) {
  f.Run({"90 ZOLK-XXXX", "91 A", "90 ZOLK-2104", "90 ZOLK-SLUT"});
  EXPECT_EQ(f.AskedCount(32123), 0);
  EXPECT_EQ(f.AskedCount(32120), 0);
  EXPECT_EQ(zolk::KSET, 4);
}

TEST_F(Driver, HeaderWordsGoToTheirFields) {
  // An unknown code: the header stays as read while the data set is skipped.
  f.Run({"90 ZOLK-2105 ONE ABCDEFGHI THREE FOURFOURX FIVE SIX"});
  // HEAD fields are 6 characters wide. A longer word runs on into the next field, as with
  // ABCDEFGHI filling fields 5 and 6.
  auto head = [](int k) { return std::string(zolk::HEAD(k), 6); };
  EXPECT_EQ(head(1), "ZOLK- ");
  EXPECT_EQ(head(2), "2105  ");
  EXPECT_EQ(head(3), "ONE   ");
  EXPECT_EQ(head(5), "ABCDEF");
  EXPECT_EQ(head(6), "GHI   ");
  EXPECT_EQ(head(8), "THREE ");
  EXPECT_EQ(head(11), "FOURFO");
  EXPECT_EQ(head(12), "URX   ");
  EXPECT_EQ(head(14), "FIVE  ");
  EXPECT_EQ(head(15), "SIX   ");
}

TEST_F(Driver, ConsecutiveCalculatedDataSetsContinueTheResultRows) {
  using testsupport::ZolkDataSet;
  using testsupport::ZolkHeldElement;
  const auto straight = ZolkHeldElement(7, 0, 0, 0, 1000, 2000, 1100, 2000);
  std::vector<std::string> in = ZolkDataSet(straight);
  testsupport::Append(in, ZolkDataSet(straight));
  in.push_back("90 ZOLK-SLUT");
  f.Run(in);
  // Two data sets give four result records. After the second one, NRES is 3 and row 2 holds
  // element 7.
  EXPECT_EQ(f.results.size(), 4u);
  EXPECT_EQ(zolk::NRES, 3);  // the second data set wrote row 2
  EXPECT_EQ(zolk::ERES(1, 2), 7.0);

  // A 2102 header between them makes the second start again at row 1.
  in = ZolkDataSet(straight);
  // The 2102 header between the data sets makes the second write row 1 again, which leaves NRES at
  // 2.
  in.push_back("90 ZOLK-2102");
  testsupport::Append(in, ZolkDataSet(straight));
  f.Run(in);
  EXPECT_EQ(f.results.size(), 4u);
  EXPECT_EQ(zolk::NRES, 2);
}
