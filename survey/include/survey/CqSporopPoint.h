#pragma once
// One measured point of a surveyed track: its coordinates together with what
// the survey model derives for it (station along the alignment, direction,
// plan and vertical curvatures) and what the survey readers name it with
// (feature code, point name, integer code). Every point list of the survey
// model holds these. Beside it: a point list sorted by x, and a named holder
// of one owned object.
#include <cstdint>

#include <base/DT_PointList.h>
#include <base/DT_Punkt.h>
#include <base/HovedObjekt.h>
#include <platform/cstring.h>

class CqSporopPoint : public DT_Punkt {
 public:
  // The integer code of a point built without one.
  static constexpr int32_t kNoCodeNumber = 999;
  // The spare indexes of a fresh point.
  static constexpr int32_t kNoIndex = -1;

  CqSporopPoint();
  explicit CqSporopPoint(DT_Punkt* p);
  explicit CqSporopPoint(CqSporopPoint* other);
  CqSporopPoint(double x, double y, double z, const CString& code, const CString& name);
  CqSporopPoint(DT_Punkt* p, const CString& code, const CString& name);
  CqSporopPoint(DT_Punkt* p, int* codeNumber, const CString& code, const CString& name);
  CqSporopPoint(const CqSporopPoint&) = delete;
  CqSporopPoint& operator=(const CqSporopPoint&) = delete;
  ~CqSporopPoint() override;

  // Every field after the coordinates back to its default.
  void Reset();
  // Coordinates and every field of other, except mark, which becomes 0. 1.
  int CopyFrom(CqSporopPoint* other);
  // Reset, then the coordinates of p, the code number, code and name. 1.
  int Init(DT_Punkt* p, int* codeNumber, const CString& code, const CString& name);
  using DT_Punkt::Init;

  double profile;            // station along the alignment (m)
  double curvature3;         // circle through the point and its neighbours (1/m)
  double curvature7;         // circle through the points three places away
  double verticalCurvature;  // circle through (profile, z) of the neighbours
  int32_t mark;
  double direction;       // radians, continuous along the list
  double curvature;       // from the three circles of the 7-point window
  double extraCurvature;  // other targets of the curvature pass
  int32_t auxValue;
  int32_t codeNumber;
  int32_t ignored;    // 1: no station on the alignment, or a duplicate
  double pathLength;  // running horizontal length from the first point
  CString code;       // feature code text
  CString name;       // point name
  int32_t auxIndex1;
  int32_t auxIndex2;
};

// A point list that DT_Nodeliste::Sorter orders by x.
class CqMyPointList : public DT_PointList {
 public:
  CqMyPointList();
  ~CqMyPointList() override;

 private:
  // Ascending: 1 when x(a) > x(b). Descending: 1 when x(a) < x(b), strict so
  // that equal x never swap and the bubble sort ends.
  int SorterObj(HovedObjekt* a, HovedObjekt* b, int ascending) override;
};

// A named object that owns one attached object.
class CqSporopMapObject : public HovedObjekt {
 public:
  CqSporopMapObject();
  CqSporopMapObject(int id, int32_t a, int32_t b, int32_t c);
  CqSporopMapObject(const CqSporopMapObject&) = delete;
  CqSporopMapObject& operator=(const CqSporopMapObject&) = delete;
  ~CqSporopMapObject() override;

  // value2 := a, value3 := b, value1 := c.
  void SetValues(int32_t a, int32_t b, int32_t c);
  // 0 for NULL; otherwise the current object is released, obj attached with
  // kind 1 (respectively 2), and 1.
  int AttachObject1(HovedObjekt* obj);
  int AttachObject2(HovedObjekt* obj);
  void ReleaseObject();

  int32_t id;
  CString name;
  int32_t value1 = 0;
  int32_t value2 = 0;
  int32_t value3 = 0;
  int32_t state;
  int32_t extra = 0;
  int16_t objectKind = 0;
  HovedObjekt* object = nullptr;

 private:
  int Attach(HovedObjekt* obj, int16_t kind);
};
