/*
 * Checks how CqPolyLine offsets, moves, raises and transforms chains of straight and arc elements
 * built by the testing helpers. Each test builds a line, runs one operation in place, and reads
 * elements back by index through GetIndex to compare points, radii, lengths and stations. A
 * positive distance moves to the right of the direction of travel. Success is 1; a refusal is 0,
 * with the reason read through LastCode; and -1 comes back for a line holding a transition.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>
#include <testsupport/host_api.h>

using geometry::testing::kPi;
using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;
using geometry::testing::SetValue;

namespace {

// e starts as nullptr, so the helper returns whatever GetIndex leaves there, even for an index it
// cannot serve.
CqPolyElement* At(CqPolyLine* line, int index) {
  CqPolyElement* e = nullptr;
  line->GetIndex(&e, index);
  return e;
}

// Only x and y are compared and the height is ignored. The default tolerance of 1e-9 suits
// straight results, while the arc checks pass 1e-6.
void ExpectPoint(DT_Punkt* p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR((*p)[0], x, tol);
  EXPECT_NEAR((*p)[1], y, tol);
}

// Straight east, a right arc of radius 50 through a quarter turn, straight
// south; tangent at both joints.
void StraightArcStraight(CqPolyLine* line) {
  line->AddElement(NewStraight(0, 0, 100, 0, 0));
  // A quarter of a circle of radius 50 is 2π·50/4 = 25π long. So the arc starts at station 100 and
  // the last straight at 100 + 25π.
  line->AddElement(NewArc(100, 0, 150, -50, 50.0, 25.0 * kPi, 100));
  line->AddElement(NewStraight(150, -50, 150, -150, 100 + 25.0 * kPi));
}

TEST(Offset, InsideOfTheCurveKeepsTheTouchingPoints) {
  CqPolyLine line;
  StraightArcStraight(&line);
  // Ten to the right is the inside of this right turn. The radius drops to 50 − 10 = 40 and the
  // quarter arc shrinks to 20π, so the end station becomes 100 + 20π + 100.
  ASSERT_EQ(line.Offset(10.0), 1);
  ASSERT_EQ(line.GetCount(), 3);
  ExpectPoint(At(&line, 0)->StartPoint(), 0, -10);
  ExpectPoint(At(&line, 0)->EndPoint(), 100, -10);
  CqPolyElement* arc = At(&line, 1);
  EXPECT_NEAR(arc->StartRadius()->Get(), 40.0, 1e-9);
  EXPECT_NEAR(arc->Length()->Get(), 20.0 * kPi, 1e-6);
  ExpectPoint(arc->StartPoint(), 100, -10, 1e-6);
  ExpectPoint(arc->EndPoint(), 140, -50, 1e-6);
  ExpectPoint(At(&line, 2)->StartPoint(), 140, -50, 1e-6);
  ExpectPoint(At(&line, 2)->EndPoint(), 140, -150);
  EXPECT_NEAR(At(&line, 2)->EndSTA()->Get(), 200.0 + 20.0 * kPi, 1e-6);
}

TEST(Offset, ArcKeepsItsHeights) {
  CqPolyLine line;
  CqPolyElement* arc = NewArc(100, 0, 150, -50, 50.0, 25.0 * kPi, 0);
  arc->StartPoint()->Init(100, 0, 5);
  arc->EndPoint()->Init(150, -50, 7);
  line.AddElement(arc);
  // Minus 5 moves outward, so the radius grows to 55 while the heights 5 and 7 set on the end
  // points survive.
  ASSERT_EQ(line.Offset(-5.0), 1);
  EXPECT_EQ((*At(&line, 0)->StartPoint())[2], 5.0);
  EXPECT_EQ((*At(&line, 0)->EndPoint())[2], 7.0);
  EXPECT_NEAR(At(&line, 0)->StartRadius()->Get(), 55.0, 1e-9);
}

TEST(Offset, CrossingBehindThePreviousStart) {
  // A short straight, then a sharp right turn: offset inside by more than
  // the first straight is long.
  auto build = [](CqPolyLine* line) {
    line->AddElement(NewStraight(0, 0, 1, 0, 0));
    line->AddElement(NewStraight(1, 0, 1, -100, 1));
  };
  CqPolyLine joined;
  build(&joined);
  // The offset straights would meet at (−4, −5), which lies behind the first one's start at (0,
  // −5). So Offset returns 1 but leaves the two elements apart.
  ASSERT_EQ(joined.Offset(5.0), 1);
  ASSERT_EQ(joined.GetCount(), 2);  // left unjoined
  ExpectPoint(At(&joined, 0)->EndPoint(), 1, -5);
  ExpectPoint(At(&joined, 1)->StartPoint(), -4, 0);

  CqPolyLine chords;
  build(&chords);
  // OffsetAsLinesOnly instead drops the element that would turn back on itself and keeps the
  // second one at x = 1 − 5.
  ASSERT_EQ(chords.OffsetAsLinesOnly(5.0), 1);
  ASSERT_EQ(chords.GetCount(), 1);  // the first element vanished inside
  ExpectPoint(At(&chords, 0)->StartPoint(), -4, 0);
  ExpectPoint(At(&chords, 0)->EndPoint(), -4, -100);
  EXPECT_EQ(At(&chords, 0)->ElementNumber(), 1);
}

TEST(Offset, ClosedSquare) {
  auto square = [](CqPolyLine* line) {
    line->AddElement(NewStraight(0, 0, 100, 0, 0));
    line->AddElement(NewStraight(100, 0, 100, -100, 100));
    line->AddElement(NewStraight(100, -100, 0, -100, 200));
    line->AddElement(NewStraight(0, -100, 0, 0, 300));
  };
  CqPolyLine closed;
  square(&closed);
  // The square runs clockwise, so +10 moves inward. As a closed line, the first start and the last
  // end meet at the corner (10, −10), and each side shrinks to 80, giving 320 in all.
  ASSERT_EQ(closed.Offset(10.0), 1);
  ASSERT_EQ(closed.GetCount(), 4);
  ExpectPoint(closed.HeadElem()->StartPoint(), 10, -10);
  ExpectPoint(closed.TailElem()->EndPoint(), 10, -10);
  EXPECT_NEAR(closed.GetLength()->Get(), 320.0, 1e-9);

  CqPolyLine open;
  square(&open);
  // OffsetAsLinesOnly does not join the closing corner: the ends stay at (0, −10) and (10, 0).
  ASSERT_EQ(open.OffsetAsLinesOnly(10.0), 1);
  ExpectPoint(open.HeadElem()->StartPoint(), 0, -10);
  ExpectPoint(open.TailElem()->EndPoint(), 10, 0);
}

TEST(Offset, RefusalsAndTransitions) {
  CqPolyLine empty;
  // On an empty line, Offset, Move and IncreaseZ refuse with 0, the first two with code 1, while
  // OffsetAsLinesOnly reports success.
  EXPECT_EQ(empty.Offset(1.0), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(empty.OffsetAsLinesOnly(1.0), 1);
  EXPECT_EQ(empty.Move(1.0, 0.0), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(empty.IncreaseZ(1.0), 0);

  CqPolyLine line;
  StraightArcStraight(&line);
  // Offset refuses a zero distance with code 2, but OffsetAsLinesOnly accepts it and leaves the
  // points where they were.
  EXPECT_EQ(line.Offset(0.0), 0);
  EXPECT_EQ(LastCode(), 2);
  EXPECT_EQ(line.OffsetAsLinesOnly(0.0), 1);
  ExpectPoint(At(&line, 0)->StartPoint(), 0, 0);

  // A transition: -1, and every element stays, the short ones too.
  CqPolyLine withTransition;
  withTransition.AddElement(NewStraight(0, 0, 100, 0, 0));
  // Start radius 0 with end radius 400 makes this arc a transition; the straight after it is only
  // 0.0005 long.
  CqPolyElement* t = NewArc(100, 0, 140, -2, 0.0, 40.0, 100);
  SetValue(&CqPolyElement::EndRadius, t, 400.0);
  withTransition.AddElement(t);
  withTransition.AddElement(NewStraight(140, -2, 140.0005, -2, 140));
  // With a transition, Offset returns −1 and keeps all three elements. It also reduces the
  // transition to zero length, ending on the next straight's start.
  ASSERT_EQ(withTransition.Offset(1.0), -1);
  EXPECT_EQ(withTransition.GetCount(), 3);
  EXPECT_EQ(At(&withTransition, 1)->Length()->Get(), 0.0);
  // The following straight closes the transition: radius 0 at its start.
  EXPECT_EQ(At(&withTransition, 1)->EndRadius()->Get(), 0.0);
  EXPECT_TRUE(At(&withTransition, 1)->EndPoint()->Lik(At(&withTransition, 2)->StartPoint(), 1e-12));
}

TEST(Offset, MoveRaiseAndTransform) {
  CqPolyLine line;
  line.AddElement(NewStraight(10, 20, 30, 20, 0, 1.0, 2.0));
  // Moving 5 in direction π/2 adds 5 to y, so (10, 20) becomes (10, 25). IncreaseZ(3) then lifts
  // the end height from 2 to 5.
  ASSERT_EQ(line.Move(5.0, kPi / 2), 1);
  ExpectPoint(At(&line, 0)->StartPoint(), 10, 25);
  ASSERT_EQ(line.IncreaseZ(3.0), 1);
  EXPECT_EQ((*At(&line, 0)->EndPoint())[2], 5.0);

  testsupport::CapturingHost host;
  host.translateOffset[0] = 1.0;
  host.translateOffset[1] = 2.0;
  ASSERT_EQ(line.TransformCoordinates(1, 2, 0), 1);
  // The host saw x and y exchanged: its x shift lands on y.
  ExpectPoint(At(&line, 0)->StartPoint(), 12, 26);
  DT_Punkt init(0, 0, 0);
  line.GetInitPoint(&init);
  ExpectPoint(&init, 1, 2);
  // With last argument 1 the host's shifts apply unexchanged: (12, 26) plus (1, 2) gives (13, 28).
  ASSERT_EQ(line.TransformCoordinates(1, 2, 1), 1);
  ExpectPoint(At(&line, 0)->StartPoint(), 13, 28);
}

}  // namespace
