#pragma once
// The pages of the horizontal element sheet: a straight (CqDialogLine), an
// arc (CqDialogArc) and a transition curve (CqDialogTransition, also the two
// pages of a reverse transition). A page shows the edited element's input
// values and the calculated element's results, and reports every action of
// the user to its sheet by messages; the sheet, not the page, writes the
// values back into the host's element. The sheet reads and sets the pages'
// values directly, so they are public.
#include <dialogs/CqDialogSheet.h>
#include <dialogs/ElementPageIds.h>
#include <platform/dialog.h>

#include <geometry/CqPolyElement.h>
#include <survey/TierTabElementSporop.h>

#include <string>

namespace dialogs {

// What a page posts or sends to its sheet, and the kinds and reasons that
// travel with them: the sheet's own numbers.
constexpr unsigned kMsgPageOk = CqDialogSheet::kMsgDialogOk;
constexpr unsigned kMsgPageCancel = CqDialogSheet::kMsgDialogCancel;
constexpr unsigned kMsgPageDelete = CqDialogSheet::kMsgDialogDelete;
constexpr unsigned kMsgPageTransitionShown = CqDialogSheet::kMsgDialogTransition;
constexpr int kKindStraight = CqDialogSheet::kStraight;
constexpr int kKindArc = CqDialogSheet::kArc;
constexpr int kKindTransition = CqDialogSheet::kTransition;
constexpr int kReasonNavigate = CqDialogSheet::kReasonNavigate;
constexpr int kReasonConfirmed = CqDialogSheet::kReasonConfirmed;
constexpr int kReasonLiveUpdate = CqDialogSheet::kReasonLiveUpdate;

// Navigation requests.
constexpr int kNavigateNone = 0;
constexpr int kNavigatePrevious = -1;
constexpr int kNavigateNext = 1;

constexpr const char* kCloseText = "&Close";
constexpr const char* kCancelText = "&Cancel";

// What every page has: its kind, its buttons, the results of the calculated
// element, and the handlers of navigation, confirmation, Calculate, Cancel
// and Delete.
class ElementPage : public platform::PropertyPage {
 public:
  struct ButtonIds {
    int next, previous, calculate, del;
  };
  struct ResultIds {
    int length, startEast, startNorth, startStation, endEast, endNorth, endStation;
  };

  ElementPage(platform::Window* sheet, int templateId, const char* title, const char* captionText,
              int kind, ButtonIds buttons, ResultIds results);
  ~ElementPage() override;

  int Kind() const { return kind_; }
  const ButtonIds& Buttons() const { return buttons_; }
  // The results of the calculated element: points as they are, length and
  // stations in display units, "%11.3f".
  void FillResults(CqPolyElement* element);
  double InDisplayUnits(double metres) const;
  double InMetres(double shown) const;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnCommand(int id) override;
  bool PreTranslateMessage(const platform::Message& message) override;

  // The host's element while the sheet shows it; NULL once it is abandoned.
  TierTabElementSporop* m_edited = nullptr;
  int m_navigation = kNavigateNone;
  std::string m_captionText;
  int m_fontWeight = 0;
  int m_measureSystem = 1;
  int m_suppress = 0, m_mask = 0;
  std::string m_lengthText, m_startEastText, m_startNorthText, m_startStationText;
  std::string m_endEastText, m_endNorthText, m_endStationText;

 protected:
  void DoDataExchange(platform::DataExchange& exchange) override;
  void OnShowWindow(bool show) override;
  // Calculate, enabled, takes the values and asks for a live update.
  void OnCalculate();
  // A value the user changed: Calculate on, Close reads Cancel.
  void MarkChanged();
  void PostToSheet(int reason);
  TierTabElementSporop* Edited() const { return m_edited; }
  platform::Window* SheetWindow() const { return sheet_; }
  // Whether showing the page turns Cancel back into Close.
  bool m_closeOnShow = true;

 private:
  platform::Window* sheet_;
  int kind_;
  ButtonIds buttons_;
  ResultIds results_;
};

// A page whose inputs are two points (a straight, an arc): the points are
// moved by spin buttons against the page's own copy of the calculated
// element, and the element's segment type is shown by a radio button.
class PointPage : public ElementPage {
 public:
  // Segment type indexes 0 to 4; 0 where the page has no button.
  static constexpr int kSegmentTypes = 5;
  static constexpr int kFixedIndex = 0;
  static constexpr int kApproxIndex = 2;
  struct PointIds {
    int firstEast, firstNorth, secondEast, secondNorth;
    int firstSpin, secondSpin;
    int firstUserDefined, secondUserDefined;
    int radios[kSegmentTypes];
  };

  PointPage(platform::Window* sheet, int templateId, const char* title, const char* captionText,
            int kind, ButtonIds buttons, ResultIds results, PointIds points);

  const PointIds& Points() const { return points_; }
  // The inputs from an element: north in x, east in y.
  void PointsFrom(CqPolyElement* element);
  // The radio button of the edited element's segment type.
  void ShowSegmentType();

  CqPolyElement m_element;
  std::string m_segmentText;
  std::string m_segmentNames[kSegmentTypes];
  double m_firstEast = 0.0, m_firstNorth = 0.0, m_secondEast = 0.0, m_secondNorth = 0.0;
  int m_firstUserDefined = 0, m_secondUserDefined = 0;

  void OnCommand(int id) override;

 protected:
  void DoDataExchange(platform::DataExchange& exchange) override;
  void OnTextUpdate(int id) override;
  platform::LRESULT OnSpinDelta(int id, int delta) override;

 private:
  void EnableFirstPoint(bool enable);
  void MovePoint(double* east, double* north, int eastId, int northId, int delta);
  PointIds points_;
};

class CqDialogLine : public PointPage, public LinePageIds {
 public:
  explicit CqDialogLine(platform::Window* sheet);

 protected:
  platform::ControlColour OnCtlColor(int id, platform::ColourRequest request) override;
};

class CqDialogArc : public PointPage, public ArcPageIds {
 public:
  // One click of the radius spin, in display units.
  static constexpr double kRadiusStep = 1.0;

  explicit CqDialogArc(platform::Window* sheet);

  double m_radius = 0.0;
  int m_leftCurved = 0;
  std::string m_radiusText;

  void OnCommand(int id) override;

 protected:
  void DoDataExchange(platform::DataExchange& exchange) override;
  void OnTextUpdate(int id) override;
  platform::LRESULT OnSpinDelta(int id, int delta) override;
  platform::ControlColour OnCtlColor(int id, platform::ColourRequest request) override;
};

class CqDialogTransition : public ElementPage, public TransitionPageIds {
 public:
  static constexpr double kLengthStep = 1.0;
  static constexpr double kParameterStep = 0.1;
  // The element number while hidden.
  static constexpr int kNoElement = -1;

  explicit CqDialogTransition(platform::Window* sheet);

  // The results of the calculated element, with its radii and parameter.
  void FillTransitionResults(CqPolyElement* element);

  double m_length = 0.0, m_parameter = 0.0;
  double m_shownLength = 0.0, m_shownParameter = 0.0;
  std::string m_parameterText, m_startRadiusText, m_endRadiusText;
  int m_elementNumber = kNoElement;
  int m_firstElementNumber = 0, m_lastElementNumber = 0;

  void OnCommand(int id) override;
  void OnCancel() override;

 protected:
  void DoDataExchange(platform::DataExchange& exchange) override;
  void OnShowWindow(bool show) override;
  void OnTextUpdate(int id) override;
  platform::LRESULT OnSpinDelta(int id, int delta) override;
  platform::ControlColour OnCtlColor(int id, platform::ColourRequest request) override;

 private:
  void Recommend();
  // The other field of the clothoid relation for the edited element's radii,
  // from the length or the parameter field.
  void ParameterFromLengthField(CqPolyElement* edited);
  void LengthFromParameterField(CqPolyElement* edited);
};

}  // namespace dialogs
