/*
 * Bridges the engine to a point feed: during Run the engine pulls each point through OnTorvoGetKof
 * and pushes each result line through OnTorvoResult. The feed is started before CalcTorvo and
 * stopped after it returns.
 */
#include "torvo_adapter.h"

namespace plugins {

CqTorvoAdapter::CqTorvoAdapter() = default;

CqTorvoAdapter::~CqTorvoAdapter() = default;

void CqTorvoAdapter::OnTorvoGetKof(double* x, double* y, double* z, int* status) {
  m_feed.Next(x, y, z, status);
}

void CqTorvoAdapter::OnTorvoResult(char* line) { m_feed.Add(line); }

void CqTorvoAdapter::Run(DT_Nodeliste* points, int mode, const char* listing,
                         double* minStraightLength, double* tolerance, double* startStation,
                         double* radiusLimit, int* count, int* status) {
  if (!points) return;
  m_feed.Start(points);
  CalcTorvo(mode, listing, minStraightLength, tolerance, startStation, radiusLimit, count, status);
  m_feed.Stop();
}

}  // namespace plugins
