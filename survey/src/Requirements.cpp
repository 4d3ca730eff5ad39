// Cants and speeds of an element list from the design rules.
#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPoint.h>
#include <survey/RequirementRules.h>
#include <survey/TierTabElementSporop.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <base/DT_Punkt.h>
#include <base/WinQds.h>
#include <normcheck/Normcheck.h>

#include "element_walk.h"

namespace survey {
namespace {

// Evaluates the cant and speed of each element of a track element list against design rules. The
// rules are reached through a table of four function pointers, which defaults to the Normcheck
// calls and can be replaced with SetRequirementRules. Station intervals, each a DT_Punkt of from,
// to and requirement type, are first completed so that they cover the whole station axis. Each
// element is then evaluated in every interval it overlaps. The lowest speed found and its cants
// are written back according to mode.
constexpr RequirementRules kNormcheckRules = {SetFileAndSection, ReadRequirements, CalculateHor,
                                              GetCantRounding};
// No speed found yet.
constexpr double kNoSpeed = 9999999.999;
// A speed pass result above this is no answer: the solved speed counts.
constexpr double kLargestSpeed = 9999.0;

// One table is shared by all element lists. CurrentRequirementRules returns a reference to it.
RequirementRules g_rules = kNormcheckRules;

}  // namespace

const RequirementRules& CurrentRequirementRules() { return g_rules; }

void SetRequirementRules(const RequirementRules* rules) {
  // A null pointer restores the Normcheck rules.
  g_rules = rules != nullptr ? *rules : kNormcheckRules;
}

}  // namespace survey

using survey::Truncated;

namespace {

DT_Punkt* Interval(HovedObjekt* o) { return static_cast<DT_Punkt*>(o); }

}  // namespace

// Takes every interval out of the list, sorts them, and puts them back with gaps filled by
// intervals of defaultType, from -kStationAxisEnd to kStationAxisEnd. Example: [10,20] and [30,40]
// become [-end,10], [10,20], [20,30], [30,40], [40,end]. Overlaps are kept as they are. An empty
// list gets one interval over the whole axis.
void CqSporopElementList::CompleteRequirementIntervals(DT_Nodeliste* intervals, int defaultType) {
  if (intervals == nullptr) return;
  using survey::kStationAxisEnd;
  // Sorted stably by from station whatever the list's own order.
  std::vector<DT_Punkt*> sorted;
  while (intervals->Antall() > 0) sorted.push_back(Interval(intervals->TaUtForste()));
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](DT_Punkt* a, DT_Punkt* b) { return (*a)[0] < (*b)[0]; });
  const double type = static_cast<double>(defaultType);
  std::vector<DT_Punkt*> complete;
  if (sorted.empty()) {
    complete.push_back(new DT_Punkt(-kStationAxisEnd, kStationAxisEnd, type));
  } else {
    // The comparisons are exact, so any difference, however small, gets its own gap interval.
    if ((*sorted.front())[0] != -kStationAxisEnd)
      complete.push_back(new DT_Punkt(-kStationAxisEnd, (*sorted.front())[0], type));
    for (size_t i = 0; i < sorted.size(); ++i) {
      complete.push_back(sorted[i]);
      if (i + 1 < sorted.size() && (*sorted[i])[1] != (*sorted[i + 1])[0])
        complete.push_back(new DT_Punkt((*sorted[i])[1], (*sorted[i + 1])[0], type));
    }
    if ((*sorted.back())[1] != kStationAxisEnd)
      complete.push_back(new DT_Punkt((*sorted.back())[1], kStationAxisEnd, type));
  }
  for (DT_Punkt* p : complete) intervals->LeggTil(p);
}

void CqSporopElementList::SetRequirementFile(const CString& file, const CString& section) {
  reqFileName = file;
  reqSection = section;
}

// Returns 1 when the element before the active one is a straight or an arc. Returns 0 at the first
// element or when none is active. Aktiver(index) makes the current element active again after the
// lookup.
int CqSporopElementList::PreviousIsNotTransition(void*) {
  const int index = Index();
  if (index <= 0 || Aktiv() == nullptr) return 0;
  auto* previous = static_cast<CqPolyElement*>(DT_Nodeliste::GetIndex(index - 1));
  Aktiver(index);
  if (previous == nullptr) return 0;
  const int kind = previous->ElementType();
  return kind == CqPolyElement::kStraight || kind == CqPolyElement::kArc ? 1 : 0;
}

// mode 2 or 4 uses each element's given speed. mode 3 uses its existing cants to find a speed.
// mode 1 or 4 also runs a second pass on the existing cants and writes the calculated values.
void CqSporopElementList::EvaluateRequirements(DT_Nodeliste* intervals, int defaultType, int mode) {
  using namespace survey;
  const RequirementRules rules = CurrentRequirementRules();
  // Works on copies so the caller's intervals are neither sorted nor extended.
  CqMyPointList working;
  if (intervals != nullptr)
    for (HovedObjekt* o = intervals->AktiverForste(); o != nullptr; o = intervals->AktiverNeste())
      working.LeggTil(new DT_Punkt(Interval(o)));
  CompleteRequirementIntervals(&working, defaultType);
  std::vector<DT_Punkt*> spans;
  for (HovedObjekt* o = working.AktiverForste(); o != nullptr; o = working.AktiverNeste())
    spans.push_back(Interval(o));

  const bool givenSpeed = mode == 2 || mode == 4;
  const bool solvesCalculated = mode == 1 || mode == 4;
  const int count = Antall();
  for (int index = 0; index < count; ++index) {
    Aktiver(index);
    TierTabElementSporop* e = TierTabElementSporop::From(static_cast<CqPolyElement*>(Aktiv()));
    if (e == nullptr) continue;
    const int elementKind = e->ElementType();
    // Any element that is neither a straight nor an arc is handled as a transition.
    int k = elementKind == CqPolyElement::kStraight || elementKind == CqPolyElement::kArc
                ? elementKind
                : CqPolyElement::kTransition;
    double minSpeed = kNoSpeed;
    double minSpeed2 = kNoSpeed;
    double startRes = 0.0;
    double endRes = 0.0;
    bool met = false;
    const double staS = e->StartSTA()->Get();
    const double staE = e->EndSTA()->Get();
    std::string file(reqFileName.c_str());
    std::string section(reqSection.c_str());
    // The file and section are set for each element, before its requirements are read.
    rules.setFileAndSection(file.data(), section.data());

    for (DT_Punkt* span : spans) {
      // Only intervals that overlap the element over a positive length count. An interval that
      // touches it only at one station is skipped.
      if (!((*span)[1] > staS && (*span)[0] < staE)) continue;
      met = true;
      int type = Truncated((*span)[2]);
      if (rules.readRequirements(&type) != 0)
        WINQDS01_TRACE1("Readrequirements TRUE");
      else
        WINQDS01_TRACE1("Readrequirements FALSE %d", ErrorKode());

      int h1 = 0;
      int h2 = 0;
      double r1 = 0.0;
      double r2 = 0.0;
      double sixth = 0.0;
      // Straights keep zero cants and radii.
      if (k != CqPolyElement::kStraight) {
        if (mode == 3) {
          h1 = Truncated(std::fabs(e->startCant.Get()));
          h2 = Truncated(std::fabs(e->endCant.Get()));
        } else {
          h1 = h2 = kSolveCant;
        }
        r1 = e->StartRadius()->Get();
        // An arc has a single radius, so its end radius is passed as kNotApplicable.
        r2 = k == CqPolyElement::kArc ? kNotApplicable : e->EndRadius()->Get();
        sixth = kNotApplicable;
      }
      double length = e->Length()->Get();
      double speedValue = givenSpeed ? static_cast<double>(e->speed.Get()) : kSolveSpeed;
      double base = cantBase;
      double equilibrium = equilibriumConstant;
      ErrorKode(0);
      rules.calculateHor(&k, &h1, &h2, &r1, &r2, &sixth, &length, &speedValue, &base, &equilibrium);
      // Both cants of an arc take the larger of the two.
      if (k == CqPolyElement::kArc) h1 = h2 = std::max(h1, h2);

      if (solvesCalculated) {
        int a = Truncated(std::fabs(e->startCant.Get()));
        int b = Truncated(std::fabs(e->endCant.Get()));
        double speed2 = kSolveSpeed;
        const double savedSixth = sixth;
        if (PreviousIsNotTransition() == 1) sixth = kPreviousNotTransition;
        // For a transition with equal cants, the start cant is lowered by one when it is positive.
        if (k == CqPolyElement::kTransition && a == b) {
          if (a > 0)
            --a;
          else if (b > 0)
            --b;
        }
        rules.calculateHor(&k, &a, &b, &r1, &r2, &sixth, &length, &speed2, &base, &equilibrium);
        sixth = savedSixth;
        minSpeed2 = std::min(minSpeed2, speed2);
      }
      // The interval giving the lowest speed decides which cants are kept. On a tie the earlier
      // interval wins.
      if (speedValue < minSpeed) {
        minSpeed = speedValue;
        startRes = h1;
        endRes = h2;
      }
    }
    // An element that meets no interval (no length on a boundary) was not
    // evaluated: its values stay.
    if (!met) continue;

    // Negative cants are clamped to 0 before rounding down to the rule's cant step, and a step of
    // 0 counts as 1. Example: step 5 and cant 37 give 35.
    startRes = std::max(startRes, 0.0);
    endRes = std::max(endRes, 0.0);
    int step = rules.getCantRounding();
    if (step == 0) step = 1;
    auto rounded = [step](double c) { return std::floor(c / step) * step; };
    const bool unlocked = e->locked.Get() == 0;
    if (mode == 2 && unlocked) {
      e->startCant.Init(rounded(startRes));
      e->endCant.Init(rounded(endRes));
    }
    if (solvesCalculated) {
      e->calcSpeed.Init(Truncated(std::floor(minSpeed)));
      e->calcStartCant.Init(rounded(startRes));
      e->calcEndCant.Init(rounded(endRes));
    }
    // mode 3 writes the speed found from the existing cants, unless the element is locked.
    if (mode == 3 && unlocked) e->speed.Init(Truncated(std::floor(minSpeed)));
    if (solvesCalculated) {
      // When the second pass gave no usable speed, calcSpeed takes its place.
      if (minSpeed2 > kLargestSpeed) minSpeed2 = e->calcSpeed.Get();
      if (unlocked) e->speed.Init(Truncated(std::floor(minSpeed2)));
    }
  }
}
