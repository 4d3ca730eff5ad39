// Fuzz target for typed texts in the vertical element dialog: the input's
// first byte picks the calculated vertical arc (radius, half chord) and the
// measure system, the rest is split at line breaks into texts typed one
// character at a time into the arc length and the radius field, each of
// which recomputes the other along the arc; in between come spin clicks,
// typed vertical points and typed grade lines, each confirmed with
// Calculate, so that the dialog writes them into the host's vertical point
// or grade element; and the user cancels or deletes the point, after which
// the host's pointer moves on to a point the dialog was never shown. Nothing
// may hang; neither the host's point nor its element may become NaN or
// infinite; the point keeps the host's sign of its radius (a crest's is
// negative); a point the dialog no longer shows is not written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <dialogs/CqDialogVertical.h>
#include <geometry/CqPolyElement.h>
#include <platform/dialog.h>

#include "dialog_fuzzing.h"

namespace {

using V = CqDialogVertical;

bool Finite(const DT_Punkt& p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

bool Finite(CqPolyElement& e) {
  return Finite(*e.StartPoint()) && Finite(*e.EndPoint()) && std::isfinite(e.Length()->Get());
}

// A vertical arc of the given radius over a chord of twice halfChord about
// station 1000, or a grade (radius 0) over that chord.
void MakeArc(CqPolyElement& e, double radius, double halfChord) {
  DT_Punkt a(1000.0 - halfChord, 50.0, 0.0), b(1000.0 + halfChord, 50.0, 0.0);
  e.StartPoint(&a);
  e.EndPoint(&b);
  DT_Double r(radius);
  e.StartRadius(&r);
  e.EndRadius(&r);
  const double ratio = std::fabs(radius) > halfChord ? halfChord / std::fabs(radius) : 1.0;
  DT_Double length(radius == 0.0 ? 2.0 * halfChord : 2.0 * std::fabs(radius) * std::asin(ratio));
  e.Length(&length);
  e.ElementNumber(3);
}

// Types text into an edit as the user would: the field emptied, then one
// character after another, each with its text-update notice.
void Type(V& dialog, int id, const std::string& text) {
  dialog.ReplaceText(id, "");
  dialog.TypeText(id, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::SilenceMessageBoxes();
  if (size == 0) return 0;
  static const double kRadii[] = {-1000.0, 1000.0, 0.0, 1e-12, 1e300, -5e-324, 30.0, -1e7};
  static const double kHalfChords[] = {50.0, 1e-9, 400.0, 1e200};
  CqPolyElement calculated, edited;
  MakeArc(calculated, kRadii[data[0] & 7], kHalfChords[(data[0] >> 3) & 3]);
  MakeArc(edited, 0.0, kHalfChords[(data[0] >> 3) & 3]);
  CqPolyElement* calculatedPtr = &calculated;
  CqPolyElement* editedPtr = &edited;
  DT_Punkt point(1000.0, 52.5, kRadii[data[0] & 7]);
  DT_Punkt* pointPtr = &point;

  const bool crest = std::signbit(point[2]);
  // Where the host's pointer goes once the point is abandoned.
  DT_Punkt untouched(2000.0, 60.0, -7000.0);

  platform::Window owner;
  V dialog(&owner);
  dialog.SetMeasureSystem((data[0] & 32) ? 2 : 1);
  dialog.ShowArc(&calculatedPtr, &pointPtr, 1);

  const std::vector<std::string> lines = fuzzing::TypedLines(data + 1, size - 1);
  for (size_t step = 0; step < lines.size(); ++step) {
    const std::string& typed = lines[step];
    const bool upper = !typed.empty() && (typed[0] & 1);
    switch (step % 7) {
      case 0:
        Type(dialog, V::kArcLengthEdit, typed);
        break;
      case 1:
        Type(dialog, V::kRadiusEdit, typed);
        break;
      case 2:
        dialog.SpinClick(upper ? V::kRadiusSpin : V::kArcLengthSpin, upper);
        break;
      case 3:
        Type(dialog, upper ? V::kPointStationEdit : V::kPointHeightEdit, typed);
        break;
      case 4:
        // A grade line typed in, confirmed, and the arc shown again.
        dialog.ShowLine(&calculatedPtr, &editedPtr, 1);
        Type(dialog, upper ? V::kStartStationEdit : V::kEndHeightEdit, typed);
        dialog.Click(platform::kIdOk);
        if (!Finite(edited)) std::abort();
        dialog.ShowArc(&calculatedPtr, &pointPtr, 1);
        continue;
      case 5:
        dialog.SpinClick(upper ? V::kPointStationSpin : V::kPointHeightSpin, upper);
        break;
      default:
        // Abandoned: nothing reaches the point the host's pointer moves to.
        Type(dialog, V::kRadiusEdit, typed);
        dialog.Click(upper ? V::kDeleteButton : platform::kIdCancel);
        pointPtr = &untouched;
        dialog.SpinClick(upper ? V::kRadiusSpin : V::kArcLengthSpin, upper);
        dialog.EnableCalButton(1);
        dialog.Click(platform::kIdOk);
        if (untouched[0] != 2000.0 || untouched[1] != 60.0 || untouched[2] != -7000.0) std::abort();
        pointPtr = &point;
        dialog.ShowArc(&calculatedPtr, &pointPtr, 1);
        continue;
    }
    dialog.EnableCalButton(1);
    dialog.Click(platform::kIdOk);
    owner.PumpMessages();
    if (!Finite(point)) std::abort();
    if (point[2] != 0.0 && std::signbit(point[2]) != crest) std::abort();
  }
  return 0;
}
