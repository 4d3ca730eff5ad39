/*
 * Helpers that the element dialogs call from their handlers and data exchange. Values move between
 * metres and the shown measure system through one factor, and typed numbers are read into members
 * before derived fields are computed. The clothoid routines first find a curvature change from the
 * two radii and then relate length and parameter through it, refusing non-finite results. Elements
 * are copied and compared through the same two formatted text lines.
 */
#include "element_helpers.h"

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/Streng.h>
#include <geometry/CqPolyElement.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>

#include <cmath>
#include <vector>

namespace dialogs {
namespace {

constexpr double kQuarterTurn = 1.5707963267948966;
constexpr int kStraight = 1;
constexpr int kArc = 2;

// The curvature change between the element's radii; false when there is
// none to relate a length and a parameter by.
bool CurvatureChange(CqPolyElement* element, double* k) {
  if (!element) {
    platform::MessageBox("iElem==NULL", "Elemsheet", 0);
    return false;
  }
  DT_Double* r1 = element->StartRadius();
  DT_Double* r2 = element->EndRadius();
  // Lik reports nonzero when the radius lies within the tolerance of zero, and a zero radius is
  // treated as a straight end.
  const bool zero1 = r1->Lik(0.0, kZeroTolerance) != 0;
  const bool zero2 = r2->Lik(0.0, kZeroTolerance) != 0;
  if (zero1 && zero2) return false;
  // With one radius zero the curvature is that of the other end: radii 0 and 200 give k = 0.005.
  // With both nonzero the curvatures are subtracted: 100 and 200 give 0.01 - 0.005 = 0.005. This
  // can be negative, so callers take its absolute value.
  if (zero1)
    *k = 1.0 / std::fabs(r2->Get());
  else if (zero2)
    *k = 1.0 / std::fabs(r1->Get());
  else
    *k = 1.0 / std::fabs(r1->Get()) - 1.0 / std::fabs(r2->Get());
  // Equal radii change no curvature: left as for two zero radii.
  return *k != 0.0 && std::isfinite(*k);
}

}  // namespace

double ToDisplayUnit(double value, int measureSystem, double factor) {
  // For example, 100 m becomes 328.0833 ft, and a cant of 120 mm with the cant factor becomes 0.12
  // * 3.28083 = 0.3937 ft.
  return measureSystem == kUsSurveyFeet ? value * factor * kMetresToFeet : value;
}

double FromDisplayUnit(double value, int measureSystem, double factor) {
  // The factor multiplies in this direction too, so it divides nothing back out; metric values
  // pass through unchanged.
  return measureSystem == kUsSurveyFeet ? value * factor * kFeetToMetres : value;
}

double RoundToStep(double x, double step) {
  // A quotient beyond 2^52 steps is a whole number of steps already (or
  // overflows, for a huge value and a small step): the value stays as it
  // is instead of becoming infinite.
  constexpr double kWholeSteps = 4503599627370496.0;
  const double steps = x / step;
  // The negated comparison also catches NaN, so a zero step (x/0 is infinite, 0/0 is NaN) returns
  // x unchanged.
  if (!(std::fabs(steps) < kWholeSteps)) return x;
  // Floor, not truncation toward zero: a negative value then also comes
  // out as its nearest multiple instead of up to one step above it.
  return std::floor(steps + 0.5) * step;
}

void ReadNumberField(platform::Dialog* dialog, double* value, int id) {
  if (!dialog || !value) return;
  const std::string text = dialog->Text(id);
  if (text.empty()) {
    *value = 0.0;
    // Writing all members back shows the zero just set, and the whole text is then selected so the
    // next key replaces it.
    dialog->UpdateData(false);
    dialog->SetSel(id, 0, -1);
    dialog->ScrollCaret(id);
  } else if (text == ".") {
    *value = 0.0;
    dialog->SetText(id, "0.");
    // Selecting from 2 to 3 leaves the caret just after "0.", so typing carries on with the
    // decimals.
    dialog->SetSel(id, 2, 3);
    dialog->ScrollCaret(id);
  } else {
    dialog->UpdateData(true);
  }
}

int PointBesideElement(CqPolyElement* element, DT_Punkt* point, double d) {
  if (!element || !point) return 0;
  // Worked in a frame of east first, north second.
  DT_Punkt moved((*point)[1], (*point)[0], 0.0);
  const int type = element->ElementType();
  if (type == kStraight) {
    DT_Punkt a((*element->StartPoint())[1], (*element->StartPoint())[0], 0.0);
    const DT_Punkt b((*element->EndPoint())[1], (*element->EndPoint())[0], 0.0);
    DT_Double angle;
    a.AngleTo(&b, 0, &angle);
    moved.InitPolar(angle.Get() - kQuarterTurn, d);
  } else if (type == kArc) {
    CqPolyElement exchanged(*element);
    // The arc copy's coordinates are exchanged so that its centre lies in the same east-first
    // frame as the moved point.
    exchanged.SubstituteXYCoord();
    DT_Punkt centre;
    if (!exchanged.ArcCenter(&centre)) return 0;
    DT_Double angle;
    centre.AngleTo(&moved, 0, &angle);
    // A positive start radius flips the sign of the offset, so a positive d moves toward the
    // centre instead of away from it.
    if (element->StartRadius()->StorreEnn(0.0, kZeroTolerance)) d = -d;
    moved.InitPolar(angle.Get(), d);
  } else {
    return 0;
  }
  // If ArcCenter fails or the type is neither straight nor arc, the function returns before this
  // line and the point stays unchanged.
  point->Init(moved[1], moved[0], 0.0);
  return 1;
}

int ElementParameterFromLength(double length, double* parameter, CqPolyElement* element) {
  double k = 0.0;
  if (!parameter || !CurvatureChange(element, &k)) return kRelationNone;
  // For the clothoid relation A squared equals L / k: L = 50 and k = 0.005 give A = 100.
  const double result = std::sqrt(std::fabs(length / k));
  if (!std::isfinite(result)) return kRelationNotFinite;
  *parameter = result;
  return kRelationWritten;
}

int ElementLengthFromParameter(double parameter, double* length, CqPolyElement* element) {
  double k = 0.0;
  if (!length || !CurvatureChange(element, &k)) return kRelationNone;
  // The inverse relation: k = 0.005 and A = 100 give L = 50.
  const double result = std::fabs(k) * parameter * parameter;
  if (!std::isfinite(result)) return kRelationNotFinite;
  *length = result;
  return kRelationWritten;
}

void UpdateParameterField(platform::Dialog* page, double* length, double* parameter,
                          CqPolyElement* element, int lengthId, int parameterId,
                          int measureSystem) {
  if (!page || !length || !parameter || !element) return;
  ReadNumberField(page, length, lengthId);
  double result = 0.0;
  const double metres = FromDisplayUnit(*length, measureSystem, kLengthFactor);
  // When nothing can be related, result stays 0 and is stored and shown as 0.000.
  if (ElementParameterFromLength(metres, &result, element) == kRelationNotFinite)
    return RefuseNumber(page);
  *parameter = result;
  page->SetText(parameterId, platform::FormatString("%.3f", result));
}

void UpdateLengthField(platform::Dialog* page, double* length, double* parameter,
                       CqPolyElement* element, int lengthId, int parameterId, int measureSystem) {
  if (!page || !length || !parameter || !element) return;
  ReadNumberField(page, parameter, parameterId);
  double metres = 0.0;
  // The parameter has no unit conversion; only the resulting length goes into display units, and
  // that converted value is checked as well.
  const int related = ElementLengthFromParameter(*parameter, &metres, element);
  const double shown = ToDisplayUnit(metres, measureSystem, kLengthFactor);
  if (related == kRelationNotFinite || !std::isfinite(shown)) return RefuseNumber(page);
  *length = shown;
  page->SetText(lengthId, platform::FormatString("%.3f", shown));
}

void RefuseNumber(platform::Dialog* dialog) {
  if (dialog) platform::MessageBox(platform::kNotANumberText, dialog->Caption().c_str(), 0);
}

bool SendToOwner(platform::Window* window, platform::Window* owner, unsigned message,
                 platform::WPARAM wParam, platform::LPARAM lParam) {
  if (!owner) return true;
  // The watch is set up before the synchronous send, so it can tell whether the owner destroyed
  // the window while handling it.
  const platform::WindowWatch watch(window);
  owner->SendMessage(message, wParam, lParam);
  return watch.Alive();
}

void ExchangeAllOrNone(platform::DataExchange& exchange,
                       std::initializer_list<NumberField> fields) {
  std::vector<double> values;
  for (const NumberField& field : fields) values.push_back(*field.value);
  size_t index = 0;
  for (const NumberField& field : fields) exchange.Text(field.id, values[index++]);
  // The exchange works on copies, so a failed save leaves every member untouched; a successful
  // save or a load copies the values back.
  if (exchange.Saving() && exchange.Failed()) return;
  index = 0;
  for (const NumberField& field : fields) *field.value = values[index++];
}

int ElementRecordLines(CqPolyElement* element, Streng* line1, Streng* line2) {
  if (!element || !line1 || !line2) return 0;
  // Every value is printed with three decimals, which is why records compare equal when their
  // elements agree only to that precision.
  line1->InitFormat("12 %7d %20.3lf %20.3lf %20.3lf %20.3lf", element->ElementNumber(),
                    element->StartSTA()->Get(), element->StartRadius()->Get(),
                    element->EndRadius()->Get(), element->TransParameter()->Get());
  const DT_Punkt* start = element->StartPoint();
  const DT_Punkt* end = element->EndPoint();
  line2->InitFormat("12 %20.3lf %20.3lf %20.3lf %20.3lf %20.3lf", (*start)[0], (*start)[1],
                    (*end)[0], (*end)[1], element->EndSTA()->Get());
  return 1;
}

int ElementRecordsEqual(CqPolyElement* a, CqPolyElement* b) {
  if (!a || !b) return 0;
  Streng a1, a2, b1, b2;
  ElementRecordLines(a, &a1, &a2);
  ElementRecordLines(b, &b1, &b2);
  return a1.Lik(b1.Get()) && a2.Lik(b2.Get()) ? 1 : 0;
}

int InitElementFromRecord(CqPolyElement* destination, CqPolyElement* source) {
  if (!destination || !source) return 0;
  Streng line1, line2;
  ElementRecordLines(source, &line1, &line2);
  destination->Init(&line1, &line2);
  const std::string length = platform::FormatString("%.3lf", source->Length()->Get());
  // The length goes through the same three-decimal text, so the destination's length is rounded
  // like the record's other values.
  DT_Double shortened(platform::ParseDouble(length.c_str()));
  destination->Length(&shortened);
  return 1;
}

platform::ControlColour HighlightColour(int suppress, int mask, int bits) {
  if (suppress == 0 && (mask & bits) != 0) return {platform::kRed, true};
  return {};
}

}  // namespace dialogs
