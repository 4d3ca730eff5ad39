#pragma once
// CqArc: circular arc between two 3D points, defined by its bulge (tan of a
// quarter of the included angle, positive counter-clockwise) or by radius and
// arc length. The first operation that needs the bulge turns a radius arc
// into a bulge arc.
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/HovedObjekt.h>
#include <base/basetypes_export.h>

class BASETYPES_API CqArc : public HovedObjekt {
 public:
  CqArc(DT_Punkt* start = nullptr, DT_Double* bulge = nullptr, DT_Punkt* slutt = nullptr);
  CqArc(double start[3], double bulge, double slutt[3]);
  // All four are required; a NULL argument is refused with a message.
  CqArc(DT_Punkt* start, DT_Punkt* slutt, DT_Double* radius, DT_Double* lengde);
  CqArc(const CqArc& other) = default;
  CqArc& operator=(const CqArc& other) = default;
  ~CqArc() override;

  DT_Double* Bulge(int fortegn = 0);
  double KordeLengde();
  double Hoyde();
  double Radius();
  double Vinkel();
  double Lengde();
  double* SenterPunkt();
  double StartVinkel();
  double SluttVinkel();
  double YiXPos(DT_Double* x);
  double XiYPos(DT_Double* y);

 protected:
  DT_Punkt startPunkt;
  DT_Punkt sluttPunkt;
  DT_Punkt senterPunkt;
  DT_Double bulge;
  DT_Double radius;
  DT_Double lengde;
  int bulgeModus;
};
