// A calculation plug-in for the console's tests: it records the parameters
// and points it is given and returns the record lines the test set.
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/StrengListe.h>

#include <string>
#include <vector>

#include "recording_plugin.h"

#define RECORDING_API extern "C" __attribute__((visibility("default")))

namespace {
RecordedCall g;
}  // namespace

RECORDING_API void ZPPluginGetVersion(char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
}
RECORDING_API void ZPPluginGetName(char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
}
RECORDING_API void ZPPluginParams(int iterations, double tolerance, double minStraight,
                                  double radiusLimit, int units) {
  g.iterations = iterations;
  g.tolerance = tolerance;
  g.minStraight = minStraight;
  g.radiusLimit = radiusLimit;
  g.units = units;
}
RECORDING_API void ZPPluginDo(int silent, DT_Nodeliste* points, StrengListe* lines) {
  ++g.calls;
  g.silent = silent;
  g.points = points ? points->Antall() : -1;
  g.xyz.clear();
  for (int i = 0; points && i < points->Antall(); ++i) {
    DT_Punkt* p = static_cast<DT_Punkt*>(points->GetIndex(i));
    g.xyz.insert(g.xyz.end(), {(*p)[0], (*p)[1], (*p)[2]});
  }
  if (lines)
    for (const std::string& r : g.records) lines->LeggTilStreng(r.c_str());
}
// For the test: what the plug-in was given; the test also sets the records
// the next run returns there.
RECORDING_API RecordedCall* RecordedCallOfPlugin() { return &g; }
