// The straights-and-radii engine run: listing, point intake, straights,
// arcs between them and the records around the element pass.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <fitting/calctorvo.h>
#include <fitting/velko_fits.h>
#include <platform/files.h>
#include <platform/trace.h>
#include "torvo_engine.h"
#include "zolk_geo.h"

namespace fitting {

void* TorvoStorage::operator new(std::size_t size) {
  void* p = std::calloc(1, size);
  if (!p) throw std::bad_alloc();
  return p;
}

void TorvoStorage::operator delete(void* p) noexcept { std::free(p); }

TorvoStorage& TorvoStore() {
  // Each thread runs on storage of its own, so that runs go side by side.
  // Some 1.4 MB: kept on the heap, made on the thread's first run, not in
  // every thread's TLS block. Default-initialised: the arrays keep calloc's
  // zeros untouched.
  thread_local std::unique_ptr<TorvoStorage> storage(new TorvoStorage);
  return *storage;
}

void TorvoEmitLine(TorvoStorage& t) { VelkoWriteLine(t.line, TorvoResultTrampoline); }

void TorvoEmitListingLine(TorvoStorage& t) {
  char text[kLineLen + 1];
  VelkoTrimText(text, kLineLen + 1, t.line, kLineLen, kLineLen);
  if (t.listing) {
    std::fputs(text, t.listing);
    std::fputc('\n', t.listing);
  }
  VelkoBlankLine(t.line);
}

double TorvoDistance2(double x, double y, double x1, double y1, double x2, double y2) {
  if (y1 == y2) return (y - y1) * (y - y1);
  if (x1 == x2) return (x - x1) * (x - x1);
  const double m = (y2 - y1) / (x2 - x1);
  const double c = y1 - m * x1;
  const double d = y - m * x - c;
  return d * d / (m * m + 1.0);
}

void TorvoTangentRadius(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, double px, double py, double& r, int32_t& status) {
  r = 0.0;
  status = -1;
  const double s = VelkoSignedOffset(x1, y1, x2, y2, x4, y4) > 0.0 ? 1.0 : -1.0;
  if (x1 == x2 || x3 == x4) return;
  // The radius does not depend on where the origin lies: measure from P so
  // that survey coordinates of millions of metres keep their digits.
  x1 -= px;
  x2 -= px;
  x3 -= px;
  x4 -= px;
  y1 -= py;
  y2 -= py;
  y3 -= py;
  y4 -= py;
  const double m1 = (y2 - y1) / (x2 - x1);
  const double c1 = y1 - m1 * x1;
  const double m2 = (y4 - y3) / (x4 - x3);
  const double c2 = y3 - m2 * x3;
  double k1 = s * std::sqrt(m1 * m1 + 1.0);
  if (x2 < x1) k1 = -k1;
  double k2 = s * std::sqrt(m2 * m2 + 1.0);
  if (x4 < x3) k2 = -k2;
  const double A = k2 - k1, B = c2 - c1, C = m1 - m2;
  const double D = k1 * C + m1 * A, E = m1 * B + c1 * C;
  const double F = -B, G = -E;  // P is the origin
  const double a = A * A + D * D - C * C;
  const double b = -2.0 * (F * A + G * D);
  const double c = F * F + G * G;
  const double disc = b * b - 4.0 * a * c;
  if (disc >= 0.0 && a != 0.0) {
    r = s * std::fabs((-b + std::sqrt(disc)) / (2.0 * a));
    status = 0;
  }
}

void TorvoFitWindow(TorvoStorage& t, int32_t s, int32_t e, double& x1, double& y1, double& x2,
                    double& y2) {
  const int32_t n = e - s + 1;
  if (std::fabs(t.Y[e] - t.Y[s]) <= std::fabs(t.X[e] - t.X[s])) {
    VelkoLineFit(&t.X[s], &t.Y[s], n, t.fitA, t.fitB);
    x1 = t.X[s];
    y1 = t.fitA + t.fitB * t.X[s];
    x2 = t.X[e];
    y2 = t.fitA + t.fitB * t.X[e];
  } else {
    VelkoLineFit(&t.Y[s], &t.X[s], n, t.fitA, t.fitB);
    x1 = t.fitA + t.fitB * t.Y[s];
    y1 = t.Y[s];
    x2 = t.fitA + t.fitB * t.Y[e];
    y2 = t.Y[e];
  }
}

bool TorvoStoreElement(TorvoStorage& t, float code, double x1, double y1, double x2, double y2) {
  if (t.elements >= kTorvoMaxElements) {
    t.capped = true;
    return false;
  }
  const int32_t k = ++t.elements;
  t.code[k] = code;
  t.p1x[k] = x1;
  t.p1y[k] = y1;
  t.p2x[k] = x2;
  t.p2y[k] = y2;
  t.t1x[k] = x1;
  t.t1y[k] = y1;
  t.t2x[k] = x2;
  t.t2y[k] = y2;
  t.mark[k] = 0.0f;
  return true;
}

namespace {

// Drops every straight whose first or last point lies in from..to.
void DropOverlapping(TorvoStorage& t, int32_t from, int32_t to) {
  for (int32_t v = std::max(from, 1); v <= std::min(to, t.N); ++v) {
    for (int32_t q = t.fromStart[v]; q < t.fromStart[v + 1]; ++q)
      t.flag[t.byFrom[q]] = kStraightDropped;
    for (int32_t q = t.toStart[v]; q < t.toStart[v + 1]; ++q) t.flag[t.byTo[q]] = kStraightDropped;
  }
}

// Points 2..N-1 grouped by a point number of their straight (first or last),
// counted into buckets 1..N.
void Bucket(const TorvoStorage& t, int32_t TorvoStraight::*end, std::vector<int32_t>& start,
            std::vector<int32_t>& members) {
  const int32_t n = t.N;
  start.assign(static_cast<size_t>(n) + 2, 0);
  for (int32_t k = 2; k <= n - 1; ++k) {
    const int32_t v = t.straight[k].*end;
    if (v >= 1 && v <= n) ++start[static_cast<size_t>(v) + 1];
  }
  for (int32_t v = 1; v <= n; ++v)
    start[static_cast<size_t>(v) + 1] += start[static_cast<size_t>(v)];
  members.resize(static_cast<size_t>(start[static_cast<size_t>(n) + 1]));
  std::vector<int32_t>& next = start;  // filled slot by slot, then moved back
  for (int32_t k = 2; k <= n - 1; ++k) {
    const int32_t v = t.straight[k].*end;
    if (v >= 1 && v <= n) members[static_cast<size_t>(next[static_cast<size_t>(v)]++)] = k;
  }
  for (int32_t v = n; v >= 1; --v)
    start[static_cast<size_t>(v)] = start[static_cast<size_t>(v) - 1];
  start[1] = 0;
}

void ChooseStraightsPlain(TorvoStorage& t, double minLength) {
  const int32_t n = t.N;
  for (;;) {
    int32_t best = 0;
    double longest = 0.0;
    for (int32_t k = 2; k <= n - 1; ++k)
      if (t.flag[k] == kStraightCandidate && t.straight[k].length > longest) {
        longest = t.straight[k].length;
        best = k;
      }
    if (best == 0 || longest < minLength) return;
    const int32_t from = t.straight[best].from, to = t.straight[best].to;
    for (int32_t k = 2; k <= n - 1; ++k) {
      const TorvoStraight& s = t.straight[k];
      if ((s.from >= from && s.from <= to) || (s.to >= from && s.to <= to))
        t.flag[k] = kStraightDropped;
    }
    t.flag[best] = kStraightChosen;
  }
}

}  // namespace

void TorvoChooseStraights(TorvoStorage& t, double minLength) {
  if (t.plainSearch) {
    ChooseStraightsPlain(t, minLength);
    return;
  }
  // The longest candidate each time, the first of equally long ones: the
  // candidates in one order by length (then point number), taken while
  // still candidates. Straights without length are never chosen, nor those
  // shorter than the minimum: the choice ends at the first of them.
  const int32_t n = t.N;
  t.byLength.clear();
  for (int32_t k = 2; k <= n - 1; ++k)
    if (t.flag[k] == kStraightCandidate && t.straight[k].length > 0.0 &&
        !(t.straight[k].length < minLength))
      t.byLength.push_back(k);
  std::sort(t.byLength.begin(), t.byLength.end(), [&](int32_t a, int32_t b) {
    const double la = t.straight[a].length, lb = t.straight[b].length;
    return la > lb || (la == lb && a < b);
  });
  Bucket(t, &TorvoStraight::from, t.fromStart, t.byFrom);
  Bucket(t, &TorvoStraight::to, t.toStart, t.byTo);
  for (const int32_t best : t.byLength) {
    if (t.flag[best] != kStraightCandidate) continue;
    if (t.straight[best].length < minLength) return;
    DropOverlapping(t, t.straight[best].from, t.straight[best].to);
    t.flag[best] = kStraightChosen;
  }
}

namespace {

double Capped(double r, double cap) {
  if (r > cap) return cap;
  if (r < -cap) return -cap;
  return r;
}

void ListStraights(TorvoStorage& t) {
  TorvoEmitListingLine(t);
  LineComposer(t.line).Text("   Nr      Lengde          R3          R5    Fra  Til   Kod");
  TorvoEmitListingLine(t);
  TorvoEmitListingLine(t);
  const int32_t n = t.N;
  for (int32_t k = 2; k <= n - 1; ++k) {
    double r3 = 0, r5 = 0, cx = 0, cy = 0;
    int32_t flag = 0;
    VelkoCircleThreePoints(t.X[k - 1], t.Y[k - 1], t.X[k], t.Y[k], t.X[k + 1], t.Y[k + 1], cx, cy,
                           r3, flag);
    const int32_t lo = k == 2 ? k - 1 : k - 2;
    const int32_t hi = k == n - 1 ? k + 1 : k + 2;
    VelkoCircleThreePoints(t.X[lo], t.Y[lo], t.X[k], t.Y[k], t.X[hi], t.Y[hi], cx, cy, r5, flag);
    if (r3 > 100000.0 || r3 < -100000.0) r3 = 0.0;
    if (r5 > 100000.0 || r5 < -100000.0) r5 = 0.0;
    const TorvoStraight& s = t.straight[k];
    LineComposer(t.line)
        .Int(5, k)
        .Fixed(12, 3, s.length)
        .Fixed(12, 3, r3)
        .Fixed(12, 3, r5)
        .Int(6, s.from)
        .Int(6, s.to)
        .Int(6, t.flag[k]);
    TorvoEmitListingLine(t);
  }
  TorvoEmitListingLine(t);
  LineComposer(t.line).Text("  Fra  Til   Nr           R");
  TorvoEmitListingLine(t);
  TorvoEmitListingLine(t);
}

// The listing replaces its file only when the run has written all of it.
struct ListingFile {
  std::string name;
  std::string temp;
  bool Open(const std::string& target) {
    name = target;
    const std::string native = platform::NativePath(target.c_str());
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : native.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? native : native.substr(slash + 1);
    if (base.empty()) return false;
    temp = platform::MakeUniqueFile(folder.c_str(), ("." + base + ".").c_str());
    if (temp.empty()) return false;
    return true;
  }
};

}  // namespace

double TorvoArcRadius(double mean, bool plan) {
  double r = mean;
  if (std::fabs(r) < kRadiusFloor) r = r < 0.0 ? -kRadiusFloor : kRadiusFloor;
  return Capped(r, plan ? kPlanRadiusCap : kProfileRadiusCap);
}

void TorvoArcsBetweenStraights(TorvoStorage& t) {
  const bool plan = t.mode == kTorvoModePlan;
  const double cap = plan ? kPlanRadiusCap : kProfileRadiusCap;
  const int32_t n = t.N;
  int32_t count = 0;
  double lastStation = 0.0;
  t.elements = 0;
  for (int32_t k = 2; k <= n - 1; ++k) {
    if (t.flag[k] != kStraightChosen) continue;
    const TorvoStraight& sk = t.straight[k];
    if (count == 0) {
      count = 1;
      if (plan) {
        if (!TorvoStoreElement(t, 0.0f, sk.x1, sk.y1, sk.x2, sk.y2)) return;
      } else {
        LineComposer(t.line).Fixed(10, 1, sk.y1).Fixed(10, 3, sk.x1);
        TorvoEmitLine(t);
        lastStation = sk.y1;
      }
    }
    int32_t j = k + 1;
    while (j <= n - 1 && t.flag[j] != kStraightChosen) ++j;
    if (j > n - 1) continue;
    const TorvoStraight& sj = t.straight[j];
    // An arc and the straight after it go in together, or not at all.
    if (plan && t.elements + 2 > kTorvoMaxElements) {
      t.capped = true;
      return;
    }
    double vx = 0.0, vy = 0.0;
    int32_t found = 0;
    ZolkOffsetIntersection(sk.x1, sk.y1, sk.x2, sk.y2, 0.0, sj.x1, sj.y1, sj.x2, sj.y2, 0.0, vx, vy,
                           found);
    if (!plan && (vy < sk.y1 || vy > sj.y2)) found = 0;
    double sum = 0.0;
    int32_t radii = 0;
    for (int32_t i = sk.to; i <= sj.from; ++i) {
      double r = 0.0;
      int32_t status = -1;
      TorvoTangentRadius(sk.x1, sk.y1, sk.x2, sk.y2, sj.x1, sj.y1, sj.x2, sj.y2, t.X[i], t.Y[i], r,
                         status);
      r = Capped(r, cap);
      if (t.listing) {
        LineComposer(t.line).Int(5, k).Int(5, j).Int(5, i).Fixed(12, 3, r);
        TorvoEmitListingLine(t);
      }
      if (status == 0) {
        sum += r;
        ++radii;
      }
    }
    double radius = radii > 0 ? sum / radii : 0.0;
    if (t.listing) {
      LineComposer(t.line).Blank(15).Fixed(12, 3, radius);
      TorvoEmitListingLine(t);
      TorvoEmitListingLine(t);
    }
    ++count;
    radius = TorvoArcRadius(radius, plan);
    if (plan) {
      const int32_t p = (sk.to + sj.from) / 2;
      TorvoStoreElement(t, static_cast<float>(radius), t.X[p], t.Y[p], 0.0, 0.0);
    }
    ++count;
    if (plan) {
      TorvoStoreElement(t, 0.0f, sj.x1, sj.y1, sj.x2, sj.y2);
    } else if (found == 1 && vy > lastStation) {
      LineComposer(t.line).Fixed(10, 1, vy).Fixed(10, 3, vx).Fixed(10, 0, std::fabs(radius));
      TorvoEmitLine(t);
      lastStation = vy;
    }
  }
}

namespace {

// A turn of half a circle or more between two chosen straights (a loop, a
// hairpin) cannot be the one arc that goes between them.
bool TurnTooLarge(const TorvoStorage& t) {
  int32_t previous = 0;
  for (int32_t k = 2; k <= t.N - 1; ++k) {
    if (t.flag[k] != kStraightChosen) continue;
    if (previous != 0 && std::fabs(VelkoTotalTurn(t.X, t.Y, t.straight[previous].from,
                                                  t.straight[k].to)) >= kHalfTurn)
      return true;
    previous = k;
  }
  return false;
}

}  // namespace

void TorvoRun(const int32_t& mode, const char* listing, int32_t listingLen, const double& minLength,
              const double& maxDeviation, const double& startStation, const double& radiusLimit,
              int32_t& elementCount, int32_t& status) {
  TorvoStorage& t = TorvoStore();
  if (mode != kTorvoModePlan && mode != kTorvoModeProfile) {
    status = kTorvoModeRefused;
    elementCount = 0;
    return;
  }
  t.mode = mode;
  VelkoBlankLine(t.line);
  t.line[kLineLen] = '\0';

  // 1. Listing: the name up to its first NUL, at most 256 characters,
  // without trailing blanks.
  std::string name;
  for (int32_t k = 0; listing && k < listingLen && k < kTorvoListingNameLen && listing[k]; ++k)
    name += listing[k];
  while (!name.empty() && name.back() == ' ') name.pop_back();
  ListingFile file;
  t.listing = nullptr;
  if (!name.empty()) {
    if (file.Open(name)) t.listing = platform::OpenFile(file.temp.c_str(), "wt");
    if (!t.listing) {
      if (!file.temp.empty()) platform::RemoveFile(file.temp.c_str());
      status = kTorvoListingFailed;
      return;
    }
  }
  status = kTorvoDone;

  // 2. and 3. Start and intake.
  t.dev2 = maxDeviation * maxDeviation;
  // Held in single precision; a limit beyond its range means every arc.
  t.radiusLimit = std::fabs(radiusLimit) > FLT_MAX ? (radiusLimit > 0 ? HUGE_VALF : -HUGE_VALF)
                                                   : static_cast<float>(radiusLimit);
  t.capped = false;
  // A window whose points fix no slope keeps the line before it; the first
  // such window of a run starts from none, whatever an earlier run left.
  t.fitA = 0.0;
  t.fitB = 0.0;
  elementCount = 0;
  t.N = 0;
  long dropped = 0;
  for (;;) {
    double x = 0.0, y = 0.0, z = 0.0;
    int32_t flag = 0;
    TorvoPointTrampoline(x, y, z, flag);
    if (flag != 0) break;
    // A point past the store, or one without usable coordinates (NaN,
    // infinity, far beyond any survey), is left out and reported.
    if (t.N >= kTorvoUsablePoints || !VelkoUsableCoordinate(x) || !VelkoUsableCoordinate(y)) {
      ++dropped;
      continue;
    }
    ++t.N;
    t.X[t.N] = x;
    t.Y[t.N] = y;
    t.flag[t.N] = kStraightCandidate;
  }
  if (dropped > 0) {
    status = kTorvoPointsDropped;
    platform::TraceF("CalcTorvo: %ld points were not used (past the %d th or not finite)", dropped,
                     kTorvoUsablePoints);
  }
  // The ends have no straight of their own; a later search must not find
  // an earlier run's there.
  for (int32_t k : {1, t.N}) {
    if (k < 1) continue;
    t.straight[k] = TorvoStraight{};
    t.straight[k].from = t.straight[k].to = k;
  }

  // 4. to 8.
  if (t.plainSearch)
    TorvoLongestStraightsPlain(t);
  else
    TorvoLongestStraights(t);
  TorvoChooseStraights(t, minLength);
  if (t.mode == kTorvoModePlan && TurnTooLarge(t)) {
    // No result lines: an alignment that misses the loop would pass for
    // the track.
    t.elements = 0;
    status = kTorvoTurnTooLarge;
    platform::Trace("CalcTorvo: the track turns half a circle or more between two straights");
    if (t.listing) {
      std::fclose(t.listing);
      t.listing = nullptr;
      platform::RemoveFile(file.temp.c_str());
    }
    return;
  }
  if (t.listing) ListStraights(t);
  TorvoArcsBetweenStraights(t);

  // 9. Records.
  const bool plan = t.mode == kTorvoModePlan;
  if (plan) {
    LineComposer(t.line).Text("90 ZOLK-2101");
    TorvoEmitLine(t);
    for (int32_t r = 91; r <= 93; ++r) {
      LineComposer(t.line).Int(2, r);
      TorvoEmitLine(t);
    }
    LineComposer(t.line).Text("01 - 1 ").Fixed(12, 3, startStation);
    TorvoEmitLine(t);
  }
  elementCount = TorvoElementPass(t, t.radiusLimit);
  if (plan) {
    LineComposer(t.line).Int(2, 99);
    TorvoEmitLine(t);
    LineComposer(t.line).Text("90 ZOLK-SLUT");
    TorvoEmitLine(t);
  }
  if (t.capped && status == kTorvoDone) status = kTorvoElementsCapped;
  if (t.capped) platform::Trace("CalcTorvo: the element store is full; the alignment ends early");
  if (t.listing) {
    const bool ok = std::fclose(t.listing) == 0;
    t.listing = nullptr;
    if (!ok || platform::RenameFile(file.temp.c_str(), file.name.c_str()) != 0) {
      platform::RemoveFile(file.temp.c_str());
      if (status == kTorvoDone) status = kTorvoListingFailed;
    }
  }
}

}  // namespace fitting
