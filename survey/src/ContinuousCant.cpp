// Continuous chosen cant along curves, and points sampled along elements.
#include <survey/CqMiscSporop.h>
#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPoint.h>
#include <survey/TierTabElementSporop.h>

#include <algorithm>
#include <vector>

#include <base/QS_LinjePaalegg.h>
#include <base/WinQds.h>

#include "element_walk.h"

namespace {

constexpr double kTolerance = 1e-9;

bool IsZero(DT_Double& v) { return v.Lik(0.0, kTolerance) != 0; }

// One element of a chain walk: its cant (0 when it has none) and whether the
// chain ends after it. An element that is not a tier-table element ends the
// chain with a cant of 0.
struct ChainStep {
  double cant;
  bool ends;
};

// An element with calculated cant at both ends carries the chain on with the smaller of the two.
// One with either end at 0 ends the chain with the cant of its other end.
ChainStep StepOf(CqPolyElement* e) {
  TierTabElementSporop* t = TierTabElementSporop::From(e);
  if (t == nullptr) return {0.0, true};
  if (IsZero(t->calcStartCant)) return {t->calcEndCant.Get(), true};
  if (IsZero(t->calcEndCant)) return {t->calcStartCant.Get(), true};
  return {std::min(t->calcStartCant.Get(), t->calcEndCant.Get()), false};
}

}  // namespace

CqMiscSporop::CqMiscSporop() = default;
CqMiscSporop::~CqMiscSporop() = default;

// For each tier-table arc, walks forward from the arc and backward from the element before it,
// taking the smallest calculated cant found. It then walks the same way again and writes that
// value as the chosen cant. Returns 1 whenever elements is given.
int CqMiscSporop::CreateContCants(DT_Nodeliste* elements, int mode) {
  WINQDS01_TRACE1("[CqMiscSporop::CreateContCants]");
  if (elements == nullptr) return 0;
  const std::vector<CqPolyElement*> list = survey::ElementsOf(elements);
  const int count = static_cast<int>(list.size());
  std::vector<int> arcs;
  for (int i = 0; i < count; ++i)
    if (TierTabElementSporop::From(list[i]) != nullptr &&
        list[i]->ElementType() == CqPolyElement::kArc) {
      arcs.push_back(i);
      WINQDS01_TRACE1("[CqMiscSporop::CreateContCants] Arc elem:%d", i);
    }

  for (size_t j = 0; j < arcs.size(); ++j) {
    const int arc = arcs[j];
    int minCant = kNoCant;
    auto consider = [&minCant](CqPolyElement* e) {
      const ChainStep step = StepOf(e);
      const int c = survey::Truncated(step.cant);
      // Only a cant whose truncated value is above 0 can lower the minimum.
      if (c > 0) minCant = std::min(minCant, c);
      return !step.ends;
    };
    for (int i = arc; i < count && consider(list[i]); ++i) {
    }
    for (int i = arc - 1; i >= 0 && consider(list[i]); --i) {
    }
    WINQDS01_TRACE1("[CqMiscSporop::CreateContCants] %d: mincant %d", static_cast<int>(j), minCant);
    // A chain without any calculated cant of at least 1 mm has nothing to
    // make continuous.
    if (minCant == kNoCant) continue;

    // A locked element, or one that is not a tier-table element, stops the walk unchanged. The
    // chosen start cant is written where a calculated start cant exists, and also on any element
    // of transition type or higher when walking forward. The chosen end cant is written where a
    // calculated end cant exists. In trace-only mode nothing is written, but the walk runs the
    // same. The walk goes past an element only when both its calculated cants are set.
    auto assign = [mode, minCant](CqPolyElement* e, bool forward) {
      TierTabElementSporop* t = TierTabElementSporop::From(e);
      if (t == nullptr || t->locked.Get() != 0) return false;
      const bool startSet = !IsZero(t->calcStartCant);
      const bool endSet = !IsZero(t->calcEndCant);
      if (mode != kTraceOnlyMode) {
        if (startSet || (forward && t->ElementType() >= CqPolyElement::kTransition))
          t->startCant.Init(static_cast<double>(minCant));
        if (endSet) t->endCant.Init(static_cast<double>(minCant));
      }
      return startSet && endSet;
    };
    for (int i = arc; i < count && assign(list[i], true); ++i) {
    }
    for (int i = arc - 1; i >= 0 && assign(list[i], false); --i) {
    }
  }
  return 1;
}

// Samples the elements every kPointSpacing of station, from the first element's start to the last
// one's end, and appends one point for each station that lies on an element. The search resumes at
// the element of the last hit, so the elements must come in station order. The height comes from
// the profile when it gives one, else it is 0. Missing lists give ErrorKode(-1), an empty list
// gives ErrorKode(-2), otherwise 1 is returned.
int CqMiscSporop::CreatePointsFromElements(DT_Nodeliste* points, DT_Nodeliste* elements,
                                           QS_LinjePaalegg* profile) {
  if (points == nullptr || elements == nullptr) return ErrorKode(-1);
  const std::vector<CqPolyElement*> list = survey::ElementsOf(elements);
  if (list.empty()) return ErrorKode(-2);
  const double a = list.front()->StartSTA()->Get();
  const double b = list.back()->EndSTA()->Get();
  size_t at = 0;
  // A count of steps rather than a running sum, so that huge or non-finite
  // stations end the walk.
  for (long step = 0;; ++step) {
    const double s = a + kPointSpacing * static_cast<double>(step);
    if (!(s <= b) || s == s + kPointSpacing) break;
    DT_Punkt found;
    DT_Double direction;
    DT_Double station(s);
    DT_Double offset(0.0);
    size_t probe = at;
    while (probe < list.size() &&
           list[probe]->PosRetnIProfilAvsett(&found, &direction, &station, &offset) == 0)
      ++probe;
    // A station found on no element from the current one onward is skipped, and the next search
    // starts at the same element.
    if (probe == list.size()) continue;
    at = probe;
    DT_Double height(0.0);
    if (profile != nullptr && profile->HoydeIProfil(&height, &station) == 0) height.Init(0.0);
    // The point's first coordinate is found[1] and its second is found[0]; its code and name are
    // empty.
    points->LeggTil(new CqSporopPoint(found[1], found[0], height.Get(), CString(), CString()));
  }
  return 1;
}

// Runs the shared routine on this list and returns 1 whatever it returns.
int CqSporopElementList::CreateContCants(int mode) {
  CqMiscSporop misc;
  misc.CreateContCants(this, mode);
  return 1;
}
