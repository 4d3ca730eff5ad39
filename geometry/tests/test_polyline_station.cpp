/*
 * Tests how CqPolyLine turns a station into a point and a point back into a station and offset,
 * and how it restarts stations and element numbers along its chain. Most of these calls also move
 * the polyline's active-element cursor (Aktiv/ActiveElem), so the tests check that cursor after
 * each call as well as the result. The fromActive flags start a search at that cursor instead of
 * at the head. After a 0 result the reason is read back through LastCode. In these tests the last
 * argument of NewStraight and NewArc is the element's start station.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <geometry/CqTransElement.h>
#include <geometry/testing/elements.h>

using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;

using geometry::testing::Set;

namespace {

// Two straights, 0-100 and 100-200 along x.
struct TwoStraights : testing::Test {
  // The fixture keeps first and second as raw pointers so the tests can compare them with the
  // element each search reports as hit.
  CqPolyLine line;
  CqPolyElement* first = NewStraight(0, 0, 100, 0, 0);
  CqPolyElement* second = NewStraight(100, 0, 200, 0, 100);
  void SetUp() override {
    line.AddElement(first);
    line.AddElement(second);
  }
};

TEST_F(TwoStraights, PosAtStation) {
  DT_Punkt p(7, 7, 7);
  DT_Double st(150), dir;
  CqPolyElement* hit = nullptr;
  // Station 150 lies on the second straight, 50 m past its start at 100, so x comes out as 150.
  // The final 0 starts the search at the head.
  ASSERT_EQ(line.PosAtStation(&p, &dir, &st, nullptr, &hit, 0), 1);
  EXPECT_NEAR(p[0], 150, 1e-9);
  EXPECT_EQ(hit, second);
  EXPECT_EQ(line.Aktiv(), nullptr);  // moved past the hit, the last element

  DT_Double early(50);
  ASSERT_EQ(line.PosRetnIProfilAvsett(&p, nullptr, &early, nullptr, &hit, 0), 1);
  // The hit here is the first element, so a search from the head leaves the cursor one element
  // past it, on the second.
  EXPECT_EQ(line.Aktiv(), second);

  // From the active second element the station 50 is not found.
  DT_Punkt kept(7, 7, 7);
  // With fromActive 1 the search starts at the second element, which begins at 100, so station 50
  // is never reached. The point stays untouched and the cursor runs off the end of the list.
  EXPECT_EQ(line.PosAtStation(&kept, nullptr, &early, nullptr, nullptr, 1), 0);
  EXPECT_EQ(kept[0], 7.0);
  EXPECT_EQ(line.Aktiv(), nullptr);
  // fromActive with the cursor off the list starts at the first and stays on the hit.
  ASSERT_EQ(line.PosAtStation(&p, nullptr, &early, nullptr, nullptr, 1), 1);
  EXPECT_EQ(line.Aktiv(), first);

  DT_Double beyond(250);
  // Station 250 lies past the end at 200, so nothing is written to the point and the code is 1.
  EXPECT_EQ(line.PosAtStation(&kept, nullptr, &beyond, nullptr, nullptr, 0), 0);
  EXPECT_EQ(kept[0], 7.0);
  EXPECT_EQ(LastCode(), 1);
  // A null point gives code -1, even though the station is also out of range here.
  EXPECT_EQ(line.PosAtStation(nullptr, nullptr, &beyond, nullptr, nullptr, 0), 0);
  EXPECT_EQ(LastCode(), -1);
  CqPolyLine empty;
  // An empty polyline reports code 1, the same code as a station out of range.
  EXPECT_EQ(empty.PosAtStation(&p, nullptr, &st, nullptr, nullptr, 0), 0);
  EXPECT_EQ(LastCode(), 1);
}

TEST_F(TwoStraights, StationAtPos) {
  DT_Punkt joint(100, 4, 0), foot;
  DT_Double st, off, dir;
  CqPolyElement* hit = nullptr;
  // The joint (100, 4) is both the end of the first straight and the start of the second. The
  // first element takes it, at station 100.
  ASSERT_EQ(line.StationAtPos(&joint, &st, &off, &foot, &dir, &hit, 0, 0), 1);
  EXPECT_NEAR(st.Get(), 100, 1e-9);
  EXPECT_EQ(hit, first);
  EXPECT_EQ(line.Aktiv(), nullptr);

  DT_Punkt before(-1, 3, 0);
  // x = -1 lies before the first element starts, so the point projects onto no element.
  EXPECT_EQ(line.ProfilAvsettIPos(&before, &st, &off, nullptr, nullptr, nullptr, 0, 0), 0);
  CqPolyLine empty;
  // For a point search, an empty polyline gives code -1, not the code 1 that PosAtStation gives.
  EXPECT_EQ(empty.StationAtPos(&joint, &st, nullptr, nullptr, nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(LastCode(), -1);

  DT_Double dirAt;
  DT_Punkt mid(150, -1, 0);
  // The point (150, -1) projects onto the second straight, so a tangent angle exists there. The
  // point before the start has none, and the code is 1.
  EXPECT_EQ(line.TangentAngleAtPos(&mid, &dirAt), 1);
  EXPECT_EQ(line.TangentAngleAtPos(&before, &dirAt), 0);
  EXPECT_EQ(LastCode(), 1);
}

TEST(PolyLineStation, NearerLaterElementWinsUnlessFirstHit) {
  // The point (50, 3) lies on the first straight at offset -3 (left) and on
  // a later one, running back over it 5 m to the side, at offset -2.
  CqPolyLine line;
  CqPolyElement* a = NewStraight(0, 0, 100, 0, 0);
  CqPolyElement* b = NewStraight(100, 0, 100, 5, 100);
  CqPolyElement* c = NewStraight(100, 5, 0, 5, 105);
  line.AddElement(a);
  line.AddElement(b);
  line.AddElement(c);
  DT_Punkt p(50, 3, 0);
  DT_Double st, off;
  CqPolyElement* hit = nullptr;
  // With the last flag 0 the element closest to the point wins. Element c runs back from x = 100
  // with start station 105, so x = 50 is 50 m into it: station 155, at offset -2.
  ASSERT_EQ(line.StationAtPos(&p, &st, &off, nullptr, nullptr, &hit, 0, 0), 1);
  EXPECT_EQ(hit, c);
  EXPECT_NEAR(off.Get(), -2, 1e-9);
  EXPECT_NEAR(st.Get(), 155, 1e-9);
  // With the last flag 1 the first element that takes the point wins. That is a, at offset -3, and
  // the cursor is left on a.
  ASSERT_EQ(line.StationAtPos(&p, &st, &off, nullptr, nullptr, &hit, 0, 1), 1);
  EXPECT_EQ(hit, a);
  EXPECT_NEAR(off.Get(), -3, 1e-9);
  EXPECT_EQ(line.Aktiv(), a);
  // From the active element onwards only: the first is not asked.
  line.ActivateElem(b);
  // The seventh argument 1 starts the search at the cursor, which is on b, so a is never tried and
  // c wins.
  ASSERT_EQ(line.StationAtPos(&p, &st, &off, nullptr, nullptr, &hit, 1, 0), 1);
  EXPECT_EQ(hit, c);

  DT_Punkt q(30, 9, 0);
  // The point (30, 9) is 4 m from c's line y = 5 and 9 m from a's line y = 0. It is moved onto c
  // (y becomes 5), and the cursor ends off the list.
  CqPolyElement* nearest = line.NaermesteElement(&q, nullptr, &st);
  EXPECT_EQ(nearest, c);
  EXPECT_NEAR(q[1], 5, 1e-9);
  EXPECT_EQ(line.ActiveElem(), nullptr);
  DT_Punkt far(-50, -10, 0);
  // (-50, -10) lies before every element, so no element is returned and the point keeps its x.
  EXPECT_EQ(line.GetNearestElem(&far, nullptr, nullptr), nullptr);
  EXPECT_EQ(far[0], -50.0);
}

TEST(PolyLineStation, StartEndStationAndLength) {
  CqPolyLine empty;
  DT_Double s(5), e(5);
  // An empty line reports code 1 and writes 0 to the start station, but the end station keeps its
  // old value of 5.
  EXPECT_EQ(empty.GetStartEndStation(&s, &e), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(s.Get(), 0.0);
  EXPECT_EQ(e.Get(), 5.0);
  // With a null start pointer the code is 2 instead, and this time the end station is set to 0.
  EXPECT_EQ(empty.GetStartEndStation(nullptr, &e), 0);
  EXPECT_EQ(LastCode(), 2);
  EXPECT_EQ(e.Get(), 0.0);
  EXPECT_EQ(empty.GetLength()->Get(), 0.0);

  CqPolyLine line;
  CqPolyElement* a = NewStraight(0, 0, 10, 0, 1000);
  CqPolyElement* b = NewStraight(10, 0, 20, 0, 1010);
  // The stored lengths, 10.5 and 20, differ from the 10 m plan spans. The length therefore comes
  // from the stored values, 30.5, not from the end station minus the start station, which is 20.
  Set(a, &CqPolyElement::Length, 10.5);
  Set(b, &CqPolyElement::Length, 20);
  line.AddElement(a);
  line.AddElement(b);
  line.ActivateTail();
  // The start and end come from the first element's start station (1000) and the last element's
  // end station (1020). The cursor is left on the tail.
  EXPECT_EQ(line.GetStartEndStation(&s, &e), 1);
  EXPECT_EQ(s.Get(), 1000.0);
  EXPECT_EQ(e.Get(), 1020.0);
  EXPECT_EQ(line.Aktiv(), b);
  EXPECT_EQ(line.Lengde()->Get(), 30.5);
  // Unlike GetStartEndStation, Lengde leaves the cursor off the list.
  EXPECT_EQ(line.Aktiv(), nullptr);
}

TEST(PolyLineStation, ResetSTABothWays) {
  struct Case {
    int direction;
    double bounds[4];
  } cases[] = {{1, {1000, 1010, 1030, 1060}}, {0, {1000, 990, 970, 940}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    CqPolyLine line;
    double x = 0;
    for (double span : {10.0, 20.0, 30.0}) {
      CqPolyElement* e = NewStraight(x, 0, x + span, 0, 1000);
      // Every element starts at 1000, so setting EndSTA to 1000 - span makes each element's
      // station span equal to its size.
      Set(e, &CqPolyElement::EndSTA, 1000 - span);  // spans count as their size
      line.AddElement(e);
      x += span;
    }
    DT_Double start(1000);
    line.SettNyKjeding(&start, 0, c.direction);
    std::vector<double> got;
    line.ActivateHead();
    CqPolyElement* e = nullptr;
    while (line.GetNext(&e)) {
      // The first element also contributes its start station, which gives four bounds for three
      // elements.
      if (got.empty()) got.push_back(e->StartSTA()->Get());
      got.push_back(e->EndSTA()->Get());
    }
    EXPECT_EQ(got, std::vector<double>(c.bounds, c.bounds + 4));
  }
  // By chord: the plan length of a straight, the stored length of an arc.
  CqPolyLine line;
  CqPolyElement* s = NewStraight(0, 0, 3, 4, 0);
  CqPolyElement* a = NewArc(3, 4, 10, 4, 100, 7.5, 99);
  line.AddElement(s);
  line.AddElement(a);
  // With a null start the stations begin at 0. The 3-4 straight has a plan length of 5, and the
  // arc adds its stored 7.5, giving 12.5.
  line.ResetSTA(nullptr, 1, 1);
  EXPECT_EQ(s->EndSTA()->Get(), 5.0);
  EXPECT_EQ(a->EndSTA()->Get(), 12.5);
  EXPECT_EQ(line.Aktiv(), s);
  CqPolyLine empty;
  // ResetSTA on an empty polyline must simply return.
  empty.ResetSTA(nullptr, 1, 1);
}

TEST(PolyLineStation, RenumberingKeepsTransitionPiecesTogether) {
  auto build = [](CqPolyLine* line) {
    line->AddElement(NewStraight(0, 0, 10, 0, 0));
    for (int i = 0; i < 3; ++i) {
      // The three pieces share the same transition parameter (300) and end radius (600), and they
      // all carry number 7. This is what lets a renumbering treat them as one transition.
      CqPolyElement* piece = NewArc(10, 0, 20, -1, 500, 10.1, 10);
      Set(piece, &CqPolyElement::TransParameter, 300);
      Set(piece, &CqPolyElement::TransEndRadius, 600);
      piece->ElementNumber(7);
      line->AddElement(piece);
    }
    line->AddElement(NewArc(20, -1, 30, -2, 600, 10.1, 20));
  };
  struct Case {
    int separate;
    std::vector<int> numbers;
  } cases[] = {{0, {1, 2, 2, 2, 3}}, {1, {1, 2, 3, 4, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.separate);
    CqPolyLine line;
    build(&line);
    line.SettNyeElemNr(1, 1, c.separate);
    std::vector<int> got;
    for (auto* e = line.ActivateHead(); e; e = line.ActivateNext()) {
      got.push_back(e->ElementNumber());
      if (c.separate) {
        EXPECT_EQ(e->TransParameter()->Get(), 0.0);
      }
    }
    EXPECT_EQ(got, c.numbers);
  }
  CqPolyLine line;
  build(&line);
  line.SetElemNumbersTo0();
  EXPECT_EQ(line.HeadElem()->ElementNumber(), 0);
  // InitElemDataAs0 clears the tail's data, so its start radius reads 0. A null element gives 0.
  EXPECT_EQ(line.InitElemDataAs0(line.TailElem()), 1);
  EXPECT_EQ(line.TailElem()->StartRadius()->Get(), 0.0);
  EXPECT_EQ(line.InitElemDataAs0(nullptr), 0);
}

TEST(PolyLineStation, IsNextElem) {
  CqPolyLine line;
  std::vector<CqPolyElement*> all;
  for (int i = 0; i < 4; ++i) {
    all.push_back(NewStraight(10.0 * i, 0, 10.0 * (i + 1), 0, 10.0 * i));
    line.AddElement(all.back());
  }
  std::unique_ptr<CqPolyElement> absent(NewStraight(500, 0, 600, 0, 0));
  // all[2] comes after all[0], so the result is 1. The cursor is left on all[0].
  EXPECT_EQ(line.IsNextElem(all[0], all[2], 1), 1);
  EXPECT_EQ(line.Aktiv(), all[0]);
  // The code is set to 7 beforehand to show that the 0 result below sets it back to 0.
  WINQDS00_ErrCode(7);
  EXPECT_EQ(line.IsNextElem(all[2], all[0], 1), 0);
  EXPECT_EQ(LastCode(), 0);
  EXPECT_EQ(line.IsNextElem(all[1], absent.get(), 1), 1);
  EXPECT_EQ(line.IsNextElem(absent.get(), all[1], 1), 0);
  // An element is not counted as following itself. A null element gives code -1.
  EXPECT_EQ(line.IsNextElem(all[1], all[1], 1), 0);
  EXPECT_EQ(line.IsNextElem(nullptr, all[1], 1), 0);
  EXPECT_EQ(LastCode(), -1);
}

}  // namespace

namespace {

// Along a chain of straights and arcs, a point put out at a station and an
// offset projects back to that station and offset, on the same element.
TEST(PolyLineStation, ChainRoundTrip) {
  CqPolyLine line;
  geometry::testing::BuildChain(&line, 50, 1.5e6, 6.6e6);
  DT_Double total;
  line.GetStartEndStation(nullptr, &total);
  // The head is activated only once, before the loop. PosAtStation with fromActive 1 keeps the
  // cursor on its hit, so each larger station continues from there.
  line.ActivateHead();
  // The 7.3 m step lands the stations at varying places inside the straights and arcs of the
  // chain.
  for (double s = 0.5; s < total.Get(); s += 7.3) {
    for (double o : {-4.0, 0.0, 2.5}) {
      SCOPED_TRACE(testing::Message() << s << " " << o);
      DT_Punkt p;
      DT_Double st(s), off(o), back, backOff, dir1, dir2;
      CqPolyElement *put = nullptr, *found = nullptr;
      ASSERT_EQ(line.PosAtStation(&p, &dir1, &st, &off, &put, 1), 1);
      // The way back searches from the head, and the nearest element wins, so the result does not
      // depend on the cursor left by the way out.
      ASSERT_EQ(line.StationAtPos(&p, &back, &backOff, nullptr, &dir2, &found, 0, 0), 1);
      // At a joint either element may take the point by a rounding.
      const bool atJoint = std::fabs(s - put->StartSTA()->Get()) < 1e-6 ||
                           std::fabs(s - put->EndSTA()->Get()) < 1e-6;
      if (!atJoint) {
        EXPECT_EQ(found, put);
      }
      EXPECT_NEAR(back.Get(), s, 1e-6);
      EXPECT_NEAR(backOff.Get(), o, 1e-6);
      // The direction at the station and the direction at the projected point must agree on the
      // same element.
      EXPECT_NEAR(dir1.Get(), dir2.Get(), 1e-9);
    }
  }
}

}  // namespace

namespace {

TEST(PolyLineStation, ResetSTAGivesPiecesTheWholeTransition) {
  CqPolyLine line;
  line.AddElement(NewStraight(0, 0, 10, 0, 0));
  std::vector<CqTransElement*> pieces;
  for (int i = 0; i < 3; ++i) {
    auto* piece = new CqTransElement();
    Set(piece, &CqPolyElement::StartRadius, 900 - 100 * i);
    Set(piece, &CqPolyElement::EndRadius, 900 - 100 * i);
    Set(piece, &CqPolyElement::TransParameter, 300);
    Set(piece, &CqPolyElement::StartSTA, 20.0 * i);
    // Each piece covers 20 m, but all three carry the same whole transition, from 7 to 67 (60 m),
    // and the same element number 5.
    Set(piece, &CqPolyElement::EndSTA, 20.0 * i + 20);
    DT_Double ts(7), te(67);
    piece->TransStartSTA(&ts);
    piece->TransEndSTA(&te);
    piece->ElementNumber(5);
    pieces.push_back(piece);
    line.AddElement(piece);
  }
  DT_Double start(490);
  // The straight takes 490 to 500, so the pieces begin at 500. Every piece gets the whole
  // transition, 500 to 560, rather than its own 20 m.
  line.ResetSTA(&start, 0, 1);
  for (CqTransElement* piece : pieces) {
    EXPECT_EQ(piece->TransStartSTA()->Get(), 500.0);
    EXPECT_EQ(piece->TransEndSTA()->Get(), 560.0);
  }
  EXPECT_EQ(pieces[2]->EndSTA()->Get(), 560.0);
  // Counting down from 490 instead, the straight ends at 480, so the transition runs from 480 down
  // to 420.
  line.ResetSTA(&start, 0, 0);
  EXPECT_EQ(pieces[1]->TransStartSTA()->Get(), 480.0);
  EXPECT_EQ(pieces[1]->TransEndSTA()->Get(), 420.0);
}

}  // namespace
