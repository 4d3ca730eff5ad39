// Stations of the measured points on a plan alignment.
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <geometry/CqPolyLine.h>
#include <survey/CPerfTimer.h>
#include <survey/CqSporopPointList.h>
#include <survey/TraceDebug.h>

// Returns 0 without an alignment and 1 otherwise, doing nothing when there are fewer than two
// points. DefaultStationing runs first. Then each point takes its station on the alignment; a
// point the alignment gives no station for keeps its old profile and is marked ignored.
int CqSporopPointList::UpdateProfiles(CqPolyLine* alignment, void*, void*, int) {
  if (alignment == nullptr) return 0;
  TraceDebug("\n[CqSporopPointList::UpdateProfiles] START\n");
  // Times the call for the END trace line.
  CPerfTimer timer(1);
  if (Antall() < 2) return 1;
  TraceDebug("[CqSporopPointList::UpdateProfiles] Default stationing start\n");
  DefaultStationing(0, nullptr, 0);
  TraceDebug("[CqSporopPointList::UpdateProfiles] Default stationing end\n");
  TraceDebug("[CqSporopPointList::UpdateProfiles] Aligment stationing start\n");
  for (auto* p = static_cast<CqSporopPoint*>(AktiverForste()); p != nullptr;
       p = static_cast<CqSporopPoint*>(AktiverNeste())) {
    const double old = p->profile;
    // Measured points keep their plan coordinates in the opposite order to
    // the alignment's.
    DT_Punkt position((*p)[1], (*p)[0], 0.0);
    DT_Double station(0.0);
    if (alignment->StationAtPos(&position, &station, nullptr, nullptr, nullptr, nullptr, 1, 0) !=
        0) {
      p->profile = station.Get();
      p->ignored = 0;
    } else {
      p->ignored = 1;
    }
    TraceDebug(
        "[CqSporopPointList::UpdateProfiles] Idx:%4d Old STA=%11.3f New STA=%11.3f Diff=%11.3f "
        "Ignored=%d\n",
        Index(), old, p->profile, old - p->profile, p->ignored);
  }
  TraceDebug("[CqSporopPointList::UpdateProfiles] END [%.0f ms]\n", timer.ElapsedMilliseconds());
  return 1;
}
