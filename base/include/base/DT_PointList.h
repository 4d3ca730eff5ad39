#pragma once
// The list of 3D points: polylines, measured point rows and profiles. Gives
// the extremes of the coordinates, clipping to an x range, linear
// interpolation at a given x or y, the nearest point and a deep copy.
#include <base/DT_Double.h>
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/basetypes_export.h>

class BASETYPES_API DT_PointList : public DT_Nodeliste {
 public:
  explicit DT_PointList(int autoSlett = 1);
  ~DT_PointList() override;

  // Each out value that is given receives its extreme (start values
  // 9999999999.0 and -9999999999.0); always 1.
  virtual int EkstremalPunkter(DT_Double* xMin, DT_Double* xMax, DT_Double* yMin, DT_Double* yMax,
                               DT_Double* zMin, DT_Double* zMax);  // slot 26
  // Cuts the polyline to the x range (the y limits take no part); the end
  // points are replaced by the crossing points. 0 for an empty list.
  virtual int Klipp(DT_Double* xLow, DT_Double* yLow, DT_Double* xHigh,
                    DT_Double* yHigh);  // slot 27
  // Linear interpolation between two points at x (both ends included); 0
  // for NULL arguments, x outside or a vertical segment.
  virtual int InterpolerMHP_X(DT_Punkt* out, DT_Punkt* first, DT_Punkt* second,
                              DT_Double* x);  // slot 28
  // Along the list: the first neighbouring pair that holds x. NULL out or x:
  // code -1; no such pair: code -2.
  virtual int InterpolerMHP_X(DT_Punkt* out, DT_Double* x);  // slot 29
  virtual int InterpolerMHP_Y(DT_Punkt* out, DT_Punkt* first, DT_Punkt* second,
                              DT_Double* y);  // slot 30
  // Along the list; every failure gives 0 without a code.
  virtual int InterpolerMHP_Y(DT_Punkt* out, DT_Double* y);  // slot 31

  int GetNeste(DT_Punkt** out);
  int GetForrige(DT_Punkt** out);
  int GetIndex(DT_Punkt** out, int index);
  using DT_Nodeliste::GetIndex;
  // Appends a copy of every point of other (not emptied first).
  int Init(DT_PointList* other);
  // The first point nearest to target (within 1e-9) into out, its index
  // into index. Codes: -2 no target, -3 no out, -1 empty list.
  int GetNearestTo(DT_Punkt* target, DT_Punkt* out, DT_Int* index = nullptr, int mode = 0);
};
