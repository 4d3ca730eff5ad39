// Text dumps of value and point lists, and the routines that nothing
// exports: segment regressions, an iterative circle fit, interval search and
// the vertical coordinates of measured points.
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <analysis/primitives.h>
#include <base/B_Sirkel2.h>
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/WinQds.h>
#include <platform/files.h>
#include <platform/numfmt.h>

#include "primitives_internal.h"

namespace {

// A dump file in text mode, or none (no path, or it cannot be created).
class DumpFile {
 public:
  // With a NULL path no file is opened, and a file that cannot be created leaves the handle NULL
  // too; either way Open() is false.
  explicit DumpFile(const char* path)
      : file_(path != nullptr ? platform::OpenFile(path, "w") : nullptr) {}
  ~DumpFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  DumpFile(const DumpFile&) = delete;
  DumpFile& operator=(const DumpFile&) = delete;
  bool Open() const { return file_ != nullptr; }
  // Writes to the handle without a check; every caller tests Open() first.
  void Put(const std::string& line) { std::fputs(line.c_str(), file_); }

 private:
  std::FILE* file_;
};

// Casts to DT_Double without a check, so the list must hold DT_Double elements.
double ValueOf(HovedObjekt* h) { return static_cast<DT_Double*>(h)->Get(); }

}  // namespace

// Unlike the other dumps, this one writes nothing when no file is open: there is no trace
// fallback. It walks with the list's cursor and numbers lines from 0.
extern "C" void ShowIntListe(DT_Nodeliste* list, const char* path) {
  if (list == nullptr) return;
  DumpFile file(path);
  if (!file.Open()) return;
  int i = 0;
  for (HovedObjekt* h = list->AktiverForste(); h != nullptr; h = list->AktiverNeste(), ++i)
    file.Put(platform::FormatString("i=%d p=%d\n", i, static_cast<DT_Int*>(h)->Get()));
}

// Stops at the first position with no element; without a file each value goes to the trace
// instead.
extern "C" void ShowDoubleListe(DT_Nodeliste* list, const char* path) {
  if (list == nullptr) return;
  DumpFile file(path);
  const int count = list->Antall();
  for (int i = 0; i < count; ++i) {
    HovedObjekt* h = list->GetIndex(i);
    if (h == nullptr) return;
    if (file.Open())
      file.Put(platform::FormatString("i=%d p=%f\n", i, ValueOf(h)));
    else
      WINQDS01_TRACE1("i=%d p=%f", i, ValueOf(h));
  }
}

// Runs to the shorter list's count and skips positions where either list has no element rather
// than stopping.
extern "C" void ShowTwoDoubleLists(DT_Nodeliste* list1, DT_Nodeliste* list2, const char* path) {
  if (list1 == nullptr || list2 == nullptr) return;
  DumpFile file(path);
  const int count = std::min(list1->Antall(), list2->Antall());
  for (int i = 0; i < count; ++i) {
    HovedObjekt* a = list1->GetIndex(i);
    HovedObjekt* b = list2->GetIndex(i);
    if (a == nullptr || b == nullptr) continue;
    if (file.Open())
      file.Put(platform::FormatString("%d %f %f\n", i, ValueOf(a), ValueOf(b)));
    else
      WINQDS01_TRACE1("i=%d %f %f", i, ValueOf(a), ValueOf(b));
  }
}

// Writes all three coordinates of each point and stops at the first missing one.
extern "C" void ShowPointListe(DT_Nodeliste* list, const char* path) {
  if (list == nullptr) return;
  DumpFile file(path);
  const int count = list->Antall();
  for (int i = 0; i < count; ++i) {
    auto* p = static_cast<DT_Punkt*>(list->GetIndex(i));
    if (p == nullptr) return;
    if (file.Open())
      file.Put(platform::FormatString("i=%d x=%f y=%f z=%f\n", i, (*p)[0], (*p)[1], (*p)[2]));
    else
      WINQDS01_TRACE1("i=%d x=%f y=%f z=%f", i, (*p)[0], (*p)[1], (*p)[2]);
  }
}

namespace survan {

// Each consecutive pair of split indexes bounds one segment, from inclusive and to exclusive.
// Splits 0, 10, 25 give segments 0..9 and 10..24; fewer than two splits write nothing.
void ShowSegmentRegressions(DT_Nodeliste* splits, DT_Nodeliste* x, DT_Nodeliste* y,
                            const char* path1, const char* path2) {
  if (splits == nullptr || x == nullptr || y == nullptr) return;
  DumpFile fitted(path1);
  DumpFile ends(path2);
  std::vector<int> at;
  for (HovedObjekt* h = splits->AktiverForste(); h != nullptr; h = splits->AktiverNeste())
    at.push_back(static_cast<DT_Int*>(h)->Get());
  for (std::size_t k = 0; k + 1 < at.size(); ++k) {
    const int from = at[k], to = at[k + 1];
    double a = 0, b = 0, r = 0, sse = 0;
    // RegrLists fills an empty x list with 0, 1, 2, ..., so the caller's x list can grow here.
    RegrLists(x, y, &a, &b, &r, &sse, from, to);
    for (int i = from; i < to; ++i) {
      HovedObjekt* h = x->GetIndex(i);
      if (h == nullptr) break;
      const std::string line =
          platform::FormatString("%d %f %f\n", i, ValueOf(h), b * ValueOf(h) + a);
      if (fitted.Open())
        fitted.Put(line);
      else
        WINQDS01_TRACE1("%d %f %f", i, ValueOf(h), b * ValueOf(h) + a);
    }
    // Only the two ends of each segment, from and to - 1, go to the second output.
    for (int i : {from, to - 1}) {
      HovedObjekt* h = x->GetIndex(i);
      if (h == nullptr) continue;
      if (ends.Open())
        ends.Put(platform::FormatString("%f %f\n", ValueOf(h), b * ValueOf(h) + a));
      else
        WINQDS01_TRACE1("%f %f", ValueOf(h), b * ValueOf(h) + a);
    }
  }
}

// Needs at least three pairs and non-NULL outputs, else -1 with nothing written.
int FitCircleIterative(int n, const double (*xy)[2], double* cx, double* cy, double* radius) {
  constexpr int kMaxIterations = 64;
  constexpr double kSettled = 1e-6;
  if (n < 3 || xy == nullptr || cx == nullptr || cy == nullptr || radius == nullptr) return -1;
  // The middle index is n / 2 - 1 but never below 1: n = 3 gives 1, n = 4 gives 1, n = 10 gives 4.
  const int mid = n / 2 - 1 > 0 ? n / 2 - 1 : 1;
  DT_Punkt b(xy[0][0], xy[0][1], 0.0), c(xy[mid][0], xy[mid][1], 0.0),
      d(xy[n - 1][0], xy[n - 1][1], 0.0);
  B_Sirkel2 start;
  // The circle through the three points only seeds the centre; its radius is not used.
  start.SirkelGjennomTrePunkter(&b, &c, &d);
  WINQDS01_TRACE1("CIRC: bx=%f by=%f cx=%f cy=%f dx=%f dy=%f", b[0], b[1], c[0], c[1], d[0], d[1]);
  // Each step moves the centre to the points' centroid plus the mean
  // distance along the mean direction from the points to the centre.
  double mx = 0.0, my = 0.0;
  for (int i = 0; i < n; ++i) {
    mx += xy[i][0];
    my += xy[i][1];
  }
  mx /= n;
  my /= n;
  double x0 = start[0], y0 = start[1];
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    double r = 0.0, gx = 0.0, gy = 0.0;
    for (int i = 0; i < n; ++i) {
      const double dx = x0 - xy[i][0], dy = y0 - xy[i][1];
      const double dist = std::sqrt(dx * dx + dy * dy);
      // Points within 1e-6 of the current centre add nothing, yet still count in the division by n
      // below.
      if (!(dist > kSettled)) continue;
      r += dist;
      gx += dx / dist;
      gy += dy / dist;
    }
    r /= n;
    gx /= n;
    gy /= n;
    // New centre = centroid + mean distance × mean unit vector from the points towards the old
    // centre.
    const double x1 = mx + r * gx, y1 = my + r * gy;
    *radius = r;
    // Settled when both coordinates move by at most 1e-6; the returned count is the iteration
    // index, so a first step that settles returns 0.
    const bool settled = std::fabs(x1 - x0) <= kSettled && std::fabs(y1 - y0) <= kSettled;
    x0 = x1;
    y0 = y1;
    *cx = x0;
    *cy = y0;
    if (settled) return iteration;
  }
  return -1;
}

// Binary search on an ascending list that returns the upper end of the interval holding value.
// With 0, 10, 20, 30: -1 gives -1, 0 gives 1, 10 gives 1, 15 gives 2, and 30 or more gives 3.
int FindIntervalIndex(DT_Nodeliste* list, double value) {
  if (list == nullptr || list->Antall() == 0) return -1;
  const int last = list->Antall() - 1;
  auto at = [list](int i) { return ValueOf(list->GetIndex(i)); };
  if (value < at(0)) return -1;
  if (value >= at(last)) return last;
  int lo = 0, hi = last;
  while (lo + 1 < hi) {
    const int mid = (lo + hi) / 2;
    if (value > at(mid))
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

// Walks both lists in step up to the shorter one and appends to out without clearing it. The
// station becomes x and the point's z becomes y.
void CreateVerticalCoordinateList(DT_Nodeliste* points, DT_Nodeliste* stations, DT_Nodeliste* out) {
  if (points == nullptr || stations == nullptr || out == nullptr) return;
  HovedObjekt* p = points->AktiverForste();
  HovedObjekt* s = stations->AktiverForste();
  for (; p != nullptr && s != nullptr; p = points->AktiverNeste(), s = stations->AktiverNeste())
    out->LeggTil(new DT_Punkt(ValueOf(s), (*static_cast<DT_Punkt*>(p))[2], 0.0));
}

}  // namespace survan
