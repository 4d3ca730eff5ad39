// The shift and lift writer: ALC, KOF and WinALC shift/lift rows from the
// measured points projected onto the design alignment.
#include "CqLofteWrite2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <analysis/TraceDebugOut.h>
#include <base/WinQds.h>
#include <platform/clock.h>
#include <platform/numfmt.h>
#include <survey/TierTabElementSporop.h>

#include "AlcHeader.h"
#include "ListCursor.h"
#include "NearestElement.h"

namespace {

// Added in this order as the head of a KOF file, before the creation line.
constexpr const char* kKofHeader[] = {
    "\n-00 FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF *",
    "\n-01 OOOOOOOOOOOO DDDDDDDDDDDD VVVVVVVVVVVV KKKKKKKKKKKK OOOO00000000 *",
    "\n-02 SSSSSSSSSS KKKKKKKK NNNNNNNN TTTTTTTT TTTTTTTT II.III Bk MMMMMMM *",
    "\n-03 TTTTTTTTTT KKKKKKKK HHH.HHHH VVV.VVVV AAAA.AAA SS.SSS Bk MMMMMMM *",
    "\n-04 TTTTTTTTTT KKKKKKKK HHH.HHHH DDDD.DDD AAAA.AAA SS.SSS Bk MMMMMMM *",
    "\n-05 PPPPPPPPPP KKKKKKKK XXXXXXXX.XXX YYYYYYY.YYY ZZZZ.ZZZ Bk MMMMMMM *",
    "\n-06 PPPPPPPPPP KKKKKKKK PPPPPPPP.PPP AAAAAAA.AAA ZZZZ.ZZZ Bk MMMMMMM *",
    "\n-09 FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF Pi MMMMMMM *",
};
// Added after the creation line and before the point rows.
constexpr const char* kKofTail[] = {
    "\n 09                                                       59         *",
    "\n 09                                                       91         *",
};
// The first line of a shift/lift file. The BeginOfTab line follows it, and EndOfTab is added after
// the last row.
constexpr const char* kShiftLiftHeader = "VerschHoehen         1.0Vorw___ ====EndOfFileHeader===";
constexpr const char* kBeginOfTab = "\n========= BeginOfTab =========";
constexpr const char* kEndOfTab = "\n========== EndOfTab ==========";

// The run-time library's asctime text of the time, with its line feed.
std::string AscTime(const platform::DateTime& t) {
  // The weekday is brought into 0 to 6 even when negative (-1 gives index 6), and the month is
  // clamped to 1 to 12, so neither lookup leaves its table. The day fills three places, so 7
  // prints as "  7".
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* day = kDays[((t.dayOfWeek % 7) + 7) % 7];
  const char* month = kMonths[std::clamp(t.month, 1, 12) - 1];
  return platform::FormatString("%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", day, month, t.day, t.hour,
                                t.minute, t.second, t.year);
}

// The station as a row prints it: the first number after the line feed
// (and after the record code of a KOF row).
double PrintedStation(const std::string& row, int mode) {
  const char* p = row.c_str();
  if (*p == '\n') ++p;
  // KOF rows carry their record code before the station, so those four characters are skipped
  // before the number is parsed.
  if (mode == machine::kKofMode) p += 4;  // " 05 "
  return platform::ParseDouble(p);
}

}  // namespace

CqLofteWrite2::CqLofteWrite2() : m_points(1), m_elements(1) {}
CqLofteWrite2::~CqLofteWrite2() = default;

// Uses the reference line copied by InitLineAlignment instead of building one, so the result is 0
// until that has run. The LesHastighet result is not looked at.
int CqLofteWrite2::InitierRefLinje() {
  LesHastighet();
  if (m_refLine == nullptr) return 0;
  m_refLine->ActivateHead();
  return 1;
}

// Stores one cant entry per element, over its station range with its start radius. The cant is the
// element's start cant when the element yields a TierTabElementSporop, else 0.
int CqLofteWrite2::InitHorData() {
  delete m_cantStore;
  m_cantStore = new CqRailwayAlignmentDataBase(nullptr, 0);
  WINQDS01_TRACE1("\n[CqLofteWrite2::InitLineAlignment] TraseData:");
  for (CqPolyElement* e = m_elements.ActivateHead(); e != nullptr; e = m_elements.ActivateNext()) {
    TierTabElementSporop* t = TierTabElementSporop::From(e);
    DT_Double cant(t != nullptr ? t->startCant.Get() : 0.0);
    m_cantStore->LagreOverhoyde(&cant, e->StartSTA(), e->EndSTA(), e->StartRadius());
    TraceDebugOut("\n  From:%12.3f To:%12.3f Cant:%7.3f Radius:%12.3f", e->StartSTA()->Get(),
                  e->EndSTA()->Get(), cant.Get(), e->StartRadius()->Get());
  }
  return 1;
}

// Keeps the profile copied by InitLineAlignment and only moves it to its first vertex; with no
// profile nothing happens.
int CqLofteWrite2::InitVertData() {
  if (m_profile != nullptr) m_profile->AktiverForste();
  return 1;
}

int CqLofteWrite2::HentSporvekselData() { return 1; }

// Earlier copies are freed and replaced. The result is 1 even when a value is not finite: the
// fault is only noted here, and CheckInput refuses the next run.
int CqLofteWrite2::InitLineAlignment(CqPolyLine* alignment, QS_LinjePaalegg* profile) {
  if (alignment == nullptr || profile == nullptr) return 0;
  TraceDebugOut("\n[CqLofteWrite2::InitLineAlignment]");
  // The caller's lists are read, not moved on.
  machine::KeepCursor alignmentCursor(alignment);
  machine::KeepCursor profileCursor(profile);
  delete m_refLine;
  m_refLine = new CqPolyLine(1);
  m_refLine->Copy(alignment, static_cast<CqPolyElement*>(nullptr), nullptr, 0);
  delete m_profile;
  m_profile = new QS_LinjePaalegg();
  for (HovedObjekt* v = profile->AktiverForste(); v; v = profile->AktiverNeste())
    m_profile->LeggTil(new DT_Punkt(static_cast<DT_Punkt*>(v)));
  m_elements.CopyFromPolyLine(alignment, nullptr, nullptr, 1);
  // A value that is not a number would reach every row computed from it:
  // the runs refuse such data.
  m_nonFiniteInput = machine::NonFiniteInAlignment(alignment);
  if (m_nonFiniteInput.empty()) m_nonFiniteInput = machine::NonFiniteInProfile(profile);
  return 1;
}

// The caller's cursor is restored when this returns.
int CqLofteWrite2::InitMeasuredPoints(DT_PointList* points) {
  TraceDebugOut("\n[CqLofteWrite2::InitMeasuredPoints]");
  machine::KeepCursor cursor(points);
  return m_points.Init(points);
}

// Checks the input and runs the Init steps in this order with their codes, then writes the header
// the mode selects. Next it places every measured point and builds the rows, sorts them by printed
// station and ends the file through CloseOutput. Any other mode writes no header and gets
// shift/lift rows, without EndOfTab.
int CqLofteWrite2::SkrivALCFil(int mode) {
  TraceDebugOut("\n[CqLofteWrite2::SkrivALCFil] START");
  if (!CheckInput()) return 0;
  if (!InitierRefLinje()) return ErrorKode(machine::kRefLineFailed);
  if (!InitHastData()) return ErrorKode(machine::kSpeedFailed);
  if (!InitHorData()) return ErrorKode(machine::kHorDataFailed);
  if (!InitVertData()) return ErrorKode(machine::kVertDataFailed);
  m_outFile.Open(m_outputName.c_str());

  if (mode == machine::kAlcMode) {
    m_outFile.Add(machine::AlcHeader(m_trackNumber.c_str(), m_projectName.c_str(),
                                     m_sectionText.c_str(), m_note.c_str())
                      .c_str());
  } else if (mode == machine::kKofMode) {
    for (const char* line : kKofHeader) m_outFile.Add(line);
    m_outFile.AddF("\n-Created on %s", AscTime(platform::CurrentDateTime()).c_str());
    for (const char* line : kKofTail) m_outFile.Add(line);
  } else if (mode == machine::kShiftLiftMode) {
    m_outFile.Add(kShiftLiftHeader);
    m_outFile.Add(kBeginOfTab);
  }

  // The reference line is changed for the search and changed back by the same two calls in reverse
  // after the rows are built.
  m_refLine->TransCurves2Arcs();
  m_refLine->SubstituteXYCoord();
  // Any value of DRLFT_ALC_MODE is also written into the file as a line of its own. Only "SLOW"
  // changes the search.
  const char* searchMode = std::getenv("DRLFT_ALC_MODE");
  bool slow = false;
  if (searchMode != nullptr) {
    m_outFile.AddF("%s\n", searchMode);
    slow = Streng(searchMode).Lik("SLOW") != 0;
  }
  const bool alcDebug = machine::EnvironmentIs("DRLFT_ALC_DEBUG", "TRUE");
  if (alcDebug) m_outFile.Add("DEBUG mode ON\n");
  // Profile modes (1, 3) are chosen only when DRLFT_ALC_NOPARAB is exactly "FALSE"; otherwise the
  // modes are (0, 3).
  if (machine::EnvironmentIs("DRLFT_ALC_NOPARAB", "FALSE")) {
    m_outFile.Add("NOPARAB mode ON\n");
    m_profile->Modes(1, 3);
  } else {
    m_profile->Modes(0, 3);
  }

  CqRailOutProgressBarClass progress(nullptr);
  // One progress step per measured point. In shift/lift mode no caption is passed, so the window
  // keeps its own.
  OpenProgress(progress, m_points.Antall(),
               mode == machine::kAlcMode   ? "Calculating and writing ALC file..."
               : mode == machine::kKofMode ? "Calculating and writing KOF file..."
                                           : nullptr);
  std::vector<CqPolyElement*> elements;
  elements.reserve(m_refLine->GetCount());
  for (HovedObjekt* e = m_refLine->AktiverForste(); e; e = m_refLine->AktiverNeste())
    elements.push_back(static_cast<CqPolyElement*>(e));
  // Every point goes to the element nearest to it, whatever the order of
  // the points: the previous point's element is only asked first (the
  // mode "SLOW" does not even do that).
  machine::NearestElement nearest(elements);
  // A hint of -1 gives the search no element to try first.
  int hint = slow ? -1 : 0;

  StrengListe rows(1);
  double height = 0.0;
  int number = 0;
  for (HovedObjekt* o = m_points.AktiverForste(); o; o = m_points.AktiverNeste()) {
    DT_Punkt* point = static_cast<DT_Punkt*>(o);
    ++number;
    progress.StepIt();
    const double callerX = (*point)[0];
    const double callerY = (*point)[1];
    const double z = (*point)[2];
    if (!std::isfinite(callerX) || !std::isfinite(callerY) || !std::isfinite(z)) {
      // A point that is not a position is not found.
      DebugLog("iStatus =FALSE");
      TraceDebugOut("\n[CqLofteWrite2::SkrivALCFil] point %d is not a finite position: not found",
                    number);
      continue;
    }
    // The point is stored back with x and y swapped before it is placed. The caller's order stays
    // in callerX and callerY for the KOF row and the messages.
    point->Init(callerY, callerX, z);
    if (DebugLogOpen())
      DebugLog(
          platform::FormatString("%10.3f %10.3f %10.3f\n", (*point)[0], (*point)[1], z).c_str());
    if (alcDebug) m_outFile.AddF("%10.3f %10.3f %10.3f\n", (*point)[0], (*point)[1], z);

    machine::Placing placing;
    const bool found = nearest.Place((*point)[0], (*point)[1], hint, &placing);
    // The hint moves only after a point was found, and never in the mode "SLOW".
    if (found && !slow) hint = placing.index;
    DT_Double station(placing.station);
    // Points not found, or outside the section by more than the tolerance, get no row.
    if (!found || !station.StorreEllerLik(m_sectionStart.Get(), machine::kZeroTolerance) ||
        !station.MindreEllerLik(m_sectionEnd.Get(), machine::kZeroTolerance)) {
      DebugLog("iStatus =FALSE");
      continue;
    }
    DT_Double designHeight(0.0);
    const bool heightFound = m_profile->HoydeIProfil(&designHeight, &station) != 0;
    // The last height found carries over. Only KOF rows can reach the row code without a new
    // height, and they print no lift.
    if (heightFound) height = designHeight.Get();
    // A point without a design height has no lift: the ALC and shift/lift
    // rows would carry another point's height.
    if (!heightFound && mode != machine::kKofMode) {
      DebugLog(platform::FormatString("Height not found at %.3f", station.Get()).c_str());
      continue;
    }
    const double s = station.Get();
    // The lift is the design height minus the measured height, and the shift is the negated
    // offset, both in metres and printed in millimetres. A design height of 10.250 over z 10.200
    // gives lift 0.050, printed as "   50". An offset of 0.012 gives shift "  -12".
    const double lift = height - z;
    const double shift = -placing.offset;
    machine::ColumnRow row("\n");
    if (mode == machine::kAlcMode) {
      // Station in kilometres with six decimals: 1250.5 m prints as "    1.250500".
      row.Number("%12.6f", s / 1000.0, "station")
          .Add(" ")
          .Number("%5.0f", shift * 1000.0, "shift")
          .Add(" ")
          .Number("%5.0f", lift * 1000.0, "lift");
      if (alcDebug) {
        DT_Double gradeLine(0.0), profileHeight(0.0);
        m_profile->GetHeightExt(&station, &gradeLine, &profileHeight, nullptr);
        row.Add(platform::FormatString(" [y=%.3f z=%.3f y1=%.3f y2=%.3f]", height, z,
                                       gradeLine.Get(), profileHeight.Get())
                    .c_str());
      }
    } else if (mode == machine::kKofMode) {
      // The KOF row gives the station in metres and the measured position in the caller's x and y
      // order.
      row.Add(" 05 ")
          .Number("%10.3f", s, "station")
          .Add(" ")
          .Integer("%4d", m_kofPointCode, "point code")
          .Add("     ")
          .Number("%12.3f", callerX, "x")
          .Add(" ")
          .Number("%11.3f", callerY, "y")
          .Add(" ")
          .Number("%8.3f", z, "z")
          .Add("  0         *");
    } else {
      row.Number("%11.3f", s, "station")
          .Exponent(shift * 1000.0, 13, 3, "shift")
          .Exponent(lift * 1000.0, 13, 3, "lift")
          .Exponent(0.0, 13, 3, "last value");
    }
    // The first row that does not fit ends the loop. The noted reason then makes CloseOutput
    // refuse the file with code -31, and the remaining points are not placed.
    if (!row.Fits()) {
      NoteUnwritable(platform::FormatString("point %d (x %.3f, y %.3f, z %.3f): %s", number,
                                            callerX, callerY, z, row.Misfit().c_str()));
      break;
    }
    rows.LeggTilStreng(row.Text().c_str());
  }

  // Text order first, then by the station as printed: a negative station or
  // one of another width would otherwise land out of order.
  rows.Sorter(1);
  std::vector<std::string> sorted;
  sorted.reserve(rows.Antall());
  for (HovedObjekt* r = rows.AktiverForste(); r; r = rows.AktiverNeste())
    sorted.emplace_back(static_cast<Streng*>(r)->c_str());
  // The stable sort keeps the text order among rows that print the same station. Each comparison
  // parses both stations again.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [mode](const std::string& a, const std::string& b) {
                     return PrintedStation(a, mode) < PrintedStation(b, mode);
                   });
  for (const std::string& row : sorted) m_outFile.Add(row.c_str());

  m_refLine->Arcs2TransCurves();
  m_refLine->SubstituteXYCoord();
  // The closing table line belongs to shift/lift files only.
  if (mode == machine::kShiftLiftMode) m_outFile.Add(kEndOfTab);
  progress.DestroyWindow();
  TraceDebugOut("\n[CqLofteWrite2::SkrivALCFil] END");
  // The result is the file's: 1 written, or 0 with -31 or -4 stored.
  return CloseOutput();
}
