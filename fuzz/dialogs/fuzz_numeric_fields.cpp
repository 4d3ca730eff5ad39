// Fuzz target for typed texts in the numeric fields of the element
// dialogs: the input's first byte picks the element's radii, the rest is
// split at line breaks into texts typed alternately into a length and a
// parameter field, each followed by the coupling that computes the other
// field. The same texts then go through the horizontal element sheet's
// pages (transition length and parameter, arc radius and points, the
// straight's points, spins, segment types, navigation), confirmed with
// Calculate, so that the sheet writes them into the host's tier-table
// elements; in between the user cancels or deletes an element, the host
// shows another before the pages' updates were delivered, or shows a
// transition again while its page is open, and the host's pointer moves on
// to an element the sheet never showed. Last they are typed into the
// vertical point and reference point dialogs and pasted into the
// feature-code organiser's digits-only edits. Nothing may hang; neither a
// value nor a written element may become NaN or infinite; an element the
// sheet no longer shows is not written; an OK refused for one field takes
// none; the organiser's lists take only whole numbers that fit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <base/DT_Double.h>
#include <base/DT_IntListe.h>
#include <base/Streng.h>
#include <base/StrengListe.h>
#include <dialogs/CqDialogModal.h>
#include <dialogs/CqDialogSheet.h>
#include <dialogs/CqDialogThemeCodes.h>
#include <dialogs/testing/transition_fields.h>
#include <geometry/CqPolyElement.h>
#include <geometry/SegmentType.h>
#include <platform/dialog.h>
#include <platform/numfmt.h>
#include <survey/TierTabElementSporop.h>

#include "dialog_fuzzing.h"
#include "element_helpers.h"
#include "element_pages.h"

namespace {

using Fields = dialogs::testing::TransitionFields;
using dialogs::CqDialogArc;
using dialogs::CqDialogLine;
using dialogs::CqDialogTransition;
constexpr int kLengthEdit = Fields::kLengthEdit;
constexpr int kParameterEdit = Fields::kParameterEdit;

bool Finite(CqPolyElement& e) {
  return std::isfinite(e.Length()->Get()) && std::isfinite(e.TransParameter()->Get()) &&
         std::isfinite(e.StartRadius()->Get()) && std::isfinite(e.EndRadius()->Get()) &&
         std::isfinite((*e.StartPoint())[0]) && std::isfinite((*e.StartPoint())[1]) &&
         std::isfinite((*e.EndPoint())[0]) && std::isfinite((*e.EndPoint())[1]);
}

// The element's record, to tell whether it was written.
std::string Record(CqPolyElement& e) {
  Streng line1, line2;
  dialogs::ElementRecordLines(&e, &line1, &line2);
  return std::string(line1.Get()) + line2.Get();
}

// A calculated element and the host's tier-table element of it.
struct Element {
  CqPolyElement calculated;
  TierTabElementSporop table;
  CqPolyElement* calculatedPtr = &calculated;
  SegmentType segment;
  Element(int number, double r1, double r2, double parameter, double north2, double east2,
          const char* segmentName)
      : segment(segmentName) {
    const DT_Punkt start(0.0, 0.0, 0.0), end(north2, east2, 0.0);
    const DT_Double a(r1), b(r2), p(parameter), length(std::hypot(north2, east2));
    calculated.StartPoint(&start);
    calculated.EndPoint(&end);
    calculated.StartRadius(&a);
    calculated.EndRadius(&b);
    calculated.TransParameter(&p);
    calculated.Length(&length);
    calculated.ElementNumber(number);
    table.Init(&calculated);
    table.PrivateData(&segment);
  }
};

// The typed lines through the sheet, one action a line.
void ThroughSheet(double r1, double r2, int measureSystem, const std::vector<std::string>& lines) {
  platform::Window owner;
  CqDialogSheet sheet("Elements", &owner);
  sheet.m_firstElementNumber = 1;
  sheet.m_lastElementNumber = 9;
  sheet.SetMeasureSystem(measureSystem);
  Element trans(5, r1, r2, 100.0, 50.0, 1.0, "Fast"), other(6, r2, r1, 80.0, 40.0, -1.0, "Fast");
  Element arc(3, r2 == 0.0 ? 500.0 : r2, r2 == 0.0 ? 500.0 : r2, 0.0, 100.0, 10.0, "Fast");
  Element line(2, 0.0, 0.0, 0.0, 100.0, 0.0, "Delvis");
  // An element the sheet is never shown: the host's pointer moves there
  // once the shown one is abandoned.
  Element untouched(7, 0.0, 0.0, 0.0, 30.0, 30.0, "Fast");
  const std::string untouchedRecord = Record(untouched.table);
  TierTabElementSporop* host = &trans.table;
  sheet.ShowTrans(&trans.calculatedPtr, &host, 1);
  for (size_t step = 0; step < lines.size(); ++step) {
    const std::string& typed = lines[step];
    const bool odd = !typed.empty() && (typed[0] & 1);
    platform::PropertyPage* page = sheet.ActivePage();
    int confirm = 0;
    switch (step % 8) {
      case 0:
        page->ReplaceText(CqDialogTransition::kLengthEdit, typed);
        confirm = CqDialogTransition::kCalculate;
        break;
      case 1:
        page->ReplaceText(CqDialogTransition::kParameterEdit, typed);
        page->SpinClick(odd ? CqDialogTransition::kLengthSpin : CqDialogTransition::kParameterSpin,
                        odd);
        confirm = CqDialogTransition::kCalculate;
        break;
      case 2:
        host = &arc.table;
        sheet.ShowArc(&arc.calculatedPtr, &host, 1);
        page = sheet.ActivePage();
        page->ReplaceText(CqDialogArc::kRadiusEdit, typed);
        page->ReplaceText(odd ? CqDialogArc::kFirstEast : CqDialogArc::kSecondNorth, typed);
        page->Enable(CqDialogArc::kApproxRadius, true);
        page->Click(odd ? CqDialogArc::kApproxRadius : CqDialogArc::kFixed);
        page->SpinClick(odd ? CqDialogArc::kFirstSpin : CqDialogArc::kSecondSpin, odd);
        confirm = odd ? CqDialogArc::kNext : CqDialogArc::kCalculate;
        break;
      case 3: {
        // A straight's update still queued when the host shows the
        // transition: it reaches no element.
        host = &line.table;
        sheet.ShowLine(&line.calculatedPtr, &host, 1);
        page = sheet.ActivePage();
        page->TypeText(CqDialogLine::kFirstEast, typed);  // disabled: not fixed
        page->ReplaceText(CqDialogLine::kSecondEast, typed);
        page->SpinClick(CqDialogLine::kSecondSpin, odd);
        page->Click(CqDialogLine::kCalculate);
        const std::string before = Record(line.table);
        host = &trans.table;
        sheet.ShowTrans(&trans.calculatedPtr, &host, 1);
        sheet.PumpMessages();
        if (Record(line.table) != before) std::abort();
        continue;
      }
      case 4:
        // The element abandoned; the host's pointer moves on.
        page->ReplaceText(CqDialogTransition::kLengthEdit, typed);
        page->Click(odd ? CqDialogTransition::kDelete : platform::kIdCancel);
        host = &untouched.table;
        page->SpinClick(CqDialogTransition::kLengthSpin, odd);
        confirm = CqDialogTransition::kCalculate;
        break;
      case 5: {
        // Another transition shown while the page is open, then the first.
        host = &other.table;
        sheet.ShowTrans(&other.calculatedPtr, &host, 1);
        sheet.PumpMessages();
        if (sheet.m_transElementNumber != 6) std::abort();
        host = &trans.table;
        sheet.ShowTrans(&trans.calculatedPtr, &host, 1);
        page = sheet.ActivePage();
        page->ReplaceText(CqDialogTransition::kParameterEdit, typed);
        confirm = odd ? CqDialogTransition::kPrevious : CqDialogTransition::kNext;
        break;
      }
      case 6:
        page->TypeText(CqDialogTransition::kLengthEdit, typed);
        page->KeyDown(platform::kVkReturn);
        break;
      default:
        page->ReplaceText(CqDialogTransition::kLengthEdit, typed);
        page->OnOK();
        break;
    }
    if (confirm) sheet.ActivePage()->Click(confirm);
    sheet.PumpMessages();
    for (Element* e : {&trans, &other, &arc, &line, &untouched})
      if (!Finite(e->table)) std::abort();
    if (Record(untouched.table) != untouchedRecord) std::abort();
    // The next step starts from the transition, shown anew.
    host = &trans.table;
    sheet.ShowTrans(&trans.calculatedPtr, &host, 1);
  }
}

// Three typed texts into a dialog's three numeric fields, then OK: a
// refused OK takes none of them, so the values are either all given ones
// or, after a taken OK, all finite.
template <class Dialog>
void ThroughPointDialog(const std::vector<std::string>& lines, const int (&edits)[3], int ok) {
  const std::string texts[3] = {lines[0], lines.size() > 1 ? lines[1] : "",
                                lines.size() > 2 ? lines[2] : ""};
  const platform::DialogRunner previous = platform::SetDialogRunner([&](platform::Dialog& dialog) {
    dialog.OnInitDialog();
    dialog.ShowWindow(true);
    for (int i = 0; i < 3; ++i) dialog.ReplaceText(edits[i], texts[i]);
    dialog.OnCommand(ok);
    // Refused: the reference point dialog is sent to pick, the other
    // cancelled.
    if (!dialog.Ended()) dialog.OnCommand(CqDialogRef::kPickButton);
    if (!dialog.Ended()) dialog.OnCancel();
    return dialog.Result();
  });
  Dialog dialog;
  dialog.InitValues(1.0, 2.0, 3.0, 3);
  const int result = dialog.DoModal();
  platform::SetDialogRunner(previous);
  double a = 0, b = 0, c = 0;
  dialog.GetValues(a, b, c);
  if (result != platform::kIdOk && (a != 1.0 || b != 2.0 || c != 3.0)) std::abort();
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) std::abort();
}

// The texts pasted and typed into the organiser's edits and added: the
// lists take only whole numbers that fit.
void ThroughOrganiser(const std::vector<std::string>& lines) {
  DT_IntListe left(1), right(1);
  StrengListe leftTexts(1), rightTexts(1);
  CqDialogThemeCodes codes;
  codes.InitLists(nullptr, &left, nullptr, &right);
  codes.InitLists(nullptr, &leftTexts, nullptr, &rightTexts);
  const platform::DialogRunner previous = platform::SetDialogRunner([&](platform::Dialog& dialog) {
    dialog.OnInitDialog();
    dialog.ShowWindow(true);
    for (const std::string& typed : lines) {
      dialog.ReplaceText(CqDialogThemeCodes::kLeftEdit, typed);
      dialog.Click(CqDialogThemeCodes::kLeftAdd);
      dialog.TypeText(CqDialogThemeCodes::kRightEdit, typed);
      dialog.Click(CqDialogThemeCodes::kRightAdd);
    }
    dialog.OnOK();
    return dialog.Result();
  });
  codes.DoModal();
  platform::SetDialogRunner(previous);
  for (StrengListe* texts : {&leftTexts, &rightTexts}) {
    for (int i = 0; i < texts->Antall(); ++i) {
      Streng* text = nullptr;
      texts->GetIndex(&text, i);
      const std::string code = text->Get();
      const char* end = nullptr;
      const long value = platform::ParseLong(code.c_str(), &end);
      if (code.empty() || *end != '\0' || value < 0 || value > 2147483647L) std::abort();
      if (code.find_first_not_of("0123456789") != std::string::npos) std::abort();
    }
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
                                 kParameterEdit, dialogs::kUsSurveyFeet);
    }
    if (!std::isfinite(fields.length) || !std::isfinite(fields.parameter)) std::abort();
    field ^= 1;
  }
  ThroughSheet(r1.Get(), r2.Get(), (data[0] & 64) ? dialogs::kUsSurveyFeet : dialogs::kMetric,
               lines);
  static const int kModalEdits[3] = {CqDialogModal::kStationEdit, CqDialogModal::kHeightEdit,
                                     CqDialogModal::kRadiusEdit};
  static const int kRefEdits[3] = {CqDialogRef::kStationEdit, CqDialogRef::kEastEdit,
                                   CqDialogRef::kNorthEdit};
  ThroughPointDialog<CqDialogModal>(lines, kModalEdits, platform::kIdOk);
  ThroughPointDialog<CqDialogRef>(lines, kRefEdits, CqDialogRef::kOkButton);
  ThroughOrganiser(lines);
  return 0;
}
