#pragma once
// The straights-and-radii engine: its static working storage, the run, the
// longest-straight search, the choice of straights, the arcs between them
// and the element pass that refines and writes them.
//
// Point and element numbers are 1-based as the engine's records number
// them; every array keeps an unused slot 0.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "torvo_index.h"

namespace fitting {

inline constexpr int32_t kTorvoMaxPoints = 20000;  // the arrays; 19,999 points are used
inline constexpr int32_t kTorvoUsablePoints = kTorvoMaxPoints - 1;
inline constexpr int32_t kTorvoMaxElements = 2000;
inline constexpr int32_t kTorvoListingNameLen = 256;
inline constexpr int32_t kTorvoModePlan = 1;
inline constexpr int32_t kTorvoModeProfile = 2;

// Point flags.
inline constexpr int32_t kStraightCandidate = 0;
inline constexpr int32_t kStraightChosen = 2;
inline constexpr int32_t kStraightDropped = -1;

// Radius limits and floors.
inline constexpr double kPlanRadiusCap = 25000.0;
inline constexpr double kProfileRadiusCap = 50000.0;
inline constexpr double kRadiusFloor = 10.0;
// A nearest-point search starts from this distance.
inline constexpr double kNearestStart = 999999.0;

// The longest straight found around one point.
struct TorvoStraight {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // start and end point
  int32_t from = 0, to = 0;               // first and last point number
  double length = 0;
};

struct TorvoStorage {
  // Points.
  double X[kTorvoMaxPoints + 1];
  double Y[kTorvoMaxPoints + 1];
  int32_t N = 0;
  int32_t flag[kTorvoMaxPoints + 1];
  TorvoStraight straight[kTorvoMaxPoints + 1];
  // Run values.
  double dev2 = 0;
  float radiusLimit = 0;
  int32_t mode = kTorvoModePlan;
  // The intercept and slope of the last line fit: a fit over points that
  // fix no slope leaves them as they were.
  double fitA = 0, fitB = 0;
  // Element store: code 0 a straight, else the signed radius of an arc.
  float code[kTorvoMaxElements + 1];
  double p1x[kTorvoMaxElements + 1], p1y[kTorvoMaxElements + 1];
  double p2x[kTorvoMaxElements + 1], p2y[kTorvoMaxElements + 1];
  double t1x[kTorvoMaxElements + 1], t1y[kTorvoMaxElements + 1];
  double t2x[kTorvoMaxElements + 1], t2y[kTorvoMaxElements + 1];
  float mark[kTorvoMaxElements + 1];
  int32_t elements = 0;
  // Set when the store was full: the alignment ends at the last element
  // that fitted.
  bool capped = false;
  // Runs the plain searches (longest straights, straight choice, nearest
  // points) instead of the fast ones: the reference the tests compare with.
  bool plainSearch = false;
  // The nearest-point index of the points (built by the element pass) and
  // the working lists of the straight choice; both keep their room from run
  // to run.
  TorvoPointIndex index;
  std::vector<int32_t> byLength, byFrom, fromStart, byTo, toStart;
  // The line being composed and the listing (null when none).
  char line[133];
  std::FILE* listing = nullptr;
};

TorvoStorage& TorvoStore();

// The engine's calls to the current object's callbacks.
void TorvoPointTrampoline(double& x, double& y, double& z, int32_t& status);
void TorvoResultTrampoline(char* text, int32_t length);

// The engine run (arguments as the wrapper passes them; the listing name
// with its length).
void TorvoRun(const int32_t& mode, const char* listing, int32_t listingLen, const double& minLength,
              const double& maxDeviation, const double& startStation, const double& radiusLimit,
              int32_t& elementCount, int32_t& status);

// Squared distance of (x, y) from the line through points 1 and 2.
double TorvoDistance2(double x, double y, double x1, double y1, double x2, double y2);
// Radius of the circle touching the line P1-P2 and the line P3-P4 and
// passing through P; status 0 when found, else -1 and R = 0.
void TorvoTangentRadius(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, double px, double py, double& r, int32_t& status);
// Least-squares straight of points s..e, oriented by the points s and e:
// the straight's start and end point.
void TorvoFitWindow(TorvoStorage& t, int32_t s, int32_t e, double& x1, double& y1, double& x2,
                    double& y2);
// The longest straight of every point 2..N-1 (flags set to dropped for
// empty straights). The plain search refits and retests every window width;
// the fast one certifies most widths from an earlier exact test and gives
// the same straights.
void TorvoLongestStraightsPlain(TorvoStorage& t);
void TorvoLongestStraights(TorvoStorage& t);
// The greedy choice of straights not shorter than minLength.
void TorvoChooseStraights(TorvoStorage& t, double minLength);
// The radius an arc between two straights gets from the mean of its
// points' tangent radii: at least 10 in magnitude (0 becomes 10), at most
// 25,000 in plan and 50,000 in profile mode.
double TorvoArcRadius(double mean, bool plan);
// Arcs between chosen straights into the element store (plan mode) or
// vertex lines (profile mode).
void TorvoArcsBetweenStraights(TorvoStorage& t);

// The element pass: reverse curves, inner straights, arc placement,
// records. Returns the number of element records written.
int32_t TorvoElementPass(TorvoStorage& t, float radiusLimit);
// Rule of GetTorvoCoord; status 0 when answered, -1 otherwise (outputs
// untouched).
void TorvoCoordLookup(const TorvoStorage& t, int32_t i, int32_t& status, double& x1, double& y1,
                      double& x2, double& y2);

// Parts of the element pass, for the tests.
int32_t TorvoAhead(double x1, double y1, double x2, double y2, double xv, double yv);
void TorvoSplitCurve(TorvoStorage& t, int32_t c);
void TorvoAutoRadius(TorvoStorage& t, int32_t e);
void TorvoArcs(TorvoStorage& t);
void TorvoWriteRecords(TorvoStorage& t, float radiusLimit, int32_t& records);
// Appends an element; false (store unchanged, capped set) when full.
bool TorvoStoreElement(TorvoStorage& t, float code, double x1, double y1, double x2, double y2);

// Hands the composed line to the caller (through VelkoWriteLine) or, for
// the listing, to the listing file.
void TorvoEmitLine(TorvoStorage& t);
void TorvoEmitListingLine(TorvoStorage& t);

}  // namespace fitting
