// Fuzz target for typed texts in the numeric fields of the element
// dialogs: the input's first byte picks the element's radii, the rest is
// split at line breaks into texts typed alternately into a length and a
// parameter field, each followed by the coupling that computes the other
// field. The same texts then go through the horizontal element sheet's
// transition and arc pages, each confirmed with Calculate, so that the sheet
// writes them into the host's element. Nothing may hang, and neither a value
// nor the written element may become NaN or infinite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <base/DT_Double.h>
#include <dialogs/CqDialogSheet.h>
#include <dialogs/testing/transition_fields.h>
#include <geometry/CqPolyElement.h>
#include <platform/dialog.h>

#include "element_helpers.h"
#include "element_pages.h"
#include "dialog_fuzzing.h"

namespace {

using Fields = dialogs::testing::TransitionFields;
constexpr int kLengthEdit = Fields::kLengthEdit;
constexpr int kParameterEdit = Fields::kParameterEdit;

bool Finite(CqPolyElement& e) {
  return std::isfinite(e.Length()->Get()) && std::isfinite(e.TransParameter()->Get()) &&
         std::isfinite(e.StartRadius()->Get()) && std::isfinite(e.EndRadius()->Get());
}

// The typed lines through the sheet's transition page (length, parameter
// and a length spin in turn) and then its arc page (radius), each line
// confirmed with Calculate.
void ThroughSheet(double r1, double r2, int measureSystem, const std::vector<std::string>& lines) {
  using dialogs::CqDialogArc;
  using dialogs::CqDialogTransition;
  platform::Window owner;
  CqDialogSheet sheet("Elements", &owner);
  sheet.SetMeasureSystem(measureSystem);
  CqPolyElement calculated, table;
  const DT_Double start(r1), end(r2), parameter(100.0), length(50.0);
  for (CqPolyElement* e : {&calculated, &table}) {
    e->StartRadius(&start);
    e->EndRadius(&end);
    e->TransParameter(&parameter);
    e->Length(&length);
  }
  CqPolyElement* calculatedPtr = &calculated;
  CqPolyElement* tablePtr = &table;
  sheet.ShowTrans(&calculatedPtr, &tablePtr, 1);
  for (size_t step = 0; step < lines.size(); ++step) {
    const std::string& typed = lines[step];
    platform::PropertyPage* page = sheet.ActivePage();
    switch (step % 4) {
      case 0:
        page->ReplaceText(CqDialogTransition::kLengthEdit, typed);
        break;
      case 1:
        page->ReplaceText(CqDialogTransition::kParameterEdit, typed);
        break;
      case 2:
        page->SpinClick(CqDialogTransition::kLengthSpin, !typed.empty());
        break;
      default:
        sheet.ShowArc(&calculatedPtr, &tablePtr, 1);
        sheet.ActivePage()->ReplaceText(CqDialogArc::kRadiusEdit, typed);
        sheet.ActivePage()->Click(CqDialogArc::kCalculate);
        sheet.PumpMessages();
        if (!Finite(table)) std::abort();
        sheet.ShowTrans(&calculatedPtr, &tablePtr, 1);
        continue;
    }
    page->Click(CqDialogTransition::kCalculate);
    sheet.PumpMessages();
    if (!Finite(table)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::SilenceMessageBoxes();
  if (size == 0) return 0;
  static const double kRadii[] = {0.0, 600.0, -600.0, 1e-12, 1e300, -300.0, 5e-324, 1.0};
  CqPolyElement element;
  DT_Double r1(kRadii[data[0] & 7]), r2(kRadii[(data[0] >> 3) & 7]);
  element.StartRadius(&r1);
  element.EndRadius(&r2);
  Fields fields;
  fields.UpdateData(false);
  const std::vector<std::string> lines = fuzzing::TypedLines(data + 1, size - 1);
  int field = 0;
  for (const std::string& typed : lines) {
    if (field == 0) {
      fields.ReplaceText(kLengthEdit, typed);
      dialogs::UpdateParameterField(&fields, &fields.length, &fields.parameter, &element,
                                    kLengthEdit, kParameterEdit);
    } else {
      fields.TypeText(kParameterEdit, typed);
      dialogs::UpdateLengthField(&fields, &fields.length, &fields.parameter, &element, kLengthEdit,
                                 kParameterEdit);
    }
    if (!std::isfinite(fields.length) || !std::isfinite(fields.parameter)) std::abort();
    const double shown = dialogs::RoundToStep(
        dialogs::ToDisplayUnit(fields.length, dialogs::kUsSurveyFeet, 1.0), 0.001);
    (void)shown;
    field ^= 1;
  }
  ThroughSheet(r1.Get(), r2.Get(), (data[0] & 64) ? dialogs::kUsSurveyFeet : dialogs::kMetric,
               lines);
  return 0;
}
