/*
 * A property sheet that shows one element of the host's horizontal alignment on a page for a
 * straight, an arc or a transition, or on two pages for a reverse transition. Each Show call does
 * the same steps. It copies the calculated element's stations into the host's table element and
 * keeps a copy of that element. It then fills the page, swaps in the right pages and either
 * creates the window or tells the owner. The pages post messages that WindowProc routes here. On
 * OK the page values are written into the table element(s) the sheet still holds. The call sets
 * m_resultFlags by comparing the result with the copy and posts kMsgWrittenBack. Cancel and Delete
 * release those pointers first. The current page set is judged from the caption text the Show
 * calls build.
 */
#include <dialogs/CqDialogSheet.h>
#include <geometry/SegmentType.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>

#include <cmath>
#include <string>

#include "element_helpers.h"
#include "element_pages.h"

namespace {

using dialogs::CqDialogArc;
using dialogs::CqDialogLine;
using dialogs::CqDialogTransition;
using dialogs::ElementPage;

// The caption this sheet builds for a reverse transition; CaptionHas("Reverse") and
// CaptionHas("Reverse Transition") test for it later.
constexpr const char* kReverseCaption = "Reverse Transition Curve - ";
// RemovePageSheet keeping no page.
constexpr int kKeepNone = 0;

// The segment type text of an element's private data; NULL when it has
// none.
SegmentType* SegmentOf(CqPolyElement* element) {
  // Private data of any other class, or none at all, gives NULL.
  HovedObjekt* data = element->PrivateData();
  if (!data || data->KlasseType() != SegmentType::kClassType) return nullptr;
  return static_cast<SegmentType*>(data);
}

// Stations and length of the calculated element into the table element; a
// transition without a parameter has no length.
void TakeStations(CqPolyElement* from, CqPolyElement* to, bool transition) {
  to->StartSTA(from->StartSTA());
  to->EndSTA(from->EndSTA());
  to->Length(from->Length());
  // Tests the table element's own parameter, not the calculated one's: when it is zero within
  // tolerance, the length just copied is overwritten with 0.
  if (transition && to->TransParameter()->Lik(0.0, dialogs::kZeroTolerance)) {
    const DT_Double zero(0.0);
    to->Length(&zero);
  }
}

}  // namespace

// The first argument is unused.
CqDialogSheet::CqDialogSheet(unsigned, platform::Window* parent, unsigned selectedPage)
    // Captions come from the host's texts; the first Show call sets the
    // caption the sheet keeps.
    : PropertySheet("", parent, static_cast<int>(selectedPage)), m_owner(parent) {
  InitDialog();
}

CqDialogSheet::CqDialogSheet(const char* caption, platform::Window* parent, unsigned selectedPage)
    : PropertySheet(caption, parent, static_cast<int>(selectedPage)), m_owner(parent) {
  InitDialog();
}

CqDialogSheet::~CqDialogSheet() {
  // The base sheet still lists the pages it holds: let them go first,
  // without a page looking at an element the host may have deleted.
  for (ElementPage* page : std::initializer_list<ElementPage*>{m_linePage, m_arcPage, m_transPage,
                                                               m_revPage1, m_revPage2})
    if (page) page->m_edited = nullptr;
  // Removes every page from the base sheet before the page objects are deleted.
  RemovePageSheet(kKeepNone);
  delete m_linePage;
  delete m_arcPage;
  delete m_transPage;
  delete m_revPage1;
  delete m_revPage2;
}

// Pages are made only when missing, so calling this again keeps the existing ones.
// m_transElementNumber -1 means no transition page has reported a number yet.
void CqDialogSheet::InitDialog() {
  if (!m_linePage) m_linePage = new CqDialogLine(this);
  if (!m_arcPage) m_arcPage = new CqDialogArc(this);
  if (!m_transPage) m_transPage = new CqDialogTransition(this);
  if (!m_revPage1) m_revPage1 = new CqDialogTransition(this);
  if (!m_revPage2) m_revPage2 = new CqDialogTransition(this);
  m_revPage1->SetCaption("Transition 1");
  m_revPage2->SetCaption("Transition 2");
  SetMeasureSystem(m_measureSystem);
  m_edited = nullptr;
  m_secondEdited = nullptr;
  m_transElementNumber = -1;
  HideApplyButton(true);
}

void CqDialogSheet::SetMeasureSystem(int measureSystem) {
  m_measureSystem = measureSystem;
  // Every existing page gets the system too, because pages convert between metres and display
  // units themselves.
  for (ElementPage* page : std::initializer_list<ElementPage*>{m_linePage, m_arcPage, m_transPage,
                                                               m_revPage1, m_revPage2})
    if (page) page->m_measureSystem = measureSystem;
}

void CqDialogSheet::SetValidationData(int suppress, int mask) {
  // Stored only; each point or transition Show call copies them into the page it fills.
  m_suppress = suppress;
  m_mask = mask;
}

int CqDialogSheet::GetLines(CqPolyElement* element, Streng* line1, Streng* line2) {
  return dialogs::ElementRecordLines(element, line1, line2);
}

int CqDialogSheet::Compare(CqPolyElement* a, CqPolyElement* b) {
  return dialogs::ElementRecordsEqual(a, b);
}

int CqDialogSheet::InitElement(CqPolyElement* destination, CqPolyElement* source) {
  return dialogs::InitElementFromRecord(destination, source);
}

bool CqDialogSheet::CaptionHas(const char* text) const {
  // A substring test, so "Curve" also matches "Transition Curve", and "Transition Curve" matches
  // "Reverse Transition Curve"; the Add*Page functions allow for this.
  return Caption().find(text) != std::string::npos;
}

bool CqDialogSheet::Send(unsigned message, platform::WPARAM wParam, platform::LPARAM lParam) {
  // A false answer means the owner may have deleted the sheet, so callers stop at once.
  return dialogs::SendToOwner(this, m_owner, message, wParam, lParam);
}

int CqDialogSheet::CreateOrRefill(ElementPage* page, bool showAgain) {
  // With no window, the result is that of Create (1 or 0). Otherwise the owner is told first, and
  // -1 means the caller must stop touching the sheet.
  if (!Exists()) return Create(m_owner) ? 1 : 0;
  if (!Send(kMsgShowAnother)) return -1;
  if (!page) return 0;
  if (showAgain) {
    // Hiding and reshowing the page with redraw off makes it take its new element without visible
    // flicker.
    SetRedraw(false);
    page->ShowWindow(false);
    page->ShowWindow(true);
    SetRedraw(true);
  }
  // Pushes the page's members, just filled by the caller, into its controls.
  page->UpdateData(false);
  if (showAgain) Invalidate();
  return 0;
}

int CqDialogSheet::ShowLine(CqPolyElement** element, TierTabElementSporop** tableElement,
                            int show) {
  return ShowPointPage(element, tableElement, show, kStraight);
}

int CqDialogSheet::ShowArc(CqPolyElement** element, TierTabElementSporop** tableElement, int show) {
  return ShowPointPage(element, tableElement, show, kArc);
}

int CqDialogSheet::ShowPointPage(CqPolyElement** element, TierTabElementSporop** tableElement,
                                 int show, int kind) {
  dialogs::PointPage* page = kind == kStraight ? static_cast<dialogs::PointPage*>(m_linePage)
                                               : static_cast<dialogs::PointPage*>(m_arcPage);
  if (!element || !tableElement || !show || !*element || !*tableElement || !page) return 0;
  // Drops an OK still posted for the previous element, so it cannot write into the element shown
  // now.
  DiscardPosted(kMsgDialogOk);
  TierTabElementSporop* table = *tableElement;
  // Stations go into the table element before it is copied, so at OK the comparison with
  // m_firstCopy finds only what the user changed.
  TakeStations(*element, table, false);
  InitElement(&m_firstCopy, table);
  page->m_element.Init(*element);
  page->m_suppress = m_suppress;
  page->m_mask = m_mask;
  // The second copy is used only by reverse transitions; its private data is cleared here.
  m_secondCopy.PrivateData(nullptr, 1);
  // m_segmentText keeps the original segment type. The page's copy is the one the user edits, and
  // FlagWritten compares the two.
  if (SegmentType* segment = SegmentOf(table)) {
    m_segmentText.Init(segment);
    page->m_segmentText = segment->Get();
  }
  page->m_edited = table;
  m_edited = table;
  m_secondEdited = nullptr;
  page->PointsFrom(&m_firstCopy);
  if (kind == kArc) {
    DT_Double* radius = m_firstCopy.StartRadius();
    // Display uses the radius without its sign, rounded to the display step; a negative stored
    // radius marks a left curve. For example, -250 gives 250 with "Leftcurved" checked.
    m_arcPage->m_radius =
        dialogs::RoundToStep(page->InDisplayUnits(std::fabs(radius->Get())), dialogs::kDisplayStep);
    m_arcPage->m_leftCurved = radius->MindreEnn(0.0, dialogs::kZeroTolerance) ? 1 : 0;
    // The result field shows the calculated element's radius with its sign, not the table's.
    m_arcPage->m_radiusText =
        platform::FormatString("%11.3f", page->InDisplayUnits((*element)->StartRadius()->Get()));
  }
  page->FillResults(*element);
  if (kind == kStraight)
    AddLinePage();
  else
    AddArcPage();
  const int result = CreateOrRefill(page, false);
  // The owner refused the show (result -1), so nothing more is set on the sheet.
  if (result < 0) return 0;
  const int number = m_firstCopy.ElementNumber();
  SetCaption(page->m_captionText + platform::FormatString("%d", number));
  page->Enable(page->Buttons().previous, true);
  page->Enable(page->Buttons().next, true);
  // For example, with first 1, last 5 and number 1, Previous is disabled and Next stays enabled.
  if (number <= m_firstElementNumber) page->Enable(page->Buttons().previous, false);
  if (m_lastElementNumber <= number) page->Enable(page->Buttons().next, false);
  return result;
}

int CqDialogSheet::ShowTrans(CqPolyElement** element, TierTabElementSporop** tableElement,
                             int show) {
  if (!element || !tableElement || !show || !*element || !*tableElement || !m_transPage) return 0;
  DiscardPosted(kMsgDialogOk);
  CqDialogTransition* page = m_transPage;
  TierTabElementSporop* table = *tableElement;
  // A transition page already on show takes the new element as a fresh show
  // does: its element number, its navigation, the owner's notice.
  const bool showAgain = ActivePage() == page && page->Visible();
  TakeStations(*element, table, true);
  InitElement(&m_firstCopy, table);
  page->m_suppress = m_suppress;
  page->m_mask = m_mask;
  m_secondCopy.PrivateData(nullptr, 1);
  page->m_edited = table;
  m_edited = table;
  m_secondEdited = nullptr;
  page->m_firstElementNumber = m_firstElementNumber;
  page->m_lastElementNumber = m_lastElementNumber;
  // The length is shown in display units, rounded to the display step; the parameter is taken as
  // stored.
  page->m_length = dialogs::RoundToStep(page->InDisplayUnits(m_firstCopy.Length()->Get()),
                                        dialogs::kDisplayStep);
  page->m_parameter = m_firstCopy.TransParameter()->Get();
  // The shown values start equal to the edited ones.
  page->m_shownLength = page->m_length;
  page->m_shownParameter = page->m_parameter;
  page->FillTransitionResults(*element);
  AddTransPage();
  const int result = CreateOrRefill(page, showAgain);
  if (result < 0) return 0;
  SetCaption(page->m_captionText + platform::FormatString("%d", m_firstCopy.ElementNumber()));
  return result;
}

int CqDialogSheet::ShowRevTrans(int activeNumber, CqPolyElement** element1,
                                TierTabElementSporop** tableElement1, CqPolyElement** element2,
                                TierTabElementSporop** tableElement2, int show) {
  if (!element1 || !tableElement1 || !element2 || !tableElement2 || !show) return 0;
  if (!*element1 || !*tableElement1 || !*element2 || !*tableElement2) return 0;
  if (!m_revPage1 || !m_revPage2) return 0;
  DiscardPosted(kMsgDialogOk);
  TierTabElementSporop* table1 = *tableElement1;
  TierTabElementSporop* table2 = *tableElement2;
  TakeStations(*element1, table1, true);
  TakeStations(*element2, table2, true);
  InitElement(&m_firstCopy, table1);
  InitElement(&m_secondCopy, table2);
  m_revPage1->m_edited = table1;
  m_revPage1->m_firstElementNumber = m_firstElementNumber;
  // The two pages show consecutive elements. For example, with first 3 and last 10, page 1 covers
  // 3..9 and page 2 covers 4..10.
  m_revPage1->m_lastElementNumber = m_lastElementNumber - 1;
  m_revPage2->m_edited = table2;
  m_revPage2->m_firstElementNumber = m_firstElementNumber + 1;
  m_revPage2->m_lastElementNumber = m_lastElementNumber;
  m_edited = table1;
  m_secondEdited = table2;
  struct Side {
    CqDialogTransition* page;
    CqPolyElement* copy;
    CqPolyElement* element;
  } const sides[] = {{m_revPage1, &m_firstCopy, *element1}, {m_revPage2, &m_secondCopy, *element2}};
  for (const Side& side : sides) {
    // Here the length is converted but not rounded to the display step.
    side.page->m_length = side.page->InDisplayUnits(side.copy->Length()->Get());
    side.page->m_parameter = side.copy->TransParameter()->Get();
    side.page->m_shownLength = side.page->m_length;
    side.page->m_shownParameter = side.page->m_parameter;
    side.page->FillTransitionResults(side.element);
  }
  AddRevTransPage();
  // An open sheet shows its active page again, so that it takes its new
  // element.
  const int result = CreateOrRefill(static_cast<ElementPage*>(ActivePage()), true);
  if (result < 0) return 0;
  SetCaption(std::string(kReverseCaption) +
             platform::FormatString("%d", m_firstCopy.ElementNumber()) + " and " +
             platform::FormatString("%d", m_secondCopy.ElementNumber()));
  // Page 0 shows the first element; any other activeNumber selects page 1.
  SetActivePage(activeNumber == m_firstCopy.ElementNumber() ? 0 : 1);
  return result;
}

// The new pages are added behind the old ones and activated before the old ones are removed from
// the front. For example, one old page plus two reverse pages gives 3 pages, active index 1; then
// one page is removed.
void CqDialogSheet::SwapTo(ElementPage* page, int keep) {
  SetFocus();
  SetRedraw(false);
  AddPage(page);
  if (keep == 2) AddPage(m_revPage2);
  // The new page first becomes the active one, so that removing the old
  // pages shows none of them again: their elements may be gone already.
  SetActivePage(PageCount() - keep);
  RemovePageSheet(keep);
  SetRedraw(true);
  Invalidate();
}

void CqDialogSheet::AddLinePage() {
  // An empty sheet just gains the page; otherwise the pages are swapped unless the caption already
  // names this kind.
  if (PageCount() == 0)
    AddPage(m_linePage);
  else if (!CaptionHas("Straight Line"))
    SwapTo(m_linePage, 1);
}

void CqDialogSheet::AddArcPage() {
  if (PageCount() == 0)
    AddPage(m_arcPage);
  else if (!CaptionHas("Curve") || CaptionHas("Transition"))
    SwapTo(m_arcPage, 1);
}

void CqDialogSheet::AddTransPage() {
  if (PageCount() == 0)
    AddPage(m_transPage);
  else if (!CaptionHas("Transition Curve") || CaptionHas("Reverse"))
    SwapTo(m_transPage, 1);
}

void CqDialogSheet::AddRevTransPage() {
  if (PageCount() == 0) {
    AddPage(m_revPage1);
    AddPage(m_revPage2);
  } else if (!CaptionHas("Reverse Transition Curve")) {
    SwapTo(m_revPage1, 2);
  }
}

void CqDialogSheet::RemovePageSheet(int keep) {
  // Removes from index 0 until only keep pages remain or none are left; a keep of at least the
  // count removes nothing.
  for (int count = PageCount() - keep; count > 0 && PageCount() > 0; --count) RemovePage(0);
}

void CqDialogSheet::FlagWritten(dialogs::PointPage* page, CqPolyElement* element,
                                CqPolyElement* copy) {
  // kFlagChanged is set when the written element no longer equals the copy taken at show time.
  m_resultFlags = kFlagWritten;
  if (!Compare(copy, element)) m_resultFlags |= kFlagChanged;
  // The page's choice of segment type goes into the element's segment
  // type; private data of any other class is not a text to write.
  SegmentType* text = SegmentOf(element);
  if (!text) return;
  if (!page->m_segmentText.empty()) text->Init(page->m_segmentText.c_str());
  // The segment type is compared only when nothing else differs, since the changed flag is already
  // set otherwise.
  if (m_resultFlags == kFlagWritten && !text->Lik(m_segmentText.Get()))
    m_resultFlags |= kFlagChanged;
}

platform::LRESULT CqDialogSheet::OnDialogOK(platform::WPARAM wParam, platform::LPARAM reason) {
  // wParam carries the element kind; lParam is the reason, passed on to the owner.
  int kind = static_cast<int>(wParam);
  // The owner may delete the sheet when it is asked to close it or told of
  // the write: nothing more is done then.
  if (reason == kReasonConfirmed && !Send(kMsgCloseRequest)) return 0;
  if (!Send(kMsgAboutToWrite)) return 0;
  CqPolyElement* edited = m_edited;
  int navigation = dialogs::kNavigateNone;
  // Both points are written with height 0; the lambda uses the pointer held at the time of this
  // message.
  auto writePoints = [edited](dialogs::PointPage* page) {
    const DT_Punkt start(page->m_firstNorth, page->m_firstEast, 0.0);
    const DT_Punkt end(page->m_secondNorth, page->m_secondEast, 0.0);
    edited->StartPoint(&start);
    edited->EndPoint(&end);
  };
  auto writeTransition = [](CqDialogTransition* page, CqPolyElement* element) {
    const DT_Double parameter(page->m_parameter);
    const DT_Double length(page->InMetres(page->m_length));
    element->TransParameter(&parameter);
    element->Length(&length);
  };
  if (kind == kStraight) {
    if (!m_linePage) return 0;
    if (edited) {
      writePoints(m_linePage);
      FlagWritten(m_linePage, edited, &m_firstCopy);
    }
    navigation = m_linePage->m_navigation;
  } else if (kind == kArc) {
    if (!m_arcPage) return 0;
    // The radius is converted to metres and given sign -1 for a left curve, 1 otherwise. The same
    // radius becomes both start and end radius.
    DT_Double radius(m_arcPage->InMetres(m_arcPage->m_radius));
    radius.SnuFortegn(m_arcPage->m_leftCurved ? -1 : 1);
    if (edited) {
      edited->StartRadius(&radius);
      edited->EndRadius(&radius);
      writePoints(m_arcPage);
      FlagWritten(m_arcPage, edited, &m_firstCopy);
    }
    navigation = m_arcPage->m_navigation;
  } else if (kind == kTransition) {
    // The page cannot tell a reverse transition apart, so the caption decides, and the owner is
    // told kReverseTransition.
    if (CaptionHas("Reverse Transition")) {
      kind = kReverseTransition;
      if (!m_revPage1 || !m_revPage2) return 0;
      CqPolyElement* second = m_secondEdited;
      if (edited && second) {
        writeTransition(m_revPage1, edited);
        writeTransition(m_revPage2, second);
        m_resultFlags = kFlagWritten;
        if (!Compare(&m_firstCopy, edited) || !Compare(&m_secondCopy, second))
          m_resultFlags |= kFlagChanged;
      }
      // Page 1's navigation wins when it is set; otherwise page 2's is used.
      navigation = m_revPage1->m_navigation ? m_revPage1->m_navigation : m_revPage2->m_navigation;
    } else {
      if (!m_transPage) return 0;
      if (edited) {
        writeTransition(m_transPage, edited);
        m_resultFlags = kFlagWritten;
        if (!Compare(&m_firstCopy, edited)) m_resultFlags |= kFlagChanged;
      }
      navigation = m_transPage->m_navigation;
    }
  } else {
    return 0;
  }
  // Navigation flags are added even when nothing was written.
  if (navigation == dialogs::kNavigatePrevious) m_resultFlags |= kFlagPrevious;
  if (navigation == dialogs::kNavigateNext) m_resultFlags |= kFlagNext;
  // Posted, not sent, so the owner acts after this handler has returned.
  if (m_owner) m_owner->PostMessage(kMsgWrittenBack, static_cast<platform::WPARAM>(kind), reason);
  return 0;
}

void CqDialogSheet::ClearPagePointers(int kind) {
  if (kind == kStraight && m_linePage) m_linePage->m_edited = nullptr;
  if (kind == kArc && m_arcPage) m_arcPage->m_edited = nullptr;
  if (kind != kTransition) return;
  // A transition kind covers both reverse pages when the caption shows a reverse transition.
  if (CaptionHas("Reverse Transition")) {
    if (m_revPage1) m_revPage1->m_edited = nullptr;
    if (m_revPage2) m_revPage2->m_edited = nullptr;
  } else if (m_transPage) {
    m_transPage->m_edited = nullptr;
  }
}

void CqDialogSheet::Abandon(int kind) {
  // Clears every pointer to the host's elements and drops any posted OK, so no later write can
  // reach an element the host is about to delete or replace.
  m_edited = nullptr;
  m_secondEdited = nullptr;
  ClearPagePointers(kind);
  DiscardPosted(kMsgDialogOk);
}

platform::LRESULT CqDialogSheet::OnDialogCANCEL(platform::WPARAM kind, platform::LPARAM lParam) {
  // A cancel reports no write and no navigation.
  m_resultFlags = 0;
  Abandon(static_cast<int>(kind));
  Send(kMsgCancelled, kind, lParam);
  return 0;
}

platform::LRESULT CqDialogSheet::OnDialogDEL(platform::WPARAM kind, platform::LPARAM lParam) {
  // The host deletes or moves on from the element it is told of: the sheet
  // lets it go first.
  Abandon(static_cast<int>(kind));
  Send(kMsgDelete, kind, lParam);
  return 0;
}

platform::LRESULT CqDialogSheet::OnDialogTRANS(platform::WPARAM wParam, platform::LPARAM lParam) {
  // Of the visible transition pages with a number, the last in this order wins.
  for (CqDialogTransition* page : {m_transPage, m_revPage1, m_revPage2})
    if (page && page->Visible() && page->m_elementNumber >= 0)
      m_transElementNumber = page->m_elementNumber;
  Send(kMsgTransitionShown, wParam, lParam);
  return 0;
}

platform::LRESULT CqDialogSheet::OnDialogNEXTPREV(platform::WPARAM, platform::LPARAM) {
  // Only announces the message in a box; nothing else is done.
  platform::MessageBox("WM_DIALOG_NEXTPREV", "", platform::MB_OK);
  return 0;
}

platform::LRESULT CqDialogSheet::OnDialogCAL(platform::WPARAM, platform::LPARAM) {
  platform::MessageBox("WM_DIALOG_CAL", "", platform::MB_OK);
  return 0;
}

void CqDialogSheet::OnClose() {
  // The host decides when the sheet goes.
  Send(kMsgCloseRequest);
}

void CqDialogSheet::ShowCloseButton(int close) {
  if (!Exists()) return;
  for (ElementPage* page : std::initializer_list<ElementPage*>{m_linePage, m_arcPage, m_revPage1,
                                                               m_revPage2, m_transPage}) {
    if (!page || !page->Exists()) continue;
    // In Close mode the Cancel button reads Close and Calculate is disabled; in Cancel mode
    // Calculate is enabled.
    page->SetText(platform::kIdCancel, close ? dialogs::kCloseText : dialogs::kCancelText);
    page->Enable(page->Buttons().calculate, close == 0);
    return;
  }
}

platform::LRESULT CqDialogSheet::WindowProc(unsigned message, platform::WPARAM wParam,
                                            platform::LPARAM lParam) {
  // The pages' own messages go to their handlers; every other message goes to the base sheet.
  switch (message) {
    case kMsgDialogOk:
      return OnDialogOK(wParam, lParam);
    case kMsgDialogCancel:
      return OnDialogCANCEL(wParam, lParam);
    case kMsgDialogNextPrevious:
      return OnDialogNEXTPREV(wParam, lParam);
    case kMsgDialogCalculate:
      return OnDialogCAL(wParam, lParam);
    case kMsgDialogDelete:
      return OnDialogDEL(wParam, lParam);
    case kMsgDialogTransition:
      return OnDialogTRANS(wParam, lParam);
    default:
      return PropertySheet::WindowProc(message, wParam, lParam);
  }
}
