/*
 * Represents a clothoid transition element, or an arc piece cut from one, by keeping the end
 * points and stations of the whole transition beside the element data it inherits. Its accessors
 * store a value when given one and return the member either way. GetProfNrListe splits the
 * transition into evenly spaced stations. GetPosRetnELLERknvElem walks the clothoid through those
 * stations, giving the last point and direction, and can append one constant-radius piece per
 * interval to a line. PosAtStation and AddArcs2PolyLine are the two callers of that pair, and
 * bklikg, bretn8 and btesv8 are the series, chord-angle and angle-normalizing helpers of the walk.
 */
#include <geometry/CqTransElement.h>

#include <cmath>

#include <geometry/CqPolyLine.h>

#include "GeoInternal.h"

using namespace geometry;

namespace {
// Number of terms of the clothoid series.
constexpr int kSeriesTerms = 7;
// At most this many intervals in the station list of one transition.
constexpr int kMaxIntervals = 498;
}  // namespace

CqTransElement::CqTransElement()
    : m_transStartPoint(0.0, 0.0, 0.0),
      m_transEndPoint(0.0, 0.0, 0.0),
      m_transStartSTA(0.0),
      m_transEndSTA(0.0) {}

CqTransElement::~CqTransElement() = default;

int CqTransElement::ClassType() const { return kClassType; }

DT_Punkt* CqTransElement::TransStartPoint(const DT_Punkt* v) {
  if (v) m_transStartPoint.Init(v);
  return &m_transStartPoint;
}
DT_Punkt* CqTransElement::TransEndPoint(const DT_Punkt* v) {
  if (v) m_transEndPoint.Init(v);
  return &m_transEndPoint;
}
DT_Double* CqTransElement::TransStartSTA(const DT_Double* v) {
  if (v) m_transStartSTA.Init(v);
  return &m_transStartSTA;
}
DT_Double* CqTransElement::TransEndSTA(const DT_Double* v) {
  if (v) m_transEndSTA.Init(v);
  return &m_transEndSTA;
}

// A source of another class leaves the transition data zeroed, so a copy of a plain element
// carries no transition.
int CqTransElement::Init(CqPolyElement* from) {
  if (!from) return ErrorKode(-1);
  CqPolyElement::Init(from);
  if (from->KlasseType() == kClassType) {
    auto* t = static_cast<CqTransElement*>(from);
    m_transStartPoint.Init(&t->m_transStartPoint);
    m_transEndPoint.Init(&t->m_transEndPoint);
    m_transStartSTA.Init(t->m_transStartSTA.Get());
    m_transEndSTA.Init(t->m_transEndSTA.Get());
  } else {
    m_transStartPoint.Init(0.0, 0.0, 0.0);
    m_transEndPoint.Init(0.0, 0.0, 0.0);
    m_transStartSTA.Init(0.0);
    m_transEndSTA.Init(0.0);
  }
  return 1;
}

int CqTransElement::Equal(CqPolyElement* other, int mode) {
  if (!other) return ErrorKode(-1);
  // Mode 0 and sources of other classes use the inherited comparison. Otherwise only the
  // transition points are compared within 0.01, plus the transition stations unless mode is 1, and
  // each mismatch has its own code from -30 to -33.
  if (other->ClassType() != kClassType || mode == 0)
    return CqPolyElement::Equal(other, mode, 0.01, false, false);
  auto* t = static_cast<CqTransElement*>(other);
  if (!m_transStartPoint.Lik(&t->m_transStartPoint, 0.01)) return ErrorKode(-30);
  if (!m_transEndPoint.Lik(&t->m_transEndPoint, 0.01)) return ErrorKode(-31);
  if (mode != 1) {
    if (!Lik(m_transStartSTA.Get(), t->m_transStartSTA.Get(), 0.01)) return ErrorKode(-32);
    if (!Lik(m_transEndSTA.Get(), t->m_transEndSTA.Get(), 0.01)) return ErrorKode(-33);
  }
  return 1;
}

int CqTransElement::SubstituteXYCoord() {
  // The transition points are exchanged here because the inherited SubstituteXYCoord works only on
  // the element's own data.
  for (DT_Punkt* p : {&m_transStartPoint, &m_transEndPoint}) p->Init((*p)[1], (*p)[0], (*p)[2]);
  return CqPolyElement::SubstituteXYCoord();
}

int CqTransElement::Turn(int exchangeStations) {
  // The element itself is always turned with its stations exchanged; exchangeStations decides only
  // for the transition stations. start is copied first because Init overwrites the start point.
  CqPolyElement::Turn(1);
  const DT_Punkt start(m_transStartPoint);
  m_transStartPoint.Init(&m_transEndPoint);
  m_transEndPoint.Init(&start);
  if (exchangeStations) {
    const double s = m_transStartSTA.Get();
    m_transStartSTA.Init(m_transEndSTA.Get());
    m_transEndSTA.Init(s);
  }
  return 1;
}

// --- the clothoid

void CqTransElement::bklikg(double* tau, double* xi, double* eta, double a) {
  // Evaluates the clothoid at tangent angle tau with parameter a. x and y are seven terms of the
  // series in tau, and both are scaled by a × sqrt(2 tau), which is the arc length from the
  // origin. factorial holds (2k − 2)!, taking the values 1, 2, 24 and so on. Example: tau = 0.5
  // and a = 100 give a length of 100, xi ≈ 97.5 and eta ≈ 16.4. tau is both input and output: a
  // negative value comes back positive, with eta of the opposite sign.
  double x = 0.0, y = 0.0, sign = 1.0;
  const double t = *tau;
  double factorial = 1.0;  // (2k - 2)!
  for (int k = 1; k <= kSeriesTerms; ++k) {
    if (k > 1) factorial *= (2.0 * k - 3.0) * (2.0 * k - 2.0);
    if (t != 0.0) {
      x += sign * std::pow(t, 2 * k - 2) / ((4.0 * k - 3.0) * factorial);
      y += sign * std::pow(t, 2 * k - 1) / ((2.0 * k - 1.0) * (4.0 * k - 1.0) * factorial);
    }
    sign = -sign;
  }
  if (t < 0.0) *tau = -t;
  const double c = std::sqrt(2.0 * *tau);
  *xi = c * a * x;
  *eta = c * a * y;
}

double CqTransElement::bretn8(double x1, double y1, double x2, double y2) {
  // Gives the angle of the direction from the first point to the second, in [0, 2π), counted from
  // the x axis towards y. (1, 1) gives π/4, (−1, 1) gives 3π/4 and (−1, −1) gives 5π/4. A run in x
  // of at most 1e-5 counts as vertical.
  const double dx = x2 - x1, dy = y2 - y1;
  double a = std::fabs(dx) > 1e-5 ? std::atan(dy / dx) : kPi / 2.0;
  if (a < 0.0) a += kPi;
  if (dy < 0.0) a += kPi;
  if (dy == 0.0 && dx < 0.0) a += kPi;
  return a;
}

void CqTransElement::btesv8(double* angle) {
  double a = *angle;
  if (std::isfinite(a)) {
    // Angles beyond 1024 full turns are reduced first so that the loops below stay short. The
    // result lies in [0, 2π], and non-finite angles pass through unchanged.
    if (std::fabs(a) > 1024.0 * kTwoPi) a = std::fmod(a, kTwoPi);
    while (a > kTwoPi) a -= kTwoPi;
    while (a < 0.0) a += kTwoPi;
  }
  *angle = a;
}

int CqTransElement::GetProfNrListe(double stations[], int* count, double* step) {
  if (!stations || !count || !step) return ErrorKode(-1);
  const double a = m_transParameter.Get();
  // The nominal step is a^0.68 / 1.95; for example, a = 100 gives about 11.75.
  double h = std::pow(a, 0.5) * std::pow(a, 0.18) / 1.95;
  if (Lik(h, 0.0, 1e-4)) return -2;
  const bool piece = ElementType() == kParameterArc;
  const double r1 = piece ? m_transStartRadius.Get() : m_startRadius.Get();
  const double r2 = piece ? m_transEndRadius.Get() : m_endRadius.Get();
  const double s1 = piece ? m_transStartSTA.Get() : m_startSTA.Get();
  const double s2 = piece ? m_transEndSTA.Get() : m_endSTA.Get();
  // l1 and l2 are the clothoid lengths from the straight end to each radius, a² over the radius,
  // so d is the length the stations must cover.
  const double l1 = Lik(r1, 0.0, 1e-4) ? 0.0 : a * a / std::fabs(r1);
  const double l2 = Lik(r2, 0.0, 1e-4) ? 0.0 : a * a / std::fabs(r2);
  const double d = std::fabs(l2 - l1);
  // More than a million intervals overflow the list anyway.
  int m = 2 * geometry::TruncToInt32(std::fmin(d / h, 1e6)) + 1;
  // An odd number of points, at least three, spreads d evenly. Example: a = 100, r1 = 0 and r2 =
  // 200 give d = 50; 50 / 11.75 truncates to 4, so m = 9 and the step is 6.25.
  if (m < 3) m = 3;
  h = d / (m - 1);
  int i = 0;
  stations[0] = s1;
  // Steps from s1 until s2 is reached within 1e-5, then sets the last entry exactly to s2. count
  // is the index of that last entry, that is, the number of intervals. More than kMaxIntervals
  // steps stops the loop with error 1.
  while (StorreEnn(s2, stations[i], 1e-5)) {
    ++i;
    if (i > kMaxIntervals) return ErrorKode(1);
    stations[i] = stations[i - 1] + h;
  }
  stations[i] = s2;
  *count = i;
  *step = h;
  return 1;
}

int CqTransElement::GetPosRetnELLERknvElem(CqPolyLine* line, DT_Punkt* point, DT_Double* direction,
                                           double stations[], int count, double step) {
  // The data of the curve: an arc piece evaluates its whole transition, with
  // the radii reversed.
  const bool piece = ElementType() == kParameterArc;
  const double r1 = piece ? -m_transStartRadius.Get() : m_startRadius.Get();
  const double r2 = piece ? -m_transEndRadius.Get() : m_endRadius.Get();
  const DT_Punkt& p1 = piece ? m_transStartPoint : m_startPoint;
  const DT_Punkt& p2 = piece ? m_transEndPoint : m_endPoint;
  const double s1 = piece ? m_transStartSTA.Get() : m_startSTA.Get();
  const double s2 = piece ? m_transEndSTA.Get() : m_endSTA.Get();
  const double a = m_transParameter.Get();
  const double a2 = a * a;
  // tau is the tangent angle a² / (2r²), and lambda1 is the clothoid length up to the first
  // radius. A radius below 1e-5 counts as straight, leaving both values zero.
  double tau1 = 0.0, lambda1 = 0.0, tau2 = 0.0;
  if (std::fabs(r1) >= 1e-5) {
    tau1 = a2 / (2.0 * r1 * r1);
    lambda1 = std::fabs(a2 / r1);
  }
  if (std::fabs(r2) >= 1e-5) tau2 = a2 / (2.0 * r2 * r2);

  // Placing the clothoid: its origin, the direction of its origin tangent,
  // whether the element runs away from the origin and which way it turns.
  const double theta0 = kPi / 2.0 - fmax(tau1, tau2);
  const double chord = bretn8(p1[0], p1[1], p2[0], p2[1]);
  double xi1, eta1, xi2, eta2, t1 = tau1, t2 = tau2;
  bklikg(&t1, &xi1, &eta1, a);
  bklikg(&t2, &xi2, &eta2, a);
  // phi is the angle of the chord between the two end points in the clothoid's own axes, measured
  // from its eta axis.
  const double phi = std::fabs(eta2 - eta1) > 1e-8 ? std::atan((xi2 - xi1) / (eta2 - eta1)) : 0.0;
  double turn = phi - theta0;
  // d is +1 when curvature grows along the element, so stations run away from the clothoid origin,
  // and −1 when they run towards it. t is −1 when either radius is negative, which mirrors the
  // curve.
  const double d = tau2 < tau1 ? -1.0 : 1.0;
  if (tau1 < tau2) turn = (tau2 - tau1) - turn;
  const double t = (r1 < 0.0 || r2 < 0.0) ? -1.0 : 1.0;
  // theta turns the clothoid axes so that the chord in those axes matches the real chord. The
  // origin is then p1 stepped back by p1's own clothoid coordinates.
  double theta = chord - (kPi / 2.0 - phi) * t * d;
  btesv8(&theta);
  const double ox = p1[0] + t * eta1 * std::sin(theta) - d * xi1 * std::cos(theta);
  const double oy = p1[1] - t * eta1 * std::cos(theta) - d * xi1 * std::sin(theta);
  // psi starts as the tangent direction at p1 and is advanced at each station by the change of
  // tangent angle.
  double psi = chord - t * turn;
  btesv8(&psi);
  double tauPrev = tau1;
  double qx = p1[0], qy = p1[1];
  double prevX = p1[0], prevY = p1[1];
  bool appended = false;

  for (int i = 0; i <= count && i < kMaxStations; ++i) {
    // lambda is the clothoid length at the station, and the tangent angle is lambda² / (2a²). For
    // example, a = 100 and lambda = 50 give rho = 200 and tau = 0.125.
    const double lambda = d * (stations[i] - s1) + lambda1;
    double tau = 0.0;
    if (lambda > 0.0) {
      const double rho = a2 / lambda;
      if (std::fabs(rho) > 1e-8) tau = a2 / (2.0 * rho * rho);
    }
    // At s2 the given end point is used, so the walk ends exactly on it whatever the series error.
    if (Lik(s2, stations[i], kTol)) {
      qx = p2[0];
      qy = p2[1];
    } else {
      double tt = tau, xi, eta;
      bklikg(&tt, &xi, &eta, a);
      qx = ox + d * xi * std::cos(theta) - t * eta * std::sin(theta);
      qy = oy + d * xi * std::sin(theta) + t * eta * std::cos(theta);
    }
    double rhoMid = 0.0;
    if (i > 0) {
      // Each piece gets the signed radius at the middle of its interval, negative when either
      // transition radius is negative.
      const double lambdaMid = d * ((stations[i] - step / 2.0) - s1) + lambda1;
      rhoMid = std::fabs(lambdaMid) > 1e-8 ? a2 / lambdaMid : 0.0;
      if (r1 < 0.0 || r2 < 0.0) rhoMid = -rhoMid;
    }
    psi = psi + (tau - tauPrev) * d * t;
    btesv8(&psi);
    tauPrev = tau;
    // Zero-length intervals get no piece. Each piece keeps the whole transition's radii, stations
    // and points, so later calls can evaluate the full transition from any piece.
    if (line && i > 0 && !Lik(stations[i] - stations[i - 1], 0.0, kTol)) {
      auto* e = new CqTransElement();
      e->ElementNumber(m_elementNumber);
      e->m_startRadius.Init(rhoMid);
      e->m_endRadius.Init(rhoMid);
      e->m_startSTA.Init(stations[i - 1]);
      e->m_endSTA.Init(stations[i]);
      e->m_transParameter.Init(a);
      e->m_startPoint.Init(prevX, prevY, 0.0);
      e->m_endPoint.Init(qx, qy, 0.0);
      e->m_transStartRadius.Init(r1);
      e->m_transEndRadius.Init(r2);
      e->m_transStartSTA.Init(s1);
      e->m_transEndSTA.Init(s2);
      e->m_transStartPoint.Init(&p1);
      e->m_transEndPoint.Init(&p2);
      e->m_length.Init(stations[i] - stations[i - 1]);
      line->LeggTil(e);
      appended = true;
    }
    prevX = qx;
    prevY = qy;
  }
  // The last piece is snapped to the transition's end point and end station.
  if (line && appended) {
    auto* last = static_cast<CqTransElement*>(line->AktiverSiste());
    last->m_endPoint.Init(&p2);
    last->m_endSTA.Init(s2);
  }
  // The outputs are those of the last station handled.
  if (direction) direction->Init(psi);
  if (point) point->Init(qx, qy, 0.0);
  return 1;
}

int CqTransElement::PosAtStation(DT_Punkt* point, DT_Double* direction, DT_Double* station,
                                 DT_Double* offset) {
  if (!point || !station) return ErrorKode(-1);
  const double st = station->Get();
  // A station outside the whole transition fails with −2. An arc piece also needs the station
  // inside its own stations, otherwise it fails with −3.
  if (MindreEnn(st, m_transStartSTA.Get(), kTol) || StorreEnn(st, m_transEndSTA.Get(), kTol))
    return ErrorKode(-2);
  const int type = ElementType();
  if (type != kTransition && type != kParameterArc)
    return CqPolyElement::PosAtStation(point, direction, station, offset);
  double from = m_transStartSTA.Get(), to = m_transEndSTA.Get();
  if (type == kParameterArc) {
    if (MindreEnn(st, m_startSTA.Get(), kTol) || StorreEnn(st, m_endSTA.Get(), kTol))
      return ErrorKode(-3);
    from = m_startSTA.Get();
    to = m_endSTA.Get();
  }
  // A zero station range or a zero length gives error 2 instead of a point.
  if (Lik(from, to, kTol) || Lik(m_length.Get(), 0.0, 1e-6)) return ErrorKode(2);
  double stations[1] = {st};
  DT_Double psi(0.0);
  // A one-entry list with count 0 and no line makes the walk compute only the point and direction
  // at st.
  GetPosRetnELLERknvElem(nullptr, point, &psi, stations, 0, 0.0);
  if (direction) direction->Init(psi.Get());
  // With an offset, the point is set through InitPolar at the direction less a quarter turn.
  if (offset) point->InitPolar(psi.Get() - kPi / 2.0, offset->Get());
  return 1;
}

int CqTransElement::AddArcs2PolyLine(CqPolyLine* line) {
  if (!line) return 0;
  double stations[kMaxStations];
  int count = 0;
  double step = 0.0;
  // Any result but 1 from GetProfNrListe stops before anything is appended.
  if (GetProfNrListe(stations, &count, &step) != 1) return ErrorKode(1);
  return GetPosRetnELLERknvElem(line, nullptr, nullptr, stations, count, step);
}
