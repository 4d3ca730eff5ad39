#include "torvo_adapter.h"

#include <base/DT_Punkt.h>

namespace plugins {

CqTorvoAdapter::CqTorvoAdapter() : m_lines(1) {}

CqTorvoAdapter::~CqTorvoAdapter() = default;

void CqTorvoAdapter::OnTorvoGetKof(double* x, double* y, double* z, int* status) {
  if (status) *status = -1;
  if (!m_points) return;
  DT_Punkt* point = static_cast<DT_Punkt*>(m_points->Aktiv());
  if (!point) return;
  if (x) *x = (*point)[0];
  if (y) *y = (*point)[1];
  if (z) *z = (*point)[2];
  if (status) *status = 0;
  m_points->AktiverNeste();
}

void CqTorvoAdapter::OnTorvoResult(char* line) {
  if (line) m_lines.LeggTilStreng(line);
}

void CqTorvoAdapter::Run(DT_Nodeliste* points, int mode, const char* listing,
                         double* minStraightLength, double* tolerance, double* startStation,
                         double* radiusLimit, int* count, int* status) {
  if (!points) return;
  m_points = points;
  m_points->AktiverForste();
  m_lines.SlettAlleIListen(1);
  CalcTorvo(mode, listing, minStraightLength, tolerance, startStation, radiusLimit, count, status);
  m_points = nullptr;
}

}  // namespace plugins
