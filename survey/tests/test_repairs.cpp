// Repairs of an element list made run by run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPointList.h>
#include <survey/TierTabElementSporop.h>

#include "element_fixtures.h"

namespace {

using survey_test::MakeElement;
constexpr double kPi = 3.14159265358979323846;

double X(DT_Punkt* p) { return p->x(); }

TEST(ElementsTailToHead, OrientsStraightsAndArcsButPassesTransitions) {
  CqSporopElementList list(1);
  list.AddElement(MakeElement(10, 0, 0, 0));              // reversed
  list.AddElement(MakeElement(10, 0, 12, 0, 0, 300, 2));  // a transition between
  list.AddElement(MakeElement(10, 0, 20, 0));
  list.AddElement(MakeElement(40, 0, 20, 0, -500, -500, 20));  // reversed arc
  list.ElementsTailToHead();
  std::vector<CqPolyElement*> e;
  for (CqPolyElement* x = list.ActivateHead(); x; x = list.ActivateNext()) e.push_back(x);
  EXPECT_EQ(X(e[0]->StartPoint()), 0.0);
  EXPECT_EQ(X(e[0]->EndPoint()), 10.0);
  EXPECT_EQ(X(e[1]->StartPoint()), 10.0);  // the transition stays
  EXPECT_EQ(X(e[3]->StartPoint()), 20.0);
  // The reversed arc keeps the sign of its radius.
  EXPECT_EQ(e[3]->StartRadius()->Get(), -500.0);

  CqSporopElementList transitions(1);
  transitions.AddElement(MakeElement(10, 0, 0, 0, 0, 300, 10));
  transitions.AddElement(MakeElement(30, 0, 20, 0, 300, 0, 10));
  transitions.ElementsTailToHead();
  EXPECT_EQ(X(transitions.HeadElem()->StartPoint()), 10.0);
  EXPECT_EQ(X(transitions.TailElem()->StartPoint()), 30.0);
}

TEST(RepairTwoStraights, JoinsStraightsOfOneDirectionAndMatchesTransitions) {
  struct Case {
    const char* name;
    double secondEndY;  // the second straight runs from (10, 0) to (20, y)
    bool firstIsPoint;  // the first straight has no length
    int count;
    double firstEndX;
  };
  const Case cases[] = {
      {"within 0.015 rad", 0.1, false, 1, 20.0},
      {"zero-length first", 5.0, true, 1, 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CqSporopElementList list(1);
    list.AddElement(c.firstIsPoint ? MakeElement(10, 0, 10, 0) : MakeElement(0, 0, 10, 0));
    list.AddElement(MakeElement(10, 0, 20, c.secondEndY));
    list.RepairTwoStraights();
    ASSERT_EQ(list.GetCount(), c.count);
    EXPECT_EQ(X(list.HeadElem()->EndPoint()), c.firstEndX);
    EXPECT_EQ(list.HeadElem()->ElementNumber(), 1);
  }

  CqSporopElementList list(1);
  list.AddElement(MakeElement(0, 0, 10, 0, 0, 0));
  CqPolyElement* t = MakeElement(10, 0, 20, 0, 100, 200, 10);
  survey_test::SetParameter(t, 50);
  list.AddElement(t);
  list.AddElement(MakeElement(20, 0, 30, 0, 700, 700, 10));
  list.RepairTwoStraights();
  EXPECT_EQ(t->StartRadius()->Get(), 0.0);
  EXPECT_EQ(t->EndRadius()->Get(), 700.0);
}

// Measured points along the x axis every metre, heading along x.
void Points(CqSporopPointList& points, int count) {
  for (int i = 0; i < count; ++i) {
    auto* p = new CqSporopPoint(i, 0.0, 0.0, "", "");
    p->direction = 0.0;
    points.LeggTil(p);
  }
}

TEST(RepairElementList, EndTransitionsAndExtensions) {
  CqSporopPointList points(1);
  Points(points, 20);
  CqSporopElementList empty(1);
  EXPECT_EQ(points.RepairElementList(&empty), 0);

  // A transition from radius 20 to a straight: the arc extension at the
  // start is cut to 20 pi / 8, and the straight extension at the end takes
  // that length too.
  CqSporopElementList list(1);
  list.AddElement(MakeElement(0, 0, 19, 0, 20, 0, 19));
  EXPECT_EQ(points.RepairElementList(&list), 1);
  ASSERT_EQ(list.GetCount(), 3);
  CqPolyElement* start = list.ActivateIndex(0, 1);
  CqPolyElement* end = list.ActivateIndex(2, 1);
  // (its radius then shifted off the straight extension's line)
  EXPECT_EQ(start->ElementType(), CqPolyElement::kArc);
  EXPECT_NEAR(start->Length()->Get(), 20 * kPi / 8, 1e-6);
  EXPECT_EQ(end->ElementType(), CqPolyElement::kStraight);
  EXPECT_NEAR(end->Length()->Get(), 20 * kPi / 8, 1e-6);
  EXPECT_EQ(X(end->StartPoint()), 19.0);
  EXPECT_EQ(list.TailElem()->ElementNumber(), 3);

  // A first transition that tightens towards its end starts from a
  // straight; a list that ends in a straight gets no extension there.
  CqSporopElementList tightening(1);
  tightening.AddElement(MakeElement(0, 0, 10, 0, 900, 300, 10));
  tightening.AddElement(MakeElement(10, 0, 19, 0));
  points.RepairElementList(&tightening);
  ASSERT_EQ(tightening.GetCount(), 3);
  EXPECT_EQ(tightening.ActivateIndex(1, 1)->StartRadius()->Get(), 0.0);
  EXPECT_EQ(tightening.ActivateIndex(0, 1)->ElementType(), CqPolyElement::kStraight);
  EXPECT_NEAR(X(tightening.HeadElem()->StartPoint()), -10.0, 1e-9);
  EXPECT_EQ(tightening.TailElem()->ElementType(), CqPolyElement::kStraight);
  EXPECT_EQ(X(tightening.TailElem()->EndPoint()), 19.0);
}

TEST(RepairElementList, StraightBetweenTransitionsAndArcShift) {
  CqSporopPointList points(1);
  Points(points, 5);
  CqSporopElementList list(1);
  list.AddElement(MakeElement(0, 0, 100, 0));
  list.AddElement(MakeElement(100, 0, 140, 0, 0, 300, 40));
  // An arc whose circle cuts the straight's line (centre 250 m from it).
  DT_Punkt centre(140, 250, 0);
  DT_Punkt a, b;
  a.InitPolar(-kPi / 2, 300, centre.Get());
  b.InitPolar(-kPi / 3, 300, centre.Get());
  CqPolyElement* arc = MakeElement(a.x(), a.y(), b.x(), b.y(), 300, 300, 300 * kPi / 6);
  list.AddElement(arc);
  EXPECT_EQ(points.RepairElementList(&list), 1);
  // The centre stays; the radius shrinks so that the centre lies
  // |R| + L^2 / (24 |R_old|) from the straight's line.
  CqPolyElement copy;
  copy.Init(arc);
  copy.SubstituteXYCoord();
  DT_Punkt found;
  ASSERT_EQ(copy.ArcCenter(&found), 1);
  const double distance = std::fabs(found.x());  // the line is y = 0: x after the exchange
  const double r = std::fabs(arc->StartRadius()->Get());
  EXPECT_LT(r, 300.0);
  EXPECT_NEAR(distance, r + 40.0 * 40.0 / (24 * 300.0), 1e-6);
  EXPECT_EQ(arc->EndRadius()->Get(), arc->StartRadius()->Get());
  EXPECT_EQ(list.ActivateIndex(1, 1)->EndRadius()->Get(), arc->StartRadius()->Get());

  // Three transitions meeting at radius 0 get a straight between them.
  CqSporopElementList chain(1);
  chain.AddElement(MakeElement(0, 0, 10, 0, 0, 300, 10));
  chain.AddElement(MakeElement(10, 0, 20, 0, 300, 0, 10));
  chain.AddElement(MakeElement(25, 0, 35, 0, 0, -300, 10));
  chain.AddElement(MakeElement(35, 0, 45, 0, -300, 0, 10));
  points.RepairElementList(&chain);
  bool straightBetween = false;
  for (CqPolyElement* e = chain.ActivateHead(); e; e = chain.ActivateNext())
    if (e->ElementType() == CqPolyElement::kStraight && X(e->StartPoint()) == 20.0 &&
        X(e->EndPoint()) == 25.0)
      straightBetween = e->KlasseType() != 3500 && std::fabs(e->Length()->Get() - 5.0) < 1e-9;
  EXPECT_TRUE(straightBetween);
}

}  // namespace

namespace {

TEST(RepairTwoStraights, AnArcBetweenStraightsThatMeetAtAnAngle) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;  // the second straight, from the first one's end
    double tangent;         // a fifth of the shorter leg
    double deflection;      // radians; the radius is the tangent / tan(deflection / 2)
    double sign;            // negative turning left
  };
  const Case cases[] = {
      {"left turn, shorter second leg", 100, 0, 100 + 30 / std::sqrt(2.0), 30 / std::sqrt(2.0), 6.0,
       kPi / 4, -1},
      {"right turn, shorter first leg", 50, 0, 150, -100, 10.0, kPi / 4, 1},
      // Directions near 0 and near 2 pi count as different.
      {"0 against 2 pi", 100, 0, 200, -0.01 * 100, 20.0, std::atan(0.01), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CqSporopElementList list(1);
    list.AddElement(MakeElement(0, 0.0, c.x1, c.y1));
    list.AddElement(MakeElement(c.x1, c.y1, c.x2, c.y2));
    list.RepairTwoStraights();
    ASSERT_EQ(list.GetCount(), 3);
    CqPolyElement* first = list.ActivateIndex(0, 1);
    CqPolyElement* arc = list.ActivateIndex(1, 1);
    CqPolyElement* second = list.ActivateIndex(2, 1);
    EXPECT_EQ(arc->KlasseType(), 3500);
    EXPECT_EQ(arc->ElementNumber(), 2);
    EXPECT_NEAR(arc->StartRadius()->Get(), c.sign * c.tangent / std::tan(c.deflection / 2), 1e-6);
    EXPECT_EQ(arc->StartRadius()->Get(), arc->EndRadius()->Get());
    // The straights end at the tangent points, a tangent length from the
    // vertex.
    DT_Punkt vertex(c.x1, c.y1, 0);
    EXPECT_NEAR(first->EndPoint()->AvstandTil(&vertex)->Get(), c.tangent, 1e-6);
    EXPECT_NEAR(second->StartPoint()->AvstandTil(&vertex)->Get(), c.tangent, 1e-6);
    EXPECT_EQ(first->EndPoint()->x(), arc->StartPoint()->x());
    EXPECT_EQ(second->StartPoint()->y(), arc->EndPoint()->y());
    EXPECT_GT(arc->Length()->Get(), 0.0);
  }
}

}  // namespace

namespace {

TEST(RepairTwoStraights, ChangedStraightsGetTheirLengthsAndStationsFollow) {
  struct Case {
    const char* name;
    double x2, y2;  // the second straight, from (100, 0)
    int count;
  };
  const double turn = 20.0 * kPi / 180.0;
  const Case cases[] = {
      {"joined", 300, 1, 1},
      {"an arc between", 100 + 200 * std::cos(turn), 200 * std::sin(turn), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CqSporopElementList list(1);
    list.AddElement(MakeElement(0, 0, 100, 0, 0, 0, -1, 1000.0));
    list.AddElement(MakeElement(100, 0, c.x2, c.y2, 0, 0, -1, 1100.0));
    list.RepairTwoStraights();
    ASSERT_EQ(list.GetCount(), c.count);
    double station = 1000.0;
    for (CqPolyElement* e = list.ActivateHead(); e; e = list.ActivateNext()) {
      SCOPED_TRACE(e->ElementNumber());
      if (e->ElementType() == CqPolyElement::kStraight) {
        EXPECT_NEAR(e->Length()->Get(), e->StartPoint()->AvstandTil(e->EndPoint())->Get(), 1e-9);
      }
      EXPECT_NEAR(e->StartSTA()->Get(), station, 1e-9);
      station += e->Length()->Get();
      EXPECT_NEAR(e->EndSTA()->Get(), station, 1e-9);
    }
    // The track is shorter for the arc, never longer than its legs.
    EXPECT_LE(station - 1000.0, 300.01);
  }
}

}  // namespace
