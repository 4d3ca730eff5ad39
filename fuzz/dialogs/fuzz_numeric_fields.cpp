// Fuzz target for typed texts in the numeric fields of the element
// dialogs: the input's first byte picks the element's radii, the rest is
// split at line breaks into texts typed alternately into a length and a
// parameter field, each followed by the coupling that computes the other
// field. Nothing may hang, and neither value may become NaN or infinite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <base/DT_Double.h>
#include <dialogs/testing/transition_fields.h>
#include <geometry/CqPolyElement.h>
#include <platform/dialog.h>
#include <platform/msgbox.h>

#include "element_helpers.h"

namespace {

using Fields = dialogs::testing::TransitionFields;
constexpr int kLengthEdit = Fields::kLengthEdit;
constexpr int kParameterEdit = Fields::kParameterEdit;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = [] {
    platform::SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    return true;
  }();
  (void)silenced;
  if (size == 0) return 0;
  static const double kRadii[] = {0.0, 600.0, -600.0, 1e-12, 1e300, -300.0, 5e-324, 1.0};
  CqPolyElement element;
  DT_Double r1(kRadii[data[0] & 7]), r2(kRadii[(data[0] >> 3) & 7]);
  element.StartRadius(&r1);
  element.EndRadius(&r2);
  Fields fields;
  fields.UpdateData(false);
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t start = 0;
  for (int field = 0; start <= input.size(); field ^= 1) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    const std::string typed = input.substr(start, end - start);
    start = end + 1;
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
  }
  return 0;
}
