#pragma once
// CqGetFixPoints: the fixed-point object of the segment types. Nothing in the
// system constructs it and its one operation computes nothing: it only tells
// through the error cell whether it was handed an alignment. It is kept so
// that the class hierarchy of the alignment calculation stays whole; it is not
// part of Geoline's exported interface.
#include <base/DT_Nodeliste.h>
#include <base/HovedObjekt.h>

class CqPolyLine;

class CqGetFixPoints : public HovedObjekt {
 public:
  CqGetFixPoints() = default;
  ~CqGetFixPoints() override = default;

  // Sets error code -1 when alignment is null and 1 otherwise; always 0.
  // The other arguments are not read.
  virtual int GetFixPoints(CqPolyLine* alignment, DT_Nodeliste* fixPoints, double tolerance,
                           int mode);  // the slot after HovedObjekt's
};
