#pragma once
// Survan's exported face: the analysis primitives (analysis/primitives.h),
// two measures of the survey model's split-point search and its element
// append, and the engine run over a tier table, all exported by name as
// plain functions.
#include <analysis/primitives.h>
#include <analysis/survan_export.h>

class CqPolyLine;
class CqZOLK_Calculation;
class DT_Double;
class DT_Nodeliste;
class DT_Punkt;

extern "C" {

// The largest |value| (-999999.9 for an empty list).
SURVAN_API double GetMaxValue(DT_Nodeliste* values);
// The largest regression slope over the runs between split points longer
// than five points (method non-zero), or a slope from the largest value.
SURVAN_API double GetMaxSlope(DT_Nodeliste* x, DT_Nodeliste* y, DT_Nodeliste* splits, int method);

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
