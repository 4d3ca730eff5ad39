// Elemsheet: each element dialog created, run by the default runner (which
// presses OK) or called once, and deleted, as the host does.
#include <base/DT_IntListe.h>
#include <dialogs/CqDialogModal.h>
#include <dialogs/CqDialogSheet.h>
#include <dialogs/CqDialogThemeCodes.h>
#include <dialogs/CqDialogVertical.h>
#include <dialogs/CqElementData.h>

#include "check.h"

void UseDialogs() {
  NewCallDelete(
      new CqDialogModal(),
      [](CqDialogModal& o) {
        o.InitValues(10.0, 2.5, 1000.0, 3);
        double station = 0, height = 0, radius = 0;
        o.GetValues(station, height, radius);
        return station == 10.0 && height == 2.5 && radius == 1000.0;
      },
      "CqDialogModal");
  NewCallDelete(
      new CqDialogRef(),
      [](CqDialogRef& o) {
        o.InitValues(10.0, 100.0, 200.0, 3);
        double station = 0, east = 0, north = 0;
        o.GetValues(station, east, north);
        return station == 10.0 && east == 100.0 && north == 200.0;
      },
      "CqDialogRef");
  NewCallDelete(
      new CqDialogSheet("Element", nullptr),
      // No element given: nothing to show, the sheet makes no window.
      [](CqDialogSheet& o) { return o.ShowLine(nullptr, nullptr, 1) == 0; }, "CqDialogSheet");
  NewCallDelete(
      new CqDialogThemeCodes(),
      [](CqDialogThemeCodes& o) {
        DT_IntListe unplaced(1), left(1), centre(1), right(1);
        o.InitLists(&unplaced, &left, &centre, &right);
        return o.DoModal() == 1;
      },
      "CqDialogThemeCodes");
  NewCallDelete(
      new CqDialogVertical(),
      [](CqDialogVertical& o) {
        o.SetMeasureSystem(0);
        return o.ShowLine(nullptr, nullptr, 1) == 0;
      },
      "CqDialogVertical");
  NewCallDelete(
      new CqElementData(),
      // No element given: only the host's two statistics are shown.
      [](CqElementData& o) {
        o.SetMeasureSystem(2);
        TierTabElementSporop** none = nullptr;
        TierTabElementSporop* noElement = nullptr;
        return o.ShowData(none, none, 2, 1.0, 1.0, 1) == 0 &&
               o.ShowData(noElement, noElement, 2, 1.0, 1.0, 1) == 0 &&
               o.ShowData(1.0, 2.5, 1) == 1;
      },
      "CqElementData");
}
