#pragma once
// B_Arc: a working object for one circular arc in the plan. The alignment's
// offsets, point fitting and filtration build one on the stack from a start
// point and direction, a chord and radius, three points or a centre, move it
// sideways and read back its points, radius and length. The radius is signed:
// positive puts the centre right of the travel from start to end point.
// Not exported: every deliverable that needs it builds B_Arc.cpp in, hidden.
#include <base/B_Linje.h>
#include <base/B_Sirkel.h>
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/HovedObjekt.h>

class B_Arc : public HovedObjekt {
 public:
  B_Arc();
  B_Arc(const B_Arc& other) = default;
  B_Arc& operator=(const B_Arc& other) = default;
  ~B_Arc() override;

  DT_Double* Radius() { return &m_radius; }
  // Computes the length first while it is still 0 (not computed yet).
  DT_Double* Length();
  DT_Punkt* StartPoint() { return &m_startPoint; }
  DT_Punkt* EndPoint() { return &m_endPoint; }
  DT_Punkt* Center() { return &m_center; }
  // Refreshed from the centre and the point on every call.
  DT_Double* StartAngle();
  DT_Double* EndAngle();
  DT_Double* CalcLength();
  // 1 for at most a half circle, else 2.
  int MajorMinor();
  // With a value: sets the bulge and derives the radius from it. NULL:
  // computes the bulge from length and radius.
  DT_Double* Bulge(DT_Double* bulge);
  // Positive offsets move the arc to the right of its direction of travel.
  int Offset(DT_Double* offset);
  int Init(B_Arc* other);
  int InitFromStartDirection(DT_Punkt* start, DT_Double* direction, DT_Double* radius,
                             DT_Double* length);
  int InitFromChordAndRadius(DT_Punkt* start, DT_Punkt* end, DT_Double* radius, int shortArc);
  // The code of B_Sirkel2::SirkelGjennomTrePunkter (1, -1, 0 collinear,
  // -2/-3/-4 coincident points, -5 a point missing).
  int InitFromThreePoints(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3);
  // side 1 or -1 names the sign of the radius; anything else takes it from
  // the centre's side of the chord.
  int InitFromCenter(DT_Punkt* start, DT_Punkt* end, DT_Punkt* centre, int side);
  // Side of the chord, and with radiusCheck also the distance from the centre.
  int IsPointOnArc(DT_Punkt* point, int radiusCheck);
  // Intersections as start and end of out; flag 1 when the start lies on the
  // arc, 2 when the end does.
  int IntersectWithLine(B_Linje* line, B_Linje* out, int unbounded);
  int IntersectWithCircle(B_Sirkel* circle, B_Linje* out);
  int IntersectWithArc(B_Arc* other, B_Linje* out);

 private:
  DT_Double m_radius;
  DT_Double m_length;
  DT_Double m_startAngle;
  DT_Double m_endAngle;
  DT_Double m_bulge;
  DT_Punkt m_startPoint;
  DT_Punkt m_endPoint;
  DT_Punkt m_center;
};
