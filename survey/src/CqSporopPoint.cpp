/*
 * Adds survey attributes to a DT_Punkt point: profile and path length, curvatures, code, name,
 * code number and two auxiliary indices. Every constructor first resets these attributes to their
 * defaults, then fills them from its arguments or from another point. CqMyPointList supplies a
 * sort comparison on the x coordinate. CqSporopMapObject holds three integer values and owns at
 * most one attached object, which it deletes when that object is replaced or when it is destroyed.
 */
#include <survey/CqSporopPoint.h>

CqSporopPoint::CqSporopPoint() : DT_Punkt(0.0, 0.0, 0.0) { Reset(); }

CqSporopPoint::CqSporopPoint(DT_Punkt* p) : DT_Punkt(p) {
  DT_Punkt::Init(static_cast<const DT_Punkt*>(p));
  Reset();
}

CqSporopPoint::CqSporopPoint(CqSporopPoint* other) : DT_Punkt(other) {
  Reset();
  // CopyFrom overwrites everything Reset set except mark, which stays 0.
  CopyFrom(other);
}

CqSporopPoint::CqSporopPoint(double x, double y, double z, const CString& code_,
                             const CString& name_)
    : DT_Punkt(x, y, z) {
  Reset();
  code = code_;
  name = name_;
}

CqSporopPoint::CqSporopPoint(DT_Punkt* p, const CString& code_, const CString& name_)
    : DT_Punkt(p) {
  Reset();
  code = code_;
  name = name_;
}

CqSporopPoint::CqSporopPoint(DT_Punkt* p, int* codeNumber_, const CString& code_,
                             const CString& name_)
    : DT_Punkt(p) {
  Reset();
  code = code_;
  name = name_;
  // codeNumber_ is dereferenced without a check, so it must point to a valid int; only the value
  // is kept.
  codeNumber = *codeNumber_;
}

CqSporopPoint::~CqSporopPoint() = default;

// Clears only the added attributes; the coordinates held by DT_Punkt are left unchanged.
void CqSporopPoint::Reset() {
  profile = curvature3 = curvature7 = verticalCurvature = 0.0;
  mark = 0;
  direction = curvature = extraCurvature = 0.0;
  auxValue = 0;
  codeNumber = kNoCodeNumber;
  ignored = 0;
  pathLength = 0.0;
  code = "";
  name = "";
  auxIndex1 = kNoIndex;
  auxIndex2 = kNoIndex;
}

int CqSporopPoint::CopyFrom(CqSporopPoint* other) {
  DT_Punkt::Init(static_cast<const DT_Punkt*>(other));
  profile = other->profile;
  curvature3 = other->curvature3;
  curvature7 = other->curvature7;
  verticalCurvature = other->verticalCurvature;
  // The mark is deliberately not copied, so a copy always starts unmarked.
  mark = 0;
  direction = other->direction;
  curvature = other->curvature;
  extraCurvature = other->extraCurvature;
  auxValue = other->auxValue;
  codeNumber = other->codeNumber;
  ignored = other->ignored;
  pathLength = other->pathLength;
  code = other->code;
  name = other->name;
  auxIndex1 = other->auxIndex1;
  auxIndex2 = other->auxIndex2;
  return 1;
}

int CqSporopPoint::Init(DT_Punkt* p, int* codeNumber_, const CString& code_, const CString& name_) {
  // Reset runs first so that no attribute from the previous contents survives reinitialisation.
  Reset();
  DT_Punkt::Init(static_cast<const DT_Punkt*>(p));
  codeNumber = *codeNumber_;
  code = code_;
  name = name_;
  return 1;
}

CqMyPointList::CqMyPointList() : DT_PointList(1) {}
CqMyPointList::~CqMyPointList() = default;

int CqMyPointList::SorterObj(HovedObjekt* a, HovedObjekt* b, int ascending) {
  const double xa = (*static_cast<DT_Punkt*>(a))[0];
  const double xb = (*static_cast<DT_Punkt*>(b))[0];
  // Returns 1 when a should follow b. Ascending with xa 5 and xb 3 gives 1; equal x gives 0 in
  // either direction.
  if (ascending != 0) return xa > xb ? 1 : 0;
  return xa < xb ? 1 : 0;
}

CqSporopMapObject::CqSporopMapObject() : id(0), state(1) {}

CqSporopMapObject::CqSporopMapObject(int id_, int32_t a, int32_t b, int32_t c) : id(id_), state(1) {
  SetValues(a, b, c);
}

CqSporopMapObject::~CqSporopMapObject() { ReleaseObject(); }

// The argument order is not the field order: a goes to value2, b to value3 and c to value1.
void CqSporopMapObject::SetValues(int32_t a, int32_t b, int32_t c) {
  value2 = a;
  value3 = b;
  value1 = c;
}

int CqSporopMapObject::Attach(HovedObjekt* obj, int16_t kind) {
  // A null object returns 0 and leaves the current attachment in place; otherwise the old object
  // is deleted before the new one is taken over.
  if (obj == nullptr) return 0;
  ReleaseObject();
  object = obj;
  objectKind = kind;
  return 1;
}

int CqSporopMapObject::AttachObject1(HovedObjekt* obj) { return Attach(obj, 1); }
int CqSporopMapObject::AttachObject2(HovedObjekt* obj) { return Attach(obj, 2); }

void CqSporopMapObject::ReleaseObject() {
  delete object;
  object = nullptr;
  objectKind = 0;
}
