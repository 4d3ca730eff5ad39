#pragma once
// C_Arc: the simple circular curve between two straights that meet at an
// intersection point. Given a point on the first straight, the intersection
// point and a point on the second, it derives the deflection and, from any
// one size of the curve (radius, length, tangent length, external distance,
// middle ordinate, long chord, degree of curve), every other size, the two
// tangent points and the centre (the object's own point). It also carries
// the values for setting out a point of the curve by deflection and chord.
// The radius is signed: positive when the second straight turns right.
// Every size accessor reads with NULL and writes a given value.
// Not exported: every deliverable that needs it builds C_Arc.cpp in.
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <geometry/DT_Angle.h>

class CqPolyElement;

class C_Arc : public DT_Punkt {
 public:
  // NULL puts the centre at the origin.
  explicit C_Arc(DT_Punkt* centre = nullptr);
  C_Arc(const C_Arc& other) = default;
  C_Arc& operator=(const C_Arc& other) = default;
  ~C_Arc() override;

  // Writing sets the tangent length; the sign always follows the side of
  // the end point, never that of the value written.
  DT_Double* Radius(DT_Double* value = nullptr);
  DT_Double* Length(DT_Double* value = nullptr);
  DT_Double* MiddleOrdinate(DT_Double* value = nullptr);
  // Writing sets the radius member directly, without the sign step.
  DT_Double* TangentLength(DT_Double* value = nullptr);
  DT_Double* ExternalDistance(DT_Double* value = nullptr);
  DT_Double* LongChord(DT_Double* value = nullptr);
  // Central angle of a 100 m arc (radians); writing 0 changes nothing.
  DT_Angle* DegreeOfCurve(DT_Angle* value = nullptr);
  DT_Angle* SetOutAngle(DT_Angle* value = nullptr);
  DT_Double* SetOutLength(DT_Double* value = nullptr);
  DT_Double* SetOutChord(DT_Double* value = nullptr);
  // Writing one of the three points recomputes the deflection.
  DT_Punkt* StartPoint(DT_Punkt* value = nullptr);
  DT_Punkt* IntersectionPoint(DT_Punkt* value = nullptr);
  DT_Punkt* EndPoint(DT_Punkt* value = nullptr);
  // Written values are folded into 0 to 2*pi.
  DT_Angle* Deflection(DT_Angle* value = nullptr);
  // Read: recomputed from the intersection point and the tangent length.
  DT_Punkt* StartTangentPoint(DT_Punkt* value = nullptr);
  DT_Punkt* EndTangentPoint(DT_Punkt* value = nullptr);
  // Writing moves the intersection point (start) or the end point.
  DT_Double* StartToIntersection(DT_Double* value = nullptr);
  DT_Double* IntersectionToEnd(DT_Double* value = nullptr);
  // Directions from the centre to the tangent points, recomputed.
  DT_Angle* StartTangentDirection();
  DT_Angle* EndTangentDirection();
  // A non-zero set is stored; otherwise a non-zero clear stores 0.
  int* Status(int set = 0, int clear = 0);

  // The curve of an arc element (keepXY 0: in exchanged coordinates). Codes:
  // -1 NULL, -2 not an arc, 1 radius 0, 2 no length, 3 no centre, 4 the
  // tangents do not meet.
  int InitFromElement(CqPolyElement* element, int keepXY);
  // The element becomes the arc between the tangent points.
  int FillElement(CqPolyElement* element);
  // Moves the object's point to the centre: on the bisector of the corner,
  // |R| + E from the intersection point.
  DT_Punkt* PlaceCenter();

 private:
  void UpdateDeflection();

  DT_Double m_radius;
  DT_Double m_length;
  DT_Double m_middleOrdinate;
  DT_Double m_setOutLength;
  DT_Punkt m_startTangentPoint;
  DT_Punkt m_endTangentPoint;
  DT_Punkt m_startPoint;
  DT_Punkt m_intersectionPoint;
  DT_Punkt m_endPoint;
  DT_Double m_setOutChord;
  DT_Double m_tangentLength;
  DT_Double m_externalDistance;
  DT_Double m_longChord;
  DT_Double m_startToIntersection;
  DT_Double m_intersectionToEnd;
  DT_Angle m_deflection;
  DT_Angle m_degreeOfCurve;
  DT_Angle m_setOutAngle;
  DT_Angle m_startTangentDirection;
  DT_Angle m_endTangentDirection;
  int m_status;
};
