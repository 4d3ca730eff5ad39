// Normcheck and Trackbase: the requirement server and the railway servers.
#include <normcheck/CqRailReqServerBase.h>
#include <trackbase/CqRailwayAlignmentDataBase.h>
#include <trackbase/CqRailwayAlignmentServerBase.h>
#include <trackbase/CqRailwayCatenaryServerBase.h>
#include <trackbase/CqRailwayServerBase.h>
#include <trackbase/CqRailwaySignalServerBase.h>

#include "check.h"

void UseRules() {
  NewCallDelete(
      new CqRailReqServerBase(), [](CqRailReqServerBase& o) { return o.WriteRequirements() == 1; },
      "CqRailReqServerBase");
  NewCallDelete(
      new CqRailwayServerBase(), [](CqRailwayServerBase& o) { return o.KlasseNavn() != nullptr; },
      "CqRailwayServerBase");
  NewCallDelete(
      new CqRailwayAlignmentServerBase(),
      [](CqRailwayAlignmentServerBase& o) {
        DT_Double gradient(0.0), height(1.0), width;
        o.Bredde(&gradient, &height, &width);
        return true;
      },
      "CqRailwayAlignmentServerBase");
  NewCallDelete(
      new CqRailwayCatenaryServerBase(),
      [](CqRailwayCatenaryServerBase& o) { return o.KNT_SpennMaxA() != nullptr; },
      "CqRailwayCatenaryServerBase");
  NewCallDelete(
      new CqRailwaySignalServerBase(),
      [](CqRailwaySignalServerBase& o) { return o.SIG_MinDistToSwitch() != nullptr; },
      "CqRailwaySignalServerBase");
  NewCallDelete(
      new CqRailwayAlignmentElement(),
      [](CqRailwayAlignmentElement& o) { return o.Lengde() != nullptr; },
      "CqRailwayAlignmentElement");
  NewCallDelete(
      new CqRailwayAlignmentDataList(1),
      [](CqRailwayAlignmentDataList& o) {
        o.LeggTil(new CqRailwayAlignmentElement());
        return o.Antall() == 1;
      },
      "CqRailwayAlignmentDataList");
  NewCallDelete(
      new CqRailwayAlignmentDataBase(nullptr, 0),
      [](CqRailwayAlignmentDataBase& o) { return o.KlasseNavn() != nullptr; },
      "CqRailwayAlignmentDataBase");
}
