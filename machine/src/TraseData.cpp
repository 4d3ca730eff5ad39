// The CSV track table: one semicolon-separated row per fixed point, with
// decimal commas.
#include <algorithm>
#include <string>

#include <analysis/TraceDebugOut.h>
#include <platform/numfmt.h>

#include "CqLofteWrite.h"
#include "NationalRules.h"

namespace {

// The library's texts 1017 and 1018, and the host's numbered text of a
// switch point.
constexpr const char* kCsvHeader =
    "Banenr;Km  (km);Tras\xE9pkt;H_radius (m);OH (mm);V_radius(m);tgnthoyd (mm);tgntlngd "
    "(m);xKoord (m);yKoord (m);zKoord (m);stigning (o/oo)";
// Shown on the progress bar.
constexpr const char* kCsvProgressText = "Writing CSV file...";
// The host's text of this number names a switch point; kSwitchName is the fallback.
constexpr int32_t kSwitchNameText = 181226;
constexpr const char* kSwitchName = "St.sk.skj";
constexpr const char* kSpeedSign = "Hastsign.";
// Two speed signs closer than this stand at one station.
constexpr double kSameStation = 0.0001;

// The name must match exactly, as compared by Lik.
bool NameIs(CqTrackElement* p, const char* name) { return p->FastPkt()->Lik(name) != 0; }

// A text of a row: a ";" inside it would start another field.
std::string CsvText(const char* text) {
  // Width 0 keeps the whole text. Semicolons and line breaks become spaces, and any change is
  // traced under this function's name.
  return machine::ColumnText(text, 0, ";", "[CqLofteWrite::SkrivTraseData]");
}

}  // namespace

// Writes the output name with extension CSV. After the header comes one row per fixed point of a
// known kind: speed sign, plan point, SE, HBP or LBP, or switch. Points of any other name are
// skipped. Fixed points are computed first when the writer is not initialised. The result is that
// of CloseOutput.
int CqLofteWrite::SkrivTraseData() {
  TraceDebugOut("\n[CqLofteWrite::SkrivTraseData] START");
  if (!CheckInput()) return 0;
  if (!m_initialised) {
    TraceDebugOut("\n[CqLofteWrite::SkrivTraseData] !m_initialised");
    if (!InitierRefLinje()) return ErrorKode(machine::kRefLineFailed);
    if (!ComputeFixedPoints(nullptr)) return 0;
  }
  // Without an output name there is no table name to derive.
  if (m_outputName.Lengde() == 0) return ErrorKode(machine::kOpenFailed);
  Filnavn name(static_cast<const Streng*>(&m_outputName));
  name.Ext("CSV");
  m_outFile.Open(name.c_str());
  TraceDebugOut("\n[CqLofteWrite::SkrivTraseData] utFil.LukkOpp");
  m_outFile.Add(kCsvHeader);
  CqRailOutProgressBarClass progress(nullptr);
  // The bar steps once per fixed point, skipped ones included, since StepIt runs before any
  // continue.
  OpenProgress(progress, m_fixedPoints.Antall(), kCsvProgressText);
  const std::string switchName = GetTekstNr(kSwitchNameText, kSwitchName);
  // The texts of a row keep to their fields.
  const std::string trackText = CsvText(m_trackNumber.c_str());
  const char* track = trackText.c_str();
  CqTrackElement* before = nullptr;
  int index = 0;
  // before moves on in the loop's increment, which continue also runs. So it is always the
  // previous point in the list, whether its row was written or not.
  for (HovedObjekt* o = m_fixedPoints.AktiverForste(); o;
       before = static_cast<CqTrackElement*>(o), o = m_fixedPoints.AktiverNeste(), ++index) {
    auto* p = static_cast<CqTrackElement*>(o);
    progress.StepIt();
    const double station = p->ProfilNr()->Get();
    TraceDebugOut("\n[CqLofteWrite::SkrivTraseData] elemnr:%d", index);
    TraceDebugOut("\n[CqLofteWrite::SkrivTraseData] type:%s", p->FastPkt()->c_str());
    TraceDebugOut("\n[CqLofteWrite::SkrivTraseData] profil:%.3f", station);
    const std::string typeText = CsvText(p->FastPkt()->c_str());
    const char* type = typeText.c_str();
    DT_Punkt* at = p->Coordinate();
    const double height = p->VerticalHeight()->Get();
    std::string row;
    if (NameIs(p, kSpeedSign)) {
      // A speed sign is dropped when the point before it, of any kind, stands within 0.0001 of its
      // station.
      if (before != nullptr && before->ProfilNr()->Lik(station, kSameStation)) continue;
      row = platform::FormatString("\n%s;%.3f;V;;;;;;;;;;%.0f;%.0f", track, station,
                                   p->Speed()->Get(), p->ReverseSpeed()->Get());
    } else if (machine::IsPlanPointName(p->FastPkt())) {
      // Radius and cant are rounded to whole numbers; coordinates and height keep three decimals.
      row = platform::FormatString("\n%s;%.3f;%s;%.0f;%.0f;;;;%.3f;%.3f;%.3f;;;", track, station,
                                   type, p->HorizontalRadius()->Get(), p->Cant()->Get(), (*at)[0],
                                   (*at)[1], height);
    } else if (NameIs(p, "SE")) {
      row = platform::FormatString("\n%s;%.3f;%s;;;;;;%.3f;%.3f;%.3f;%.2f;;", track, station, type,
                                   (*at)[0], (*at)[1], height, p->VerticalIncline()->Get());
    } else if (NameIs(p, "HBP") || NameIs(p, "LBP")) {
      // Radius and tangent height are written as absolute values, so a crest and a sag look alike
      // here.
      row = platform::FormatString("\n%s;%.3f;%s;;;%.2f;%.2f;%.2f;%.3f;%.3f;%.3f;;;", track,
                                   station, type, p->VerticalRadius()->Abs(),
                                   p->VerticalTangentHeight()->Abs(),
                                   p->VerticalTangentLength()->Get(), (*at)[0], (*at)[1], height);
    } else if (NameIs(p, switchName.c_str())) {
      DT_Punkt* joint = p->SwitchRailJoint();
      DT_Punkt* crossing = p->SwitchTeoreticalCross();
      DT_Punkt* backEdge = p->SwitchBackEdge();
      DT_Punkt* endMain = p->SwitchEndpointMainTrack();
      const std::string text = platform::FormatString(
          "\n%s;%.3f;%s;;;;;;%.3f;%.3f;%.3f;%.2f;;;%.3f;%.3f;%.3f;%.3f;%.3f;%.3f;%.3f;%.3f;%.3f;"
          "%.3f;%.3f;%.3f;%s",
          track, station, type, (*at)[0], (*at)[1], height, p->VerticalIncline()->Get(),
          (*joint)[0], (*joint)[1], (*joint)[2], (*crossing)[0], (*crossing)[1], (*crossing)[2],
          (*backEdge)[0], (*backEdge)[1], (*backEdge)[2], (*endMain)[0], (*endMain)[1],
          (*endMain)[2], CsvText(p->SwitchName()->c_str()).c_str());
      row = text;
    } else {
      continue;
    }
    // IsBelgium is always 0, so every dot in the row becomes a comma: 12.345 becomes 12,345, and
    // dots in texts too, so a switch point named St.sk.skj is written as St,sk,skj.
    if (!machine::IsBelgium()) std::replace(row.begin(), row.end(), '.', ',');
    m_outFile.Add(row.c_str());
  }
  progress.DestroyWindow();
  return CloseOutput();
}
