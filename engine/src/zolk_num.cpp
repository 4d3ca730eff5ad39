// Shared numeric routines: element ends, intersections, clothoid sampling,
// bracket search and projection. They exchange most values through fixed
// cells of the element table's scratch rows (1001-1007), which the element
// drivers rely on.
#include "zolk_num.h"

#include "zolk_class.h"

#include "zolk_messages.h"
#include "zolk_num_util.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using namespace zolk::num;

namespace {

// Seven-term series of a clothoid point, as sums without the leading
// factor A*sqrt(2 tau).
void ClothoidSeries(double tau, double& sx, double& sy) {
  // Builds both sums in one pass: each step multiplies fact by (2n-3)(2n-2) so it stays (2n-2)!,
  // and powEven by tau squared. At n = 2, for example, fact = 2, so the sx term is tau²/(5·2) =
  // tau²/10 and the sy term is tau³/(7·6) = tau³/42.
  sx = 0.0;
  sy = 0.0;
  double sign = 1.0;
  double fact = 1.0;     // (2n - 2)!
  double powEven = 1.0;  // tau^(2n - 2)
  for (int n = 1; n <= 7; ++n) {
    if (n > 1) {
      fact *= static_cast<double>(2 * n - 3);
      fact *= static_cast<double>(2 * n - 2);
      powEven *= tau * tau;
    }
    const double factOdd = fact * static_cast<double>(2 * n - 1);  // (2n - 1)!
    sx += sign * powEven / (static_cast<double>(4 * n - 3) * fact);
    sy += sign * (powEven * tau) / (static_cast<double>(4 * n - 1) * factOdd);
    sign = -sign;
  }
}

}  // namespace

void ZolkClothoidAtRadius(double rho, int32_t k) {
  const int32_t keep = I;
  I = k;
  const double a = R(k, kColParameter);
  // A zero or NaN radius or parameter clears all four frame cells instead of dividing by zero.
  if (rho == 0.0 || a == 0.0 || std::isnan(rho) || std::isnan(a)) {
    R(k, kColFrameTurn) = 0.0;
    R(k, kColFrameDist) = 0.0;
    R(k, kColFrameY) = 0.0;
    R(k, kColFrameX) = 0.0;
    I = keep;
    return;
  }
  // Example: a = 100, rho = 200 gives tau = 0.125, distance 50 and lead 50. That gives x ≈ 50·(1 −
  // 0.0015625) ≈ 49.92 and y ≈ 50·0.04162 ≈ 2.08. The distance keeps the sign of rho.
  const double tau = a * a / (2.0 * rho * rho);
  R(k, kColFrameTurn) = tau;
  R(k, kColFrameDist) = a * a / rho;
  double sx, sy;
  ClothoidSeries(tau, sx, sy);
  const double lead = a * std::sqrt(2.0 * tau);
  R(k, kColFrameX) = lead * sx;
  R(k, kColFrameY) = lead * sy;
  I = keep;
}

void ZolkElementEnd(int32_t k, int32_t mode) {
  // An exactly zero part length means "derive it from the rest length"; otherwise the rest length
  // is derived. Either way part + rest = length before.
  if (R(k, kColPartLength) == 0.0)
    R(k, kColPartLength) = R(k, kColLengthBefore) - R(k, kColRestLength);
  else
    R(k, kColRestLength) = R(k, kColLengthBefore) - R(k, kColPartLength);
  // The check is strict and also fails on NaN. The message is only reported, and the end is still
  // computed with the out-of-range part length.
  if (mode < 1 && !(0.0 < R(k, kColPartLength) && R(k, kColPartLength) < R(k, kColLengthBefore)))
    Msg(1, R(k, kColNumber), R(k, kColPartLength), R(k, kColLengthBefore));

  // Offset at the point, interpolated along the element; an element of no
  // length keeps its start offset.
  double v = R(k, kColOffsetStart);
  // Linear offset along the element. Example: offsets 1 and 3 over a length of 100, with a part
  // length of 25, give v = 1.5.
  if (R(k, kColOffsetEnd) != R(k, kColOffsetStart) && R(k, kColLengthBefore) != 0.0)
    v = R(k, kColOffsetStart) + (R(k, kColOffsetEnd) - R(k, kColOffsetStart)) /
                                    R(k, kColLengthBefore) * R(k, kColPartLength);
  // A large offset is reported; the point is still offset to its own side.
  if (!(std::fabs(v) < 99.0)) {
    // The message names the element by the shared index.
    const int32_t keep = I;
    I = k;
    Msg(2, v);
    I = keep;
  }
  // Slope of the offset change over the element length. It is added to every end direction below,
  // so a varying offset tilts the tangent.
  const double a =
      R(k, kColOffsetEnd) != R(k, kColOffsetStart)
          ? std::atan2(R(k, kColOffsetEnd) - R(k, kColOffsetStart), R(k, kColLengthBefore))
          : 0.0;

  // Both radii zero means a straight. y goes with sin and x with cos of the direction, and the
  // offset moves the point along (cos t, −sin t); so with t = 0 the point advances in x and v
  // shifts it in y.
  if (R(k, kColRadiusStart) == 0.0 && R(k, kColRadiusEnd) == 0.0) {
    const double t = R(k, kColRefDirStart);
    R(k, kColEndDirection) = t + a;
    R(k, kColPointY) = R(k, kColStartY) + R(k, kColPartLength) * std::sin(t);
    R(k, kColPointX) = R(k, kColStartX) + R(k, kColPartLength) * std::cos(t);
    R(k, kColOffsetPointY) = R(k, kColPointY) + v * std::cos(t);
    R(k, kColOffsetPointX) = R(k, kColPointX) - v * std::sin(t);
    return;
  }
  // Equal nonzero radii mean an arc. The angle from the centre advances by part/r, with the sign
  // of r giving the turn. The offset point lies on radius |r − v|, and the end direction is that
  // angle ±pi/2 by the sign of r.
  if (R(k, kColRadiusStart) == R(k, kColRadiusEnd)) {
    const double r = R(k, kColRadiusStart);
    const double b =
        std::atan2(R(k, kColStartY) - R(k, kColCentreY), R(k, kColStartX) - R(k, kColCentreX)) +
        R(k, kColPartLength) / r;
    R(k, kColPointY) = R(k, kColCentreY) + std::fabs(r) * std::sin(b);
    R(k, kColPointX) = R(k, kColCentreX) + std::fabs(r) * std::cos(b);
    R(k, kColOffsetPointY) = R(k, kColCentreY) + std::fabs(r - v) * std::sin(b);
    R(k, kColOffsetPointX) = R(k, kColCentreX) + std::fabs(r - v) * std::cos(b);
    R(k, kColEndDirection) = r >= 0.0 ? b + a + kHalfPiE : b + a - kHalfPiE;
    return;
  }

  // Clothoid. s1 tells whether the element runs away from (+1) or towards (−1) the clothoid
  // origin, s2 is the turn side, and d is the point's distance from the origin. When the radius
  // shrinks along the element, d is the start radius's origin distance a²/|Rstart| plus the part
  // length. When it grows, d is built the same way from the end radius and the rest length.
  const double am = R(k, kColParameter);
  double s1, s2, d;
  if (R(k, kColRadiusStart) == 0.0) {
    s1 = 1.0;
    s2 = Sgn(R(k, kColRadiusEnd));
    d = R(k, kColPartLength);
  } else if (R(k, kColRadiusEnd) == 0.0) {
    s1 = -1.0;
    s2 = Sgn(R(k, kColRadiusStart));
    d = R(k, kColRestLength);
  } else if (std::fabs(R(k, kColRadiusEnd)) <= std::fabs(R(k, kColRadiusStart))) {
    s1 = 1.0;
    s2 = Sgn(R(k, kColRadiusEnd));
    d = am * am / std::fabs(R(k, kColRadiusStart)) + R(k, kColPartLength);
  } else {
    s1 = -1.0;
    s2 = Sgn(R(k, kColRadiusStart));
    d = am * am / std::fabs(R(k, kColRadiusEnd)) + R(k, kColRestLength);
  }
  // At the origin itself (d = 0) the radius is infinite: the engine's
  // stand-in for that is 1.6e13, which also keeps the radius handed on in
  // R(1007,23) a finite number.
  const double rho = d != 0.0 ? am * am / d : kClothoidInfinite;
  // Row 1007 receives the signed radius and axis at the point for the routines that follow.
  R(kRowClothoidEnd, kColEndRadius) = rho * s2;
  const double w = R(k, kColAxis);
  R(kRowClothoidEnd, kColEndAxis) = w;
  ZolkClothoidAtRadius(rho, k);
  const double x = R(k, kColFrameX);
  const double y = R(k, kColFrameY);
  const double tau = R(k, kColFrameTurn);
  // The tangent turns away from the axis by the frame turn tau, signed by both mirrors.
  const double dir = w + tau * s1 * s2;
  // The frame point is mirrored by s1 along the axis and by s2 across it, then rotated by the axis
  // angle w about the centre cells.
  R(k, kColPointY) = R(k, kColCentreY) + x * std::sin(w) * s1 + y * std::cos(w) * s2;
  R(k, kColPointX) = R(k, kColCentreX) + x * std::cos(w) * s1 - y * std::sin(w) * s2;
  R(k, kColOffsetPointY) = R(k, kColPointY) + v * std::cos(dir);
  R(k, kColOffsetPointX) = R(k, kColPointX) - v * std::sin(dir);
  R(k, kColEndDirection) = dir + a;
}

void ZolkLineIntersection(double& y1, double& x1, double st1, double ct1, double y2, double x2,
                          double st2, double ct2) {
  // A vertical direction (ct = 0) gets a slope of 1e8 rather than a division by zero.
  const double k1 = ct1 == 0.0 ? 1e8 : st1 / ct1;
  const double k2 = ct2 == 0.0 ? 1e8 : st2 / ct2;
  double x = x2;
  // Nearly parallel lines (slope difference below 1e-6) keep x at x2. Example: slope 1 through
  // (0,0) and slope 0 through (y 2, x 0) give x = 2, y = 2.
  if (std::fabs(k1 - k2) >= 1e-6) x = x2 + ((y2 - y1) - (x2 - x1) * k1) / (k1 - k2);
  double y;
  // y is taken from the flatter line, where an error in x moves y least.
  if (std::fabs(k2) <= std::fabs(k1))
    y = y2 + k2 * (x - x2);
  else
    y = y1 + k1 * (x - x1);
  y1 = y;
  x1 = x;
}

void ZolkLineCircle(double y0, double x0, double st, double ct, double d, double y1, double x1) {
  const double dy = y1 - y0;
  const double dx = x1 - x0;
  // b is the signed perpendicular distance of the circle centre from the line, and p is its foot
  // along the line. Both assume (st, ct) is a unit direction.
  const double b = dy * ct - dx * st;
  // Also refuses values that are not numbers.
  if (!(std::fabs(b) <= std::fabs(d))) {
    I = kFailed;
    Msg(4, b);
    return;
  }
  const double p = dy * st + dx * ct;
  const double h = std::sqrt(d * d - b * b);
  // Example: a line along x through the origin, with centre (y 3, x 10) and d = 5, gives b = 3, p
  // = 10, h = 4, so the near point is at x 6 and the far point at x 14.
  R(kRowNearPoint, kColPointY) = y0 + (p - h) * st;
  R(kRowNearPoint, kColPointX) = x0 + (p - h) * ct;
  R(kRowFarPoint, kColPointY) = y0 + (p + h) * st;
  R(kRowFarPoint, kColPointX) = x0 + (p + h) * ct;
}

void ZolkCircleCircle(double r1, double y1, double x1, double r2, double y2, double x2) {
  double d1 = std::fabs(r1);
  // A radius below 1e-4 is raised to 8e-4.
  if (d1 < kSingle1em4) d1 = kSingle8em4;
  const double d2 = std::fabs(r2);
  const double c = Dist(y1, x1, y2, x2);
  // Triangle test on the radii and centre distance. The last inequality is strict, so coincident
  // centres (c = 0) fail here before the division below.
  if (!(c <= d1 + d2 && d1 <= d2 + c && d2 < d1 + c)) {
    I = kFailed;
    Msg(5, c);
    return;
  }
  // a is the distance from centre 1 to the common chord. Example: both radii 5 and centres 8 apart
  // give a = 4, h = 3.
  const double a = (c * c + d1 * d1 - d2 * d2) / (2.0 * c);
  // Tangent circles may leave a rounding residue below zero.
  const double h2 = d1 * d1 - a * a;
  const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  const double uy = (y2 - y1) / c;
  const double ux = (x2 - x1) / c;
  R(kRowFarPoint, kColPointY) = y1 + a * uy + h * ux;
  R(kRowFarPoint, kColPointX) = x1 + a * ux - h * uy;
  R(kRowNearPoint, kColPointY) = y1 + a * uy - h * ux;
  R(kRowNearPoint, kColPointX) = x1 + a * ux + h * uy;
}

void ZolkCircleChord(int32_t k, double r, int32_t c) {
  const double y0 = R(kRowSampleY, c - 2), x0 = R(kRowSampleX, c - 2);
  const double yc = R(kRowSampleY, c), xc = R(kRowSampleX, c);
  const double q = Dist(y0, x0, yc, xc);
  // The result starts as kChordMissed, so every early return reports a miss.
  I = kChordMissed;
  if (!(q > 0.0) || !Finite(q)) return;  // coincident samples: no chord
  const double uy = (yc - y0) / q;
  const double ux = (xc - x0) / q;
  const double qy = R(k, kColCentreY), qx = R(k, kColCentreX);
  // e is the centre's perpendicular distance from the chord line, and p is its foot measured from
  // sample c−2 along the chord.
  const double e = (qy - yc) * ux - (qx - xc) * uy;
  if (!(std::fabs(e) <= std::fabs(r))) return;
  double h = std::sqrt(r * r - e * e);
  const double p = (qy - y0) * uy + (qx - x0) * ux;
  // sigma picks which intersection the first pass tries: the one at p − h when that is not behind
  // sample c−2, else the one at p + h.
  const double sigma = p - h >= 0.0 ? 1.0 : -1.0;
  for (int pass = 0; pass < 2; ++pass) {
    const double b = p - h * sigma;
    // A sign change of the deviation between the two samples takes the first intersection as the
    // crossing. Its sample distance is interpolated: with q = 10, samples at 100 and 110 and b =
    // 2, it is 102.
    if (R(kRowDeviation, c - 2) * R(kRowDeviation, c) < 0.0) {
      R(kRowCrossingPoint, kColPointY) = y0 + b * uy;
      R(kRowCrossingPoint, kColPointX) = x0 + b * ux;
      R(kRowChordCrossing, kColChordCrossingDist) =
          R(kRowSampleDist, c - 2) + b * (R(kRowSampleDist, c) - R(kRowSampleDist, c - 2)) / q;
      I = kChordCrossed;
      return;
    }
    // Without a sign change, an intersection off the chord means a miss. If both lie on it (e.g. q
    // = 10, p = 5, h = 3 puts them at b = 2 and 8), the second pass ends in kChordResample.
    if (b < 0.0 || b > q) {
      I = kChordMissed;
      return;
    }
    if (h < 0.0) {
      I = kChordResample;
      return;
    }
    h = -h;
  }
  // h = 0 on both passes: a touching circle inside the chord.
  I = kChordResample;
}

void ZolkSampleClothoid(int32_t j, int32_t k, int32_t& rowN, int32_t mode) {
  // The sign of j is dropped. The carry row is the backward one when k lies before j.
  const int32_t e = j < 0 ? -j : j;
  const int32_t row = rowN;
  const int32_t tr = k < j ? kRowBackwardRun : kRowForwardRun;
  const double a = R(e, kColParameter);
  if (mode == 1) {
    R(kRowBracket, kColBracketLow) = OriginDistance(a, R(e, kColRadiusStart));
    R(kRowBracket, kColBracketHigh) = OriginDistance(a, R(e, kColRadiusEnd));
  }
  double tau1 = 0.0, tau2 = 0.0;
  if (a != 0.0) {
    // Distance over parameter, squared and halved, is the tangent turn tau at each bracket end.
    const double q1 = std::fabs(R(kRowBracket, kColBracketLow)) / a;
    const double q2 = std::fabs(R(kRowBracket, kColBracketHigh)) / a;
    tau1 = q1 * q1 / 2.0;
    tau2 = q2 * q2 / 2.0;
  }
  // Samples are evenly spaced in tau, not in length. Example: a = 100 and a bracket from 0 to 100
  // give samples at 0, 44.7, 63.2, 77.5, 89.4 and 100.
  double f = (tau2 - tau1) / 5.0;
  int32_t nHalf = 5;
  R(e, kColDirStart) = R(e, kColRefDirStart);
  RowCopy saved;
  saved.Save(e, 5, 24);
  if (mode == 1) {
    double rho, g;
    if (std::fabs(R(kRowBracket, kColBracketLow)) <= std::fabs(R(kRowBracket, kColBracketHigh))) {
      rho = R(e, kColRadiusEnd);
      g = std::fabs(R(kRowBracket, kColBracketHigh)) - a * std::sqrt(2.0 * tau2 - f);
    } else {
      rho = R(e, kColRadiusStart);
      g = std::fabs(R(kRowBracket, kColBracketLow)) - a * std::sqrt(2.0 * tau1 + f);
    }
    // g³/(24ρ²) is the arc-minus-chord difference of an arc g on radius ρ. From 0.1 upwards the
    // sampling uses ten intervals with half the step.
    if (std::fabs(g * g * g / (24.0 * rho * rho)) >= kSingle01) {
      nHalf = 10;
      f = f / 2.0;
    }
  }
  // Samples go in odd columns (11 or 21 in all); the even columns between them later receive the
  // bulge estimates.
  const int32_t n = 2 * nHalf + 1;
  rowN = n;
  const double start = OriginDistance(a, std::fabs(R(e, kColRadiusStart)));
  for (int32_t c = 1; c <= n; c += 2) {
    const int32_t kk = (c - 1) / 2;
    const double dist = a * std::sqrt(2.0 * std::fabs(tau1 + kk * f));
    // The 1e-6 keeps the part length from being exactly zero, which ZolkElementEnd would read as
    // "derive from the rest length".
    R(e, kColPartLength) = std::fabs(start - dist) + 1e-6;
    R(row, c) = dist;
    ZolkElementEnd(e, 1);
    // For another element, the point is moved by the carry row's along and across offsets and
    // turn, then by that element's start radius along the normal.
    if (k != e) {
      const double d = R(e, kColEndDirection);
      const double yy =
          R(e, kColOffsetPointY) + std::sin(d) * R(tr, kColAlong) + std::cos(d) * R(tr, kColAcross);
      const double xx =
          R(e, kColOffsetPointX) + std::cos(d) * R(tr, kColAlong) - std::sin(d) * R(tr, kColAcross);
      const double d2 = d + R(tr, kColTurn);
      R(e, kColEndDirection) = d2;
      R(e, kColOffsetPointY) = yy + R(k, kColRadiusStart) * std::cos(d2);
      R(e, kColOffsetPointX) = xx - R(k, kColRadiusStart) * std::sin(d2);
    }
    R(row + 1, c) = R(e, kColOffsetPointY);
    R(row + 2, c) = R(e, kColOffsetPointX);
    R(row + 3, c) = R(e, kColEndDirection);
    // Restoring columns 5-24 after each sample leaves the element row as it was before the loop.
    saved.Restore(e, 5, 24);
  }
}

void ZolkFindBracket(int32_t row, int32_t n, int32_t k, int32_t mode) {
  const double a = R(k, kColParameter);
  double rhoPrev = 0.0;
  double q = 0.0;
  for (int32_t c = 1; c <= n; c += 2) {
    // A zero distance (the origin) uses the radius 100000.
    double rho = R(row, c) != 0.0 ? a * a / R(row, c) : 100000.0;
    if (c > 1) {
      const double ds = std::fabs(R(row, c) - R(row, c - 2));
      q = Dist(R(row + 1, c - 2), R(row + 2, c - 2), R(row + 1, c), R(row + 2, c));
      // The bulge of each interval goes into the even column between its samples; a non-finite
      // estimate is stored as 0.
      const double bulge = std::fabs(ds * q / (3.0 * (rhoPrev + rho)));
      R(row, c - 1) = Finite(bulge) ? bulge : 0.0;
    }
    rhoPrev = rho;
  }
  if (mode != 0) return;

  int32_t m = 0;
  bool flagged = false;
  for (int32_t c = 3; c <= n; c += 2) {
    int32_t flag = 0;
    // Bit 1 means the deviation at the interval's start is below its bulge, and bit 2 the same at
    // its end.
    if (std::fabs(R(kRowDeviation, c - 2)) < R(kRowSampleDist, c - 1)) flag += 1;
    if (std::fabs(R(kRowDeviation, c)) < R(kRowSampleDist, c - 1)) flag += 2;
    if (flag == 0) continue;
    flagged = true;
    R(kRowBracket, kColBracketLow) = R(kRowSampleDist, c - 2);
    R(kRowBracket, kColBracketHigh) = R(kRowSampleDist, c);
    // Only the start close: the bracket reaches back one interval (unless this is the first) and
    // the search stops. Both close: this interval alone.
    if (flag == 1) {
      if (c != 3) R(kRowBracket, kColBracketLow) = R(kRowSampleDist, c - 4);
      return;
    }
    if (flag == 3) return;
    // Only the end close: the bracket is kept and the scan goes on, so a later flagged interval
    // replaces it.
    m = c;
  }
  // With no interval flagged, the message reports the deviation of smallest magnitude and the last
  // chord length.
  if (!flagged) {
    I = kFailed;
    double best = R(kRowDeviation, 1);
    for (int32_t c = 3; c <= n; c += 2)
      if (std::fabs(R(kRowDeviation, c)) < std::fabs(best)) best = R(kRowDeviation, c);
    Msg(21, R(k, kColNumber), best, q);
    return;
  }
  // Example: deviations 0.3 and 0.02 at samples 5 and 7, with bulge 0.05, give flag 2 and m = 7.
  // With no later flag, the high end becomes sample 9.
  if (m != 0 && m != n) R(kRowBracket, kColBracketHigh) = R(kRowSampleDist, m + 2);
}

void ZolkPickInterval(int32_t& c1, int32_t c2) {
  const double py = R(kRowTarget, kColTargetY), px = R(kRowTarget, kColTargetX);
  auto value = [&](int32_t c) {
    auto cross = [&](int32_t s) {
      const double d = R(kRowSampleDir, s);
      return std::cos(d) * (py - R(kRowSampleY, s)) - std::sin(d) * (px - R(kRowSampleX, s));
    };
    const double o0 = cross(c - 2);
    const double o1 = cross(c);
    // The target's cross offsets from the two sample tangents are interpolated to where the
    // deviation is zero; the smaller magnitude wins, and a tie keeps c1.
    return std::fabs(o0 - R(kRowDeviation, c - 2) * (o0 - o1) /
                              (R(kRowDeviation, c - 2) - R(kRowDeviation, c)));
  };
  if (c1 == c2) return;
  const double v1 = value(c1);
  const double v2 = value(c2);
  if (v2 < v1) c1 = c2;
}

void ZolkProjectOnClothoid(double& f0, double f1, int32_t k) {
  ZolkClothoidPlace(k);
  RowCopy saved;
  saved.Save(k, 5, 24);
  const double a = R(k, kColParameter);
  double x0 = 0.0;
  // The secant starts from the element's start (0) and its full length, with the caller's along
  // offsets f0 and f1 at those two places.
  double x1 =
      std::fabs(OriginDistance(a, R(k, kColRadiusStart)) - OriginDistance(a, R(k, kColRadiusEnd)));
  // The secant runs on the along distance; the cross offset is only handed
  // back to the caller.
  double g0 = f0;
  double g1 = f1;
  const double py = R(kRowTarget, kColTargetY), px = R(kRowTarget, kColTargetX);
  for (int step = 1; step <= 30; ++step) {
    if (g0 == g1) break;
    // Example: along 10 at 0 and −30 at 40 give the next part length 0 + 10·40/40 = 10.
    const double xn = x0 + g0 * (x1 - x0) / (g0 - g1);
    if (!Finite(xn)) break;
    R(k, kColPartLength) = xn;
    x0 = x1;
    g0 = g1;
    x1 = xn;
    ZolkElementEnd(k, 1);
    const double d = R(k, kColEndDirection);
    const double cross =
        std::cos(d) * (py - R(k, kColOffsetPointY)) - std::sin(d) * (px - R(k, kColOffsetPointX));
    const double along =
        std::sin(d) * (py - R(k, kColOffsetPointY)) + std::cos(d) * (px - R(k, kColOffsetPointX));
    // The row is restored after every step, so only f0 carries the result out.
    saved.Restore(k, 5, 24);
    if (!Finite(cross) || !Finite(along)) break;
    f0 = cross;
    g1 = along;
    // The test is on the signed along offset, so a negative one also ends the loop. The loop also
    // ends on equal offsets, a non-finite value or after 30 steps.
    if (g1 < kHalfMm) break;
  }
}
