// The WinALC geometry writer.
#include "CqpWinALC_Core.h"

#include <cmath>
#include <string>

#include <analysis/TraceDebugOut.h>
#include <base/B_Linje.h>
#include <platform/numfmt.h>

namespace {

// Written once by SkrivHeading as the start of the file. Each table that follows sits between the
// BeginOfTab and EndOfTab markers.
constexpr const char* kHeading = "SollGeom             1.0Vorw___ ====EndOfFileHeader===";
constexpr const char* kBeginOfTab = "\n========= BeginOfTab =========";
constexpr const char* kEndOfTab = "\n========== EndOfTab ==========";
// A value of -0 in a 14-wide exponent column with 5 decimals prints this text. Both strings are 13
// characters long, so the replacement keeps every column in place.
constexpr const char* kNegativeZero = "-0.00000e+000";
constexpr const char* kPositiveZero = " 0.00000e+000";

bool NameIs(CqTrackElement* p, const char* name) { return p->FastPkt()->Lik(name) != 0; }

// True when the two values differ by less than machine::kZeroTolerance. Stations, radii and cants
// are compared this way.
bool Near(double a, double b) { return std::fabs(a - b) < machine::kZeroTolerance; }

// A horizontal row: station, two values, element code, cant code; a value
// of -0 is written as 0.
machine::ColumnRow HorizontalRow(double station, double first, double second, int element,
                                 int cant) {
  machine::ColumnRow row("\n");
  row.Number("%11.3f", station, "station")
      .Exponent(first, 14, 5, "first value")
      .Exponent(second, 14, 5, "second value")
      .Integer("%5d", element, "element code")
      .Integer("%5d", cant, "cant code");
  return row;
}

std::string WithoutNegativeZero(std::string row) {
  for (std::size_t at = row.find(kNegativeZero); at != std::string::npos;
       at = row.find(kNegativeZero, at))
    row.replace(at, 13, kPositiveZero);
  return row;
}

// What a message names of a fixed point whose row does not fit.
std::string Misfit(CqTrackElement* p, const machine::ColumnRow& row) {
  return platform::FormatString("fixed point %s at station %.3f: %s", p->FastPkt()->c_str(),
                                p->ProfilNr()->Get(), row.Misfit().c_str());
}

// The grade of the line from one point to the other, as given by B_Linje::StigningsTall with a
// factor of 1000.
double Grade(DT_Punkt* from, DT_Punkt* to) {
  B_Linje line(from, to);
  return line.StigningsTall(1000.0, 1)->Get();
}

}  // namespace

CqpWinALC_Core::CqpWinALC_Core() { m_progressText.Init("Calculating and writing WinALC file..."); }
CqpWinALC_Core::~CqpWinALC_Core() = default;

// These three steps write nothing and report success.
int CqpWinALC_Core::SkrivFastPkt() { return 1; }
int CqpWinALC_Core::SkrivHastighet() { return 1; }
int CqpWinALC_Core::SkrivVulData() { return 1; }

int CqpWinALC_Core::SkrivHeading() {
  m_outFile.Add(kHeading);
  return 1;
}

int CqpWinALC_Core::SkrivHorData() {
  m_outFile.Add(kBeginOfTab);
  WriteRows(&m_horRows);
  m_outFile.Add(kEndOfTab);
  return 1;
}

int CqpWinALC_Core::BeregnFastpunkter() {
  TraceDebugOut("\n[CqpWinALC_Core::BeregnFastpunkter]");
  // The horizontal data is read first if it is not loaded yet, because CantAt below needs it.
  if (m_cantStore == nullptr) InitHorData();
  CqPolyElement* first = m_refLine != nullptr ? m_refLine->HeadElem() : nullptr;
  // Only a reference line that starts with a straight or an arc gets a KP row at its start.
  // Example: a first element starting at station 100.0 adds KP at 100.0, with its start radius and
  // start point and the cant found at 100.5.
  if (first != nullptr && (first->ElementType() == CqPolyElement::kStraight ||
                           first->ElementType() == CqPolyElement::kArc)) {
    const double s = first->StartSTA()->Get();
    CqTrackElement* p = AddFixedPoint("KP", s);
    p->HorizontalRadius(first->StartRadius());
    p->Coordinate(first->StartPoint());
    DT_Double cant(CantAt(s + 0.5));
    p->Cant(&cant);
  }
  CqLofteWrite::BeregnFastpunkter();
  return 1;
}

int CqpWinALC_Core::BeregnVertFastpunkter() {
  TraceDebugOut("\n[CqpWinALC_Core::BeregnVertFastpunkter] START");
  // A missing profile counts as empty: no SE rows are added, and only the base calculation runs.
  const int count = m_profile != nullptr ? m_profile->Antall() : 0;
  auto addEnd = [&](DT_Punkt* vertex, double radius, double grade) {
    CqTrackElement* p = AddFixedPoint("SE", (*vertex)[0]);
    DT_Double r(radius), h((*vertex)[1]), g(grade);
    p->VerticalRadius(&r);
    p->VerticalHeight(&h);
    p->VerticalIncline(&g);
  };
  if (count > 0) {
    DT_Punkt* firstVertex = static_cast<DT_Punkt*>(m_profile->GetIndex(0));
    // A profile of one vertex has no first grade line: its grade is 0.
    double grade = 0.0;
    if (count > 1) {
      // The third coordinate is set to 0 in both points, so the grade depends only on station and
      // height.
      DT_Punkt a((*firstVertex)[0], (*firstVertex)[1], 0.0);
      DT_Punkt* second = static_cast<DT_Punkt*>(m_profile->GetIndex(1));
      DT_Punkt b((*second)[0], (*second)[1], 0.0);
      grade = Grade(&a, &b);
      firstVertex = static_cast<DT_Punkt*>(m_profile->GetIndex(0));
    }
    // The first SE carries the first vertex's third coordinate as its vertical radius.
    addEnd(firstVertex, (*firstVertex)[2], grade);
  }
  CqLofteWrite::BeregnVertFastpunkter();
  if (count > 1) {
    DT_Punkt* before = static_cast<DT_Punkt*>(m_profile->GetIndex(count - 2));
    DT_Punkt a((*before)[0], (*before)[1], 0.0);
    DT_Punkt* last = static_cast<DT_Punkt*>(m_profile->GetIndex(count - 1));
    DT_Punkt b((*last)[0], (*last)[1], 0.0);
    // The last SE gets the end mark as its radius. This is the mark that SkrivVertData tests to
    // let a closing SE row through.
    addEnd(last, machine::kProfileEndMark, Grade(&a, &b));
  }
  TraceDebugOut("\n[CqpWinALC_Core::BeregnVertFastpunkter] END");
  return 1;
}

int CqpWinALC_Core::LesHorData() {
  TraceDebugOut("\n[CqpWinALC_Core::LesHorData]");
  CqTrackElement* written = nullptr;
  std::string lastType;
  double lastValue = machine::kNoValue;
  double cant = 0.0;
  double nextCant = machine::kProfileEndMark;
  const int count = m_fixedPoints.Antall();
  for (int i = 0; i < count; ++i) {
    auto* p = static_cast<CqTrackElement*>(m_fixedPoints.GetIndex(i));
    const double station = p->ProfilNr()->Get();
    // A point within tolerance of the station of the row written last is dropped, so each station
    // gives at most one row.
    if (written != nullptr && Near(station, written->ProfilNr()->Get())) continue;
    if (!machine::IsPlanPointName(p->FastPkt())) continue;
    TraceDebugOut(
        "\n[CqpWinALC_Core::LesHorData] A: Sec#:%.3f Type:%s Last type:%s Length:%.3f "
        "Radius:%.3f Cant:%.0f",
        station, p->FastPkt()->c_str(), lastType.c_str(), p->LengthOfElement()->Get(),
        p->HorizontalRadius()->Get(), p->Cant()->Get());
    // The radius sign is flipped for the output. In the same way, a cant of 150 on a radius of 600
    // gives b = -600 and a cant of 0.15, which the next line turns into -0.15.
    const double b = -p->HorizontalRadius()->Get();
    // The last point takes the cant of the point written before it (its own
    // when there is none).
    cant = (i == count - 1 && written != nullptr ? written : p)->Cant()->Get() / 1000.0;
    if (b < 0 && cant > 0) cant = -cant;
    // The next cant comes from the first later point that is not a vertical point (SE, HBP or
    // LBP). Without one, nextCant keeps its previous value, starting with the end mark.
    for (int j = i + 1; j < count; ++j) {
      auto* q = static_cast<CqTrackElement*>(m_fixedPoints.GetIndex(j));
      if (NameIs(q, "SE") || NameIs(q, "HBP") || NameIs(q, "LBP")) continue;
      nextCant = q->Cant()->Get() / 1000.0;
      if (-q->HorizontalRadius()->Get() < 0 && nextCant > 0) nextCant = -nextCant;
      break;
    }
    // The section test comes after the cant look-up. A point outside the section leaves lastType
    // and lastValue unchanged.
    if (!InSection(station)) continue;
    const bool b0 = Near(b, 0.0);
    const bool bL = Near(b, lastValue);
    const bool afterTransitionStart = lastType == "OB" || lastType == "FOB";
    double firstValue = b;
    double secondValue = cant;
    int elementCode = b0 ? machine::kCodeStraight : machine::kCodeArc;
    int cantCode = machine::kCantConstant;
    bool transition = false;
    if (NameIs(p, "OE")) {
      // Example: an OB after an OE is a transition only when its value is nonzero and equal to the
      // last written value. An OB with a changed radius is written as an arc with that radius.
      transition = !b0 && !(!bL && afterTransitionStart);
    } else if (NameIs(p, "OB")) {
      transition = !(lastType == "OE" && (b0 || !bL));
    } else if (NameIs(p, "FOB")) {
      transition = true;
    }
    if (transition) {
      firstValue = p->LengthOfElement()->Get();
      elementCode = machine::kCodeTransition;
      // A transition with a constant cant keeps the cant in the second column. Otherwise both
      // columns hold the length: a cant of 0.05 followed by 0.10 over a length of 40 gives 40 and
      // 40, with the changing-cant code.
      if (Near(cant, nextCant)) {
        secondValue = cant;
      } else {
        secondValue = p->LengthOfElement()->Get();
        cantCode = machine::kCantChanging;
      }
    }
    lastType = p->FastPkt()->c_str();
    lastValue = b;
    const machine::ColumnRow columns =
        HorizontalRow(station, firstValue, secondValue, elementCode, cantCode);
    // A row that does not fit fails the run when it comes to write.
    if (!columns.Fits()) NoteUnwritable(Misfit(p, columns));
    const std::string row = WithoutNegativeZero(columns.Text());
    std::string traced = row;
    for (char& c : traced)
      if (c == '\n') c = ' ';
    TraceDebugOut("\n[CqpWinALC_Core::LesHorData] -> %s", traced.c_str());
    // An FOB is preceded by a straight row placed machine::kFobLeadIn before its station.
    if (NameIs(p, "FOB")) {
      const machine::ColumnRow leadIn = HorizontalRow(
          station - machine::kFobLeadIn, 0.0, 0.0, machine::kCodeStraight, machine::kCantConstant);
      if (!leadIn.Fits()) NoteUnwritable(Misfit(p, leadIn));
      m_horRows.LeggTilStreng(WithoutNegativeZero(leadIn.Text()).c_str());
    }
    m_horRows.LeggTilStreng(row.c_str());
    written = p;
  }
  return 1;
}

int CqpWinALC_Core::SkrivVertData() {
  m_outFile.Add(kBeginOfTab);
  double radius = machine::kProfileEndMark;
  double tangentLength = 0.0;
  double grade = 0.0;
  double station = 0.0;
  bool startWritten = false;
  // Only SE, HBP and LBP points give rows, in station order. Each row carries station, radius,
  // tangent length, grade and code.
  for (HovedObjekt* o = m_fixedPoints.AktiverForste(); o; o = m_fixedPoints.AktiverNeste()) {
    auto* p = static_cast<CqTrackElement*>(o);
    const bool se = NameIs(p, "SE");
    if (!se && !NameIs(p, "HBP") && !NameIs(p, "LBP")) continue;
    TraceDebugOut("\n[CqpWinALC_Core::SkrivVertData] A: Sec#:%.3f Type:%s Length:%.3f Radius:%.3f",
                  p->ProfilNr()->Get(), p->FastPkt()->c_str(), p->LengthOfElement()->Get(),
                  p->HorizontalRadius()->Get());
    int code = 0;
    if (se) {
      // The radius starts at the end mark, so the first SE always passes. After that, radius is 0
      // or a curve's radius, so a later SE is written only when its own vertical radius is the end
      // mark.
      if (!Near(radius, machine::kProfileEndMark) &&
          !p->VerticalRadius()->Lik(machine::kProfileEndMark, machine::kZeroTolerance))
        continue;
      grade = p->VerticalIncline()->Get();
      radius = 0.0;
      station = p->ProfilNr()->Get();
      if (!startWritten) {
        // The first SE row gets the start code, keeps the tangent length at 0, and writes a radius
        // of 0.
        code = machine::kVertStart;
      } else {
        code = Near(grade, 0.0) ? machine::kVertPlain : machine::kVertCurve;
        // The row is the point's own: a grade of 0 does not carry the
        // tangent length of the vertical curve before it.
        tangentLength = p->VerticalTangentLength()->Get();
      }
      startWritten = true;
    } else {
      station = p->ProfilNr()->Get();
      grade = p->VerticalIncline()->Get();
      // An HBP or LBP row takes its own radius, grade and tangent length. These values stay held
      // for the closing SE test above.
      radius = p->VerticalRadius()->Get();
      tangentLength = p->VerticalTangentLength()->Get();
      code = machine::kVertCurve;
    }
    machine::ColumnRow row("\n");
    row.Number("%11.3f", station, "station")
        .Exponent(radius, 14, 5, "radius")
        .Exponent(tangentLength, 14, 5, "tangent length")
        .Exponent(grade, 14, 5, "grade")
        .Integer("%5d", code, "code");
    // A row that does not fit is noted and is still written.
    if (!row.Fits()) NoteUnwritable(Misfit(p, row));
    m_outFile.Add(row.Text().c_str());
    TraceDebugOut("%s", row.Text().c_str());
  }
  m_outFile.Add(kEndOfTab);
  return 1;
}
