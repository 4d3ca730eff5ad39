#pragma once
// The railway alignment formulas: conversions between gradient, angle, width
// and height; cant from speed and radius; cant excess and deficiency with
// their defaults; rates of change; cant ramps and transition lengths; speeds
// from cant and from two radii; the gauge constants. The element dialogs use
// it for their cant checks, and the cant store holds one.
//
// Speeds in km/h, radii in m (0: no curve), cants in mm unless a method says
// metres. Every method returns 0 when a required argument is NULL; an
// optional argument given without its partner also gives 0.
#include <base/DT_Double.h>
#include <base/DT_Int.h>
#include <trackbase/CqRailwayServerBase.h>
#include <trackbase/trackbase_export.h>

class TRACKBASE_API CqRailwayAlignmentServerBase : public virtual CqRailwayServerBase {
 public:
  static constexpr double kDefaultEquilibriumConstant = 11.8;

  CqRailwayAlignmentServerBase();
  CqRailwayAlignmentServerBase(const CqRailwayAlignmentServerBase& other) = default;
  CqRailwayAlignmentServerBase& operator=(const CqRailwayAlignmentServerBase& other) = default;
  ~CqRailwayAlignmentServerBase() override;

  // The default cant deficiency limit: 80 up to 600 m, else 100.
  int Imax(DT_Double* R, DT_Int* out);

  // Conversions (1).
  int Helning_2_RAD(DT_Double* gradient, DT_Double* angle);
  int RAD_2_Helning(DT_Double* angle, DT_Double* gradient);
  int Bredde(DT_Double* gradient, DT_Double* height, DT_Double* width);
  int Hoyde(DT_Double* gradient, DT_Double* width, DT_Double* height);
  // 0 (nothing written) when the width is exactly 0.
  int Helning(DT_Double* width, DT_Double* height, DT_Double* gradient);
  // Cant in m; gauge 1.5 m when NULL.
  int Helning2Overhoyde(DT_Double* gradient, DT_Double* cant, DT_Double* gauge = nullptr);
  // 0 when a given gauge is zero.
  int Overhoyde2Helning(DT_Double* cant, DT_Double* gradient, DT_Double* gauge = nullptr);
  int Overhoyde2Angle(DT_Double* cant, DT_Double* angle);
  int Angle2Overhoyde(DT_Double* angle, DT_Double* cant);
  // The gauge (1.5 m) and the rail head width (0.17 m); the argument is not
  // used.
  double Sporvidde(DT_Double* unused = nullptr);
  double RailWidth(DT_Double* unused = nullptr);

  // Speeds (1).
  int V_Hastighet(DT_Double* R, DT_Double* h, DT_Double* V);
  int K_Hastighet(DT_Double* R1, DT_Double* R2, DT_Double* V);
  int K_Hastighet(DT_Double* R1, DT_Double* R2, DT_Double* L, DT_Double* V);

  // Cant excess and deficiency: without h and V the default for R.
  int OverskuddsOH(DT_Double* E, DT_Double* R, DT_Double* h = nullptr, DT_Double* V = nullptr);
  int ManglendeOH(DT_Double* I, DT_Double* R, DT_Double* h = nullptr, DT_Double* V = nullptr);
  // Rate of change of cant deficiency, mm/s: 25 (code 2) without L, dI and
  // V; 0 with code -1 for a zero L or dI.
  int DeltaManglendeOH(DT_Double* rate, DT_Double* L = nullptr, DT_Double* dI = nullptr,
                       DT_Double* V = nullptr);
  // Rate of change of cant, mm/s: 28 without dh, V and L; 0 with code -1 for
  // a zero L.
  int RampeStigningsHastighet(DT_Double* rate, DT_Double* dh = nullptr, DT_Double* V = nullptr,
                              DT_Double* L = nullptr);
  int AvsporingOH(DT_Double* h, DT_Double* R);

  // Ramps (cant in m).
  int RampeLengde(DT_Double* L, DT_Double* h, DT_Double* V = nullptr);
  int RampeStigning(DT_Double* gradient, DT_Double* V, DT_Double* h = nullptr,
                    DT_Double* L = nullptr);
  int SjekkRampeStigning(DT_Double* V, DT_Double* gradient = nullptr, DT_Double* limit = nullptr);

  // The cant to give a curve: 1, 2 when capped at 150, 3 when above the
  // limits of length, radius and speed.
  int Overhoyde(DT_Double* V, DT_Double* R, DT_Double* h, DT_Double* L = nullptr,
                int unrounded = 0);
  // The equilibrium cant for the cant base e (mm).
  int Overhoyde(DT_Double* V, DT_Double* R, DT_Int* e, DT_Double* h);
  // The recommended cant (999: none fits).
  int Overhoyde2(DT_Double* h, DT_Double* V, DT_Double* R, DT_Double* L = nullptr);
  // The transition length for a cant h.
  int LengdeOvergangskurve(DT_Double* L, DT_Double* h, DT_Double* V, DT_Double* R);

 protected:
  double k;
};
