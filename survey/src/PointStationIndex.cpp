// The measured point at a station, for many stations on one list.
#include <survey/PointStationIndex.h>

#include <algorithm>
#include <cmath>

#include <base/geomhelp.h>

namespace survey {

// When p's profile equals that of the point before it within kStationTolerance, the station did
// not advance there, so the running station grows by their plan distance instead. For example,
// running 100, both profiles 100 and 3 m apart in plan gives 103. Otherwise p's own profile is
// taken.
double NextRunningStation(double running, CqSporopPoint* before, CqSporopPoint* p) {
  if (geomhelp::Lik(p->profile, before->profile, kStationTolerance))
    return running + geomhelp::DistPlan(before->Get(), p->Get());
  return p->profile;
}

// at is the first position whose running station reaches the station, so the station lies between
// positions at-1 and at. The point before is chosen only when strictly nearer. For example,
// station 10.4 between 10 and 11 picks at-1, and station 10.5 keeps at.
int NearerOfPair(DT_Double* station, int at, double atRunning, double beforeRunning) {
  if (station->Lik(atRunning, kStationTolerance)) return at;
  const double s = station->Get();
  return std::fabs(s - beforeRunning) < std::fabs(atRunning - s) ? at - 1 : at;
}

// m_reached is the running maximum of m_running, so it never decreases even where stations fall
// back, and Find can bisect it. A NaN station clears m_ordered, and Find then scans m_running
// linearly.
PointStationIndex::PointStationIndex(DT_Nodeliste* points) : m_points(points) {
  if (points == nullptr) return;
  CqSporopPoint* before = nullptr;
  double running = 0.0;
  for (HovedObjekt* h = points->AktiverForste(); h != nullptr; h = points->AktiverNeste()) {
    auto* p = static_cast<CqSporopPoint*>(h);
    running = before == nullptr ? p->profile : NextRunningStation(running, before, p);
    if (std::isnan(running)) m_ordered = false;
    m_running.push_back(running);
    m_reached.push_back(m_reached.empty() ? running : std::max(m_reached.back(), running));
    before = p;
  }
}

DT_Punkt* PointStationIndex::Find(DT_Double* station) {
  const int count = static_cast<int>(m_running.size());
  if (m_points == nullptr || station == nullptr || count == 0) return nullptr;
  // A station at or before the first running station, or a list of one point, yields the first
  // point.
  if (count < 2 || station->MindreEllerLik(m_running[0], kStationTolerance)) {
    m_points->Aktiver(0);
    return static_cast<DT_Punkt*>(m_points->Aktiv());
  }
  auto reaches = [station](double running) {
    return station->MindreEllerLik(running, kStationTolerance) != 0;
  };
  int at = -1;
  if (m_ordered) {
    // The first i whose running maximum reaches the station is also the first i whose own station
    // reaches it, because the maximum before i still fell short. The search therefore picks what
    // the linear scan below picks. Position 0 is already ruled out above.
    int lo = 1, hi = count;  // the first position in [1, count) whose largest station reaches
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (reaches(m_reached[mid]))
        hi = mid;
      else
        lo = mid + 1;
    }
    // lo == count means no station reaches, and the last point is chosen.
    if (lo < count) at = lo;
  } else {
    for (int i = 1; i < count && at < 0; ++i)
      if (reaches(m_running[i])) at = i;
  }
  const int chosen =
      at < 0 ? count - 1 : NearerOfPair(station, at, m_running[at], m_running[at - 1]);
  // The list's cursor is left on the chosen point.
  m_points->Aktiver(chosen);
  return static_cast<DT_Punkt*>(m_points->Aktiv());
}

}  // namespace survey
