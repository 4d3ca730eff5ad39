// Elemsheet: each element dialog created, run by the default runner (which
// presses OK) or called once, and deleted, as the host does; the sheet shows
// a tier-table element that the exchange library read, and a front end moves
// a feature code between the organiser's lists by drag and drop, through the
// public headers alone.
#include <base/DT_IntListe.h>
#include <dialogs/CqDialogModal.h>
#include <dialogs/CqDialogSheet.h>
#include <dialogs/CqDialogThemeCodes.h>
#include <dialogs/CqDialogVertical.h>
#include <dialogs/CqDragListBox.h>
#include <dialogs/CqElementData.h>
#include <dialogs/ElementPageIds.h>
#include <exchange/LandXml.h>
#include <geometry/CqPolyLine.h>
#include <platform/dialog.h>
#include <platform/window.h>
#include <survey/TierTabElementSporop.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "check.h"

namespace {

// The host's window: it records the messages of the sheet.
class Owner : public platform::Window {
 public:
  std::vector<unsigned> received;

 protected:
  platform::LRESULT WindowProc(unsigned message, platform::WPARAM, platform::LPARAM) override {
    received.push_back(message);
    return 0;
  }
};

// A straight read from LandXML into the host's alignment of tier-table
// elements, shown on the sheet; a spin click moves its second point, which
// the sheet writes into the host's element.
bool ShowTierTableElement(const std::string& folder) {
  const std::string path = folder + "/dialogs_straight.xml";
  {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n<LandXML version=\"1.1\"><Units><Metric "
           "linearUnit=\"meter\" angularUnit=\"radians\"/></Units><Alignments><Alignment "
           "name=\"A\" length=\"100\" staStart=\"0\"><CoordGeom><Line><Start>0 0</Start>"
           "<End>100 0</End></Line></CoordGeom></Alignment></Alignments></LandXML>\n";
  }
  CString name(path.c_str());
  CqPolyLine alignment(1);
  DT_Nodeliste vertical(1);
  if (railex_GetLandXMLAlignment(name, &alignment, &vertical) != 1) return false;
  CqPolyElement* calculated = static_cast<CqPolyElement*>(alignment.AktiverForste());
  TierTabElementSporop* table = TierTabElementSporop::From(calculated);
  if (!table) return false;
  const DT_Punkt before = *table->EndPoint();

  Owner owner;
  CqDialogSheet sheet("Elements", &owner);
  if (sheet.ShowLine(&calculated, &table, 1) != 1) return false;
  platform::PropertyPage* page = sheet.ActivePage();
  if (!page || page->TemplateId() != dialogs::LinePageIds::kTemplateId) return false;
  page->SpinClick(dialogs::LinePageIds::kSecondSpin, true);
  sheet.PumpMessages();
  owner.PumpMessages();
  // One step sideways off the straight, which runs north.
  const DT_Punkt& after = *table->EndPoint();
  return owner.received.size() == 2 && owner.received[1] == CqDialogSheet::kMsgWrittenBack &&
         sheet.m_resultFlags == (CqDialogSheet::kFlagWritten | CqDialogSheet::kFlagChanged) &&
         std::fabs(after[0] - before[0]) < 1e-9 && std::fabs(after[1] - before[1]) > 0.005;
}

constexpr int kOrganiserLists[] = {CqDialogThemeCodes::kUnplacedList, CqDialogThemeCodes::kLeftList,
                                   CqDialogThemeCodes::kCentreList, CqDialogThemeCodes::kRightList};

// The front end's window under a point of the organiser (dialog pixels).
platform::Window* WindowAt(CqDialogThemeCodes& codes, platform::Point point) {
  for (const int id : kOrganiserLists)
    if (codes.Control(id)->place.Contains(point)) return codes.ListBox(id);
  return &codes;
}

// The organiser run by a front end: the code 10 is dragged from the codes
// not yet placed onto the left group's list, then OK.
int DragTenToTheLeft(platform::Dialog& dialog) {
  auto& codes = static_cast<CqDialogThemeCodes&>(dialog);
  codes.OnInitDialog();
  codes.ShowWindow(true);
  const platform::DialogControl* left = codes.Control(CqDialogThemeCodes::kLeftList);
  const platform::Point drop{left->place.left + 20, left->place.top + 20};
  // Wherever the drag goes, the window under it takes it when it is a drag
  // list.
  const platform::DragRunner previous =
      platform::SetDragRunner([&codes, drop](platform::DataSource& data, int allowed) {
        auto* list = dynamic_cast<CqDragListBox*>(WindowAt(codes, drop));
        if (!list) return platform::kDropNone;
        const platform::Rect box = codes.Control(list->Id())->place;
        return platform::DragOnto(list->Target(), data, allowed, 0,
                                  {drop.x - box.left, drop.y - box.top});
      });
  const platform::DialogControl* from = codes.Control(CqDialogThemeCodes::kUnplacedList);
  const platform::Rect item = from->ItemRect(0);
  const platform::Point press{item.left + 2, item.top + 2};
  WindowAt(codes, press)
      ->SendMessage(
          platform::kWmLButtonDown, platform::kMkLButton,
          platform::MakePointParam(press.x - from->place.left, press.y - from->place.top));
  platform::SetDragRunner(previous);
  codes.OnOK();
  return codes.Result();
}

bool DragThroughThePublicHeaders() {
  DT_IntListe unplaced(1), left(1), centre(1), right(1);
  unplaced.LeggTil(new DT_Int(10));
  unplaced.LeggTil(new DT_Int(20));
  CqDialogThemeCodes codes;
  codes.InitLists(&unplaced, &left, &centre, &right);
  const platform::DialogRunner previous = platform::SetDialogRunner(DragTenToTheLeft);
  const int result = codes.DoModal();
  platform::SetDialogRunner(previous);
  DT_Int* moved = nullptr;
  return result == platform::kIdOk && unplaced.Antall() == 1 && left.Antall() == 1 &&
         left.GetIndex(&moved, 0) && moved && moved->Get() == 10;
}

}  // namespace

void UseDialogs(const std::string& folder) {
  NewCallDelete(
      new CqDialogModal(),
      [](CqDialogModal& o) {
        o.InitValues(10.0, 2.5, 1000.0, 3);
        double station = 0, height = 0, radius = 0;
        o.GetValues(station, height, radius);
        return station == 10.0 && height == 2.5 && radius == 1000.0;
      },
      "CqDialogModal");
  NewCallDelete(
      new CqDialogRef(),
      [](CqDialogRef& o) {
        o.InitValues(10.0, 100.0, 200.0, 3);
        double station = 0, east = 0, north = 0;
        o.GetValues(station, east, north);
        return station == 10.0 && east == 100.0 && north == 200.0;
      },
      "CqDialogRef");
  NewCallDelete(
      new CqDialogSheet("Element", nullptr),
      // No element given: nothing to show, the sheet makes no window.
      [](CqDialogSheet& o) { return o.ShowLine(nullptr, nullptr, 1) == 0; }, "CqDialogSheet");
  Check(ShowTierTableElement(folder), "CqDialogSheet::ShowLine with a tier-table element");
  NewCallDelete(
      new CqDialogThemeCodes(),
      [](CqDialogThemeCodes& o) {
        DT_IntListe unplaced(1), left(1), centre(1), right(1);
        o.InitLists(&unplaced, &left, &centre, &right);
        return o.DoModal() == 1;
      },
      "CqDialogThemeCodes");
  Check(DragThroughThePublicHeaders(), "CqDialogThemeCodes drag and drop by a front end");
  NewCallDelete(
      new CqDialogVertical(),
      [](CqDialogVertical& o) {
        o.SetMeasureSystem(0);
        return o.ShowLine(nullptr, nullptr, 1) == 0;
      },
      "CqDialogVertical");
  NewCallDelete(
      new CqElementData(),
      // No element given: only the host's two statistics are shown.
      [](CqElementData& o) {
        o.SetMeasureSystem(2);
        TierTabElementSporop** none = nullptr;
        TierTabElementSporop* noElement = nullptr;
        return o.ShowData(none, none, 2, 1.0, 1.0, 1) == 0 &&
               o.ShowData(noElement, noElement, 2, 1.0, 1.0, 1) == 0 &&
               o.ShowData(1.0, 2.5, 1) == 1;
      },
      "CqElementData");
}
