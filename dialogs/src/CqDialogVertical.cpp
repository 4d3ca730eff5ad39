/*
 * Edits one element of a vertical alignment at a time, in a window that stays open between
 * elements. The element is either a grade line, given by start and end station and height, or a
 * vertical arc, given by its angular point, radius and length. ShowLine or ShowArc loads the
 * element and converts metres to display units. It then creates the window or reuses it after
 * asking the owner, shows the matching set of controls and fills in the calculated results.
 * Calculate, Next, Previous and each spin click all go through OnOK, which converts back to
 * metres, writes into the host's element or point, sets m_resultFlags and posts a message to the
 * owner. Cancel and Delete clear the pointers to host data, so a later confirmation writes nothing
 * to it.
 */
#include <dialogs/CqDialogVertical.h>
#include <geometry/C_Arc.h>
#include <platform/numfmt.h>

#include <cmath>
#include <string>

#include "element_helpers.h"

namespace {

using platform::ControlKind;

// The base caption; FollowElementNumber appends the element number to it.
constexpr const char* kCaption = "Vertical Alignment - Element number : ";
constexpr const char* kLineGroup = " Input - Line ";
constexpr const char* kArcGroup = " Input - Arc ";
constexpr const char* kCloseText = "&Close";
constexpr const char* kCancelText = "&Cancel";
// Results are right-aligned in 11 characters with three decimals. For example, 1234.5 becomes "
// 1234.500".
constexpr const char* kResultFormat = "%11.3f";

// Shown only for a grade line, and only for a vertical arc.
constexpr int kLineControls[] = {2140,
                                 2139,
                                 CqDialogVertical::kStartStationEdit,
                                 CqDialogVertical::kStartHeightEdit,
                                 CqDialogVertical::kEndStationEdit,
                                 CqDialogVertical::kEndHeightEdit,
                                 CqDialogVertical::kStartStationSpin,
                                 CqDialogVertical::kStartHeightSpin,
                                 CqDialogVertical::kEndStationSpin,
                                 CqDialogVertical::kEndHeightSpin,
                                 1117,
                                 CqDialogVertical::kSlopeResult,
                                 2144};
constexpr int kArcControls[] = {1112,
                                CqDialogVertical::kRadiusEdit,
                                CqDialogVertical::kRadiusSpin,
                                1115,
                                CqDialogVertical::kPointStationEdit,
                                CqDialogVertical::kPointHeightEdit,
                                CqDialogVertical::kPointStationSpin,
                                CqDialogVertical::kPointHeightSpin,
                                CqDialogVertical::kArcLengthEdit,
                                CqDialogVertical::kArcLengthSpin,
                                1127,
                                CqDialogVertical::kDeleteButton};

// A value through its text with the given format, as the user would see it.
double Through(const char* format, double value) {
  // Example: Through("%.3f", 12.34567) gives 12.346, so the value equals the text the user would
  // see.
  const std::string text = platform::FormatString(format, value);
  return platform::ParseDouble(text.c_str());
}

}  // namespace

// m_owner is the parent passed to Create and the receiver of every message the dialog posts or
// sends.
CqDialogVertical::CqDialogVertical(platform::Window* parent)
    : Dialog(kTemplateId, kCaption), m_captionText(kCaption), m_owner(parent) {
  struct Item {
    int id;
    const char* text;
    ControlKind kind;
  } const items[] = {
      {kInputGroup, " Input ", ControlKind::kButton},
      {2140, " Start ", ControlKind::kStatic},
      {2139, " End ", ControlKind::kStatic},
      {kStartStationEdit, "", ControlKind::kEdit},
      {kStartHeightEdit, "", ControlKind::kEdit},
      {kEndStationEdit, "", ControlKind::kEdit},
      {kEndHeightEdit, "", ControlKind::kEdit},
      {kStartStationSpin, "", ControlKind::kSpin},
      {kStartHeightSpin, "", ControlKind::kSpin},
      {kEndStationSpin, "", ControlKind::kSpin},
      {kEndHeightSpin, "", ControlKind::kSpin},
      {1117, "Z ", ControlKind::kStatic},
      {kSlopeResult, "", ControlKind::kStatic},
      {2144, "Slope :", ControlKind::kStatic},
      {1112, "Radius", ControlKind::kStatic},
      {kRadiusEdit, "", ControlKind::kEdit},
      {kRadiusSpin, "", ControlKind::kSpin},
      {1115, " Angular point ", ControlKind::kStatic},
      {kPointStationEdit, "", ControlKind::kEdit},
      {kPointHeightEdit, "", ControlKind::kEdit},
      {kPointStationSpin, "", ControlKind::kSpin},
      {kPointHeightSpin, "", ControlKind::kSpin},
      {kArcLengthEdit, "", ControlKind::kEdit},
      {kArcLengthSpin, "", ControlKind::kSpin},
      {1127, "Length", ControlKind::kStatic},
      {kDeleteButton, "&Delete element", ControlKind::kButton},
      {kStartStationResult, "", ControlKind::kStatic},
      {kStartHeightResult, "", ControlKind::kStatic},
      {kEndStationResult, "", ControlKind::kStatic},
      {kEndHeightResult, "", ControlKind::kStatic},
      {kLengthResult, "", ControlKind::kStatic},
      {platform::kIdOk, "C&alculate", ControlKind::kButton},
      {platform::kIdCancel, kCloseText, ControlKind::kButton},
      {kPreviousButton, "<< Previous element", ControlKind::kButton},
      {kNextButton, "Next element >>", ControlKind::kButton},
  };
  for (const Item& item : items) AddControl(item.id, item.text, item.kind);
  // OK, labelled Calculate, is the default button.
  SetDefaultLook(platform::kIdOk, true);
}

CqDialogVertical::~CqDialogVertical() = default;

void CqDialogVertical::SetMeasureSystem(int measureSystem) { m_measureSystem = measureSystem; }

void CqDialogVertical::SetValidationData(int suppress, int mask) {
  m_suppress = suppress;
  m_mask = mask;
}

// Converts according to m_measureSystem; OnOK uses FromDisplayUnit for the reverse.
double CqDialogVertical::InDisplayUnits(double metres) const {
  return dialogs::ToDisplayUnit(metres, m_measureSystem, dialogs::kLengthFactor);
}

int CqDialogVertical::GetLines(CqPolyElement* element, Streng* line1, Streng* line2) {
  return dialogs::ElementRecordLines(element, line1, line2);
}

// A nonzero result means the two records agree; OnOK flags a change when it gets zero.
int CqDialogVertical::Compare(CqPolyElement* a, CqPolyElement* b) {
  return dialogs::ElementRecordsEqual(a, b);
}

int CqDialogVertical::InitElement(CqPolyElement* destination, CqPolyElement* source) {
  return dialogs::InitElementFromRecord(destination, source);
}

// Example with first element 1 and last 5: number 1 disables Previous, number 5 disables Next, and
// number 3 leaves both enabled.
void CqDialogVertical::FollowElementNumber(int number) {
  SetCaption(std::string(m_captionText.c_str()) + platform::FormatString("%d", number));
  DisableNextPrev(-1);
  if (number <= m_firstElementNumber) DisableNextPrev(1);
  if (m_lastElementNumber <= number) DisableNextPrev(0);
}

void CqDialogVertical::ShowResults() {
  // Results come from the calculated copy, not the edited one. Point index 0 is the station and
  // index 1 the height.
  const DT_Punkt* start = m_secondCopy.StartPoint();
  const DT_Punkt* end = m_secondCopy.EndPoint();
  m_startStationText = platform::FormatString(kResultFormat, InDisplayUnits((*start)[0]));
  m_startHeightText = platform::FormatString(kResultFormat, InDisplayUnits((*start)[1]));
  m_endStationText = platform::FormatString(kResultFormat, InDisplayUnits((*end)[0]));
  m_endHeightText = platform::FormatString(kResultFormat, InDisplayUnits((*end)[1]));
  m_lengthText =
      platform::FormatString(kResultFormat, InDisplayUnits(m_secondCopy.Length()->Get()));
}

// Returns 1 only when this call created the window. It returns 0 when the window already existed,
// when any pointer is null, when show is zero or when the owner refuses. edited is the host
// element written on OK and kept as m_firstCopy for comparison; element is the calculated one
// whose points fill the results.
int CqDialogVertical::ShowLine(CqPolyElement** element, CqPolyElement** edited, int show) {
  if (!element || !edited || !*element || !*edited || !show) return 0;
  InitElement(&m_firstCopy, *edited);
  m_secondCopy.Init(*element);
  m_navigation = 0;
  m_kind = kGradeLine;
  m_edited = *edited;
  m_editedPoint = nullptr;
  const DT_Punkt* start = m_firstCopy.StartPoint();
  const DT_Punkt* end = m_firstCopy.EndPoint();
  // Edit values are rounded to kDisplayStep in display units, so each field starts with the value
  // it will show.
  m_startStation = dialogs::RoundToStep(InDisplayUnits((*start)[0]), dialogs::kDisplayStep);
  m_startHeight = dialogs::RoundToStep(InDisplayUnits((*start)[1]), dialogs::kDisplayStep);
  m_endStation = dialogs::RoundToStep(InDisplayUnits((*end)[0]), dialogs::kDisplayStep);
  m_endHeight = dialogs::RoundToStep(InDisplayUnits((*end)[1]), dialogs::kDisplayStep);
  // Without an owner the dialog is only filled: there is no window to make.
  int result = 0;
  if (m_owner) {
    if (!Exists()) {
      result = Create(m_owner) ? 1 : 0;
    } else {
      // A refusal returns 0 after the members above have already been replaced.
      if (!dialogs::SendToOwner(this, m_owner, kMsgShowAnother)) return 0;
      UpdateData(false);
    }
  }
  SetText(kInputGroup, kLineGroup);
  FollowElementNumber(m_firstCopy.ElementNumber());
  VisibleLine(1);
  const DT_Punkt* calculatedStart = m_secondCopy.StartPoint();
  const DT_Punkt* calculatedEnd = m_secondCopy.EndPoint();
  const double run = (*calculatedEnd)[0] - (*calculatedStart)[0];
  // Slope per thousand of run, taken from the calculated points, and 0 when both points share a
  // station. Example: start (100, 10) and end (200, 11) give 1 / 100 * 1000 = 10.
  const double slope =
      run == 0.0 ? 0.0 : ((*calculatedEnd)[1] - (*calculatedStart)[1]) / run * 1000.0;
  ShowResults();
  m_slopeText = platform::FormatString(kResultFormat, slope);
  UpdateData(false);
  return result;
}

int CqDialogVertical::ShowArc(CqPolyElement** element, DT_Punkt** point, int show) {
  if (!element || !point || !*element || !*point || !show) return 0;
  // The point holds the station at index 0, the height at 1 and the signed radius at 2; the radius
  // edit shows it without its sign.
  m_verticalPoint.Init(*point);
  m_secondCopy.Init(*element);
  m_editedPoint = *point;
  // A radius the dialog wrote back as 0 still carries the sign it had.
  m_negativeRadius = std::signbit(m_verticalPoint[2]);
  m_navigation = 0;
  m_kind = kVerticalArc;
  m_edited = nullptr;
  // Each value goes through its shown text before unit conversion and rounding. For example, a
  // radius of 2500.0000004 becomes 2500.
  m_radius = dialogs::RoundToStep(InDisplayUnits(Through("%.6f", std::fabs(m_verticalPoint[2]))),
                                  dialogs::kDisplayStep);
  m_pointStation = dialogs::RoundToStep(InDisplayUnits(Through("%.3f", m_verticalPoint[0])),
                                        dialogs::kDisplayStep);
  m_pointHeight = dialogs::RoundToStep(InDisplayUnits(Through("%.3f", m_verticalPoint[1])),
                                       dialogs::kDisplayStep);
  m_arcLength = dialogs::RoundToStep(InDisplayUnits(Through("%.3f", m_secondCopy.Length()->Get())),
                                     dialogs::kDisplayStep);
  int result = 0;
  // The same create-or-reuse step as in ShowLine; result is 1 only when the window is made here.
  if (!Exists()) {
    result = Create(m_owner) ? 1 : 0;
  } else {
    if (!dialogs::SendToOwner(this, m_owner, kMsgShowAnother)) return 0;
    UpdateData(false);
  }
  SetText(kInputGroup, kArcGroup);
  FollowElementNumber(m_secondCopy.ElementNumber());
  VisibleLine(0);
  ShowResults();
  // An arc has no slope, so the slope field shows zero.
  m_slopeText = platform::FormatString(kResultFormat, 0.0);
  UpdateData(false);
  return result;
}

// Recomputes the radius for the typed length on an arc built from the calculated element. Returns
// 0 when the arc can't be built, or after RefuseNumber when the radius isn't finite. Writing the
// radius edit raises its text update, which OnTextUpdate ignores while focus stays in the length
// edit, so the two conversions don't trigger each other.
int CqDialogVertical::ConvertLength2Radius() {
  C_Arc arc;
  if (arc.InitFromElement(&m_secondCopy, 1) != 1) return 0;
  DT_Double length(m_arcLength);
  arc.Length(&length);
  const double radius = std::fabs(arc.Radius()->Get());
  if (!std::isfinite(radius)) {
    dialogs::RefuseNumber(this);
    return 0;
  }
  // Rounded to three decimals so that the member equals the text written next.
  m_radius = Through("%.3f", radius);
  SetText(kRadiusEdit, platform::FormatString("%.3f", m_radius));
  return 1;
}

// The reverse of ConvertLength2Radius, with the same return values and the same reliance on focus
// in OnTextUpdate.
int CqDialogVertical::ConvertRadius2Length() {
  C_Arc arc;
  if (arc.InitFromElement(&m_secondCopy, 1) != 1) return 0;
  DT_Double radius(m_radius);
  arc.Radius(&radius);
  const double length = std::fabs(arc.Length()->Get());
  if (!std::isfinite(length)) {
    dialogs::RefuseNumber(this);
    return 0;
  }
  m_arcLength = Through("%.3f", length);
  SetText(kArcLengthEdit, platform::FormatString("%.3f", m_arcLength));
  return 1;
}

// A nonzero line shows the grade-line controls and hides the arc ones; 0 does the opposite.
void CqDialogVertical::VisibleLine(int line) {
  for (const int id : kLineControls) Show(id, line != 0);
  for (const int id : kArcControls) Show(id, line == 0);
}

// which = 1 disables Previous, 0 disables Next, and any other value enables both.
void CqDialogVertical::DisableNextPrev(int which) {
  Enable(kPreviousButton, which != 1);
  Enable(kNextButton, which != 0);
}

// Whatever enable is, the cancel button is labelled Close.
void CqDialogVertical::EnableCalButton(int enable) {
  Enable(platform::kIdOk, enable != 0);
  ShowCloseButton(1);
}

void CqDialogVertical::ShowCloseButton(int close) {
  // Before the window exists there is no button to relabel, so the call does nothing.
  if (Exists()) SetText(platform::kIdCancel, close ? kCloseText : kCancelText);
}

bool CqDialogVertical::OnInitDialog() {
  const bool result = Dialog::OnInitDialog();
  m_fontWeight = platform::kBoldWeight;
  return result;
}

// Result strings and numeric edits are exchanged in both directions; the numbers stay in the
// display units the fields hold.
void CqDialogVertical::DoDataExchange(platform::DataExchange& exchange) {
  exchange.Text(kEndStationResult, m_endStationText);
  exchange.Text(kEndHeightResult, m_endHeightText);
  exchange.Text(kStartStationResult, m_startStationText);
  exchange.Text(kStartHeightResult, m_startHeightText);
  exchange.Text(kEndStationEdit, m_endStation);
  exchange.Text(kEndHeightEdit, m_endHeight);
  exchange.Text(kRadiusEdit, m_radius);
  exchange.Text(kStartStationEdit, m_startStation);
  exchange.Text(kStartHeightEdit, m_startHeight);
  exchange.Text(kPointHeightEdit, m_pointHeight);
  exchange.Text(kPointStationEdit, m_pointStation);
  exchange.Text(kSlopeResult, m_slopeText);
  exchange.Text(kLengthResult, m_lengthText);
  exchange.Text(kArcLengthEdit, m_arcLength);
}

void CqDialogVertical::OnOK() {
  // The owner may refuse the write; nothing then changes and no message is posted.
  if (!dialogs::SendToOwner(this, m_owner, kMsgAboutToWrite)) return;
  UpdateData(true);
  // Reset on every confirmation, so flags from an earlier element don't carry over.
  m_resultFlags = kFlagWritten;
  // Metres for the host; the fields keep showing display units.
  auto metres = [this](double shown) {
    return dialogs::FromDisplayUnit(shown, m_measureSystem, dialogs::kLengthFactor);
  };
  if (m_kind == kGradeLine) {
    if (m_edited) {
      // Stations and heights go back in metres, and the third coordinate is always 0.
      const DT_Punkt start(metres(m_startStation), metres(m_startHeight), 0.0);
      const DT_Punkt end(metres(m_endStation), metres(m_endHeight), 0.0);
      m_edited->StartPoint(&start);
      m_edited->EndPoint(&end);
      // Changed is set only when the written element no longer agrees with the copy taken in
      // ShowLine.
      if (!Compare(&m_firstCopy, m_edited)) m_resultFlags |= kFlagChanged;
    }
  } else if (m_kind == kVerticalArc) {
    // The radius is shown without its sign and goes back with the host's.
    const double radius = std::fabs(metres(m_radius));
    m_verticalPoint.Init(metres(m_pointStation), metres(m_pointHeight),
                         m_negativeRadius ? -radius : radius);
    if (m_editedPoint) {
      // Compared as three-decimal texts; the text buffer is shared, so the
      // first is copied.
      m_verticalPoint.AntDesimalerSomVises(3);
      m_editedPoint->AntDesimalerSomVises(3);
      const std::string ours = m_verticalPoint.SomChar();
      const std::string theirs = m_editedPoint->SomChar();
      // Example: 2500.0004 and 2500.0001 both read 2500.000, so no change is flagged and the host
      // point is left as it is.
      if (ours != theirs) {
        m_resultFlags |= kFlagChanged;
        m_editedPoint->Init(&m_verticalPoint);
      }
    }
  } else {
    // Any other kind ends here without posting to the owner.
    return;
  }
  // Previous and Next each add their flag, and the message's reason tells navigation apart from a
  // plain Calculate.
  if (m_navigation < 0) m_resultFlags |= kFlagPrevious;
  if (m_navigation > 0) m_resultFlags |= kFlagNext;
  if (m_owner)
    m_owner->PostMessage(kMsgWrittenBack, static_cast<platform::WPARAM>(m_kind),
                         m_navigation ? kReasonNavigate : kReasonConfirmed);
}

void CqDialogVertical::OnCancel() {
  // With both pointers cleared, a later OnOK writes nothing to the host.
  m_resultFlags = 0;
  m_edited = nullptr;
  m_editedPoint = nullptr;
  if (m_owner) m_owner->PostMessage(kMsgCancelled, static_cast<platform::WPARAM>(m_kind), 0);
}

void CqDialogVertical::OnCommand(int id) {
  switch (id) {
    case kNextButton:
      return OnButtonNext();
    case kPreviousButton:
      return OnButtonPrev();
    case kDeleteButton:
      return OnButtonDel();
    default:
      return Dialog::OnCommand(id);
  }
}

void CqDialogVertical::OnButtonNext() {
  // Navigation goes through the same confirmation, so edits are written, if the owner allows, with
  // the Next flag set.
  m_navigation = 1;
  OnOK();
}

void CqDialogVertical::OnButtonPrev() {
  m_navigation = -1;
  OnOK();
}

void CqDialogVertical::OnButtonDel() {
  // The host deletes or moves on from the point it is told of: the dialog
  // lets it go first.
  m_edited = nullptr;
  m_editedPoint = nullptr;
  dialogs::SendToOwner(this, m_owner, kMsgDelete, static_cast<platform::WPARAM>(m_kind));
}

void CqDialogVertical::OnShowWindow(bool show) {
  // Each new showing starts as a plain confirmation, with Calculate disabled until the user types
  // or edits a number.
  m_navigation = 0;
  if (show) EnableCalButton(0);
}

bool CqDialogVertical::PreTranslateMessage(const platform::Message& message) {
  // Any typed character enables Calculate, and returning false lets the message go on to its
  // control.
  if (message.message == platform::kWmChar) EnableCalButton(1);
  return false;
}

void CqDialogVertical::OnTextUpdate(int id) {
  // Only what the user types counts, not what the dialog writes itself.
  if (FocusedControl() != id) return;
  if (id == kArcLengthEdit) {
    // Example: typing 100 in the length edit sets m_arcLength to 100, recomputes m_radius and
    // writes it to the radius edit.
    dialogs::ReadNumberField(this, &m_arcLength, id);
    ConvertLength2Radius();
    EnableCalButton(1);
  } else if (id == kRadiusEdit) {
    dialogs::ReadNumberField(this, &m_radius, id);
    ConvertRadius2Length();
    EnableCalButton(1);
  }
}

// Looks up the spin for id in the table and acts only if it belongs to the kind now shown. A delta
// below 0 adds the step and any other delta subtracts it. Always returns 0.
platform::LRESULT CqDialogVertical::OnSpinDelta(int id, int delta) {
  struct Spin {
    int id;
    double CqDialogVertical::*value;
    double step;
    int kind;
  } static const spins[] = {
      {kStartStationSpin, &CqDialogVertical::m_startStation, 0.1, kGradeLine},
      {kStartHeightSpin, &CqDialogVertical::m_startHeight, 0.01, kGradeLine},
      {kEndStationSpin, &CqDialogVertical::m_endStation, 0.1, kGradeLine},
      {kEndHeightSpin, &CqDialogVertical::m_endHeight, 0.01, kGradeLine},
      {kRadiusSpin, &CqDialogVertical::m_radius, 50.0, kVerticalArc},
      {kArcLengthSpin, &CqDialogVertical::m_arcLength, 1.0, kVerticalArc},
      {kPointStationSpin, &CqDialogVertical::m_pointStation, 0.1, kVerticalArc},
      {kPointHeightSpin, &CqDialogVertical::m_pointHeight, 0.01, kVerticalArc},
  };
  for (const Spin& spin : spins) {
    if (spin.id != id || spin.kind != m_kind) continue;
    // Example: a radius of 500 with delta -1 becomes 550, and the length then follows from
    // ConvertRadius2Length.
    this->*spin.value += delta < 0 ? spin.step : -spin.step;
    if (id == kArcLengthSpin) ConvertLength2Radius();
    if (id == kRadiusSpin) ConvertRadius2Length();
    // The spun edit shows its new value: the confirmation takes it from
    // there. OnOK may end with the dialog deleted: nothing follows it.
    UpdateData(false);
    OnOK();
    return 0;
  }
  return 0;
}

// For edit requests, the two arc edits get mask bits; for other requests, the length and slope
// results do. Any other id passes 0 bits, and HighlightColour decides the colour from m_suppress
// and m_mask.
platform::ControlColour CqDialogVertical::OnCtlColor(int id, platform::ColourRequest request) {
  int bits = 0;
  if (request == platform::ColourRequest::kEdit) {
    if (id == kArcLengthEdit) bits = kMaskLength;
    if (id == kRadiusEdit) bits = kMaskRadius;
  } else {
    if (id == kLengthResult) bits = kMaskLength;
    if (id == kSlopeResult) bits = kMaskSlope;
  }
  return dialogs::HighlightColour(m_suppress, m_mask, bits);
}
