#pragma once
// The line-fit engine's face: a caller derives from CqCalcVelko, overrides
// the two callbacks and calls CalcVelko. During the run the engine pulls the
// measured points through OnVelkoGetKof and pushes its result lines (engine
// input records) through OnVelkoResult, always on the object constructed
// last; afterwards GetVelkoCoord gives the ends of each element.
#include <fitting/calcvelko_export.h>

namespace fitting {
// The engine's point arrays: a run fits at most this many points (read back
// from its scratch file); a caller that has more must not hand them over,
// or the run stops at the arrays' end with the status "points capped".
inline constexpr int kVelkoMaxPoints = 20000;
}  // namespace fitting

class CALCVELKO_API CqCalcVelko {
 public:
  // Makes this object the current engine object.
  CqCalcVelko();
  // Leaves the engine without a current object, whichever object it held.
  // Not virtual: an object is destroyed as the type it was created as.
  ~CqCalcVelko();
  CqCalcVelko(const CqCalcVelko&) = delete;
  CqCalcVelko& operator=(const CqCalcVelko&) = delete;

  // The next point into x, y, z and *status = 0; *status = -1 when no point
  // is left (x, y, z untouched). Empty here.
  virtual void OnVelkoGetKof(double* x, double* y, double* z, int* status);
  // One result line, NUL-ended, trailing blanks removed (at most 132
  // characters); copy what you keep. Empty here.
  virtual void OnVelkoResult(char* line);

  // Runs the engine: mode 1 plan, 2 profile, 3 intake only.
  void CalcVelko(int mode, double* startChainage, int* elementCount, int* status);
  // Ends of element i of the last run: an odd element from its start to its
  // end, an even one from the end of element i - 1 to the start of element
  // i + 1. Outputs untouched when i names no such element; always 1.
  int GetVelkoCoord(int i, double* x1, double* y1, double* x2, double* y2);
};
