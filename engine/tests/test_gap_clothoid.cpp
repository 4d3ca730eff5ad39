// Gap elements beside clothoids: gap straights after an arc or a clothoid,
// and gap arcs between two clothoids, end to end and construction by
// construction, with the failures when nothing fits. (A free straight
// between two clothoids is a transition fit for the main calculation, so
// that construction is driven directly.)
#include "test_num_e2e.h"
#include "test_num_support.h"
#include "zolk_class.h"
#include "zolk_gap_clothoid.h"
#include "zolk_geo.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolktest;

TEST(GapClothoidEndToEnd, BetweenAnArcAndAClothoid) {
  // Arc A (R 200 from (0, 0) along x) turns 0.5 to the join, a 100 m gap
  // straight follows, then clothoid B (A = 200, origin to radius 150),
  // entered 150 m from its origin. A is held 40 m beyond the join and B
  // from its origin, so both are cut.
  const double ra = 200, t1 = 0.5, ab = 200, sb = 150;
  const Pt a1 = ArcAt(0, ra, ra, 0.7), j1 = ArcAt(0, ra, ra, t1);
  const Pt j2 = Along(j1, t1, 100);
  const Pt ob = ClothoidOrigin(j2, t1, ab, sb);
  const double wb = t1 - sb * sb / (2 * ab * ab);
  const Pt b1 = ClothoidAt(ob, wb, ab, ab * ab / 150);
  const Pt p0 = Along(j1, t1, 50);
  E2eRun run;
  run.Run({Rec02a(1, ra, ra, 0), Rec02b(0, a1.x, 0, a1.y, 3, 3), Rec02a(2, 0, 0, 0),
           Rec02b(p0.x, 0, p0.y, 0, 1), Rec02a(3, 0, 150, ab),
           Rec02b(ob.x, b1.x, ob.y, b1.y, 3, 3)});
  ASSERT_E2E_ELEMENTS(run, 3u);
  const auto* e1 = run.Element(1);
  const auto* e2 = run.Element(2);
  const auto* e3 = run.Element(3);
  ASSERT_TRUE(e1 && e2 && e3);
  EXPECT_NEAR(e1->s1 - e1->s0, ra * t1, 0.002);
  EXPECT_NEAR(e2->s1 - e2->s0, 100, 0.002);
  EXPECT_NEAR(e3->x1, j2.x, 0.002);
  EXPECT_NEAR(e3->y1, j2.y, 0.002);
  EXPECT_NEAR(e3->s1 - e3->s0, ab * ab / 150 - sb, 0.002);
}

namespace {

using namespace zolk;

// Element k as a right-turning clothoid held from its origin o (x, y) with
// axis w to radius r3, placed as the classification places it.
void ClothoidRow(int32_t k, double a, double r3, Pt o, double w) {
  const Pt e = ClothoidAt(o, w, a, a * a / r3);
  Row(k).Radii(0, r3).Parameter(a).Start(o.y, o.x).End(e.y, e.x);
  ZolkClothoidPlace(k);
}

// Arc 1 (R 200 from (0, 0) along x), gap straight 2, clothoid 3 as in the
// end-to-end case above, shifted sideways by `shift` metres.
void ArcStraightClothoidRows(double shift) {
  const double ra = 200, t1 = 0.5, ab = 200, sb = 150;
  NAR = 3;
  Row(1).Radius(ra).Centre(ra, 0).RefDirStart(0);  // centre (y, x) = (200, 0)
  Row(2);
  const Pt j2 = Along(ArcAt(0, ra, ra, t1), t1, 100);
  const Pt ob = ClothoidOrigin(j2, t1, ab, sb);
  ClothoidRow(3, ab, 150, {ob.x, ob.y + shift}, t1 - sb * sb / (2 * ab * ab));
  Target(0, 0);
}

}  // namespace

using GapClothoidTest = EngineNumTest;

TEST_F(GapClothoidTest, ArcClothoidGivesBothCuts) {
  ArcStraightClothoidRows(0);
  const double keep7 = R(3, kColPartLength), keep22 = R(3, kColLengthBefore);
  int32_t a = 1, b = 3, g = 2;
  ZolkGapArcClothoid(a, b, g);
  ASSERT_NE(I, kFailed);
  EXPECT_NEAR(R(kRowResult, kColNewPart), 100, 0.002);  // the arc up to the straight
  EXPECT_NEAR(R(kRowResult, kColNewRest), 200.0 * 200 / 150 - 150, 0.002);  // the clothoid after it
  // The clothoid's row is left as it was.
  EXPECT_EQ(R(3, kColPartLength), keep7);
  EXPECT_EQ(R(3, kColLengthBefore), keep22);
}

TEST_F(GapClothoidTest, ArcClothoidWithoutCommonTangentReports21) {
  // The clothoid 1 km to the side: every candidate straight passes the
  // arc's circle on the same side.
  ArcStraightClothoidRows(-1000);
  const double keep5 = R(3, kColStartY), keep20 = R(3, kColRefDirEnd);
  int32_t a = 1, b = 3, g = 2;
  ZolkGapArcClothoid(a, b, g);
  EXPECT_EQ(I, kFailed);
  ASSERT_TRUE(cap.HasCalc(21));
  EXPECT_DOUBLE_EQ(cap.Calc(21)->values.at(0), 3);
  EXPECT_EQ(R(3, kColStartY), keep5);
  EXPECT_EQ(R(3, kColRefDirEnd), keep20);
}

namespace {

// Clothoid 1 (A = 200 from (0, 0) along x to radius 150) cut 150 m from its
// origin, a gap straight 2 of 100 m, clothoid 3 (A = 250 to radius 300)
// entered 150 m from its origin, its axis turned by `turn`.
void TwoClothoidRows(double turn) {
  const double aa = 200, ab = 250, sa = 150, sb = 150;
  NAR = 3;
  ClothoidRow(1, aa, 150, {0, 0}, 0);
  R(2, kColNumber) = 2;
  const double t1 = sa * sa / (2 * aa * aa);
  const Pt j2 = Along(ClothoidAt({0, 0}, 0, aa, sa), t1, 100);
  const Pt ob = ClothoidOrigin(j2, t1, ab, sb);
  ClothoidRow(3, ab, 300, ob, t1 - sb * sb / (2 * ab * ab) + turn);
  Target(0, 0);
}

}  // namespace

TEST_F(GapClothoidTest, ClothoidClothoidGivesBothCuts) {
  TwoClothoidRows(0);
  int32_t a = 1, b = 3, g = 2;
  ZolkGapClothoidClothoid(a, b, g);
  ASSERT_NE(I, kFailed);
  EXPECT_NEAR(R(kRowResult, kColNewPart), 150, 0.002);
  EXPECT_NEAR(R(kRowResult, kColNewRest), 250.0 * 250 / 300 - 150, 0.002);
}

TEST_F(GapClothoidTest, ClothoidClothoidThatCannotTurnEnoughReports25) {
  // Clothoid 3 turned back by 2 rad: it would have to turn against its
  // curvature to meet any straight leaving clothoid 1.
  TwoClothoidRows(-2.0);
  const double keep5 = R(1, kColStartY), keep17b = R(3, kColDirStart);
  int32_t a = 1, b = 3, g = 2;
  ZolkGapClothoidClothoid(a, b, g);
  EXPECT_EQ(I, kFailed);
  ASSERT_TRUE(cap.HasCalc(25));
  EXPECT_DOUBLE_EQ(cap.Calc(25)->values.at(0), 1);
  EXPECT_EQ(R(1, kColStartY), keep5);
  EXPECT_EQ(R(3, kColDirStart), keep17b);
}

TEST_F(GapClothoidTest, ClothoidClothoidStraightWithNoIntervalAfterItsRunReports25) {
  // Clothoid 3 turned on by 0.5 rad: the deviations of the evaluated samples
  // never change sign, and the search comes to a table with no interval
  // after its evaluated samples to sample next. That is reported, not
  // sampled on elsewhere until the cycles run out.
  TwoClothoidRows(0.5);
  int32_t a = 1, b = 3, g = 2;
  ZolkGapClothoidClothoid(a, b, g);
  EXPECT_EQ(I, kFailed);
  ASSERT_TRUE(cap.HasCalc(25));
  EXPECT_DOUBLE_EQ(cap.Calc(25)->values.at(0), 1);
}

namespace {

// Clothoid 1 (A = 200 from (0, 0) along x to radius 150) cut 150 m from its
// origin, a gap arc 2 of radius 400 and 100 m, clothoid 3 (A = 250 to
// radius 300) entered sb metres from its origin and moved by (dx, dy).
void ClothoidArcClothoidRows(double dx, double dy, double sb = 100) {
  const double aa = 200, ab = 250, sa = 150, rg = 400;
  NAR = 3;
  ClothoidRow(1, aa, 150, {0, 0}, 0);
  Row(2).Radius(rg);
  const double t1 = sa * sa / (2 * aa * aa), t2 = t1 + 100 / rg;
  const Pt j1 = ClothoidAt({0, 0}, 0, aa, sa);
  const double cy = j1.y + rg * std::cos(t1), cx = j1.x - rg * std::sin(t1);
  const Pt j2 = ArcAt(cx, cy, rg, t2);
  const Pt ob = ClothoidOrigin(j2, t2, ab, sb);
  ClothoidRow(3, ab, 300, {ob.x + dx, ob.y + dy}, t2 - sb * sb / (2 * ab * ab));
  const Pt p0 = ArcAt(cx, cy, rg, (t1 + t2) / 2);
  Target(p0.y, p0.x);
}

}  // namespace

TEST_F(GapClothoidTest, ClothoidClothoidGapArcGivesBothCuts) {
  // Entered 100 m from its origin (radius 625) clothoid 3 is far from the
  // cusp of the gap arc's centre curve (radius 400).
  ClothoidArcClothoidRows(0, 0, 100);
  const double keep7 = R(3, kColPartLength), keep19 = R(1, kColRefDirStart);
  int32_t a = 1, b = 3, g = 2;
  ZolkGapClothoidClothoid(a, b, g);
  ASSERT_NE(I, kFailed);
  EXPECT_NEAR(R(kRowResult, kColNewPart), 150, 0.002);
  EXPECT_NEAR(R(kRowResult, kColNewRest), 250.0 * 250 / 300 - 100, 0.002);
  EXPECT_EQ(R(3, kColPartLength), keep7);
  EXPECT_EQ(R(1, kColRefDirStart), keep19);
  EXPECT_FALSE(cap.HasCalc(22));
}

TEST_F(GapClothoidTest, ClothoidClothoidGapArcNearTheCuspFailsAsTheChordSearchDoes) {
  // Entered 150 m from its origin (radius 417) clothoid 3 is close to the
  // cusp, where the centre curve folds back: the chord search loses the
  // crossing. That is a failure of the pairing, never a solution of some
  // other search.
  ClothoidArcClothoidRows(0, 0, 150);
  const double keep7 = R(3, kColPartLength), keep19 = R(1, kColRefDirStart);
  int32_t a = 1, b = 3, g = 2;
  ZolkGapClothoidClothoid(a, b, g);
  EXPECT_EQ(I, kFailed);
  EXPECT_EQ(R(3, kColPartLength), keep7);
  EXPECT_EQ(R(1, kColRefDirStart), keep19);
  // Lost crossings are reported once each.
  EXPECT_EQ(cap.CountCalc(22), cap.CountCalc(23));
  EXPECT_LE(cap.CountCalc(23), 1);
}

TEST_F(GapClothoidTest, ClothoidClothoidGapArcApartReports22And23) {
  // Clothoid 3 moved 2 km away: the two centre curves neither cross nor
  // come near each other.
  ClothoidArcClothoidRows(0, 2000);
  int32_t a = 1, b = 3, g = 2;
  ZolkGapClothoidClothoid(a, b, g);
  EXPECT_EQ(I, kFailed);
  ASSERT_TRUE(cap.HasCalc(22));
  ASSERT_TRUE(cap.HasCalc(23));
  EXPECT_DOUBLE_EQ(cap.Calc(22)->values.at(0), 1);
  EXPECT_DOUBLE_EQ(cap.Calc(23)->values.at(0), 3);
  EXPECT_EQ(cap.CountCalc(23), 1);
}
