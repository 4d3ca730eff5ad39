#pragma once
// The line-fit plug-in's adapter to the line-fit engine: it feeds the
// engine the points of the current run in list order and collects the
// engine's result lines.
#include <base/DT_Nodeliste.h>
#include <base/StrengListe.h>
#include <plugins/point_feed.h>
#include <fitting/calcvelko.h>

namespace plugins {

class CqSporopAdapter : public CqCalcVelko {
 public:
  CqSporopAdapter();
  ~CqSporopAdapter();
  void OnVelkoGetKof(double* x, double* y, double* z, int* status) override;
  void OnVelkoResult(char* line) override;
  // Nothing when points is NULL; else the points become the feed, the
  // result lines are emptied and the engine runs from the start station
  // (0.0 when NULL). count and status are copied out where given.
  virtual void Run(DT_Nodeliste* points, int mode, double* startStation, int* count, int* status);
  StrengListe* Lines() { return m_feed.Lines(); }

 private:
  PointFeed m_feed;
};

}  // namespace plugins
