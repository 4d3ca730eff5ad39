// Geoline: an alignment of two straights, its elements, the engine run over
// it and the small classes beside it.
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/Streng.h>
#include <geometry/CqLirumData.h>
#include <geometry/CqOkCancel.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqTransElement.h>
#include <geometry/CqZOLK_Calculation.h>
#include <geometry/SegmentType.h>

#include <cmath>

#include "check.h"

namespace {

// A straight from (x0, 0) to (x1, 0), stationed by its x.
CqPolyElement* Straight(double x0, double x1) {
  CqPolyElement* element = new CqPolyElement();
  const DT_Punkt start(x0, 0.0, 0.0), end(x1, 0.0, 0.0);
  const DT_Double zero(0.0), length(x1 - x0), startSta(x0), endSta(x1);
  element->StartPoint(&start);
  element->EndPoint(&end);
  element->StartRadius(&zero);
  element->EndRadius(&zero);
  element->Length(&length);
  element->StartSTA(&startSta);
  element->EndSTA(&endSta);
  return element;
}

}  // namespace

void UseGeometry() {
  // An alignment that owns two straights, asked for its length and for the
  // station of a point beside it, then deleted with its elements.
  CqPolyLine* alignment = new CqPolyLine(1);
  alignment->AddElement(Straight(0.0, 100.0));
  alignment->AddElement(Straight(100.0, 250.0));
  Check(alignment->Antall() == 2, "CqPolyLine::AddElement");
  Check(std::fabs(alignment->GetLength()->Get() - 250.0) < 1e-9, "CqPolyLine::GetLength");
  DT_Punkt beside(120.0, 5.0, 0.0), foot;
  DT_Double station, offset, direction;
  CqPolyElement* hit = nullptr;
  alignment->StationAtPos(&beside, &station, &offset, &foot, &direction, &hit, 0, 0);
  Check(std::fabs(station.Get() - 120.0) < 1e-6, "CqPolyLine::StationAtPos");
  {
    CqZOLK_Calculation calculation(alignment);
    Check(calculation.RefTiTab() == alignment, "CqZOLK_Calculation");
  }
  delete alignment;

  NewCallDelete(
      new CqPolyElement(),
      [](CqPolyElement& o) {
        const DT_Double start(10.0), end(35.0);
        o.StartSTA(&start);
        o.EndSTA(&end);
        return o.CalcLength(10) == 1 && o.Length()->Get() == 25.0;
      },
      "CqPolyElement");
  NewCallDelete(
      new CqTransElement(),
      [](CqTransElement& o) { return o.ClassType() == CqTransElement::kClassType; },
      "CqTransElement");
  NewCallDelete(
      new CqLirumData("main", 1.0, 2.0), [](CqLirumData& o) { return o.GroupNmb()->Get() == 2.0; },
      "CqLirumData");
  NewCallDelete(
      new SegmentType("ballast"), [](SegmentType& o) { return o.KlasseNavn() != nullptr; },
      "SegmentType");
  // The report dialog, run by the platform's headless runner, which presses OK.
  NewCallDelete(
      new CqOkCancel(), [](CqOkCancel& o) { return o.DoModal() == 1; }, "CqOkCancel");
}
