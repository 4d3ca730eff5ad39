#pragma once
// The points of a list as an array, in list order, for passes that look at
// windows of neighbours. The cursor ends off the list.
#include <vector>

#include <base/DT_Nodeliste.h>
#include <survey/CqSporopPoint.h>

namespace survey {

inline std::vector<CqSporopPoint*> PointsOf(DT_Nodeliste* list) {
  std::vector<CqSporopPoint*> points;
  points.reserve(static_cast<std::size_t>(list->Antall()));
  for (HovedObjekt* p = list->AktiverForste(); p != nullptr; p = list->AktiverNeste())
    points.push_back(static_cast<CqSporopPoint*>(p));
  return points;
}

}  // namespace survey
