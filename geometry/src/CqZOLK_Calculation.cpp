/*
 * Drives an external line calculation. It writes an alignment's elements as input records (titles
 * 90 to 93, then 01, then 02 records, ending with 99), runs the engine through a CqZolk_DLL
 * adapter, and reads the result records back into the elements. m_input, m_results and m_report
 * hold the record lines of the last run, so LagZOLKInn or LagZOLK_Inn must fill m_input before
 * CalculateDLL, and LagFil writes any of the three lists to a file. An element may carry a segment
 * type as its private datum, which steers how LagZOLKInn writes it; m_segments lists these types
 * without owning them, while m_remembered holds owned copies. Most methods first Hold the given
 * alignment and then work on m_alignment.
 */
#include <geometry/CqZOLK_Calculation.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <base/TekstFil.h>
#include <engine/zolk_result_fields.h>
#include <geometry/CqZolk_DLL.h>
#include <geometry/PathFunctions.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>

#include "ElementTableLayouts.h"

namespace {

// Tolerance for radii, parameters and stations read from records.
constexpr double kZero = 1e-9;
constexpr double kPi = 3.14159265358979323846;
constexpr const char* kDefaultInputName = "ZOLK2101.ZKB";
constexpr const char* kDefaultResultName = "ZOLK2101.RES";
constexpr const char* kDefaultElementName = "ZOLK2101.TIT";
// The record starts the engine needs, in order, in an input record file.
constexpr const char* kHeadRecords[] = {"90 ", "91 ", "92 ", "93 ", "01 ", "02 "};
// Items of a usable result record: the code and at least five values.
constexpr int kRecordFields = 6;
// LagFil: a result record with a value too wide for its element-table column.
constexpr int kValueNotWritable = 3;

bool NearZero(double v) { return std::fabs(v) < kZero; }

// The segment type an element carries, if its private datum is one.
SegmentType* SegmentOf(CqPolyElement* e) {
  // Only a private datum whose class is SegmentType counts; any other datum gives null.
  HovedObjekt* d = e ? e->PrivateData() : nullptr;
  return d != nullptr && d->KlasseType() == SegmentType::kClassType ? static_cast<SegmentType*>(d)
                                                                    : nullptr;
}

void AddLine(StrengListe& list, const std::string& text) { list.LeggTilStreng(text.c_str()); }

std::string Fixed15(double v) { return platform::FormatString("%0.15lf", v); }

void SwapXY(DT_Punkt& p) { p.Init(p[1], p[0], 0.0); }

// The elements of an alignment, in order (the walk leaves the cursor off).
std::vector<CqPolyElement*> ElementsOf(CqPolyLine* a) {
  std::vector<CqPolyElement*> out;
  if (a == nullptr) return out;
  out.reserve(static_cast<size_t>(a->GetCount()));
  for (CqPolyElement* e = a->ActivateHead(); e != nullptr; e = a->ActivateNext()) out.push_back(e);
  return out;
}

// A "02 " record with every number that holds a '.' given three decimals.
std::string ShortenNumbers(const char* line) {
  // The three-character record code is copied unchanged. Example: "02 12.3456789 - 5" becomes "02
  // 12.346 - 5". Runs without a '.' stay as they are, and a '-' before a number is copied as a
  // separate character.
  std::string out(line, 3);
  const char* p = line + 3;
  while (*p) {
    if ((*p >= '0' && *p <= '9') || *p == '.') {
      const char* start = p;
      bool dot = false;
      while ((*p >= '0' && *p <= '9') || *p == '.') dot |= *p++ == '.';
      const std::string run(start, p);
      out += dot ? platform::FormatString("%.3lf", platform::ParseDouble(run.c_str())) : run;
    } else {
      out += *p++;
    }
  }
  return out;
}

// How a stored line is written by LagFil.
enum class ElementLine { kNotAResult, kWritten, kDoesNotFit };

// A result record kept by the adapter as an element-table line of code 10;
// kDoesNotFit for a record with a value that its column cannot hold.
ElementLine StoredResultAsElementLine(const char* line, std::string& out) {
  int code = 0;
  double v[zolk::kResultFieldCount];
  // Only "11 " records with the code and at least five values are converted; every other line is
  // written as stored.
  if (std::strncmp(line, "11 ", 3) != 0) return ElementLine::kNotAResult;
  if (zolk::CutResultRecord(line, &code, v) < kRecordFields) return ElementLine::kNotAResult;
  return geometry::element_table::FormatFixedLine(v, &out) ? ElementLine::kWritten
                                                           : ElementLine::kDoesNotFit;
}

void SyncSegments(StrengListe& segments, CqPolyLine* alignment);

}  // namespace

// m_segments does not own its entries, while the other lists do. m_line01 defaults to a sign "+1"
// and a start station of 0.000 in its last field, which CalculateDLL reads back.
CqZOLK_Calculation::CqZOLK_Calculation(CqPolyLine* alignment)
    : m_alignment(alignment),
      m_input(1),
      m_report(1),
      m_results(1),
      m_segments(0),
      m_remembered(1),
      m_inputName(kDefaultInputName),
      m_resultName(kDefaultResultName),
      m_elementName(kDefaultElementName),
      m_line90("- - - - -"),
      m_line01("- +1 0.000") {}

CqZOLK_Calculation::~CqZOLK_Calculation() {
  // The segment types belong to the elements that carry them: only the
  // names go.
  m_segments.SlettAlleIListen(0);
  m_remembered.SlettAlleIListen(1);
}

CqPolyLine* CqZOLK_Calculation::RefTiTab(CqPolyLine* alignment) {
  Hold(alignment);
  return m_alignment;
}

// Each accessor copies in a given text and returns the stored string when given null.
Streng* CqZOLK_Calculation::Linje90(Streng* t) { return t ? m_line90.Init(t) : &m_line90; }
Streng* CqZOLK_Calculation::Linje91(Streng* t) { return t ? m_line91.Init(t) : &m_line91; }
Streng* CqZOLK_Calculation::Linje92(Streng* t) { return t ? m_line92.Init(t) : &m_line92; }
Streng* CqZOLK_Calculation::Linje93(Streng* t) { return t ? m_line93.Init(t) : &m_line93; }
Streng* CqZOLK_Calculation::Linje01(Streng* t) { return t ? m_line01.Init(t) : &m_line01; }

Filnavn* CqZOLK_Calculation::InnFilNavn(Streng* name) {
  if (name) m_inputName.Init(name);
  return &m_inputName;
}
Filnavn* CqZOLK_Calculation::ResFilNavn(Streng* name) {
  if (name) m_resultName.Init(name);
  return &m_resultName;
}
Filnavn* CqZOLK_Calculation::TitFilNavn(Streng* name) {
  if (name) m_elementName.Init(name);
  return &m_elementName;
}

// Rebuilt from the elements on every call, so the list always matches the segment types the
// elements now carry.
StrengListe* CqZOLK_Calculation::SegmentListe() {
  SyncSegments(m_segments, m_alignment);
  return &m_segments;
}

Streng* CqZOLK_Calculation::TMP_FilNavn(Streng* name) {
  // One string is shared by all calls and instances, so a returned pointer is overwritten by the
  // next call that passes a name.
  static Streng shared;
  if (name == nullptr) return &shared;
  // Copied first: name may be the shared string itself.
  const std::string given = name->c_str();
  const char* folder = std::getenv("TESMTMP");
  std::string joined = folder ? folder : "";
  // With TESMTMP set to C:\tmp and the name A.ZKB, the result is C:\tmp\A.ZKB. With TESMTMP unset,
  // the result is the name alone.
  if (!joined.empty() && joined.back() != '\\') joined += '\\';
  joined += given;
  shared.Init(joined.c_str());
  return &shared;
}

Streng* CqZOLK_Calculation::TMP_FilNavn(const char* name) {
  if (name == nullptr) return TMP_FilNavn(static_cast<Streng*>(nullptr));
  Streng wrapped(name);
  return TMP_FilNavn(&wrapped);
}

int CqZOLK_Calculation::SjekkTesmTmp() {
  // The empty name yields the folder with its trailing backslash, so the probe is the input file
  // name inside that folder.
  const std::string folder = TMP_FilNavn("")->c_str();
  const std::string probe = folder + m_inputName.c_str();
  // Returns 1 when that path is usable; otherwise it shows the set-up message and returns 0.
  if (Filnavn::KanBrukes(probe.c_str())) return 1;
  std::string text = GetTekstNr(72363, "         Feil oppsett i Draxel !");
  text += GetTekstNr(72364, "\n\nF\xF8lgende SET-variabel er satt feil:");
  text += "\nSET TESMTMP=" + folder;
  text += GetTekstNr(72365, "\nTESMTMP henviser til en katalog som ikke eksisterer.");
  text += GetTekstNr(72366, "\n\nL\xF8sning:");
  text += GetTekstNr(72367, "\nG\xE5 ut av AutoCAD vha SHELL og enten");
  text += GetTekstNr(72368, "\n\nOpprett katalogen som TESMTMP henviser til,");
  text += GetTekstNr(72369, "\n\neller");
  text += GetTekstNr(72370, "\n\nSett TESMTMP til en eksisterende katalog ved \xE5 skrive");
  text += GetTekstNr(72371, "\n'SET TESMTMP=c:\\katalog' mens du er ute i DOS.");
  text += GetTekstNr(72372, "\nNy TESMTMP b\xF8r da settes permanent i AUTOEXEC.BAT");
  text += GetTekstNr(72373, "\n\nVed \xE5 skrive 'SET' i DOS f\xE5r du se hvilke");
  text += GetTekstNr(72374, "\nDraxel-variable som er satt, deriblant TESMTMP.");
  Error1("%s", text.c_str());
  return 0;
}

int CqZOLK_Calculation::SjekkMaxAntallElementer(CqPolyLine* alignment, int showMessage) {
  if (alignment == nullptr) return 0;
  const int count = alignment->GetCount();
  if (count <= kMaxElements) return 1;
  if (showMessage) {
    // The host's texts are used as formats only with the default's
    // conversions (GetTekstNr).
    const Streng tooMany(GetTekstNr(72361, "Tiertabellen inneholder for mange elementer, %d stk."),
                         count);
    const Streng limit(GetTekstNr(72362, "Linjeberegningen kan maksimalt ta %d elementer."),
                       kMaxElements);
    Error1("%s\n%s", tooMany.c_str(), limit.c_str());
  }
  return 0;
}

// Runs a full calculation on the given alignment and writes the results into result. An empty or
// oversized alignment stops with 0, and a failed run shows the engine report when showMessages is
// set.
int CqZOLK_Calculation::Beregn(CqPolyLine* alignment, int useSegments, int swapAxes,
                               int showMessages, CqPolyLine* result) {
  if (alignment == nullptr) return 0;
  Hold(alignment);
  if (alignment->GetCount() == 0) {
    if (showMessages)
      Error1("%s", GetTekstNr(70145, "Det eksisterer ingen tiertabell for beregning..."));
    return 0;
  }
  if (!SjekkMaxAntallElementer(alignment, showMessages)) return 0;
  // The axes are exchanged before the input is written and exchanged back afterwards.
  if (swapAxes) alignment->SubstituteXYCoord();
  int ok = LagZOLKInn(0, useSegments, 1);
  if (ok) {
    ok = CalculateDLL(result);
    if (!ok && showMessages) VisFeilMeldinger(0, 0);
  }
  // CalculateDLL holds the result line, so the alignment is held again before returning.
  Hold(alignment);
  if (swapAxes) {
    alignment->SubstituteXYCoord();
    // result is skipped when it is the alignment itself, so that it is not exchanged a second
    // time.
    if (result != nullptr && result != alignment) result->SubstituteXYCoord();
  }
  return ok;
}

// The same run on m_alignment, but written by LagZOLK_Inn with endOpen and an optional code for
// the last arc, and with no result line given to CalculateDLL.
int CqZOLK_Calculation::Beregn(int swapAxes, int endOpen, int showMessages, int useLastCode,
                               int lastCode) {
  CqPolyLine* alignment = m_alignment;
  if (alignment == nullptr) return 0;
  if (alignment->GetCount() == 0) {
    if (showMessages)
      Error1("%s", GetTekstNr(70145, "Det eksisterer ingen tiertabell for beregning..."));
    return 0;
  }
  if (!SjekkMaxAntallElementer(alignment, showMessages)) return 0;
  if (swapAxes) alignment->ByttAlleXogYKoordinater();
  int ok = LagZOLK_Inn(0, endOpen, useLastCode, lastCode, 1);
  if (ok) {
    ok = CalculateDLL(nullptr);
    if (!ok && showMessages) VisFeilMeldinger(0, 0);
  }
  if (swapAxes) alignment->ByttAlleXogYKoordinater();
  return ok;
}

int CqZOLK_Calculation::BeregnVedInvoke(CqPolyLine* result, int) { return CalculateDLL(result); }

int CqZOLK_Calculation::CalculateDLL(CqPolyLine* result) {
  {
    // The adapter lives only in this block. It fills m_results and m_report from m_input, and a
    // failed Run returns before any element is touched.
    CqZolk_DLL adapter;
    adapter.InputLines(&m_input);
    adapter.ResultLines(&m_results);
    adapter.ReportLines(&m_report);
    if (!adapter.Run()) return 0;
  }
  Hold(result);
  CqPolyLine* a = m_alignment;
  if (a == nullptr) return 0;

  // Pairs of result records, cut at their fixed columns and handed to the
  // elements' own two-line reader in the blank-separated full-precision form.
  std::vector<Streng*> records;
  // Records are taken two at a time, one pair per element in alignment order. A last unpaired
  // record is ignored, and pairs beyond the elements become new elements appended to the
  // alignment.
  for (HovedObjekt* o = m_results.AktiverForste(); o; o = m_results.AktiverNeste())
    records.push_back(static_cast<Streng*>(o));
  std::vector<CqPolyElement*> elements = ElementsOf(a);
  size_t used = 0;
  for (size_t k = 0; k + 1 < records.size(); k += 2, ++used) {
    int code = 0;
    double v1[zolk::kResultFieldCount];
    double v2[zolk::kResultFieldCount];
    zolk::CutResultRecord(records[k]->c_str(), &code, v1);
    zolk::CutResultRecord(records[k + 1]->c_str(), &code, v2);
    // The element number is written with %5d, so numbers of 99999 or more are written as 0.
    const double number = std::fabs(v1[0]) < 99999.0 ? v1[0] : 0.0;
    Streng line1(platform::FormatString("11 %5d.0 %25.15lf %25.15lf %25.15lf %25.15lf",
                                        static_cast<int>(number), v1[1], v1[2], v1[3], v1[4])
                     .c_str());
    Streng line2(platform::FormatString("11 %25.15lf %25.15lf %25.15lf %25.15lf %25.15lf", v2[0],
                                        v2[1], v2[2], v2[3], v2[4])
                     .c_str());
    if (used < elements.size()) {
      elements[used]->Init(&line1, &line2);
    } else {
      CqPolyElement* e = new CqPolyElement();
      e->Init(&line1, &line2);
      a->AddElement(e);
    }
  }
  // Fewer result pairs than elements leave the remaining elements as they
  // are: a caller may hold pointers to them.

  CqPolyElement* first = a->HeadElem();
  double station = first ? first->StartSTA()->Get() : 0.0;
  const double original = station;
  Streng text(&m_line01);
  text.Trim();
  std::string retained;
  // The last blank-separated field of record 01 is the start station, and the text before it is
  // kept to read the direction. With the default "- +1 0.000", the station is 0.000 and the sign
  // is '+'.
  const int blank = text.ReverseFind(' ');
  if (blank >= 0) {
    station = platform::AtoF(text.c_str() + blank + 1);
    retained = std::string(text.c_str(), static_cast<size_t>(blank));
  }
  // Stations are reset only when that station differs from the first element's start station. The
  // last '+' or '-' before it chooses direction 1 or 0, and direction is 1 when there is no sign.
  if (std::fabs(station - original) > kZero) {
    CString kept(retained.c_str());
    kept.Trim();
    int direction = 1;
    for (int i = kept.GetLength() - 1; i >= 0; --i) {
      if (kept[i] == '-' || kept[i] == '+') {
        direction = kept[i] == '-' ? 0 : 1;
        break;
      }
    }
    DT_Double start(station);
    a->ResetSTA(&start, 0, direction);
  }
  return 1;
}

int CqZOLK_Calculation::CalculateZKB(CqPolyLine& alignment, Streng* file, int clearAlignment) {
  // A given file replaces m_input and the input name; without one, the stored records are
  // calculated.
  if (file != nullptr) {
    TekstFil in(file->c_str());
    if (!in.LukkOpp("rt")) return ErrorKode(1);
    m_inputName.Init(file);
    m_input.SlettAlleIListen(1);
    if (!in.InitListe(&m_input)) {
      in.LukkIgjen();
      return ErrorKode(2);
    }
    in.LukkIgjen();
  }
  HovedObjekt* line = m_input.AktiverForste();
  // The first six records must start with 90, 91, 92, 93, 01 and 02, in that order. An absent
  // record k gives error 2k + 3 and a wrong one gives 2k + 4, so an absent third record gives 7
  // and a wrong one gives 8.
  for (int k = 0; k < 6; ++k) {
    if (line == nullptr) return ErrorKode(2 * k + 3);
    if (std::strncmp(static_cast<Streng*>(line)->c_str(), kHeadRecords[k], 3) != 0)
      return ErrorKode(2 * k + 4);
    line = m_input.AktiverNeste();
  }
  // clearAlignment empties the alignment before the results fill it.
  if (clearAlignment) alignment.SlettAlleIListen(alignment.AutoSlett());
  if (!CalculateDLL(&alignment)) return ErrorKode(100);
  return 1;
}

int CqZOLK_Calculation::LagFil(int list, Streng* name, int askOverwrite, int inTempFolder) {
  // list chooses the report list, the result list, or the input records for any other value.
  StrengListe* lines = list == kReportList   ? &m_report
                       : list == kResultList ? &m_results
                                             : &m_input;
  std::string fileName;
  // The temp folder takes the input file name, and a given non-empty name is used as it is.
  // Otherwise the user is asked, and the choice is copied back into name.
  if (inTempFolder) {
    fileName = TMP_FilNavn(&m_inputName)->c_str();
  } else if (name != nullptr && name->GetLength() > 0) {
    fileName = name->c_str();
  } else {
    Filnavn asked;
    if (!asked.LesNavn(GetTekstNr(70039, "Velg inndatafil til ZOLK"), 7, "ZKB")) return 0;
    fileName = asked.c_str();
    if (name != nullptr) name->Init(fileName.c_str());
  }
  // Only askOverwrite equal to 1 asks before replacing an existing file, and any answer but yes
  // returns 0.
  if (askOverwrite == 1 && platform::PathExists(fileName.c_str())) {
    const std::string caption = GetTekstNr(70039, "Velg inndatafil til ZOLK");
    const Streng exists(GetTekstNr(70042, "Filen <%s> eksisterer fra f\xF8r!"), fileName.c_str());
    std::string text = std::string(exists.c_str()) + "\n";
    text += GetTekstNr(70043, "Skal den overskrives...?");
    if (platform::MessageBox(text.c_str(), caption.c_str(),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
      return 0;
  }
  // The whole text is built first and written in one call, so a failure part-way leaves the file
  // untouched.
  std::string data;
  for (HovedObjekt* o = lines->AktiverForste(); o; o = lines->AktiverNeste()) {
    const char* line = static_cast<Streng*>(o)->c_str();
    std::string element;
    // Geometry records are written with three decimals, and stored result records become
    // element-table lines.
    if (std::strncmp(line, "02 ", 3) == 0) {
      data += ShortenNumbers(line);
      data += '\n';
      continue;
    }
    const ElementLine kind = StoredResultAsElementLine(line, element);
    // A value too wide for its column would shift the columns after it: the
    // file is not written at all and the old one stays.
    if (kind == ElementLine::kDoesNotFit) return ErrorKode(kValueNotWritable);
    if (kind == ElementLine::kWritten)
      data += element;
    else
      data += line;
    data += '\n';
  }
  return platform::ReplaceFileContents(fileName.c_str(), data, true) ? 1 : 0;
}

int CqZOLK_Calculation::VisFeilMeldinger(int, int useResultName) {
  std::string name = m_resultName.c_str();
  // The report goes to the set result name only when that name is not the default and
  // useResultName is non-zero.
  if (name == kDefaultResultName || useResultName == 0) {
    // Kept in the user's own state folder, never under a fixed name in a
    // folder that other users share.
    const std::string folder = platform::StateFolder();
    name = folder.empty() ? std::string(kDefaultResultName) : folder + "/" + kDefaultResultName;
  }
  Streng target(name.c_str());
  // The report list is written without asking and shown if the file exists; the method returns 0
  // in every case.
  LagFil(kReportList, &target, 0, 0);
  if (platform::PathExists(name.c_str())) platform::ViewFile(name.c_str());
  return 0;
}

// Gives the clothoid parameter for a length between two radii as the square root of the length
// over the change of curvature, with zero radii counting as straight. Example: a length of 100
// between radii 0 and 400 gives 200. parameter is left unchanged when 0 is returned.
int CqZOLK_Calculation::Lengde2KlotParam(DT_Double* length, DT_Double* parameter,
                                         DT_Double* startRadius, DT_Double* endRadius) {
  if (!length || !parameter || !startRadius || !endRadius) return 0;
  const double r1 = std::fabs(startRadius->Get());
  const double r2 = std::fabs(endRadius->Get());
  double k = 0.0;
  if (!NearZero(r1) && !NearZero(r2))
    k = 1.0 / r1 - 1.0 / r2;
  else if (NearZero(r1) && !NearZero(r2))
    k = 1.0 / r2;
  else if (!NearZero(r1))
    k = 1.0 / r1;
  // Both radii 0, or equal: no change of curvature, no parameter.
  if (k == 0.0) return 0;
  parameter->Init(std::sqrt(std::fabs(length->Get()) / std::fabs(k)));
  return 1;
}

int CqZOLK_Calculation::Lengde2KlotParam(DT_Double* length, DT_Double* parameter,
                                         CqPolyElement* element) {
  if (element == nullptr) return 0;
  return Lengde2KlotParam(length, parameter, element->StartRadius(), element->EndRadius());
}

int CqZOLK_Calculation::Lengde2KlotParam(CqPolyElement* element) {
  if (element == nullptr) return 0;
  // Uses the element's own length and radii, and writes the parameter into the element.
  return Lengde2KlotParam(element->Length(), element->TransParameter(), element);
}

// Gives the point a quarter of the circle on from the arc's start point. The angle that AngleTo
// gives from the centre is turned by +π/2 for a negative radius and by −π/2 otherwise. The work is
// done on a copy, so the element is unchanged; with noSwap 0 the copy works in exchanged axes and
// the point is exchanged back.
int CqZOLK_Calculation::TilbaketrukketFastPkt(CqPolyElement* element, DT_Punkt* point, int noSwap) {
  if (element == nullptr || point == nullptr) return 0;
  CqPolyElement copy;
  copy.Init(element);
  if (noSwap == 0) copy.ByttXogYKoordinater();
  DT_Punkt centre;
  if (!copy.SirkelSentrum(&centre)) return 0;
  const double radius = copy.StartRadius()->Get();
  double angle = centre.AngleTo(copy.StartPunkt())->Get();
  angle += radius < -kZero ? kPi / 2.0 : -kPi / 2.0;
  const double r = std::fabs(radius);
  DT_Punkt quarter(centre[0] + r * std::cos(angle), centre[1] + r * std::sin(angle), 0.0);
  if (noSwap == 0) SwapXY(quarter);
  point->Init(&quarter);
  return 1;
}

namespace {

// The six segment-type names in force, fetched once per use.
struct Names {
  // Indexed by SegmentType's name constants; Is returns false for a null segment type.
  std::string name[SegmentType::kNameCount];
  Names() {
    for (int k = 0; k < SegmentType::kNameCount; ++k) name[k] = SegmentType::SegmentTypeName(k);
  }
  bool Is(const SegmentType* s, int index) const {
    return s != nullptr && name[index] == s->c_str();
  }
};

// Records 90 to 93 (with titles) and 01 from their texts.
void AddTitles(StrengListe& input, int withTitles, const Streng* const texts[5]) {
  static const char* const kStarts[5] = {"90 ZOLK-2101 ", "91 ", "92 ", "93 ", "01 "};
  // Without titles, only record 01 is written.
  for (int k = withTitles ? 0 : 4; k < 5; ++k)
    AddLine(input, std::string(kStarts[k]) + texts[k]->c_str());
}

// A record line without its blanks and '-' at the end.
void TrimRecord(Streng* line) {
  // Trailing blanks and '-' placeholders are stripped so that unused fields at the end vanish. For
  // example, "02 5 - - 100.0 - -" becomes "02 5 - - 100.0".
  int end = line->GetLength();
  while (end > 0 && (line->GetAt(end - 1) == ' ' || line->GetAt(end - 1) == '-')) --end;
  if (end < line->GetLength()) line->SlettFra(end);
}

void AddTrimmed(StrengListe& input, const std::string& text) {
  Streng line(text.c_str());
  TrimRecord(&line);
  input.LeggTilStreng(line.c_str());
}

// A radius of zero, meaning a straight, is written as "-".
std::string RadiusField(double r) { return NearZero(r) ? "-" : Fixed15(r); }

// The arc of an element of type 2 or 4 runs more than half its circle.
bool LongArc(CqPolyElement* e) {
  // More than π times the radius is more than half the circle; for example, radius 100 with length
  // 400 exceeds 314.16.
  return std::fabs(e->Length()->Get()) > kPi * std::fabs(e->StartRadius()->Get());
}

bool HasArcCode(int type) {
  return type == CqPolyElement::kArc || type == CqPolyElement::kParameterArc;
}

}  // namespace

void CqZOLK_Calculation::FjernSpaceOgMinusBakerst(Streng* line, int addNewline) {
  // Null or empty lines are left alone, and a newline is added only after trimming.
  if (line == nullptr || line->GetLength() == 0) return;
  TrimRecord(line);
  if (addNewline) line->Add('\n');
}

// Each element gives a geometry record "02 number r1 r2 parameter length [arc code]", and most
// elements also give a point record after it. When useSegments is set, the segment types decide
// which fields and which point records are written.
int CqZOLK_Calculation::LagZOLKInn(int noSwap, int useSegments, int withTitles) {
  m_input.SlettAlleIListen(1);
  if (m_alignment == nullptr || m_alignment->GetCount() == 0) return 0;
  const Streng* const texts[5] = {&m_line90, &m_line91, &m_line92, &m_line93, &m_line01};
  AddTitles(m_input, withTitles, texts);
  const Names names;
  const std::vector<CqPolyElement*> elements = ElementsOf(m_alignment);
  const CqPolyElement* first = elements.front();
  const CqPolyElement* last = elements.back();
  // transitionRun counts transitions in a row. a1 and a2 hold the parameters of the first and of
  // the later transitions of a run, and smallPair is set when both are at most 1.
  int transitionRun = 0;
  bool smallPair = false, lengdeStart = false, lengdePending = false, approximate = false;
  double a1 = 0.0, a2 = 0.0;
  for (CqPolyElement* e : elements) {
    SegmentType* s = useSegments ? SegmentOf(e) : nullptr;
    const int type = e->ElementType();
    const bool transition = type == CqPolyElement::kTransition;
    const bool afterTwo = transitionRun == 2;
    const bool isFirst = e == first, isLast = e == last;
    const double length = e->Length()->Get();

    std::string geometry = platform::FormatString("02 %d", e->ElementNummer());
    geometry += " " + RadiusField(e->StartRadius()->Get());
    geometry += " " + RadiusField(e->EndRadius()->Get());
    if (transition) {
      const double a = e->TransParameter()->Get();
      geometry += " " + (a > kZero ? Fixed15(a) : std::string("-"));
      (transitionRun == 0 ? a1 : a2) = a;
      smallPair = a1 <= 1.0 + kZero && a2 <= 1.0 + kZero;
    } else {
      geometry += " -";
    }
    // A Lengde element that is not first writes its length, and a Centre element writes its length
    // when it is last.
    const bool writtenLength = names.Is(s, SegmentType::kLengde) && !isFirst;
    const bool lengthField = writtenLength || (names.Is(s, SegmentType::kCentre) && isLast);
    geometry += " " + (lengthField ? platform::FormatString("%0.15f", length) : std::string("-"));
    int arcCode = 0;
    if (HasArcCode(type)) {
      // Arc code 3 is for a CaRad element; otherwise the code is 2 for an arc of more than half
      // its circle and 1 for a shorter one.
      arcCode = names.Is(s, SegmentType::kCaRad) ? 3 : (LongArc(e) ? 2 : 1);
      geometry += platform::FormatString(" %d", arcCode);
    }
    AddTrimmed(m_input, geometry);

    // A Lengde first element leaves lengdePending set until a later segmented middle element, one
    // that is neither a transition nor writing its length, takes it.
    if (isFirst && names.Is(s, SegmentType::kLengde)) lengdeStart = lengdePending = true;
    // Middle elements update approximate: Cirka sets it, and so does CaRad when the first element
    // is not Lengde, while Fast clears it. The flag decides whether a last Lengde element writes a
    // full point record.
    if (!isFirst && !isLast && s != nullptr) {
      if (names.Is(s, SegmentType::kCirka) || (!lengdeStart && names.Is(s, SegmentType::kCaRad)))
        approximate = true;
      else if (names.Is(s, SegmentType::kFast))
        approximate = false;
    }

    bool pointRecord = true;
    // The first and last elements always get a point record. Middle elements skip it when they
    // wrote a length or are transitions, and the element that takes lengdePending writes one only
    // if it is CaRad.
    if (!isFirst && !isLast) {
      if (writtenLength || transition) {
        pointRecord = false;
      } else if (lengdePending && s != nullptr) {
        lengdePending = false;
        pointRecord = names.Is(s, SegmentType::kCaRad);
      }
    }
    if (pointRecord) {
      // A full record holds both end points as "02 x1 x2 y1 y2" and ends with "3 3". With segment
      // types it is used for Fast, a first Lengde, and a last Lengde while approximate; without
      // them it is used for the first element and after two transitions with a small pair.
      const bool full = s != nullptr
                            ? names.Is(s, SegmentType::kFast) ||
                                  (names.Is(s, SegmentType::kLengde) && isFirst) ||
                                  (names.Is(s, SegmentType::kLengde) && isLast && approximate)
                            : isFirst || (afterTwo && smallPair);
      std::string point;
      if (full) {
        DT_Punkt a(*e->StartPunkt()), b(*e->SluttPunkt());
        // For a long arc in a line of more than one element, one end is replaced by the
        // quarter-circle point: the end for the first element and the start for any other.
        if (arcCode == 2 && elements.size() > 1)
          TilbaketrukketFastPkt(e, isFirst ? &b : &a, noSwap);
        point =
            "02 " + Fixed15(a[0]) + " " + Fixed15(b[0]) + " " + Fixed15(a[1]) + " " + Fixed15(b[1]);
      } else {
        // A single point is the end point, or the start point of a first segmented element, and
        // ends with the segment's own code, or with 3 when there is no segment type.
        const DT_Punkt* p = isFirst && s != nullptr ? e->StartPunkt() : e->SluttPunkt();
        point = "02 " + Fixed15((*p)[0]) + " - " + Fixed15((*p)[1]) + " -";
      }
      // A first Lengde element also carries its length in the point record.
      point += names.Is(s, SegmentType::kLengde) && isFirst
                   ? platform::FormatString(" %0.15f - - - ", length)
                   : std::string(" - - - - ");
      point += full ? "3 3" : (s != nullptr ? s->ZolkKode() : "3");
      AddTrimmed(m_input, point);
      // Any point record ends a small pair.
      smallPair = false;
    }
    transitionRun = transition ? transitionRun + 1 : 0;
  }
  m_input.LeggTilStreng("99");
  return 1;
}

// Writes m_input without segment types. Radii and parameters are written exactly, with zero as "-"
// and no length field, and every element except a transition gets a point record.
int CqZOLK_Calculation::LagZOLK_Inn(int noSwap, int endOpen, int useLastCode, int lastCode,
                                    int withTitles) {
  m_input.SlettAlleIListen(1);
  if (m_alignment == nullptr || m_alignment->GetCount() == 0) return 0;
  const Streng* const texts[5] = {&m_line90, &m_line91, &m_line92, &m_line93, &m_line01};
  AddTitles(m_input, withTitles, texts);
  const std::vector<CqPolyElement*> elements = ElementsOf(m_alignment);
  const size_t count = elements.size();
  bool pointWritten = false;
  for (size_t i = 0; i < count; ++i) {
    CqPolyElement* e = elements[i];
    const int type = e->ElementType();
    const bool isLast = i + 1 == count;
    auto exact = [](double v) { return v == 0.0 ? std::string("-") : Fixed15(v); };
    std::string geometry = platform::FormatString("02 %d", e->ElementNummer());
    geometry += " " + exact(e->StartRadius()->Get()) + " " + exact(e->EndRadius()->Get()) + " " +
                exact(e->TransParameter()->Get()) + " -";
    int arcCode = 0;
    if (HasArcCode(type)) {
      // With useLastCode the last arc takes lastCode. Other arcs take 2 when longer than half the
      // circle by more than kZero, and 1 otherwise.
      arcCode =
          useLastCode && isLast
              ? lastCode
              : (e->Length()->Get() > kPi * std::fabs(e->StartRadius()->Get()) + kZero ? 2 : 1);
      geometry += platform::FormatString(" %d", arcCode);
    }
    AddTrimmed(m_input, geometry);
    if (type == CqPolyElement::kTransition) continue;

    const bool firstPoint = !pointWritten;
    pointWritten = true;
    const bool closingLast = !endOpen && isLast;
    std::string point;
    std::string tail = " - - - - 3";
    // The first point record and, unless endOpen is set, the last one are full records with both
    // end points and "3 3". A first arc with code 2 has its end replaced by the quarter-circle
    // point.
    if (firstPoint || closingLast) {
      DT_Punkt a(*e->StartPunkt()), b(*e->SluttPunkt());
      if (firstPoint && arcCode == 2) TilbaketrukketFastPkt(e, &b, noSwap);
      point =
          "02 " + Fixed15(a[0]) + " " + Fixed15(b[0]) + " " + Fixed15(a[1]) + " " + Fixed15(b[1]);
      tail += " 3";
    } else if (!endOpen && count == 3 && i == 1) {
      // A construction point beside the chord between the neighbours, on
      // the side of the arc's centre.
      DT_Punkt from(*elements[0]->SluttPunkt()), to(*elements[2]->StartPunkt());
      if (noSwap == 0) {
        SwapXY(from);
        SwapXY(to);
      }
      // Computed in exchanged axes when noSwap is 0; there a positive radius turns the direction
      // by +π/2 and a negative one by −π/2. Example: from (0, 0) to (10, 0) with radius 50 gives
      // the point (5, 1).
      double direction = std::atan2(to[1] - from[1], to[0] - from[0]);
      const double r = e->StartRadius()->Get();
      if (r > kZero)
        direction += kPi / 2.0;
      else if (r < -kZero)
        direction -= kPi / 2.0;
      DT_Punkt p((from[0] + to[0]) / 2.0 + std::cos(direction),
                 (from[1] + to[1]) / 2.0 + std::sin(direction), 0.0);
      if (noSwap == 0) SwapXY(p);
      point = "02 " + Fixed15(p[0]) + " - " + Fixed15(p[1]) + " -";
      tail = " - - - - 1";
    } else {
      const DT_Punkt* p = e->SluttPunkt();
      point = "02 " + Fixed15((*p)[0]) + " - " + Fixed15((*p)[1]) + " -";
    }
    AddTrimmed(m_input, point + tail);
  }
  m_input.LeggTilStreng("99");
  return 1;
}

namespace {

// The segment list again from the alignment's elements. Never reads the
// old entries: their elements may be gone.
void SyncSegments(StrengListe& segments, CqPolyLine* alignment) {
  segments.SlettAlleIListen(0);
  if (alignment == nullptr) return;
  for (CqPolyElement* e : ElementsOf(alignment))
    if (SegmentType* s = SegmentOf(e)) segments.LeggTil(s);
}

// The element carries the segment type and owns it.
void Attach(CqPolyElement* element, SegmentType* type) {
  element->PrivateData(type);
  element->AutoDeletePrivData(1);
}

// Clears the element's private datum, deleting it when deleteOwned is set
// and the element owns it.
void Detach(CqPolyElement* element, bool deleteOwned) {
  // Ownership is read and cleared before the datum is cleared. The datum is deleted here only when
  // it was owned and deleteOwned is set.
  HovedObjekt* d = element->PrivateData();
  const bool owned = element->AutoDeletePrivData() == 1;
  element->AutoDeletePrivData(0);
  element->PrivateData(nullptr, 1);
  if (d != nullptr && owned && deleteOwned) delete d;
}

// Gives every element a segment type: those of the list in order, new ones
// named Cirka after them.
void Rebind(StrengListe& segments, const std::vector<CqPolyElement*>& elements) {
  std::vector<SegmentType*> listed;
  for (HovedObjekt* o = segments.AktiverForste(); o; o = segments.AktiverNeste())
    listed.push_back(static_cast<SegmentType*>(o));
  auto isListed = [&listed](HovedObjekt* d) {
    for (SegmentType* s : listed)
      if (s == d) return true;
    return false;
  };
  // A listed segment type may move to another element; only what no list
  // names is the element's own to delete.
  for (CqPolyElement* e : elements) Detach(e, !isListed(e->PrivateData()));
  segments.SlettAlleIListen(0);
  for (size_t i = 0; i < elements.size(); ++i) {
    // Example: five elements and three listed types give the first three elements those types in
    // order, and the last two get new Cirka types.
    SegmentType* s = i < listed.size()
                         ? listed[i]
                         : new SegmentType(SegmentType::SegmentTypeName(SegmentType::kCirka));
    Attach(elements[i], s);
    segments.LeggTil(s);
  }
}

}  // namespace

int CqZOLK_Calculation::OpprettSegmentListe(CqPolyLine* alignment) {
  return OpprettSegmentListe(nullptr, nullptr, alignment);
}

int CqZOLK_Calculation::OpprettSegmentListe(CqPolyElement* from, CqPolyLine* alignment) {
  return OpprettSegmentListe(from, nullptr, alignment);
}

// Names segment types from from to to; a null from starts at the first element, and a null to runs
// to the end. The errors are −1 for no alignment, −2 for no elements, −3 when from is not in the
// alignment, and −5 when a given from is the last element.
int CqZOLK_Calculation::OpprettSegmentListe(CqPolyElement* from, CqPolyElement* to,
                                            CqPolyLine* alignment) {
  Hold(alignment);
  if (m_alignment == nullptr) return ErrorKode(-1);
  const bool fromStart = from == nullptr;
  const bool toGiven = to != nullptr;
  const std::vector<CqPolyElement*> elements = ElementsOf(m_alignment);
  if (elements.empty()) return ErrorKode(-2);
  if (fromStart) from = elements.front();
  if (!toGiven) to = elements.back();

  SyncSegments(m_segments, m_alignment);
  // A list that does not match the elements one to one is rebuilt, so every element carries a
  // segment type before naming starts.
  if (m_segments.Antall() != static_cast<int>(elements.size())) Rebind(m_segments, elements);

  size_t at = 0;
  while (at < elements.size() && elements[at] != from) ++at;
  if (at == elements.size()) return ErrorKode(-3);
  auto isTransition = [](CqPolyElement* e) {
    return e->ElementType() == CqPolyElement::kTransition;
  };
  while (at > 0 && isTransition(elements[at])) --at;
  // A transition start is moved back to the nearest element before it that is not a transition, or
  // to the first element.
  from = elements[at];

  const Names names;
  auto name = [&names](SegmentType* s, int index) { s->Init(names.name[index].c_str()); };
  // p is the segment type of the last non-transition element, start is that of the starting
  // element, and last is that of the element named most recently.
  SegmentType* p = isTransition(from) ? nullptr : SegmentOf(from);
  SegmentType* const start = SegmentOf(from);
  SegmentType* last = start;
  int transitions = 0;
  double previous = 0.0;
  bool reciprocal = false;
  size_t walk = at;
  // A given from keeps its own name, and naming starts with the element after it.
  if (!fromStart) {
    if (at + 1 >= elements.size()) return ErrorKode(-5);
    walk = at + 1;
  }
  bool lengdeFirst = names.Is(SegmentOf(elements.front()), SegmentType::kLengde);

  for (; walk < elements.size(); ++walk) {
    CqPolyElement* e = elements[walk];
    SegmentType* s = SegmentOf(e);
    if (s != nullptr) {
      if (isTransition(e)) {
        ++transitions;
        const double a = e->TransParameter()->Get();
        // A transition with a parameter of at most 1 is named Cirka; any other is named Delvis.
        name(s, a <= 1.0 + kZero ? SegmentType::kCirka : SegmentType::kDelvis);
        if (transitions >= 2) {
          const double inverse = NearZero(previous) ? 0.0 : 1.0 / previous;
          // From the second transition of a run on, the pair is reciprocal when the parameter is
          // within 0.0005 of the inverse of the previous one, or when the previous transition is
          // Cirka with a positive parameter; both then become Cirka. Example: 0.5 followed by 2.0.
          if (std::fabs(a - inverse) < 0.0005 ||
              (names.Is(last, SegmentType::kCirka) && previous > kZero))
            reciprocal = true;
          if (reciprocal && last != nullptr) {
            name(last, SegmentType::kCirka);
            name(s, SegmentType::kCirka);
          }
        }
        previous = a;
      } else {
        // The starting element is Fast when naming begins at the start of the alignment.
        if (e == from && fromStart) {
          name(s, SegmentType::kFast);
        } else if (last != nullptr) {
          const bool w = names.Is(last, SegmentType::kCirka);
          const bool h = lengdeFirst && names.Is(last, SegmentType::kLengde);
          lengdeFirst = false;
          const bool pCirka = p != nullptr && transitions > 0 && names.Is(p, SegmentType::kCirka);
          // After a Cirka or reciprocal transition, an element is Fast unless it follows a first
          // Lengde element, and an earlier Cirka element other than the start becomes Delvis.
          // Otherwise, the to element, an element after transitions, or one after a first Lengde
          // is Fast when the previous non-transition element is Cirka with transitions between,
          // and Delvis otherwise.
          if ((w || reciprocal) && !h) {
            name(s, SegmentType::kFast);
            if (pCirka && p != start) name(p, SegmentType::kDelvis);
          } else if (e == to || transitions > 0 || h) {
            name(s, pCirka ? SegmentType::kFast : SegmentType::kDelvis);
          } else {
            // Any other element is named Cirka.
            name(s, SegmentType::kCirka);
          }
        }
        // A non-transition element ends the run of transitions.
        transitions = 0;
        reciprocal = false;
        previous = 0.0;
        p = s;
      }
      last = s;
    }
    // The walk stops before to, which keeps its name. When both the last named element and to are
    // Fast, the last becomes Delvis.
    if (toGiven && walk + 1 < elements.size() && elements[walk + 1] == to) {
      if (names.Is(last, SegmentType::kFast) && names.Is(SegmentOf(to), SegmentType::kFast))
        name(last, SegmentType::kDelvis);
      break;
    }
  }
  return 1;
}

int CqZOLK_Calculation::SlettSegmentListe(CqPolyLine* alignment) {
  Hold(alignment);
  // The remembered copies are deleted, and so is every segment type an element owns.
  m_remembered.SlettAlleIListen(1);
  m_segments.SlettAlleIListen(0);
  if (m_alignment == nullptr) return 0;
  for (CqPolyElement* e : ElementsOf(m_alignment)) Detach(e, true);
  return 1;
}

namespace {

// A side-file line of an index and a word (as "%d %s" reads two fields):
// the index, else -1 when the line is a name.
bool IndexLine(const char* line, long* index) {
  const char* p = line;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
  const char* end = nullptr;
  *index = platform::ParseLong(p, &end);
  if (end == p) return false;
  while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n' || *end == '\v' ||
         *end == '\f')
    ++end;
  // True when the line starts with an integer followed by another word, as in "3 Fast"; "3" alone
  // or "Cirka" gives false.
  return *end != '\0';
}

}  // namespace

int CqZOLK_Calculation::GetSegmentListeFraFil(Filnavn* file, CqPolyLine* alignment) {
  Hold(alignment);
  if (m_alignment == nullptr || file == nullptr) return 0;
  CString sideName(file->c_str());
  // The segment types are read from a side file with the extension SEG, one line per element in
  // order.
  PathChangeExtension(sideName, "SEG");
  TekstFil side(sideName.c_str());
  if (!side.LukkOpp("rt")) return 0;
  // The current segment types are removed first. If the file has fewer lines than there are
  // elements, the elements read so far keep their new types and 0 is returned.
  SlettSegmentListe(nullptr);
  const Names names;
  const std::vector<CqPolyElement*> elements = ElementsOf(m_alignment);
  for (CqPolyElement* e : elements) {
    Streng line;
    if (!side.LesNesteLinje(&line)) {
      side.LukkIgjen();
      return 0;
    }
    long index = -1;
    std::string name;
    // An index line takes the name of that index, with indices out of range passed as −1. A name
    // line is trimmed, and "Cirka" and "Ca Rad" are replaced by the names in force.
    if (IndexLine(line.c_str(), &index)) {
      name = SegmentType::SegmentTypeName(
          index >= 0 && index < SegmentType::kNameCount ? static_cast<int>(index) : -1);
    } else {
      line.Trim();
      name = line.c_str();
      if (name == "Cirka")
        name = names.name[SegmentType::kCirka];
      else if (name == "Ca Rad")
        name = names.name[SegmentType::kCaRad];
    }
    SegmentType* s = new SegmentType(name.c_str());
    Attach(e, s);
    m_segments.LeggTil(s);
  }
  side.LukkIgjen();
  if (m_segments.Antall() != static_cast<int>(elements.size())) {
    Error1("%s", GetTekstNr(72360,
                            "Minneproblem ?\nKlarte ikke \xE5 opprette listen med elementtypene!"));
    return 0;
  }
  return 1;
}

int CqZOLK_Calculation::HuskSegmentListe(CqPolyLine* alignment) {
  Hold(alignment);
  if (m_alignment == nullptr) return 0;
  if (m_alignment->GetCount() == 0) return 1;
  // These are owned copies, so later renaming on the elements does not change them.
  m_remembered.SlettAlleIListen(1);
  for (CqPolyElement* e : ElementsOf(m_alignment))
    if (SegmentType* s = SegmentOf(e)) m_remembered.LeggTil(new SegmentType(*s));
  SyncSegments(m_segments, m_alignment);
  // Returns 1 when there are as many copies as segment types now on the elements.
  return m_remembered.Antall() == m_segments.Antall() ? 1 : 0;
}

int CqZOLK_Calculation::LeggTilbakeSegmentListe(CqPolyLine* alignment, int deleteCurrent) {
  Hold(alignment);
  if (m_alignment == nullptr) return 0;
  if (m_alignment->GetCount() == 0) return 1;
  SyncSegments(m_segments, m_alignment);
  const std::vector<CqPolyElement*> elements = ElementsOf(m_alignment);
  // Current segment types are deleted when deleteCurrent is set, and an owned datum that is not a
  // segment type is deleted in either case.
  for (CqPolyElement* e : elements) Detach(e, deleteCurrent != 0 || SegmentOf(e) == nullptr);
  m_segments.SlettAlleIListen(0);
  // A remembered list that does not match the element count restores nothing and leaves the
  // elements without segment types.
  if (m_remembered.Antall() != static_cast<int>(elements.size())) return 0;
  size_t i = 0;
  for (HovedObjekt* o = m_remembered.AktiverForste(); o; o = m_remembered.AktiverNeste(), ++i) {
    // The copies are made again, so the remembered list can be put back more than once.
    SegmentType* copy = new SegmentType(*static_cast<SegmentType*>(o));
    Attach(elements[i], copy);
    m_segments.LeggTil(copy);
  }
  return 1;
}
