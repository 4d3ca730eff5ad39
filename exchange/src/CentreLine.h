#pragma once
// The centre-line completion's own helpers.
#include <base/DT_Nodeliste.h>

namespace railex {

// Removes (deleting them) the points of list that equal the point before
// them (the sum of the absolute coordinate differences below 1e-9); returns
// how many.
int RemoveDuplicatePoints(DT_Nodeliste* list);

// The cant of a rail pair in millimetres, (left - right) * 1000 truncated
// towards zero; saturated at the int range (0 for NaN).
int CantCode(double leftZ, double rightZ);

}  // namespace railex
