// Vertical curve geometry: grades, radii, tangent points and the
// approximation of a vertical curve by circular arcs.
#include <survey/VerticalCurves.h>

#include <cmath>

#include <base/DT_Punkt.h>

namespace survey {

namespace {

// Floor for near-zero grade denominators and radii, and the threshold for grade signs in
// TangentPoints.
constexpr double kTolerance = 1e-9;
// Samples of a curve: 98 steps from end to end, at most 100 samples, and
// the shortest step.
constexpr double kSampleSteps = 98.0;
// 98 steps give 99 samples from start to end; the cap of 100 bounds the sampling loop.
constexpr int kMaxSamples = 100;
constexpr double kMinSampleStep = 0.0001;
// A scale below this counts as none.
constexpr double kMinScale = 0.0001;

// Nothing in this file sets g_parabolicArcs from 0. g_parabolicArcsRead only records that
// UseParabolicArcs was called.
int g_parabolicArcs = 0;
int g_parabolicArcsRead = 0;
int g_geometryOption = 0;

struct Sample {
  double x;
  double y;
};

// The bulge is 2*sagitta/chord, signed by sense. For rr=10 and chord=12: asin(0.6) gives cos 0.8,
// so the sagitta is 2 and the bulge 1/3. Heights are divided by scale to undo the sampling scale.
void AppendRecord(std::vector<ArcRecord>* records, const std::vector<Sample>& samples, int a, int b,
                  double rr, double sense, double scale) {
  const Sample& s = samples[static_cast<std::size_t>(a)];
  const Sample& e = samples[static_cast<std::size_t>(b)];
  const double chord = std::hypot(e.x - s.x, e.y - s.y);
  double bulge = 0.0;
  if (chord > 0.0) {
    const double sagitta = (1.0 - std::cos(std::asin(chord / 2.0 / rr))) * rr;
    bulge = 2.0 * sagitta / chord * sense;
  }
  records->emplace_back(s.x, s.y / scale, e.x, e.y / scale, rr, bulge);
}

}  // namespace

// A run within 1e-9 is replaced by +1e-9, so a vertical pair gives a large finite grade. a=(10,2)
// and b=(0,1) give 0.1.
double GradeBetween(DT_Punkt* a, DT_Punkt* b) {
  double dx = (*a)[0] - (*b)[0];
  if (std::fabs(dx) <= kTolerance) dx = kTolerance;
  return ((*a)[1] - (*b)[1]) / dx;
}

double GradeChange(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3, double* g1, double* g2) {
  const double a = GradeBetween(p1, p2);
  const double b = GradeBetween(p2, p3);
  if (g1 != nullptr) *g1 = a;
  if (g2 != nullptr) *g2 = b;
  return b - a;
}

// With y0=0, t=2, g0=0.1, radius=100 and sense=1: 0.2 - 4/200 = 0.18.
double ParabolaHeight(double y0, double t, double g0, double radius, double sense) {
  return y0 + g0 * std::fabs(t) - sense * t * t / (2.0 * radius);
}

double DivideByAbs(double a, double b) {
  double d = std::fabs(a);
  if (d <= kTolerance) d = kTolerance;
  return b / d;
}

// The length is divided by the unsigned grade change. g1=0.01, g2=-0.02 and length 60 give a
// change of 0.03 and a radius of 2000. LengthFromGrades reverses this: 2000*0.03 = 60.
double RadiusFromGrades(double g1, double g2, double length, double* dg) {
  const double change = std::fabs(g2 - g1);
  if (dg != nullptr) *dg = change;
  return DivideByAbs(change, length);
}

double RadiusFromTangents(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3, double length, double* dg) {
  return RadiusFromGrades(GradeBetween(p1, p2), GradeBetween(p2, p3), length, dg);
}

double LengthFromGrades(double g1, double g2, double radius, double* dg) {
  const double change = std::fabs(g2 - g1);
  if (dg != nullptr) *dg = change;
  return radius * change;
}

double LengthFromTangents(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3, double radius, double* dg) {
  return LengthFromGrades(GradeBetween(p1, p2), GradeBetween(p2, p3), radius, dg);
}

// Overwrites p1 and p3 with the tangent points, with z set to 0. For a=0.01, b=0.03 and r=1000:
// T1=10, T2=30 and M=20, so p1 = vertex + (-10, -0.1) and p3 = vertex + (10, 0.3). Each tangent
// length is r*change/2.
int TangentPoints(DT_Punkt* p1, DT_Punkt* vertex, DT_Punkt* p3, double radius, double* dg,
                  double* g1, double* g2) {
  const double a = GradeBetween(p1, vertex);
  const double b = GradeBetween(vertex, p3);
  const double change = b - a;
  if (dg != nullptr) *dg = change;
  if (g1 != nullptr) *g1 = a;
  if (g2 != nullptr) *g2 = b;
  const double r = radius > kTolerance ? radius : kTolerance;
  // s: the sense of the curve (1 a sag); t1, t2 on which side of the
  // parabola's apex each grade lies.
  const double s = change >= kTolerance ? 1.0 : -1.0;
  double t1, t2;
  if (s < 0.0) {
    t1 = a > kTolerance ? -1.0 : 1.0;
    t2 = b >= kTolerance ? -1.0 : 1.0;
  } else {
    t1 = a >= kTolerance ? 1.0 : -1.0;
    t2 = b > kTolerance ? 1.0 : -1.0;
  }
  const double T1 = t1 * std::fabs(a * r);
  const double Y1 = s * T1 * T1 / (2.0 * r);
  const double T2 = t2 * std::fabs(b * r);
  const double Y2 = s * T2 * T2 / (2.0 * r);
  const double M = (T1 + T2) / 2.0;
  const double A = (M - T1) * a + Y1;
  const double vx = (*vertex)[0];
  const double vy = (*vertex)[1];
  p1->Init(vx - std::fabs(M - T1), vy - (A - Y1), 0.0);
  return p3->Init(vx + std::fabs(T2 - M), vy + (Y2 - A), 0.0);
}

int RefitVerticalArcs(CqPolyLine*, int, int*) {
  // Only parabolic profiles are refitted, and that switch is never set.
  UseParabolicArcs(0);
  return 1;
}

// Pairs are chosen so that a1 and a2 avoid equal x where possible; when A is 0, the system is
// solved through b instead. The points (0,0), (1,1) and (2,0) give centre (1,0) and radius 1.
// Collinear points give non-finite outputs, which the circle lambda below checks.
void CircleThroughPoints(double x1, double y1, double x2, double y2, double x3, double y3,
                         double* cx, double* cy, double* radius) {
  // x^2 + y^2 + D x + E y + F = 0 through the three points: F drops out of
  // the differences of two pairs.
  auto difference = [](double xa, double ya, double xb, double yb, double* a, double* b,
                       double* c) {
    *a = xa - xb;
    *b = ya - yb;
    *c = xa * xa + ya * ya - xb * xb - yb * yb;
  };
  double a1, b1, c1, a2, b2, c2;
  if (x1 == x2)
    difference(x2, y2, x3, y3, &a1, &b1, &c1);
  else
    difference(x1, y1, x2, y2, &a1, &b1, &c1);
  if (x1 == x3)
    difference(x2, y2, x3, y3, &a2, &b2, &c2);
  else
    difference(x1, y1, x3, y3, &a2, &b2, &c2);
  const double A = b1 / a1 - b2 / a2;
  double D, E;
  if (A != 0.0) {
    E = (c2 / a2 - c1 / a1) / A;
    D = -(c1 / a1 + b1 * E / a1);
  } else {
    D = (c2 / b2 - c1 / b1) / (a1 / b1 - a2 / b2);
    E = -(c1 / b1 + a1 * D / b1);
  }
  *cx = -D / 2.0;
  *cy = -E / 2.0;
  *radius = std::sqrt(*cx * *cx + *cy * *cy + x1 * x1 + y1 * y1 + x1 * D + y1 * E);
}

int ApproximateVerticalCurve(std::vector<ArcRecord>* records, double x1, double y1, double x2,
                             double y2, double radius, double scale, double from, double to,
                             int parabolic, double tolerance) {
  if (records == nullptr) return 0;
  // A radius of 0 or coordinates that are not finite give no curve.
  if (radius == 0.0 || !std::isfinite(radius) || !std::isfinite(x1) || !std::isfinite(y1) ||
      !std::isfinite(x2) || !std::isfinite(y2) || !std::isfinite(scale))
    return 0;
  const double sense = radius < 0.0 ? -1.0 : 1.0;
  // A scale below 1e-4, zero and negative included, becomes 1.
  if (scale < kMinScale) scale = 1.0;
  double g0 = 0.0, ccx = 0.0, ccy = 0.0;
  if (parabolic != 0) {
    // The start grade is solved so that the parabola passes through both ends.
    g0 = ((y2 - y1) - (x2 - x1) * (x2 - x1) / (2.0 * radius)) / (x2 - x1);
  } else {
    const double c = std::hypot(x2 - x1, y2 - y1);
    // The centre lies on the chord's perpendicular bisector, on the side given by sense. When
    // |radius| is below half the chord, the square root is NaN and the sampling loop returns 0.
    const double h = sense * std::sqrt(radius * radius - c * c / 4.0);
    ccx = x1 + (x2 - x1) / 2.0 - (y2 - y1) * h / c;
    ccy = y1 + (y2 - y1) / 2.0 + (x2 - x1) * h / c;
  }
  auto height = [&](double x) {
    if (parabolic != 0) {
      const double t = x - x1;
      return y1 + g0 * t + t * t / (2.0 * radius);
    }
    return ccy - sense * std::sqrt(radius * radius - (x - ccx) * (x - ccx));
  };
  // A clip inside the curve moves its first or last sample; the curve
  // itself stays the one through both ends.
  const double xs = from > x1 && from < x2 ? from : x1;
  const double xe = to > x1 && to < x2 ? to : x2;
  double step = (xe - xs) / kSampleSteps;
  // When x2 < x1, the step is floored here, no sample passes the loop test, and 0 is returned.
  if (!(step >= kMinSampleStep)) step = kMinSampleStep;
  std::vector<Sample> samples;
  for (double x = xs; static_cast<int>(samples.size()) < kMaxSamples && x <= xe + step / 2.0;
       x += step) {
    const double y = height(x) * scale;
    if (!std::isfinite(y)) return 0;
    samples.push_back({x, y});
  }
  if (samples.empty()) return 0;
  const int last = static_cast<int>(samples.size()) - 1;
  if (last < 4) {
    // Too short for a circle through five samples: one arc end to end.
    AppendRecord(records, samples, 0, last, std::fabs(radius) * scale, sense, scale);
    return 1;
  }
  auto circle = [&samples](int a, int m, int e, double* cx, double* cy, double* rr) {
    const Sample& p = samples[static_cast<std::size_t>(a)];
    const Sample& q = samples[static_cast<std::size_t>(m)];
    const Sample& s = samples[static_cast<std::size_t>(e)];
    CircleThroughPoints(p.x, p.y, q.x, q.y, s.x, s.y, cx, cy, rr);
    return std::isfinite(*cx) && std::isfinite(*cy) && std::isfinite(*rr);
  };
  // m stays the middle sample of a..e: (0,2,4) grows to (0,3,6) and so on.
  int a = 0, m = 2, e = 4;
  double rr = 0.0;
  for (;;) {
    for (;;) {
      double cx, cy;
      if (!circle(a, m, e, &cx, &cy, &rr)) return 0;
      bool bad = false;
      for (int k = a; k <= e && !bad; ++k) {
        const Sample& s = samples[static_cast<std::size_t>(k)];
        bad = std::fabs(std::hypot(s.x - cx, s.y - cy) - rr) > tolerance;
      }
      // The record below spans a..e, with the radius of the last circle tried.
      if (bad) break;
      ++m;
      e += 2;
      if (e > last) break;
    }
    // When fewer than four samples lie beyond e, they join the final arc to last.
    if (e > last - 4) break;
    AppendRecord(records, samples, a, e, rr, sense, scale);
    a = e;
    m = e + 2;
    e = e + 4;
  }
  AppendRecord(records, samples, a, last, rr, sense, scale);
  return 1;
}

// Returns g_parabolicArcs, which stays 0; reread only sets the read marker again.
int UseParabolicArcs(int reread) {
  if (g_parabolicArcsRead == 0 || reread != 0) g_parabolicArcsRead = 1;
  return g_parabolicArcs;
}

int GetGeometryOption() { return g_geometryOption; }

void SetGeometryOption(int value) { g_geometryOption = value; }

}  // namespace survey
