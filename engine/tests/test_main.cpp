// The main calculation of a data set, end to end through the wrapper.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <engine/testing/zolk_engine.h>
#include "zolk_storage.h"

using namespace zolk;
using testsupport::Append;
using testsupport::ZolkApproxElement;
using testsupport::ZolkDataSet;
using testsupport::ZolkFeeder;
using testsupport::ZolkFreeElement;
using testsupport::ZolkHeldElement;
using testsupport::ZolkResultElement;

namespace {

struct MainCalc : ::testing::Test {
  ZolkFeeder f;
  std::vector<ZolkResultElement> elements;
  void SetUp() override {
    ASSERT_TRUE(f.LoadTexts(testsupport::ZolkTextFile()));
    ZolkSetFixedDate(14, 12, 2026);
    ResetStorageFaults();
  }
  void TearDown() override { EXPECT_EQ(StorageFaults(), 0); }
  void Run(const std::vector<std::string>& elementRecords) {
    std::vector<std::string> in = ZolkDataSet(elementRecords);
    in.push_back("90 ZOLK-SLUT");
    f.Run(in);
    std::string why;
    ASSERT_TRUE(testsupport::ReadResultElements(f.results, elements, &why)) << why;
  }
};

constexpr double kGon = 63.6619772;

}  // namespace

TEST_F(MainCalc, OneStraightBetweenTwoPoints) {
  Run(ZolkHeldElement(1, 0, 0, 0, 5000, 3000, 5100, 3100));
  ASSERT_EQ(elements.size(), 1u);
  const double chord = std::sqrt(2.0) * 100.0;
  EXPECT_NEAR(R(1, kColLength), chord, 1e-9);
  EXPECT_NEAR(elements[0].s1 - elements[0].s0, chord, 1e-6);
  EXPECT_NEAR(R(1, kColDirStart), 50.0, 1e-6);
  EXPECT_NEAR(R(1, kColDirEnd), 50.0, 1e-6);
  EXPECT_TRUE(testsupport::CheckAlignment(elements));
}

TEST_F(MainCalc, OneElementLongArc) {
  Run(ZolkHeldElement(1, 100, 100, 0, 5000, 3000, 5100, 3000, 2));
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_NEAR(R(1, kColLength), 523.5987757, 1e-6);
  EXPECT_NEAR(elements[0].s1, 0.000001 + 523.598776, 1e-6);
  // The centre lies on the far side for the long arc, at the radius from
  // both ends.
  EXPECT_NEAR(std::hypot(R(1, kColCentreX) - 5000, R(1, kColCentreY) - 3000), 100.0, 1e-6);
  EXPECT_NEAR(std::hypot(R(1, kColCentreX) - 5100, R(1, kColCentreY) - 3000), 100.0, 1e-6);
}

TEST_F(MainCalc, AnArcSizeCodeBeyond32BitsIsNotTheLongArc) {
  // 2^32 + 2 must not wrap round to code 2: whatever its integer part, it
  // is not the long arc.
  std::vector<std::string> records = ZolkHeldElement(1, 100, 100, 0, 5000, 3000, 5100, 3000);
  records[0] = "02 1 100 100 - - 4294967298";
  Run(records);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_NEAR(R(1, kColLength), 2.0 * std::asin(0.5) * 100.0, 1e-6);
}

TEST_F(MainCalc, FixedStraightArcStraightIsCalculatedWhole) {
  const double phi = 0.5, r = 200.0;
  const double x1 = 1000, y1 = 2000;
  const double tx = 1100, ty = 2000;  // end of the first straight
  const double ex = tx + r * std::sin(phi), ey = 2200 - r * std::cos(phi);  // end of the arc
  const double fx = ex + 150 * std::cos(phi), fy = ey + 150 * std::sin(phi);
  std::vector<std::string> records = ZolkHeldElement(1, 0, 0, 0, x1, y1, tx, ty);
  Append(records, ZolkHeldElement(2, r, r, 0, tx, ty, ex, ey));
  Append(records, ZolkHeldElement(3, 0, 0, 0, ex, ey, fx, fy));
  Run(records);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_TRUE(testsupport::CheckAlignment(elements));
  EXPECT_NEAR(elements[1].s1 - elements[1].s0, r * phi, 1e-6);
  EXPECT_NEAR(elements[2].s1, 0.000001 + 100 + r * phi + 150, 1e-6);
  // Directions in gon, folded into 0 to 400.
  EXPECT_NEAR(R(1, kColDirStart), 0.0, 1e-7);
  EXPECT_NEAR(R(2, kColDirEnd), phi * kGon, 1e-6);
  EXPECT_NEAR(R(3, kColDirStart), phi * kGon, 1e-6);
  // The arc's tangent point, in survey coordinates.
  EXPECT_NEAR(R(2, kColTangentX), tx + r * std::tan(phi / 2), 1e-6);
  EXPECT_NEAR(R(2, kColTangentY), ty, 1e-6);
  EXPECT_EQ(f.AskedCount(32157), 0);
}

TEST_F(MainCalc, AFreeArcBetweenHeldStraightsIsPlaced) {
  const double phi = 0.5, r = 200.0;
  const double ex = 1100 + r * std::sin(phi), ey = 2200 - r * std::cos(phi);
  // The straights are given longer than they end up: the arc cuts them.
  std::vector<std::string> records = ZolkHeldElement(1, 0, 0, 0, 1000, 2000, 1150, 2000);
  Append(records, ZolkApproxElement(2, r, 1100, 2000));
  Append(records, ZolkHeldElement(3, 0, 0, 0, ex - 50 * std::cos(phi), ey - 50 * std::sin(phi),
                                  ex + 150 * std::cos(phi), ey + 150 * std::sin(phi)));
  Run(records);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_TRUE(testsupport::CheckAlignment(elements));
  EXPECT_NEAR(elements[0].x2, 1100.0, 1e-4);
  EXPECT_NEAR(elements[1].s1 - elements[1].s0, r * phi, 1e-4);
  EXPECT_NEAR(elements[2].x2, ex + 150 * std::cos(phi), 1e-4);
}

TEST_F(MainCalc, DirectionsBelowZeroAreFoldedIntoGon) {
  const double t = -0.1;
  std::vector<std::string> records =
      ZolkHeldElement(1, 0, 0, 0, 0, 0, 100 * std::cos(t), 100 * std::sin(t));
  Append(records, ZolkHeldElement(2, 0, 0, 0, 100 * std::cos(t), 100 * std::sin(t),
                                  200 * std::cos(t), 200 * std::sin(t)));
  Run(records);
  EXPECT_NEAR(R(1, kColDirStart), 393.6338023, 1e-6);
  EXPECT_NEAR(R(2, kColDirEnd), 393.6338023, 1e-6);
  EXPECT_TRUE(testsupport::CheckAlignment(elements));
}

TEST_F(MainCalc, AStraightGivenTheOtherWayRoundIsReversed) {
  // The second straight is given from its far end: it is turned round, and
  // its direction with it, so the chain stays continuous.
  std::vector<std::string> records = ZolkHeldElement(1, 0, 0, 0, 0, 0, 100, 0);
  Append(records, ZolkHeldElement(2, 0, 0, 0, 250, 0, 100, 0));
  Run(records);
  EXPECT_EQ(f.AskedCount(32254), 0);  // no direction jump
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[1].x1, 100.0);
  EXPECT_EQ(elements[1].x2, 250.0);
  EXPECT_NEAR(R(2, kColDirStart), 0.0, 1e-9);
  EXPECT_TRUE(testsupport::CheckAlignment(elements));
}

TEST_F(MainCalc, AStretchThatCannotBeClosedMarksItsElements) {
  // Two parallel straights 10 m apart: no arc of radius 1000 touches both.
  std::vector<std::string> records = ZolkHeldElement(1, 0, 0, 0, 0, 0, 100, 0);
  Append(records, ZolkFreeElement(2, 1000, 1000, 0));
  Append(records, ZolkHeldElement(3, 0, 0, 0, 200, 10, 300, 10));
  Append(records, ZolkHeldElement(4, 0, 0, 0, 300, 10, 400, 10));
  Run(records);
  EXPECT_GE(f.AskedCount(32157), 1);  // stretch cannot be closed
  EXPECT_EQ(f.AskedCount(32126), 1);  // goes on at element 3
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[0].number, -1.0);  // the stretch started at element 1
  EXPECT_EQ(elements[1].number, -2.0);
  EXPECT_EQ(elements[2].number, 3.0);
  EXPECT_EQ(elements[3].number, 4.0);
  EXPECT_TRUE(f.ReportHas("CONTINUES AT HELD ELEMENT      3"));

  // When the next held element is the last one, it is marked as well.
  records.resize(records.size() - 2);
  Run(records);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[2].number, -3.0);
  EXPECT_EQ(f.AskedCount(32126), 0);
}

TEST_F(MainCalc, AStretchThatFailsAgainAfterGoingOnDoesNotRepeatForEver) {
  // A two-pass stretch fails, and going on at the held element 2 leads back
  // to the same failure through the two-pass start before it. The
  // calculation goes on there once, then only at held elements beyond it,
  // and finishes the data set.
  std::vector<std::string> in = ZolkDataSet(
      {"02 1", "02 2 - 200 - 4", "02 - - - - - - - - 3 200", "02 3 -", "02 4 25 - -510 -", "02 5 -",
       "02 - - - - - - - - 3 3", "02 6 - - -", "02 7 - - -", "02 100 200 - - - - - - 3 3"});
  f.Run(in);
  EXPECT_EQ(f.AskedCount(32126), 2);  // at element 2, then at element 5
  EXPECT_EQ(f.AskedCount(32137), 1);  // the result listing
  ASSERT_EQ(f.results.size(), 14u);
  EXPECT_EQ(f.results[0].substr(0, 27), "10       -1.000000000000000");  // not placed
}

TEST_F(MainCalc, ASearchGoingRoundInACircleIsCutOffSoon) {
  // After a two-pass start the backward stretch closes without giving it
  // up, so every forward stretch from it is sent back to it. The search is
  // cut off after a few dozen steps per element: message 3, no results.
  f.Run(ZolkDataSet({"02 1 - - - - -", "02 .0003", "02 2 200 200 -83 3 200",
                     "02 100 - 200 - - - - - 2 -", "02 4 - - - - -"}));
  EXPECT_EQ(f.AskedCount(32157), 1);
  EXPECT_LT(f.AskedCount(32153), 100);  // one per driver call
  EXPECT_TRUE(f.results.empty());
}

TEST_F(MainCalc, ALastElementThatIsNotClosedIsAnInputError) {
  std::vector<std::string> records = ZolkHeldElement(1, 0, 0, 0, 0, 0, 100, 0);
  Append(records, ZolkFreeElement(2, 0, 0, 0, 50));
  Run(records);
  EXPECT_EQ(f.AskedCount(32237), 1);
  EXPECT_TRUE(f.ReportHas("NOT CLOSED"));
  // Nothing closes the free end: no results, but the report says why.
  EXPECT_TRUE(f.results.empty());
  EXPECT_GE(f.AskedCount(32157), 1);
}

TEST_F(MainCalc, ADataSetWithoutHeldElementsIsRefused) {
  Run({"02 1 100 100 - 50", "02 2 - - - 20"});
  EXPECT_EQ(f.AskedCount(32270), 1);
  EXPECT_TRUE(f.results.empty());
  Run({});
  EXPECT_EQ(f.AskedCount(32270), 1);
  EXPECT_TRUE(f.results.empty());
}

TEST_F(MainCalc, ADataSetHeldOnlyThroughFedBackResultsIsCalculated) {
  // Both straights take their points from fed-back results (code 5): they
  // are held, and their points, not the numbers in their records, place the
  // local coordinates.
  Run({"10 7 0 - - -", "10 5001000 2000 5001100 2000 100", "10 8 100 - - -",
       "10 5001100 2000 5001200 2000 200", "02 1 - - - - -", "02 - - 7 - - - - - 5",
       "02 2 - - - - -", "02 - - 8 - - - - - 5"});
  EXPECT_EQ(f.AskedCount(32270), 0);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].x1, 5001000.0);
  EXPECT_EQ(elements[0].y1, 2000.0);
  EXPECT_EQ(elements[1].x2, 5001200.0);
  EXPECT_EQ(elements[1].y2, 2000.0);
  EXPECT_NEAR(elements[1].s1, 0.000001 + 200.0, 1e-6);
  EXPECT_EQ(f.AskedCount(32254), 0);  // no direction jump
}

TEST_F(MainCalc, AThousandAndTenElementsStayInsideTheTables) {
  std::vector<std::string> records;
  for (int k = 0; k < 1010; ++k)
    Append(records, ZolkHeldElement(k + 1, 0, 0, 0, 10.0 * k, 0, 10.0 * (k + 1), 0));
  Run(records);
  EXPECT_EQ(f.AskedCount(32268), 1);
  ASSERT_EQ(elements.size(), 1000u);
  EXPECT_EQ(elements.back().number, 1000.0);
  EXPECT_TRUE(testsupport::CheckAlignment(elements));
}

TEST_F(MainCalc, ScrambledInputStaysInsideTheTables) {
  // Data sets of random element records with plausible numbers: whatever
  // the engine makes of them, it must end and stay inside its tables.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto coord = [&] {
    return std::to_string(static_cast<int>(next(400))) + "." + std::to_string(next(1000));
  };
  const char* radii[] = {"-", "-", "150", "-150", "300", "-300", "1000", "0.11"};
  const char* params[] = {"-", "-", "80", "120.5"};
  const char* lengths[] = {"-", "-", "-", "50", "0.11"};
  const char* others[] = {"10 1 2 3 4 5", "07 1 - - 1", "98", "94", "12 junk", "01 2 -1 5"};
  for (int run = 0; run < 150; ++run) {
    std::vector<std::string> in = {"90 ZOLK-2101 RANDOM", "91", "92", "93", "01 - 1 -"};
    const int n = 1 + static_cast<int>(next(12));
    for (int k = 1; k <= n; ++k) {
      if (next(20) == 0) in.push_back(others[next(6)]);
      in.push_back("02 " + std::to_string(k) + " " + radii[next(8)] + " " + radii[next(8)] + " " +
                   params[next(4)] + " " + lengths[next(5)] + " " + std::to_string(next(5)));
      if (next(3) != 0)
        in.push_back("02 " + coord() + " " + coord() + " " + coord() + " " + coord() + " " +
                     lengths[next(5)] + " " + lengths[next(5)] + " - - " +
                     std::to_string(1 + next(6)) + " " + std::to_string(next(5)));
    }
    in.push_back("99");
    in.push_back("90 ZOLK-SLUT");
    f.Run(in);
    EXPECT_EQ(f.results.size() % 2, 0u);
    ASSERT_EQ(StorageFaults(), 0) << "run " << run;
  }
}

TEST_F(MainCalc, ElementsWithOffsetsReportTheirOffsetLength) {
  std::vector<std::string> records = ZolkHeldElement(1, 0, 0, 0, 0, 0, 100, 0);
  records.push_back("02 2 - - - - -");
  records.push_back("02 100 200 - - - - 0.5 0.5 3 3");
  records.push_back("02 3 - - - - -");
  records.push_back("02 200 300 - - - - 0.5 -0.5 3 3");
  Run(records);
  EXPECT_EQ(M(2), 50);
  EXPECT_NE(M(3), 50);  // offsets that sum to 0 count as none
  EXPECT_EQ(f.AskedCount(32188), 1);
  EXPECT_TRUE(
      f.ReportHas("ELEMENT      2 OFFSETS    0.500    0.500 LENGTH ON OFFSET LINE     100.000"));
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[1].off1, 0.5);
  EXPECT_EQ(elements[1].off2, 0.5);
}
