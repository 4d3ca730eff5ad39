#include "PartnerIndex.h"

#include <algorithm>
#include <cmath>

#include <base/DT_Punkt.h>

namespace railex {

PartnerIndex::PartnerIndex(DT_Nodeliste& list) {
  entries_.reserve(static_cast<std::size_t>(list.Antall()));
  int position = 0;
  for (HovedObjekt* h = list.AktiverForste(); h != nullptr; h = list.AktiverNeste(), ++position) {
    const auto* p = static_cast<DT_Punkt*>(h);
    // A point off the plane (NaN or infinite) is never nearer than the
    // start distance: it can be no partner.
    if (std::isfinite((*p)[0]) && std::isfinite((*p)[1]))
      entries_.push_back({(*p)[0], (*p)[1], position});
  }
  Build(0, static_cast<int>(entries_.size()), 0);
}

void PartnerIndex::Build(int first, int last, int depth) {
  if (last - first < 2) return;
  const int middle = first + (last - first) / 2;
  const bool byX = depth % 2 == 0;
  std::nth_element(entries_.begin() + first, entries_.begin() + middle, entries_.begin() + last,
                   [byX](const Entry& a, const Entry& b) { return byX ? a.x < b.x : a.y < b.y; });
  Build(first, middle, depth + 1);
  Build(middle + 1, last, depth + 1);
}

void PartnerIndex::Search(int first, int last, int depth, double x, double y, double& best,
                          int& bestPosition) const {
  if (first >= last) return;
  const int middle = first + (last - first) / 2;
  const Entry& e = entries_[static_cast<std::size_t>(middle)];
  const double dx = x - e.x;
  const double dy = y - e.y;
  const double d = dx * dx + dy * dy;
  // Strictly nearer wins; an equal distance goes to the earlier point, as a
  // scan in list order keeps the first. The start distance itself is never
  // taken.
  if (d < best || (d == best && bestPosition != kNoPartner && e.position < bestPosition)) {
    best = d;
    bestPosition = e.position;
  }
  const double split = depth % 2 == 0 ? dx : dy;
  const bool nearIsLow = split < 0.0;
  // Near half first; the far half can hold nothing nearer than the split
  // line, and rounding keeps that bound below every distance computed
  // there, so a far half at exactly the best distance is still searched for
  // an earlier point.
  if (nearIsLow) {
    Search(first, middle, depth + 1, x, y, best, bestPosition);
  } else {
    Search(middle + 1, last, depth + 1, x, y, best, bestPosition);
  }
  if (split * split <= best) {
    if (nearIsLow) {
      Search(middle + 1, last, depth + 1, x, y, best, bestPosition);
    } else {
      Search(first, middle, depth + 1, x, y, best, bestPosition);
    }
  }
}

int PartnerIndex::Nearest(double x, double y) const {
  double best = kStartDistance;
  int bestPosition = kNoPartner;
  if (!std::isfinite(x) || !std::isfinite(y)) return kNoPartner;
  Search(0, static_cast<int>(entries_.size()), 0, x, y, best, bestPosition);
  return bestPosition;
}

}  // namespace railex
