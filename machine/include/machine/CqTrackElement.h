#pragma once
// CqTrackElement: one named fixed point along an alignment (where a straight
// meets an arc, where a transition begins or ends, a tangent point or vertex
// of a vertical curve, a point listed by the user), with every value that
// the track-machine tables write of it. Every table of the track machine
// export is built from one sorted list of these.
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/HovedObjekt.h>
#include <base/Streng.h>
#include <machine/trackout_export.h>

class TRACKOUT_API CqTrackElement : public HovedObjekt {
 public:
  // Every number 0, every point the origin, the switch name empty; then the
  // name and the station when they are given.
  CqTrackElement(Streng* name = nullptr, DT_Double* station = nullptr);
  CqTrackElement(const CqTrackElement& other);
  CqTrackElement& operator=(const CqTrackElement& other);
  ~CqTrackElement() override;

  // Each accessor copies a given value into its member and returns the
  // member.
  DT_Double* ProfilNr(DT_Double* value = nullptr);
  DT_Double* SectionNumber(DT_Double* value = nullptr) { return ProfilNr(value); }
  DT_Double* HorizontalRadius(DT_Double* value = nullptr);
  DT_Double* VerticalRadius(DT_Double* value = nullptr);
  DT_Double* Cant(DT_Double* value = nullptr);
  DT_Double* VerticalTangentHeight(DT_Double* value = nullptr);
  DT_Double* VerticalTangentLength(DT_Double* value = nullptr);
  DT_Double* VerticalHeight(DT_Double* value = nullptr);
  DT_Double* Speed(DT_Double* value = nullptr);
  DT_Double* PlusSpeed(DT_Double* value = nullptr) { return Speed(value); }
  DT_Double* ReverseSpeed(DT_Double* value = nullptr);
  DT_Double* VerticalIncline(DT_Double* value = nullptr);
  DT_Double* LengthOfElement(DT_Double* value = nullptr);
  Streng* FastPkt(Streng* value = nullptr);
  Streng* TypeOfPoint(Streng* value = nullptr) { return FastPkt(value); }
  DT_Punkt* Coordinate(DT_Punkt* value = nullptr);
  DT_Punkt* SwitchTeoreticalCross(DT_Punkt* value = nullptr);
  DT_Punkt* SwitchEndpointMainTrack(DT_Punkt* value = nullptr);
  DT_Punkt* SwitchBackEdge(DT_Punkt* value = nullptr);
  DT_Punkt* SwitchRailJoint(DT_Punkt* value = nullptr);
  Streng* SwitchName(Streng* value = nullptr);

  // "\nfastPkt:\"name\" pnr:station" through Printf.
  int SkrivUt();

 private:
  DT_Double m_station;
  DT_Double m_horizontalRadius;
  DT_Double m_verticalRadius;
  DT_Double m_cant;
  DT_Double m_verticalTangentHeight;
  DT_Double m_verticalTangentLength;
  DT_Double m_height;
  DT_Double m_speed;
  DT_Double m_reverseSpeed;
  DT_Double m_grade;
  DT_Double m_elementLength;
  Streng m_name;
  DT_Punkt m_coordinate;
  DT_Punkt m_switchCrossing;
  DT_Punkt m_switchEndMainTrack;
  DT_Punkt m_switchBackEdge;
  DT_Punkt m_switchRailJoint;
  Streng m_switchName;
};
