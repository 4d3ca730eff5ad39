/*
 * Tests for intersection searches on alignments: rays from a point and direction
 * (GetIntersections, GetNearestIntersection), points lying on an alignment, crossings between two
 * alignments, self-crossings, and perpendiculars onto another alignment. Search wraps the ray
 * search and copies its output lists into Hits through Collect. Hook and Crossing build the fixed
 * alignments the tests share. Refusals are checked through the return value and LastCode.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <base/AdsRealListe.h>
#include <base/B_Linje.h>
#include <base/DT_PointList.h>
#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>
#include <testsupport/host_api.h>

using geometry::testing::kPi;
using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;

namespace {

// Copies of the hits in list order; the same index pairs a point with its direction.
struct Hits {
  std::vector<DT_Punkt> points;
  std::vector<double> directions;
};

// Walks each list from AktiverForste through AktiverNeste until null, copying each point and each
// direction's value.
Hits Collect(DT_PointList* points, AdsRealListe* directions) {
  Hits h;
  for (HovedObjekt* p = points->AktiverForste(); p; p = points->AktiverNeste())
    h.points.emplace_back(static_cast<DT_Punkt*>(p));
  for (HovedObjekt* d = directions->AktiverForste(); d; d = directions->AktiverNeste())
    h.directions.push_back(static_cast<DT_Double*>(d)->Get());
  return h;
}

// Output lists are fresh on each call and copied into hits even when r is 0, which the transition
// test relies on.
int Search(CqPolyLine* line, double x, double y, double dir, int bothWays, int stopEarly,
           Hits* hits) {
  DT_Punkt p(x, y, 0);
  DT_Double d(dir);
  DT_PointList points;
  AdsRealListe directions;
  const int r = line->GetIntersections(&p, &d, &points, &directions, bothWays, stopEarly);
  *hits = Collect(&points, &directions);
  return r;
}

// Straight (0,0)-(100,0), then a left arc of radius 50 to (150,50), then a
// straight up to (150,150).
void Hook(CqPolyLine* line) {
  line->AddElement(NewStraight(0, 0, 100, 0, 0));
  // The radius -50 turns left; the length 25π is a quarter of a circle of radius 50, so the last
  // straight starts at station 100 + 25π.
  line->AddElement(NewArc(100, 0, 150, 50, -50.0, 25.0 * kPi, 100));
  line->AddElement(NewStraight(150, 50, 150, 150, 100 + 25.0 * kPi));
}

TEST(LineSearch, StraightsArcsAndTheCollinearRule) {
  CqPolyLine line;
  Hook(&line);
  Hits h;
  // A vertical ray up through x = 50 meets the first straight only.
  ASSERT_EQ(Search(&line, 50, -10, kPi / 2, 0, 0, &h), 1);
  ASSERT_EQ(h.points.size(), 1u);
  EXPECT_NEAR(h.points[0][0], 50.0, 1e-9);
  EXPECT_NEAR(h.directions[0], 0.0, 1e-9);
  // Behind the point, or beyond 10 km, nothing without both ways.
  EXPECT_EQ(Search(&line, 50, 10, kPi / 2, 0, 0, &h), 0);
  EXPECT_EQ(LastCode(), 2);
  EXPECT_EQ(Search(&line, 50, -10001, kPi / 2, 0, 0, &h), 0);
  ASSERT_EQ(Search(&line, 50, 10, kPi / 2, 1, 0, &h), 1);
  EXPECT_NEAR(h.points[0][0], 50.0, 1e-9);

  // Along the first straight in its direction: its start point; against it:
  // its end point; both with the chord's direction.
  ASSERT_EQ(Search(&line, -20, 0, 0.0, 0, 1, &h), 1);
  EXPECT_NEAR(h.points[0][0], 0.0, 1e-9);
  EXPECT_NEAR(h.directions[0], 0.0, 1e-12);
  ASSERT_EQ(Search(&line, 120, 0, kPi, 0, 1, &h), 1);
  EXPECT_NEAR(h.points[0][0], 100.0, 1e-9);
  // On the straight's extension but crossing it: nothing from the rule.
  EXPECT_EQ(Search(&line, -20, 0, kPi / 4, 0, 1, &h), 0);
}

TEST(LineSearch, TouchingArcGivesThePointTwiceAndStopEarlyGoesOn) {
  CqPolyLine line;
  Hook(&line);
  // A straight further on that the tangent line crosses.
  line.AddElement(NewStraight(200, -100, 200, 300, 500));
  // The tangent to the arc's circle (centre (100, 50)) at 45 degrees below
  // its centre.
  const double cx = 100.0, cy = 50.0, r = 50.0;
  const double a = -kPi / 4;  // point on the arc, right-below the centre
  // With a = -π/4, P ≈ (135.36, 14.64) and the tangent heads π/4. The ray starts 10 back, past y =
  // 0 at x ≈ 120.7, and is at y ≈ 29.3 at x = 150, below that straight's start at y = 50, so only
  // the arc and x = 200 are hit.
  const double px = cx + r * std::cos(a), py = cy + r * std::sin(a);
  const double tangent = a + kPi / 2;  // direction of travel there
  Hits h;
  ASSERT_EQ(
      Search(&line, px - 10 * std::cos(tangent), py - 10 * std::sin(tangent), tangent, 0, 1, &h),
      1);
  // Twice from the arc, then the walk goes on to the last straight (x=200).
  ASSERT_EQ(h.points.size(), 3u);
  EXPECT_NEAR(h.points[0][0], px, 1e-6);
  EXPECT_NEAR(h.points[1][0], px, 1e-6);
  EXPECT_NEAR(h.points[2][0], 200.0, 1e-6);
}

TEST(LineSearch, JointOncePerElementAndNearestTies) {
  CqPolyLine line;
  line.AddElement(NewStraight(0, 0, 100, 0, 0));
  line.AddElement(NewStraight(100, 0, 200, 0, 100));
  Hits h;
  // The ray hits the joint at (100,0); each of the two straights reports it, giving two points.
  ASSERT_EQ(Search(&line, 100, -10, kPi / 2, 0, 0, &h), 1);
  EXPECT_EQ(h.points.size(), 2u);

  // Two crossings at the same distance: the earlier element's wins.
  CqPolyLine both;
  both.AddElement(NewStraight(-10, -5, -10, 5, 0));
  both.AddElement(NewStraight(10, -5, 10, 5, 10));
  DT_Punkt p(0, 0, 0), out(0, 0, 0);
  DT_Double d(0.0), outDir(0.0);
  // Both ways from the origin: x = -10 lies behind, x = 10 ahead, both at distance 10. The first
  // element wins, with its heading π/2.
  ASSERT_EQ(both.GetNearestIntersection(&p, &d, &out, &outDir, 1, 0), 1);
  EXPECT_NEAR(out[0], -10.0, 1e-9);
  EXPECT_NEAR(outDir.Get(), kPi / 2, 1e-9);
  DT_Punkt far(500, 500, 0);
  // No hit from (500,500) gives code 2; a null start point gives code -1.
  EXPECT_EQ(both.GetNearestIntersection(&far, &d, &out, nullptr, 0, 0), 0);
  EXPECT_EQ(LastCode(), 2);
  EXPECT_EQ(both.GetNearestIntersection(nullptr, &d, &out, nullptr, 0, 0), 0);
  EXPECT_EQ(LastCode(), -1);
}

TEST(LineSearch, RefusesTransitionsAndEmptyAlignments) {
  // Captures the error boxes the search shows.
  testsupport::CapturingHost host;
  CqPolyLine line;
  Hits h;
  // An empty alignment is refused with code 1.
  EXPECT_EQ(Search(&line, 0, 0, 0, 0, 0, &h), 0);
  EXPECT_EQ(LastCode(), 1);
  line.AddElement(NewStraight(0, -10, 0, 10, 0));
  CqPolyElement* t = NewArc(5, -10, 5, 10, 100.0, 20.0, 20);
  // An end radius of 200 against a start radius of 100 makes the element a transition. The search
  // hits the straight at x = 0 first, then stops at the transition with code -2 and one error box.
  geometry::testing::SetValue(&CqPolyElement::EndRadius, t, 200.0);
  line.AddElement(t);
  EXPECT_EQ(Search(&line, -5, 0, 0.0, 0, 0, &h), 0);
  EXPECT_EQ(LastCode(), -2);
  EXPECT_EQ(h.points.size(), 1u);  // what was found before stays
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_EQ(host.errorBoxes[0].text,
            "CqPolyLine::GetIntersections: Feil...\nElementene m\xE5 v\xE6re en rett linje eller "
            "sirkel");
}

TEST(PointOnAlignment, OffsetZeroOnly) {
  CqPolyLine line;
  Hook(&line);
  DT_Punkt on(40, 0, 0), off(40, 1, 0);
  DT_Double dir(-1.0);
  // (40,0) lies on the head straight, which is returned, and dir is overwritten with its heading
  // 0. A point 1 m aside, or a null point, gives nullptr.
  EXPECT_EQ(line.PointOnPolyLine(&on, &dir), line.HeadElem());
  EXPECT_NEAR(dir.Get(), 0.0, 1e-12);
  EXPECT_EQ(line.etPktPaaTierTabellen(&off, nullptr), nullptr);
  EXPECT_EQ(line.PointOnPolyLine(nullptr, nullptr), nullptr);
}

// Two crossing alignments: a horizontal one and a zigzag crossing it twice.
void Crossing(CqPolyLine* a, CqPolyLine* b) {
  a->AddElement(NewStraight(0, 0, 100, 0, 0));
  a->AddElement(NewStraight(100, 0, 200, 0, 100));
  // Crossings with y = 0: b's first straight at x = 55; its second, from (60,10) to (150,-10), at
  // 60 + 90 * 0.5 = 105.
  b->AddElement(NewStraight(50, -10, 60, 10, 0));
  b->AddElement(NewStraight(60, 10, 150, -10, 30));
}

TEST(AlignmentIntersections, FirstAndAllHits) {
  CqPolyLine a, b;
  Crossing(&a, &b);
  DT_Punkt p(0, 0, 0);
  DT_Double here(0.0), there(0.0);
  CqPolyElement *mine = nullptr, *theirs = nullptr;
  // Gives the first crossing (55,0), the station on a and the element of each alignment.
  ASSERT_EQ(a.GetIntersection(&b, &p, &here, &there, &mine, &theirs), 1);
  EXPECT_NEAR(p[0], 55.0, 1e-9);
  EXPECT_NEAR(here.Get(), 55.0, 1e-9);
  EXPECT_EQ(mine, a.HeadElem());
  EXPECT_EQ(theirs, b.HeadElem());

  DT_PointList points;
  AdsRealListe onThis, onOther;
  DT_Punkt first(0, 0, 0);
  // Fills first with the first crossing and points with all crossings; onThis holds a's station
  // for each, the last being 105.
  ASSERT_EQ(a.GetIntersections(&b, &first, nullptr, nullptr, nullptr, nullptr, &points, &onThis,
                               &onOther),
            1);
  ASSERT_EQ(points.Antall(), 2);
  EXPECT_NEAR(first[0], 55.0, 1e-9);
  EXPECT_NEAR(static_cast<DT_Punkt*>(points.Siste())->Get()[0], 105.0, 1e-9);
  EXPECT_NEAR(static_cast<DT_Double*>(onThis.Siste())->Get(), 105.0, 1e-9);

  CqPolyLine empty;
  // Against an empty alignment both calls give 0, code 1; the element overload given null gives
  // code -1.
  EXPECT_EQ(a.GetIntersections(&empty, &first, nullptr, nullptr, nullptr, nullptr, &points, nullptr,
                               nullptr),
            0);
  EXPECT_EQ(a.GetIntersection(&empty, &p, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(
      a.GetIntersection(static_cast<CqPolyElement*>(nullptr), nullptr, &p, 1, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
}

TEST(AlignmentIntersections, SelfIntersectionIgnoresJoints) {
  CqPolyLine line;
  // An open U of three straights meeting only at joints; joints between neighbours are not counted
  // as crossings, so the result is 0.
  line.AddElement(NewStraight(0, 0, 100, 0, 0));
  line.AddElement(NewStraight(100, 0, 100, 50, 100));
  line.AddElement(NewStraight(100, 50, 50, 50, 150));
  CqPolyElement *i = nullptr, *j = nullptr;
  DT_Punkt p(0, 0, 0);
  EXPECT_EQ(line.GetSelfIntersection(&i, &j, &p, nullptr, nullptr), 0);
  // Closing back down across the first straight.
  line.AddElement(NewStraight(50, 50, 50, -20, 200));
  DT_Double si(0.0), sj(0.0);
  ASSERT_EQ(line.GetSelfIntersection(&i, &j, &p, &si, &sj), 1);
  EXPECT_EQ(i, line.HeadElem());
  EXPECT_EQ(j, line.TailElem());
  EXPECT_NEAR(p[0], 50.0, 1e-9);
  EXPECT_NEAR(si.Get(), 50.0, 1e-9);

  CqPolyLine one;
  one.AddElement(NewStraight(0, 0, 1, 0, 0));
  // One element cannot cross itself: 0 with code 1.
  EXPECT_EQ(one.GetSelfIntersection(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 1);
}

TEST(AlignmentIntersections, PerpendicularOntoAnother) {
  CqPolyLine a, b;
  a.AddElement(NewStraight(0, 0, 100, 0, 0));
  // Station 30 on a is (30,0); the perpendicular meets b at (30,7), length 7, at b's station 1000
  // + 30, heading 0. Station 300 lies past a's length of 100, giving code 1; a null other gives
  // code -1.
  b.AddElement(NewStraight(0, 7, 100, 7, 1000));
  DT_Double station(30.0), other(0.0), dir(-1.0);
  B_Linje segment;
  ASSERT_EQ(a.DistFromSTA_PerpToPLine(&station, &b, &segment, &other, &dir), 1);
  EXPECT_NEAR(segment.Lengde()->Get(), 7.0, 1e-9);
  EXPECT_NEAR(other.Get(), 1030.0, 1e-9);
  EXPECT_NEAR(dir.Get(), 0.0, 1e-12);
  DT_Double outside(300.0);
  EXPECT_EQ(a.DistFromSTA_PerpToPLine(&outside, &b, &segment, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(a.DistFromSTA_PerpToPLine(&station, nullptr, &segment, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
}

}  // namespace
