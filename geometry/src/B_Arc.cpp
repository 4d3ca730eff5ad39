/*
 * Holds a plan arc as start point, end point, centre and signed radius, whose sign gives the
 * turning side, with cached length, angles and bulge. Each Init method sets the points and radius
 * from different givens: a start and direction, a chord and radius, three points or a centre. Most
 * of them then rederive the length from chord and radius through CalcLength. Bulge converts
 * between bulge and radius. The intersection methods cut the full circle and keep only the points
 * that IsPointOnArc accepts, reported as bit 1 for the out line's start and bit 2 for its end.
 */
#include <geometry/B_Arc.h>

#include <cmath>

#include <base/B_Linje2.h>
#include <base/B_Sirkel2.h>

using geomhelp::kPi;
using geomhelp::kTwoPi;

namespace {
constexpr double kTol = 1e-9;

bool Eq(double a, double b) { return geomhelp::Lik(a, b, kTol); }
bool Greater(double a, double b) { return geomhelp::StorreEnn(a, b, kTol); }
bool Less(double a, double b) { return geomhelp::MindreEnn(a, b, kTol); }
bool AtLeast(double a, double b) { return geomhelp::StorreEllerLik(a, b, kTol); }

// Signed distance of p from the line s->e, positive to the right.
double SideOf(DT_Punkt& s, DT_Punkt& e, DT_Punkt& p) {
  return geomhelp::SignedDist3D(s.Get(), e.Get(), p.Get(), nullptr, nullptr);
}

void Polar(DT_Punkt* out, const DT_Punkt& from, double angle, double distance) {
  out->Init(from[0] + distance * std::cos(angle), from[1] + distance * std::sin(angle), from[2]);
}
}  // namespace

B_Arc::B_Arc()
    : m_radius(0.0),
      m_length(0.0),
      m_startAngle(0.0),
      m_endAngle(0.0),
      m_bulge(0.0),
      m_startPoint(0.0, 0.0, 0.0),
      m_endPoint(0.0, 0.0, 0.0),
      m_center(0.0, 0.0, 0.0) {}

B_Arc::~B_Arc() = default;

DT_Double* B_Arc::Length() {
  // A zero length is taken as not yet computed, so a truly zero-length arc is recomputed on every
  // call.
  if (m_length.Get() == 0.0) CalcLength();
  return &m_length;
}

DT_Double* B_Arc::StartAngle() {
  m_startAngle.Init(geomhelp::PlanDir(m_center.Get(), m_startPoint.Get()));
  return &m_startAngle;
}

DT_Double* B_Arc::EndAngle() {
  m_endAngle.Init(geomhelp::PlanDir(m_center.Get(), m_endPoint.Get()));
  return &m_endAngle;
}

// Takes the short-arc angle from the chord, 2*asin(c/2|r|), and uses the long-arc angle instead
// when the centre lies on the other side of the chord than the radius sign calls for. Example r =
// 10, c = 10: theta = pi/3 and the length is 10.47; the long arc gives 5pi/3 and 52.36. A chord of
// at least the diameter gives a half circle. A zero radius is treated as a straight, with length
// equal to the chord.
DT_Double* B_Arc::CalcLength() {
  const double c = geomhelp::Dist3D(m_startPoint.Get(), m_endPoint.Get());
  const double r = m_radius.Get();
  if (Eq(r, 0.0)) {
    m_length.Init(c);
    return &m_length;
  }
  double theta = kPi;
  if (!AtLeast(c, 2.0 * std::fabs(r))) {
    theta = 2.0 * std::asin(0.5 * c / std::fabs(r));
    const double d = SideOf(m_startPoint, m_endPoint, m_center);
    if ((Less(r, 0.0) && Greater(d, 0.0)) || (!Less(r, 0.0) && !Greater(d, 0.0)))
      theta = kTwoPi - std::fabs(theta);
  }
  m_length.Init(std::fabs(theta) * std::fabs(r));
  return &m_length;
}

// Returns 1 when the length is at most half the circumference and 2 otherwise. Example |r| = 10:
// the limit is 31.42.
int B_Arc::MajorMinor() { return Length()->Get() <= kPi * std::fabs(m_radius.Get()) ? 1 : 2; }

// With a value, the radius is derived from bulge b and chord c through the sagitta s = b*c/2: r =
// (s^2 + (c/2)^2)/(2s). Example b = 1, c = 10 gives s = 5 and r = 5, a half circle. Without a
// value, the bulge is tan(theta/4) of the swept angle, signed by the radius.
DT_Double* B_Arc::Bulge(DT_Double* bulge) {
  if (bulge) {
    m_bulge.Init(bulge->Get());
    const double b = m_bulge.Get();
    if (Eq(b, 0.0)) {
      m_radius.Init(0.0);
    } else {
      const double c = geomhelp::Dist3D(m_startPoint.Get(), m_endPoint.Get());
      const double s = b * c / 2.0;
      if (Eq(s, 0.0))
        m_radius.Init(0.0);
      else
        m_radius.Init((s * s + (c / 2.0) * (c / 2.0)) / (2.0 * s));
    }
    return &m_bulge;
  }
  m_bulge.Init(0.0);
  const double r = m_radius.Get();
  if (!Eq(r, 0.0)) {
    const double theta = Length()->Get() / std::fabs(r);
    m_bulge.Init(std::tan(theta / 4.0) * (Less(r, 0.0) ? 1.0 : -1.0));
  }
  return &m_bulge;
}

// Keeps the centre and both end angles and moves the ends radially. A positive radius becomes R -
// d and a negative one -(|R| + d). Example d = 2: R = 10 becomes 8, and R = -10 becomes -12. The
// angles are read before the ends move because they depend on the old ends.
int B_Arc::Offset(DT_Double* offset) {
  if (!offset) return 0;
  const double d = offset->Get();
  if (Eq(d, 0.0)) return 1;
  const double k = m_radius.Get() >= 0.0 ? 1.0 : -1.0;
  const double r = k > 0 ? m_radius.Get() - d : d - m_radius.Get();
  const double a1 = StartAngle()->Get();
  const double a2 = EndAngle()->Get();
  Polar(&m_startPoint, m_center, a1, r);
  Polar(&m_endPoint, m_center, a2, r);
  m_radius.Init(r * k);
  CalcLength();
  return 1;
}

// Copies the radius, the length (computed first if it is still zero), the points and the centre;
// angles and bulge are not copied.
int B_Arc::Init(B_Arc* other) {
  if (!other) return 0;
  m_radius.Init(other->m_radius.Get());
  m_length.Init(other->Length()->Get());
  m_startPoint.Init(&other->m_startPoint);
  m_endPoint.Init(&other->m_endPoint);
  m_center.Init(&other->m_center);
  return 1;
}

// Stores whatever is given first, so a zero radius returns error 1 with those values already kept.
// The centre lies a quarter turn clockwise from the direction for a positive radius, and the end
// is swept length/|r| from the start about it. Example: start (0,0), direction 0, r = 10, length
// 5pi gives centre (0,-10) and end (10,-10).
int B_Arc::InitFromStartDirection(DT_Punkt* start, DT_Double* direction, DT_Double* radius,
                                  DT_Double* length) {
  if (radius) m_radius.Init(radius->Get());
  if (length) m_length.Init(length->Get());
  if (start) m_startPoint.Init(start);
  const double r = m_radius.Get();
  if (Eq(r, 0.0)) return ErrorKode(1);
  const double dir = direction ? direction->Get() : 0.0;
  double a = Greater(r, 0.0) ? dir - kPi / 2.0 : dir + kPi / 2.0;
  Polar(&m_center, m_startPoint, a, std::fabs(r));
  a += kPi;
  const double theta = m_length.Get() / std::fabs(r);
  a = Greater(r, 0.0) ? a - theta : a + theta;
  Polar(&m_endPoint, m_center, a, std::fabs(r));
  return 1;
}

// Without a radius, only the length is recomputed from the current radius. A chord longer than the
// diameter returns 0 with the new ends already stored. Otherwise the centre is the chord midpoint
// moved sideways by sqrt(r^2 - h^2), and shortArc == 0 flips the side to give the long arc.
int B_Arc::InitFromChordAndRadius(DT_Punkt* start, DT_Punkt* end, DT_Double* radius, int shortArc) {
  if (start) m_startPoint.Init(start);
  if (end) m_endPoint.Init(end);
  if (!radius) {
    CalcLength();
    return 1;
  }
  const double h = 0.5 * geomhelp::Dist3D(m_startPoint.Get(), m_endPoint.Get());
  const double r = radius->Get();
  if (h > std::fabs(r)) return 0;
  m_radius.Init(r);
  m_center.Init((m_startPoint[0] + m_endPoint[0]) / 2.0, (m_startPoint[1] + m_endPoint[1]) / 2.0,
                (m_startPoint[2] + m_endPoint[2]) / 2.0);
  const double q = r * r - h * h;
  const double s = Greater(q, 0.0) ? std::sqrt(q) : 0.0;
  const double a = geomhelp::PlanDir(m_startPoint.Get(), m_endPoint.Get());
  double k = r >= 0.0 ? 1.0 : -1.0;
  if (shortArc == 0) k = -k;
  const DT_Punkt mid(&m_center);
  Polar(&m_center, mid, a - k * kPi / 2.0, s);
  CalcLength();
  return 1;
}

// Returns -5 when a point is missing. The circle routine's result of 1 or -1 becomes the radius
// sign; 0, for points in line, gives a straight of radius 0. Any other result leaves the arc
// unchanged and is returned as it is. Only p1 and p3 become the ends.
int B_Arc::InitFromThreePoints(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3) {
  if (!p1 || !p2 || !p3) return -5;
  B_Sirkel2 circle;
  const int k = circle.SirkelGjennomTrePunkter(p1, p2, p3);
  if (k == 1 || k == -1) {
    m_center.Init(circle.Get()[0], circle.Get()[1], circle.Get()[2]);
    m_startPoint.Init(p1);
    m_endPoint.Init(p3);
    m_radius.Init(k * std::fabs(circle.Radius()->Get()));
    CalcLength();
  } else if (k == 0) {
    m_startPoint.Init(p1);
    m_endPoint.Init(p3);
    m_radius.Init(0.0);
    m_center.Init(0.0, 0.0, 0.0);
    CalcLength();
  }
  return k;
}

// The radius is the distance from start to centre. A side of 1 or -1 forces its sign; any other
// side takes the sign from which side of the chord the centre lies on.
int B_Arc::InitFromCenter(DT_Punkt* start, DT_Punkt* end, DT_Punkt* centre, int side) {
  if (start) m_startPoint.Init(start);
  if (end) m_endPoint.Init(end);
  if (centre) {
    m_center.Init(centre);
    const double r = geomhelp::Dist3D(m_startPoint.Get(), m_center.Get());
    const double d = SideOf(m_startPoint, m_endPoint, m_center);
    int sign = side;
    if (sign != 1 && sign != -1) sign = d >= 0.0 ? 1 : -1;
    m_radius.Init(sign * r);
  }
  CalcLength();
  return 1;
}

// Only the side of the chord is tested: left for a positive radius, right or on the chord for a
// negative one. With radiusCheck the distance from the centre must also equal |radius|. The error
// code is cleared first.
int B_Arc::IsPointOnArc(DT_Punkt* point, int radiusCheck) {
  if (!point) return ErrorKode(-1);
  ErrorKode(0);
  const double r = m_radius.Get();
  const double d = SideOf(m_startPoint, m_endPoint, *point);
  const bool onSide = (Less(r, 0.0) && AtLeast(d, 0.0)) || (!Less(r, 0.0) && Less(d, 0.0));
  if (onSide && radiusCheck)
    return Eq(geomhelp::Dist3D(m_center.Get(), point->Get()), std::fabs(r)) ? 1 : 0;
  return onSide ? 1 : 0;
}

// With unbounded == 0, a point that lies on the arc but off the given line segment loses its flag.
int B_Arc::IntersectWithLine(B_Linje* line, B_Linje* out, int unbounded) {
  if (!line || !out) return 0;
  DT_Double absRadius(std::fabs(m_radius.Get()));
  B_Sirkel circle(&m_center, &absRadius);
  if (!circle.SkjaeringMed(line, out)) return 0;
  int flags = 0;
  if (IsPointOnArc(out->StartPunkt(), 0)) flags |= 1;
  if (IsPointOnArc(out->SluttPunkt(), 0)) flags |= 2;
  if (unbounded == 0 && flags) {
    B_Linje2 segment(line->StartPunkt(), line->SluttPunkt());
    if ((flags & 1) && !segment.PunktPaaLinje(out->StartPunkt())) flags &= ~1;
    if ((flags & 2) && !segment.PunktPaaLinje(out->SluttPunkt())) flags &= ~2;
  }
  return flags;
}

int B_Arc::IntersectWithCircle(B_Sirkel* circle, B_Linje* out) {
  if (!circle || !out) return 0;
  DT_Double absRadius(std::fabs(m_radius.Get()));
  B_Sirkel own(&m_center, &absRadius);
  if (!own.SkjaeringMed(circle, out)) return 0;
  int flags = 0;
  if (IsPointOnArc(out->StartPunkt(), 0)) flags |= 1;
  if (IsPointOnArc(out->SluttPunkt(), 0)) flags |= 2;
  return flags;
}

// Cuts this arc with the other arc's full circle, then drops each point the other arc does not
// accept.
int B_Arc::IntersectWithArc(B_Arc* other, B_Linje* out) {
  if (!other || !out) return 0;
  DT_Double absRadius(std::fabs(other->m_radius.Get()));
  B_Sirkel circle(&other->m_center, &absRadius);
  int flags = IntersectWithCircle(&circle, out);
  if ((flags & 1) && !other->IsPointOnArc(out->StartPunkt(), 0)) flags &= ~1;
  if ((flags & 2) && !other->IsPointOnArc(out->SluttPunkt(), 0)) flags &= ~2;
  return flags;
}
