// The element pass of the straights-and-radii engine: reverse curves get a
// reverse straight, the inner straights are refitted on the points nearest
// their ends, the arcs get their radii again and are placed between their
// tangent points, overlapping arcs are shrunk, and the element records are
// written with transitions where they fit.
#include <cmath>

#include <fitting/velko_fits.h>
#include "torvo_engine.h"
#include "zolk_geo.h"

namespace fitting {

namespace {

// Each tolerance is a float literal widened to double, so it holds the single-precision value
// (1.1f lies slightly above 1.1), not the decimal one.
constexpr double kPiSingle = static_cast<double>(3.141592f);
constexpr double kDirectionTol = static_cast<double>(0.01f);
constexpr double kOverlap1 = static_cast<double>(1.1f);
constexpr double kOverlap2 = static_cast<double>(2.1f);
// A straight this short or shorter gets no transitions when they do not
// fit at once.
constexpr double kShortStraight = 10.0;
// Shrinking factors tried before a straight's transitions are given up.
constexpr int32_t kMaxShrink = 100000;
// A bad mark on an arc makes ReverseCurves split it into arc, straight, arc.
constexpr float kMarkGood = 0.0f;
constexpr float kMarkBad = 1.0f;

// An element is an arc exactly when its code, the signed radius, is nonzero; straights are stored
// with code 0.
bool IsArc(const TorvoStorage& t, int32_t c) { return t.code[c] != 0.0f; }

// The data point nearest (x, y), 1 when none is nearer than the search's
// start distance.
int32_t Nearest(const TorvoStorage& t, double x, double y, bool single) {
  // The index gives the scan's answers; TorvoElementPass builds it before any search, so it holds
  // this run's points.
  if (t.plainSearch) return TorvoNearestScan(t.X, t.Y, t.N, x, y, single);
  return t.index.Nearest(x, y, single);
}

// Offset 0 gives the vertex where the two straights meet; the signed radius as offset gives an
// arc's centre. Callers treat any found other than 1 as no point.
void Intersect(const TorvoStorage& t, int32_t a, int32_t b, double offset, double& x, double& y,
               int32_t& found) {
  ZolkOffsetIntersection(t.p1x[a], t.p1y[a], t.p2x[a], t.p2y[a], offset, t.p1x[b], t.p1y[b],
                         t.p2x[b], t.p2y[b], offset, x, y, found);
}

void CopyElement(TorvoStorage& t, int32_t to, int32_t from) {
  t.code[to] = t.code[from];
  t.p1x[to] = t.p1x[from];
  t.p1y[to] = t.p1y[from];
  t.p2x[to] = t.p2x[from];
  t.p2y[to] = t.p2y[from];
  t.t1x[to] = t.t1x[from];
  t.t1y[to] = t.t1y[from];
  t.t2x[to] = t.t2x[from];
  t.t2y[to] = t.t2y[from];
  t.mark[to] = t.mark[from];
}

double Direction(double x1, double y1, double x2, double y2) {
  return ZolkDirectionAngle(x1, y1, x2, y2);
}

// First marks, then splits: an inner arc is bad when TorvoAhead puts the vertex of its
// neighbouring straights at -1 on the previous straight, or on the next straight seen from its far
// end.
void ReverseCurves(TorvoStorage& t) {
  for (int32_t c = 2; c <= t.elements - 1; ++c) {
    if (!IsArc(t, c)) continue;
    t.mark[c] = kMarkGood;
    double vx = 0.0, vy = 0.0;
    int32_t found = 0;
    Intersect(t, c - 1, c + 1, 0.0, vx, vy, found);
    // Lines that do not meet say nothing about the side: the arc stays good.
    if (found != 1) continue;
    if (TorvoAhead(t.p1x[c - 1], t.p1y[c - 1], t.p2x[c - 1], t.p2y[c - 1], vx, vy) == -1 ||
        TorvoAhead(t.p2x[c + 1], t.p2y[c + 1], t.p1x[c + 1], t.p1y[c + 1], vx, vy) == -1)
      t.mark[c] = kMarkBad;
  }
  // c is raised before the test, so element 1 is looked at first; the bound is read again each
  // time, as splits add two elements.
  int32_t c = 0;
  do {
    ++c;
    if (c <= t.elements && IsArc(t, c) && t.mark[c] == kMarkBad) {
      TorvoSplitCurve(t, c);
      // The split leaves copies of the arc at c and c+2 with the new straight at c+1; this step
      // and the loop's ++c pass all three, so the copied bad mark is not split again.
      c += 2;
    }
  } while (c < t.elements);
}

// Refits the inner straight c on the points nearest its ends.
void RefitStraight(TorvoStorage& t, int32_t c) {
  // The window runs from the point nearest the start to the point nearest the end, widened to at
  // least four points: nearest 10 and 11 become 9..12, while reversed ends 20 and 12 fall back to
  // the middle, 14..17.
  int32_t a = Nearest(t, t.p1x[c], t.p1y[c], false);
  int32_t b = Nearest(t, t.p2x[c], t.p2y[c], false);
  const int32_t bFound = b;
  if (b - a < 3) --a;
  if (b - a < 3) b = bFound + 1;
  if (b - a < 3) {
    const int32_t m = (a + b) / 2;
    a = m - 2;
    b = m + 1;
  }
  // The widened range stays on the data.
  if (a < 1) a = 1;
  if (b > t.N) b = t.N;
  // Clamping on a very short survey can leave no window; the straight then keeps its line.
  if (b <= a) return;
  TorvoFitWindow(t, a, b, t.p1x[c], t.p1y[c], t.p2x[c], t.p2y[c]);
}

}  // namespace

int32_t TorvoAhead(double x1, double y1, double x2, double y2, double xv, double yv) {
  return VelkoAhead(x1, y1, x2, y2, xv, yv);
}

// Turns arc c into arc, straight, arc. Nothing changes when two more elements do not fit (only
// that sets capped) or c lacks a neighbour on either side.
void TorvoSplitCurve(TorvoStorage& t, int32_t c) {
  if (t.elements + 2 > kTorvoMaxElements || c < 2 || c + 1 > t.elements) {
    t.capped = t.capped || t.elements + 2 > kTorvoMaxElements;
    return;
  }
  for (int32_t k = t.elements; k >= c; --k) CopyElement(t, k + 2, k);
  t.elements += 2;
  // The new straight lies on data points between the end of straight c-1 and the start of the
  // following straight, which the shift moved to c+3.
  int32_t a = Nearest(t, t.p2x[c - 1], t.p2y[c - 1], false);
  int32_t b = Nearest(t, t.p1x[c + 3], t.p1y[c + 3], false);
  int32_t m = 0;
  double longest = 0.0;
  // The longest straight of any point in the range narrows it to that straight's own from..to;
  // when none is longer than zero the range stays as found.
  for (int32_t i = a; i <= b; ++i)
    if (t.straight[i].length > longest) {
      longest = t.straight[i].length;
      m = i;
    }
  if (m > 0) {
    if (t.straight[m].from > a) a = t.straight[m].from;
    if (t.straight[m].to < b) b = t.straight[m].to;
  }
  // An empty or reversed range becomes a-1..a+1 before it is clamped to the data.
  if (b <= a) {
    b = a + 1;
    a = a - 1;
  }
  if (a < 1) a = 1;
  if (b > t.N) b = t.N;
  // The straight's ends and tangent points are the data points themselves, unfitted.
  t.p1x[c + 1] = t.X[a];
  t.p1y[c + 1] = t.Y[a];
  t.p2x[c + 1] = t.X[b];
  t.p2y[c + 1] = t.Y[b];
  t.t1x[c + 1] = t.X[a];
  t.t1y[c + 1] = t.Y[a];
  t.t2x[c + 1] = t.X[b];
  t.t2y[c + 1] = t.Y[b];
}

// A missing neighbour or a vertex that is not found leaves code as it was.
void TorvoAutoRadius(TorvoStorage& t, int32_t e) {
  if (e < 2 || e + 1 > t.elements) return;
  double vx = 0.0, vy = 0.0;
  int32_t found = 0;
  Intersect(t, e - 1, e + 1, 0.0, vx, vy, found);
  if (found != 1) return;
  // Distances compared in single precision, as the radius search compares them; the neighbours of
  // the nearest point are tried when the radius through it has no solution.
  const int32_t p = Nearest(t, vx, vy, true);
  double r = 0.0;
  int32_t status = -1;
  for (int32_t q : {p, p - 1, p + 1}) {
    if (q < 1 || q > t.N) continue;
    TorvoTangentRadius(t.p1x[e - 1], t.p1y[e - 1], t.p2x[e - 1], t.p2y[e - 1], t.p1x[e + 1],
                       t.p1y[e + 1], t.p2x[e + 1], t.p2y[e + 1], t.X[q], t.Y[q], r, status);
    if (status == 0) break;
  }
  // With no radius found the element stays an arc of radius 10, signed by which neighbour has the
  // larger direction angle.
  if (status != 0) {
    const double d1 = Direction(t.p1x[e - 1], t.p1y[e - 1], t.p2x[e - 1], t.p2y[e - 1]);
    const double d2 = Direction(t.p1x[e + 1], t.p1y[e + 1], t.p2x[e + 1], t.p2y[e + 1]);
    t.code[e] = d1 > d2 ? -10.0f : 10.0f;
    return;
  }
  // The size is held between kRadiusFloor and kPlanRadiusCap with the sign kept; an exact 0
  // becomes +kRadiusFloor.
  if (r >= 0.0 && r <= kRadiusFloor) r = kRadiusFloor;
  if (r < 0.0 && r >= -kRadiusFloor) r = -kRadiusFloor;
  if (r > kPlanRadiusCap) r = kPlanRadiusCap;
  if (r < -kPlanRadiusCap) r = -kPlanRadiusCap;
  t.code[e] = static_cast<float>(r);
}

// Tangent points start at the element ends, so a straight beside an arc that cannot be placed
// keeps its full length.
void TorvoArcs(TorvoStorage& t) {
  for (int32_t c = 1; c <= t.elements; ++c) {
    t.t1x[c] = t.p1x[c];
    t.t1y[c] = t.p1y[c];
    t.t2x[c] = t.p2x[c];
    t.t2y[c] = t.p2y[c];
  }
  for (int32_t c = 2; c <= t.elements - 1; ++c) {
    if (!IsArc(t, c)) continue;
    const double r = t.code[c];
    double cx = 0.0, cy = 0.0;
    int32_t found = 0;
    Intersect(t, c - 1, c + 1, r, cx, cy, found);
    // Without a centre the arc keeps its radius and point.
    if (found != 1) continue;
    double x1 = cx, y1 = cy, x2 = cx, y2 = cy;
    int32_t f1 = 0, f2 = 0;
    VelkoPerpendicularFoot(t.p1x[c - 1], t.p1y[c - 1], t.p2x[c - 1], t.p2y[c - 1], cx, cy, x1, y1,
                           f1);
    int32_t ahead = TorvoAhead(t.p1x[c - 1], t.p1y[c - 1], t.p2x[c - 1], t.p2y[c - 1], x1, y1);
    if (ahead == 1 && f1 == 1) {
      VelkoPerpendicularFoot(t.p1x[c + 1], t.p1y[c + 1], t.p2x[c + 1], t.p2y[c + 1], cx, cy, x2, y2,
                             f2);
      ahead = TorvoAhead(t.p2x[c + 1], t.p2y[c + 1], t.p1x[c + 1], t.p1y[c + 1], x2, y2);
      if (ahead == 1 && f2 == 1) {
        // The arc's own point goes on the circle, from the centre toward the midpoint of the two
        // feet; the feet become the neighbours' tangent points.
        const double dir = Direction(cx, cy, (x1 + x2) / 2.0, (y1 + y2) / 2.0);
        ZolkPolarPoint(cx, cy, dir, std::fabs(r), t.p1x[c], t.p1y[c]);
        t.t2x[c - 1] = x1;
        t.t2y[c - 1] = y1;
        t.t1x[c + 1] = x2;
        t.t1y[c + 1] = y2;
      }
    }
    // When a foot is not ahead on its straight, the radius is cut to at most 10 in size.
    if (ahead != 1) {
      if (t.code[c] > 10.0f) t.code[c] = 10.0f;
      if (t.code[c] < -10.0f) t.code[c] = -10.0f;
    }
  }
  // Straights whose arcs overlap: shrink the arcs at their ends.
  for (int32_t c = 3; c <= t.elements - 2; ++c) {
    if (IsArc(t, c) || !IsArc(t, c - 1) || !IsArc(t, c + 1)) continue;
    const double dir = Direction(t.p1x[c], t.p1y[c], t.p2x[c], t.p2y[c]);
    const double dirT = Direction(t.t1x[c], t.t1y[c], t.t2x[c], t.t2y[c]);
    double diff = std::fabs(dir - dirT);
    // Wraps the angle difference into 0..π, so 6.2 rad counts as about 0.083.
    if (2.0 * M_PI - diff < diff) diff = 2.0 * M_PI - diff;
    const double lt = VelkoDistance(t.t1x[c], t.t1y[c], t.t2x[c], t.t2y[c]);
    const double len = VelkoDistance(t.p1x[c], t.p1y[c], t.p2x[c], t.p2y[c]);
    if (!(diff > kDirectionTol && lt < len)) continue;
    const double dp = VelkoDistance(t.t2x[c - 2], t.t2y[c - 2], t.t1x[c], t.t1y[c]);
    const double dn = VelkoDistance(t.t2x[c], t.t2y[c], t.t1x[c + 2], t.t1y[c + 2]);
    // dp and dn span the arcs before and after; an arc is shrunk only where 1.1 times the overlap
    // fits within its span.
    const bool roomP = kOverlap1 * lt < dp, roomN = kOverlap1 * lt < dn;
    if (roomP && roomN) {
      // Each radius keeps the share of its span left after 1.1·lt: lt 2 and dp 10 give 0.78, so
      // 500 becomes 390.
      t.code[c - 1] = static_cast<float>(t.code[c - 1] * ((dp - kOverlap1 * lt) / dp));
      t.code[c + 1] = static_cast<float>(t.code[c + 1] * ((dn - kOverlap1 * lt) / dn));
    } else if (roomP) {
      if (kOverlap2 * lt < dp)
        t.code[c - 1] = static_cast<float>(t.code[c - 1] * ((dp - kOverlap2 * lt) / dp));
    } else if (roomN) {
      if (kOverlap2 * lt < dn)
        t.code[c + 1] = static_cast<float>(t.code[c + 1] * ((dn - kOverlap2 * lt) / dn));
    }
  }
}

// An arc gives a radius line and a point line; a straight gives its element line and coordinates,
// with a transition record before and after where one fits. n numbers the records and ends as
// their count.
void TorvoWriteRecords(TorvoStorage& t, float radiusLimit, int32_t& records) {
  int32_t n = 0;
  for (int32_t e = 1; e <= t.elements; ++e) {
    ++n;
    if (IsArc(t, e)) {
      LineComposer(t.line).Text("02").Int(5, n).Fixed(9, 0, t.code[e]).Fixed(9, 0, t.code[e]);
      TorvoEmitLine(t);
      LineComposer(t.line)
          .Text("02")
          .Fixed(14, 3, t.p1x[e])
          .Text(" -")
          .Fixed(14, 3, t.p1y[e])
          .Text(" - - - - - 1");
      TorvoEmitLine(t);
      continue;
    }
    const double length = VelkoDistance(t.t1x[e], t.t1y[e], t.t2x[e], t.t2y[e]);
    const float rp = e > 1 ? t.code[e - 1] : 0.0f;
    const float rn = e < t.elements ? t.code[e + 1] : 0.0f;
    float a1 = 0.0f, a2 = 0.0f, l1 = 0.0f, l2 = 0.0f;
    // Factor f gives a transition of parameter |r|/(3f) and length |r|/(9f²), only beside arcs
    // under radiusLimit: r 900 and f 1 give 300 and 100; with both neighbours 900 on a straight of
    // 150, f 2 gives 25 each and fits.
    for (int32_t f = 1;; ++f) {
      a1 = a2 = l1 = l2 = 0.0f;
      if (e > 1 && std::fabs(rp) < radiusLimit) {
        a1 = std::fabs(rp) / (3.0f * static_cast<float>(f));
        l1 = a1 * a1 / std::fabs(rp);
      }
      if (e < t.elements && std::fabs(rn) < radiusLimit) {
        a2 = std::fabs(rn) / (3.0f * static_cast<float>(f));
        l2 = a2 * a2 / std::fabs(rn);
      }
      if (static_cast<double>(l1 + l2) <= length) break;
      // A straight of 10 or less, or of NaN length, and a factor at kMaxShrink drop both
      // transitions instead of shrinking further.
      if (!(length > kShortStraight) || f >= kMaxShrink) {
        a1 = a2 = l1 = l2 = 0.0f;
        break;
      }
    }
    // The incoming transition takes the current number, the straight the next one.
    if (l1 > 0.0f) {
      LineComposer(t.line).Text("02").Int(5, n).Fixed(9, 0, rp).Fixed(9, 0, 0.0).Fixed(9, 0, a1);
      TorvoEmitLine(t);
      ++n;
    }
    LineComposer(t.line).Text("02").Int(5, n);
    TorvoEmitLine(t);
    LineComposer(t.line)
        .Text("02")
        .Fixed(14, 3, t.p1x[e])
        .Fixed(14, 3, t.p2x[e])
        .Fixed(14, 3, t.p1y[e])
        .Fixed(14, 3, t.p2y[e])
        .Text(" - - - - 3 3");
    TorvoEmitLine(t);
    if (l2 > 0.0f) {
      ++n;
      LineComposer(t.line).Text("02").Int(5, n).Fixed(9, 0, 0.0).Fixed(9, 0, rn).Fixed(9, 0, a2);
      TorvoEmitLine(t);
    }
  }
  records = n;
}

// The index is built before any nearest search; Build keeps it when the points are the same.
int32_t TorvoElementPass(TorvoStorage& t, float radiusLimit) {
  if (!t.plainSearch) t.index.Build(t.X, t.Y, t.N);
  for (int pass = 0; pass < 2; ++pass) ReverseCurves(t);
  // The inner straights are the odd elements 3, 5, and so on; each is refitted before the radii of
  // its two arcs, which are derived from the straights' lines.
  for (int pass = 0; pass < 2; ++pass)
    for (int32_t c = 3; c <= t.elements - 2; c += 2) {
      RefitStraight(t, c);
      TorvoAutoRadius(t, c - 1);
      TorvoAutoRadius(t, c + 1);
    }
  TorvoArcs(t);
  int32_t records = 0;
  TorvoWriteRecords(t, radiusLimit, records);
  return records;
}

// For an element out of range, status stays -1 and the outputs are left untouched.
void TorvoCoordLookup(const TorvoStorage& t, int32_t i, int32_t& status, double& x1, double& y1,
                      double& x2, double& y2) {
  status = -1;
  if (i < 1 || i > t.elements) return;
  // Odd elements are straights, given by their tangent points.
  if (i % 2 == 1) {
    x1 = t.t1x[i];
    y1 = t.t1y[i];
    x2 = t.t2x[i];
    y2 = t.t2y[i];
  } else {
    // An arc is described by the gap between its neighbours: both must
    // exist.
    if (i + 1 > t.elements) return;
    x1 = t.t2x[i - 1];
    y1 = t.t2y[i - 1];
    x2 = t.t1x[i + 1];
    y2 = t.t1y[i + 1];
  }
  status = 0;
}

}  // namespace fitting
