#pragma once
// The analysis primitives on which the analysis of measured track rests,
// exported by name as plain functions: least-squares lines through value
// lists or point lists, the circle through the first, middle and last point
// of a run, the largest and second largest distance of a run to its chord,
// the measured point nearest to a station, a per-segment error report of a
// piecewise linear fit, text dumps of lists, and two measures of the survey
// model's split-point search. The survey model calls them by name.
#include <analysis/survan_export.h>

class B_Sirkel;
class CqPolyLine;
class CqZOLK_Calculation;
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
// The largest |value| (-999999.9 for an empty list).
SURVAN_API double GetMaxValue(DT_Nodeliste* values);
// The largest regression slope over the runs between split points longer
// than five points (method non-zero), or a slope from the largest value.
SURVAN_API double GetMaxSlope(DT_Nodeliste* x, DT_Nodeliste* y, DT_Nodeliste* splits, int method);
// The measured point nearest to the station along the points, made active.
SURVAN_API DT_Punkt* ActivatePointAtStation(DT_Nodeliste* points, DT_Double* station);
// Largest (second largest) distance of the points i0 .. i1 to the chord
// through points i0 and i1: 1 done, 0 an index missing, -1 no point at i0.
SURVAN_API int MaxPerpendicularError(DT_Nodeliste* points, int i0, int i1, double* maxError);
SURVAN_API int secondMaxPerpendicularError(DT_Nodeliste* points, int i0, int i1,
                                           double* secondError);

// One element appended to an alignment and fitted to its last elements
// (see survey::CreateElementSP).
SURVAN_API int CreateElementSP(int number, DT_Punkt* start, DT_Punkt* end, double R1, double R2,
                               int prevPrevKind, int prevKind, CqPolyLine* alignment, int arcKind,
                               double length, int notRead);
// The engine run over a copy of the tier table: transition values carried
// back, segment types kept consistent, the computed geometry handed to the
// element list and the display alignment. NULL tierTable, elements or
// calculation: 0.
SURVAN_API int CalculateZOLK(CqPolyLine* tierTable, DT_Nodeliste* elements,
                             CqZOLK_Calculation* calculation, CqPolyLine* display,
                             int keepOnFailure);

}  // extern "C"
