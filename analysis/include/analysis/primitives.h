#pragma once
// The analysis primitives: plain functions on value and point lists that the
// analysis of measured track rests on, exported by name by Survan.
// Least-squares lines through value lists or point lists, the circle through
// the first, middle and last point of a run, the largest and second largest
// distance of a run to its chord, the measured point nearest to a station, a
// per-segment error report of a piecewise linear fit, and text dumps of
// lists. They sit below the survey model, which calls them by name; the rest
// of Survan's face (analysis/Survan.h) sits above it.
#include <analysis/survan_export.h>

class B_Sirkel;
class DT_Double;
class DT_Nodeliste;
class DT_Punkt;

extern "C" {

// The circle through the first, middle and last point (heights 0): 1 found
// (radius signed by the turn), 0 none (collinear: radius 25000, coincident:
// radius 0, fewer than 3 points: circle untouched), -5 a point missing.
SURVAN_API int GetBestCircle(DT_Nodeliste* points, B_Sirkel* circle);
// y = a + b x over the positions from (inclusive) to to (exclusive); -1
// means the start or the end. An empty xList is filled with 0, 1, 2, ...
SURVAN_API void RegrLists(DT_Nodeliste* xList, DT_Nodeliste* yList, double* a, double* b, double* r,
                          double* sse, int from, int to);
// RegrLists over the x and y of the points.
SURVAN_API void RegrPoints(DT_Nodeliste* points, double* a, double* b, double* r, double* sse,
                           int from, int to);
// Trace lines with each segment's sum of squared differences.
SURVAN_API void RemoveSplit(DT_Nodeliste* splitX, DT_Nodeliste* splitY, DT_Nodeliste* dataX,
                            DT_Nodeliste* dataY);
// Dumps, one line per element, to a text file at path (or to the trace).
SURVAN_API void ShowDoubleListe(DT_Nodeliste* list, const char* path);
SURVAN_API void ShowIntListe(DT_Nodeliste* list, const char* path);
SURVAN_API void ShowPointListe(DT_Nodeliste* list, const char* path);
SURVAN_API void ShowTwoDoubleLists(DT_Nodeliste* list1, DT_Nodeliste* list2, const char* path);
// The measured point nearest to the station along the points, made active.
SURVAN_API DT_Punkt* ActivatePointAtStation(DT_Nodeliste* points, DT_Double* station);
// Largest (second largest) distance of the points i0 .. i1 to the chord
// through points i0 and i1: 1 done, 0 an index missing, -1 no point at i0.
SURVAN_API int MaxPerpendicularError(DT_Nodeliste* points, int i0, int i1, double* maxError);
SURVAN_API int secondMaxPerpendicularError(DT_Nodeliste* points, int i0, int i1,
                                           double* secondError);

}  // extern "C"
