#include <testsupport/survey_generator.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace testsupport {
namespace {

double Curvature(double radius) { return radius == 0.0 ? 0.0 : 1.0 / radius; }

// Direction at distance s into an element whose curvature runs linearly from
// k0 to k1; a positive curvature turns right, so the direction decreases.
double DirectionAt(double direction0, double k0, double k1, double length, double s) {
  double slope = length > 0.0 ? (k1 - k0) / length : 0.0;
  return direction0 - (k0 * s + 0.5 * slope * s * s);
}

// Position at distance s into an element from (x0, y0). Straights and arcs in
// closed form; clothoids by Simpson's rule on steps of at most 0.25 m, which
// keeps the position well below a tenth of a millimetre off over kilometres.
void PositionAt(const TrackElement& e, double x0, double y0, double direction0, double s, double* x,
                double* y) {
  double k0 = Curvature(e.start_radius);
  double k1 = Curvature(e.end_radius);
  if (e.kind == TrackElement::Kind::kStraight || (k0 == 0.0 && k1 == 0.0)) {
    *x = x0 + s * std::cos(direction0);
    *y = y0 + s * std::sin(direction0);
    return;
  }
  if (e.kind == TrackElement::Kind::kArc) {
    double d1 = direction0 - k0 * s;
    // Integral of (cos, sin) of a direction falling at rate k.
    *x = x0 - (std::sin(d1) - std::sin(direction0)) / k0;
    *y = y0 + (std::cos(d1) - std::cos(direction0)) / k0;
    return;
  }
  int n = std::max(2, static_cast<int>(std::ceil(s / 0.25)));
  if (n % 2) ++n;
  double h = s / n;
  double sx = 0.0, sy = 0.0;
  for (int i = 0; i <= n; ++i) {
    double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
    double d = DirectionAt(direction0, k0, k1, e.length, i * h);
    sx += w * std::cos(d);
    sy += w * std::sin(d);
  }
  *x = x0 + sx * h / 3.0;
  *y = y0 + sy * h / 3.0;
}

// Standard normal values from the Mersenne twister's raw output (Box-Muller),
// so the same seed gives the same survey whatever the library's distributions do.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : engine_(seed) {}
  double Uniform() { return (static_cast<double>(engine_()) + 0.5) / 4294967296.0; }
  double Normal() {
    double u1 = Uniform(), u2 = Uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
  }
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Uniform() * n); }

 private:
  std::mt19937 engine_;
};

}  // namespace

double TrackDesign::Length() const {
  double total = 0.0;
  for (const TrackElement& e : elements) total += e.length;
  return total;
}

namespace {

// Where each element starts: its position, direction and distance from the
// design's start, computed once so that sampling a long design costs one
// element's integration per point, not a walk from the start.
struct ElementStart {
  double x, y, direction, along;
};

std::vector<ElementStart> ElementStarts(const TrackDesign& design) {
  std::vector<ElementStart> starts;
  double x = design.start_x, y = design.start_y, direction = design.start_direction;
  double done = 0.0;
  for (const TrackElement& e : design.elements) {
    starts.push_back({x, y, direction, done});
    double nx, ny;
    PositionAt(e, x, y, direction, e.length, &nx, &ny);
    direction = DirectionAt(direction, Curvature(e.start_radius), Curvature(e.end_radius), e.length,
                            e.length);
    x = nx;
    y = ny;
    done += e.length;
  }
  return starts;
}

DesignPoint PointOnDesign(const TrackDesign& design, const std::vector<ElementStart>& starts,
                          double along) {
  along = std::clamp(along, 0.0, design.Length());
  DesignPoint p;
  if (design.elements.empty()) {
    p.x = design.start_x;
    p.y = design.start_y;
    p.direction = design.start_direction;
  } else {
    // The first element whose end reaches the distance.
    std::size_t i = 0;
    std::size_t lo = 0, hi = design.elements.size() - 1;
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (along <= starts[mid].along + design.elements[mid].length)
        hi = mid;
      else
        lo = mid + 1;
    }
    i = lo;
    const TrackElement& e = design.elements[i];
    const ElementStart& st = starts[i];
    const double s = std::min(along - st.along, e.length);
    const double k0 = Curvature(e.start_radius), k1 = Curvature(e.end_radius);
    PositionAt(e, st.x, st.y, st.direction, s, &p.x, &p.y);
    p.direction = DirectionAt(st.direction, k0, k1, e.length, s);
    p.curvature = e.length > 0.0 ? k0 + (k1 - k0) * s / e.length : k0;
    p.element = static_cast<int>(i);
  }
  p.station = design.start_station + along;
  p.z = design.start_z + design.grade * along;
  return p;
}

}  // namespace

DesignPoint PointOnDesign(const TrackDesign& design, double along) {
  return PointOnDesign(design, ElementStarts(design), along);
}

std::vector<DesignPoint> DesignTangentPoints(const TrackDesign& design) {
  std::vector<DesignPoint> points;
  double done = 0.0;
  points.push_back(PointOnDesign(design, 0.0));
  for (const TrackElement& e : design.elements) {
    done += e.length;
    points.push_back(PointOnDesign(design, done));
  }
  return points;
}

std::vector<SurveyPoint> GenerateSurvey(const TrackDesign& design, const SurveyOptions& options) {
  std::vector<SurveyPoint> points;
  double length = design.Length();
  double spacing = options.spacing > 0.0 ? options.spacing : 1.0;
  Noise noise(options.seed);
  const std::vector<ElementStart> starts = ElementStarts(design);
  auto add = [&](double along) {
    DesignPoint d = PointOnDesign(design, starts, along);
    SurveyPoint p;
    p.x = d.x + options.offset_x + (options.noise > 0.0 ? options.noise * noise.Normal() : 0.0);
    p.y = d.y + options.offset_y + (options.noise > 0.0 ? options.noise * noise.Normal() : 0.0);
    p.z = d.z + (options.height_noise > 0.0 ? options.height_noise * noise.Normal() : 0.0);
    p.station = d.station;
    points.push_back(p);
  };
  long count = static_cast<long>(std::floor(length / spacing + 1e-9));
  for (long i = 0; i <= count; ++i) add(i * spacing);
  if (length - count * spacing > 1e-6) add(length);
  if (options.shuffle) {
    for (std::size_t i = points.size(); i > 1; --i) {
      std::size_t j = noise.Below(static_cast<std::uint32_t>(i));
      std::swap(points[i - 1], points[j]);
    }
  }
  return points;
}

TrackDesign StraightArcStraight(double radius, double arc_length, double straight_length,
                                double transition_length) {
  TrackDesign d;
  d.elements.push_back(TrackElement::Straight(straight_length));
  if (transition_length > 0.0)
    d.elements.push_back(TrackElement::Clothoid(transition_length, 0.0, radius));
  d.elements.push_back(TrackElement::Arc(arc_length, radius));
  if (transition_length > 0.0)
    d.elements.push_back(TrackElement::Clothoid(transition_length, radius, 0.0));
  d.elements.push_back(TrackElement::Straight(straight_length));
  return d;
}

TrackDesign SBend(double radius, double arc_length, double straight_length,
                  double transition_length) {
  TrackDesign d;
  d.elements.push_back(TrackElement::Straight(straight_length));
  for (double r : {radius, -radius}) {
    if (transition_length > 0.0)
      d.elements.push_back(TrackElement::Clothoid(transition_length, 0.0, r));
    d.elements.push_back(TrackElement::Arc(arc_length, r));
    if (transition_length > 0.0)
      d.elements.push_back(TrackElement::Clothoid(transition_length, r, 0.0));
    d.elements.push_back(TrackElement::Straight(straight_length));
  }
  return d;
}

TrackDesign SCurves(double length) {
  TrackDesign d;
  d.start_x = 598400.0;
  d.start_y = 6643200.0;
  while (d.Length() < length) {
    for (double r : {800.0, -650.0}) {
      d.elements.push_back(TrackElement::Straight(250.0));
      d.elements.push_back(TrackElement::Clothoid(70.0, 0.0, r));
      d.elements.push_back(TrackElement::Arc(200.0, r));
      d.elements.push_back(TrackElement::Clothoid(70.0, r, 0.0));
    }
  }
  return d;
}

}  // namespace testsupport
