#pragma once
// The list of measured points (CqSporopPoint) on which the whole survey model
// works, one per measured line. It stations its points (running length, or
// stations on a plan alignment), derives their directions and curvatures,
// thins out points that do not fit their neighbours and finds the split
// points of the plan pipeline.
#include <cstdint>

#include <base/DT_Nodeliste.h>
#include <survey/CqSporopPoint.h>

class CqPolyLine;
class DT_Double;

class CqSporopPointList : public DT_Nodeliste {
 public:
  // Linear unit of the coordinates.
  static constexpr int32_t kUnitsMetres = 1;
  static constexpr int32_t kUnitsFeet = 2;

  explicit CqSporopPointList(int autoDelete = 1);
  ~CqSporopPointList() override;

  // Curvature passes: 1 done, 0 with fewer than seven points (nothing
  // changes). circleMask selects the circles of the 7-point window (1 the
  // neighbours, 2 two places away, 4 three places away); target the field
  // (1 curvature3, 2 curvature7, 3 curvature, 4 verticalCurvature in the
  // (profile, z) plane, other extraCurvature).
  virtual int UpdateCurvatures3();                           // slot 26
  virtual int UpdateCurvatures7();                           // slot 27
  virtual int UpdateCurvatures(int circleMask, int target);  // slot 28
  virtual int UpdateVerticalCurvatures();                    // slot 29
  // pathLength (and with setProfile also profile) as the running horizontal
  // length from start (NULL: 0) or, with keepFirst, from the first point's
  // profile. 1 with fewer than two points (nothing changes), else 0.
  virtual int DefaultStationing(int setProfile, DT_Double* start, int keepFirst);  // slot 30
  // Stations of the points on a plan alignment (each point handed over as
  // (y, x)); a point no element answers for keeps its profile and is
  // flagged ignored. The last three arguments are not read. A NULL alignment
  // is refused (0): nothing changes. Otherwise 1.
  virtual int UpdateProfiles(CqPolyLine* alignment, void* notRead1 = nullptr,
                             void* notRead2 = nullptr, int notRead3 = 0);  // slot 31
  // Direction passes; nothing happens with fewer than three points.
  virtual void UpdateDirectionTangents();           // slot 32
  virtual void UpdateDirections(int withTangents);  // slot 33
  virtual void UpdateChordDirections();             // slot 34
  // Filters; they do not recompute anything themselves.
  virtual void Curvature7OutlierFilter();            // slot 35
  virtual int Curvature7SlopeFilter();               // slot 36
  virtual int DirectionChangeFilter(double radius);  // slot 37

  // Points whose plan position lies within tolerance (a square, in x and y)
  // of an earlier point are deleted, or with markOnly flagged as ignored.
  // Returns how many.
  int RemoveDuplicatePoints(double tolerance, bool markOnly);

  // Split points of the (profile, curvature7) values: splits and
  // splitsAfterRemoval receive DT_Int indexes (both expected empty).
  void GenerateSplitPointList(int notRead, DT_Nodeliste* splits, int maxSlopeMethod,
                              DT_Nodeliste* splitsAfterRemoval, int percent, int minPoints,
                              double factor);
  // One trace line per split point that names a point of the list.
  void TraceSplitPoints(DT_Nodeliste* splits);
  // Plan elements from the runs between the split points (x: profile, y:
  // curvature7 of points), into elements (cleared first), then repaired.
  void CreateElementList(DT_Nodeliste* points, DT_Nodeliste* splits, CqPolyLine* elements,
                         int maxSlopeMethod);
  // End transitions, straights between transitions, extensions at both ends
  // and arcs shifted off straights, on the elements made from these points.
  // 0 for an empty element list, else 1.
  int RepairElementList(CqPolyLine* elements);

  int32_t units = kUnitsMetres;
};

// The same objects in reverse order, the cursor on the new first one.
// Nothing happens for NULL.
void ReversePointList(DT_Nodeliste* list);
