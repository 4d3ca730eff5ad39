/*
 * Connects the line-fit engine's two callbacks to a PointFeed. Each point request takes the feed's
 * next point, and each result line is added to the feed's list. Run places one CalcVelko call
 * between the feed's Start and Stop.
 */
#include "sporop_adapter.h"

namespace plugins {

CqSporopAdapter::CqSporopAdapter() = default;

CqSporopAdapter::~CqSporopAdapter() = default;

void CqSporopAdapter::OnVelkoGetKof(double* x, double* y, double* z, int* status) {
  m_feed.Next(x, y, z, status);
}

void CqSporopAdapter::OnVelkoResult(char* line) { m_feed.Add(line); }

void CqSporopAdapter::Run(DT_Nodeliste* points, int mode, double* startStation, int* count,
                          int* status) {
  if (!points) return;
  m_feed.Start(points);
  double station = startStation ? *startStation : 0.0;
  int elements = 0, result = 0;
  CalcVelko(mode, &station, &elements, &result);
  if (count) *count = elements;
  if (status) *status = result;
  m_feed.Stop();
}

}  // namespace plugins
