// The engine run over a tier table through the geometry library's engine
// driver, on a copy so that the tier table keeps its own elements.
#include <analysis/Survan.h>
#include <survey/CqSegmentList.h>

#include <vector>

#include <base/DT_Nodeliste.h>
#include <base/Streng.h>
#include <base/WinQds.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqZOLK_Calculation.h>
#include <geometry/SegmentType.h>
#include <platform/numfmt.h>

namespace {

// Collects the list's elements in order by walking its activation cursor, so the list's active
// element is left moved. Each entry is cast to CqPolyElement unchecked.
std::vector<CqPolyElement*> ElementsOf(DT_Nodeliste* list) {
  std::vector<CqPolyElement*> out;
  for (HovedObjekt* o = list->AktiverForste(); o != nullptr; o = list->AktiverNeste())
    out.push_back(static_cast<CqPolyElement*>(o));
  return out;
}

// The computed geometry into the element list, element by element, and the
// display alignment filled from it.
void HandOver(CqPolyLine& computed, DT_Nodeliste* elements, CqPolyLine* display) {
  // Pairs are matched by position. The copy's private data is cleared, with auto-delete turned off
  // first, before each list element takes it, so the list elements come back without private data.
  const std::vector<CqPolyElement*> from = ElementsOf(&computed);
  const std::vector<CqPolyElement*> to = ElementsOf(elements);
  for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
    from[i]->AutoDeletePrivData(0);
    from[i]->PrivateData(nullptr, 1);
    to[i]->Init(from[i]);
  }
  if (display == nullptr) return;
  // The alignment copy reads an alignment: one that only lends the list's
  // elements.
  CqPolyLine lent(0);
  // The lending list is built with 0 and emptied with 0, so the element list's elements stay in
  // the element list after the display has copied from them.
  for (CqPolyElement* e : to) lent.AddElement(e);
  display->KopierTiTab(&lent, static_cast<CqPolyElement*>(nullptr), nullptr, 0);
  lent.SlettAlleIListen(0);
  // Curves are turned into arcs and x and y exchanged, so the display's end y equals the list's
  // end x.
  display->TransCurves2Arcs();
  display->SubstituteXYCoord();
}

}  // namespace

// Returns 0 for a NULL tier table, element list or calculation, and 1 for an empty tier table
// before Linje01 is touched; in every other case the result is the engine's own return value.
extern "C" int CalculateZOLK(CqPolyLine* tierTable, DT_Nodeliste* elements,
                             CqZOLK_Calculation* calculation, CqPolyLine* display,
                             int keepOnFailure) {
  if (tierTable == nullptr || elements == nullptr || calculation == nullptr) return 0;
  if (tierTable->GetCount() == 0) return 1;
  // Renumbers the tier table's elements from 1 before the run, so the element at index 2 carries
  // number 3 afterwards.
  tierTable->ResetElemNumbers(1, 1, 0);

  // The start station comes from the tier table's head unless the element list has a first
  // element; a list starting at 12.5 gives "- +1 12.500" in Linje01.
  double start = tierTable->HeadElem()->StartSTA()->Get();
  if (auto* first = static_cast<CqPolyElement*>(elements->Forste()))
    start = first->StartSTA()->Get();
  HovedObjekt* data = tierTable->HeadElem()->PrivateData();
  // Only the head element's private data is inspected: if it is a SegmentType, the whole table is
  // taken to carry segment types and the segment-list steps below and after the run are skipped.
  const bool hasSegments = data != nullptr && data->KlasseType() == SegmentType::kClassType;
  Streng line01(platform::FormatString("- +1 %.3f", start).c_str());
  calculation->Linje01(&line01);

  // Without segment types, the calculation is pointed at the tier table, its segment list is
  // dropped and made anew, and the table's transitions are checked before the engine runs.
  if (!hasSegments) {
    calculation->RefTiTab(tierTable);
    calculation->SlettSegmentListe(nullptr);
    calculation->OpprettSegmentListe(nullptr);
    CqSegmentList check(1);
    check.CheckTransitions(tierTable, 0);
  }

  // The engine works on a local copy, so the tier table keeps its own elements. The calculation is
  // pointed back at the tier table afterwards, since the copy is destroyed on return.
  CqPolyLine computed(1);
  computed.Copy(tierTable, static_cast<CqPolyElement*>(nullptr), nullptr, 0);
  const int result = calculation->Beregn(&computed, 1, 0, 0, nullptr);
  calculation->RefTiTab(tierTable);

  // Counts are compared before any hand-over; unequal counts never copy geometry element by
  // element.
  const bool equalCounts = elements->Antall() == computed.GetCount();
  if (result != 0) {
    const std::vector<CqPolyElement*> table = ElementsOf(tierTable);
    const std::vector<CqPolyElement*> copy = ElementsOf(&computed);
    // Table and copy are paired by position, and only pairs where both elements are transitions
    // take the computed parameter and length.
    for (size_t i = 0; i < table.size() && i < copy.size(); ++i) {
      if (table[i]->ElementType() != CqPolyElement::kTransition ||
          copy[i]->ElementType() != CqPolyElement::kTransition)
        continue;
      CqPolyElement* e = table[i];
      e->TransParameter(copy[i]->TransParameter());
      e->Length(copy[i]->Length());
      // The end station follows from the start station and the new length.
      DT_Double end(e->StartSTA()->Get() + e->Length()->Get());
      e->EndSTA(&end);
      WINQDS01_TRACE1("A=%.10f L=%.10f STA=%.10f", e->TransParameter()->Get(), e->Length()->Get(),
                      e->EndSTA()->Get());
    }
    // When the segment comparison returns non-zero, the segment types are mapped onto the table's
    // elements; otherwise the calculation's segment list is made from the table.
    if (!hasSegments) {
      CqSegmentList segments(1);
      if (segments.CompareWithTierTable(tierTable, calculation->SegmentListe(), 0) != 0)
        segments.MapToElements(tierTable);
      else
        calculation->OpprettSegmentListe(tierTable);
    }
    if (equalCounts) {
      HandOver(computed, elements, display);
    } else {
      // After a successful run with unequal counts, both the element list and the display are
      // emptied with argument 1.
      elements->SlettAlleIListen(1);
      if (display != nullptr) display->SlettAlleIListen(1);
    }
  } else if (keepOnFailure != 0 && equalCounts) {
    HandOver(computed, elements, display);
  }
  return result;
}
