#pragma once
// The measured point at a station as the analysis primitive
// ActivatePointAtStation finds it (the running station of each point: its
// profile, or, where a point repeats its predecessor's profile, the
// predecessor's running station plus the plan distance between them; the
// first point at or past the station, or the one before it when that lies
// nearer), for callers that look up many stations on one unchanged list:
// the running stations are computed once and searched by halving.
#include <vector>

#include <base/DT_Double.h>
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <survey/CqSporopPoint.h>

namespace survey {

// Tolerance of the station comparisons.
constexpr double kStationTolerance = 1e-9;

// The running station of p after before, whose running station is running.
double NextRunningStation(double running, CqSporopPoint* before, CqSporopPoint* p);
// Between the point at position at (running station atRunning), the first
// at or past the station, and the one before it: the position of the nearer
// (a tie goes to the later one).
int NearerOfPair(DT_Double* station, int at, double atRunning, double beforeRunning);

class PointStationIndex {
 public:
  explicit PointStationIndex(DT_Nodeliste* points);
  // The point for the station, made active in the list; NULL for an empty
  // list or no station.
  DT_Punkt* Find(DT_Double* station);

 private:
  DT_Nodeliste* m_points;
  std::vector<double> m_running;
  // The largest running station up to each position: the first position
  // whose running station reaches a station is the first whose largest
  // one does.
  std::vector<double> m_reached;
  bool m_ordered = true;
};

}  // namespace survey
