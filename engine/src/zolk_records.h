#pragma once
// Reading the records of a 2101 data set after its header, and the
// preparation and input listing of its elements.

#include <cstdint>

namespace zolk {

// Reads the records of the data set up to its record 99 into HEAD, R, NAR,
// NEND, the options, P01A..P01C, ERES and NRES.
void LES2();
// Prepares the elements and writes the input listing.
void ZolkPrepareElements();

// Set by LES2 when the data set must not be calculated: the input ended
// before its record 99 (an input error has been reported).
extern thread_local bool KREFUSED;

}  // namespace zolk
