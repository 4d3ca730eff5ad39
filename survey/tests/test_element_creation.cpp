// Plan elements from split points, on hand-made curvature runs and end to end
// on generated surveys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include <base/DT_Int.h>
#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPointList.h>
#include <survey/testing/generated.h>
#include <testsupport/capture_trace.h>
#include <testsupport/survey_generator.h>

namespace {

// Used only as the half-circle bound for the arc length.
constexpr double kPi = 3.14159265358979323846;

// Kind, start and end radius, and length of one built element, copied out for comparison.
struct Built {
  int kind;
  double r1, r2, length;
};

// Walks the list through its active pointer, so the active element moves during the walk.
std::vector<Built> Elements(CqPolyLine& list) {
  std::vector<Built> out;
  for (CqPolyElement* e = list.ActivateHead(); e; e = list.ActivateNext())
    out.push_back(
        {e->ElementType(), e->StartRadius()->Get(), e->EndRadius()->Get(), e->Length()->Get()});
  return out;
}

// A survey of the design with its split points at the design's tangent
// points.
void Survey(const testsupport::TrackDesign& design, double spacing, CqSporopPointList& points,
            DT_Nodeliste& splits, double offset = 0.0) {
  // The offset shifts x and y alike, to test large coordinates.
  testsupport::SurveyOptions options;
  options.spacing = spacing;
  options.offset_x = offset;
  options.offset_y = offset;
  survey::testing::FillFromSurvey(points, testsupport::GenerateSurvey(design, options));
  // Stations, then directions, then curvature7 are filled in before the tangent points are turned
  // into split indices.
  points.DefaultStationing(1, nullptr, 0);
  points.UpdateDirections(1);
  points.UpdateCurvatures7();
  const int n = points.Antall();
  for (const testsupport::DesignPoint& t : testsupport::DesignTangentPoints(design)) {
    // The nearest point index: a tangent point 101 m past the start with 2 m spacing gives 50.5,
    // which lround makes 51. It is clamped to 0 … n-1.
    int index = static_cast<int>(std::lround((t.station - design.start_station) / spacing));
    index = std::min(std::max(index, 0), n - 1);
    splits.LeggTil(new DT_Int(index));
  }
}

// Points along the x axis every 2 m whose curvature7 follows curvature(i).
template <typename F>
void Line(CqSporopPointList& points, int count, F curvature) {
  // Points 2 m apart on the x axis, with the station (profile) equal to x, so only curvature7
  // varies.
  for (int i = 0; i < count; ++i) {
    auto* p = new CqSporopPoint(2.0 * i, 0.0, 0.0, "", "");
    p->profile = 2.0 * i;
    p->curvature7 = curvature(i);
    points.LeggTil(p);
  }
}

void Splits(DT_Nodeliste& splits, std::initializer_list<int> at) {
  for (int i : at) splits.LeggTil(new DT_Int(i));
}

// Returns nullptr when no element has that kind.
CqPolyElement* FirstOfKind(CqPolyLine& list, int kind) {
  for (CqPolyElement* e = list.ActivateHead(); e; e = list.ActivateNext())
    if (e->ElementType() == kind) return e;
  return nullptr;
}

TEST(ElementCreation, FlatRunsAreStraightsOrArcs) {
  struct Case {
    double startCurvature, endCurvature;
    int kind;
    double radius;
  };
  // A steep ramp after the run makes the run flat against the largest slope.
  const Case cases[] = {
      {0.0003, -0.0001, CqPolyElement::kStraight, 0.0},
      {0.0001, 0.00015, CqPolyElement::kStraight, 0.0},
      {0.0003, 0.0001, CqPolyElement::kArc, 4.0 / (3 * 0.0003 + 0.0001)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endCurvature);
    CqSporopPointList points(1);
    Line(points, 30, [&](int i) {
      // A linear run over points 0 to 9, then a ramp rising 0.0005 per point (2 m) from point 10.
      if (i < 10) return c.startCurvature + (c.endCurvature - c.startCurvature) * i / 10.0;
      return 0.0005 * (i - 10);
    });
    DT_Nodeliste splits(1);
    // Two runs: the flat run 0 to 10 and the ramp 10 to 29.
    Splits(splits, {0, 10, 29});
    CqSporopElementList elements(1);
    points.CreateElementList(&points, &splits, &elements, 1);
    ASSERT_GE(elements.GetCount(), 2);
    CqPolyElement* first = elements.HeadElem();
    EXPECT_EQ(first->ElementType(), c.kind);
    EXPECT_NEAR(std::fabs(first->StartRadius()->Get()), c.radius, 1e-6);
  }
}

TEST(ElementCreation, AnArcLongerThanHalfItsCircleIsTheLongerArc) {
  // 45 m around a circle of radius 10 (more than pi R), then a steep ramp.
  CqSporopPointList points(1);
  for (int i = 0; i < 60; ++i) {
    const double along = i < 46 ? i : 45 + (i - 45);
    // The arc ends at 4.5 rad, past pi, so its length of 45 m exceeds pi × 10 ≈ 31.4 m; beyond
    // that the points run straight on in x.
    const double angle = std::min(along, 45.0) / 10.0;
    auto* p = new CqSporopPoint(10 * std::sin(angle) + std::max(0.0, along - 45),
                                10 - 10 * std::cos(angle), 0, "", "");
    p->profile = along;
    // Curvature is 0.1 (radius 10) on the circle, then ramps by 0.05 per point.
    p->curvature7 = i < 45 ? 0.1 : 0.1 + 0.05 * (i - 45);
    points.LeggTil(p);
  }
  DT_Nodeliste splits(1);
  Splits(splits, {0, 45, 59});
  CqSporopElementList elements(1);
  points.CreateElementList(&points, &splits, &elements, 1);
  CqPolyElement* arc = FirstOfKind(elements, CqPolyElement::kArc);
  ASSERT_NE(arc, nullptr);
  EXPECT_NEAR(std::fabs(arc->StartRadius()->Get()), 10.0, 1e-6);
  EXPECT_GT(arc->Length()->Get(), kPi * 10.0);
}

TEST(ElementCreation, TransitionRuns) {
  // 0.0001 to 0.002: the start radius 10000 is past 5000 and becomes 0.
  {
    CqSporopPointList points(1);
    // Curvature 0.0001 (radius 10000) at point 0 up to 0.002 (radius 500) at point 10.
    Line(points, 11, [](int i) { return 0.0001 + 0.00019 * i; });
    DT_Nodeliste splits(1);
    Splits(splits, {0, 10});
    CqSporopElementList elements(1);
    points.CreateElementList(&points, &splits, &elements, 1);
    CqPolyElement* t = FirstOfKind(elements, CqPolyElement::kTransition);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->StartRadius()->Get(), 0.0);
    // The end radius as fitted, less the shift of the extension arc after it.
    EXPECT_NEAR(t->EndRadius()->Get(), 500.0, 1.0);
  }
  // 0.001 to -0.001: two transitions (1000, 0) and (0, -1000).
  {
    CqSporopPointList points(1);
    // Curvature crosses zero at point 5, so the run splits into a transition out to a straight
    // radius and one back in with the opposite sign.
    Line(points, 11, [](int i) { return 0.001 - 0.0002 * i; });
    DT_Nodeliste splits(1);
    Splits(splits, {0, 10});
    CqSporopElementList elements(1);
    points.CreateElementList(&points, &splits, &elements, 1);
    std::vector<Built> transitions;
    for (const Built& b : Elements(elements))
      if (b.kind == CqPolyElement::kTransition) transitions.push_back(b);
    ASSERT_EQ(transitions.size(), 2u);
    EXPECT_NEAR(transitions[0].r1, 1000.0, 1e-6);
    EXPECT_EQ(transitions[0].r2, 0.0);
    EXPECT_EQ(transitions[1].r1, 0.0);
    EXPECT_NEAR(transitions[1].r2, -1000.0, 1e-6);
  }
}

TEST(ElementCreation, NoReferenceSlopeMakesEveryRunATransitionAndTooFewSplitsNothing) {
  CqSporopPointList points(1);
  Line(points, 11, [](int) { return 0.002; });
  // The last point's station is 0, below the others; the trace shows that this leaves no usable
  // slope.
  static_cast<CqSporopPoint*>(points.GetIndex(10))->profile = 0.0;  // GetMaxSlope gives -1
  DT_Nodeliste splits(1);
  Splits(splits, {0, 5});
  CqSporopElementList elements(1);
  // Collects the trace lines written during CreateElementList, so they can be searched.
  testsupport::CaptureTrace trace;
  points.CreateElementList(&points, &splits, &elements, 0);
  EXPECT_TRUE(trace.Saw("maxSlopeMethod=0 maxSlope=-1.000000000"));
  EXPECT_TRUE(trace.Saw("We think that we have a transition curve."));

  DT_Nodeliste one(1);
  Splits(one, {0});
  // An element already in the list shows that a single split clears it instead of leaving it.
  elements.AddElement(new CqPolyElement());
  points.CreateElementList(&points, &one, &elements, 1);
  EXPECT_EQ(elements.GetCount(), 0);
}

TEST(ElementCreation, GeneratedSurveysGiveTheDesignedElements) {
  struct Case {
    const char* name;
    testsupport::TrackDesign design;
    std::vector<int> kinds;
    std::vector<double> radii;  // |radius| of each arc, in order
    double offset;
  };
  // Kinds 1, 3 and 2 are straight, transition and arc. Each arc sits between two transitions.
  const Case cases[] = {
      {"clothoids",
       testsupport::StraightArcStraight(500, 150, 100, 60),
       {1, 3, 2, 3, 1},
       {500},
       0.0},
      {"S-bend",
       testsupport::SBend(400, 120, 100, 50),
       {1, 3, 2, 3, 1, 3, 2, 3, 1},
       {400, 400},
       0.0},
      {"large offsets",
       testsupport::StraightArcStraight(800, 200, 120, 80),
       {1, 3, 2, 3, 1},
       {800},
       6.5e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CqSporopPointList points(1);
    DT_Nodeliste splits(1);
    Survey(c.design, 2.0, points, splits, c.offset);
    CqSporopElementList elements(1);
    points.CreateElementList(&points, &splits, &elements, 1);
    const std::vector<Built> built = Elements(elements);
    std::vector<int> kinds;
    std::vector<double> radii;
    for (const Built& b : built) {
      kinds.push_back(b.kind);
      if (b.kind == CqPolyElement::kArc) radii.push_back(std::fabs(b.r1));
    }
    EXPECT_EQ(kinds, c.kinds);
    ASSERT_EQ(radii.size(), c.radii.size());
    // Within 1 % of the designed radius.
    for (size_t i = 0; i < radii.size(); ++i) EXPECT_NEAR(radii[i], c.radii[i], 0.01 * c.radii[i]);
  }
}

}  // namespace
