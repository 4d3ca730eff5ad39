/*
 * Holds DT_Punkt points in an owning DT_Nodeliste, treated as a polyline ordered along x or y.
 * Several methods walk the list with AktiverForste and GetNeste, so they move the shared cursor:
 * EkstremalPunkter, the interpolation search, Init on the source list, and GetNearestTo before it
 * restores the index. Interpoler finds a crossing on one segment. InterpolerLangs applies it to
 * each neighbouring pair, and Klipp uses it to cut the line at x limits.
 */
#include <base/DT_PointList.h>

#include <new>

#include "TypedList.h"

DT_PointList::DT_PointList(int autoSlett) : DT_Nodeliste(autoSlett) {}
DT_PointList::~DT_PointList() = default;

int DT_PointList::GetNeste(DT_Punkt** out) { return basetypes_detail::GetAktivAs(*this, out, 1); }

int DT_PointList::GetForrige(DT_Punkt** out) {
  return basetypes_detail::GetAktivAs(*this, out, -1);
}

int DT_PointList::GetIndex(DT_Punkt** out, int index) {
  return basetypes_detail::GetIndexAs(*this, out, index);
}

// Appends a copy of every point of other and leaves other's cursor wherever the walk ends. A
// failed allocation returns 0 and keeps the copies made so far.
int DT_PointList::Init(DT_PointList* other) {
  if (!other) return ErrCode(-1);
  for (HovedObjekt* p = other->AktiverForste(); p; p = other->AktiverNeste()) {
    DT_Punkt* copy = new (std::nothrow) DT_Punkt(static_cast<DT_Punkt*>(p));
    if (!copy) return 0;
    LeggTil(copy);
  }
  return 1;
}

int DT_PointList::EkstremalPunkter(DT_Double* xMin, DT_Double* xMax, DT_Double* yMin,
                                   DT_Double* yMax, DT_Double* zMin, DT_Double* zMax) {
  // With no points these start values are written out unchanged, so each minimum is 9999999999 and
  // each maximum is -9999999999.
  double lo[3] = {9999999999.0, 9999999999.0, 9999999999.0};
  double hi[3] = {-9999999999.0, -9999999999.0, -9999999999.0};
  AktiverForste();
  DT_Punkt* p = nullptr;
  while (GetNeste(&p)) {
    for (int i = 0; i < 3; ++i) {
      const double v = (*p)[i];
      if (v < lo[i]) lo[i] = v;
      if (v > hi[i]) hi[i] = v;
    }
  }
  if (xMin) xMin->Init(lo[0]);
  if (xMax) xMax->Init(hi[0]);
  if (yMin) yMin->Init(lo[1]);
  if (yMax) yMax->Init(hi[1]);
  if (zMin) zMin->Init(lo[2]);
  if (zMax) zMax->Init(hi[2]);
  return 1;
}

namespace {

// Interpolation along coordinate k (0 x, 1 y) between two points; the other
// plan coordinate follows, z becomes 0.
int Interpoler(DT_Punkt* out, DT_Punkt* first, DT_Punkt* second, DT_Double* at, int k) {
  // Example: first (0,0), second (10,20), at 5, k 0 gives other = 0 + 5*20/10 = 10, so out is
  // (5,10,0). The result is 0 when a pointer is null, v lies outside the segment, or the segment
  // has no extent along k.
  if (!out || !first || !second || !at) return 0;
  const int j = 1 - k;
  DT_Punkt* a = first;
  DT_Punkt* b = second;
  // Ordering the pair by coordinate k lets a segment that runs backwards match as well.
  if ((*second)[k] < (*first)[k]) {
    a = second;
    b = first;
  }
  const double v = at->Get();
  if (!((*a)[k] <= v && v <= (*b)[k])) return 0;
  const double span = (*b)[k] - (*a)[k];
  if (span == 0.0) return 0;
  const double other = (*a)[j] + (v - (*a)[k]) * ((*b)[j] - (*a)[j]) / span;
  if (k == 0)
    out->Init(v, other, 0.0);
  else
    out->Init(other, v, 0.0);
  return 1;
}

}  // namespace

int DT_PointList::InterpolerMHP_X(DT_Punkt* out, DT_Punkt* first, DT_Punkt* second, DT_Double* x) {
  return Interpoler(out, first, second, x, 0);
}

int DT_PointList::InterpolerMHP_Y(DT_Punkt* out, DT_Punkt* first, DT_Punkt* second, DT_Double* y) {
  return Interpoler(out, first, second, y, 1);
}

namespace {

// Walks the neighbouring pairs of points from the first one on until the
// interpolation between a pair succeeds; false when none does.
template <class Interpolate>
bool InterpolerLangs(DT_PointList& list, Interpolate interpolate) {
  DT_Punkt* prev = nullptr;
  DT_Punkt* p = nullptr;
  list.AktiverForste();
  while (list.GetNeste(&p)) {
    if (prev && interpolate(prev, p)) return true;
    prev = p;
  }
  return false;
}

}  // namespace

// Unlike the Y variant, this reports bad arguments as ErrorKode(-1) and no crossing as
// ErrorKode(-2), not as 0.
int DT_PointList::InterpolerMHP_X(DT_Punkt* out, DT_Double* x) {
  if (!out || !x) return ErrorKode(-1);
  auto par = [&](DT_Punkt* a, DT_Punkt* b) { return InterpolerMHP_X(out, a, b, x); };
  return InterpolerLangs(*this, par) ? 1 : ErrorKode(-2);
}

int DT_PointList::InterpolerMHP_Y(DT_Punkt* out, DT_Double* y) {
  if (!out || !y) return 0;
  auto par = [&](DT_Punkt* a, DT_Punkt* b) { return InterpolerMHP_Y(out, a, b, y); };
  return InterpolerLangs(*this, par) ? 1 : 0;
}

// Only the x limits are used, and the two y arguments are ignored. A missing limit falls back to
// ±99999999.
int DT_PointList::Klipp(DT_Double* xLow, DT_Double*, DT_Double* xHigh, DT_Double*) {
  DT_Double low(xLow ? xLow->Get() : -99999999.0);
  DT_Double high(xHigh ? xHigh->Get() : 99999999.0);
  if (Antall() == 0) return 0;
  DT_Punkt cross;

  // Start: the first segment that holds the low limit gives the new first
  // point; the points before it go.
  if ((*static_cast<DT_Punkt*>(Forste()))[0] < low.Get()) {
    int k = 0;
    bool found = false;
    for (; k + 1 < Antall(); ++k) {
      // The points are looked up by index, so each call repositions the cursor.
      DT_Punkt* a = static_cast<DT_Punkt*>(DT_Nodeliste::GetIndex(k));
      DT_Punkt* b = static_cast<DT_Punkt*>(DT_Nodeliste::GetIndex(k + 1));
      if (InterpolerMHP_X(&cross, a, b, &low)) {
        a->Init(&cross);
        found = true;
        break;
      }
    }
    // Example: x values 0, 5, 10 with low 7. Segment 0 fails, and segment 1 holds 7, so point 1
    // becomes x 7 and one point goes. With no crossing, all points but the last go.
    const int remove = found ? k : Antall() - 1;
    for (int i = 0; i < remove; ++i) delete TaUtForste();
  }

  // End: the last segment that holds the high limit gives the new last
  // point; the points after it go.
  if ((*static_cast<DT_Punkt*>(Siste()))[0] > high.Get()) {
    int k = Antall() - 1;
    bool found = false;
    for (; k >= 1; --k) {
      DT_Punkt* a = static_cast<DT_Punkt*>(DT_Nodeliste::GetIndex(k - 1));
      DT_Punkt* b = static_cast<DT_Punkt*>(DT_Nodeliste::GetIndex(k));
      if (InterpolerMHP_X(&cross, a, b, &high)) {
        b->Init(&cross);
        found = true;
        break;
      }
    }
    // Example: x values 0, 5, 10 with high 7. The walk starts at k 2, point 2 becomes x 7 and
    // three points stay. With no crossing, only the first point stays.
    const int keep = found ? k + 1 : 1;
    while (Antall() > keep) {
      AktiverSiste();
      delete TaUtAktiv();
    }
  }
  return 1;
}

int DT_PointList::GetNearestTo(DT_Punkt* target, DT_Punkt* out, DT_Int* index, int mode) {
  if (!target) return ErrCode(-2);
  if (!out) return ErrCode(-3);
  // The cursor index is saved here and restored on every non-error return, so the walk does not
  // disturb a caller's position.
  const int saved = Index();
  if (Antall() == 0) {
    Aktiver(saved);
    return ErrCode(-1);
  }
  DT_Double best(999999999999.0);
  DT_Double d;
  int bestIndex = -1;
  int i = 0;
  AktiverForste();
  DT_Punkt* p = nullptr;
  while (GetNeste(&p)) {
    p->AvstandTil(target, mode, &d);
    // The test uses a strict comparison with tolerance, so among points at equal distance the
    // first one keeps out and index.
    if (d.MindreEnn(&best, 1e-9)) {
      out->Init(p);
      best.Init(d.Get());
      bestIndex = i;
    }
    ++i;
  }
  // No point nearer than the start distance leaves the index unsettled:
  // it is then not written.
  if (index && bestIndex >= 0) index->Init(bestIndex);
  Aktiver(saved);
  // The result is 1 even when no point beat the start distance; out is then left untouched.
  return 1;
}
