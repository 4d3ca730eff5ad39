#include "sporop_adapter.h"

#include <base/DT_Punkt.h>

namespace plugins {

CqSporopAdapter::CqSporopAdapter() : m_lines(1) {}

CqSporopAdapter::~CqSporopAdapter() = default;

void CqSporopAdapter::OnVelkoGetKof(double* x, double* y, double* z, int* status) {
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

void CqSporopAdapter::OnVelkoResult(char* line) {
  if (line) m_lines.LeggTilStreng(line);
}

void CqSporopAdapter::Run(DT_Nodeliste* points, int mode, double* startStation, int* count,
                          int* status) {
  if (!points) return;
  m_points = points;
  m_points->AktiverForste();
  m_lines.SlettAlleIListen(1);
  double station = startStation ? *startStation : 0.0;
  int elements = 0, result = 0;
  CalcVelko(mode, &station, &elements, &result);
  if (count) *count = elements;
  if (status) *status = result;
  m_points = nullptr;
}

}  // namespace plugins
