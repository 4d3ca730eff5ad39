#pragma once
// CqDialogVertical: the modeless dialog with which the host edits one
// element of its vertical alignment: a grade line, given by its start and
// end station and height, or a vertical arc, given by its vertical point
// (station, height, radius) and its arc length; radius and arc length
// follow each other while the user types. It shows the calculated
// element's stations, heights, length and the grade's slope in per mille,
// and tells its owner by messages what the user did: the owner writes
// nothing back itself, it recalculates and shows the next element. Points
// of the vertical alignment carry the station in x and the height in y;
// the vertical point its radius in z, with the host's sign (a crest's may
// be negative): the dialog shows the radius without it and writes it back
// with it. The dialog writes into the host's grade or point only while it
// shows it: once the user cancels or deletes it, or the host shows another,
// it writes there no more.
#include <dialogs/elemsheet_export.h>
#include <platform/cstring.h>
#include <platform/dialog.h>

#include <base/DT_Punkt.h>
#include <base/Streng.h>
#include <geometry/CqPolyElement.h>

class ELEMSHEET_API CqDialogVertical : public platform::Dialog {
 public:
  static constexpr int kTemplateId = 135;
  // Controls.
  static constexpr int kInputGroup = 2109;
  static constexpr int kEndStationResult = 2105;
  static constexpr int kEndHeightResult = 2106;
  static constexpr int kStartStationResult = 2103;
  static constexpr int kStartHeightResult = 2104;
  static constexpr int kEndStationEdit = 2097;
  static constexpr int kEndHeightEdit = 2098;
  static constexpr int kRadiusEdit = 2065;
  static constexpr int kStartStationEdit = 2095;
  static constexpr int kStartHeightEdit = 2096;
  static constexpr int kPointHeightEdit = 2066;
  static constexpr int kPointStationEdit = 2068;
  static constexpr int kSlopeResult = 2138;
  static constexpr int kLengthResult = 2137;
  static constexpr int kArcLengthEdit = 1125;
  static constexpr int kStartStationSpin = 2099;
  static constexpr int kStartHeightSpin = 2100;
  static constexpr int kEndStationSpin = 2101;
  static constexpr int kEndHeightSpin = 2102;
  static constexpr int kRadiusSpin = 2073;
  static constexpr int kPointStationSpin = 2074;
  static constexpr int kPointHeightSpin = 2075;
  static constexpr int kArcLengthSpin = 1126;
  static constexpr int kDeleteButton = 1121;
  static constexpr int kNextButton = 2107;
  static constexpr int kPreviousButton = 2108;
  // Messages to the owner.
  static constexpr unsigned kMsgShowAnother = 1064;
  static constexpr unsigned kMsgWrittenBack = 1068;
  static constexpr unsigned kMsgCancelled = 1070;
  static constexpr unsigned kMsgDelete = 1073;
  static constexpr unsigned kMsgAboutToWrite = 1084;
  // Kinds and reasons that travel with them.
  static constexpr int kGradeLine = 1;
  static constexpr int kVerticalArc = 2;
  static constexpr int kReasonNavigate = 5;
  static constexpr int kReasonConfirmed = 6;
  // Result flags.
  static constexpr int kFlagWritten = 1;
  static constexpr int kFlagChanged = 2;
  static constexpr int kFlagPrevious = 4;
  static constexpr int kFlagNext = 8;
  // Check-mask bits of the highlighted controls.
  static constexpr int kMaskRadius = 16 | 32;
  static constexpr int kMaskLength = 64;
  static constexpr int kMaskSlope = 128;

  explicit CqDialogVertical(platform::Window* parent = nullptr);
  ~CqDialogVertical() override;

  void SetMeasureSystem(int measureSystem);
  void SetValidationData(int suppress, int mask);
  // Show one element: the calculated element and the host's grade element,
  // or the calculated arc and the host's vertical point. The result of
  // making the window when there was none, else 0; 0 for a missing
  // argument.
  int ShowLine(CqPolyElement** element, CqPolyElement** edited, int show);
  int ShowArc(CqPolyElement** element, DT_Punkt** point, int show);
  // Radius from arc length and back along the calculated arc: 1, or 0 when
  // it gives no arc, or a value that is not finite (refused with the number
  // message; both fields stay).
  int ConvertLength2Radius();
  int ConvertRadius2Length();
  void VisibleLine(int line);
  // 1 disables "<< Previous element", 0 "Next element >>", else both on.
  void DisableNextPrev(int which);
  void EnableCalButton(int enable);
  void ShowCloseButton(int close);
  // The element record operations shared with the horizontal sheet.
  int GetLines(CqPolyElement* element, Streng* line1, Streng* line2);
  int Compare(CqPolyElement* a, CqPolyElement* b);
  int InitElement(CqPolyElement* destination, CqPolyElement* source);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnCommand(int id) override;
  bool PreTranslateMessage(const platform::Message& message) override;

  // Set by the host before it shows an element, and read by it when told.
  int m_firstElementNumber = 0;
  int m_lastElementNumber = 0;
  int m_resultFlags = 0;

 protected:
  void DoDataExchange(platform::DataExchange& exchange) override;
  void OnShowWindow(bool show) override;
  void OnTextUpdate(int id) override;
  platform::LRESULT OnSpinDelta(int id, int delta) override;
  platform::ControlColour OnCtlColor(int id, platform::ColourRequest request) override;
  void OnButtonNext();
  void OnButtonPrev();
  void OnButtonDel();

 private:
  double InDisplayUnits(double metres) const;
  void ShowResults();
  void FollowElementNumber(int number);
  std::string m_endStationText, m_endHeightText, m_startStationText, m_startHeightText;
  double m_endStation = 0.0, m_endHeight = 0.0;
  double m_radius = 0.0;
  double m_startStation = 0.0, m_startHeight = 0.0;
  double m_pointHeight = 0.0, m_pointStation = 0.0;
  std::string m_slopeText, m_lengthText;
  double m_arcLength = 0.0;
  // The host's grade element and vertical point while shown.
  CqPolyElement* m_edited = nullptr;
  CqPolyElement m_firstCopy;
  DT_Punkt m_verticalPoint;
  DT_Punkt* m_editedPoint = nullptr;
  // The host writes the shown point's radius negative.
  bool m_negativeRadius = false;
  CqPolyElement m_secondCopy;
  CString m_captionText;
  int m_kind = 0;
  int m_navigation = 0;
  platform::Window* m_owner;
  int m_fontWeight = 0;
  int m_suppress = 0, m_mask = 0;
  int m_measureSystem = 1;
};
