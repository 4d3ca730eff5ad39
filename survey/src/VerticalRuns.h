#pragma once
// The greedy cut of a height profile into straight runs, shared by the split
// search and the vertical alignment of the measured points.
#include <array>
#include <functional>
#include <vector>

namespace survey {

// The largest distance of the points start + 1 .. end - 1 to the chord
// through points start and end.
double MaxChordDistance(const std::vector<std::array<double, 3>>& points, int start, int end);

// Splits 0, then the last index of every run: a run grows while
// measure(start, i) stays within limit (equal still fits), and the next run
// starts at the point that broke it. When a run ends one before the last
// point, that point starts no run and is no split.
void GreedyCut(int n, double limit, const std::function<double(int, int)>& measure,
               const std::function<void(int)>& split);

}  // namespace survey
