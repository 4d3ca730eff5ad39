/*
 * Checks how CqPolyLine replaces arcs by chords, cuts and halves straights, and sets the running
 * direction of a closed figure. Each test builds a fresh line, calls the method and reads back its
 * flag (1 done, 0 refused), the element count and what is left on the elements. ArcOf and Square
 * build the figures, and Elements reads a line back through its cursor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <geometry/DT_DoubleInt2.h>
#include <geometry/SegmentType.h>
#include <geometry/testing/elements.h>

using geometry::testing::kPi;
using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;
using geometry::testing::SetValue;

namespace {

// An arc of the sweep about the origin, starting straight above it: turning
// right for a positive radius, left for a negative one.
CqPolyElement* ArcOf(double radius, double sweep, double station = 0.0) {
  // Start angle a0 is pi/2, so the start is (0, r); for radius 50 and sweep 0.5 the end lies at
  // angle pi/2 - 0.5 and the length given is 25.
  const double r = std::fabs(radius);
  const double a0 = kPi / 2, a1 = radius > 0 ? a0 - sweep : a0 + sweep;
  return NewArc(r * std::cos(a0), r * std::sin(a0), r * std::cos(a1), r * std::sin(a1), radius,
                r * sweep, station);
}

// Walks the line's cursor, so it moves the active element; the cast takes every entry to be a
// CqPolyElement.
std::vector<CqPolyElement*> Elements(CqPolyLine* line) {
  std::vector<CqPolyElement*> all;
  for (HovedObjekt* e = line->AktiverForste(); e; e = line->AktiverNeste())
    all.push_back(static_cast<CqPolyElement*>(e));
  return all;
}

int Chords(CqPolyElement* arc, double step = 0.05) {
  CqPolyLine line;
  line.AddElement(arc);
  EXPECT_EQ(line.Arcs2Lines(step, 0.0), 1);
  return line.GetCount();
}

TEST(Arcs2Lines, ChordCountFollowsStepAndRadius) {
  // At step 0.05 a sweep of 0.5 gives 10 chords, and a sweep a hair larger gives 11; radius 100
  // still gives 10 but anything above it gives 20, and a left turn counts like a right one.
  EXPECT_EQ(Chords(ArcOf(50.0, 0.5)), 10);
  EXPECT_EQ(Chords(ArcOf(50.0, 0.5 + 1e-7)), 11);
  EXPECT_EQ(Chords(ArcOf(100.0, 0.5)), 10);
  EXPECT_EQ(Chords(ArcOf(100.0 + 1e-6, 0.5)), 20);
  EXPECT_EQ(Chords(ArcOf(-50.0, 0.5)), 10);
}

TEST(Arcs2Lines, ChordsCarryRadiusAndEnds) {
  CqPolyLine line;
  CqPolyElement* arc = ArcOf(50.0, 0.5, 1000.0);
  arc->ElementNumber(7);
  const DT_Punkt start(arc->StartPoint()), end(arc->EndPoint());
  line.AddElement(arc);
  // Station 1025 is the arc's 1000 plus its length 50 x 0.5; this straight must come through after
  // the chords.
  line.AddElement(NewStraight(end[0], end[1], end[0] + 10, end[1], 1025.0));
  ASSERT_EQ(line.Arcs2Lines(0.05, 0.0), 1);
  std::vector<CqPolyElement*> chords = Elements(&line);
  ASSERT_EQ(chords.size(), 11u);
  EXPECT_TRUE(chords.front()->StartPoint()->Lik(&start, 1e-9));
  EXPECT_TRUE(chords[9]->EndPoint()->Lik(&end, 1e-9));
  std::vector<int> ints;
  for (int i = 0; i < 10; ++i) {
    // Each chord carries a DT_DoubleInt2 with the arc's radius and an int marking its place: -1
    // first, 1 last, 0 between.
    auto* data = dynamic_cast<DT_DoubleInt2*>(chords[i]->PrivateData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Get(), 50.0);
    ints.push_back(data->GetInt());
  }
  EXPECT_EQ(ints, (std::vector<int>{-1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(chords.back()->PrivateData(), nullptr);
  EXPECT_EQ(chords.front()->ElementNumber(), 7);
  EXPECT_EQ(chords.front()->StartSTA()->Get(), 1000.0);
  // Stations run along the chords: each is 2 x 50 x sin(0.025), about 2.49974, so ten of them plus
  // the straight's 10 end near 1034.9974.
  EXPECT_NEAR(chords.back()->EndSTA()->Get(), 1000.0 + 10 * 2 * 50.0 * std::sin(0.025) + 10.0,
              1e-9);

  // A long arc is marked 2; a single chord touches both ends and gets -k.
  CqPolyLine longArc;
  // A sweep of 4 radians is more than half a circle; at step 1.0 its end chords carry -2 and 2.
  longArc.AddElement(ArcOf(50.0, 4.0));
  ASSERT_EQ(longArc.Arcs2Lines(1.0, 0.0), 1);
  EXPECT_EQ(static_cast<DT_DoubleInt2*>(longArc.HeadElem()->PrivateData())->GetInt(), -2);
  EXPECT_EQ(static_cast<DT_DoubleInt2*>(longArc.TailElem()->PrivateData())->GetInt(), 2);
  CqPolyLine single;
  single.AddElement(ArcOf(50.0, 0.01));
  ASSERT_EQ(single.Arcs2Lines(0.05, 0.0), 1);
  ASSERT_EQ(single.GetCount(), 1);
  EXPECT_EQ(static_cast<DT_DoubleInt2*>(single.HeadElem()->PrivateData())->GetInt(), -1);
}

TEST(Arcs2Lines, StraightPiecesAndRefusals) {
  CqPolyLine line;
  line.AddElement(NewStraight(0, 0, 400, 0, 0, 2.0, 6.0));
  ASSERT_EQ(line.Arcs2Lines(0.05, 150.0), 1);
  std::vector<CqPolyElement*> pieces = Elements(&line);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[1]->Length()->Get(), 150.0);
  EXPECT_EQ((*pieces[1]->EndPoint())[2], 2.0);  // the start's height
  // Only the last piece reaches the end height 6; the inner cut points keep the start height
  // instead of an interpolated one.
  EXPECT_EQ((*pieces[2]->EndPoint())[2], 6.0);

  // A step of 0 or not a number, an empty alignment and a transition leave
  // the alignment as it is.
  for (double step :
       {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(line.Arcs2Lines(step, 0.0), 0);
    EXPECT_EQ(line.GetCount(), 3);
  }
  CqPolyLine empty;
  EXPECT_EQ(empty.Arcs2Lines(0.05, 0.0), 0);
  CqPolyLine withTransition;
  withTransition.AddElement(NewStraight(0, 0, 10, 0, 0));
  // Radius 0 rising to 400 makes this a transition, and the whole line is refused: even the
  // leading straight stays and t is still the tail object.
  CqPolyElement* t = NewArc(10, 0, 50, -2, 0.0, 40.0, 10);
  SetValue(&CqPolyElement::EndRadius, t, 400.0);
  withTransition.AddElement(t);
  EXPECT_EQ(withTransition.Arcs2Lines(0.05, 0.0), 0);
  EXPECT_EQ(withTransition.GetCount(), 2);
  EXPECT_EQ(withTransition.TailElem(), t);
  // A short element becomes one straight; a point element is dropped.
  CqPolyLine tiny;
  // An arc 0.0005 long and a zero-length straight leave a single element.
  tiny.AddElement(NewArc(0, 0, 0.0005, 0, 50.0, 0.0005, 0));
  tiny.AddElement(NewStraight(0.0005, 0, 0.0005, 0, 0));
  ASSERT_EQ(tiny.Arcs2Lines(0.05, 0.0), 1);
  EXPECT_EQ(tiny.GetCount(), 1);
}

TEST(SplitLines, HalvesUntilShortEnough) {
  // Halving 400 gives 200, 100 and so on until a piece is no longer than the limit: 150 and 199.9
  // need 4 pieces like 100, while 200 needs only 2.
  for (auto [limit, count] : {std::pair{100.0, 4}, {150.0, 4}, {199.9, 4}, {200.0, 2}}) {
    SCOPED_TRACE(limit);
    CqPolyLine line;
    line.AddElement(NewStraight(0, 0, 400, 0, 0, 0.0, 8.0));
    ASSERT_EQ(line.SplitLinesLongerThan(limit), 1);
    ASSERT_EQ(line.GetCount(), count);
    EXPECT_EQ(line.TailElem()->ElementNumber(), count);
    // Unlike Arcs2Lines, heights are interpolated here: the first of 4 pieces ends at 8 / 4 = 2.
    EXPECT_EQ((*line.HeadElem()->EndPoint())[2], 8.0 / count);
    EXPECT_EQ(line.TailElem()->EndSTA()->Get(), 400.0);
  }
  CqPolyLine line;
  line.AddElement(NewStraight(0, 0, 400, 0, 0));
  for (double bad : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(line.SplitLinesLongerThan(bad), 0);
    EXPECT_EQ(line.GetCount(), 1);
  }
  // A length that would make more elements than a table can number is
  // refused at once, the alignment as it was (1e-300 used to run for ever).
  line.AddElement(NewStraight(400, 0, 800, 0, 400));
  for (double tiny : {1e-300, 400.0 / 8388608 /* 2^23 pieces each */}) {
    SCOPED_TRACE(tiny);
    // Presetting the error code to -7 shows that the refusal itself writes 1; the count and end
    // station below show nothing was cut before it.
    WINQDS00_ErrCode(-7);
    EXPECT_EQ(line.SplitLinesLongerThan(tiny), 0);
    EXPECT_EQ(LastCode(), 1);
    EXPECT_EQ(line.GetCount(), 2);
    EXPECT_EQ(line.TailElem()->EndSTA()->Get(), 800.0);
  }
  ASSERT_EQ(line.SplitLinesLongerThan(400.0 / 1024), 1);
  EXPECT_EQ(line.GetCount(), 2048);
}

TEST(SplitLines, CarriesOnlyChordRecords) {
  CqPolyLine line;
  CqPolyElement* chord = NewStraight(0, 0, 100, 0, 0);
  auto* record = new DT_DoubleInt2(-250.0);
  record->SetInt(2);
  chord->PrivateData(record);
  chord->AutoDeletePrivData(1);
  CqPolyElement* other = NewStraight(100, 0, 200, 0, 100);
  auto* segment = new SegmentType();
  other->PrivateData(segment);
  other->AutoDeletePrivData(1);
  line.AddElement(chord);
  line.AddElement(other);
  // Each 100 m straight is halved at 50. The chord's second half gets its own copy of the record;
  // the other straight's first half keeps its SegmentType and the second half gets none.
  ASSERT_EQ(line.SplitLinesLongerThan(50.0), 1);
  std::vector<CqPolyElement*> parts = Elements(&line);
  ASSERT_EQ(parts.size(), 4u);
  auto* copied = dynamic_cast<DT_DoubleInt2*>(parts[1]->PrivateData());
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, record);
  EXPECT_EQ(copied->Get(), -250.0);
  EXPECT_EQ(copied->GetInt(), 2);
  EXPECT_EQ(parts[2]->PrivateData(), segment);
  EXPECT_EQ(parts[3]->PrivateData(), nullptr);
}

// The square (0,0) (100,0) (100,-100) (0,-100), clockwise or not.
void Square(CqPolyLine* line, bool clockwise) {
  const double y = clockwise ? -100.0 : 100.0;
  line->AddElement(NewStraight(0, 0, 100, 0, 0));
  line->AddElement(NewStraight(100, 0, 100, y, 100));
  line->AddElement(NewStraight(100, y, 0, y, 200));
  line->AddElement(NewStraight(0, y, 0, 0, 300));
}

TEST(PolygonDirection, TurnsTheFigureWhenItRunsTheOtherWay) {
  CqPolyLine clockwise;
  Square(&clockwise, true);
  CqPolyElement* first = clockwise.HeadElem();
  // Argument 1 asks for the counter-clockwise run, so the clockwise square is reversed: the old
  // first element becomes the tail and, turned round, ends at x 0.
  ASSERT_EQ(clockwise.PolygonDirection(1), 1);
  EXPECT_EQ(clockwise.TailElem(), first);  // reversed
  EXPECT_EQ((*first->EndPoint())[0], 0.0);
  ASSERT_EQ(clockwise.PolygonDirection(1), 1);
  EXPECT_EQ(clockwise.TailElem(), first);  // already so

  CqPolyLine other;
  Square(&other, false);
  CqPolyElement* head = other.HeadElem();
  ASSERT_EQ(other.PolygonDirection(1), 1);
  EXPECT_EQ(other.HeadElem(), head);
  ASSERT_EQ(other.PolygonDirection(0), 1);
  EXPECT_EQ(other.TailElem(), head);

  // A right-turning half circle closed by a straight counts like the
  // clockwise square.
  CqPolyLine rounded;
  rounded.AddElement(NewArc(-50, 0, 50, 0, 50.0, 50.0 * kPi, 0));
  rounded.AddElement(NewStraight(50, 0, -50, 0, 50.0 * kPi));
  CqPolyElement* arc = rounded.HeadElem();
  // 0 keeps this clockwise figure and 1 reverses it.
  ASSERT_EQ(rounded.PolygonDirection(0), 1);
  EXPECT_EQ(rounded.HeadElem(), arc);
  ASSERT_EQ(rounded.PolygonDirection(1), 1);
  EXPECT_EQ(rounded.TailElem(), arc);

  CqPolyLine straight;
  straight.AddElement(NewStraight(0, 0, 10, 0, 0));
  // An open straight and an empty line are both refused with 0; the empty one leaves error code 1.
  EXPECT_EQ(straight.PolygonDirection(1), 0);
  CqPolyLine empty;
  EXPECT_EQ(empty.PolygonDirection(1), 0);
  EXPECT_EQ(LastCode(), 1);
}

}  // namespace
