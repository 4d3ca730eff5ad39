#pragma once
// The writers' list of fixed points: owns its elements when built with the
// auto-delete flag, and sorts ascending by station (stable: equal stations
// keep the order in which they were added).
#include <base/DT_Nodeliste.h>
#include <machine/CqTrackElement.h>

class CqTrackElementList : public DT_Nodeliste {
 public:
  explicit CqTrackElementList(int autoDelete = 1);
  ~CqTrackElementList() override;

 private:
  // Direction 1: the second before the first when its station is less;
  // direction 0 the other way round. Equal stations are never exchanged.
  int SorterObj(HovedObjekt* first, HovedObjekt* second, int direction) override;

 public:
  // The active element, then the cursor one back (step -1) or on (step 1).
  // 0 for a NULL pointer or no active element.
  virtual int GetAktivtElement(CqTrackElement** element, int step);
  int SkrivUt();
};
