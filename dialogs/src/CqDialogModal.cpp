/*
 * Two small modal dialogs that take values from the caller and hand them back: a new vertical
 * point (station, height, radius) and a new reference point (station, east, north). The caller
 * sets the caption, labels, values and per-field hide or disable flags before the run, and reads
 * the values with GetValues afterwards. InitValues rounds every value to the decimals it is given.
 * The three edits are exchanged together or not at all, so a refused entry never leaves a
 * half-updated set. The reference dialog ends either with OK, after a successful exchange, or with
 * Pick, which skips it.
 */
#include <dialogs/CqDialogModal.h>
#include <platform/numfmt.h>

#include "element_helpers.h"

namespace {

using platform::ControlKind;

// A value as the user would see it with the given decimals, read back.
double Rounded(double value, int decimals) {
  // Prints with the given decimals and parses the text back, so the stored value equals what the
  // edit shows: 12.3456 with 2 decimals becomes "12.35", read back as 12.35.
  const std::string text = platform::FormatString("%.*f", decimals, value);
  return platform::ParseDouble(text.c_str());
}

// Index 0 is station, 1 height and 2 radius; HideText, DisableText and GetEditAndStatic use these
// indices.
struct Field {
  int edit, label;
};
constexpr Field kFieldsByIndex[CqDialogModal::kFields] = {
    {CqDialogModal::kStationEdit, CqDialogModal::kStationLabel},
    {CqDialogModal::kHeightEdit, CqDialogModal::kHeightLabel},
    {CqDialogModal::kRadiusEdit, CqDialogModal::kRadiusLabel},
};

}  // namespace

// --- CqDialogModal

CqDialogModal::CqDialogModal(platform::Window* parent)
    : Dialog(kTemplateId, "New Vertical Point"),
      m_radiusLabel("Radius"),
      m_stationLabel("STA"),
      m_heightLabel("Z"),
      m_title("New Vertical Point") {
  // The parent only places the window; there is none to place here.
  (void)parent;
  AddControl(kHeightLabel, "Z", ControlKind::kStatic);
  AddControl(kStationLabel, "STA", ControlKind::kStatic);
  AddControl(kRadiusLabel, "Radius", ControlKind::kStatic);
  AddControl(kHeightEdit);
  AddControl(kRadiusEdit);
  AddControl(kStationEdit);
  // OK starts with the default-button look, so Enter confirms.
  AddControl(platform::kIdOk, "OK", ControlKind::kButton).defaultLook = true;
  AddControl(platform::kIdCancel, "Cancel", ControlKind::kButton);
}

CqDialogModal::~CqDialogModal() = default;

// Stored only; OnShowWindow puts it on the caption each time the window is shown.
void CqDialogModal::InitTitle(CString title) { m_title = title; }

void CqDialogModal::InitTexts(CString stationLabel, CString heightLabel, CString radiusLabel) {
  // Replaces the default labels "STA", "Z" and "Radius"; DoDataExchange then writes them into the
  // label statics.
  m_stationLabel = stationLabel.c_str();
  m_heightLabel = heightLabel.c_str();
  m_radiusLabel = radiusLabel.c_str();
}

void CqDialogModal::InitValues(double station, double height, double radius, int decimals) {
  // Rounded here, so GetValues after a cancelled run gives the rounded values, not the raw ones
  // passed in.
  m_station = Rounded(station, decimals);
  m_height = Rounded(height, decimals);
  m_radius = Rounded(radius, decimals);
}

void CqDialogModal::GetValues(double& station, double& height, double& radius) {
  station = m_station;
  height = m_height;
  radius = m_radius;
}

void CqDialogModal::HideText(int index) {
  // An index outside 0..kFields-1 is ignored. A set flag is never cleared and takes effect at the
  // next show.
  if (index >= 0 && index < kFields) m_hide[index] = 1;
}

void CqDialogModal::DisableText(int index) {
  if (index >= 0 && index < kFields) m_disable[index] = 1;
}

int CqDialogModal::GetEditAndStatic(int index, platform::DialogControl*& edit,
                                    platform::DialogControl*& label) {
  // For a bad index, edit and label are left as they were and 0 is returned; otherwise both are
  // looked up and 1 is returned.
  if (index < 0 || index >= kFields) return 0;
  edit = Control(kFieldsByIndex[index].edit);
  label = Control(kFieldsByIndex[index].label);
  return 1;
}

void CqDialogModal::DoDataExchange(platform::DataExchange& exchange) {
  // All or none: a refused OK leaves the values the host gave.
  dialogs::ExchangeAllOrNone(
      exchange, {{kHeightEdit, &m_height}, {kRadiusEdit, &m_radius}, {kStationEdit, &m_station}});
  exchange.Text(kRadiusLabel, m_radiusLabel);
  exchange.Text(kStationLabel, m_stationLabel);
  exchange.Text(kHeightLabel, m_heightLabel);
}

void CqDialogModal::OnShowWindow(bool show) {
  if (!show) return;
  SetCaption(m_title.c_str());
  for (int index = 0; index < kFields; ++index) {
    platform::DialogControl* edit = nullptr;
    platform::DialogControl* label = nullptr;
    GetEditAndStatic(index, edit, label);
    if (!edit || !label) continue;
    // A disabled or hidden field affects its edit and its label together.
    if (m_disable[index]) edit->enabled = label->enabled = false;
    if (m_hide[index]) edit->visible = label->visible = false;
  }
}

// --- CqDialogRef

CqDialogRef::CqDialogRef(platform::Window* parent) : Dialog(kTemplateId, "New Reference Point") {
  // The parent only places the window; there is none to place here.
  (void)parent;
  AddControl(kOkButton, "OK", ControlKind::kButton);
  AddControl(kPickButton, "&Pick a reference point <", ControlKind::kButton);
  AddControl(platform::kIdCancel, "Cancel", ControlKind::kButton);
  AddControl(kStationEdit);
  AddControl(kEastEdit);
  AddControl(kNorthEdit);
  AddControl(0, "Station", ControlKind::kStatic);
  AddControl(0, "East", ControlKind::kStatic);
  AddControl(0, "North", ControlKind::kStatic);
}

CqDialogRef::~CqDialogRef() = default;

void CqDialogRef::InitValues(double station, double east, double north, int decimals) {
  m_station = Rounded(station, decimals);
  m_east = Rounded(east, decimals);
  m_north = Rounded(north, decimals);
}

void CqDialogRef::GetValues(double& station, double& east, double& north) {
  station = m_station;
  east = m_east;
  north = m_north;
}

void CqDialogRef::SetDefaultButton(int pick) { m_defaultPick = pick; }

void CqDialogRef::DoDataExchange(platform::DataExchange& exchange) {
  // All or none: after a refused OK, Pick and Cancel still give the values
  // from before the run.
  dialogs::ExchangeAllOrNone(
      exchange, {{kNorthEdit, &m_north}, {kStationEdit, &m_station}, {kEastEdit, &m_east}});
}

void CqDialogRef::OnCommand(int id) {
  if (id == kPickButton) return OnSelect();
  if (id == kOkButton) return OnOk();
  Dialog::OnCommand(id);
}

void CqDialogRef::OnShowWindow(bool show) {
  if (!show) return;
  // m_defaultPick 1 makes Pick the default and focused button; any other value makes OK. The other
  // button loses the default look.
  const int pushed = m_defaultPick == 1 ? kOkButton : kPickButton;
  const int chosen = m_defaultPick == 1 ? kPickButton : kOkButton;
  SetDefaultLook(pushed, false);
  SetDefaultLook(chosen, true);
  SetFocusTo(chosen);
}

// Ends without a data exchange, so GetValues returns the values from before the run.
void CqDialogRef::OnSelect() { EndDialog(kPickResult); }

void CqDialogRef::OnOk() {
  // The dialog stays open when the exchange refuses the input.
  if (UpdateData(true)) EndDialog(platform::kIdOk);
}
