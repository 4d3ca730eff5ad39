#pragma once
// The straights-and-radii engine's face: a caller derives from CqCalcTorvo,
// overrides the two callbacks and calls CalcTorvo. The engine takes the
// measured points through OnTorvoGetKof, finds the longest straights within
// a tolerance, puts arcs (and transitions below a radius limit) between
// them and pushes the alignment as engine input records through
// OnTorvoResult, always on the object constructed last; afterwards
// GetTorvoCoord gives the ends of each element.
#include <fitting/calctorvo_export.h>

namespace fitting {
// The engine's point arrays. The point that comes with the flag ending the
// intake lands in the last slot, so a run fits at most kTorvoUsablePoints
// points; a caller that has more must not hand them over, or the run fits
// the first ones and leaves the rest out (status kTorvoPointsDropped).
inline constexpr int kTorvoMaxPoints = 20000;
inline constexpr int kTorvoUsablePoints = kTorvoMaxPoints - 1;

// Status of a CalcTorvo run. Negative: nothing was computed; positive: the
// run finished on part of its input.
inline constexpr int kTorvoDone = 0;
inline constexpr int kTorvoListingFailed = -2;  // the listing file cannot be written
inline constexpr int kTorvoModeRefused = -3;    // a mode other than 1 and 2
// The track turns half a circle or more between two straights (a loop, a
// hairpin): one arc cannot go between them, and no line is written.
inline constexpr int kTorvoTurnTooLarge = -4;
// Points were not used: past the 19,999th, or with a coordinate that is no
// usable number (NaN, infinity, beyond 1e12).
inline constexpr int kTorvoPointsDropped = 1;
inline constexpr int kTorvoElementsCapped = 2;  // the element store of 2,000 was full
}  // namespace fitting

class CALCTORVO_API CqCalcTorvo {
 public:
  // Makes this object the current engine object.
  CqCalcTorvo();
  // Leaves the engine without a current object, whichever object it held.
  // Not virtual: an object is destroyed as the type it was created as.
  ~CqCalcTorvo();
  CqCalcTorvo(const CqCalcTorvo&) = delete;
  CqCalcTorvo& operator=(const CqCalcTorvo&) = delete;

  // The next point into x, y, z and *status = 0; any other status ends the
  // intake (x, y, z of that call are not used). Empty here.
  virtual void OnTorvoGetKof(double* x, double* y, double* z, int* status);
  // One result line, NUL-ended, trailing blanks removed (at most 132
  // characters); copy what you keep. Empty here.
  virtual void OnTorvoResult(char* line);

  // Runs the engine. mode 1 plan, 2 profile; listing: file name for the
  // listing of straights and radii, blank or empty for none; straights
  // shorter than *minLength are not taken; *maxDeviation: distance allowed
  // between a point and its straight; *startChainage goes into the start
  // record; arcs below *transitionRadiusLimit in magnitude get transitions.
  // *elementCount: element records written; *status: fitting::kTorvo... above
  // (0 done).
  void CalcTorvo(int mode, const char* listing, double* minLength, double* maxDeviation,
                 double* startChainage, double* transitionRadiusLimit, int* elementCount,
                 int* status);
  // Ends of element i of the last run: an odd element (a straight) from its
  // start to its end, an even one (an arc) from the end of element i - 1 to
  // the start of element i + 1. Outputs untouched when i names no such
  // element; always 1.
  int GetTorvoCoord(int i, double* x1, double* y1, double* x2, double* y2);
};
