#pragma once
// CqElementData: the small floating panel without a caption that the host
// keeps beside its drawing to show the key data of the element under work:
// its length and design speed, for an arc its cant deficiency, cant excess
// and cant, for a transition their rates of change and the cant difference,
// and two statistics that the host supplies ("SD" and "CV%"). The cant
// values come from the railway alignment formulas. The user moves the panel
// by dragging it anywhere on its face; a double click tells the parent.
//
// The elements shown are the host's tier-table elements: they are told
// apart by their class type, as the host's copy of the class is not ours.
#include <dialogs/elemsheet_export.h>
#include <platform/dialog.h>

#include <string>

class TierTabElementSporop;

class ELEMSHEET_API CqElementData : public platform::Dialog {
 public:
  static constexpr int kTemplateId = 136;
  // Statics: the fixed labels of length and speed, the three labels that
  // change with the kind of element, and the values.
  static constexpr int kLengthLabel = 2137;
  static constexpr int kSpeedLabel = 2038;
  static constexpr int kLengthValue = 2039;
  static constexpr int kSpeedValue = 2040;
  static constexpr int kDeficiencyLabel = 2046;
  static constexpr int kDeficiencyValue = 2043;
  static constexpr int kExcessLabel = 2045;
  static constexpr int kExcessValue = 2042;
  static constexpr int kCantLabel = 2044;
  static constexpr int kCantValue = 2041;
  static constexpr int kDeviationValue = 2047;
  static constexpr int kVariationValue = 2048;
  // Messages to the parent.
  static constexpr unsigned kMsgShowAnother = 1054;
  static constexpr unsigned kMsgDoubleClick = 1056;
  // Kinds of element.
  static constexpr int kStraight = 1;
  static constexpr int kArc = 2;
  static constexpr int kTransition = 3;

  explicit CqElementData(platform::Window* parent = nullptr);
  ~CqElementData() override;

  void SetMeasureSystem(int measureSystem);
  // Fills and shows the panel for the element (kind 1 straight, 2 arc,
  // 3 transition) with the host's two statistics. The result of making the
  // window when the panel had none, else 0; 0 for a missing argument, an
  // element that is no tier-table element, or show 0.
  int ShowData(TierTabElementSporop** first, TierTabElementSporop** element, int kind, double sd,
               double cv, int show);
  // Shows nothing: 0 whatever it is given.
  int ShowData(TierTabElementSporop* first, TierTabElementSporop* element, int kind, double sd,
               double cv, int show);
  // Only the two statistics (also before the panel has a window); 1.
  int ShowData(double sd, double cv, int show);

  bool OnInitDialog() override;

 protected:
  void DoDataExchange(platform::DataExchange& exchange) override;
  void OnLButtonDblClk(unsigned flags, platform::Point point) override;
  void OnLButtonDown(unsigned flags, platform::Point point) override;
  void OnLButtonUp(unsigned flags, platform::Point point) override;
  void OnMouseMove(unsigned flags, platform::Point point) override;
  void OnKillFocus() override;

 private:
  std::string m_lengthText, m_speedText;
  std::string m_deficiencyLabel, m_deficiencyText;
  std::string m_excessLabel, m_excessText;
  std::string m_cantLabel, m_cantText;
  std::string m_deviationText, m_variationText;
  platform::Window* m_parent;
  bool m_dragging = false;
  bool m_cursorToSet = true;
  platform::Rect m_windowPlace;
  platform::Point m_dragStart;
  int m_frameWidth, m_frameHeight;
  int m_measureSystem = 1;
};
