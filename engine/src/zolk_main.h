#pragma once
// The main calculation of a data set of kind 2101.

namespace zolk {

// Reads, classifies and calculates the current data set, then writes its
// listing and result records.
void HPHP();
// Completes the last element when its end is free.
void ZolkCloseLastElement();
// Stations, tangent points, offset lengths, survey coordinates and gon.
void ZolkFinishAlignment(double& y0, double& x0);

}  // namespace zolk
