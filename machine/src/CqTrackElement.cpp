// The fixed-point record and its sorted list.
#include <machine/CqTrackElement.h>

#include "CqTrackElementList.h"

namespace {

// Getter and setter in one: a non-null value is copied into the member first, then the member's
// address is returned. A call with NULL, as ProfilNr() in the sort, only reads, and callers may
// also change the member through the returned pointer.
template <typename T>
T* Access(T& member, T* value) {
  if (value != nullptr) member = *value;
  return &member;
}

}  // namespace

// Every number and point starts at 0. The name and the station are taken only when given, so
// either argument may be NULL.
CqTrackElement::CqTrackElement(Streng* name, DT_Double* station)
    : m_station(0.0),
      m_horizontalRadius(0.0),
      m_verticalRadius(0.0),
      m_cant(0.0),
      m_verticalTangentHeight(0.0),
      m_verticalTangentLength(0.0),
      m_height(0.0),
      m_speed(0.0),
      m_reverseSpeed(0.0),
      m_grade(0.0),
      m_elementLength(0.0),
      m_coordinate(0.0, 0.0, 0.0),
      m_switchCrossing(0.0, 0.0, 0.0),
      m_switchEndMainTrack(0.0, 0.0, 0.0),
      m_switchBackEdge(0.0, 0.0, 0.0),
      m_switchRailJoint(0.0, 0.0, 0.0) {
  if (name != nullptr) m_name.Init(name);
  if (station != nullptr) m_station.Init(station);
}

CqTrackElement::CqTrackElement(const CqTrackElement& other) = default;
CqTrackElement& CqTrackElement::operator=(const CqTrackElement& other) = default;
CqTrackElement::~CqTrackElement() = default;

// The station, which is the sort key of CqTrackElementList and the value the writers compare rows
// by.
DT_Double* CqTrackElement::ProfilNr(DT_Double* v) { return Access(m_station, v); }
DT_Double* CqTrackElement::HorizontalRadius(DT_Double* v) { return Access(m_horizontalRadius, v); }
DT_Double* CqTrackElement::VerticalRadius(DT_Double* v) { return Access(m_verticalRadius, v); }
DT_Double* CqTrackElement::Cant(DT_Double* v) { return Access(m_cant, v); }
DT_Double* CqTrackElement::VerticalTangentHeight(DT_Double* v) {
  return Access(m_verticalTangentHeight, v);
}
DT_Double* CqTrackElement::VerticalTangentLength(DT_Double* v) {
  return Access(m_verticalTangentLength, v);
}
DT_Double* CqTrackElement::VerticalHeight(DT_Double* v) { return Access(m_height, v); }
DT_Double* CqTrackElement::Speed(DT_Double* v) { return Access(m_speed, v); }
DT_Double* CqTrackElement::ReverseSpeed(DT_Double* v) { return Access(m_reverseSpeed, v); }
DT_Double* CqTrackElement::VerticalIncline(DT_Double* v) { return Access(m_grade, v); }
DT_Double* CqTrackElement::LengthOfElement(DT_Double* v) { return Access(m_elementLength, v); }
// The fixed-point name. The writers choose a row's handling by this text, for example KP, SE, OB,
// OE, FOB, HBP or LBP.
Streng* CqTrackElement::FastPkt(Streng* v) {
  if (v != nullptr) m_name.Init(v);
  return &m_name;
}
DT_Punkt* CqTrackElement::Coordinate(DT_Punkt* v) { return Access(m_coordinate, v); }
DT_Punkt* CqTrackElement::SwitchTeoreticalCross(DT_Punkt* v) { return Access(m_switchCrossing, v); }
DT_Punkt* CqTrackElement::SwitchEndpointMainTrack(DT_Punkt* v) {
  return Access(m_switchEndMainTrack, v);
}
DT_Punkt* CqTrackElement::SwitchBackEdge(DT_Punkt* v) { return Access(m_switchBackEdge, v); }
DT_Punkt* CqTrackElement::SwitchRailJoint(DT_Punkt* v) { return Access(m_switchRailJoint, v); }
Streng* CqTrackElement::SwitchName(Streng* v) {
  if (v != nullptr) m_switchName.Init(v);
  return &m_switchName;
}

// Prints only the name and the station, and returns 1.
int CqTrackElement::SkrivUt() {
  Printf("\nfastPkt:\"%s\" pnr:%f", m_name.c_str(), m_station.Get());
  return 1;
}

CqTrackElementList::CqTrackElementList(int autoDelete) : DT_Nodeliste(autoDelete) {}
CqTrackElementList::~CqTrackElementList() = default;

// Example: with a direction other than 0, a first station of 12.0 and a second of 7.5 give 1, and
// the pair is exchanged. With direction 0, the same pair gives 0.
int CqTrackElementList::SorterObj(HovedObjekt* first, HovedObjekt* second, int direction) {
  const double a = static_cast<CqTrackElement*>(first)->ProfilNr()->Get();
  const double b = static_cast<CqTrackElement*>(second)->ProfilNr()->Get();
  // Equal stations are never exchanged, so they keep the order of adding.
  return direction != 0 ? (b < a ? 1 : 0) : (b > a ? 1 : 0);
}

// The element is read before the cursor moves, so repeated calls with step 1 hand out each element
// once. Any step other than -1 or 1 leaves the cursor where it is.
int CqTrackElementList::GetAktivtElement(CqTrackElement** element, int step) {
  if (element == nullptr || Aktiv() == nullptr) return 0;
  *element = static_cast<CqTrackElement*>(Aktiv());
  if (step == -1) AktiverForrige();
  if (step == 1) AktiverNeste();
  return 1;
}

int CqTrackElementList::SkrivUt() {
  Printf("\nCqTrackElementList::SkrivUt..");
  // The cursor index is saved and restored around the walk, so printing leaves the caller's active
  // element unchanged.
  const int cursor = Index();
  for (HovedObjekt* o = AktiverForste(); o != nullptr; o = AktiverNeste())
    static_cast<CqTrackElement*>(o)->SkrivUt();
  Aktiver(cursor);
  return 1;
}
