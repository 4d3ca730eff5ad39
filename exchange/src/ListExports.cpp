// The exports that work on the process-wide lists directly: clearing and
// testing them, the centre line to and from the host, the sort statistics
// and the callbacks of numeric callers.
#include <climits>

#include <exchange/Railex.h>
#include <survey/CqSporopPoint.h>

#include "RailexState.h"

namespace {

// GETKOF's modes and statuses.
constexpr int kKofFirst = 1;
constexpr int kKofNext = 2;
constexpr int kKofDone = 0;
constexpr int kKofPastEnd = 1;
constexpr int kKofNoPoints = 2;

// GETHAS's table: rows of three values from these bases.
constexpr int kHasRows = 17;
constexpr int kHasColumns = 3;
constexpr int kHasBases[kHasColumns] = {17, 34, 68};
constexpr int kHasTableMode = 1;

// Appends a survey-point copy of every point of from to to: a survey point
// whole, a plain point as a survey point of its coordinates. A host's list
// may hold either; anything else in it is no point and is passed over.
void AppendCopies(DT_Nodeliste& from, DT_Nodeliste& to) {
  for (HovedObjekt* h = from.AktiverForste(); h != nullptr; h = from.AktiverNeste()) {
    if (auto* surveyed = dynamic_cast<CqSporopPoint*>(h))
      to.LeggTil(new CqSporopPoint(surveyed));
    else if (auto* plain = dynamic_cast<DT_Punkt*>(h))
      to.LeggTil(new CqSporopPoint(plain));
  }
}

}  // namespace

bool railex_ClearCoordinateLists() {
  railex::RailexState& s = railex::State();
  s.CentreLineList.SlettAlleIListen(1);
  s.LeftRailList.SlettAlleIListen(1);
  s.RightRailList.SlettAlleIListen(1);
  return true;
}

bool railex_IsCoordinatesLoaded() { return railex::State().CentreLineList.Antall() > 0; }

bool railex_ClearFeatureCodesLists() {
  railex::RailexState& s = railex::State();
  s.CentreCodeList.SlettAlleIListen(1);
  s.LeftCodeList.SlettAlleIListen(1);
  s.RightCodeList.SlettAlleIListen(1);
  return true;
}

bool railex_IsFeatureCodesLoaded() { return railex::State().CentreCodeList.Antall() > 0; }

int GetCenterCoordinateList(CqSporopPointList* list) {
  if (list == nullptr) return 0;
  railex::RailexState& s = railex::State();
  list->SlettAlleIListen(1);
  AppendCopies(s.CentreLineList, *list);
  list->units = s.CentreLineList.units;
  return list->Antall() > 0 ? 1 : 0;
}

int SetCenterCoordinateList(DT_Nodeliste* list) {
  railex::RailexState& s = railex::State();
  s.CentreLineList.SlettAlleIListen(1);
  if (list != nullptr) AppendCopies(*list, s.CentreLineList);
  return 1;
}

void GetQuickSortStatus(int* read, int* deleted, int* duplicates, int* measuringErrors,
                        int* analysed) {
  // The host may leave out the counters it does not want.
  const CqMeasurePointSort& sorter = railex::State().PointSorter;
  if (read != nullptr) *read = sorter.pointsRead;
  if (deleted != nullptr) *deleted = sorter.pointsDeleted;
  if (duplicates != nullptr) *duplicates = sorter.duplicates;
  if (measuringErrors != nullptr) *measuringErrors = sorter.measuringErrors;
  if (analysed != nullptr) *analysed = sorter.pointsAnalysed;
}

void GETKOF(int* mode, int* spare, double* x, double* y, double* z, int* status) {
  if (mode == nullptr || spare == nullptr || x == nullptr || y == nullptr || z == nullptr ||
      status == nullptr)
    return;
  if (*mode != kKofFirst && *mode != kKofNext) return;
  railex::RailexState& s = railex::State();
  *status = kKofDone;
  const int count = s.CentreLineList.Antall();
  if (count == 0) {
    *status = kKofNoPoints;
    return;
  }
  if (*mode == kKofFirst) {
    s.KofCursor = 0;
  } else {
    if (s.KofCursor < INT_MAX) ++s.KofCursor;
    if (s.KofCursor >= count) {
      *status = kKofPastEnd;
      return;
    }
  }
  auto* p = static_cast<CqSporopPoint*>(s.CentreLineList.GetIndex(s.KofCursor));
  if (p == nullptr) return;
  *x = (*p)[0];
  *y = (*p)[1];
  *z = (*p)[2];
}

void GETHAS(int* mode, int* table, int* count) {
  if (mode == nullptr || count == nullptr || table == nullptr || *mode != kHasTableMode) return;
  for (int row = 0; row < kHasRows; ++row)
    for (int column = 0; column < kHasColumns; ++column)
      table[row * kHasColumns + column] = kHasBases[column] + row;
  *count = kHasRows;
}

void TITAB() {}

void ZPTAB() {}

void GETPAR(int* /*spare*/, int* value) {
  if (value != nullptr) *value = 1;
}
