#include <dialogs/CqElementData.h>
#include <platform/numfmt.h>
#include <survey/TierTabElementSporop.h>
#include <trackbase/CqRailwayAlignmentServerBase.h>

#include <cmath>

#include "element_helpers.h"

namespace {

using platform::ControlKind;

// The template: a pop-up with a dialog frame and no caption.
constexpr platform::Rect kPanelPlace = platform::DialogUnitRect(0, 0, 55, 57);
constexpr const char* kValueFormat = "%9.3f";

// The rows that only an arc or a transition shows: labels and values.
constexpr int kCantRows[] = {CqElementData::kCantValue,       CqElementData::kCantLabel,
                             CqElementData::kExcessValue,     CqElementData::kExcessLabel,
                             CqElementData::kDeficiencyValue, CqElementData::kDeficiencyLabel};

// The host's two statistics: a length and a percentage.
void StatisticsTexts(double sd, double cv, int measureSystem, std::string& deviation,
                     std::string& variation) {
  deviation = platform::FormatString(
      "%.1f", dialogs::ToDisplayUnit(sd, measureSystem, dialogs::kLengthFactor));
  variation = platform::FormatString("%.2f", cv);
}

}  // namespace

CqElementData::CqElementData(platform::Window* parent)
    : Dialog(kTemplateId, ""),
      m_deficiencyLabel("I"),
      m_excessLabel("E"),
      m_cantLabel("h"),
      m_parent(parent),
      m_frameWidth(platform::kFixedFrameWidth),
      m_frameHeight(platform::kFixedFrameHeight) {
  struct Item {
    int id;
    const char* text;
  } const items[] = {
      {kLengthLabel, "L"},
      {kLengthValue, ""},
      {kSpeedLabel, "V"},
      {kSpeedValue, ""},
      {kDeficiencyLabel, "I"},
      {kDeficiencyValue, ""},
      {kExcessLabel, "E"},
      {kExcessValue, ""},
      {kCantLabel, "h"},
      {kCantValue, ""},
      {0, "SD"},
      {kDeviationValue, ""},
      {0, "CV%"},
      {kVariationValue, ""},
  };
  for (const Item& item : items) AddControl(item.id, item.text, ControlKind::kStatic);
  MoveWindow(kPanelPlace, false);
}

CqElementData::~CqElementData() = default;

void CqElementData::SetMeasureSystem(int measureSystem) { m_measureSystem = measureSystem; }

int CqElementData::ShowData(TierTabElementSporop** first, TierTabElementSporop** element, int kind,
                            double sd, double cv, int show) {
  if (!first || !element || !*first || !show) return 0;
  // The host's element is read for its cants and speed only when it is a
  // tier-table element: anything else lacks those members.
  TierTabElementSporop* shown = TierTabElementSporop::From(*element);
  if (!shown) return 0;
  CqRailwayAlignmentServerBase rules;
  StatisticsTexts(sd, cv, m_measureSystem, m_deviationText, m_variationText);

  const double length = shown->Length()->Get();
  const double startRadius = shown->StartRadius()->Get();
  const double endRadius = shown->EndRadius()->Get();
  // A transition is judged by the radius its curvature changes over.
  DT_Double radius(kind == kTransition ? std::fabs(std::fabs(endRadius) - std::fabs(startRadius))
                                       : startRadius);
  DT_Double cant(shown->startCant.Get());
  DT_Double speed(static_cast<double>(shown->speed.Get()));
  DT_Double deficiency, excess;
  rules.ManglendeOH(&deficiency, &radius, &cant, &speed);
  rules.OverskuddsOH(&excess, &radius, &cant, &speed);

  m_lengthText = platform::FormatString(
      kValueFormat, dialogs::ToDisplayUnit(length, m_measureSystem, dialogs::kLengthFactor));
  m_speedText = platform::FormatString("%d", shown->speed.Get());
  // The three cant rows: for an arc the cant deficiency, the cant excess
  // and the cant; for a transition their rates of change and the cant
  // difference.
  struct CantRows {
    const char* labels[3];
    double millimetres[3];
  };
  CantRows rows{};
  if (kind == kArc) {
    rows = {{"I", "E", "h"}, {deficiency.Get(), excess.Get(), cant.Get()}};
  } else if (kind == kTransition) {
    DT_Double elementLength(length), deficiencyRate, cantRate;
    DT_Double cantDifference(shown->endCant.Get() - shown->startCant.Get());
    rules.DeltaManglendeOH(&deficiencyRate, &elementLength, &deficiency, &speed);
    rules.RampeStigningsHastighet(&cantRate, &cantDifference, &speed, &elementLength);
    rows = {{"dI", "dD", "dh"}, {deficiencyRate.Get(), cantRate.Get(), cantDifference.Get()}};
  }
  if (rows.labels[0]) {
    std::string* labels[] = {&m_deficiencyLabel, &m_excessLabel, &m_cantLabel};
    std::string* texts[] = {&m_deficiencyText, &m_excessText, &m_cantText};
    for (int row = 0; row < 3; ++row) {
      *labels[row] = rows.labels[row];
      // Cant values are kept in millimetres: shown as they are in the
      // metric system, in feet in the other.
      *texts[row] = platform::FormatString(
          kValueFormat,
          dialogs::ToDisplayUnit(rows.millimetres[row], m_measureSystem, dialogs::kCantFactor));
    }
  }

  int result = 0;
  if (!Exists()) {
    result = Create(m_parent) ? 1 : 0;
  } else {
    if (m_parent) m_parent->SendMessage(kMsgShowAnother, 0, 0);
    UpdateData(false);
  }
  if (kind == kStraight || kind == kArc || kind == kTransition)
    for (const int id : kCantRows) Show(id, kind != kStraight);
  return result;
}

int CqElementData::ShowData(TierTabElementSporop*, TierTabElementSporop*, int, double, double,
                            int) {
  return 0;
}

int CqElementData::ShowData(double sd, double cv, int) {
  StatisticsTexts(sd, cv, m_measureSystem, m_deviationText, m_variationText);
  UpdateData(false);
  Invalidate();
  return 1;
}

bool CqElementData::OnInitDialog() {
  const bool result = Dialog::OnInitDialog();
  m_windowPlace = Place();
  return result;
}

void CqElementData::DoDataExchange(platform::DataExchange& exchange) {
  exchange.Text(kLengthValue, m_lengthText);
  exchange.Text(kSpeedValue, m_speedText);
  exchange.Text(kDeficiencyLabel, m_deficiencyLabel);
  exchange.Text(kDeficiencyValue, m_deficiencyText);
  exchange.Text(kExcessLabel, m_excessLabel);
  exchange.Text(kExcessValue, m_excessText);
  exchange.Text(kCantLabel, m_cantLabel);
  exchange.Text(kCantValue, m_cantText);
  exchange.Text(kDeviationValue, m_deviationText);
  exchange.Text(kVariationValue, m_variationText);
}

void CqElementData::OnLButtonDblClk(unsigned flags, platform::Point point) {
  if (m_parent) m_parent->SendMessage(kMsgDoubleClick, 0, 0);
  Dialog::OnLButtonDblClk(flags, point);
}

void CqElementData::OnLButtonDown(unsigned flags, platform::Point point) {
  if (!m_dragging) {
    m_dragging = true;
    m_cursorToSet = true;
    m_dragStart = point;
    SetCapture();
  }
  Dialog::OnLButtonDown(flags, point);
}

void CqElementData::OnMouseMove(unsigned flags, platform::Point point) {
  if (flags == platform::kMkLButton && m_dragging) {
    if (m_cursorToSet) {
      SetCursor(platform::Cursor::kSizeAll);
      m_cursorToSet = false;
    }
    // The grabbed point stays under the pointer: the corner lies the grab
    // point and the frame before it. The kit's client area starts at the
    // window's corner, while this panel's lies inside its fixed frame, so
    // the frame is added back on the way to the screen.
    const platform::Point client{point.x - (m_dragStart.x + m_frameWidth),
                                 point.y - (m_dragStart.y + m_frameHeight)};
    platform::Point corner = ClientToScreen(client);
    corner.x += m_frameWidth;
    corner.y += m_frameHeight;
    MoveWindow(
        {corner.x, corner.y, corner.x + m_windowPlace.Width(), corner.y + m_windowPlace.Height()},
        true);
  }
  Dialog::OnMouseMove(flags, point);
}

void CqElementData::OnLButtonUp(unsigned flags, platform::Point point) {
  m_dragging = false;
  ReleaseCapture();
  SetCursor(platform::Cursor::kArrow);
  m_cursorToSet = true;
  Dialog::OnLButtonUp(flags, point);
}

void CqElementData::OnKillFocus() {
  m_dragging = false;
  m_cursorToSet = true;
  Dialog::OnKillFocus();
}
