#pragma once
// The process-wide state of the track data exchange, in one place: the
// three point lists, the three feature-code lists, the point sorter, the
// document and railway flag of the latest save or load call, and the
// cursor of the point callback. Built when the library is loaded, destroyed
// when it is unloaded; every list owns its elements.
#include <base/DT_IntListe.h>
#include <survey/CqMeasurePointSort.h>
#include <survey/CqSporopPointList.h>

struct TrackDocument;

namespace railex {

struct RailexState {
  CqSporopPointList CentreLineList{1};
  CqSporopPointList LeftRailList{1};
  CqSporopPointList RightRailList{1};
  DT_IntListe CentreCodeList{1};
  DT_IntListe LeftCodeList{1};
  DT_IntListe RightCodeList{1};
  CqMeasurePointSort PointSorter{nullptr};
  TrackDocument* CurrentDocument = nullptr;
  int RailwayMode = 0;
  int KofCursor = 0;
};

RailexState& State();

}  // namespace railex
