/*
 * Exercises the editing and intersection calls of CqPolyElement on elements built by NewStraight
 * and NewArc. Reversal, axis swap, sideways offset, arc type, new length and the clothoid length
 * and parameter conversions are checked field by field. GetIntersection is checked on straights,
 * arcs and transitions, and GetEndPoint is checked on how end points vote. Each refusal is checked
 * by its return of 0 and the code LastCode reports right after it. One refusal is also checked for
 * the message box that CapturingHost collects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <base/B_Linje.h>
#include <geometry/CqPolyElement.h>
#include <geometry/testing/elements.h>
#include <testsupport/host_api.h>

using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;

using geometry::testing::kPi;
using geometry::testing::Set;

namespace {

// Compares only the plan coordinates within tol; the height of p is not looked at.
void ExpectXY(const DT_Punkt& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p[0], x, tol);
  EXPECT_NEAR(p[1], y, tol);
}

TEST(ElementEdit, TurnReversesRadiiAndOptionallyStations) {
  std::unique_ptr<CqPolyElement> a(NewArc(0, 0, 50, -5, 300, 50, 100));
  // The element number is set here so the end can check that it survives both reversals.
  a->ElementNumber(3);
  // Turn(0) swaps the end points and negates both radii, from 300 to -300. It leaves the stations
  // at 100 to 150.
  EXPECT_EQ(a->Turn(0), 1);
  EXPECT_EQ(a->StartRadius()->Get(), -300.0);
  EXPECT_EQ(a->EndRadius()->Get(), -300.0);
  ExpectXY(*a->StartPoint(), 50, -5);
  ExpectXY(*a->EndPoint(), 0, 0);
  EXPECT_EQ(a->StartSTA()->Get(), 100.0);
  EXPECT_EQ(a->EndSTA()->Get(), 150.0);
  // ChangeDirection(1) reverses the element again, so the radius is back to +300. With the flag
  // set it also swaps the stations, which now run from 150 down to 100.
  EXPECT_EQ(a->ChangeDirection(1), 1);
  EXPECT_EQ(a->StartSTA()->Get(), 150.0);
  EXPECT_EQ(a->EndSTA()->Get(), 100.0);
  EXPECT_EQ(a->StartRadius()->Get(), 300.0);
  EXPECT_EQ(a->ElementNumber(), 3);

  // A transition from straight to radius 400. Turning swaps start and end radii as well as
  // negating them, so start becomes -400 and end becomes 0. The transition radii follow the same
  // rule, and the parameter 200 is kept.
  CqPolyElement t;
  Set(&t, &CqPolyElement::EndRadius, 400);
  Set(&t, &CqPolyElement::TransEndRadius, 400);
  Set(&t, &CqPolyElement::TransParameter, 200);
  t.Turn(1);
  EXPECT_EQ(t.StartRadius()->Get(), -400.0);
  EXPECT_EQ(t.EndRadius()->Get(), 0.0);
  EXPECT_EQ(t.TransStartRadius()->Get(), -400.0);
  EXPECT_EQ(t.TransEndRadius()->Get(), 0.0);
  EXPECT_EQ(t.TransParameter()->Get(), 200.0);
}

TEST(ElementEdit, SubstituteXYSwapsThePlanAxes) {
  std::unique_ptr<CqPolyElement> a(NewStraight(1, 2, 3, 4, 0, 5, 6));
  // The start (1, 2, 5) becomes (2, 1, 5): only x and y trade places and the height stays.
  EXPECT_EQ(a->ByttXogYKoordinater(), 1);
  EXPECT_EQ((*a->StartPoint())[0], 2.0);
  EXPECT_EQ((*a->StartPoint())[1], 1.0);
  EXPECT_EQ((*a->StartPoint())[2], 5.0);
  EXPECT_EQ((*a->EndPoint())[0], 4.0);
}

TEST(ElementEdit, OffsetStraightsAndArcs) {
  std::unique_ptr<CqPolyElement> s(NewStraight(0, 0, 100, 0, 0, 1, 2));
  DT_Double two(2);
  // Offset 2 on a straight heading +x moves it to y = -2. A positive offset therefore lies to the
  // right of travel, and heights and length are kept.
  EXPECT_EQ(s->Offset(&two), 1);
  ExpectXY(*s->StartPoint(), 0, -2);
  ExpectXY(*s->EndPoint(), 100, -2);
  EXPECT_EQ((*s->EndPoint())[2], 2.0);
  EXPECT_NEAR(s->Length()->Get(), 100, 1e-12);

  // Offset 2 moves a right-hand arc of radius 100 towards its centre, giving 98. It moves a
  // left-hand arc of -100 away from its centre, giving -102. The quarter's length follows as
  // |newRadius|·π/2, for example 98·π/2 ≈ 153.94.
  struct Case {
    double radius, newRadius;
  } cases[] = {{100, 98}, {-100, -102}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    // Both arcs are quarter circles of length 50π from (0, 0) heading +x. The right-hand one turns
    // about (0, -100) to (100, -100), and the left-hand one turns about (0, 100) to (100, 100).
    const double ey = c.radius > 0 ? -100 : 100;
    std::unique_ptr<CqPolyElement> a(NewArc(0, 0, 100, ey, c.radius, 50 * kPi, 0));
    Set(a.get(), &CqPolyElement::TransParameter, 77);
    Set(a.get(), &CqPolyElement::TransStartRadius, 5);
    DT_Double zero(0);
    EXPECT_EQ(a->Offset(&zero), 1);
    EXPECT_EQ(a->TransParameter()->Get(), 77.0);  // nothing changes
    EXPECT_EQ(a->Offset(&two), 1);
    EXPECT_NEAR(a->StartRadius()->Get(), c.newRadius, 1e-9);
    EXPECT_NEAR(a->EndRadius()->Get(), c.newRadius, 1e-9);
    EXPECT_NEAR(a->Length()->Get(), std::fabs(c.newRadius) * kPi / 2, 1e-9);
    EXPECT_EQ(a->TransParameter()->Get(), 0.0);
    EXPECT_EQ(a->TransStartRadius()->Get(), 0.0);
    // Both arcs start heading +x, so right of travel is -y whatever the turn, and the start moves
    // to (0, -2).
    ExpectXY(*a->StartPoint(), 0, c.radius > 0 ? -2 : -2);
  }
  // A transition (end radius 300, start 0) cannot be offset and is refused with code 1. A null
  // distance is refused with code -1.
  CqPolyElement t;
  Set(&t, &CqPolyElement::EndRadius, 300);
  EXPECT_EQ(t.Offset(&two), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(t.Offset(nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
  // The chord of 300 is longer than the diameter of 200, so no centre exists and the call is
  // refused with code 10. The transition parameter has been cleared all the same.
  std::unique_ptr<CqPolyElement> noCentre(NewArc(0, 0, 300, 0, 100, 10, 0));
  Set(noCentre.get(), &CqPolyElement::TransParameter, 50);
  EXPECT_EQ(noCentre->Offset(&two), 0);
  EXPECT_EQ(LastCode(), 10);
  EXPECT_EQ(noCentre->TransParameter()->Get(), 0.0);
}

TEST(ElementEdit, ArcTypeAndNewLength) {
  // Quarter circle +100 about (0, -100) from (0, 0) to (100, -100).
  std::unique_ptr<CqPolyElement> a(NewArc(0, 0, 100, -100, 100, 50 * kPi, 0));
  // Points on the same circle measured clockwise from the start at the top. The angle 3.0 rad
  // falls short of the opposite point at π, and 3.3 rad lies past it. Type 1 stands for less than
  // half a circle and type 2 for more.
  DT_Punkt beforeAntipode(100 * std::sin(3.0), -100 + 100 * std::cos(3.0), 0);
  DT_Punkt pastAntipode(100 * std::sin(3.3), -100 + 100 * std::cos(3.3), 0);
  EXPECT_EQ(a->GetArcType(nullptr, &beforeAntipode, nullptr), 1);
  EXPECT_EQ(a->GetArcType(nullptr, &pastAntipode, nullptr), 2);
  EXPECT_EQ(a->GetArcType(&pastAntipode, &pastAntipode, nullptr), 1);  // no chord

  CqPolyElement target;
  // GetNewLength measures the arc of the source from its start to the new end: 100·3.3 = 330. It
  // then writes that length and end point into the source, not into target.
  EXPECT_NEAR(target.GetNewLength(nullptr, &pastAntipode, a.get())->Get(), 330, 1e-9);
  EXPECT_NEAR(a->Length()->Get(), 330, 1e-9);  // the source takes the result
  ExpectXY(*a->EndPoint(), pastAntipode[0], pastAntipode[1]);

  std::unique_ptr<CqPolyElement> s(NewStraight(0, 0, 10, 0, 0));
  DT_Punkt end(0, 20, 0);
  // For a straight the type is 1 and the new length is the plain distance from (0, 0) to (0, 20),
  // which is 20.
  EXPECT_EQ(s->GetArcType(nullptr, &end, nullptr), 1);
  EXPECT_NEAR(s->GetNewLength(nullptr, &end, nullptr)->Get(), 20, 1e-12);
}

TEST(ElementEdit, ClothoidConversions) {
  CqPolyElement e;
  Set(&e, &CqPolyElement::EndRadius, 400);
  Set(&e, &CqPolyElement::Length, 100);
  // With start radius 0, end radius 400 and length 100, the parameter is √(L·R) = √(100·400) =
  // 200. The call returns the element's own parameter field.
  EXPECT_EQ(e.Length2TransParam(), e.TransParameter());
  EXPECT_NEAR(e.TransParameter()->Get(), 200, 1e-12);
  Set(&e, &CqPolyElement::Length, 0);
  // Going back, L = A²/R = 40000/400 = 100, written into and returned as the length field.
  EXPECT_EQ(e.TransParam2Length(), e.Length());
  EXPECT_NEAR(e.Length()->Get(), 100, 1e-12);

  // Two radii: the change of curvature between them.
  Set(&e, &CqPolyElement::StartRadius, 1000);
  Set(&e, &CqPolyElement::EndRadius, 500);
  Set(&e, &CqPolyElement::Length, 50);
  // Curvature changes by 1/500 − 1/1000 = 1/1000, so A = √(L / Δκ) = √(50·1000) ≈ 223.6.
  EXPECT_NEAR(e.Length2TransParam()->Get(), std::sqrt(50 * 1000.0), 1e-9);

  // Both straight: nothing changes, the length is handed back.
  CqPolyElement straight;
  Set(&straight, &CqPolyElement::Length, 30);
  Set(&straight, &CqPolyElement::TransParameter, 9);
  // Both conversions return the length field and leave length 30 and parameter 9 untouched.
  EXPECT_EQ(straight.Length2TransParam(), straight.Length());
  EXPECT_EQ(straight.TransParam2Length(), straight.Length());
  EXPECT_EQ(straight.Length()->Get(), 30.0);
  EXPECT_EQ(straight.TransParameter()->Get(), 9.0);

  // Equal radii have no finite parameter: nothing changes.
  CqPolyElement arc;
  Set(&arc, &CqPolyElement::StartRadius, 500);
  Set(&arc, &CqPolyElement::EndRadius, -500);
  Set(&arc, &CqPolyElement::Length, 30);
  Set(&arc, &CqPolyElement::TransParameter, 9);
  // The signs differ, yet the parameter stays 9, so equal magnitudes are enough to count as equal
  // radii here.
  EXPECT_EQ(arc.Length2TransParam()->Get(), 9.0);
}

TEST(ElementIntersection, TwoStraights) {
  std::unique_ptr<CqPolyElement> a(NewStraight(0, 0, 10, 0, 0));
  std::unique_ptr<CqPolyElement> b(NewStraight(20, -5, 20, 5, 0));
  DT_Punkt p(1, 1, 1);
  DT_Double s1(3), s2(3);
  // Unbounded (flag 0), the crossing (20, 0) lies past the end of a and is still returned. Both
  // station outputs come back as 0.
  EXPECT_NE(a->GetIntersection(b.get(), &p, 0, &s1, &s2), 0);
  ExpectXY(p, 20, 0);
  EXPECT_EQ(s1.Get(), 0.0);
  EXPECT_EQ(s2.Get(), 0.0);
  // Bounded (flag 1), the same crossing is refused, and p is left at the plan origin.
  EXPECT_EQ(a->GetIntersection(b.get(), &p, 1, &s1, &s2), 0);
  ExpectXY(p, 0, 0);

  std::unique_ptr<CqPolyElement> c(NewStraight(5, -5, 5, 5, 100));
  // c starts at station 100 at (5, -5). The crossing (5, 0) is therefore station 5 on a and 105 on
  // c.
  ASSERT_EQ(a->GetIntersection(c.get(), &p, 1, &s1, &s2), 1);
  ExpectXY(p, 5, 0);
  EXPECT_NEAR(s1.Get(), 5, 1e-9);
  EXPECT_NEAR(s2.Get(), 105, 1e-9);
  // A null other element is refused with code -1.
  EXPECT_EQ(a->GetIntersection(nullptr, &p, 1, &s1, &s2), 0);
  EXPECT_EQ(LastCode(), -1);
}

TEST(ElementIntersection, StraightAndArc) {
  // Quarter +100 about (0, -100); the line x = 50 crosses its circle at
  // y = -100 + 86.6 (on the arc) and y = -186.6 (off it).
  std::unique_ptr<CqPolyElement> arc(NewArc(0, 0, 100, -100, 100, 50 * kPi, 0));
  std::unique_ptr<CqPolyElement> line(NewStraight(50, 50, 50, -300, 0));
  const double yOn = -100 + 100 * std::sin(kPi / 3);
  DT_Punkt p;
  DT_Double s1, s2;
  ASSERT_EQ(line->GetIntersection(arc.get(), &p, 1, &s1, &s2), 1);
  ExpectXY(p, 50, yOn);
  // s1 is the distance down the line from (50, 50) to y ≈ -13.4, about 63.4. s2 is the arc's 30°
  // of clockwise turn from the top, 100π/6 ≈ 52.36. Swapping the callers swaps which station is
  // which.
  EXPECT_NEAR(s1.Get(), 50 - yOn, 1e-9);
  EXPECT_NEAR(s2.Get(), 100 * kPi / 6, 1e-9);
  ASSERT_EQ(arc->GetIntersection(line.get(), &p, 1, &s1, &s2), 1);
  EXPECT_NEAR(s1.Get(), 100 * kPi / 6, 1e-9);
  // Unbounded: the vote of the four end points picks the crossing nearer them.
  ASSERT_NE(line->GetIntersection(arc.get(), &p, 0, &s1, &s2), 0);
  ExpectXY(p, 50, yOn);

  // A crossing 1e-6 off in the projection is refused, 4e-7 off is taken.
  for (double height : {1e-6, 4e-7}) {
    SCOPED_TRACE(height);
    std::unique_ptr<CqPolyElement> raised(NewStraight(50, 50, 50, -300, 0, height, height));
    // The raised line has the same height at both ends, so only its height keeps it apart from the
    // arc. A height of 4e-7 is accepted and 1e-6 is refused.
    EXPECT_EQ(raised->GetIntersection(arc.get(), &p, 1, &s1, &s2), height < 5e-7 ? 1 : 0);
  }
}

TEST(ElementIntersection, TwoArcsTakeTheSmallerStationHere) {
  // Circles about (0, 0) and (100, 0) with radius 100 cross at x = 50; only
  // the upper crossing lies on the upper half circles.
  std::unique_ptr<CqPolyElement> a(NewArc(-100, 0, 100, 0, 100, 100 * kPi, 0));
  std::unique_ptr<CqPolyElement> b(NewArc(0, 0, 200, 0, 100, 100 * kPi, 0));
  DT_Punkt p;
  DT_Double s1, s2;
  // On a, which runs clockwise from (-100, 0), the crossing (50, 86.6) lies 120° on, so s1 =
  // 100·2π/3 ≈ 209.4. On b, from (0, 0) about (100, 0), it lies 60° on, so s2 = 100·π/3 ≈ 104.7.
  ASSERT_EQ(a->GetIntersection(b.get(), &p, 1, &s1, &s2), 1);
  ExpectXY(p, 50, 100 * std::sin(kPi / 3));
  EXPECT_NEAR(s1.Get(), 100 * 2 * kPi / 3, 1e-9);
  EXPECT_NEAR(s2.Get(), 100 * kPi / 3, 1e-9);

  // Full-ish arcs crossing twice: the smaller station on this element wins.
  std::unique_ptr<CqPolyElement> c(
      NewArc(-100, 0, -100 * std::cos(0.1), -100 * std::sin(0.1), 100, 100 * (2 * kPi - 0.1), 0));
  std::unique_ptr<CqPolyElement> d(NewArc(200, 0, 100 + 100 * std::cos(0.1), -100 * std::sin(0.1),
                                          -100, 100 * (2 * kPi - 0.1), 0));
  // c reaches the upper crossing at 100·2π/3 ≈ 209.4 and the lower at 100·4π/3 ≈ 418.9, so the
  // upper one is returned.
  ASSERT_EQ(c->GetIntersection(d.get(), &p, 1, &s1, &s2), 1);
  ExpectXY(p, 50, 100 * std::sin(kPi / 3));
  EXPECT_NEAR(s1.Get(), 100 * 2 * kPi / 3, 1e-9);
}

TEST(ElementIntersection, TransitionsAndMissingCentres) {
  // CapturingHost collects the message boxes shown while it lives, so the text can be compared.
  testsupport::CapturingHost host;
  std::unique_ptr<CqPolyElement> line(NewStraight(0, 0, 100, 0, 0));
  CqPolyElement t;
  Set(&t, &CqPolyElement::EndRadius, 300);
  DT_Punkt p;
  // A transition as the other element is refused with code 1 and one message box.
  EXPECT_EQ(line->GetIntersection(&t, &p, 0, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 1);
  ASSERT_EQ(host.messageBoxes.size(), 1u);
  EXPECT_EQ(host.messageBoxes[0].text,
            "CqPolyElement::GetIntersection\nTransition curves impossible.\n"
            "Call CqPolyLine::MapCoord(FALSE) before you calculate intersections.");
  std::unique_ptr<CqPolyElement> bad(NewArc(0, 0, 500, 0, 100, 10, 0));
  // An arc with a 500 chord and radius 100 has no centre. It is refused with code 2 when it is the
  // called element and code 3 when it is the other.
  EXPECT_EQ(bad->GetIntersection(line.get(), &p, 0, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 2);
  EXPECT_EQ(line->GetIntersection(bad.get(), &p, 0, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 3);
}

TEST(ElementIntersection, EndPointVoteTieGoesToTheEnd) {
  std::unique_ptr<CqPolyElement> a(NewStraight(0, 0, 10, 0, 0));
  std::unique_ptr<CqPolyElement> b(NewStraight(100, 0, 110, 0, 0));
  DT_Punkt c1(1, 0, 0), c2(105, 0, 0);
  B_Linje tie(&c1, &c2);
  // Both ends of a lie nearer (1, 0) and both ends of b lie nearer (105, 0). The 2 to 2 vote goes
  // to the line's end point.
  EXPECT_EQ(a->GetEndPoint(b.get(), &tie), tie.SluttPunkt());
  std::unique_ptr<CqPolyElement> near(NewStraight(2, 0, 3, 0, 0));
  // All four end points lie nearer (1, 0), so the line's start point wins.
  EXPECT_EQ(a->GetEndPoint(near.get(), &tie), tie.StartPunkt());
  EXPECT_EQ(a->GetEndPoint(nullptr, &tie), nullptr);
  EXPECT_EQ(a->GetEndPoint(b.get(), nullptr), nullptr);
}

}  // namespace
