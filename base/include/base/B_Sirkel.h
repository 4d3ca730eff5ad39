#pragma once
// B_Sirkel: a circle in the plan; the point part is the centre.
#include <base/B_Linje.h>
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/basetypes_export.h>

class BASETYPES_API B_Sirkel : public DT_Punkt {
 public:
  // A negative radius is reported (text 2005) and kept.
  B_Sirkel(DT_Punkt* senter = nullptr, DT_Double* radius = nullptr);
  B_Sirkel(const B_Sirkel& other) = default;
  B_Sirkel& operator=(const B_Sirkel& other) = default;
  ~B_Sirkel() override;

  DT_Double* Radius(DT_Double* r = nullptr);
  DT_Double* Diameter(DT_Double* d = nullptr);
  DT_Double* Omkrets();
  int BuepunktIVinkel(DT_Double* vinkel, DT_Punkt* ut);
  int VinkelIBuepunkt(DT_Punkt* p, DT_Double* ut);
  int VinkelLengde(DT_Double* vinkel, DT_Double* ut);
  int BuepunktRelFraVinkel(DT_Double* startVinkel, DT_Double* buelengde, DT_Punkt* ut);
  // Intersections as start (right of the line of centres) and end of ut.
  int SkjaeringMed(B_Sirkel* annen, B_Linje* ut);
  // Intersections with the unbounded line, in the line's direction.
  int SkjaeringMed(B_Linje* linje, B_Linje* ut);

 protected:
  DT_Double radius;
  DT_Double resultatVerdi;
  DT_Punkt resultatPunkt;
};
