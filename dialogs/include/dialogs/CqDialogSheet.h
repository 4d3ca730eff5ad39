#pragma once
// CqDialogSheet: the modeless property sheet with which the host edits its
// horizontal alignment one element at a time: a straight, an arc, a
// transition curve, or a reverse pair of transition curves, each on its own
// page. The pages report what the user did; the sheet writes the edited
// values back into the host's element and tells its owner by messages, so
// that the host recalculates and shows the next element. The sheet never
// closes itself: the host closes and deletes it.
//
// The host edits the survey model's tier-table elements (its table
// elements) against the calculated elements of its alignment. The sheet
// writes into a table element only while it shows it: once the user cancels
// or deletes it, or the host shows another element, it writes there no more.
// The control ids of the pages are in dialogs/ElementPageIds.h.
#include <dialogs/elemsheet_export.h>
#include <platform/dialog.h>

#include <base/Streng.h>
#include <geometry/CqPolyElement.h>
#include <survey/TierTabElementSporop.h>

#include <string>

namespace dialogs {
class ElementPage;
class PointPage;
class CqDialogLine;
class CqDialogArc;
class CqDialogTransition;
}  // namespace dialogs

class ELEMSHEET_API CqDialogSheet : public platform::PropertySheet {
 public:
  // Messages to the owner.
  static constexpr unsigned kMsgWrittenBack = 1034;
  static constexpr unsigned kMsgCancelled = 1036;
  static constexpr unsigned kMsgShowAnother = 1038;
  static constexpr unsigned kMsgCloseRequest = 1039;
  static constexpr unsigned kMsgDelete = 1041;
  static constexpr unsigned kMsgTransitionShown = 1043;
  static constexpr unsigned kMsgAboutToWrite = 1084;
  // Messages from the pages.
  static constexpr unsigned kMsgDialogOk = 1044;
  static constexpr unsigned kMsgDialogCancel = 1046;
  static constexpr unsigned kMsgDialogNextPrevious = 1048;
  static constexpr unsigned kMsgDialogCalculate = 1050;
  static constexpr unsigned kMsgDialogDelete = 1052;
  static constexpr unsigned kMsgDialogTransition = 1053;
  // Element kinds and reasons that travel with them.
  static constexpr int kStraight = 1;
  static constexpr int kArc = 2;
  static constexpr int kTransition = 3;
  static constexpr int kReverseTransition = 4;
  static constexpr int kReasonNavigate = 5;
  static constexpr int kReasonConfirmed = 6;
  static constexpr int kReasonLiveUpdate = 7;
  // Result flags.
  static constexpr int kFlagWritten = 1;
  static constexpr int kFlagChanged = 2;
  static constexpr int kFlagPrevious = 4;
  static constexpr int kFlagNext = 8;

  CqDialogSheet(unsigned captionId, platform::Window* parent, unsigned selectedPage = 0);
  CqDialogSheet(const char* caption, platform::Window* parent, unsigned selectedPage = 0);
  ~CqDialogSheet() override;

  void InitDialog();
  void SetMeasureSystem(int measureSystem);
  void SetValidationData(int suppress, int mask);
  // Show one element: the calculated element (its values are the results)
  // and the table element the sheet edits and writes back; both must stay
  // valid while shown. The result of making the window when there was
  // none; 0 when it was open or an argument was missing. What the pages
  // queued for the element shown before is dropped.
  int ShowLine(CqPolyElement** element, TierTabElementSporop** tableElement, int show);
  int ShowArc(CqPolyElement** element, TierTabElementSporop** tableElement, int show);
  int ShowTrans(CqPolyElement** element, TierTabElementSporop** tableElement, int show);
  int ShowRevTrans(int activeNumber, CqPolyElement** element1, TierTabElementSporop** tableElement1,
                   CqPolyElement** element2, TierTabElementSporop** tableElement2, int show);
  void ShowCloseButton(int close);
  void RemovePageSheet(int keep);
  void AddLinePage();
  void AddArcPage();
  void AddTransPage();
  void AddRevTransPage();
  // The element record operations shared with the vertical dialog.
  int GetLines(CqPolyElement* element, Streng* line1, Streng* line2);
  int Compare(CqPolyElement* a, CqPolyElement* b);
  int InitElement(CqPolyElement* destination, CqPolyElement* source);

  platform::LRESULT OnDialogOK(platform::WPARAM kind, platform::LPARAM reason);
  platform::LRESULT OnDialogCANCEL(platform::WPARAM kind, platform::LPARAM lParam);
  platform::LRESULT OnDialogNEXTPREV(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnDialogCAL(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnDialogDEL(platform::WPARAM kind, platform::LPARAM lParam);
  platform::LRESULT OnDialogTRANS(platform::WPARAM wParam, platform::LPARAM lParam);

  // Read by the host when a message tells it to, and set by it before it
  // shows an element.
  int m_resultFlags = 0;
  int m_firstElementNumber = 0;
  int m_lastElementNumber = 0;
  int m_transElementNumber = -1;

 protected:
  platform::LRESULT WindowProc(unsigned message, platform::WPARAM wParam,
                               platform::LPARAM lParam) override;
  void OnClose() override;

 private:
  int ShowPointPage(CqPolyElement** element, TierTabElementSporop** tableElement, int show,
                    int kind);
  // Makes the window, or tells the owner another element comes and
  // refills the page (shown afresh when showAgain: hidden and shown, so
  // that it runs its show logic anew); the result of the Show call, -1
  // when the owner deleted the sheet meanwhile.
  int CreateOrRefill(dialogs::ElementPage* page, bool showAgain);
  // Puts page in (keep 2: with reverse page 2 after it) in place of all
  // earlier pages.
  void SwapTo(dialogs::ElementPage* page, int keep);
  // Flags 1, and 2 when the element's record or its segment text changed.
  void FlagWritten(dialogs::PointPage* page, CqPolyElement* element, CqPolyElement* copy);
  void ClearPagePointers(int kind);
  // The element of kind is abandoned: neither the sheet nor its page
  // points to it any more, and what the pages queued for it is dropped.
  void Abandon(int kind);
  bool CaptionHas(const char* text) const;
  // Sends to the owner, if any; false when the owner deleted the sheet
  // meanwhile, and then nothing of the sheet may run on.
  bool Send(unsigned message, platform::WPARAM wParam = 0, platform::LPARAM lParam = 0);

  dialogs::CqDialogLine* m_linePage = nullptr;
  dialogs::CqDialogArc* m_arcPage = nullptr;
  dialogs::CqDialogTransition* m_transPage = nullptr;
  dialogs::CqDialogTransition* m_revPage1 = nullptr;
  dialogs::CqDialogTransition* m_revPage2 = nullptr;
  platform::Window* m_owner;
  TierTabElementSporop m_firstCopy;
  TierTabElementSporop m_secondCopy;
  // The host's table elements while shown; NULL once abandoned.
  TierTabElementSporop* m_edited = nullptr;
  TierTabElementSporop* m_secondEdited = nullptr;
  Streng m_segmentText;
  int m_suppress = 0, m_mask = 0;
  int m_measureSystem = 1;
};
