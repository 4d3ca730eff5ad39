#pragma once
// CqPolyElement: one element of a horizontal alignment (a straight, a
// circular arc or a clothoid transition) with its end points, signed radii
// (positive: centre right of the direction of travel), clothoid parameter,
// length and stations. An alignment (CqPolyLine) asks its elements through
// the virtual operations below for positions, stations and directions; other
// deliverables derive from this class, so the field order and the order of
// the virtual operations are kept as they are.
#include <cstdint>

#include <base/B_Linje.h>
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/HovedObjekt.h>
#include <base/Streng.h>
#include <geometry/geoline_export.h>

class GEOLINE_API CqPolyElement : public HovedObjekt {
 public:
  // Kinds reported by ElementType.
  enum Kind { kStraight = 1, kArc = 2, kTransition = 3, kParameterArc = 4 };
  // Class type number of this class.
  static constexpr int kClassType = 101;

  CqPolyElement();
  // The zero element, then the values of from (NULL leaves the zero element).
  explicit CqPolyElement(CqPolyElement* from);
  // A copy refers to the same private object but never owns it, so that the
  // object is deleted once, by its owner.
  CqPolyElement(const CqPolyElement& other)
      : HovedObjekt(other),
        m_startRadius(other.m_startRadius),
        m_endRadius(other.m_endRadius),
        m_transParameter(other.m_transParameter),
        m_length(other.m_length),
        m_startSTA(other.m_startSTA),
        m_endSTA(other.m_endSTA),
        m_transStartRadius(other.m_transStartRadius),
        m_transEndRadius(other.m_transEndRadius),
        m_startPoint(other.m_startPoint),
        m_endPoint(other.m_endPoint),
        m_initPoint(other.m_initPoint),
        m_elementNumber(other.m_elementNumber),
        m_autoDeletePrivData(0),
        m_privateData(other.m_privateData) {}
  // As the copy; the object this element owned before is deleted first
  // unless it is the one taken over.
  CqPolyElement& operator=(const CqPolyElement& other) {
    if (this == &other) return *this;
    if (m_privateData && m_autoDeletePrivData && m_privateData != other.m_privateData)
      delete m_privateData;
    HovedObjekt::operator=(other);
    m_startRadius = other.m_startRadius;
    m_endRadius = other.m_endRadius;
    m_transParameter = other.m_transParameter;
    m_length = other.m_length;
    m_startSTA = other.m_startSTA;
    m_endSTA = other.m_endSTA;
    m_transStartRadius = other.m_transStartRadius;
    m_transEndRadius = other.m_transEndRadius;
    m_startPoint = other.m_startPoint;
    m_endPoint = other.m_endPoint;
    m_initPoint = other.m_initPoint;
    m_elementNumber = other.m_elementNumber;
    if (m_privateData != other.m_privateData) m_autoDeletePrivData = 0;
    m_privateData = other.m_privateData;
    return *this;
  }
  // Deletes the private object when it owns it.
  ~CqPolyElement() override;  // slot 0

  int KlasseType() const override { return ClassType(); }          // slot 10
  const char* KlasseNavn() const override { return ClassName(); }  // slot 11
  // Beside the root class's ClassType(int) and ClassName(), not in their place.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  virtual int ClassType() const;          // slot 16: 101
  virtual const char* ClassName() const;  // slot 17: "CqPolyElement"
#pragma GCC diagnostic pop
  // Mode 0/10: the TIT lines of code 11/10 as text (codes 1, 2); mode 1 the
  // geometry; any other mode every value (codes -10 to -21).
  virtual int Equal(CqPolyElement* other, int mode, double tolerance, bool anyNumber,
                    bool anyData);                                     // slot 18
  virtual int Equal(Streng* line1, Streng* line2);                     // slot 19
  virtual int EqualEndPoints(CqPolyElement* other, double tolerance);  // slot 20
  // Copies the values and the private data pointer (never its ownership).
  virtual int Init(CqPolyElement* from);  // slot 21
  // Reads a TIT pair (code 10: fixed columns; any other code: blank-separated).
  virtual int Init(const char* line1, const char* line2);  // slot 22
  virtual int Init(Streng* line1, Streng* line2);          // slot 23
  // Reads one LIN record: codes -1 (none), -2 (empty), 1 to 9 (that comma
  // is missing).
  virtual int Initiate(const char* line);  // slot 24
  virtual int Initiate(Streng* line);      // slot 25
  virtual int SubstituteXYCoord();         // slot 26
  // Reverses the direction of travel; non-zero also exchanges the stations.
  virtual int Turn(int exchangeStations);  // slot 27
  virtual int ElementType();               // slot 28
  // The point (offset positive to the right) and direction at a station.
  virtual int PosAtStation(DT_Punkt* point, DT_Double* direction, DT_Double* station,
                           DT_Double* offset);  // slot 29
  // Projects a point: station, offset, foot point and direction there.
  virtual int StationAtPos(DT_Punkt* point, DT_Double* station, DT_Double* offset, DT_Punkt* foot,
                           DT_Double* direction);  // slot 30
  // The LIN records of the element's start and end point (either may be
  // NULL), directions in gon. Fails with code 4, writing nothing, when a
  // value is not a finite number.
  virtual int GetLinesLIN(Streng* startRecord, Streng* endRecord);  // slot 31
  // Every value but the init point and the private data becomes 0.
  virtual int InitDataAs0();  // slot 32
  // Trace output: the code-11 TIT pair through Printf.
  virtual int PrintElem();  // slot 33
  virtual int EqualTo(CqPolyElement* other, int mode) {
    return Equal(other, mode, 0.01, false, false);
  }                                                                                     // slot 34
  virtual int ByttXogYKoordinater() { return SubstituteXYCoord(); }                     // slot 35
  virtual int ChangeDirection(int exchangeStations) { return Turn(exchangeStations); }  // slot 36
  virtual int PosRetnIProfilAvsett(DT_Punkt* point, DT_Double* direction, DT_Double* station,
                                   DT_Double* offset) {
    return PosAtStation(point, direction, station, offset);
  }  // slot 37
  virtual int ProfilAvsettIPos(DT_Punkt* point, DT_Double* station, DT_Double* offset,
                               DT_Punkt* foot, DT_Double* direction) {
    return StationAtPos(point, station, offset, foot, direction);
  }  // slot 38
  virtual int GetLines(Streng* startRecord, Streng* endRecord) {
    return GetLinesLIN(startRecord, endRecord);
  }  // slot 39

  // Accessors: a given value is copied into the member; the member is
  // returned in every case.
  DT_Double* StartRadius(const DT_Double* value = nullptr);
  DT_Double* EndRadius(const DT_Double* value = nullptr);
  DT_Double* TransParameter(const DT_Double* value = nullptr);
  DT_Double* Length(const DT_Double* value = nullptr);
  DT_Double* StartSTA(const DT_Double* value = nullptr);
  DT_Double* EndSTA(const DT_Double* value = nullptr);
  DT_Double* TransStartRadius(const DT_Double* value = nullptr);
  DT_Double* TransEndRadius(const DT_Double* value = nullptr);
  DT_Punkt* StartPoint(const DT_Punkt* value = nullptr);
  DT_Punkt* EndPoint(const DT_Punkt* value = nullptr);
  // Stores the point snapped onto the element (the nearer end point when it
  // does not project).
  DT_Punkt* InitPoint(DT_Punkt* point = nullptr);
  // -1 only reads.
  int ElementNumber(int number = -1);
  // 0 or 1 sets; any other value only reads.
  int AutoDeletePrivData(int flag = -1);
  // A given object is stored; NULL with clear non-zero forgets the stored
  // one. The previous object is never deleted here.
  HovedObjekt* PrivateData(HovedObjekt* data = nullptr, int clear = 0);

  // Kind 10: the station span; straights: plan length (kind 2: spatial);
  // arcs: the shorter arc (kind 2: the longer one). 0 for transitions.
  int CalcLength(int kind);
  int ArcCenter(DT_Punkt* centre);
  int TangentAngle(DT_Punkt* point, DT_Double* direction);
  // Moves the element sideways (positive to the right).
  int Offset(DT_Double* distance);
  // 1 when the element with the new end points is the shorter arc of its
  // circle, 2 when the longer one.
  int GetArcType(DT_Punkt* newStart, DT_Punkt* newEnd, CqPolyElement* source);
  DT_Double* GetNewLength(DT_Punkt* newStart, DT_Punkt* newEnd, CqPolyElement* source);
  DT_Double* Length2TransParam();
  DT_Double* TransParam2Length();
  // The radius at the start (end) from the parameter, the other end's radius
  // and the length; the argument has no effect.
  DT_Double* TransParam2StartRadius(int unused = 0);
  DT_Double* TransParam2EndRadius(int unused = 0);
  // Where this element crosses another (on both elements with onBoth).
  int GetIntersection(CqPolyElement* other, DT_Punkt* point, int onBoth, DT_Double* stationHere,
                      DT_Double* stationOther);
  // Of the two candidate points, the one nearer to the elements' end points.
  DT_Punkt* GetEndPoint(CqPolyElement* other, B_Linje* candidates);
  // The TIT pair in the layout of the record code (10 fixed columns, any
  // other the blank-separated layout); 0 for a missing string. Fails with
  // code 2, the strings unchanged, when a value is not a finite number or,
  // with code 10, does not fit its column.
  int GetLinesTIT(Streng* line1, Streng* line2, int recordCode);

  // Norwegian names.
  int AutoSlettPrivData(int flag = -1) { return AutoDeletePrivData(flag); }
  DT_Double* SluttRadius(const DT_Double* value = nullptr) { return EndRadius(value); }
  DT_Double* StartKjeding(const DT_Double* value = nullptr) { return StartSTA(value); }
  DT_Double* SluttKjeding(const DT_Double* value = nullptr) { return EndSTA(value); }
  DT_Double* KlotoideParameter(const DT_Double* value = nullptr) { return TransParameter(value); }
  DT_Punkt* StartPunkt(const DT_Punkt* value = nullptr) { return StartPoint(value); }
  DT_Punkt* SluttPunkt(const DT_Punkt* value = nullptr) { return EndPoint(value); }
  int ElementNummer(int number = -1) { return ElementNumber(number); }
  DT_Double* KlotoideStartRadius(const DT_Double* value = nullptr) {
    return TransStartRadius(value);
  }
  DT_Double* KlotoideSluttRadius(const DT_Double* value = nullptr) { return TransEndRadius(value); }
  DT_Double* Lengde(const DT_Double* value = nullptr) { return Length(value); }
  int BeregnLengde(int kind) { return CalcLength(kind); }
  int Retningsvinkel(DT_Punkt* point, DT_Double* direction) {
    return TangentAngle(point, direction);
  }
  int SirkelSentrum(DT_Punkt* centre) { return ArcCenter(centre); }
  int GetLinjer(Streng* line1, Streng* line2, int recordCode) {
    return GetLinesTIT(line1, line2, recordCode);
  }

 protected:
  DT_Double m_startRadius;
  DT_Double m_endRadius;
  DT_Double m_transParameter;
  DT_Double m_length;
  DT_Double m_startSTA;
  DT_Double m_endSTA;
  DT_Double m_transStartRadius;
  DT_Double m_transEndRadius;
  DT_Punkt m_startPoint;
  DT_Punkt m_endPoint;
  DT_Punkt m_initPoint;
  int32_t m_elementNumber;
  int32_t m_autoDeletePrivData;
  HovedObjekt* m_privateData;
};
