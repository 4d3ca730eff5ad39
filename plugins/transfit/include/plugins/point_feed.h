#pragma once
// What both plug-ins' engine adapters do with their engine's two callbacks:
// hand over the points of the current run in list order (status 0 with a
// point, -1 after the last) and collect the result lines.
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/StrengListe.h>

namespace plugins {

class PointFeed {
 public:
  PointFeed() : lines_(1) {}
  // The points become the feed with the cursor on the first; the result
  // lines of the previous run are emptied.
  void Start(DT_Nodeliste* points) {
    points_ = points;
    points_->AktiverForste();
    lines_.SlettAlleIListen(1);
  }
  void Stop() { points_ = nullptr; }
  void Next(double* x, double* y, double* z, int* status) {
    if (status) *status = -1;
    if (!points_) return;
    DT_Punkt* point = static_cast<DT_Punkt*>(points_->Aktiv());
    if (!point) return;
    if (x) *x = (*point)[0];
    if (y) *y = (*point)[1];
    if (z) *z = (*point)[2];
    if (status) *status = 0;
    points_->AktiverNeste();
  }
  void Add(const char* line) {
    if (line) lines_.LeggTilStreng(line);
  }
  StrengListe* Lines() { return &lines_; }

 private:
  StrengListe lines_;
  DT_Nodeliste* points_ = nullptr;
};

}  // namespace plugins
