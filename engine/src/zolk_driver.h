#pragma once
// The data-set driver: reads the data-set headers and hands every data set
// of kind 2101 to the main calculation.

#include <cstdint>

namespace zolk {

// The data-set loop; listing on when listOff is 0.
void ZolkDriver(int32_t listOff);

// Set when a routine has ended the run at once (" *** STOP 1 ***"); the
// driver then returns without reading further.
extern thread_local bool KSTOP;

}  // namespace zolk
