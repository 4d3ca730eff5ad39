// The line-fit engine's plan build: the elements computed by its own copy
// of the alignment calculation, segment by segment, refined in passes (arcs
// refitted on the points between their ends, straights refitted on theirs),
// then written as result lines.
#include <cmath>
#include <cstring>

#include <string>

#include <engine/zolk_result_fields.h>
#include <keyedfile/TromakUnits.h>
#include <platform/numfmt.h>
#include "velko_engine.h"
#include "zolk_driver.h"
#include "zolk_geo.h"
#include "zolk_storage.h"

namespace fitting {

namespace {

constexpr double kNearestStart = static_cast<double>(999999.875f);
constexpr double kTwoThirds = static_cast<double>(2.0f / 3.0f);
constexpr double kPiSingle = static_cast<double>(3.141592f);

// The second line of a straight or an arc: its defining points, both for a
// straight (and an arc held at two points), one for an arc. The result lines
// put one more blank before the codes than the engine's records.
void ComposePoints(char* line, const VelkoElement& e, bool resultLine) {
  if (e.IsStraight() || e.code2 != 0)
    LineComposer(line)
        .Text("02")
        .Fixed(15, 6, e.x1)
        .Fixed(15, 6, e.x2)
        .Fixed(15, 6, e.y1)
        .Fixed(15, 6, e.y2)
        .Text(resultLine ? " - - - - " : " - - - -")
        .Int(2, e.code1)
        .Int(2, e.code2);
  else
    LineComposer(line)
        .Text("02")
        .Fixed(15, 6, e.x1)
        .Text(" -")
        .Fixed(15, 6, e.y1)
        .Text(" - - - - -")
        .Int(2, e.code1);
}

// Composes one input record of the segment run (blank-filled, 80
// characters) from what the composer wrote into the 132-character line.
bool TakeInput(VelkoStorage& v, char* line) {
  if (v.inputCount >= kVelkoMaxInput) {
    VelkoFail(v, kVelkoRecordsCapped);
    VelkoBlankLine(line);
    return false;
  }
  ++v.inputCount;
  std::memcpy(v.input[v.inputCount], line, kVelkoInputLen);
  VelkoBlankLine(line);
  return true;
}

// The engine marks an element that it could not place with a negative
// element number in the first record of its pair, and fills a value that it
// could not write with asterisks: ends taken from such records are no
// alignment.
bool SegmentLeftUnplaced(const VelkoStorage& v, int32_t elements) {
  for (int32_t k = 1; k <= 2 * elements && k <= v.resultPos; ++k) {
    if (std::memchr(v.results[k], '*', kVelkoResultLen) != nullptr) return true;
    if (k % 2 == 0) continue;
    char record[kVelkoResultLen + 1];
    std::memcpy(record, v.results[k], kVelkoResultLen);
    record[kVelkoResultLen] = '\0';
    double values[zolk::kResultFieldCount] = {};
    int code = 0;
    if (zolk::CutResultRecord(record, &code, values) >= 2 && values[0] < 0.0) return true;
  }
  return false;
}

}  // namespace

void VelkoSegmentRecords(VelkoStorage& v, int32_t f, int32_t j) {
  char line[kLineLen];
  VelkoBlankLine(line);
  v.inputCount = 0;
  for (const char* head : {"90 ZOLK-2101 PH - - - -", "91 ..", "92 ..", "93 ..", "01 - 1 -"}) {
    LineComposer(line).Text(head);
    TakeInput(v, line);
  }
  for (int32_t m = f; m <= j; ++m) {
    const VelkoElement& e = v.e[m];
    const int32_t pos = m - f + 1;
    if (e.IsTransition()) {
      LineComposer(line)
          .Text("02")
          .Int(5, pos)
          .Fixed(12, 3, e.r1)
          .Fixed(12, 3, e.r2)
          .Fixed(12, 3, e.r3);
      TakeInput(v, line);
      continue;
    }
    if (e.IsArc())
      LineComposer(line).Text("02").Int(5, pos).Fixed(12, 3, e.r1).Fixed(12, 3, e.r2);
    else
      LineComposer(line).Text("02").Int(5, pos);
    TakeInput(v, line);
    ComposePoints(line, e, false);
    TakeInput(v, line);
  }
  LineComposer(line).Text("99");
  TakeInput(v, line);
}

// Takes the computed ends and derived values of elements f..j from the
// segment run's results.
void VelkoReadSegment(VelkoStorage& v, int32_t f, int32_t j) {
  for (int32_t m = f; m <= j; ++m) {
    VelkoElement& e = v.e[m];
    const int32_t pos = m - f + 1;
    e.cx = e.cy = e.q1 = e.q2 = e.q3 = 0.0;
    double values[zolk::kResultFieldCount] = {};
    int code = 0;
    char record[kVelkoResultLen + 1];
    std::memcpy(record, v.results[2 * pos], kVelkoResultLen);
    record[kVelkoResultLen] = '\0';
    const int got = zolk::CutResultRecord(record, &code, values);
    const double sx = values[0], sy = values[1], ex = values[2], ey = values[3];
    // Every value must be there: a short record keeps the earlier ends.
    if (got < 5) continue;
    if (!(m == f && m != 1)) {
      e.sx = sx;
      e.sy = sy;
    }
    if (!(m == j && m != v.elements)) {
      e.ex = ex;
      e.ey = ey;
    }
    if (e.IsArc()) {
      e.q1 = e.r1;
      const double chord = VelkoDistance(sx, sy, ex, ey);
      const double s = (chord / 2.0) / e.r1;
      e.q2 = 0.0;
      e.q3 = std::fabs(s) < 1.0 ? -2.0 * std::asin(s) : 0.0;
      int32_t side = 1;
      ZolkCircleCenter(sx, sy, ex, ey, e.r1, e.cx, e.cy, side);
      if (e.code1 == kCodeArc) {
        const double dir = ZolkDirectionAngle(e.cx, e.cy, (sx + ex) / 2.0, (sy + ey) / 2.0);
        ZolkPolarPoint(e.cx, e.cy, dir, std::fabs(e.q1), e.x1, e.y1);
      }
    } else if (e.IsTransition()) {
      const double a = e.r3;
      const double r = std::fabs(e.r1) >= std::fabs(e.r2) ? e.r1 : e.r2;
      if (r == 0.0) continue;
      const double tau = a * a / (2.0 * r * r);
      double xc = 0.0, yc = 0.0;
      ZolkClothoidPoint(tau, xc, yc, a);
      if (r < 0.0) yc = -yc;
      e.q1 = yc + r * std::cos(tau) - r;
      e.q2 = xc;
      e.q3 = yc;
      e.cx = xc - std::fabs(r) * std::sin(tau);
      e.cy = yc + r * std::cos(tau);
    }
  }
}

void VelkoEngineRun(VelkoStorage& v, int32_t& status) {
  status = 0;
  for (int32_t j = 1; j <= v.elements; ++j) {
    if (!v.e[j].IsTransition()) continue;
    if (j > 1) v.e[j].r1 = v.e[j - 1].r2;
    if (j < v.elements) v.e[j].r2 = v.e[j + 1].r1;
  }
  int32_t f = 0;
  for (int32_t j = 1; j <= v.elements; ++j) {
    const VelkoElement& e = v.e[j];
    if (!(e.code1 == kCodeStraight && e.code2 == kCodeStraight)) continue;
    if (f == 0) {
      f = j;
      continue;
    }
    VelkoSegmentRecords(v, f, j);
    if (v.failure == kVelkoRecordsCapped) return;
    // Results of an earlier segment must never stand in for this one's.
    std::memset(v.results, ' ', sizeof v.results);
    v.inputPos = 0;
    v.resultPos = 0;
    zolk::KRUN = 1;
    zolk::ZolkInitCommon();
    zolk::ZolkDriver(1);
    if (v.resultPos < 2 * (j - f + 1) || SegmentLeftUnplaced(v, j - f + 1)) {
      VelkoFail(v, kVelkoEngineFailed);
      status = kVelkoEngineFailed;
    }
    VelkoReadSegment(v, f, j);
    f = j;
  }
  v.inputCount = 5;
}

void VelkoPointRange(const VelkoStorage& v, int32_t j, int32_t& first, int32_t& last) {
  const VelkoElement& e = v.e[j];
  first = last = 0;
  // Without a point nearer than the search's start, the search starts at
  // the first point.
  int32_t nearest = 1;
  double best = kNearestStart;
  for (int32_t i = 1; i <= v.n; ++i) {
    const double d = VelkoDistance(e.sx, e.sy, v.x[i], v.y[i]);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  const int32_t from = nearest > 1 ? nearest - 1 : 1;
  for (int32_t i = from; i <= v.n; ++i) {
    const int32_t s1 = VelkoSideTest(e.sx, e.sy, e.ex, e.ey, v.x[i], v.y[i]);
    const int32_t s2 = VelkoSideTest(e.ex, e.ey, e.sx, e.sy, v.x[i], v.y[i]);
    if (s2 == -1) break;
    if (s1 == 1 && s2 == 1) {
      if (first == 0) first = i;
      last = i;
    }
  }
}

void VelkoRefineLine(VelkoStorage& v, int32_t j) {
  int32_t first = 0, last = 0;
  VelkoPointRange(v, j, first, last);
  if (last - first <= 2) return;
  VelkoElement& e = v.e[j];
  VelkoFitStraight(v, first, last, e.x1, e.y1, e.x2, e.y2);
  if (first < 3) {
    e.x1 = v.x[1];
    e.y1 = v.y[1];
  }
  if (last >= v.n - 1) {
    e.x2 = v.x[v.n];
    e.y2 = v.y[v.n];
  }
}

void VelkoRefineArc(VelkoStorage& v, int32_t j) {
  if (j < 3 || j + 2 > v.elements || v.n < kVelkoMinPoints) return;
  VelkoElement& e = v.e[j];
  int32_t first = 0, last = 0, previous = 0;
  // The change point belongs to this call: without a change of side it is
  // the first point.
  int32_t change = 1;
  // The arc lies within half its chord of the chord's line (it turns less
  // than half a circle): a point between the perpendiculars through its
  // ends but farther to the side than the chord is long belongs to a part
  // of the track that comes back past the arc, not to the arc.
  const double reach = VelkoDistance(e.sx, e.sy, e.ex, e.ey);
  for (int32_t i = 1; i <= v.n; ++i) {
    const int32_t s1 = VelkoSideTest(e.sx, e.sy, e.ex, e.ey, v.x[i], v.y[i]);
    const int32_t s2 = VelkoSideTest(e.ex, e.ey, e.sx, e.sy, v.x[i], v.y[i]);
    if (i > 1 && s1 != previous) change = i;
    previous = s1;
    if (s1 == 1 && s2 == 1 &&
        (reach == 0.0 ||
         std::fabs(VelkoSignedOffset(e.sx, e.sy, e.ex, e.ey, v.x[i], v.y[i])) <= reach)) {
      if (first == 0) first = i;
      last = i;
    }
  }
  if (first == 0) first = last = change;
  while (last - first < 3) {
    if (first > 1) --first;
    if (last < v.n) ++last;
  }
  const int32_t mid = (first + last) / 2;
  double cx = 0, cy = 0, r = 0;
  int32_t flag = 0;
  VelkoCircleThreePoints(v.x[first], v.y[first], v.x[last], v.y[last], v.x[mid], v.y[mid], cx, cy,
                         r, flag);
  if (flag != 0) return;
  double circle[3] = {cx, cy, r};
  if (VelkoCircleFit(0, first, last, mid, v.x, v.y, v.n, circle) != CircleFitResult::kFitted)
    return;
  const double R = circle[2];
  const VelkoElement& before = v.e[j - 2];
  const VelkoElement& after = v.e[j + 2];
  const double d1 = std::fabs(VelkoSignedOffset(before.sx, before.sy, before.ex, before.ey,
                                                circle[0], circle[1])) -
                    std::fabs(R);
  const double d2 =
      std::fabs(VelkoSignedOffset(after.sx, after.sy, after.ex, after.ey, circle[0], circle[1])) -
      std::fabs(R);
  double a1, a2;
  const double r3 = std::fabs(R) * std::fabs(R) * std::fabs(R);
  if (d1 <= 0.0 || d2 <= 0.0) {
    a1 = a2 = std::fabs(R) / 3.0;
  } else {
    a1 = std::pow(24.0 * d1 * r3, 0.25);
    a2 = std::pow(24.0 * d2 * r3, 0.25);
    if (a1 > kTwoThirds * std::fabs(R)) a1 = kTwoThirds * std::fabs(R);
    if (a2 > kTwoThirds * std::fabs(R)) a2 = kTwoThirds * std::fabs(R);
  }
  const double amax = static_cast<float>(std::sqrt(350.0 * std::fabs(R)));
  if (a1 > amax) a1 = amax;
  if (a2 > amax) a2 = amax;
  const float rf = static_cast<float>(R);
  v.e[j - 1].r1 = 0.0f;
  v.e[j - 1].r2 = rf;
  v.e[j - 1].r3 = static_cast<float>(a1);
  e.r1 = rf;
  e.r2 = rf;
  v.e[j + 1].r1 = rf;
  v.e[j + 1].r2 = 0.0f;
  v.e[j + 1].r3 = static_cast<float>(a2);
}

void VelkoBuildPlan(VelkoStorage& v) {
  VelkoPlanElements(v, 2);
  int32_t status = 0;
  auto arcs = [&] {
    for (int32_t j = 1; j <= v.elements; ++j)
      if (v.e[j].IsArc()) VelkoRefineArc(v, j);
  };
  VelkoEngineRun(v, status);
  arcs();
  VelkoEngineRun(v, status);
  for (int32_t j = 1; j <= v.elements; ++j)
    if (v.e[j].IsStraight()) VelkoRefineLine(v, j);
  VelkoEngineRun(v, status);
  arcs();
  VelkoEngineRun(v, status);
  VelkoPlanElements(v, 1);
}

void VelkoBuildProfile(VelkoStorage& v) {
  // Register 3 holds nothing in profile mode: the result lines will carry
  // no element. The profile's grades and vertical curves are computed and
  // kept in register 4 only.
  VelkoPlanElements(v, 2);
  int32_t unit = kVelkoUnit, reg = kRegProfile, key = -1, status = 0;
  unsigned char record[88];
  VelkoReadElements(v, reg, record, [](const unsigned char* r, int32_t j, VelkoElement& e) {
    e = VelkoElement{};
    float r1;
    std::memcpy(&r1, r, 4);
    std::memcpy(&e.x1, r + 8, 8);
    std::memcpy(&e.x2, r + 16, 8);
    std::memcpy(&e.y1, r + 24, 8);
    std::memcpy(&e.y2, r + 32, 8);
    const bool curve = j % 2 == 0;
    e.code1 = curve ? kCodeArc : kCodeStraight;
    e.code2 = curve ? 0 : kCodeStraight;
    e.r1 = e.r2 = curve ? r1 : 0.0f;
  });
  // A vertical curve turns the way its grades do.
  for (int32_t j = 2; j <= v.elements - 1; j += 2) {
    const VelkoElement& a = v.e[j - 1];
    const VelkoElement& b = v.e[j + 1];
    double d =
        ZolkDirectionAngle(b.x1, b.y1, b.x2, b.y2) - ZolkDirectionAngle(a.x1, a.y1, a.x2, a.y2);
    if (d > kPiSingle) d -= 2.0 * kPiSingle;
    if (d < -kPiSingle) d += 2.0 * kPiSingle;
    VelkoElement& e = v.e[j];
    if ((d > 0.0 && e.r1 < 0.0f) || (d < 0.0 && e.r1 > 0.0f)) {
      e.r1 = -e.r1;
      e.r2 = -e.r2;
    }
  }
  VelkoEngineRun(v, status);
  for (int32_t j = 1; j <= v.elements; ++j)
    if (v.e[j].IsStraight()) VelkoRefineLine(v, j);
  VelkoEngineRun(v, status);
  for (int32_t j = 1; j <= v.elements; ++j) {
    const VelkoElement& e = v.e[j];
    std::memset(record, 0, sizeof record);
    std::memcpy(record, &e.r1, 4);
    std::memcpy(record + 4, &e.r2, 4);
    std::memcpy(record + 8, &e.x1, 8);
    std::memcpy(record + 16, &e.x2, 8);
    std::memcpy(record + 24, &e.y1, 8);
    std::memcpy(record + 32, &e.y2, 8);
    if (e.IsArc() && j > 1 && j < v.elements) {
      const VelkoElement& a = v.e[j - 1];
      const VelkoElement& b = v.e[j + 1];
      double ix = 0.0, iy = 0.0;
      int32_t found = 0;
      ZolkOffsetIntersection(a.x1, a.y1, a.x2, a.y2, 0.0, b.x1, b.y1, b.x2, b.y2, 0.0, ix, iy,
                             found);
      std::memcpy(record + 40, &ix, 8);
      std::memcpy(record + 48, &iy, 8);
    }
    std::memcpy(record + 56, &e.sx, 8);
    std::memcpy(record + 64, &e.ex, 8);
    std::memcpy(record + 72, &e.sy, 8);
    std::memcpy(record + 80, &e.ey, 8);
    key = j;
    BWRIRC(&unit, &reg, &key, record);
  }
}

void VelkoResultLines(VelkoStorage& v, double startChainage) {
  VelkoPlanElements(v, 2);
  char* line = v.line;
  VelkoBlankLine(line);
  auto emit = [&] { VelkoWriteLine(line, VelkoResultTrampoline); };
  const unsigned char* p = v.params;
  auto title = [&](int offset, int len) {
    const char* t = reinterpret_cast<const char*>(p + offset);
    return std::string(t, static_cast<size_t>(VelkoTextLength(t, len)));
  };
  LineComposer(line).Text("90 ZOLK-2101 PH - - - -");
  emit();
  LineComposer(line)
      .Text("91 ")
      .Text(std::string(reinterpret_cast<const char*>(p + 134), 5).c_str())
      .Text(", ")
      .Text(title(84, 50).c_str());
  emit();
  int32_t day = 0, month = 0, year = 0;
  zolk::ZolkGetDate(day, month, year);
  const std::string date =
      platform::FormatString("%02d.%02d.%04d", static_cast<int>(day), static_cast<int>(month),
                             static_cast<int>(year + 1900));
  LineComposer(line)
      .Text("92 ")
      .Text(title(139, 18).c_str())
      .Text(", ")
      .Text(date.c_str())
      .Text(" ")
      .Text(title(217, 30).c_str());
  emit();
  LineComposer(line).Text("93 ").Text(title(157, 60).c_str());
  emit();
  LineComposer(line).Text("01 - 1 ").Fixed(10, 3, startChainage);
  emit();
  for (int32_t j = 1; j <= v.elements; ++j) {
    const VelkoElement& e = v.e[j];
    if (e.IsTransition()) {
      LineComposer(line)
          .Text("02")
          .Int(5, j)
          .Fixed(15, 6, e.r1)
          .Fixed(15, 6, e.r2)
          .Fixed(15, 6, e.r3);
      emit();
      continue;
    }
    if (e.IsStraight())
      LineComposer(line).Text("02").Int(5, j);
    else
      LineComposer(line).Text("02").Int(5, j).Fixed(15, 6, e.r1).Fixed(15, 6, e.r2);
    emit();
    ComposePoints(line, e, true);
    emit();
  }
  LineComposer(line).Text("99");
  emit();
}

}  // namespace fitting
