// The split points of the plan pipeline: cuts of the (profile, curvature7)
// values into runs of linear curvature, by bottom-up merging.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <analysis/primitives.h>
#include <base/DT_Double.h>
#include <base/DT_DoubleListe.h>
#include <base/DT_IntListe.h>
#include <survey/CqSporopPointList.h>
#include <survey/SplitPoints.h>
#include <survey/TraceDebug.h>

#include "split_phases.h"

namespace {

// Phase 1 removes no split point whose cost is not below this.
constexpr double kNoCost = 9999999999.999;

// One regression result. Phase 4 uses a and b as the line y = a + b·x, and sse is the error that
// every cost and comparison below is built from.
struct LineFit {
  double a = 0.0;
  double b = 0.0;
  double r = 0.0;
  double sse = 0.0;
};

// The line through the run from (inclusive) to (exclusive).
LineFit Regress(DT_Nodeliste* x, DT_Nodeliste* y, int from, int to) {
  LineFit g;
  RegrLists(x, y, &g.a, &g.b, &g.r, &g.sse, from, to);
  return g;
}

double Sse(DT_Nodeliste* x, DT_Nodeliste* y, int from, int to) {
  return Regress(x, y, from, to).sse;
}

// A missing index reads as 0.
double ValueAt(DT_Nodeliste* list, int i) {
  auto* v = static_cast<DT_Double*>(list->GetIndex(i));
  return v != nullptr ? v->Get() : 0.0;
}

std::vector<int> ValuesOf(DT_Nodeliste* splits) {
  std::vector<int> values;
  for (HovedObjekt* h = splits->AktiverForste(); h != nullptr; h = splits->AktiverNeste())
    values.push_back(static_cast<DT_Int*>(h)->Get());
  return values;
}

// The list's entries become new DT_Int objects holding values.
void Store(DT_Nodeliste* splits, const std::vector<int>& values) {
  // The old entries are collected first and deleted only after the list has been emptied.
  std::vector<HovedObjekt*> old;
  for (HovedObjekt* h = splits->AktiverForste(); h != nullptr; h = splits->AktiverNeste())
    old.push_back(h);
  splits->SlettAlleIListen(0);
  for (HovedObjekt* h : old) delete h;
  for (int v : values) splits->LeggTil(new DT_Int(v));
}

// Indexes with no point are skipped.
void TraceSplitValues(DT_Nodeliste* points, const std::vector<int>& values) {
  for (int index : values) {
    auto* p = static_cast<CqSporopPoint*>(points->GetIndex(index));
    if (p != nullptr)
      TraceDebug("\n[CqSporopPointList::GenerateSplitPointList] SP #%4d: P:%12.3f", index,
                 p->profile);
  }
}

// Phase 1: the split point whose removal adds the least regression error
// goes, again and again. Each cost is computed once and again only for the
// two neighbours of a removal, whose runs changed; the ordered set gives the
// least cost and, among equal costs, the lowest position, as a scan from the
// start would.
// Returns which positions stayed.
std::vector<bool> RemoveCheapest(DT_Nodeliste* x, DT_Nodeliste* y, std::vector<int>& values,
                                 double toRemove) {
  // prev and next link the surviving positions, so a removal only relinks its two neighbours. The
  // first and last positions get no cost and are never removed, whatever toRemove is.
  const int count = static_cast<int>(values.size());
  std::vector<int> prev(count), next(count);
  for (int i = 0; i < count; ++i) {
    prev[i] = i - 1;
    next[i] = i + 1 < count ? i + 1 : -1;
  }
  std::vector<double> cost(count, kNoCost);
  std::vector<bool> alive(count, true);
  struct ByCost {
    const std::vector<double>* cost;
    bool operator()(int a, int b) const {
      const double ca = (*cost)[a], cb = (*cost)[b];
      if (ca < cb) return true;
      if (cb < ca) return false;
      return a < b;
    }
  };
  std::set<int, ByCost> order(ByCost{&cost});
  auto evaluate = [&](int i) {
    if (prev[i] < 0 || next[i] < 0) return;
    const int l = values[prev[i]], m = values[i], r = values[next[i]];
    // The cost is the error added by merging the runs on both sides into one: side errors 0.4 and
    // 0.5 with a merged error of 1.3 cost 0.4.
    const double c = Sse(x, y, l, r) - (Sse(x, y, l, m) + Sse(x, y, m, r));
    cost[i] = c;
    // A cost that is not below the start value (NaN included) is never the
    // least one.
    if (c < kNoCost) order.insert(i);
  };
  for (int i = 1; i + 1 < count; ++i) evaluate(i);

  int interior = count - 2;
  double removed = 0.0;
  // toRemove may be fractional, and removal goes on while it is above the count: n = 50 at 5%
  // gives 2.5, so three positions go.
  while (toRemove > removed && interior > 0 && !order.empty()) {
    const int best = *order.begin();
    order.erase(order.begin());
    alive[best] = false;
    const int l = prev[best], r = next[best];
    next[l] = r;
    prev[r] = l;
    --interior;
    removed += 1.0;
    // A neighbour must leave the set before evaluate changes its cost, because the comparator
    // reads cost; changing the key of a stored entry would break the set's order. best is
    // interior, so l and r are valid positions.
    for (int n : {l, r}) {
      order.erase(n);
      evaluate(n);
    }
  }
  std::vector<int> kept;
  kept.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    if (alive[i]) kept.push_back(values[i]);
  values.swap(kept);
  return alive;
}

}  // namespace

namespace survey {

// Example with minPoints 5: {0, 3, 10, 20, 22} pairs (0,3), which is too short, so 3 goes; (10,20)
// stays; 22 is left over. The result is {0, 10, 20, 22}.
std::vector<int> DropShortRuns(const std::vector<int>& values, int minPoints) {
  std::vector<int> out;
  std::size_t k = 0;
  for (; k + 1 < values.size(); k += 2) {
    out.push_back(values[k]);
    if (values[k + 1] - values[k] < minPoints)
      TraceDebug("\n[CqSporopPointList::GenerateSplitPointList] Ekstra - slettet split[%d]",
                 values[k + 1]);
    else
      out.push_back(values[k + 1]);
  }
  if (k < values.size()) out.push_back(values[k]);
  return out;
}

}  // namespace survey

void CqSporopPointList::TraceSplitPoints(DT_Nodeliste* splits) {
  if (splits == nullptr) return;
  TraceSplitValues(this, ValuesOf(splits));
}

// The first parameter is unused. The candidates are the passed split points followed by every
// point index. Four phases thin and adjust them over the (profile, curvature7) values.
// splitsAfterRemoval receives the state after phase 1, and splits receives the final result.
void CqSporopPointList::GenerateSplitPointList(int, DT_Nodeliste* splits, int maxSlopeMethod,
                                               DT_Nodeliste* splitsAfterRemoval, int percent,
                                               int minPoints, double factor) {
  if (splits == nullptr || splitsAfterRemoval == nullptr) return;
  DT_DoubleListe xs(1);
  DT_DoubleListe ys(1);
  for (HovedObjekt* h = AktiverForste(); h != nullptr; h = AktiverNeste()) {
    auto* p = static_cast<CqSporopPoint*>(h);
    xs.LeggTil(new DT_Double(p->profile));
    ys.LeggTil(new DT_Double(p->curvature7));
  }
  const int n = Antall();
  std::vector<int> values = ValuesOf(splits);
  std::vector<int> afterRemoval = ValuesOf(splitsAfterRemoval);
  for (int i = 0; i < n; ++i) {
    values.push_back(i);
    afterRemoval.push_back(i);
  }
  TraceDebug("\n[CqSporopPointList::GenerateSplitPointList] Num Splitpoints: %d",
             static_cast<int>(values.size()));
  TraceDebug("\n\n[CqSporopPointList::GenerateSplitPointList] Remove %d%% of the points... :-)",
             percent);

  // Phase 1. Both lists lose the same positions; they hold the same entries
  // when they came empty, as expected.
  const std::vector<bool> stayed = RemoveCheapest(&xs, &ys, values, n * (percent / 100.0));
  {
    std::vector<int> kept;
    for (std::size_t i = 0; i < afterRemoval.size(); ++i)
      if (i >= stayed.size() || stayed[i]) kept.push_back(afterRemoval[i]);
    afterRemoval.swap(kept);
  }
  Store(splitsAfterRemoval, afterRemoval);
  TraceDebug("\n[CqSporopPointList::GenerateSplitPointList] Num Splitpoints after removed %d%%: %d",
             percent, static_cast<int>(values.size()));
  TraceSplitValues(this, values);

  // Phase 2: pairs first with second, third with fourth, ...; a too short
  // pair loses its second entry and the next pair follows it.
  TraceDebug("\n\n[CqSporopPointList::GenerateSplitPointList] Remove lines with too few points");
  values = survey::DropShortRuns(values, minPoints);
  TraceDebug(
      "\n[CqSporopPointList::GenerateSplitPointList] Num Splitpoints after removed \"lines\" with "
      "too few points: %d",
      static_cast<int>(values.size()));
  TraceSplitValues(this, values);

  // Phase 3: each split point moves by one while that lowers the error of
  // its two runs. It stays between its neighbours.
  TraceDebug(
      "\n\n[CqSporopPointList::GenerateSplitPointList] Move around the points for better fit");
  // A move goes to the side with the lower error, with ties going right. i is not advanced, so the
  // point keeps walking. Each move strictly lowers the error of its two runs and leaves the other
  // runs unchanged, so the walk ends.
  for (std::size_t i = 1; i + 1 < values.size();) {
    const int l = values[i - 1], m = values[i], r = values[i + 1];
    const double current = Sse(&xs, &ys, l, m) + Sse(&xs, &ys, m, r);
    const double left = m - 1 >= l ? Sse(&xs, &ys, l, m - 1) + Sse(&xs, &ys, m - 1, r) : current;
    const double right = m + 1 <= r ? Sse(&xs, &ys, l, m + 1) + Sse(&xs, &ys, m + 1, r) : current;
    if (current > left || current > right) {
      const int moved = right > left ? m - 1 : m + 1;
      values[i] = moved;
      TraceDebug("\n[CqSporopPointList::GenerateSplitPointList] Moved split point %d from %d to %d",
                 static_cast<int>(i), m, moved);
      continue;
    }
    ++i;
  }
  TraceDebug(
      "\n[CqSporopPointList::GenerateSplitPointList] Num Splitpoints after \"move\" around: %d",
      static_cast<int>(values.size()));
  TraceSplitValues(this, values);

  // Phase 4: neighbouring flat runs (straights, arcs) and neighbouring ramps
  // of the same sense (transitions) become one.
  TraceDebug(
      "\n\n[CqSporopPointList::GenerateSplitPointList] Where are the radiuses and straight "
      "lines?");
  DT_IntListe splitList(1);
  for (int v : values) splitList.LeggTil(new DT_Int(v));
  const double maxSlope = survey::GetMaxSlope(&xs, &ys, &splitList, maxSlopeMethod);
  const double maxValue = survey::GetMaxValue(&ys);
  TraceDebug("\n[CqSporopPointList::GenerateSplitPointList] maxSlope=%.9f maxValue=%.9f", maxSlope,
             maxValue);
  // A run whose absolute slope is below this share of the steepest slope counts as flat.
  const double flat = factor * maxSlope;
  for (std::size_t i = 1; i + 1 < values.size();) {
    const int l = values[i - 1], m = values[i], r = values[i + 1];
    const LineFit left = Regress(&xs, &ys, l, m);
    const LineFit whole = Regress(&xs, &ys, l, r);
    const LineFit right = Regress(&xs, &ys, m, r);
    const double bL = std::fabs(left.b), bM = std::fabs(whole.b), bR = std::fabs(right.b);
    const double xl = ValueAt(&xs, l), xm = ValueAt(&xs, m), xr = ValueAt(&xs, r);
    bool join = false;
    // When all three runs are flat, they join if the slopes weighted by their index spans sum
    // higher for the two runs than for the merged one. Otherwise they join if their value ranges
    // overlap or lie closer than factor/2·maxValue.
    if (bL < flat && bR < flat && bM < flat) {
      const double sumLR = bL * (m - l) + bR * (r - m + 1);
      const double sumM = bM * (r - l + 1);
      if (sumLR > sumM) {
        TraceDebug(
            "\n[CqSporopPointList::GenerateSplitPointList] Decided to join the two segments "
            "(%4d,%4d) {%10.3f,%10.3f} and (%4d,%4d){%10.3f,%10.3f}",
            l, m, xl, xm, m, r, xm, xr);
        TraceDebug(
            "\n[CqSporopPointList::GenerateSplitPointList] fabs(slopeL)=%.9f fabs(slopeM)=%.9f "
            "fabs(slopeR)=%.9f mS=%.9f",
            bL, bM, bR, maxSlope);
        join = true;
      } else {
        const double l1 = left.a + left.b * xl, l2 = left.a + left.b * xm;
        const double r1 = right.a + right.b * xm, r2 = right.a + right.b * xr;
        const double lowL = left.b > 0 ? l1 : l2, highL = left.b > 0 ? l2 : l1;
        const double lowR = right.b > 0 ? r1 : r2, highR = right.b > 0 ? r2 : r1;
        // Left values 2..3 and right values 2.5..4 give a gap of 2.5 − 3 = −0.5; a negative gap
        // means overlap.
        const double gap = std::max(lowL, lowR) - std::min(highL, highR);
        if (factor / 2.0 * maxValue > gap) {
          TraceDebug(
              "\nDecided to join the two segments (%4d,%4d) {%10.3f,%10.3f}and "
              "(%4d,%4d){%10.3f,%10.3f} (closeness)",
              l, m, xl, xm, m, r, xm, xr);
          join = true;
        }
      }
    } else if (bL > flat && bR > flat &&
               ((left.b > 0 && right.b > 0) || (left.b < 0 && right.b < 0))) {
      TraceDebug(
          "\n[CqSporopPointList::GenerateSplitPointList] TWO TRANSITION CURVES, WITH SLOPES: "
          "L=%.9f R=%.9f mS=%.9f 0.2mS",
          bL, bR, maxSlope);
      TraceDebug(
          "\n[CqSporopPointList::GenerateSplitPointList] Decided to join the transition curves "
          "(%4d,%4d) {%10.3f,%10.3f}and (%4d,%4d){%10.3f,%10.3f}",
          l, m, xl, xm, m, r, xm, xr);
      join = true;
    }
    // After a join i stays, so the merged run is tested against the next one.
    if (join) {
      values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  TraceDebug(
      "\n[CqSporopPointList::GenerateSplitPointList] Num Splitpoints joining radiuses and "
      "straight lines: %d",
      static_cast<int>(values.size()));
  TraceSplitValues(this, values);
  Store(splits, values);
}

namespace survey {

// The result is the largest absolute value but never below kNoMaxValue, which is also what a
// missing list gives.
double GetMaxValue(DT_Nodeliste* values) {
  double largest = kNoMaxValue;
  if (values == nullptr) return largest;
  for (HovedObjekt* h = values->AktiverForste(); h != nullptr; h = values->AktiverNeste()) {
    const double v = std::fabs(static_cast<DT_Double*>(h)->Get());
    if (v > largest) largest = v;
  }
  return largest;
}

// With a nonzero method, the result is the steepest absolute regression slope over runs of more
// than 5 points. Method 0 instead divides the largest absolute y by s = last x / n · 3.5, so a
// last x of 100 over 50 points gives s = 7. An empty x list or an s of 0 gives −1.
double GetMaxSlope(DT_Nodeliste* x, DT_Nodeliste* y, DT_Nodeliste* splits, int method) {
  if (x == nullptr || y == nullptr || splits == nullptr) return 0.0;
  double m = 0.0;
  const std::vector<int> values = ValuesOf(splits);
  for (std::size_t k = 0; k + 1 < values.size(); ++k) {
    if (values[k + 1] - values[k] <= 5) continue;
    const double b = std::fabs(Regress(x, y, values[k], values[k + 1]).b);
    if (b > m) m = b;
  }
  if (method != 0) return m;
  const int n = x->Antall();
  if (n == 0) return -1.0;
  const double s = ValueAt(x, n - 1) / n * 7.0 / 2.0;
  if (s == 0.0) return -1.0;
  return survey::GetMaxValue(y) / s;
}

}  // namespace survey
