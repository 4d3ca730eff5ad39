#pragma once
// A seeded generator of surveyed track: a designed alignment of straights,
// clothoids and arcs in plan (with a constant grade in profile) is sampled at
// a spacing, disturbed by noise, moved by a large coordinate offset and
// optionally shuffled, the way a survey of an existing track arrives. The
// design is kept as the truth that a fit is checked against.
//
// Coordinates are plane (x, y) with directions measured from the x axis
// anticlockwise in radians. A positive radius turns right (clockwise), as the
// system's element tables sign it; radius 0 stands for a straight (infinite
// radius). A clothoid runs its curvature linearly from its start radius to
// its end radius over its length.
#include <cstdint>
#include <vector>

namespace testsupport {

struct TrackElement {
  enum class Kind { kStraight, kArc, kClothoid };
  Kind kind = Kind::kStraight;
  double length = 0.0;
  // Arc: both the same. Clothoid: curvature runs from 1/start to 1/end (0 = straight).
  double start_radius = 0.0;
  double end_radius = 0.0;

  static TrackElement Straight(double length) { return {Kind::kStraight, length, 0.0, 0.0}; }
  static TrackElement Arc(double length, double radius) {
    return {Kind::kArc, length, radius, radius};
  }
  static TrackElement Clothoid(double length, double start_radius, double end_radius) {
    return {Kind::kClothoid, length, start_radius, end_radius};
  }
};

struct TrackDesign {
  double start_x = 0.0;
  double start_y = 0.0;
  double start_z = 0.0;
  double start_direction = 0.0;  // radians from the x axis, anticlockwise
  double start_station = 0.0;
  double grade = 0.0;  // height change per metre along the track
  std::vector<TrackElement> elements;

  double Length() const;
};

// One position on the design.
struct DesignPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double station = 0.0;
  double direction = 0.0;  // radians from the x axis, anticlockwise
  double curvature = 0.0;  // 1/m, positive turning right
  int element = 0;         // index into TrackDesign::elements
};

// The design at a distance along it from its start (clamped to the design).
DesignPoint PointOnDesign(const TrackDesign& design, double along);

// Where each element begins and ends (tangent points), in order: element i
// runs from result[i] to result[i + 1].
std::vector<DesignPoint> DesignTangentPoints(const TrackDesign& design);

struct SurveyOptions {
  double spacing = 5.0;       // metres between measured points along the track
  double noise = 0.0;         // standard deviation of plan noise in metres
  double height_noise = 0.0;  // standard deviation of height noise in metres
  double offset_x = 0.0;      // added to every x (e.g. 6,500,000)
  double offset_y = 0.0;      // added to every y (e.g. 600,000)
  bool shuffle = false;       // hand the points over in random order
  std::uint32_t seed = 1;
};

struct SurveyPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double station = 0.0;  // the true station on the design, before noise
};

// Samples the design from its start to its end (the end always included);
// the same design, options and seed give the same points on every machine.
std::vector<SurveyPoint> GenerateSurvey(const TrackDesign& design, const SurveyOptions& options);

// Ready-made designs for tests: straight - arc - straight with or without
// clothoids on both sides of the arc, and an S-bend of two opposite arcs.
TrackDesign StraightArcStraight(double radius, double arc_length, double straight_length,
                                double transition_length);
TrackDesign SBend(double radius, double arc_length, double straight_length,
                  double transition_length);
// Repeated S-curves at least `length` long, starting along +x at grid-sized
// coordinates (straights 250 m, clothoids 70 m, arcs 200 m of R 800 and
// -650): long runs along x, and the small turn left over from each pair of
// curves winds a long track round (a full turn at about 100 km).
TrackDesign SCurves(double length);

}  // namespace testsupport
