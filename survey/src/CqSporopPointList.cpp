#include <survey/CqSporopPointList.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <base/DT_Double.h>
#include "PointVector.h"

CqSporopPointList::CqSporopPointList(int autoDelete) : DT_Nodeliste(autoDelete) {}
CqSporopPointList::~CqSporopPointList() = default;

int CqSporopPointList::DefaultStationing(int setProfile, DT_Double* start, int keepFirst) {
  double s = start != nullptr ? start->Get() : 0.0;
  if (Antall() < 2) return 1;
  auto* first = static_cast<CqSporopPoint*>(AktiverForste());
  if (keepFirst != 0)
    s = first->profile;
  else
    first->profile = s;
  CqSporopPoint* prev = first;
  for (auto* p = static_cast<CqSporopPoint*>(AktiverNeste()); p != nullptr;
       p = static_cast<CqSporopPoint*>(AktiverNeste())) {
    const double dx = (*p)[0] - (*prev)[0];
    const double dy = (*p)[1] - (*prev)[1];
    s += std::sqrt(dx * dx + dy * dy);
    p->pathLength = s;
    if (setProfile != 0) p->profile = s;
    prev = p;
  }
  return 0;
}

namespace {

// Cells of a grid as wide as the tolerance: a point can only repeat one in
// its own cell or the eight around it.
struct CellKey {
  int64_t cx;
  int64_t cy;
  bool operator==(const CellKey& o) const { return cx == o.cx && cy == o.cy; }
};
struct CellHash {
  std::size_t operator()(const CellKey& k) const {
    return std::hash<int64_t>()(k.cx) * 1000003u ^ std::hash<int64_t>()(k.cy);
  }
};

// Cell coordinates stay exact far below 2^50; points beyond (or not finite)
// are compared one by one.
constexpr double kLargestCell = 1125899906842624.0;

bool CellOf(const CqSporopPoint* p, double cell, CellKey* key) {
  const double qx = std::floor((*p)[0] / cell);
  const double qy = std::floor((*p)[1] / cell);
  if (!(std::fabs(qx) < kLargestCell) || !(std::fabs(qy) < kLargestCell)) return false;
  key->cx = static_cast<int64_t>(qx);
  key->cy = static_cast<int64_t>(qy);
  return true;
}

bool Repeats(const CqSporopPoint* p, const CqSporopPoint* q, double tolerance) {
  return std::fabs((*p)[0] - (*q)[0]) <= tolerance && std::fabs((*p)[1] - (*q)[1]) <= tolerance;
}

}  // namespace

int CqSporopPointList::RemoveDuplicatePoints(double tolerance, bool markOnly) {
  // Every point is compared with the earlier points that can still act:
  // all of them when marking, the ones that stayed when deleting. The grid
  // finds the same pairs as comparing every pair, in list order.
  std::vector<CqSporopPoint*> points = survey::PointsOf(this);
  if (points.size() < 2 || !(tolerance >= 0.0)) return 0;
  const double cell = tolerance > 0.0 ? tolerance : 1.0;
  std::unordered_map<CellKey, std::vector<CqSporopPoint*>, CellHash> grid;
  std::vector<CqSporopPoint*> outsideGrid;
  std::vector<CqSporopPoint*> kept;
  std::vector<CqSporopPoint*> repeated;
  int64_t count = 0;
  for (CqSporopPoint* q : points) {
    // Pairs (earlier point, q) within the tolerance.
    int64_t pairs = 0;
    CellKey key{};
    const bool inGrid = CellOf(q, cell, &key);
    if (inGrid) {
      for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy) {
          auto it = grid.find(CellKey{key.cx + dx, key.cy + dy});
          if (it == grid.end()) continue;
          for (const CqSporopPoint* p : it->second)
            if (Repeats(p, q, tolerance)) ++pairs;
        }
    }
    for (const CqSporopPoint* p : outsideGrid)
      if (Repeats(p, q, tolerance)) ++pairs;
    if (!inGrid) {
      // Such a point can still be near one in the grid.
      for (const auto& entry : grid)
        for (const CqSporopPoint* p : entry.second)
          if (Repeats(p, q, tolerance)) ++pairs;
    }
    if (markOnly) {
      if (pairs > 0) q->ignored = 1;
      count += pairs;
    } else if (pairs > 0) {
      repeated.push_back(q);
      ++count;
      continue;
    }
    if (inGrid)
      grid[key].push_back(q);
    else
      outsideGrid.push_back(q);
    kept.push_back(q);
  }
  if (!markOnly && !repeated.empty()) {
    SlettAlleIListen(0);
    for (CqSporopPoint* p : kept) LeggTil(p);
    for (CqSporopPoint* p : repeated) delete p;
  }
  return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

void ReversePointList(DT_Nodeliste* list) {
  if (list == nullptr) return;
  DT_Nodeliste reversed(0);
  for (HovedObjekt* p = list->AktiverSiste(); p != nullptr; p = list->AktiverForrige())
    reversed.LeggTil(p);
  list->SlettAlleIListen(0);
  for (HovedObjekt* p = reversed.AktiverForste(); p != nullptr; p = reversed.AktiverNeste())
    list->LeggTil(p);
  reversed.SlettAlleIListen(0);
  list->AktiverForste();
}
