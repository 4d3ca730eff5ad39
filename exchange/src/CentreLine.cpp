// The centre line after a point load: every list sorted along the track, a
// missing centre line made from the rails, and the lists turned when the
// survey was read from its far end.
#include "CentreLine.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include <base/DT_Double.h>
#include <exchange/Railex.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>
#include <platform/cstring.h>
#include <survey/CqSporopPoint.h>
#include <survey/TraceDebug.h>

#include "PartnerIndex.h"
#include "RailexState.h"

namespace railex {

namespace {

// Two points are equal when their coordinates differ by less than this in
// sum; so is the reference point and the origin.
constexpr double kSameTolerance = 1e-9;
// A radius at or beyond this (either sign) is a curve.
constexpr double kRadiusTolerance = 1e-9;
// The distance that stands for a missing point in the direction check.
constexpr double kNoDistance = 9999999.99;
// The cant code in millimetres per metre of height difference.
constexpr double kMillimetres = 1000.0;
// How many units of the heights' last binary place the cant may be off a
// whole millimetre and still be taken for it: the two heights' own rounding
// and that of their difference and product.
constexpr double kRoundingUnits = 4.0;
constexpr const char* kCalculatedCode = "C-%d";
constexpr const char* kCalculatedName = "[Calculated]";
// DT_Punkt::Lik over all three coordinates; AvstandTil in plan.
constexpr int kAllCoordinates = 0;
constexpr int kPlanOnly = 1;

CqSporopPoint* PointAt(HovedObjekt* h) { return static_cast<CqSporopPoint*>(h); }

// The calculated centre point of a rail pair, numbered number.
CqSporopPoint* CentrePoint(CqSporopPoint& left, CqSporopPoint& right, int number) {
  const double leftZ = left[2];
  const double rightZ = right[2];
  DT_Punkt at((left[0] + right[0]) / 2.0, (left[1] + right[1]) / 2.0,
              leftZ < rightZ ? leftZ : rightZ);
  int code = CantCode(leftZ, rightZ);
  CString text;
  text.Format(kCalculatedCode, number);
  return new CqSporopPoint(&at, &code, text, kCalculatedName);
}

// The height of a calculated point from the side of the curve of the
// external alignment under it: the right rail in a right-hand curve, the
// left rail in a left-hand one, the lower rail on a straight.
void HeightFromCurveSide(CqPolyLine* alignment, CqSporopPoint& point, double leftZ, double rightZ) {
  DT_Double station;
  DT_Double offset;
  CqPolyElement* element = nullptr;
  if (alignment->StationAtPos(&point, &station, &offset, nullptr, nullptr, &element, 0, 0) == 0 ||
      element == nullptr)
    return;
  DT_Double radius(element->StartRadius());
  const double lowest = point[2];
  if (radius.StorreEnn(0.0, kRadiusTolerance)) {
    point[2] = rightZ;
    TraceDebug(
        "\n[CheckCenterCoordinateList] STA: %.3f: Using height from right rail :%.3f (lowest: "
        "%.3f)",
        station.Get(), rightZ, lowest);
  } else if (radius.MindreEnn(0.0, kRadiusTolerance)) {
    point[2] = leftZ;
    TraceDebug(
        "\n[CheckCenterCoordinateList] STA: %.3f: Using height from left rail  :%.3f (lowest: "
        "%.3f)",
        station.Get(), leftZ, lowest);
  } else {
    TraceDebug("\n[CheckCenterCoordinateList] STA: %.3f: Using height from lowest rail: %.3f)",
               station.Get(), lowest);
  }
}

// Centre points from the pairs of the two rails, appended to centre.
void CalculateCentreLine(RailexState& s, CqPolyLine* externalAlignment) {
  CqSporopPointList* driving = &s.LeftRailList;
  CqSporopPointList* partner = &s.RightRailList;
  const bool rightDrives = s.RightRailList.Antall() < s.LeftRailList.Antall();
  if (rightDrives) std::swap(driving, partner);
  if (partner->Antall() == 0) return;

  PartnerIndex index(*partner);
  // The partner list's points by position, for the index's answers.
  std::vector<CqSporopPoint*> partners;
  partners.reserve(static_cast<std::size_t>(partner->Antall()));
  for (HovedObjekt* h = partner->AktiverForste(); h != nullptr; h = partner->AktiverNeste())
    partners.push_back(PointAt(h));

  int number = 0;
  for (HovedObjekt* h = driving->AktiverForste(); h != nullptr; h = driving->AktiverNeste()) {
    CqSporopPoint* a = PointAt(h);
    const int found = index.Nearest((*a)[0], (*a)[1]);
    if (found == PartnerIndex::kNoPartner) continue;
    CqSporopPoint* b = partners[static_cast<std::size_t>(found)];
    CqSporopPoint& left = rightDrives ? *b : *a;
    CqSporopPoint& right = rightDrives ? *a : *b;
    CqSporopPoint* p = CentrePoint(left, right, ++number);
    if (externalAlignment != nullptr) HeightFromCurveSide(externalAlignment, *p, left[2], right[2]);
    s.CentreLineList.LeggTil(p);
  }
}

// Gives the calculated points their running numbers again, from 1.
void RenumberCalculated(CqSporopPointList& list) {
  int number = 0;
  for (HovedObjekt* h = list.AktiverForste(); h != nullptr; h = list.AktiverNeste())
    PointAt(h)->code.Format(kCalculatedCode, ++number);
}

double PlanDistance(CqSporopPoint& from, HovedObjekt* to) {
  if (to == nullptr) return kNoDistance;
  DT_Double distance;
  from.AvstandTil(PointAt(to), kPlanOnly, &distance);
  return distance.Get();
}

}  // namespace

int RemoveDuplicatePoints(DT_Nodeliste* list) {
  if (list == nullptr) return 0;
  int removed = 0;
  DT_Punkt* before = nullptr;
  HovedObjekt* h = list->AktiverForste();
  while (h != nullptr) {
    auto* p = static_cast<DT_Punkt*>(h);
    if (before != nullptr && p->Lik(before, kSameTolerance, kAllCoordinates)) {
      // The cursor stays on the next point when the active one is removed.
      const int at = list->Index();
      list->SlettObjekt(p);
      ++removed;
      h = list->GetIndex(at);
      continue;
    }
    before = p;
    h = list->AktiverNeste();
  }
  return removed;
}

int CantCode(double leftZ, double rightZ) {
  double cant = (leftZ - rightZ) * kMillimetres;
  // Heights are decimal numbers held in binary: 99.801 - 100.000 comes out
  // as -198.99999999999 mm, and truncation would lose the millimetre that
  // the survey gave. A product that lies within the rounding error of the
  // heights (a few units of their last binary place, scaled to millimetres)
  // of a whole millimetre is that millimetre; any value further off is
  // truncated towards zero as before, so heights between millimetres keep
  // their codes.
  const double nearest = std::nearbyint(cant);
  const double roundingError =
      kRoundingUnits * DBL_EPSILON * kMillimetres * (std::fabs(leftZ) + std::fabs(rightZ));
  if (std::fabs(cant - nearest) <= roundingError) cant = nearest;
  if (std::isnan(cant)) return 0;
  if (cant >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (cant <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(cant);
}

}  // namespace railex

bool CheckCenterCoordinateList(CqPolyLine* externalAlignment) {
  railex::RailexState& s = railex::State();
  constexpr int kResetCounters = 1;
  constexpr int kKeepCounters = 0;
  constexpr int kNoSummary = 0;

  // The first point read, before sorting: the sort may turn the survey's
  // direction, and this point tells where it began.
  CqSporopPoint reference;
  if (s.CentreLineList.Antall() > 0) {
    reference.CopyFrom(railex::PointAt(s.CentreLineList.Forste()));
    s.PointSorter.Sort(&s.CentreLineList, kResetCounters, kNoSummary);
  } else {
    if (s.LeftRailList.Antall() > 0) {
      reference.CopyFrom(railex::PointAt(s.LeftRailList.Forste()));
      s.PointSorter.Sort(&s.LeftRailList, kResetCounters, kNoSummary);
    }
    if (s.RightRailList.Antall() > 0) {
      reference.CopyFrom(railex::PointAt(s.RightRailList.Forste()));
      s.PointSorter.Sort(&s.RightRailList, kKeepCounters, kNoSummary);
    }
  }

  bool calculated = false;
  if (s.CentreLineList.Antall() == 0) {
    const bool left = s.LeftRailList.Antall() > 0;
    const bool right = s.RightRailList.Antall() > 0;
    if (left != right) {
      CqSporopPointList& only = left ? s.LeftRailList : s.RightRailList;
      for (HovedObjekt* h = only.AktiverForste(); h != nullptr; h = only.AktiverNeste())
        s.CentreLineList.LeggTil(new CqSporopPoint(railex::PointAt(h)));
    } else {
      railex::CalculateCentreLine(s, externalAlignment);
      calculated = true;
    }
  }

  if (s.CentreLineList.Antall() == 0) return false;

  DT_Punkt origin(0.0, 0.0, 0.0);
  if (reference.Lik(&origin, railex::kSameTolerance, railex::kAllCoordinates)) return true;
  const double toFirst = railex::PlanDistance(reference, s.CentreLineList.Forste());
  const double toLast = railex::PlanDistance(reference, s.CentreLineList.Siste());
  if (toLast < toFirst && toLast < railex::kNoDistance) {
    ReversePointList(&s.CentreLineList);
    ReversePointList(&s.LeftRailList);
    ReversePointList(&s.RightRailList);
    if (calculated) railex::RenumberCalculated(s.CentreLineList);
  }
  return true;
}
