#pragma once
// Measures of the split-point search, and the run helpers: plain functions on
// runs of measured points (the circle through a run's ends from their
// directions, the turn at a point, a straight-run test with its diagnostic
// walk, and midpoints between neighbours).
#include <base/B_Sirkel.h>
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <survey/CqSporopPoint.h>

namespace survey {

// GetMaxValue of an empty list.
constexpr double kNoMaxValue = -999999.9;

// The largest |value| of a DT_Double list (kNoMaxValue when empty); the
// cursor ends off the list.
double GetMaxValue(DT_Nodeliste* values);
// method non-zero: the largest |slope| of the regressions over the runs
// between consecutive split points longer than five points. method 0: the
// largest value over 3.5 mean point spacings (-1 for no stations).
double GetMaxSlope(DT_Nodeliste* x, DT_Nodeliste* y, DT_Nodeliste* splits, int method);

}  // namespace survey

// The signed radius of the circle through the first and last point of the
// list from their directions (0 for equal directions); with a circle, its
// radius and centre are set as well.
double RunCircle(DT_Nodeliste* points, B_Sirkel* circle);
double RunRadius(DT_Nodeliste* points);
// (p2 - p1) . (p3 - p2) in plan.
double SegmentDotProduct(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3);
// The angle between p1 -> p2 and p2 -> p3 in radians, negative for a turn to
// the left (0 when a segment has no length).
double TurningAngle(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3);
// Whether the directions of points start .. end - 1 follow the chord of
// (profile, direction) from start to end; the answer also goes to *straight.
int IsStraightRun(CqSporopPoint** points, int count, int start, int end, int* straight);
// Walks the list in straight runs and traces them; 0, or -2 without memory.
int TraceStraightRuns(DT_Nodeliste* points);
// A point at the mean of every pair of neighbours: n points become 2n - 1
// new objects.
void InsertMidpoints(DT_Nodeliste* points);
