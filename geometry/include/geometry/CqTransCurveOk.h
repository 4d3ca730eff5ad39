#pragma once
// CqTransCurveOk: the design rules of clothoid transitions: the smallest
// admissible parameter for a change of radius (a banded rule), the length
// that belongs to a parameter and the parameter that belongs to a length, a
// length test, and the clothoid radius at a station of a transition. Not
// exported: every deliverable that applies the rules builds
// CqTransCurveOk.cpp in, hidden, and links Geoline for the elements.
#include <base/DT_Punkt.h>
#include <base/HovedObjekt.h>
#include <geometry/CqPolyElement.h>

class CqTransCurveOk : public HovedObjekt {
 public:
  CqTransCurveOk();
  ~CqTransCurveOk() override;

  // 1 with *a the smallest parameter; radii of opposite sign: code 1, 0.
  int MinParameter(double r1, double r2, double* a);
  // |1/|R1| - 1/|R2||, a radius of 0 counting as a straight.
  double CurvatureChange(double r1, double r2);
  double LengthFromParameter(double r1, double r2, double a);
  // 0 when the radii do not change the curvature.
  double ParameterFromLength(double r1, double r2, double length);
  // 1 when the length reaches the minimum length less the fraction of it.
  int LengthIsEnough(double r1, double r2, double length, double fraction);
  // The radius after running the length from a point of radius r towards
  // larger curvature.
  double RadiusAfterLength(double length, double a, double r);
  // The magnitude of the clothoid radius at the station (0 for no element).
  double RadiusAtStation(double station, CqPolyElement* element);
  // The same at the station where the point projects onto the element (a
  // transition through its arc pieces); 0 when it does not project.
  double RadiusAtPoint(DT_Punkt* point, CqPolyElement* element);
};
