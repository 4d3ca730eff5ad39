#pragma once
// Names for the cells of the working storage: the columns of an element row
// of R, the scratch rows 1001-1007 and the values of the shared index I that
// are statuses. The numbers are those every engine routine has always used;
// the names say what a cell holds where it is used. A column is reused as
// the calculation goes on, so some columns have a name for each thing they
// hold: use the one that fits the place.

#include <cstdint>

namespace zolk {

// ---- The shared index I as a status ---------------------------------------

inline constexpr int32_t kFailed = 1000;          // a construction or check failed
inline constexpr int32_t kOtherCandidate = 5555;  // asks a construction for its other candidate

// ---- Columns of an element row, as the input fills them -------------------

inline constexpr int32_t kColNumber = 1;       // element number
inline constexpr int32_t kColRadiusStart = 2;  // signed radius at the start (0: none)
inline constexpr int32_t kColRadiusEnd = 3;    // signed radius at the end
inline constexpr int32_t kColParameter = 4;    // clothoid parameter A; length in a run
inline constexpr int32_t kColStartY = 5;       // start point
inline constexpr int32_t kColStartX = 6;
inline constexpr int32_t kColPartLength = 7;   // part length from the start
inline constexpr int32_t kColOffsetStart = 8;  // lateral offset at the start
inline constexpr int32_t kColEndY = 9;         // end point
inline constexpr int32_t kColEndX = 10;
inline constexpr int32_t kColRestLength = 11;   // remaining length to the end, or a mark
inline constexpr int32_t kColOffsetEnd = 12;    // lateral offset at the end
inline constexpr int32_t kColFixedLength = 13;  // given length
inline constexpr int32_t kColArcSize = 14;      // arc-size code (2: more than half a circle)
inline constexpr int32_t kColCodeFirst = 15;    // segment codes
inline constexpr int32_t kColCodeSecond = 16;

// ---- Columns of an element row, as the calculation fills them -------------

inline constexpr int32_t kColTangentY = 13;  // tangent point (intersection of the end
inline constexpr int32_t kColTangentX = 14;  // tangents)
inline constexpr int32_t kColCentreY = 15;   // centre of an arc, origin of a clothoid
inline constexpr int32_t kColCentreX = 16;
inline constexpr int32_t kColDirStart = 17;      // direction at the start
inline constexpr int32_t kColDirEnd = 18;        // direction at the end
inline constexpr int32_t kColRefDirStart = 19;   // reference line's direction at the start
inline constexpr int32_t kColRefDirEnd = 20;     // ... at the end
inline constexpr int32_t kColStationStart = 19;  // stations, once the alignment is finished
inline constexpr int32_t kColStationEnd = 20;
inline constexpr int32_t kColOffsetPointY = 19;  // end point with the offset, from
inline constexpr int32_t kColOffsetPointX = 20;  // ZolkElementEnd
inline constexpr int32_t kColLength = 21;        // length as placed
inline constexpr int32_t kColLengthBefore = 22;  // length before an adjustment
inline constexpr int32_t kColEndDirection = 22;  // end direction, from ZolkElementEnd
inline constexpr int32_t kColChord = 23;         // chord of a clothoid held at both ends
inline constexpr int32_t kColPointY = 23;        // end point on the element, from
inline constexpr int32_t kColPointX = 24;        // ZolkElementEnd
inline constexpr int32_t kColAxis = 24;          // direction of a clothoid's axis
inline constexpr int32_t kColArcTurn = 24;       // turn of an arc held at both ends
// An element of a run, as ZolkPropagateRun lays it: the tangent lengths
// from its ends to its tangent point (an arc has one), and its turn.
inline constexpr int32_t kColTangentLenStart = 19;
inline constexpr int32_t kColTangentLenEnd = 20;
inline constexpr int32_t kColRunArcTurn = 20;
inline constexpr int32_t kColRunClothoidTurn = 24;
// The start and end stations of an element taken from a fed-back result.
inline constexpr int32_t kColFedStationStart = 17;
inline constexpr int32_t kColFedStationEnd = 18;
// A clothoid point in the clothoid's own frame, from ZolkClothoidAtRadius.
inline constexpr int32_t kColFrameY = 19;     // across the axis
inline constexpr int32_t kColFrameX = 20;     // along the axis
inline constexpr int32_t kColFrameDist = 22;  // distance from the origin
inline constexpr int32_t kColFrameTurn = 24;  // tangent turn from the axis

// ---- Scratch rows ---------------------------------------------------------

// Cells 22-24 of the rows 1001-1006.
inline constexpr int32_t kRowForwardRun = 1001;   // the run towards the gap: along, across, turn
inline constexpr int32_t kRowBackwardRun = 1002;  // the run back from the far neighbour
inline constexpr int32_t kRowResult = 1003;       // new part length (22), remaining length (23)
inline constexpr int32_t kRowTarget = 1006;       // P0 (22, 23) and the selector (24)
inline constexpr int32_t kColAlong = 22;          // of a run row: along its start direction
inline constexpr int32_t kColAcross = 23;         // to the right of it
inline constexpr int32_t kColTurn = 24;           // its turn
// Candidate points of the intersections (columns 23, 24): far / right, and
// near / left.
inline constexpr int32_t kRowFarPoint = 1003;
inline constexpr int32_t kRowNearPoint = 1004;

// The sample table of a clothoid (odd columns 1..21; the even columns hold
// the bulge of the interval before them).
inline constexpr int32_t kRowSampleDist = 1001;  // distance from the clothoid's origin
inline constexpr int32_t kRowSampleY = 1002;     // sampled point (or carried centre)
inline constexpr int32_t kRowSampleX = 1003;
inline constexpr int32_t kRowSampleDir = 1004;  // direction there
inline constexpr int32_t kRowBracket = 1004;    // the next sampling's distances (2, 3)
inline constexpr int32_t kRowDeviation = 1007;  // each sample's deviation

// A second sample table beside the first (rows 1004-1007), where two
// clothoids are sampled at once; its directions row then receives the
// deviations.
inline constexpr int32_t kRowSecondSampleDist = 1004;
inline constexpr int32_t kRowSecondSampleY = 1005;
inline constexpr int32_t kRowSecondSampleX = 1006;
// The crossing distances kept beside a sample table.
inline constexpr int32_t kRowCrossingDist = 1006;

// Cells of the result, target and bracket rows.
inline constexpr int32_t kColNewPart = 22;  // kRowResult: new part length of the first neighbour
inline constexpr int32_t kColNewRest = 23;  // kRowResult: new remaining length of the second
inline constexpr int32_t kColTargetY = 22;  // kRowTarget: P0
inline constexpr int32_t kColTargetX = 23;
inline constexpr int32_t kColSelector = 24;   // kRowTarget: which candidate a kernel takes
inline constexpr int32_t kColBracketLow = 2;  // kRowBracket: the next sampling's distances
inline constexpr int32_t kColBracketHigh = 3;
// A chord's crossing with a circle (ZolkCircleChord): the point (columns
// 23, 24) and its distance from the clothoid's origin.
inline constexpr int32_t kRowCrossingPoint = 1003;
inline constexpr int32_t kRowChordCrossing = 1004;
inline constexpr int32_t kColChordCrossingDist = 23;

// The transition fit's end elements: reference point (y, x) and direction of
// the first and (for two straights) of the second.
inline constexpr int32_t kRowFirstEndRef = 1002;
inline constexpr int32_t kRowSecondEndRef = 1003;
inline constexpr int32_t kColRefY = 22;
inline constexpr int32_t kColRefX = 23;
inline constexpr int32_t kColRefDir = 24;

// What ZolkElementEnd leaves of a clothoid: the axis direction it used and
// the signed radius at the end point.
inline constexpr int32_t kRowClothoidEnd = 1007;
inline constexpr int32_t kColEndAxis = 22;
inline constexpr int32_t kColEndRadius = 23;

// The neighbours that ZolkNeighbour remembers (in M) and their part and
// remaining lengths before the adjustment.
inline constexpr int32_t kCodeForwardNeighbour = 1004;
inline constexpr int32_t kCodeBackwardNeighbour = 1005;
inline constexpr int32_t kRowKeptLengths = 1005;
inline constexpr int32_t kColForwardPart = 24;
inline constexpr int32_t kColBackwardPart = 22;
inline constexpr int32_t kColBackwardRest = 23;
inline constexpr int32_t kRowForwardRest = 1004;
inline constexpr int32_t kColForwardRest = 22;

// The first and last element of the transition fit's inner run (in M).
inline constexpr int32_t kCodeRunFirst = 1002;
inline constexpr int32_t kCodeRunLast = 1003;

// The point a free-length kernel must pass through, as the centre of a
// circle for ZolkCircleChord (columns 15, 16).
inline constexpr int32_t kRowCircle = 1005;

// Row 1007 while records are read, and its cell 24 as the heading mark.
inline constexpr int32_t kRowRecord = 1007;
inline constexpr int32_t kRowHeadingMark = 1007;
inline constexpr int32_t kColHeadingMark = 24;

// ---- Element codes and indexes with a meaning of their own ---------------

// The element code M of an element that a driver has taken out of the
// calculation (an element held at both ends beside an adjusted neighbour).
inline constexpr int32_t kTakenOut = 1007;
// As the second element of ZolkCheckAdjusted: check the first one alone.
inline constexpr int32_t kCheckAlone = 1007;

// ---- Result codes of ZolkCircleChord in I ---------------------------------

inline constexpr int32_t kChordMissed = 1;    // the chord does not reach the circle
inline constexpr int32_t kChordCrossed = 2;   // crossing found
inline constexpr int32_t kChordResample = 3;  // the circle touches inside the chord

}  // namespace zolk
