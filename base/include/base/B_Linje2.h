#pragma once
// B_Linje2: private line constructions beside the exported B_Linje (angle
// between lines, nearer end point, parallel line, point-on-segment tests,
// point along the line with a side offset). Not exported: every deliverable
// that needs it builds B_Linje2.cpp in, hidden, with its own copy.
#include <base/B_Linje.h>
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>

class B_Linje2 : public B_Linje {
 public:
  B_Linje2(DT_Punkt* start = nullptr, DT_Punkt* slutt = nullptr);
  B_Linje2(const B_Linje2& other);
  B_Linje2& operator=(const B_Linje2& other);
  ~B_Linje2() override;

  using B_Linje::DistTo3DLine;
  // B_Linje::DistTo3DLine on a copy of the point (NULL: the origin).
  DT_Double* DistTo3DLine(DT_Punkt* punkt, DT_Punkt* fotPunkt = nullptr, int* paaLinje = nullptr);
  // The smaller angle between the two directions: unit 1 degrees, 2 gon,
  // anything else radians. NULL for a NULL line.
  DT_Double* Vinkelforskjell(B_Linje* annen, int enhet);
  DT_Punkt* NaermesteEndepunkt(DT_Punkt* punkt);
  int EndepunktPaaLinje(B_Linje* annen, DT_Punkt* ut);
  // Positive distance: to the right of start->end.
  B_Linje* ParallellLinje(DT_Double* sideAvstand);
  int PunktPaaLinje(DT_Punkt* punkt);
  int PunktIForlengelsen(DT_Punkt* punkt);
  int PunktIForlengelsenBakover(DT_Punkt* punkt);
  // The point at a distance along the line from fraPunkt (or the start),
  // moved by sideAvstand in the direction of the line turned by sideVinkel.
  // Fails with -1 for a missing out point or distance and for a line
  // without length.
  int PunktLangsLinje(DT_Punkt* ut, DT_Double* avstand, DT_Double* sideAvstand, double sideVinkel,
                      DT_Punkt* fraPunkt = nullptr);
  // The same with the turn given as a direction vector (cos, sin).
  int PunktLangsLinje(DT_Punkt* ut, DT_Double* avstand, DT_Punkt* dreiePunkt, double sideAvstand,
                      DT_Punkt* fraPunkt = nullptr);

 protected:
  DT_Double vinkelVerdi;
  B_Linje parallellLinje;
};
