#pragma once
// CqDialogModal: the "New Vertical Point" dialog, with which the host asks
// for the station, height and radius of a new vertical point of the
// profile; CqDialogRef: the "New Reference Point" dialog (station, east,
// north), which can also send the user back to pick the point in the
// drawing (result 4). The host sets the initial values, runs the dialog
// modally and reads the values back.
#include <dialogs/elemsheet_export.h>
#include <platform/cstring.h>
#include <platform/dialog.h>

class ELEMSHEET_API CqDialogModal : public platform::Dialog {
 public:
  static constexpr int kTemplateId = 140;
  static constexpr int kHeightLabel = 1123;
  static constexpr int kStationLabel = 1122;
  static constexpr int kRadiusLabel = 1124;
  static constexpr int kHeightEdit = 2136;
  static constexpr int kRadiusEdit = 2037;
  static constexpr int kStationEdit = 2035;
  // Fields by index: station, height, radius.
  static constexpr int kFields = 3;

  explicit CqDialogModal(platform::Window* parent = nullptr);
  ~CqDialogModal() override;

  void InitTitle(CString title);
  void InitTexts(CString stationLabel, CString heightLabel, CString radiusLabel);
  // Each value rounded through its text with the given decimals.
  void InitValues(double station, double height, double radius, int decimals);
  void GetValues(double& station, double& height, double& radius);
  // Field 0 to 2 hidden or disabled when shown; other indices are ignored.
  void HideText(int index);
  void DisableText(int index);
  // The edit and label of field 0 to 2: 1, or 0 for another index.
  int GetEditAndStatic(int index, platform::DialogControl*& edit, platform::DialogControl*& label);

 protected:
  void DoDataExchange(platform::DataExchange& exchange) override;
  void OnShowWindow(bool show) override;

 private:
  double m_height = 0.0;
  double m_radius = 0.0;
  double m_station = 0.0;
  std::string m_radiusLabel, m_stationLabel, m_heightLabel;
  CString m_title;
  int m_hide[kFields] = {0, 0, 0};
  int m_disable[kFields] = {0, 0, 0};
};

class ELEMSHEET_API CqDialogRef : public platform::Dialog {
 public:
  static constexpr int kTemplateId = 142;
  static constexpr int kOkButton = 1152;
  static constexpr int kPickButton = 4;
  // The result that asks the host to let the user pick the point.
  static constexpr int kPickResult = 4;
  static constexpr int kNorthEdit = 1138;
  static constexpr int kStationEdit = 1136;
  static constexpr int kEastEdit = 1137;

  explicit CqDialogRef(platform::Window* parent = nullptr);
  ~CqDialogRef() override;

  void InitValues(double station, double east, double north, int decimals);
  void GetValues(double& station, double& east, double& north);
  // 1: "&Pick a reference point <" is the default button; 0: "OK".
  void SetDefaultButton(int pick);
  void OnCommand(int id) override;

 protected:
  void DoDataExchange(platform::DataExchange& exchange) override;
  void OnShowWindow(bool show) override;
  void OnSelect();
  void OnOk();

 private:
  double m_north = 0.0;
  double m_station = 0.0;
  double m_east = 0.0;
  int m_defaultPick = 1;
};
