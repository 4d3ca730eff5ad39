// The survey model's two measures of its split-point search, exported by
// name for the host.
#include <analysis/Survan.h>
#include <survey/SplitPoints.h>

extern "C" double GetMaxValue(DT_Nodeliste* values) { return survey::GetMaxValue(values); }

extern "C" double GetMaxSlope(DT_Nodeliste* x, DT_Nodeliste* y, DT_Nodeliste* splits, int method) {
  return survey::GetMaxSlope(x, y, splits, method);
}
