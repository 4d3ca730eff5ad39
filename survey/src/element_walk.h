#pragma once
// Walks over the elements of an alignment shared by the survey model's
// element operations.
#include <vector>

#include <base/DT_Nodeliste.h>
#include <geometry/CqPolyElement.h>

namespace survey {
// The elements in list order (the cursor ends off the list).
std::vector<CqPolyElement*> ElementsOf(DT_Nodeliste* list);
// to takes from's geometry but not its private datum.
void CopyGeometry(CqPolyElement* to, CqPolyElement* from);
// A value truncated to an int; 0 for what an int cannot hold (NaN included).
inline int Truncated(double v) {
  constexpr double kLimit = 2147483647.0;
  return v > -kLimit && v < kLimit ? static_cast<int>(v) : 0;
}
}  // namespace survey
