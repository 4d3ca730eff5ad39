/*
 * Builds the pages of the horizontal element sheet and handles their controls. ElementPage adds
 * the result statics and the element buttons, and turns each user action into a message to the
 * sheet window that carries the page kind and a reason. PointPage adds two editable points, spin
 * buttons that step a point beside the page's copy of the element, and segment-type radios.
 * CqDialogLine, CqDialogArc and CqDialogTransition supply their control ids and add their own
 * fields. A changed value calls MarkChanged, which enables Calculate; Calculate or Enter then
 * reads the controls with UpdateData(true) and posts a live update, and showing a page disables
 * Calculate again.
 */
#include "element_pages.h"

#include <base/DT_Punkt.h>
#include <geometry/CqTransCurveOk.h>
#include <geometry/SegmentType.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>

#include <cmath>
#include <initializer_list>

#include "element_helpers.h"

namespace dialogs {

namespace {

using platform::ControlKind;

// Results are right-aligned in 11 characters with three decimals, so 80.0 becomes five spaces
// followed by "80.000".
constexpr const char* kResultFormat = "%11.3f";
// Warning text that the transition page shows when the element being edited has no private data.
constexpr const char* kUnknownSegment = "Unknown segment (Fixed/Partly/Approx)";
// One click of a point spin button moves the point this far sideways.
constexpr double kPointStep = 0.01;

// One control to create: its id, its caption and its kind.
struct Item {
  int id;
  const char* text;
  ControlKind kind;
};

// Adds the controls in list order; derived constructors call this after the base constructor has
// added the shared controls.
void AddControls(platform::Dialog& page, std::initializer_list<Item> items) {
  for (const Item& item : items) page.AddControl(item.id, item.text, item.kind);
}

}  // namespace

// --- ElementPage

ElementPage::ElementPage(platform::Window* sheet, int templateId, const char* title,
                         const char* captionText, int kind, ButtonIds buttons, ResultIds results)
    : PropertyPage(templateId, title),
      m_captionText(captionText),
      sheet_(sheet),
      kind_(kind),
      buttons_(buttons),
      results_(results) {
  // Every page gets the seven result statics, the four element buttons and Cancel. Cancel starts
  // out captioned Close, and MarkChanged renames it Cancel once a value changes.
  AddControls(*this, {
                         {results.length, "", ControlKind::kStatic},
                         {results.startEast, "", ControlKind::kStatic},
                         {results.startNorth, "", ControlKind::kStatic},
                         {results.startStation, "", ControlKind::kStatic},
                         {results.endEast, "", ControlKind::kStatic},
                         {results.endNorth, "", ControlKind::kStatic},
                         {results.endStation, "", ControlKind::kStatic},
                         {buttons.previous, "<< Previous element", ControlKind::kButton},
                         {buttons.next, "Next element >>", ControlKind::kButton},
                         {buttons.del, "&Delete element...", ControlKind::kButton},
                         {buttons.calculate, "C&alculate", ControlKind::kButton},
                         {platform::kIdCancel, kCloseText, ControlKind::kButton},
                         // Kept hidden and disabled where Calculate lies, so that Enter never
                         // confirms by itself.
                         {platform::kIdOk, "&OK", ControlKind::kButton},
                     });
  // Calculate stays disabled until a value changes, and OnCalculate checks this state, so an
  // unchanged page ignores both the button and Enter.
  Enable(buttons.calculate, false);
  Enable(platform::kIdOk, false);
  Show(platform::kIdOk, false);
}

ElementPage::~ElementPage() = default;

// Converts a metre value for display by the page's measure system, which defaults to 1 and is
// public for the sheet to set.
double ElementPage::InDisplayUnits(double metres) const {
  return ToDisplayUnit(metres, m_measureSystem, kLengthFactor);
}

// Inverse of InDisplayUnits, used for a value read from a field, with the same measure system and
// factor.
double ElementPage::InMetres(double shown) const {
  return FromDisplayUnit(shown, m_measureSystem, kLengthFactor);
}

// Fills the seven result strings, which DoDataExchange later writes to the statics. The element
// and both of its points are dereferenced without checks. Coordinates keep their own units, with
// index 0 as north and index 1 as east, while length and stations go through InDisplayUnits.
void ElementPage::FillResults(CqPolyElement* element) {
  const DT_Punkt* start = element->StartPoint();
  const DT_Punkt* end = element->EndPoint();
  auto format = [](double value) { return platform::FormatString(kResultFormat, value); };
  m_startEastText = format((*start)[1]);
  m_startNorthText = format((*start)[0]);
  m_endEastText = format((*end)[1]);
  m_endNorthText = format((*end)[0]);
  m_lengthText = format(InDisplayUnits(element->Length()->Get()));
  m_startStationText = format(InDisplayUnits(element->StartSTA()->Get()));
  m_endStationText = format(InDisplayUnits(element->EndSTA()->Get()));
}

// Exchanges only the result statics; derived pages chain to this and then exchange their own input
// fields in the same direction.
void ElementPage::DoDataExchange(platform::DataExchange& exchange) {
  exchange.Text(results_.length, m_lengthText);
  exchange.Text(results_.startEast, m_startEastText);
  exchange.Text(results_.startNorth, m_startNorthText);
  exchange.Text(results_.startStation, m_startStationText);
  exchange.Text(results_.endEast, m_endEastText);
  exchange.Text(results_.endNorth, m_endNorthText);
  exchange.Text(results_.endStation, m_endStationText);
}

// The bold weight is recorded only after the base has set up the dialog, and it is left public
// like the other members the sheet uses.
bool ElementPage::OnInitDialog() {
  const bool result = PropertyPage::OnInitDialog();
  m_fontWeight = platform::kBoldWeight;
  return result;
}

// Posts kMsgPageOk with the page kind as wParam and the reason as lParam, so one message covers
// navigation, confirmation and live updates for all three page kinds.
void ElementPage::PostToSheet(int reason) {
  sheet_->PostMessage(kMsgPageOk, static_cast<platform::WPARAM>(kind_), reason);
}

void ElementPage::OnOK() {
  // A refused field has shown its message; what was taken so far is sent
  // all the same, as the sheet writes only the members.
  UpdateData(true);
  // The reason is navigate when Previous or Next set m_navigation, and confirmed otherwise.
  // m_navigation stays set for the sheet to read until OnShowWindow clears it.
  PostToSheet(m_navigation != kNavigateNone ? kReasonNavigate : kReasonConfirmed);
}

// Sends kMsgPageCancel with the kind and a zero reason. Unlike OnOK, it does not read the controls
// first, so values that were typed are not taken.
void ElementPage::OnCancel() {
  sheet_->SendMessage(kMsgPageCancel, static_cast<platform::WPARAM>(kind_), 0);
}

// The enabled check makes Calculate do nothing until MarkChanged has run, whether the call comes
// from the button or from Enter through PreTranslateMessage.
void ElementPage::OnCalculate() {
  if (!Enabled(buttons_.calculate)) return;
  UpdateData(true);
  PostToSheet(kReasonLiveUpdate);
}

// Called for each user edit that counts. It leaves Calculate enabled until the page is shown
// again.
void ElementPage::MarkChanged() {
  Enable(buttons_.calculate, true);
  SetText(platform::kIdCancel, kCancelText);
}

// Routes the shared buttons. Next and Previous record the direction and go through OnOK, so
// navigating also takes the field values. Delete sends kMsgPageDelete with the kind only, and
// unknown ids are ignored.
void ElementPage::OnCommand(int id) {
  if (id == buttons_.next || id == buttons_.previous) {
    m_navigation = id == buttons_.next ? kNavigateNext : kNavigatePrevious;
    OnOK();
  } else if (id == buttons_.calculate) {
    OnCalculate();
  } else if (id == buttons_.del) {
    sheet_->SendMessage(kMsgPageDelete, static_cast<platform::WPARAM>(kind_), 0);
  } else if (id == platform::kIdCancel) {
    OnCancel();
  }
}

// Only a key-down of Return is taken. Returning true marks it handled, so the dialog's default
// handling never sees it; every other message returns false and goes on as usual.
bool ElementPage::PreTranslateMessage(const platform::Message& message) {
  if (message.message != platform::kWmKeyDown || message.wParam != platform::kVkReturn)
    return false;
  // Enter is Calculate, never the sheet's confirmation.
  OnCalculate();
  return true;
}

// Clears any navigation request on both hide and show. On show, Calculate goes off again and
// Cancel reads Close again, unless m_closeOnShow is false, as on the arc page.
void ElementPage::OnShowWindow(bool show) {
  m_navigation = kNavigateNone;
  if (!show) return;
  Enable(buttons_.calculate, false);
  if (m_closeOnShow) SetText(platform::kIdCancel, kCloseText);
}

// --- PointPage

PointPage::PointPage(platform::Window* sheet, int templateId, const char* title,
                     const char* captionText, int kind, ButtonIds buttons, ResultIds results,
                     PointIds points)
    : ElementPage(sheet, templateId, title, captionText, kind, buttons, results), points_(points) {
  // Point edits, spins and user-defined checks. Both checks start disabled, and the only later
  // change to them in this file is OnCommand disabling the first one again.
  AddControls(*this, {
                         {points.firstEast, "", ControlKind::kEdit},
                         {points.firstNorth, "", ControlKind::kEdit},
                         {points.secondEast, "", ControlKind::kEdit},
                         {points.secondNorth, "", ControlKind::kEdit},
                         {points.firstSpin, "", ControlKind::kSpin},
                         {points.secondSpin, "", ControlKind::kSpin},
                         {points.firstUserDefined, "&User defined", ControlKind::kCheck},
                         {points.secondUserDefined, "U&ser defined", ControlKind::kCheck},
                     });
  Enable(points.firstUserDefined, false);
  Enable(points.secondUserDefined, false);
  // The radio buttons of the segment types, disabled: the host decides
  // whether the user may choose.
  static const char* const kRadioTexts[kSegmentTypes] = {"&Fixed", "&Partly", "&Approx",
                                                         "Appr. Ra&dius", ""};
  // Caches the names of all five segment indexes for ShowSegmentType and OnCommand. A radio is
  // created only where its id is nonzero, so the line page gets three radios and the arc page
  // four.
  for (int index = 0; index < kSegmentTypes; ++index) {
    m_segmentNames[index] = SegmentType::SegmentTypeName(index);
    if (points.radios[index])
      AddControl(points.radios[index], kRadioTexts[index], ControlKind::kRadio).enabled = false;
  }
}

// Copies the element's end points into the four point members without unit conversion. The element
// and its points must exist.
void PointPage::PointsFrom(CqPolyElement* element) {
  const DT_Punkt* start = element->StartPoint();
  const DT_Punkt* end = element->EndPoint();
  m_firstNorth = (*start)[0];
  m_firstEast = (*start)[1];
  m_secondNorth = (*end)[0];
  m_secondEast = (*end)[1];
}

// The first point's two edits and its spin always change together; only the Fixed index leaves
// them enabled.
void PointPage::EnableFirstPoint(bool enable) {
  Enable(points_.firstEast, enable);
  Enable(points_.firstNorth, enable);
  Enable(points_.firstSpin, enable);
}

// Checks the radio of the edited element's segment type and enables the first point to match. It
// does nothing when no element is being edited.
void PointPage::ShowSegmentType() {
  CqPolyElement* edited = Edited();
  if (!edited) return;
  int chosen = -1;
  HovedObjekt* data = edited->PrivateData();
  // Private data is read only when its class type is SegmentType. Its text is compared with every
  // cached name, and a later match overwrites an earlier one.
  if (data && data->KlasseType() == SegmentType::kClassType) {
    const std::string text = static_cast<SegmentType*>(data)->Get();
    for (int index = 0; index < kSegmentTypes; ++index)
      if (m_segmentNames[index] == text) chosen = index;
  }
  // No match, no segment type, or a type the page has no button for:
  // approximate, the weakest claim the page can show.
  if (chosen < 0 || points_.radios[chosen] == 0) chosen = kApproxIndex;
  // Example: a type found at index 3 keeps index 3 on the arc page, where radios[3] is set. On the
  // line page radios[3] is 0, so the same type shows Approx, index 2.
  EnableFirstPoint(chosen == kFixedIndex);
  for (int index = 0; index < kSegmentTypes; ++index)
    if (points_.radios[index]) SetCheck(points_.radios[index], index == chosen ? 1 : 0);
}

// On load only, the radios are refreshed after the fields, so each push of values from the sheet
// also moves the checked segment type.
void PointPage::DoDataExchange(platform::DataExchange& exchange) {
  ElementPage::DoDataExchange(exchange);
  exchange.Text(points_.firstEast, m_firstEast);
  exchange.Text(points_.firstNorth, m_firstNorth);
  exchange.Text(points_.secondEast, m_secondEast);
  exchange.Text(points_.secondNorth, m_secondNorth);
  exchange.Check(points_.firstUserDefined, m_firstUserDefined);
  exchange.Check(points_.secondUserDefined, m_secondUserDefined);
  if (!exchange.Saving()) ShowSegmentType();
}

// A segment radio stores its name in m_segmentText and sets the first point's editability without
// calling MarkChanged. Choosing a type other than Fixed disables the first user-defined check. The
// zero test keeps an index with no button from matching a command whose id is 0.
void PointPage::OnCommand(int id) {
  for (int index = 0; index < kSegmentTypes; ++index) {
    if (points_.radios[index] == 0 || points_.radios[index] != id) continue;
    m_segmentText = m_segmentNames[index];
    EnableFirstPoint(index == kFixedIndex);
    if (index != kFixedIndex) Enable(points_.firstUserDefined, false);
    return;
  }
  // Clicking either user-defined check counts as a change; every other id falls through to the
  // shared buttons.
  if (id == points_.firstUserDefined || id == points_.secondUserDefined) return MarkChanged();
  ElementPage::OnCommand(id);
}

// Only typing in the four point edits marks the page changed; other text updates are ignored at
// this level.
void PointPage::OnTextUpdate(int id) {
  if (id == points_.firstEast || id == points_.firstNorth || id == points_.secondEast ||
      id == points_.secondNorth)
    MarkChanged();
}

// Steps one point by kPointStep sideways, relative to the page's own copy m_element: a delta of
// zero or more goes one way and a negative delta the other. If PointBesideElement refuses, neither
// the members nor the edits change.
void PointPage::MovePoint(double* east, double* north, int eastId, int northId, int delta) {
  if (!Edited()) return;
  // DT_Punkt takes north first, matching PointsFrom, where index 0 is north and index 1 is east.
  DT_Punkt point(*north, *east, 0.0);
  if (!PointBesideElement(&m_element, &point, delta >= 0 ? kPointStep : -kPointStep)) return;
  *north = point[0];
  *east = point[1];
  // The edits show the moved point: the next confirmation takes it from
  // them.
  platform::DataExchange shown(*this, false);
  // A loading exchange writes just these two edits and leaves the other fields as typed. The live
  // update that follows does not call MarkChanged, so Calculate keeps its state.
  shown.Text(eastId, *east);
  shown.Text(northId, *north);
  PostToSheet(kReasonLiveUpdate);
}

// Routes each spin to its point; other ids are ignored, and the result is always 0.
platform::LRESULT PointPage::OnSpinDelta(int id, int delta) {
  if (id == points_.firstSpin)
    MovePoint(&m_firstEast, &m_firstNorth, points_.firstEast, points_.firstNorth, delta);
  if (id == points_.secondSpin)
    MovePoint(&m_secondEast, &m_secondNorth, points_.secondEast, points_.secondNorth, delta);
  return 0;
}

// --- CqDialogLine

CqDialogLine::CqDialogLine(platform::Window* sheet)
    : PointPage(sheet, kTemplateId, "Straight Line",
                "Straight Line - Element number : ", kKindStraight,
                {kNext, kPrevious, kCalculate, kDelete},
                {kLengthResult, 1042, 1044, 1040, 1043, 1045, 1041},
                {kFirstEast,
                 kFirstNorth,
                 kSecondEast,
                 kSecondNorth,
                 kFirstSpin,
                 kSecondSpin,
                 kFirstUserDefined,
                 kSecondUserDefined,
                 {kFixed, kPartly, kApprox, 0, 0}}) {}

// Only a static request for the length result carries a highlight bit, kMaskLength. Every other
// control passes 0 to HighlightColour together with the page's m_suppress and m_mask.
platform::ControlColour CqDialogLine::OnCtlColor(int id, platform::ColourRequest request) {
  const bool length = request == platform::ColourRequest::kStatic && id == kLengthResult;
  return HighlightColour(m_suppress, m_mask, length ? kMaskLength : 0);
}

// --- CqDialogArc

CqDialogArc::CqDialogArc(platform::Window* sheet)
    : PointPage(sheet, kTemplateId, "Curve", "Curve - Element number : ", kKindArc,
                {kNext, kPrevious, kCalculate, kDelete},
                {kLengthResult, 1029, 1031, 1027, 1030, 1032, 1028},
                {kFirstEast,
                 kFirstNorth,
                 kSecondEast,
                 kSecondNorth,
                 kFirstSpin,
                 kSecondSpin,
                 kFirstUserDefined,
                 kSecondUserDefined,
                 {kFixed, kPartly, kApprox, kApproxRadius, 0}}) {
  // The arc's own controls: radius edit and spin, left-curved check and radius result.
  AddControls(*this, {
                         {kRadiusEdit, "", ControlKind::kEdit},
                         {kRadiusSpin, "", ControlKind::kSpin},
                         {kLeftCurved, "&Leftcurved", ControlKind::kCheck},
                         {kRadiusResult, "", ControlKind::kStatic},
                     });
  // An arc being edited stays "being edited" when its page comes back.
  m_closeOnShow = false;
}

// The arc fields are exchanged before PointPage's, so the load-time ShowSegmentType still runs
// last.
void CqDialogArc::DoDataExchange(platform::DataExchange& exchange) {
  exchange.Text(kRadiusEdit, m_radius);
  exchange.Check(kLeftCurved, m_leftCurved);
  exchange.Text(kRadiusResult, m_radiusText);
  PointPage::DoDataExchange(exchange);
}

void CqDialogArc::OnCommand(int id) {
  // The left-curved check counts as a change; PointPage handles the radios, the user-defined
  // checks and the shared buttons.
  if (id == kLeftCurved) return MarkChanged();
  PointPage::OnCommand(id);
}

void CqDialogArc::OnTextUpdate(int id) {
  if (id == kRadiusEdit) return MarkChanged();
  PointPage::OnTextUpdate(id);
}

// A negative delta raises the radius by kRadiusStep and a positive one lowers it. Example: with
// m_radius 600, a delta of -1 gives 601, and the edit shows "601.000". Other spins go to
// PointPage, and nothing moves without an edited element.
platform::LRESULT CqDialogArc::OnSpinDelta(int id, int delta) {
  if (id != kRadiusSpin) return PointPage::OnSpinDelta(id, delta);
  if (!Edited()) return 0;
  m_radius += delta < 0 ? kRadiusStep : -kRadiusStep;
  SetText(kRadiusEdit, platform::FormatString("%.3f", m_radius));
  PostToSheet(kReasonLiveUpdate);
  return 0;
}

// The radius edit takes kMaskRadius on edit requests. For any other request, the radius static
// takes kMaskRadius and the length static takes kMaskLength.
platform::ControlColour CqDialogArc::OnCtlColor(int id, platform::ColourRequest request) {
  int bits = 0;
  if (request == platform::ColourRequest::kEdit) {
    if (id == kRadiusEdit) bits = kMaskRadius;
  } else {
    if (id == kRadiusResult) bits = kMaskRadius;
    if (id == kLengthResult) bits = kMaskLength;
  }
  return HighlightColour(m_suppress, m_mask, bits);
}

// --- CqDialogTransition

CqDialogTransition::CqDialogTransition(platform::Window* sheet)
    : ElementPage(sheet, kTemplateId, "Transition Curve",
                  "Transition Curve - Element number : ", kKindTransition,
                  {kNext, kPrevious, kCalculate, kDelete},
                  {kLengthResult, 1054, 1055, 1052, 1056, 1057, 1053}) {
  // The transition page's own fields. The bitmap Recommend button is hidden straight away but
  // still handled in OnCommand.
  AddControls(*this, {
                         {kLengthEdit, "", ControlKind::kEdit},
                         {kLengthSpin, "", ControlKind::kSpin},
                         {kParameterEdit, "", ControlKind::kEdit},
                         {kParameterSpin, "", ControlKind::kSpin},
                         {kRecommend, "&Recommend", ControlKind::kButton},
                         {kRecommendBitmap, "RECOMMEND", ControlKind::kButton},
                         {kParameterResult, "", ControlKind::kStatic},
                         {kStartRadiusResult, "", ControlKind::kStatic},
                         {kEndRadiusResult, "", ControlKind::kStatic},
                     });
  Show(kRecommendBitmap, false);
}

// Fills the shared results, then replaces the length text with the display value rounded to
// kDisplayStep. The parameter is shown unconverted, and both radii go through InDisplayUnits.
void CqDialogTransition::FillTransitionResults(CqPolyElement* element) {
  FillResults(element);
  auto format = [](double value) { return platform::FormatString(kResultFormat, value); };
  m_lengthText = format(RoundToStep(InDisplayUnits(element->Length()->Get()), kDisplayStep));
  m_parameterText = format(element->TransParameter()->Get());
  m_startRadiusText = format(InDisplayUnits(element->StartRadius()->Get()));
  m_endRadiusText = format(InDisplayUnits(element->EndRadius()->Get()));
}

// The transition page derives from ElementPage directly, so it has no point fields or segment
// radios.
void CqDialogTransition::DoDataExchange(platform::DataExchange& exchange) {
  ElementPage::DoDataExchange(exchange);
  exchange.Text(kLengthEdit, m_length);
  exchange.Text(kParameterEdit, m_parameter);
  exchange.Text(kParameterResult, m_parameterText);
  exchange.Text(kStartRadiusResult, m_startRadiusText);
  exchange.Text(kEndRadiusResult, m_endRadiusText);
}

// The base handler runs first, so navigation is cleared and Calculate is off before the
// element-specific state.
void CqDialogTransition::OnShowWindow(bool show) {
  ElementPage::OnShowWindow(show);
  // Hiding looks at no element: it may be gone when the sheet swaps pages.
  if (!show) {
    m_elementNumber = kNoElement;
    return;
  }
  CqPolyElement* edited = Edited();
  m_elementNumber = edited ? edited->ElementNumber() : kNoElement;
  // Posted only after m_elementNumber is set, so the sheet sees the number of the page just shown.
  SheetWindow()->PostMessage(kMsgPageTransitionShown, 0, 0);
  Enable(kPrevious, true);
  Enable(kNext, true);
  // Example: with first 1 and last 5, showing element 1 disables Previous and leaves Next enabled,
  // and showing element 5 disables Next.
  if (m_firstElementNumber >= m_elementNumber) Enable(kPrevious, false);
  if (m_lastElementNumber <= m_elementNumber) Enable(kNext, false);
  if (edited && !edited->PrivateData())
    platform::MessageBox(kUnknownSegment, "", platform::MB_OK | platform::MB_ICONWARNING);
}

// Puts back the length and parameter last shown before notifying the sheet, so the typed values
// are discarded.
void CqDialogTransition::OnCancel() {
  m_length = m_shownLength;
  m_parameter = m_shownParameter;
  ElementPage::OnCancel();
}

// Both helpers get the page, both value members, the element, both edit ids and the measure
// system; from one field they derive the other.
void CqDialogTransition::ParameterFromLengthField(CqPolyElement* edited) {
  UpdateParameterField(this, &m_length, &m_parameter, edited, kLengthEdit, kParameterEdit,
                       m_measureSystem);
}

void CqDialogTransition::LengthFromParameterField(CqPolyElement* edited) {
  UpdateLengthField(this, &m_length, &m_parameter, edited, kLengthEdit, kParameterEdit,
                    m_measureSystem);
}

// Fills both fields with the smallest parameter that CqTransCurveOk gives for the element's two
// radii, and the length it yields. The parameter is rounded to kDisplayStep; the length is rounded
// in metres and then converted. MarkChanged makes the result ready for Calculate.
void CqDialogTransition::Recommend() {
  CqPolyElement* edited = Edited();
  if (!edited) return;
  CqTransCurveOk check;
  const double r1 = edited->StartRadius()->Get();
  const double r2 = edited->EndRadius()->Get();
  double parameter = 0.0;
  check.MinParameter(r1, r2, &parameter);
  const double length = check.LengthFromParameter(r1, r2, parameter);
  m_parameter = RoundToStep(parameter, kDisplayStep);
  m_length = InDisplayUnits(RoundToStep(length, kDisplayStep));
  UpdateData(false);
  MarkChanged();
}

void CqDialogTransition::OnCommand(int id) {
  if (id == kRecommend || id == kRecommendBitmap) return Recommend();
  ElementPage::OnCommand(id);
}

void CqDialogTransition::OnTextUpdate(int id) {
  // Only what the user types counts, not what the page writes itself.
  CqPolyElement* edited = Edited();
  // Focus filters out updates the page causes itself. When a helper rewrites the other field,
  // focus is still on the typed field, so no ping-pong between length and parameter begins.
  if (FocusedControl() != id || !edited) return;
  if (id == kLengthEdit) {
    ParameterFromLengthField(edited);
    MarkChanged();
  } else if (id == kParameterEdit) {
    LengthFromParameterField(edited);
    MarkChanged();
  }
}

// Example: a length spin with a negative delta on 120 makes 121, the edit shows "121.000", and the
// parameter is recalculated from it. The parameter spin steps by kParameterStep instead. Either
// spin posts a live update without calling MarkChanged.
platform::LRESULT CqDialogTransition::OnSpinDelta(int id, int delta) {
  CqPolyElement* edited = Edited();
  if (!edited || (id != kLengthSpin && id != kParameterSpin)) return 0;
  // The spun field shows its new value, from which the other follows.
  if (id == kLengthSpin) {
    m_length += delta < 0 ? kLengthStep : -kLengthStep;
    SetText(kLengthEdit, platform::FormatString("%.3f", m_length));
    ParameterFromLengthField(edited);
  } else {
    m_parameter += delta < 0 ? kParameterStep : -kParameterStep;
    SetText(kParameterEdit, platform::FormatString("%.3f", m_parameter));
    LengthFromParameterField(edited);
  }
  PostToSheet(kReasonLiveUpdate);
  return 0;
}

// Only the length edit, on edit requests, and the length static, on static requests, carry
// kMaskLength.
platform::ControlColour CqDialogTransition::OnCtlColor(int id, platform::ColourRequest request) {
  const bool length = (request == platform::ColourRequest::kEdit && id == kLengthEdit) ||
                      (request == platform::ColourRequest::kStatic && id == kLengthResult);
  return HighlightColour(m_suppress, m_mask, length ? kMaskLength : 0);
}

}  // namespace dialogs
