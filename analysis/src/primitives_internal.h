#pragma once
// Survan's routines that nothing exports: tests reach them through the core.
#include <base/DT_Nodeliste.h>

namespace survan {

// Caption of the library's message boxes.
constexpr const char* kBoxCaption = "Message";

// For each consecutive pair of split indexes, the fitted line's values to
// path1 (every position) and path2 (first and last position), or the trace.
void ShowSegmentRegressions(DT_Nodeliste* splits, DT_Nodeliste* x, DT_Nodeliste* y,
                            const char* path1, const char* path2);
// The circle fitted to n (x, y) pairs by iteration from the circle through
// the points 0, n / 2 - 1 and n - 1: the last iteration (from 0), or -1 when
// 64 iterations did not settle.
int FitCircleIterative(int n, const double (*xy)[2], double* cx, double* cy, double* radius);
// Interval of an ascending DT_Double list holding value (see the source).
int FindIntervalIndex(DT_Nodeliste* list, double value);
// Appends a DT_Punkt (station, z of the point, 0) per pair of the lists.
void CreateVerticalCoordinateList(DT_Nodeliste* points, DT_Nodeliste* stations, DT_Nodeliste* out);

}  // namespace survan
