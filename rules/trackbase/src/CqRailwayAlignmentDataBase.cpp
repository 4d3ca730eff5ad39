// The cant store: profile ranges with their cants, and the cant at a profile.
#include <trackbase/CqRailwayAlignmentDataBase.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <platform/msgbox.h>

namespace {

// Markers match within this tolerance, so a stored 999999.0 or -1.0 that is off by less than 1e-9
// still counts as the marker.
constexpr double kTolerance = 1e-9;
// Starts and ends are kept to the millimetre, rounded down.
constexpr double kProfileStep = 0.001;

// The saving question.
constexpr int32_t kSaveQuestionNumber = 180754;
constexpr char kSaveQuestionText[] = "Vil du lagre endringer?";
constexpr char kSaveQuestionCaption[] = "Lagre endringer";

// A NaN value never matches, since the comparison with kTolerance is false.
bool IsMarker(DT_Double* v, double marker) { return std::fabs(v->Get() - marker) < kTolerance; }

// Returns the value of v at the millimetre step without writing to v; under the rounding-down rule
// 12.3459 gives 12.345.
double RoundedDown(const DT_Double* v) {
  DT_Double d(v);
  d.RundAv(kProfileStep, 1);
  return d.Get();
}

// Ranges are half-open: a range from 0 to 50 holds 0 and 49.999 but not 50, a range whose end is
// not past its start holds nothing, and no range holds a NaN profile.
bool Holds(CqRailwayAlignmentElement* e, double profile) {
  return e->FraProfil()->Get() <= profile && profile < e->TilProfil()->Get();
}

}  // namespace

// --- one range

CqRailwayAlignmentElement::CqRailwayAlignmentElement() = default;
CqRailwayAlignmentElement::~CqRailwayAlignmentElement() = default;

// Each accessor hands back the member itself, so callers can change it through the result; a start
// changed that way reaches the store's index only through RebuildIndex.
DT_Double* CqRailwayAlignmentElement::FraProfil(DT_Double* value) {
  if (value) m_from.Init(value);
  return &m_from;
}
DT_Double* CqRailwayAlignmentElement::TilProfil(DT_Double* value) {
  if (value) m_to.Init(value);
  return &m_to;
}
DT_Double* CqRailwayAlignmentElement::Radius(DT_Double* value) {
  if (value) m_radius.Init(value);
  return &m_radius;
}
DT_Double* CqRailwayAlignmentElement::Overhoyde(DT_Double* value) {
  if (value) m_cant.Init(value);
  return &m_cant;
}
DT_Double* CqRailwayAlignmentElement::OverhoydeSlutt(DT_Double* value) {
  if (value) m_endCant.Init(value);
  return &m_endCant;
}
// Because the length is recomputed, a changed start or end shows at once; an end before the start
// gives a negative length, so 100 to 80 gives -20.
DT_Double* CqRailwayAlignmentElement::Lengde() {
  m_length.Init(m_to.Get() - m_from.Get());
  return &m_length;
}
int CqRailwayAlignmentElement::SkrivUt() { return 1; }

// --- the list of ranges

CqRailwayAlignmentDataList::CqRailwayAlignmentDataList(int autoSlett) : DT_Nodeliste(autoSlett) {}
CqRailwayAlignmentDataList::~CqRailwayAlignmentDataList() = default;

// Returns 1 when the pair is out of the requested order: for ascending (order != 0), starts 20
// then 10 give 1, and equal starts give 0 either way, so they are not swapped.
int CqRailwayAlignmentDataList::SorterObj(HovedObjekt* first, HovedObjekt* second, int order) {
  const double a = static_cast<CqRailwayAlignmentElement*>(first)->FraProfil()->Get();
  const double b = static_cast<CqRailwayAlignmentElement*>(second)->FraProfil()->Get();
  return order != 0 ? b < a : b > a;
}

// *out is set before the cursor moves, so it names the range that was active; a step other than -1
// or 1 leaves the cursor where it is.
int CqRailwayAlignmentDataList::GetAktivtElement(CqRailwayAlignmentElement** out, int step) {
  if (!out) return 0;
  HovedObjekt* active = Aktiv();
  if (!active) return 0;
  *out = static_cast<CqRailwayAlignmentElement*>(active);
  if (step == -1)
    AktiverForrige();
  else if (step == 1)
    AktiverNeste();
  return 1;
}

int CqRailwayAlignmentDataList::SkrivUt() {
  for (int i = 0; i < Antall(); ++i)
    static_cast<CqRailwayAlignmentElement*>(GetIndex(i))->SkrivUt();
  return 1;
}

// --- the store

CqRailwayAlignmentDataBase::CqRailwayAlignmentDataBase(Streng* fileName, int read)
    : m_unused1(0),
      m_elements(1),
      m_cursor(nullptr),
      m_unused2(0),
      m_fileGiven(fileName ? 1 : 0),
      m_unused3(0),
      m_reading(read),
      m_changed(0),
      m_fileName(fileName),
      m_indexValid(false),
      m_indexOrdered(false) {
  // A virtual call from the constructor runs this class's ReadData, which returns 0, not a derived
  // override, because the derived part is not built yet.
  if (read) ReadData();
  m_reading = 0;
}

CqRailwayAlignmentDataBase::~CqRailwayAlignmentDataBase() { m_elements.SlettAlleIListen(1); }

int CqRailwayAlignmentDataBase::WriteData(int) { return 0; }
int CqRailwayAlignmentDataBase::ReadData() { return 0; }
int CqRailwayAlignmentDataBase::CheckTransitionCurves(DT_Double*) { return 0; }
int CqRailwayAlignmentDataBase::GetLineId(int) { return 0; }

// Replaces the tail of the list: ranges whose rounded start lies below the new start stay, the
// rest are deleted, and the new range is appended and becomes the cursor. With starts 0, 100 and
// 200 and a new start of 150, two ranges stay.
int CqRailwayAlignmentDataBase::LagreOverhoyde(DT_Double* cant, DT_Double* fromProfile,
                                               DT_Double* toProfile, DT_Double* radius) {
  if (!cant || !fromProfile || !toProfile) return 0;
  DT_Double start(RoundedDown(fromProfile));
  DT_Double end(RoundedDown(toProfile));
  DT_Double r(radius ? radius->Get() : 0.0);

  // Keep the ranges that start before the new one; drop the rest. Rounding
  // keeps the order of the starts, so with rising starts the first range to
  // drop is found by halving.
  RefreshIndex();
  const int count = static_cast<int>(m_index.size());
  auto startsBefore = [&](int i) { return RoundedDown(m_index[i]->FraProfil()) < start.Get(); };
  int keep = 0;
  // Binary search for the first index whose rounded start is not below the new start; in the 0,
  // 100, 200 example, 150 gives low = 2.
  if (m_indexOrdered) {
    int low = 0, high = count;
    while (low < high) {
      const int mid = low + (high - low) / 2;
      if (startsBefore(mid))
        low = mid + 1;
      else
        high = mid;
    }
    keep = low;
  } else {
    while (keep < count && startsBefore(keep)) ++keep;
  }
  // Deletes from the end until keep ranges remain; the list and the index agree up to keep because
  // RefreshIndex ran just before.
  while (m_elements.Antall() > keep) {
    m_elements.AktiverSiste();
    delete m_elements.TaUtAktiv();
  }

  CqRailwayAlignmentElement* e = new CqRailwayAlignmentElement;
  DT_Double zero(0.0);
  e->FraProfil(&start);
  e->TilProfil(&end);
  e->Radius(&r);
  e->Overhoyde(cant);
  // InterpolerOverhoydeIProfil ramps to this end cant of 0 across a range that has no curve.
  e->OverhoydeSlutt(&zero);
  m_elements.LeggTil(e);

  // Trims the index to the kept ranges and appends the new one instead of rebuilding, so
  // m_index[keep] is the new range.
  m_index.resize(keep);
  m_starts.resize(keep);
  m_largestEnd.resize(keep);
  // With nothing kept, the single range counts as ordered unless a value is NaN; otherwise the
  // order holds only if the new start lies strictly above the last kept start.
  if (keep == 0) m_indexOrdered = true;
  if (std::isnan(start.Get()) || std::isnan(end.Get()) ||
      (keep > 0 && !(m_starts.back() < start.Get())))
    m_indexOrdered = false;
  // A kept largest end of 120 and a new end of 90 give 120.
  m_largestEnd.push_back(keep > 0 ? std::max(m_largestEnd.back(), end.Get()) : end.Get());
  m_index.push_back(e);
  m_starts.push_back(start.Get());
  Activate(keep);
  // SkalEndringerLagres asks the user only once this flag is set.
  m_changed = 1;
  return 1;
}

void CqRailwayAlignmentDataBase::RefreshIndex() {
  // Only a derived class can reach the range list behind this object's back
  // (it is protected): empty and refill it, move a start, delete a range.
  // For such an object the index is never trusted from one call to the
  // next; for a plain store only this class changes the list and keeps the
  // index up to date.
  if (!m_indexValid || typeid(*this) != typeid(CqRailwayAlignmentDataBase)) RebuildIndex();
}

// Builds all three arrays in list order; the running largest end starts at -HUGE_VAL, so ends 50,
// 30 and 80 give 50, 50 and 80.
void CqRailwayAlignmentDataBase::RebuildIndex() {
  const int count = m_elements.Antall();
  m_index.assign(count, nullptr);
  m_starts.assign(count, 0.0);
  m_largestEnd.assign(count, 0.0);
  m_indexOrdered = true;
  double largest = -HUGE_VAL;
  for (int i = 0; i < count; ++i) {
    CqRailwayAlignmentElement* e = static_cast<CqRailwayAlignmentElement*>(m_elements.GetIndex(i));
    m_index[i] = e;
    m_starts[i] = e->FraProfil()->Get();
    const double end = e->TilProfil()->Get();
    // The searches below need numbers and starts that rise.
    if (std::isnan(m_starts[i]) || std::isnan(end) || (i > 0 && !(m_starts[i - 1] < m_starts[i])))
      m_indexOrdered = false;
    largest = std::max(largest, end);
    m_largestEnd[i] = largest;
  }
  m_indexValid = true;
}

// Uses a linear scan when the starts are not known to rise or the profile is NaN; otherwise it
// uses binary searches for from 0 and a scan bounded by the starts for a later from.
int CqRailwayAlignmentDataBase::FirstHolding(double profile, int from) {
  const int count = static_cast<int>(m_index.size());
  if (!m_indexOrdered || std::isnan(profile)) {
    for (int i = from; i < count; ++i)
      if (Holds(m_index[i], profile)) return i;
    return -1;
  }
  // Only ranges that start at or before the profile can hold it; among them
  // the first whose end lies beyond it is the first whose running largest
  // end does.
  const int starting = static_cast<int>(
      std::upper_bound(m_starts.begin(), m_starts.end(), profile) - m_starts.begin());
  // Starts 0, 40, 100 with ends 50, 60, 120 and profile 55 give starting = 2, and the largest ends
  // 50 and 60 give index 1, the range from 40 to 60. upper_bound seeks an end strictly above the
  // profile, to match the half-open ranges.
  if (from == 0) {
    const auto it =
        std::upper_bound(m_largestEnd.begin(), m_largestEnd.begin() + starting, profile);
    const int i = static_cast<int>(it - m_largestEnd.begin());
    return i < starting ? i : -1;
  }
  // OverhoydeIProfil resumes here past a found range; no range at or after index starting can hold
  // the profile.
  for (int i = from; i < starting; ++i)
    if (Holds(m_index[i], profile)) return i;
  return -1;
}

void CqRailwayAlignmentDataBase::Activate(int index) {
  if (index < 0) {
    m_elements.GetIndex(m_elements.Antall());  // off the list
    m_cursor = nullptr;
    return;
  }
  m_cursor = static_cast<CqRailwayAlignmentElement*>(m_elements.GetIndex(index));
}

// Walks every range that holds the profile, in list order. A range without a curve hands the
// answer to InterpolerOverhoydeIProfil, and a known cant is the answer. An unknown cant moves on
// to the next holding range, unless the range before it is unknown too, which gives 0 and code -2.
int CqRailwayAlignmentDataBase::OverhoydeIProfil(DT_Double* cantOut, DT_Double* profile,
                                                 DT_Double* radiusOut) {
  if (!cantOut || !profile) return ErrorKode(0);
  if (m_elements.Antall() == 0) return ErrorKode(-1);
  // Clears any code left by an earlier call before a lookup that may succeed.
  ErrorKode(0);
  RefreshIndex();
  const double p = profile->Get();
  for (int i = FirstHolding(p, 0); i >= 0; i = FirstHolding(p, i + 1)) {
    Activate(i);
    CqRailwayAlignmentElement* e = m_index[i];
    if (IsMarker(e->Radius(), CqRailwayAlignmentElement::kNoCurve))
      return InterpolerOverhoydeIProfil(cantOut, profile);
    // This is written for each range visited, so after a failing walk it holds the radius of the
    // last range tried.
    if (radiusOut) radiusOut->Init(e->Radius());
    if (!IsMarker(e->Overhoyde(), CqRailwayAlignmentElement::kUnknownCant)) {
      cantOut->Init(e->Overhoyde());
      return 1;
    }
    if (i > 0 && IsMarker(m_index[i - 1]->Overhoyde(), CqRailwayAlignmentElement::kUnknownCant)) {
      cantOut->Init(0.0);
      return ErrorKode(-2);
    }
  }
  Activate(-1);
  cantOut->Init(0.0);
  return ErrorKode(-1);
}

// Looks only at the first holding range; when there is none, the last range in list order gives
// the cant with code -1, for example at a profile past every range.
int CqRailwayAlignmentDataBase::InterpolerOverhoydeIProfil(DT_Double* cantOut, DT_Double* profile) {
  if (!cantOut || !profile) return ErrorKode(0);
  ErrorKode(0);
  const int count = m_elements.Antall();
  if (count == 0) return ErrorKode(-1);
  RefreshIndex();
  const int i = FirstHolding(profile->Get(), 0);
  if (i < 0) {
    Activate(count - 1);
    cantOut->Init(m_index[count - 1]->Overhoyde());
    return ErrorKode(-1);
  }
  Activate(i);
  CqRailwayAlignmentElement* e = m_index[i];
  if (IsMarker(e->Radius(), CqRailwayAlignmentElement::kNoCurve)) {
    // Linear from the range's cant at its start to its end cant: cant 100, end cant 0, a range
    // from 0 to 50 and profile 10 give 100 + 10 * (0 - 100) / 50 = 80.
    m_formulas.Interpolate(e->Overhoyde(), e->OverhoydeSlutt(), e->FraProfil(), e->TilProfil(),
                           profile, cantOut);
  } else if (IsMarker(e->Overhoyde(), CqRailwayAlignmentElement::kUnknownCant)) {
    // Across a range of unknown cant, from the cant before it to the cant
    // after it.
    DT_Double before(0.0), after(0.0);
    // An unknown cant before gives 0 at the start, and a missing range after gives 0 at the end;
    // 60 before, 120 after, a range from 100 to 200 and profile 150 give 90.
    if (i > 0 && !IsMarker(m_index[i - 1]->Overhoyde(), CqRailwayAlignmentElement::kUnknownCant))
      before.Init(m_index[i - 1]->Overhoyde());
    if (i + 1 < count) after.Init(m_index[i + 1]->Overhoyde());
    m_formulas.Interpolate(&before, &after, e->FraProfil(), e->TilProfil(), profile, cantOut);
  } else {
    cantOut->Init(e->Overhoyde());
  }
  return 1;
}

// Asks only when m_changed is set and gives 1 only for a Yes answer; m_changed stays set either
// way.
int CqRailwayAlignmentDataBase::SkalEndringerLagres() {
  if (!m_changed) return 0;
  const char* text = GetTekstNr(kSaveQuestionNumber, kSaveQuestionText);
  const int answer = platform::MessageBox(text, kSaveQuestionCaption,
                                          platform::MB_YESNO | platform::MB_ICONQUESTION);
  return answer == platform::IDYES ? 1 : 0;
}
