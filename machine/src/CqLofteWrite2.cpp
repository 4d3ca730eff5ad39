// The shift and lift writer: ALC, KOF and WinALC shift/lift rows from the
// measured points projected onto the design alignment.
#include "CqLofteWrite2.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <analysis/TraceDebugOut.h>
#include <base/WinQds.h>
#include <platform/clock.h>
#include <platform/numfmt.h>
#include <survey/TierTabElementSporop.h>

#include "AlcHeader.h"
#include "NearestElement.h"

namespace {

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
constexpr const char* kKofTail[] = {
    "\n 09                                                       59         *",
    "\n 09                                                       91         *",
};
constexpr const char* kShiftLiftHeader = "VerschHoehen         1.0Vorw___ ====EndOfFileHeader===";
constexpr const char* kBeginOfTab = "\n========= BeginOfTab =========";
constexpr const char* kEndOfTab = "\n========== EndOfTab ==========";

// The run-time library's asctime text of the time, with its line feed.
std::string AscTime(const platform::DateTime& t) {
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
  if (mode == machine::kKofMode) p += 4;  // " 05 "
  return platform::ParseDouble(p);
}

}  // namespace

CqLofteWrite2::CqLofteWrite2() : m_points(1), m_elements(1) {}
CqLofteWrite2::~CqLofteWrite2() = default;

int CqLofteWrite2::InitierRefLinje() {
  LesHastighet();
  if (m_refLine == nullptr) return 0;
  m_refLine->ActivateHead();
  return 1;
}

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

int CqLofteWrite2::InitVertData() {
  if (m_profile != nullptr) m_profile->AktiverForste();
  return 1;
}

int CqLofteWrite2::HentSporvekselData() { return 1; }

int CqLofteWrite2::InitLineAlignment(CqPolyLine* alignment, QS_LinjePaalegg* profile) {
  if (alignment == nullptr || profile == nullptr) return 0;
  TraceDebugOut("\n[CqLofteWrite2::InitLineAlignment]");
  delete m_refLine;
  m_refLine = new CqPolyLine(1);
  m_refLine->Copy(alignment, static_cast<CqPolyElement*>(nullptr), nullptr, 0);
  delete m_profile;
  m_profile = new QS_LinjePaalegg();
  const int cursor = profile->Index();
  for (HovedObjekt* v = profile->AktiverForste(); v; v = profile->AktiverNeste())
    m_profile->LeggTil(new DT_Punkt(static_cast<DT_Punkt*>(v)));
  profile->Aktiver(cursor);
  m_elements.CopyFromPolyLine(alignment, nullptr, nullptr, 1);
  return 1;
}

int CqLofteWrite2::InitMeasuredPoints(DT_PointList* points) {
  TraceDebugOut("\n[CqLofteWrite2::InitMeasuredPoints]");
  return m_points.Init(points);
}

int CqLofteWrite2::SkrivALCFil(int mode) {
  TraceDebugOut("\n[CqLofteWrite2::SkrivALCFil] START");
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

  m_refLine->TransCurves2Arcs();
  m_refLine->SubstituteXYCoord();
  const char* searchMode = std::getenv("DRLFT_ALC_MODE");
  bool slow = false;
  if (searchMode != nullptr) {
    m_outFile.AddF("%s\n", searchMode);
    slow = Streng(searchMode).Lik("SLOW") != 0;
  }
  const bool alcDebug = machine::EnvironmentIs("DRLFT_ALC_DEBUG", "TRUE");
  if (alcDebug) m_outFile.Add("DEBUG mode ON\n");
  if (machine::EnvironmentIs("DRLFT_ALC_NOPARAB", "FALSE")) {
    m_outFile.Add("NOPARAB mode ON\n");
    m_profile->Modes(1, 3);
  } else {
    m_profile->Modes(0, 3);
  }

  CqRailOutProgressBarClass progress(nullptr);
  OpenProgress(progress, m_points.Antall(),
               mode == machine::kAlcMode   ? "Calculating and writing ALC file..."
               : mode == machine::kKofMode ? "Calculating and writing KOF file..."
                                           : nullptr);
  std::vector<CqPolyElement*> elements;
  elements.reserve(m_refLine->GetCount());
  for (HovedObjekt* e = m_refLine->AktiverForste(); e; e = m_refLine->AktiverNeste())
    elements.push_back(static_cast<CqPolyElement*>(e));
  const int count = static_cast<int>(elements.size());
  machine::NearestElement wholeAlignment(elements);

  StrengListe rows(1);
  int current = 0;
  double height = 0.0;
  DT_Punkt foot(0.0, 0.0, 0.0);
  DT_Double direction(0.0);
  for (HovedObjekt* o = m_points.AktiverForste(); o; o = m_points.AktiverNeste()) {
    DT_Punkt* point = static_cast<DT_Punkt*>(o);
    progress.StepIt();
    const double callerX = (*point)[0];
    const double callerY = (*point)[1];
    point->Init(callerY, callerX, (*point)[2]);
    const double z = (*point)[2];
    if (DebugLogOpen())
      DebugLog(
          platform::FormatString("%10.3f %10.3f %10.3f\n", (*point)[0], (*point)[1], z).c_str());
    if (alcDebug) m_outFile.AddF("%10.3f %10.3f %10.3f\n", (*point)[0], (*point)[1], z);

    DT_Punkt plan((*point)[0], (*point)[1], 0.0);
    DT_Double station(0.0);
    DT_Double offset(0.0);
    auto project = [&](int index) {
      return elements[index]->StationAtPos(&plan, &station, &offset, &foot, &direction) != 0;
    };
    const int noted = current;
    bool found = false;
    if (!slow && current < count) {
      found = project(current);
      if (!found) {
        const double reachEnd = elements[current]->StartSTA()->Get() + machine::kFastSearchReach;
        int next = current + 1;
        if (next < count) found = project(next);
        while (!found && next < count) {
          current = next;
          next = current + 1;
          if (next >= count || elements[next]->StartSTA()->Get() > reachEnd) break;
          found = project(next);
        }
        if (found) current = next;
      }
    }
    if (!found) {
      CqPolyElement* hit = nullptr;
      found = wholeAlignment.StationAtPos(&plan, &station, &offset, &foot, &direction, &hit);
      if (!slow) current = noted;
    }
    if (!found || !station.StorreEllerLik(m_sectionStart.Get(), machine::kZeroTolerance) ||
        !station.MindreEllerLik(m_sectionEnd.Get(), machine::kZeroTolerance)) {
      DebugLog("iStatus =FALSE");
      continue;
    }
    DT_Double designHeight(0.0);
    const bool heightFound = m_profile->HoydeIProfil(&designHeight, &station) != 0;
    if (heightFound) height = designHeight.Get();
    // A point without a design height has no lift: the ALC and shift/lift
    // rows would carry another point's height.
    if (!heightFound && mode != machine::kKofMode) {
      DebugLog(platform::FormatString("Height not found at %.3f", station.Get()).c_str());
      continue;
    }
    const double s = station.Get();
    const double lift = height - z;
    const double shift = -offset.Get();
    std::string row;
    if (mode == machine::kAlcMode) {
      if (alcDebug) {
        DT_Double gradeLine(0.0), profileHeight(0.0);
        m_profile->GetHeightExt(&station, &gradeLine, &profileHeight, nullptr);
        row = platform::FormatString("\n%12.6f %5.0f %5.0f [y=%.3f z=%.3f y1=%.3f y2=%.3f]",
                                     s / 1000.0, shift * 1000.0, lift * 1000.0, height, z,
                                     gradeLine.Get(), profileHeight.Get());
      } else {
        row = platform::FormatString("\n%12.6f %5.0f %5.0f", s / 1000.0, shift * 1000.0,
                                     lift * 1000.0);
      }
    } else if (mode == machine::kKofMode) {
      row = platform::FormatString("\n 05 %10.3f %4d     %12.3f %11.3f %8.3f  0         *", s,
                                   m_kofPointCode, callerX, callerY, z);
    } else {
      row = platform::FormatString("\n%11.3f", s) + machine::FormatE3(shift * 1000.0, 13, 3) +
            machine::FormatE3(lift * 1000.0, 13, 3) + machine::FormatE3(0.0, 13, 3);
    }
    rows.LeggTilStreng(row.c_str());
  }

  // Text order first, then by the station as printed: a negative station or
  // one of another width would otherwise land out of order.
  rows.Sorter(1);
  std::vector<std::string> sorted;
  sorted.reserve(rows.Antall());
  for (HovedObjekt* r = rows.AktiverForste(); r; r = rows.AktiverNeste())
    sorted.emplace_back(static_cast<Streng*>(r)->c_str());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [mode](const std::string& a, const std::string& b) {
                     return PrintedStation(a, mode) < PrintedStation(b, mode);
                   });
  for (const std::string& row : sorted) m_outFile.Add(row.c_str());

  m_refLine->Arcs2TransCurves();
  m_refLine->SubstituteXYCoord();
  if (mode == machine::kShiftLiftMode) m_outFile.Add(kEndOfTab);
  const bool written = m_outFile.Close();
  progress.DestroyWindow();
  TraceDebugOut("\n[CqLofteWrite2::SkrivALCFil] END");
  if (!written) return ErrorKode(machine::kOpenFailed);
  return 1;
}
