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
class QS_LinjePaalegg2;

class CqSporopPointList : public DT_Nodeliste {
 public:
  // Linear unit of the coordinates.
  static constexpr int32_t kUnitsMetres = 1;
  static constexpr int32_t kUnitsFeet = 2;
  // MaxAbsCodeNumber of an empty list.
  static constexpr int kNoCodeNumberMax = -9999;
  // A chord distance not measured yet.
  static constexpr double kNoChordDistance = 99999999.9;
  // The slope of a run without horizontal extent.
  static constexpr double kVerticalSlope = 999999999.9;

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
  // After the point at index was deleted: the same values as
  // UpdateCurvatures(circleMask, target), written only where they change
  // (the points about index and the three at each end).
  int UpdateCurvaturesAfterDeletion(int circleMask, int target, int index);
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

  // Point filters: each deletion destroys the point and reruns the passes
  // the filter depends on. Curvature7Filter tests curvature7 (mode 1),
  // curvature3 (2) or curvature (4) and refuses any other mode.
  void DirectionFilter();
  void Curvature7Filter(int mode);
  void ProfileFilter();
  // Run classifiers over the points from .. to (either order; window 0 is
  // 1): 1 when the sense of curvature reverses; 0 forward (and every
  // failure), -1 downward, 1 upward change of the direction rate.
  int IsDirectionTurning(int from, int to, double* r1, double* r2, int wantArcRadius, int window);
  int DirectionAlternation(int from, int to, int window, double maxAlternationDifference);
  // The largest deviation of direction from the chord of (profile,
  // direction) through two points (or the line given by origo and slope).
  int MaxDirectionDeviation(int a, int b, double* max, double* origo, double* slope);
  int MaxDirectionDeviationOfRun(CqSporopPoint* first, CqSporopPoint* last, double* max,
                                 double* origo, double* slope, int* firstIndex, int* lastIndex);
  static double CurvatureOfRadius(double radius, double limit);
  static double RadiusOfDirectionChange(double direction1, double direction2, double station1,
                                        double station2, double maxRadius);
  // The largest |codeNumber|; kNoCodeNumberMax for an empty list.
  int MaxAbsCodeNumber();

  // Vertical alignment of (profile, z): straight runs within errLimit of
  // their chords, joined by vertical curves; out and vertices are refilled.
  int CreateVerticalElementList(CqPolyLine* out, QS_LinjePaalegg2* vertices, double errLimit);
  // The split indexes of the same cut against half the limit.
  int SplitByChordDistance(DT_Nodeliste* splits, double limit);
  // Least-squares line of a run of value points: kind 1 (profile,
  // direction), 2 (profile, curvature7), any other the point itself.
  int Regression(double* origo, double* slope, double* r, double* err, int i, int j, int kind);
  int RegressionOfRun(double* origo, double* slope, double* r, double* err, CqSporopPoint* first,
                      CqSporopPoint* last, int kind, int* firstIndex, int* lastIndex);
  // The largest distance of the value points inside a run to its chord.
  int MaxChordDistance(int i, int j, double* max, int kind);
  int MaxChordDistanceOfRun(CqSporopPoint* first, CqSporopPoint* last, double* max, int kind,
                            int* firstIndex, int* lastIndex);

  int32_t units = kUnitsMetres;
};

// The same objects in reverse order, the cursor on the new first one.
// Nothing happens for NULL.
void ReversePointList(DT_Nodeliste* list);
