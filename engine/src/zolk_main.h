#pragma once
// The main calculation of a data set of kind 2101.
#include "zolkdll_export.h"

namespace zolk {

// Reads, classifies and calculates the current data set, then writes its
// listing and result records.
ZOLKDLL_API void HPHP();
// Completes the last element when its end is free.
ZOLKDLL_API void ZolkCloseLastElement();
// Stations, tangent points, offset lengths, survey coordinates and gon.
ZOLKDLL_API void ZolkFinishAlignment(double& y0, double& x0);

}  // namespace zolk
