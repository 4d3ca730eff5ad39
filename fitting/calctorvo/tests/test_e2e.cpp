// End to end: generated surveys through CalcTorvo, its lines through the
// alignment engine, the alignment checked and compared with the design.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <engine/testing/zolk_engine.h>
#include <fitting/testing/through_engine.h>
#include <fitting/testing/torvo_feeder.h>
#include <testsupport/survey_generator.h>

namespace {

using testsupport::TorvoFeeder;
using testsupport::TrackElement;

// Copies each survey point's three coordinates, in order, into the point type the feeder takes. An
// empty survey gives an empty vector.
std::vector<testsupport::TorvoPoint> ToPoints(const std::vector<testsupport::SurveyPoint>& s) {
  std::vector<testsupport::TorvoPoint> p;
  for (const auto& q : s) p.push_back({q.x, q.y, q.z});
  return p;
}

// One scenario: a design, the options that sample it, and the limits the run and the fitted
// alignment are held to.
struct Case {
  const char* name;
  testsupport::TrackDesign design;
  testsupport::SurveyOptions options;
  double radiusLimit;  // transitions for arcs below it
  double radiusTol;    // relative
  double tangentTol;   // metres; < 0: tangent points not compared
};

// By default the offsets are zero and the seed is 7, so every case that names neither shares them.
testsupport::SurveyOptions Options(double spacing, double noise, double ox = 0, double oy = 0,
                                   uint32_t seed = 7) {
  testsupport::SurveyOptions o;
  o.spacing = spacing;
  o.noise = noise;
  o.offset_x = ox;
  o.offset_y = oy;
  o.seed = seed;
  return o;
}

TEST(TorvoEndToEnd, GeneratedSurveysGiveAValidAlignmentNearTheDesign) {
  // Offsets of national-grid size, for the cases that check the fit holds far from the origin.
  const double ox = 6500000.0, oy = 600000.0;
  std::vector<Case> cases = {
      {"straight-arc-straight", testsupport::StraightArcStraight(300, 150, 200, 0),
       Options(2, 0.001), 0, 0.01, 0.25},
      {"with transitions fitted", testsupport::StraightArcStraight(300, 150, 200, 0),
       Options(2, 0.001), 1000, 0.01, -1},
      {"designed transitions", testsupport::StraightArcStraight(600, 150, 250, 60),
       Options(2, 0.001), 1000, 0.08, -1},
      {"large offsets", testsupport::StraightArcStraight(500, 200, 250, 0),
       Options(2, 0.002, ox, oy), 0, 0.01, 0.25},
      {"large offsets with transitions", testsupport::StraightArcStraight(500, 200, 250, 0),
       Options(2, 0.002, ox, oy), 1000, 0.01, -1},
      {"S-bend", testsupport::SBend(400, 120, 150, 0), Options(2, 0.001), 0, 0.01, 0.25},
      {"S-bend with transitions", testsupport::SBend(400, 120, 150, 0), Options(2, 0.001, ox, oy),
       1000, 0.01, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TorvoFeeder feeder;
    feeder.points = ToPoints(testsupport::GenerateSurvey(c.design, c.options));
    // Mode 1 is plan, 30 the minimum straight length and 0.01 the deviation. A limit of 0 leaves
    // no arc below it, so no transitions are fitted.
    const auto run = feeder.Run(1, 30.0, 0.01, c.radiusLimit);
    ASSERT_EQ(run.status, 0);
    const auto elements = testsupport::ThroughEngine(feeder.lines);
    ASSERT_FALSE(elements.empty());
    // The engine must give back exactly as many elements as the run counted.
    EXPECT_EQ(static_cast<int>(elements.size()), run.count);
    EXPECT_TRUE(testsupport::CheckAlignment(elements));

    // The design's arcs, in order (its positive radius turns right, the
    // engine's turns left).
    std::vector<double> designArcs, fittedArcs;
    for (const TrackElement& e : c.design.elements)
      if (e.kind == TrackElement::Kind::kArc) designArcs.push_back(-e.start_radius);
    for (const auto& e : elements)
      if (e.r1 != 0.0 && e.r1 == e.r2) fittedArcs.push_back(e.r1);
    ASSERT_EQ(fittedArcs.size(), designArcs.size());
    for (size_t k = 0; k < designArcs.size(); ++k)
      EXPECT_NEAR(fittedArcs[k], designArcs[k], c.radiusTol * std::fabs(designArcs[k]))
          << "arc " << k;

    // Cases with transitions pass -1, because transitions move the tangent points away from the
    // design's.
    if (c.tangentTol >= 0) {
      const auto tangents = testsupport::DesignTangentPoints(c.design);
      // There is one tangent point per element start plus the final end, so N elements need N+1
      // points.
      ASSERT_EQ(elements.size() + 1, tangents.size());
      for (size_t k = 1; k < elements.size(); ++k) {
        // Subtracting the survey offset brings the element's start back into the design's frame.
        // Index 0, the line's start, is not compared.
        const double dx = elements[k].x1 - c.options.offset_x - tangents[k].x;
        const double dy = elements[k].y1 - c.options.offset_y - tangents[k].y;
        EXPECT_LT(std::hypot(dx, dy), c.tangentTol) << "tangent point " << k;
      }
    }
  }
}

}  // namespace
