#pragma once
// Plan elements from runs of measured points: one element appended and
// fitted to the end of an alignment.
#include <base/DT_Punkt.h>
#include <geometry/CqPolyLine.h>

namespace survey {

// Radii closer than this make an element of one radius.
constexpr double kEqualRadii = 0.01;

// A new tier-table element numbered number from start to end with the radii
// (a transition with length, a straight or an arc of arcKind otherwise),
// fitted to the elements at the end of the alignment and appended. The two
// kinds are those of the element before the last and of the last one; the
// alignment's own elements replace them. The last argument is not read.
// Returns AddElement's result, 0 when an element cannot be made.
int CreateElementSP(int number, DT_Punkt* start, DT_Punkt* end, double R1, double R2,
                    int prevPrevKind, int prevKind, CqPolyLine* alignment, int arcKind,
                    double length, int notRead);

// The element's length from its geometry (x and y exchanged for the
// computation).
void ComputeLength(CqPolyElement* element, int arcKind);

// The first two repairs of an element list made run by run (the operations
// of CqSporopElementList on any alignment): each element oriented to start
// where the one before ends (transitions passed over), then transition radii
// matched to their neighbours and consecutive straights joined, or an arc
// put between them.
void ElementsTailToHead(CqPolyLine* elements);
void RepairTwoStraights(CqPolyLine* elements);

}  // namespace survey
