/*
 * Keeps a chain of polyline elements in a node list and works on it as one alignment: walking and
 * activating elements, stationing, projecting points, renumbering, and copying to and from CAD
 * result buffers as pairs of text lines. Most walks move the list's own active node, and many
 * methods leave it at the head or past the end, so a caller must not expect the active element to
 * survive a call. m_current records the element the navigation methods last returned. The rest of
 * the state holds where the line came from, its drawing handle and entity name, and handles picked
 * from the drawing.
 */
#include <geometry/CqPolyLine.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include <base/CqResBuffer.h>
#include <base/Filnavn.h>
#include <geometry/CqTransElement.h>

#include "GeoInternal.h"

using namespace geometry;

namespace {

constexpr int kStringBuffer = RTSTR;  // CAD result-buffer type of a text
// An element whose values cannot be written as a TIT pair.
constexpr int kValueNotWritable = 2;
// Margin by which a station still belongs to an element beyond its ends.
constexpr double kStationMargin = 1e-8;

// Every node payload is taken to be a CqPolyElement; the cast does no check.
CqPolyElement* Elem(HovedObjekt* payload) { return static_cast<CqPolyElement*>(payload); }

// The suffix of an origin text: " * " (changed) or " = " and the name, or
// only " * " for a changed object without a name.
void AppendOrigin(Streng* text, const Streng& name, int changed) {
  if (name.Lengde() > 0) {
    text->Add(changed ? " * " : " = ");
    text->Add(const_cast<Streng&>(name).Get());
  } else if (changed) {
    text->Add(" * ");
  }
}

}  // namespace

// A new line has no origin, is unchanged and holds no private data; its entity name is all zero,
// which EntityName treats as unset.
CqPolyLine::CqPolyLine(int autoDelete)
    : DT_Nodeliste(autoDelete),
      m_origin(0),
      m_changed(0),
      m_length(0.0),
      m_mapCoord(1),
      m_privateData(nullptr),
      m_current(nullptr),
      m_initPoint(0.0, 0.0, 0.0),
      m_pickedHandles(1),
      m_entityName{{0, 0}, {0, 0}} {}

// The line owns whatever private object it holds at the end and deletes it here.
CqPolyLine::~CqPolyLine() {
  delete m_privateData;
  m_privateData = nullptr;
}

// A non-null object replaces the held one without deleting it; a null object with clear set only
// forgets the pointer. With null and no clear this is a plain query.
HovedObjekt* CqPolyLine::PrivateData(HovedObjekt* object, int clear) {
  if (object)
    m_privateData = object;
  else if (clear)
    m_privateData = nullptr;
  return m_privateData;
}

// --- navigation

CqPolyElement* CqPolyLine::HeadElem() { return m_current = Elem(Forste()); }
// Like HeadElem, each of these moves or reads the list and records the element it gives in
// m_current, which is null once a walk runs off either end.
CqPolyElement* CqPolyLine::TailElem() { return m_current = Elem(Siste()); }
CqPolyElement* CqPolyLine::ActiveElem() { return m_current = Elem(Aktiv()); }
CqPolyElement* CqPolyLine::PrivElem() { return m_current = Elem(Forrige()); }
CqPolyElement* CqPolyLine::NextElem() { return m_current = Elem(Neste()); }
CqPolyElement* CqPolyLine::ActivateHead() { return m_current = Elem(AktiverForste()); }
CqPolyElement* CqPolyLine::ActivateTail() { return m_current = Elem(AktiverSiste()); }
CqPolyElement* CqPolyLine::ActivateNext() { return m_current = Elem(AktiverNeste()); }
CqPolyElement* CqPolyLine::ActivatePrev() { return m_current = Elem(AktiverForrige()); }

// Matches by pointer identity; if the element is not in the list the walk runs past the end and
// both the active node and m_current end up null.
CqPolyElement* CqPolyLine::ActivateElem(CqPolyElement* element) {
  if (!element) return nullptr;
  HovedObjekt* e = AktiverForste();
  while (e && e != element) e = AktiverNeste();
  return m_current = Elem(e);
}

// The first element with the number wins, so later pieces that share it are never reached.
CqPolyElement* CqPolyLine::ActivateElem(int number) {
  if (Antall() == 0) return nullptr;
  HovedObjekt* e = AktiverForste();
  while (e && Elem(e)->ElementNumber() != number) e = AktiverNeste();
  return m_current = Elem(e);
}

// The first element whose station range, widened by the margin and tested with kTol, holds the
// station is chosen. With elements 100–200 and 200–300, station 200 falls in both and gives the
// first.
CqPolyElement* CqPolyLine::ActivateElem(DT_Double* station) {
  if (!station || Antall() == 0) return m_current = nullptr;
  const double s = station->Get();
  HovedObjekt* e = AktiverForste();
  while (e && !(geomhelp::MindreEnn(Elem(e)->StartSTA()->Get(), s + kStationMargin, kTol) &&
                geomhelp::StorreEnn(Elem(e)->EndSTA()->Get(), s - kStationMargin, kTol)))
    e = AktiverNeste();
  return m_current = Elem(e);
}

// An out-of-range index clears m_current and returns null.
CqPolyElement* CqPolyLine::ActivateIndex(int index, int /*fromFirst*/) {
  m_current = nullptr;
  if (index < 0 || index >= Antall()) return nullptr;
  // Whichever walk the caller asks for ends on the node at the index; the
  // list's own index table reaches it without walking.
  return m_current = Elem(DT_Nodeliste::GetIndex(index));
}

// Gives the active element and then moves on, so AktiverForste followed by repeated GetNext visits
// every element once, stopping when nothing is active.
int CqPolyLine::GetNext(CqPolyElement** element) {
  if (!element) return ErrorKode(-1);
  HovedObjekt* e = Aktiv();
  if (!e) return ErrorKode(-2);
  *element = Elem(e);
  AktiverNeste();
  return 1;
}

// The backward twin of GetNext: gives the active element and then steps to the one before it.
int CqPolyLine::GetPriv(CqPolyElement** element) {
  if (!element) return ErrorKode(-1);
  HovedObjekt* e = Aktiv();
  if (!e) return ErrorKode(-2);
  *element = Elem(e);
  AktiverForrige();
  return 1;
}

// Reads through the index table and leaves the active node where it was.
int CqPolyLine::GetIndex(CqPolyElement** element, int index) {
  if (!element) return ErrorKode(-1);
  HovedObjekt* e = DT_Nodeliste::GetIndex(index);
  if (!e) return ErrorKode(-2);
  *element = Elem(e);
  return 1;
}

// --- state and attributes

int CqPolyLine::Changed(int value) {
  // Values other than 0 and 1 leave the flag alone, so any other value makes this a query.
  if (value == 0 || value == 1) m_changed = value;
  return m_changed;
}

// Non-zero flags replace the stored origin. The text is built from the first bit that is set,
// tested in the order drawing, file, Lirum; with none of them set the text comes back empty.
int CqPolyLine::InitiatedFrom(Streng* text, int flags) {
  if (flags != 0) m_origin = flags;
  Streng origin;
  if (m_origin & kFromDrawing) {
    origin.Init(GetTekstNr(72665, "TiTab (tegning)"));
    AppendOrigin(&origin, m_lirumData, m_changed);
  } else if (m_origin & (kFromFile | kFromLinFile)) {
    origin.Init(GetTekstNr(72666, "TiTab (fil)"));
    AppendOrigin(&origin, m_fileName, m_changed);
  } else if (m_origin & kFromLirum) {
    origin.Init(GetTekstNr(72667, "TiTab (Lirum)"));
    AppendOrigin(&origin, m_lirumData, m_changed);
  }
  if (text) text->Init(&origin);
  return m_origin;
}

// With set, the name is stored in upper case and decides the origin, so "c:\data\road.lin" becomes
// a LIN-file origin and "road.txt" a plain file origin. Without set, the stored name is copied out
// instead.
int CqPolyLine::InitiatedFromFile(Streng* name, int set) {
  if (name && set) {
    m_fileName.Init(static_cast<const Streng*>(name));
    m_fileName.UpStr();
    // The extension of the file-name part decides, whatever its case; a name
    // that is only ".LIN" has no extension.
    Filnavn file(static_cast<const Streng*>(&m_fileName));
    const bool lin = file.Ext()->Lik(".LIN") && file.Navn()->Lengde() > 0;
    m_origin = lin ? kFromLinFile : kFromFile;
  } else if (name) {
    name->Init(static_cast<const Streng*>(&m_fileName));
  }
  return (m_origin & (kFromFile | kFromLinFile)) ? 1 : 0;
}

// On an empty list the asked-for values are first set to 0 and then the error code is returned.
int CqPolyLine::GetStartEndStation(DT_Double* start, DT_Double* end) {
  if (start) {
    start->Init(0.0);
    HovedObjekt* first = Forste();
    if (!first) return ErrorKode(1);
    start->Init(Elem(first)->StartSTA());
  }
  if (end) {
    end->Init(0.0);
    HovedObjekt* last = Siste();
    if (!last) return ErrorKode(2);
    end->Init(Elem(last)->EndSTA());
  }
  return 1;
}

// The box is built from the start and end points of each element. On an empty list min stays at
// 1.7e308 and max at -1.7e308 on every axis.
int CqPolyLine::GetMaxMinCoord(DT_Punkt* min, DT_Punkt* max) {
  double lo[3] = {1.7e308, 1.7e308, 1.7e308};
  double hi[3] = {-1.7e308, -1.7e308, -1.7e308};
  AktiverForste();
  CqPolyElement* e = nullptr;
  while (GetNext(&e)) {
    for (const DT_Punkt* p : {e->StartPoint(), e->EndPoint()}) {
      for (int i = 0; i < 3; ++i) {
        if ((*p)[i] > hi[i]) hi[i] = (*p)[i];
        if ((*p)[i] < lo[i]) lo[i] = (*p)[i];
      }
    }
  }
  if (min) min->Init(lo[0], lo[1], lo[2]);
  if (max) max->Init(hi[0], hi[1], hi[2]);
  return 1;
}

// Both lists are walked in step and their active nodes move. Elements are compared with a
// tolerance of 0.01, and the index of the first pair that differs is passed to the error code.
int CqPolyLine::Equal(CqPolyLine* other, int mode) {
  if (!other) return ErrorKode(-1);
  if (other->Antall() != Antall()) return ErrorKode(-2);
  HovedObjekt* mine = AktiverForste();
  HovedObjekt* theirs = other->AktiverForste();
  for (int index = 0; mine && theirs; ++index) {
    if (!Elem(mine)->Equal(Elem(theirs), mode, 0.01, false, false)) return ErrorKode(index);
    mine = AktiverNeste();
    theirs = other->AktiverNeste();
  }
  return 1;
}

// The coordinate flag toggles only when every element has swapped; a failing element ends the walk
// with the flag untouched.
int CqPolyLine::SubstituteXYCoord() {
  AktiverForste();
  CqPolyElement* e = nullptr;
  while (GetNext(&e))
    if (!e->SubstituteXYCoord()) return 0;
  m_mapCoord = m_mapCoord == 0 ? 1 : 0;
  return 1;
}

namespace {
// Whether every element is of a kind the test accepts; the active element
// is made active again afterwards.
template <typename Test>
int AllElements(CqPolyLine* line, Test accepts) {
  // An empty line gives an error code instead of a yes or no. Restoring the active element walks
  // the list again, and with no active element at the start the walk's last position is kept.
  if (line->GetCount() == 0) return line->ErrorKode(1);
  CqPolyElement* active = static_cast<CqPolyElement*>(line->Aktiv());
  int result = 1;
  for (HovedObjekt* e = line->AktiverForste(); e; e = line->AktiverNeste()) {
    if (!accepts(static_cast<CqPolyElement*>(e)->ElementType())) {
      result = 0;
      break;
    }
  }
  if (active) line->ActivateElem(active);
  return result;
}
}  // namespace

int CqPolyLine::LinesOnly() {
  return AllElements(this, [](int type) { return type == CqPolyElement::kStraight; });
}

int CqPolyLine::ArcsOnly() {
  return AllElements(this, [](int type) {
    return type == CqPolyElement::kArc || type == CqPolyElement::kParameterArc;
  });
}

// --- drawing link

int CqPolyLine::GetHandle(Streng* handle) {
  // An empty handle or the text "0" both count as having no handle.
  if (m_handle.Lengde() == 0 || m_handle.Lik("0")) return ErrorKode(1);
  if (handle) handle->Init(static_cast<const Streng*>(&m_handle));
  return 1;
}

int CqPolyLine::SetHandle(Streng* handle) {
  if (!handle) return ErrorKode(-1);
  m_handle.Init(static_cast<const Streng*>(handle));
  return 1;
}

int CqPolyLine::GetInitPoint(DT_Punkt* point) {
  if (!point) return ErrorKode(-1);
  point->Init(&m_initPoint);
  return 1;
}

int CqPolyLine::SetInitPoint(DT_Punkt* point) {
  if (!point) return ErrorKode(-1);
  m_initPoint.Init(point);
  return 1;
}

int CqPolyLine::SetEntName(int32_t first[2], int32_t second[2]) {
  // Either array may be null and then leaves its half of the name as it was; only when both are
  // null is nothing written.
  if (!first && !second) return 0;
  if (first) std::memcpy(m_entityName[0], first, sizeof m_entityName[0]);
  if (second) std::memcpy(m_entityName[1], second, sizeof m_entityName[1]);
  return 1;
}

int CqPolyLine::EntityName(int32_t first[2], int32_t second[2]) {
  // When all four stored values are zero the name counts as unset.
  if (m_entityName[0][0] == 0 && m_entityName[0][1] == 0 && m_entityName[1][0] == 0 &&
      m_entityName[1][1] == 0)
    return ErrorKode(1);
  // Both arrays are written: a missing one is refused rather than written.
  if (!first || !second) return ErrorKode(-1);
  std::memcpy(first, m_entityName[0], sizeof m_entityName[0]);
  std::memcpy(second, m_entityName[1], sizeof m_entityName[1]);
  return 1;
}

int CqPolyLine::ResetPickedHandles() {
  // Empties the list of handles gathered by StoreHandle.
  m_pickedHandles.SlettAlleIListen(1);
  return 1;
}

// Hands out the line's own list, so the caller sees later changes to it and must not delete it.
int CqPolyLine::PickedHandles(StrengListe** list) {
  if (!list) return ErrorKode(-1);
  *list = &m_pickedHandles;
  return 1;
}

int CqPolyLine::StoreHandle(CqPolyLine* from) {
  Streng handle;
  // With no line given, the line's own handle is the one stored; a line without a handle adds
  // nothing.
  if (!(from ? from : this)->GetHandle(&handle)) return 0;
  return m_pickedHandles.LeggTilStreng(handle.Get());
}

// --- elements and result buffers

int CqPolyLine::AddElement(CqPolyElement* element) {
  if (!element) return ErrorKode(-1);
  LeggTil(element);
  return 1;
}

int CqPolyLine::AddNewElement(Streng* line1, Streng* line2) {
  if (!line1 || !line2) return ErrorKode(-1);
  // The new element is appended to the end of the list.
  auto* e = new (std::nothrow) CqPolyElement();
  if (!e) return ErrorKode(-2);
  e->Init(line1, line2);
  LeggTil(e);
  return 1;
}

int CqPolyLine::PLine2ResBuff(CqResBuffer* buffer, int append, int fixedFormat) {
  if (!buffer) return ErrorKode(-1);
  // Every pair is made before any is added: an element that cannot be
  // written leaves the buffer as it was, never with a pair missing.
  std::vector<Streng> lines;
  // Each element gives exactly two text lines.
  lines.reserve(static_cast<size_t>(Antall()) * 2);
  AktiverForste();
  CqPolyElement* e = nullptr;
  while (GetNext(&e)) {
    Streng line1, line2;
    // fixedFormat picks format 10 instead of 11 for the TIT text.
    if (!e->GetLinesTIT(&line1, &line2, fixedFormat ? 10 : 11)) return ErrorKode(kValueNotWritable);
    lines.push_back(line1);
    lines.push_back(line2);
  }
  // The buffer is cleared only once every pair is ready.
  if (!append) buffer->SlettListen(nullptr);
  for (Streng& line : lines) buffer->Add(kStringBuffer, &line);
  return 1;
}

int CqPolyLine::ResBuff2PLine(CqResBuffer* buffer, int append) {
  if (!buffer) return ErrorKode(-1);
  // Without append the current elements are deleted before reading.
  if (!append) SlettAlleIListen(1);
  // The strings of type 5005 in chain order, taken in pairs; one walk of the
  // chain instead of a search from its head for every string. A buffer of
  // that type that holds no text ends the reading, as a failed read does.
  Streng first;
  bool haveFirst = false;
  for (const resbuf* rb = buffer->Forste(); rb; rb = rb->rbnext) {
    if (rb->restype != kStringBuffer) continue;
    if (rb->valtype != RTSTR) break;
    // A null string pointer is read as empty text.
    const char* text = rb->resval.rstring ? rb->resval.rstring : "";
    if (!haveFirst) {
      first.Init(text);
      haveFirst = true;
    } else {
      Streng second(text);
      AddNewElement(&first, &second);
      haveFirst = false;
    }
  }
  // An odd string at the end has no partner and is dropped, and an element that fails to build is
  // skipped without ending the read.
  return 1;
}

// --- stationing and projection

int CqPolyLine::PosAtStation(DT_Punkt* point, DT_Double* direction, DT_Double* station,
                             DT_Double* offset, CqPolyElement** element, int fromActive) {
  if (!point || !station) return ErrorKode(-1);
  if (Antall() == 0) return ErrorKode(1);
  // The element tests may write into point while failing, so the passed value is kept for
  // restoring when no element takes the station.
  const DT_Punkt passed(point);
  HovedObjekt* e = fromActive ? Aktiv() : nullptr;
  if (!e) e = AktiverForste();
  for (; e; e = AktiverNeste()) {
    if (Elem(e)->PosAtStation(point, direction, station, offset)) {
      if (element) *element = Elem(e);
      // After a hit from the head the active node moves past the found element; after a hit from
      // the active one it stays on it.
      if (!fromActive) AktiverNeste();
      return 1;
    }
  }
  point->Init(&passed);
  return 0;
}

int CqPolyLine::StationAtPos(DT_Punkt* point, DT_Double* station, DT_Double* offset, DT_Punkt* foot,
                             DT_Double* direction, CqPolyElement** element, int fromActive,
                             int firstHit) {
  if (!point || !station || Antall() == 0) return ErrorKode(-1);
  // Among all elements that accept the point the smallest absolute offset wins and the first of
  // equal offsets is kept; with offsets -3 and 2 the second wins and its offset 2 is returned. An
  // offset of at least kNoOffset never wins.
  double best = kNoOffset;
  int hits = 0;
  DT_Punkt query(point), hitFoot(0.0, 0.0, 0.0), bestFoot(0.0, 0.0, 0.0);
  DT_Double hitStation(0.0), hitOffset(0.0), hitDirection(0.0);
  double bestStation = 0.0, bestOffset = 0.0, bestDirection = 0.0;
  CqPolyElement* bestElement = nullptr;
  HovedObjekt* e = fromActive ? Aktiv() : nullptr;
  if (!e) e = AktiverForste();
  for (; e; e = AktiverNeste()) {
    // The query is reset for each element because a test may move it.
    query.Init(point);
    if (!Elem(e)->StationAtPos(&query, &hitStation, &hitOffset, &hitFoot, &hitDirection)) continue;
    if (std::fabs(hitOffset.Get()) < best) {
      best = std::fabs(hitOffset.Get());
      bestStation = hitStation.Get();
      bestOffset = hitOffset.Get();
      bestDirection = hitDirection.Get();
      bestFoot.Init(&hitFoot);
      bestElement = Elem(e);
    }
    ++hits;
    // With firstHit the first accepting element ends the search, whatever its offset.
    if (firstHit) break;
  }
  if (hits == 0) return 0;
  station->Init(bestStation);
  if (offset) offset->Init(bestOffset);
  if (foot) foot->Init(&bestFoot);
  if (direction) direction->Init(bestDirection);
  if (element) *element = bestElement;
  return 1;
}

// Walks every element from the head and gives the direction on the element nearest to the point.
int CqPolyLine::TangentAngleAtPos(DT_Punkt* point, DT_Double* direction) {
  if (!point || !direction) return ErrorKode(-1);
  DT_Double station(0.0), offset(0.0);
  if (!StationAtPos(point, &station, &offset, nullptr, direction, nullptr, 0, 0))
    return ErrorKode(1);
  return 1;
}

// The total is stored in a member, so the returned pointer stays valid but is overwritten by the
// next call; the walk leaves no element active.
DT_Double* CqPolyLine::GetLength() {
  double sum = 0.0;
  for (HovedObjekt* e = AktiverForste(); e; e = AktiverNeste()) sum += Elem(e)->Length()->Get();
  m_length.Init(sum);
  return &m_length;
}

// Stations run from start, or from the head's own start station, and each element adds its length:
// its old station span, or with useChord the plan distance for straights and Length for other
// kinds. A direction of 0 or less counts downwards, so start 1000 and a span of 50 give 1000 to
// 950.
void CqPolyLine::ResetSTA(DT_Double* start, int useChord, int direction) {
  if (Antall() == 0) return;
  double s = start ? start->Get() : Elem(Forste())->StartSTA()->Get();
  bool inTransition = false;
  int transitionNumber = 0;
  double transitionStart = 0.0, transitionEnd = 0.0;
  for (HovedObjekt* node = AktiverForste(); node; node = AktiverNeste()) {
    CqPolyElement* e = Elem(node);
    double step = 0.0;
    if (!useChord)
      step = e->EndSTA()->Get() - e->StartSTA()->Get();
    else if (e->ElementType() == CqPolyElement::kStraight)
      step = geomhelp::DistPlan(e->StartPoint()->Get(), e->EndPoint()->Get());
    else
      step = e->Length()->Get();
    DT_Double value(s);
    e->StartSTA(&value);
    // All pieces of one transition carry the stations of the whole curve,
    // measured from where its first piece begins.
    if (e->ClassType() == CqTransElement::kClassType &&
        e->ElementType() == CqPolyElement::kParameterArc) {
      auto* piece = static_cast<CqTransElement*>(e);
      // A new transition begins at the first parameter-arc piece or when the element number
      // changes. If its first piece begins at 1200 with a transition span of 80, every piece gets
      // 1200 to 1280 when counting upwards.
      if (!inTransition || piece->ElementNumber() != transitionNumber) {
        inTransition = true;
        transitionNumber = piece->ElementNumber();
        const double span = std::fabs(piece->TransEndSTA()->Get() - piece->TransStartSTA()->Get());
        transitionStart = s;
        transitionEnd = direction > 0 ? s + span : s - span;
      }
      DT_Double ts(transitionStart), te(transitionEnd);
      piece->TransStartSTA(&ts);
      piece->TransEndSTA(&te);
    }
    s = direction > 0 ? s + std::fabs(step) : s - std::fabs(step);
    value.Init(s);
    e->EndSTA(&value);
  }
  AktiverForste();
}

void CqPolyLine::ResetElemNumbers(int first, int step, int separate) {
  if (Antall() == 0) return;
  const DT_Double zero(0.0);
  auto dropTransition = [&zero](CqPolyElement* e) {
    e->TransParameter(&zero);
    e->TransStartRadius(&zero);
    e->TransEndRadius(&zero);
  };
  // Consecutive parameter-arc pieces that shared an old number share a new one unless separate is
  // set, which numbers each piece alone and drops its transition values. With first 10 and step
  // 10, straight, arc (old 5), arc (old 5), straight become 10, 20, 20, 30.
  int n = first;
  HovedObjekt* node = AktiverForste();
  CqPolyElement* e = Elem(node);
  int previousOld = e->ElementNumber();
  if (e->ElementType() == CqPolyElement::kParameterArc && separate) dropTransition(e);
  e->ElementNumber(n);
  for (node = AktiverNeste(); node; node = AktiverNeste()) {
    e = Elem(node);
    const int old = e->ElementNumber();
    if (e->ElementType() != CqPolyElement::kParameterArc) {
      n += step;
    } else if (separate) {
      n += step;
      dropTransition(e);
    } else if (old != previousOld) {
      n += step;
    }
    previousOld = old;
    e->ElementNumber(n);
  }
  AktiverForste();
}

void CqPolyLine::SetElemNumbersTo0() {
  // The walk leaves no element active.
  for (HovedObjekt* e = AktiverForste(); e; e = AktiverNeste()) Elem(e)->ElementNumber(0);
}

int CqPolyLine::InitElemDataAs0(CqPolyElement* element) {
  return element ? element->InitDataAs0() : 0;
}

CqPolyElement* CqPolyLine::GetNearestElem(DT_Punkt* point, DT_Double* direction,
                                          DT_Double* station) {
  // On a hit the point is moved onto the line at the foot, and the element becomes m_current.
  if (!point || Antall() == 0) return nullptr;
  DT_Double st(0.0), off(0.0), dir(0.0);
  DT_Punkt foot(0.0, 0.0, 0.0);
  CqPolyElement* hit = nullptr;
  if (!StationAtPos(point, &st, &off, &foot, &dir, &hit, 0, 0)) return nullptr;
  m_current = hit;
  point->Init(foot[0], foot[1], foot[2]);
  if (direction) direction->Init(&dir);
  if (station) station->Init(&st);
  return hit;
}

int CqPolyLine::IsNextElem(CqPolyElement* first, CqPolyElement* second, int mode) {
  if (!first || !second || Antall() == 0) return ErrorKode(-1);
  const int count = Antall();
  int beforeFirst = count, beforeSecond = count;
  // Each element is copied into a plain element so only the base values are compared, with a
  // tolerance of 0.01.
  CqPolyElement scratch;
  int index = 0;
  for (HovedObjekt* e = AktiverForste(); e && (beforeFirst == count || beforeSecond == count);
       e = AktiverNeste(), ++index) {
    // Compared on the base values, so that transition pieces compare alike.
    scratch.CqPolyElement::Init(Elem(e));
    if (beforeFirst == count && scratch.CqPolyElement::Equal(first, mode, 0.01, false, false))
      beforeFirst = index;
    if (beforeSecond == count && scratch.CqPolyElement::Equal(second, mode, 0.01, false, false))
      beforeSecond = index;
  }
  AktiverForste();
  // The index of the first element matching second must come after that of the first matching
  // first; the walk stops once both are found and then activates the head.
  if (beforeSecond <= beforeFirst) return ErrorKode(0);
  return 1;
}

// --- the outside data store

int CqPolyLine::InitFromLirum(Streng*, HovedObjekt*) { return 0; }
int CqPolyLine::ExportToLirum(Streng*, int, int, HovedObjekt*) { return 0; }

// --- Norwegian names

int CqPolyLine::ByttAlleXogYKoordinater() { return SubstituteXYCoord(); }
// These forward to the methods above with the same arguments; the two Lirum calls at the end
// ignore their last int.
int CqPolyLine::AddNyttElement(Streng* line1, Streng* line2) { return AddNewElement(line1, line2); }
int CqPolyLine::PosRetnIProfilAvsett(DT_Punkt* point, DT_Double* direction, DT_Double* station,
                                     DT_Double* offset, CqPolyElement** element, int fromActive) {
  return PosAtStation(point, direction, station, offset, element, fromActive);
}
int CqPolyLine::ProfilAvsettIPos(DT_Punkt* point, DT_Double* station, DT_Double* offset,
                                 DT_Punkt* foot, DT_Double* direction, CqPolyElement** element,
                                 int fromActive, int firstHit) {
  return StationAtPos(point, station, offset, foot, direction, element, fromActive, firstHit);
}
int CqPolyLine::GetNeste(CqPolyElement** element) { return GetNext(element); }
int CqPolyLine::GetForrige(CqPolyElement** element) { return GetPriv(element); }
DT_Double* CqPolyLine::Lengde() { return GetLength(); }
void CqPolyLine::SettNyKjeding(DT_Double* start, int useChord, int direction) {
  ResetSTA(start, useChord, direction);
}
void CqPolyLine::SettNyeElemNr(int first, int step, int separate) {
  ResetElemNumbers(first, step, separate);
}
CqPolyElement* CqPolyLine::AktiverDenne(CqPolyElement* element) { return ActivateElem(element); }
CqPolyElement* CqPolyLine::ElementMedElemNr(int number) { return ActivateElem(number); }
CqPolyElement* CqPolyLine::ElementMedProfilNr(DT_Double* station) { return ActivateElem(station); }
CqPolyElement* CqPolyLine::NaermesteElement(DT_Punkt* point, DT_Double* direction,
                                            DT_Double* station) {
  return GetNearestElem(point, direction, station);
}
int CqPolyLine::InitFromLirum(Streng* name, HovedObjekt* store, int) {
  return InitFromLirum(name, store);
}
int CqPolyLine::SaveToLirum(Streng* name, int a, int b, HovedObjekt* store, int) {
  return ExportToLirum(name, a, b, store);
}
