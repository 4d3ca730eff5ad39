#pragma once
// Signalling formulas: stopping distance, block length and the distance from
// a balise to a speed reduction. Speeds in km/h, lengths in m, gradients in
// per mille. Each returns 1, or 0 for a NULL argument.
#include <base/DT_Double.h>
#include <trackbase/CqRailwayServerBase.h>
#include <trackbase/trackbase_export.h>

class TRACKBASE_API CqRailwaySignalServerBase : public virtual CqRailwayServerBase {
 public:
  CqRailwaySignalServerBase();
  CqRailwaySignalServerBase(const CqRailwaySignalServerBase& other) = default;
  CqRailwaySignalServerBase& operator=(const CqRailwaySignalServerBase& other) = default;
  ~CqRailwaySignalServerBase() override;

  int SIG_StoppLengde(DT_Double* V, DT_Double* gradient, DT_Double* length);
  int SIG_BlokkLengde(DT_Double* V, DT_Double* a, DT_Double* b, DT_Double* c, DT_Double* gradient,
                      DT_Double* length);
  int SIG_AvstandBaliseTilHastRed(DT_Double* V1, DT_Double* V2, DT_Double* gradient,
                                  DT_Double* distance);
  // The minimum distance to a switch, read or set through the pointer.
  DT_Double* SIG_MinDistToSwitch(int unused = 0);

 private:
  DT_Double m_minDistToSwitch;
};
