#pragma once
// B_Vinkel: an angle in radians with folding into one turn and a sector test.
#include <base/DT_Double.h>
#include <base/basetypes_export.h>

class BASETYPES_API B_Vinkel : public DT_Double {
 public:
  B_Vinkel(const DT_Double* verdi = nullptr);
  B_Vinkel(double verdi);
  B_Vinkel(const B_Vinkel& other) = default;
  B_Vinkel& operator=(const B_Vinkel& other) = default;
  ~B_Vinkel() override;

  // Folds the angle into [0, 2*pi): 1. A NaN or infinite angle cannot be
  // folded: it is left as it is and the call fails with code -1.
  int InitMellom0og2PI();
  // Whether the direction lies in the sector from vink2 counter-clockwise to
  // vink1: 1 for the angle itself, 2 for its opposite direction (only with
  // begge set), 0 for neither.
  int Mellom(DT_Double* vink1, DT_Double* vink2, int begge);

 protected:
  DT_Double arbeidsVerdi;
};
