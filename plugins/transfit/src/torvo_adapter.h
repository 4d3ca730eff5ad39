#pragma once
// The transition-curve plug-in's adapter to the straights-and-radii engine:
// it feeds the engine the points of the current run in list order and
// collects the engine's result lines.
#include <base/DT_Nodeliste.h>
#include <base/StrengListe.h>
#include <plugins/point_feed.h>
#include <fitting/calctorvo.h>

namespace plugins {

class CqTorvoAdapter : public CqCalcTorvo {
 public:
  CqTorvoAdapter();
  ~CqTorvoAdapter();
  void OnTorvoGetKof(double* x, double* y, double* z, int* status) override;
  void OnTorvoResult(char* line) override;
  // Nothing when points is NULL; else the points become the feed, the
  // result lines are emptied and the engine runs.
  virtual void Run(DT_Nodeliste* points, int mode, const char* listing, double* minStraightLength,
                   double* tolerance, double* startStation, double* radiusLimit, int* count,
                   int* status);
  StrengListe* Lines() { return m_feed.Lines(); }

 private:
  PointFeed m_feed;
};

}  // namespace plugins
