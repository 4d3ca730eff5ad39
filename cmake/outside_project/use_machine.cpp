// Trackout: the facade, a track element and the two windows created, called
// once and deleted; every plain export once, on arguments it refuses.
#include <machine/CqRailOutProgressBarClass.h>
#include <machine/CqSetFromToSection.h>
#include <machine/CqTrackElement.h>
#include <machine/CqTrackout.h>
#include <machine/Trackout.h>

#include "check.h"

void UseMachine() {
  NewCallDelete(
      new CqTrackout(), [](CqTrackout& o) { return o.SetFilename(nullptr) == 0; }, "CqTrackout");
  NewCallDelete(
      new CqTrackElement(),
      [](CqTrackElement& o) {
        DT_Double radius(500.0);
        return o.HorizontalRadius(&radius)->Get() == 500.0;
      },
      "CqTrackElement");
  NewCallDelete(
      new CqRailOutProgressBarClass(),
      [](CqRailOutProgressBarClass& o) {
        o.SetRange(0, 10);
        o.SetStep(1);
        o.StepIt();
        return true;
      },
      "CqRailOutProgressBarClass");
  NewCallDelete(
      new CqSetFromToSection(), [](CqSetFromToSection& o) { return o.DoModal() == 1; },
      "CqSetFromToSection");

  // The writers of the caller's common blocks, which this library does not
  // read: with no file name set nothing is written.
  WriteLFT(nullptr, nullptr);
  WriteALC(nullptr, nullptr);
  WriteCSV(nullptr, nullptr);
  // No requirement set in the folder the caller set: no report.
  Check(WriteREQ() == 0, "WriteREQ");
  Check(SetSection(nullptr, nullptr) == 0, "SetSection");
  Check(SetProjectData(nullptr, nullptr, nullptr, nullptr, nullptr) == 0, "SetProjectData");
  Check(SetEndOfString(nullptr, 0) == 0, "SetEndOfString");
  char text[] = "track  ";
  Check(SetEndOfString(text, sizeof text - 1) == 1 || text[5] == '\0', "SetEndOfString text");
}
