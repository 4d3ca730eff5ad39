// Utilities on alignments and point lists.
#include <survey/AlignmentUtilities.h>

#include <cmath>
#include <utility>

#include <base/DT_Int.h>
#include <base/DT_Punkt.h>
#include <base/Streng.h>
#include <base/geomhelp.h>
#include <geometry/CqPolyLine.h>
#include <survey/CqSporopPointList.h>

namespace survey {

namespace {

constexpr double kTolerance = 1e-9;
// The sagitta used for a limit of (almost) 0.
constexpr double kMinSagitta = 0.0001;
// Halving stops once the alignment holds this many elements, so that a
// limit of 0 or an arc of a huge angle cannot split without end.
constexpr int kMaxChords = 100000;
// Heights are spread over at least this much plan length.
constexpr double kMinTotalLength = 1e-6;
// A vertical direction as a slope in per cent.
constexpr double kVerticalSlopePercent = 200.0;

DT_Punkt* PointAt(DT_Nodeliste* points, int index) {
  return static_cast<DT_Punkt*>(points->GetIndex(index));
}

void Emit(DT_Nodeliste* points, DT_Nodeliste* out, DT_Nodeliste* indexes, int index, int* last) {
  DT_Punkt* p = PointAt(points, index);
  out->LeggTil(new DT_Punkt((*p)[0], (*p)[1], (*p)[2]));
  if (indexes != nullptr) indexes->LeggTil(new DT_Int(index));
  *last = index;
}

double PlanLength(CqPolyElement* e) {
  return geomhelp::DistPlan(e->StartPoint()->Get(), e->EndPoint()->Get());
}

}  // namespace

// Each arc or parameter arc is halved while its included angle (length / radius) reaches maxAngle
// or its sagitta exceeds the limit. The second half is inserted after it, and the shortened first
// half is tested again at the same position. Every element that is not split, including every
// finished half and every non-arc element, becomes straight: both radii and its parameter are set
// to 0 and CalcLength recomputes its length. Returns 1 only when some arc was split.
int ArcsToChords(CqPolyLine* alignment, double maxSagitta, double maxAngle) {
  if (alignment == nullptr || alignment->GetCount() == 0) return 0;
  // A negative limit counts by its size, and one within the tolerance of 0 becomes kMinSagitta.
  double d = std::fabs(maxSagitta);
  if (d <= kTolerance) d = kMinSagitta;
  bool splitAny = false;
  const DT_Double zero(0.0);
  for (int pos = 0; pos < alignment->GetCount();) {
    auto* e = static_cast<CqPolyElement*>(alignment->DT_Nodeliste::GetIndex(pos));
    const int type = e->ElementType();
    bool split = false;
    if (type == CqPolyElement::kArc || type == CqPolyElement::kParameterArc) {
      e->TransParameter(&zero);
      const double radius = e->StartRadius()->Abs();
      const double length = e->Length()->Get();
      const double angle = length / radius;
      DT_Punkt centre(0.0, 0.0, 0.0);
      e->ArcCenter(&centre);
      // Radius minus the centre's distance from the chord: a radius of 100 with the centre 99.5
      // from the chord gives a sagitta of 0.5.
      const double sagitta =
          radius - std::fabs(geomhelp::SignedDist3D(e->StartPoint()->Get(), e->EndPoint()->Get(),
                                                    centre.Get(), nullptr, nullptr));
      // Once the alignment holds kMaxChords elements no arc is split any more, and an arc still
      // too large is straightened as it stands.
      if ((geomhelp::StorreEllerLik(angle, maxAngle, kTolerance) ||
           geomhelp::StorreEnn(sagitta, d, kTolerance)) &&
          alignment->GetCount() < kMaxChords) {
        // Split at the middle station: a start station of 200 and a length of 50 put the split at
        // 225, with each half 25 long.
        DT_Double middle(e->StartSTA()->Get() + length / 2.0);
        DT_Punkt at(0.0, 0.0, 0.0);
        e->PosAtStation(&at, nullptr, &middle, nullptr);
        const DT_Double half(length / 2.0);
        // The copy of e becomes the second half, from the midpoint to e's old end point.
        auto* second = new CqPolyElement(e);
        second->StartPoint(&at);
        second->Length(&half);
        second->StartSTA(&middle);
        // If the insert fails, the copy is deleted and e stays whole, to be straightened below.
        if (alignment->Insert(second, pos + 1) != 0) {
          // e becomes the first half; pos does not advance, so the next pass tests this half
          // again.
          e->Length(&half);
          e->EndPoint(&at);
          e->EndSTA(&middle);
          split = splitAny = true;
        } else {
          delete second;
        }
      }
    }
    if (!split) {
      e->StartRadius(&zero);
      e->EndRadius(&zero);
      e->TransParameter(&zero);
      e->CalcLength(1);
      ++pos;
    }
  }
  // Element numbers are renewed only after a split, but the stations are always recomputed.
  if (splitAny) alignment->ResetElemNumbers(1, 1, 0);
  alignment->ResetSTA(nullptr, 1, 1);
  return splitAny ? 1 : 0;
}

// Returns the largest distance of the points strictly between a and b from the line through points
// a and b. An end index out of range falls back to the list's first or last point. Returns 0 for
// adjacent ends, for ends at one plan position or when any point is missing.
double MaxChordDeviation(DT_Nodeliste* points, int a, int b) {
  const int count = points->Antall();
  if (a < 0 || a > count - 1) a = 0;
  if (b < 0 || b > count - 1) b = count - 1;
  if (b - a <= 1) return 0.0;
  DT_Punkt* first = PointAt(points, a);
  DT_Punkt* last = PointAt(points, b);
  if (first == nullptr || last == nullptr) return 0.0;
  if (geomhelp::Lik(geomhelp::DistPlan(first->Get(), last->Get()), 0.0, kTolerance)) return 0.0;
  double max = 0.0;
  for (int k = a + 1; k < b; ++k) {
    DT_Punkt* p = PointAt(points, k);
    if (p == nullptr) return 0.0;
    const double dev =
        std::fabs(geomhelp::SignedDist3D(first->Get(), last->Get(), p->Get(), nullptr, nullptr));
    if (dev > max) max = dev;
  }
  return max;
}

// Grows a chord from point i while every point under it lies within the tolerance, emits the
// chord's ends once each, then starts again. out and indexes are emptied first, so they hold only
// this call's result. Returns 1 when something was emitted, and 0 with out empty for fewer than
// two points.
int ThinPoints(DT_Nodeliste* points, DT_Nodeliste* out, double tolerance, DT_Nodeliste* indexes) {
  if (points == nullptr || out == nullptr) return 0;
  out->SlettAlleIListen(1);
  if (indexes != nullptr) indexes->SlettAlleIListen(1);
  const int count = points->Antall();
  if (count < 2) return 0;
  const double tol = std::fabs(tolerance);
  int i = 0, j = 1, last = -1;
  while (i < count && j < count) {
    double d = 0.0;
    while (tol > d && j < count) {
      d = MaxChordDeviation(points, i, j);
      if (tol > d) ++j;
    }
    // The next chord starts at the first point that broke the tolerance.
    const int k = j - 1;
    if (k > i || last < 0) {
      if (i > last) Emit(points, out, indexes, i, &last);
      if (k > last) Emit(points, out, indexes, k, &last);
    }
    i = j;
    j = j + 1;
  }
  // The last point always closes the thinned list.
  if (count - 1 > last) Emit(points, out, indexes, count - 1, &last);
  return out->Antall() > 0 ? 1 : 0;
}

// The profile's x is each point's plan distance from the first point, not the running length along
// the points. Its y is the point's height and its z is 0.
int ProfileFromPoints(DT_Nodeliste* points, DT_Nodeliste* out) {
  if (points == nullptr || out == nullptr) return 0;
  out->SlettAlleIListen(1);
  if (points->Antall() < 2) return 0;
  auto* first = static_cast<DT_Punkt*>(points->AktiverForste());
  out->LeggTil(new DT_Punkt(0.0, (*first)[2], 0.0));
  for (auto* h = points->AktiverNeste(); h != nullptr; h = points->AktiverNeste()) {
    auto* p = static_cast<DT_Punkt*>(h);
    out->LeggTil(new DT_Punkt(geomhelp::DistPlan(first->Get(), p->Get()), (*p)[2], 0.0));
  }
  return 1;
}

// Puts the joints strictly between element a and element b on one straight grade, from a's start
// height to b's end height, in proportion to the plan length run up to each joint. The two outer
// heights stay as they are. Returns 0 for fewer than two elements, for a range that clamps to a
// single element or for a total plan length below kMinTotalLength. With plan lengths 10, 20 and
// 10, from 100 to 108, the joints get heights 102 and 106.
int InterpolateHeights(CqPolyLine* alignment, int a, int b) {
  if (alignment == nullptr) return 0;
  if (b < a) std::swap(a, b);
  const int lastIndex = alignment->GetCount() - 1;
  if (a < 0) a = 0;
  if (b > lastIndex) b = lastIndex;
  if (a >= b || alignment->GetCount() <= 1) return 0;
  auto element = [alignment](int i) {
    return static_cast<CqPolyElement*>(alignment->DT_Nodeliste::GetIndex(i));
  };
  double total = 0.0;
  for (int i = a; i <= b; ++i) total += PlanLength(element(i));
  if (total < kMinTotalLength) return 0;
  const double z0 = (*element(a)->StartPoint())[2];
  const double dz = (*element(b)->EndPoint())[2] - z0;
  double sum = 0.0;
  double previousEnd = z0;
  for (int i = a; i <= b; ++i) {
    CqPolyElement* e = element(i);
    // Each start height is copied from the previous element's end height, so the joints stay
    // continuous.
    if (i > a) (*e->StartPoint())[2] = previousEnd;
    // The end height of element b is not written: it is the target of the grade.
    if (i < b) {
      sum += PlanLength(e);
      (*e->EndPoint())[2] = z0 + dz * sum / total;
    }
    previousEnd = (*e->EndPoint())[2];
  }
  return 1;
}

void ReverseListOrder(DT_Nodeliste* list) { ReversePointList(list); }

Streng* LoadResourceString(int id) {
  auto* text = new Streng(static_cast<const char*>(nullptr));
  LoadResourceStringInto(text, id);
  return text;
}

// The id is not used: a given string is set empty and 0 is returned.
int LoadResourceStringInto(Streng* text, int) {
  if (text != nullptr) text->Init("");
  return 0;
}

// Returns the absolute difference of the two directions' slopes in per cent (100 times the
// tangent). Angles of atan(0.02) and atan(0.05) give 3. A direction whose cosine is within the
// tolerance of 0 counts as plus or minus 200 per cent, by the sign of its sine.
double SlopeDifferencePercent(double angle1, double angle2) {
  auto slope = [](double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    if (std::fabs(c) > kTolerance) return 100.0 * s / c;
    return s < 0.0 ? -kVerticalSlopePercent : kVerticalSlopePercent;
  };
  return std::fabs(slope(angle2) - slope(angle1));
}

}  // namespace survey
