#pragma once
// Steps of the split-point search that its tests reach one by one.
#include <vector>

namespace survey {

// Split points taken two at a time, first with second, third with fourth:
// a pair closer than minPoints loses its second entry, and the next pair is
// the two entries after it. An odd last entry stays.
std::vector<int> DropShortRuns(const std::vector<int>& values, int minPoints);

}  // namespace survey
