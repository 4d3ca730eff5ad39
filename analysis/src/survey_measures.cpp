// The survey model's two measures of its split-point search and its element
// append, exported by name for the host.
#include <analysis/Survan.h>
#include <survey/ElementCreation.h>
#include <survey/SplitPoints.h>

extern "C" double GetMaxValue(DT_Nodeliste* values) { return survey::GetMaxValue(values); }

extern "C" double GetMaxSlope(DT_Nodeliste* x, DT_Nodeliste* y, DT_Nodeliste* splits, int method) {
  return survey::GetMaxSlope(x, y, splits, method);
}

extern "C" int CreateElementSP(int number, DT_Punkt* start, DT_Punkt* end, double R1, double R2,
                               int prevPrevKind, int prevKind, CqPolyLine* alignment, int arcKind,
                               double length, int notRead) {
  return survey::CreateElementSP(number, start, end, R1, R2, prevPrevKind, prevKind, alignment,
                                 arcKind, length, notRead);
}
