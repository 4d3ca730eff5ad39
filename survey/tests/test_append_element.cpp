// One element appended to an alignment and fitted to the elements before it.
#include <gtest/gtest.h>

#include <cmath>

#include <geometry/CqTransCurveOk.h>
#include <survey/ElementCreation.h>
#include <survey/TierTabElementSporop.h>

#include "element_fixtures.h"

namespace {

using survey::CreateElementSP;
using survey_test::MakeElement;

int Append(CqPolyLine& a, double x1, double y1, double x2, double y2, double r1, double r2,
           double length = 0.0, int number = 1) {
  DT_Punkt s(x1, y1, 0), e(x2, y2, 0);
  return CreateElementSP(number, &s, &e, r1, r2, 0, 1, &a, 1, length, 0);
}

double R1(CqPolyElement* e) { return e->StartRadius()->Get(); }
double R2(CqPolyElement* e) { return e->EndRadius()->Get(); }
double A(CqPolyElement* e) { return e->TransParameter()->Get(); }

TEST(AppendElement, KindFromTheRadiiOnAnEmptyAlignment) {
  struct Case {
    double r1, r2;
    int kind;
    double parameter;
  };
  const Case cases[] = {
      {0, 0, CqPolyElement::kStraight, 0},
      {0, 0.009, CqPolyElement::kStraight, 0},
      {300, 300.009, CqPolyElement::kArc, 0},
      {0, 0.01, CqPolyElement::kTransition, std::sqrt(40 * 0.01)},
      {0, 500, CqPolyElement::kTransition, std::sqrt(40 * 500.0)},
      {300, 500, CqPolyElement::kTransition, std::sqrt(40 * 200.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r2);
    CqPolyLine a(1);
    ASSERT_EQ(Append(a, 0, 0, 0, 40, c.r1, c.r2, 40, 7), 1);
    ASSERT_EQ(a.GetCount(), 1);
    CqPolyElement* e = a.TailElem();
    EXPECT_EQ(e->KlasseType(), 3500);
    EXPECT_EQ(e->ElementNumber(), 7);
    // A transition takes the given length and the parameter of its radii;
    // a straight or an arc no parameter and the length of its geometry.
    EXPECT_NEAR(A(e), c.parameter, 1e-12);
    if (c.kind == CqPolyElement::kTransition) {
      EXPECT_EQ(e->Length()->Get(), 40.0);
    }
    if (c.r1 == 0 && c.r2 == 0) {
      EXPECT_NEAR(e->Length()->Get(), 40.0, 1e-9);
    }
  }
  EXPECT_EQ(CreateElementSP(1, nullptr, nullptr, 0, 0, 0, 0, nullptr, 1, 0, 0), 0);
}

TEST(AppendElement, ReversalGetsAnExtraArcAndKeepsTheTransitionEndRadius) {
  CqPolyLine a(1);
  a.AddElement(MakeElement(0, 0, 30, 0, -1000, -500, 30));
  DT_Punkt s(30, 0, 0), e(60, 2, 0);
  ASSERT_EQ(CreateElementSP(5, &s, &e, 400, 400, 0, 0, &a, 1, 0, 0), 1);
  ASSERT_EQ(a.GetCount(), 3);
  CqPolyElement* transition = a.ActivateIndex(0, 1);
  CqPolyElement* extra = a.ActivateIndex(1, 1);
  CqPolyElement* arc = a.ActivateIndex(2, 1);
  EXPECT_EQ(R2(transition), -500.0);
  EXPECT_EQ(extra->ElementNumber(), 6);
  EXPECT_EQ(R1(extra), -500.0);
  EXPECT_EQ(R2(extra), -500.0);
  // The end points coincide: the extra arc starts at the transition's start.
  EXPECT_EQ(extra->StartPoint()->x(), 0.0);
  EXPECT_EQ(extra->EndPoint()->x(), 30.0);
  EXPECT_NEAR(extra->Length()->Get(), 30.0, 0.1);
  EXPECT_EQ(arc->ElementNumber(), 5);
  EXPECT_GT(arc->Length()->Get(), 30.0);
}

TEST(AppendElement, TransitionAtTheMinimumFollowsTheNewRadius) {
  CqTransCurveOk rules;
  CqPolyLine a(1);
  a.AddElement(MakeElement(0, 0, 100, 0));
  CqPolyElement* t = MakeElement(100, 0, 190, 0, 0, 600, 90);
  double minimum = 0;
  ASSERT_EQ(rules.MinParameter(0, 600, &minimum), 1);
  survey_test::SetParameter(t, minimum);
  a.AddElement(t);
  Append(a, 190, 0, 250, 5, 600, 600);
  EXPECT_EQ(A(t), minimum);
  EXPECT_NEAR(t->Length()->Get(), rules.LengthFromParameter(0, 600, minimum), 1e-9);
  EXPECT_EQ(R2(t), 600.0);

  // A third transition in a row gets the minimum parameter for its radii.
  CqPolyLine b(1);
  b.AddElement(MakeElement(0, 0, 10, 0, 0, 300, 10));
  b.AddElement(MakeElement(10, 0, 20, 0, 300, 900, 10));
  Append(b, 20, 0, 30, 0, 900, 2000, 10);
  CqPolyElement* third = b.TailElem();
  double expected = 0;
  rules.MinParameter(900, 2000, &expected);
  EXPECT_EQ(R1(third), 900.0);
  EXPECT_NEAR(A(third), expected, 1e-9);
  EXPECT_NEAR(third->Length()->Get(), rules.LengthFromParameter(900, 2000, expected), 1e-9);
}

TEST(AppendElement, TransitionBetweenTwoStraightsBecomesAnArc) {
  struct Case {
    double endY;
    double radius;
  };
  // A left turn (the end of the new straight left of the first straight)
  // gives a negative radius; the larger of the transition's radii counts.
  for (const Case c : {Case{10, -800}, Case{-10, 800}}) {
    SCOPED_TRACE(c.endY);
    CqPolyLine a(1);
    a.AddElement(MakeElement(0, 0, 100, 0));
    a.AddElement(MakeElement(105, 0, 130, c.endY / 5, 300, 800, 25));
    Append(a, 130, c.endY / 5, 200, c.endY, 0, 0);
    ASSERT_EQ(a.GetCount(), 3);
    CqPolyElement* arc = a.ActivateIndex(1, 1);
    EXPECT_EQ(R1(arc), c.radius);
    EXPECT_EQ(R2(arc), c.radius);
    EXPECT_EQ(arc->StartPoint()->x(), 100.0);
    EXPECT_EQ(arc->EndPoint()->x(), 130.0);
    EXPECT_GT(arc->Length()->Get(), 30.0);
  }
}

}  // namespace
