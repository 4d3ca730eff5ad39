// The lift-list writer: the LFT run with its tables, the user points of the
// LFU side file and the ALC header file.
#include "CqLofteWrite.h"

#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

#include <analysis/TraceDebugOut.h>
#include <base/WinQds.h>
#include <platform/clock.h>
#include <platform/files.h>
#include <platform/numfmt.h>

#include "AlcHeader.h"
#include "UserPoints.h"

namespace machine {

// A NULL name is stored as empty, so the later Close writes nothing and gives false. Opening again
// drops any text already built.
void OutputText::Open(const char* name) {
  name_ = name != nullptr ? name : "";
  text_.clear();
  open_ = true;
}

// Text added while the file is not open, or a NULL text, is dropped without notice.
void OutputText::Add(const char* text) {
  if (open_ && text != nullptr) text_ += text;
}

void OutputText::AddF(const char* format, ...) {
  if (!open_) return;
  va_list ap;
  va_start(ap, format);
  text_ += platform::VFormatString(format, ap);
  va_end(ap);
}

// Marks the file closed before writing, so a second Close gives false. The buffer is emptied
// whether or not the replace succeeded.
bool OutputText::Close() {
  if (!open_) return false;
  open_ = false;
  const bool written = !name_.empty() && platform::ReplaceFileContents(name_.c_str(), text_, true);
  text_.clear();
  return written;
}

// Drops the built text; the file on disk is not touched.
void OutputText::Discard() {
  open_ = false;
  text_.clear();
}

// An unset variable gives false.
bool EnvironmentIs(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v != nullptr && Streng(v).Lik(value) != 0;
}

bool IsPlanPointName(Streng* name) {
  for (const char* n : {"FKP", "KP", "OE", "OB", "FOB"})
    if (name->Lik(n)) return true;
  return false;
}

}  // namespace machine

namespace {

constexpr const char* kRunTrace = "\n[CqLofteWrite::SkrivLofteData] ";
constexpr const char* kDefaultProgressText = "Calculating and writing LFT file...";

void RunTrace(const char* text) { TraceDebugOut("%s%s", kRunTrace, text); }

}  // namespace

// The section starts as the open range, so before SetSection every station counts as inside it.
// The bracketed texts are what the heading shows when SetProjectData was never called.
CqLofteWrite::CqLofteWrite()
    : m_progressText(kDefaultProgressText),
      m_sectionStart(machine::kOpenSectionStart),
      m_sectionEnd(machine::kOpenSectionEnd),
      m_horRows(1),
      m_vertRows(1),
      m_fixedPoints(1),
      m_projectName("[Projectname]"),
      m_trackNumber("[Tracknumber]"),
      m_sectionText("[Section]"),
      m_note("[Note]"),
      m_calculatedBy("[Calculated by]") {
  // The debug switch is set only when the log actually opened for appending. DebugLog and the
  // destructor therefore touch the log only in that case.
  if (machine::EnvironmentIs("DRLFT_DEBUG", "TRUE")) {
    // Kept with the user's own state, never in whatever folder is current.
    std::string name = platform::StateFolder();
    // Adds a separator unless the folder text is empty or already ends with one.
    if (!name.empty() && name.back() != '/') name += '/';
    name += machine::kDebugLogName;
    m_debugLog.SetNavn(name.c_str());
    if (m_debugLog.LukkOpp("a")) {
      m_debugSwitch = 1;
      TraceDebugOut("\n\n\nCqLofteWrite::CqLofteWrite\n");
    }
  }
}

// Frees the lists, store, reference line and profile created by the Init steps; pointers still
// NULL are skipped by delete.
CqLofteWrite::~CqLofteWrite() {
  delete m_speedList;
  delete m_reverseSpeedList;
  delete m_cantStore;
  delete m_refLine;
  delete m_profile;
  if (m_debugSwitch) m_debugLog.LukkIgjen();
}

void CqLofteWrite::DebugLog(const char* text) {
  if (m_debugSwitch) m_debugLog.LeggTilLinje(text);
}

// Only the name is stored; nothing is opened until a run starts.
int CqLofteWrite::SettFilNavn(Streng* name) {
  if (name == nullptr) return 0;
  m_outputName.Init(name);
  return 1;
}

// The order of the two values is not checked. With from above to, InSection is false for every
// station, and every table comes out without rows.
int CqLofteWrite::SetSection(DT_Double* from, DT_Double* to) {
  if (from == nullptr || to == nullptr) return 0;
  m_sectionStart.Init(from);
  m_sectionEnd.Init(to);
  return 1;
}

int CqLofteWrite::SetProjectData(Streng* project, Streng* trackNumber, Streng* section,
                                 Streng* note, Streng* calculatedBy) {
  if (!project || !trackNumber || !section || !note || !calculatedBy) return 0;
  m_projectName.Init(project);
  m_trackNumber.Init(trackNumber);
  m_sectionText.Init(section);
  m_note.Init(note);
  m_calculatedBy.Init(calculatedBy);
  return 1;
}

// Only the pointers are kept. Nothing in this class reads the blocks.
int CqLofteWrite::SettCommonBlock(CommonBlock* horizontal, VertDataCB* vertical) {
  if (horizontal == nullptr || vertical == nullptr) return 0;
  m_horizontalBlock = horizontal;
  m_verticalBlock = vertical;
  return 1;
}

// Gives 0 before InitierRefLinje has built a reference line, or when no element is activated at
// the station.
int CqLofteWrite::FinnRadiusIProfil(DT_Double* radius, DT_Double* station) {
  if (radius == nullptr || station == nullptr || m_refLine == nullptr) return 0;
  CqPolyElement* e = m_refLine->ActivateElem(station);
  if (e == nullptr) return 0;
  radius->Init(e->EndRadius());
  return 1;
}

// The store's answer is not checked, so a station it does not cover gives 0.
double CqLofteWrite::CantAt(double station) {
  DT_Double cant(0.0);
  DT_Double at(station);
  if (m_cantStore != nullptr) m_cantStore->OverhoydeIProfil(&cant, &at, nullptr);
  return cant.Get();
}

bool CqLofteWrite::HeightAt(double station, double* height) {
  if (m_profile == nullptr) return false;
  DT_Double h(0.0);
  DT_Double at(station);
  if (!m_profile->HoydeIProfil(&h, &at)) return false;
  *height = h.Get();
  return true;
}

bool CqLofteWrite::InSection(double station) {
  return m_sectionStart.Get() <= station && station <= m_sectionEnd.Get();
}

// Each new point also becomes m_current.
CqTrackElement* CqLofteWrite::AddFixedPoint(const char* name, double station) {
  Streng n(name);
  DT_Double s(station);
  auto* point = new CqTrackElement(&n, &s);
  m_fixedPoints.LeggTil(point);
  m_current = point;
  return point;
}

// --- the steps of this class: empty containers

int CqLofteWrite::InitHorData() {
  // Replaces the previous store with an empty one, so repeated runs do not add to old cant
  // entries.
  delete m_cantStore;
  m_cantStore = new CqRailwayAlignmentDataBase(nullptr, 0);
  return 1;
}

int CqLofteWrite::InitVertData() {
  delete m_profile;
  m_profile = new QS_LinjePaalegg();
  return 1;
}

int CqLofteWrite::InitHastData() {
  delete m_speedList;
  delete m_reverseSpeedList;
  m_speedList = new DT_PointList(1);
  m_reverseSpeedList = new DT_PointList(1);
  return 1;
}

int CqLofteWrite::InitierRefLinje() {
  delete m_refLine;
  m_refLine = new CqPolyLine(1);
  return 1;
}

// No source of turnout data or speed ranges exists: the tables keep their
// frames only.
int CqLofteWrite::HentSporvekselData() { return 1; }
int CqLofteWrite::LesHastighet() { return 1; }

// --- user points

int CqLofteWrite::InitUserPoints() {
  // The LFU side file is the output name with its extension set to "LFU". Points read from it but
  // outside the section are skipped. An empty output name or an unreadable file stores code -2.
  if (m_outputName.Lengde() == 0) return ErrorKode(machine::kRefLineFailed);
  Filnavn side(static_cast<const Streng*>(&m_outputName));
  side.Ext("LFU");
  std::string text;
  if (!platform::ReadFileContents(side.c_str(), &text)) return ErrorKode(machine::kRefLineFailed);
  for (const machine::UserPoint& p : machine::ParseUserPoints(text)) {
    if (!InSection(p.station)) continue;
    AddFixedPoint(p.name.c_str(), p.station);
  }
  return 1;
}

// --- the LFT run

void CqLofteWrite::OpenProgress(CqRailOutProgressBarClass& progress, int count,
                                const char* caption) {
  progress.Create();
  progress.SetRange(0, count);
  progress.SetStep(1);
  if (caption != nullptr) progress.SetCaption(caption);
}

// Each step of the table either passes, with one progress step, or ends the run with that step's
// code. In the LFT run the window advances 9 times here when cants are read, 8 otherwise.
int CqLofteWrite::ComputeFixedPoints(CqRailOutProgressBarClass* progress) {
  const bool withTrace = progress != nullptr;
  auto stepped = [progress] {
    if (progress != nullptr) progress->StepIt();
  };
  struct Step {
    int (CqLofteWrite::*run)();
    const char* trace;
    int code;
  };
  const Step steps[] = {
      {&CqLofteWrite::InitHastData, "Initiate speed...", machine::kSpeedFailed},
      {&CqLofteWrite::InitHorData, "Initiates hor alignment...", machine::kHorDataFailed},
      {&CqLofteWrite::InitVertData, "Initiates vert alignment", machine::kVertDataFailed},
      {&CqLofteWrite::BeregnFastpunkter, "Calculate fixed point data...",
       machine::kPlanPointsFailed},
      {&CqLofteWrite::BeregnVertFastpunkter, "Calculate vertical data...",
       machine::kVertPointsFailed},
      {&CqLofteWrite::HentSporvekselData, "Get turnout data...", machine::kTurnoutFailed},
  };
  for (const Step& s : steps) {
    if (withTrace) RunTrace(s.trace);
    if (!(this->*s.run)()) return ErrorKode(s.code);
    stepped();
  }
  if (withTrace) RunTrace("Get user defined points");
  // The result is not checked: a missing LFU file leaves code -2 in the error cell while the run
  // goes on.
  InitUserPoints();
  stepped();
  if (withTrace) RunTrace("Sorting list...");
  // Sorted before the cant rows are made, so the rows of the horizontal table follow the order of
  // this list.
  if (!m_fixedPoints.Sorter(1)) return ErrorKode(machine::kSortFailed);
  stepped();
  // m_cantSwitch starts at 1, so the cant rows are read unless a subclass clears it.
  if (m_cantSwitch) {
    if (withTrace) RunTrace("Get cants...");
    if (!LesHorData()) return ErrorKode(machine::kHorRowsFailed);
    stepped();
  }
  return 1;
}

// The input fault noted when the data came in is reported before any fault in the section bounds.
// Only the first of them is named.
int CqLofteWrite::CheckInput() {
  std::string fault = m_nonFiniteInput;
  if (fault.empty()) fault = machine::NonFiniteInSection(m_sectionStart.Get(), m_sectionEnd.Get());
  if (fault.empty()) return 1;
  m_outFile.Discard();
  return machine::RefuseWrite(*this, machine::kNotFinite, m_outputName.c_str(), fault);
}

// A later value that does not fit leaves the first reason in place.
void CqLofteWrite::NoteUnwritable(const std::string& reason) {
  if (m_unwritable.empty()) m_unwritable = reason;
}

int CqLofteWrite::CloseOutput() {
  if (!m_unwritable.empty()) {
    m_outFile.Discard();
    return machine::RefuseWrite(*this, machine::kValueTooWide, m_outputName.c_str(), m_unwritable);
  }
  if (!m_outFile.Close()) return ErrorKode(machine::kOpenFailed);
  return 1;
}

// The input is checked before any list is built. The tables are written only after every computing
// step succeeded. The progress window steps once before computing, once after opening the file and
// once after the tables, 12 of the 15 counted steps in all.
int CqLofteWrite::SkrivLofteData() {
  RunTrace("Start");
  if (!CheckInput()) return 0;
  RunTrace("Initiate line...");
  if (!InitierRefLinje()) return ErrorKode(machine::kRefLineFailed);
  CqRailOutProgressBarClass progress(nullptr);
  OpenProgress(progress, machine::kLftRunSteps, m_progressText.c_str());
  progress.StepIt();
  if (!ComputeFixedPoints(&progress)) return 0;
  // Set once the fixed points are computed, before any table is written.
  m_initialised = 1;
  RunTrace(Streng("Writing to file:'%s'", m_outputName.c_str()).c_str());
  m_outFile.Open(m_outputName.c_str());
  progress.StepIt();
  int result = 1;
  int (CqLofteWrite::*const tables[])() = {
      &CqLofteWrite::SkrivHeading, &CqLofteWrite::SkrivFastPkt,  &CqLofteWrite::SkrivVulData,
      &CqLofteWrite::SkrivHorData, &CqLofteWrite::SkrivVertData, &CqLofteWrite::SkrivHastighet};
  // A failing table does not stop the others; the last failure's code stays.
  int code = machine::kHeadingFailed;
  // Each table gets the next code down: heading -20, fixed points -21, vul -22, horizontal -23,
  // vertical -24 and speed -25. If only the speed table fails, the cell holds -25.
  for (auto table : tables) {
    if (!(this->*table)()) result = ErrorKode(code);
    --code;
  }
  progress.StepIt();
  RunTrace("Finished");
  progress.DestroyWindow();
  // The file is written even when a table failed; the run then gives 0 with that table's code.
  if (!CloseOutput()) return 0;
  return result;
}

// For a fastpkt table this gives "\ntableInfo", then "\nfastpkt.fastpkt char(09)" and
// "\nfastpkt.kilometer float", then "\nstartOfData". The rows and "\nendOfData" follow from the
// caller.
void CqLofteWrite::WriteTableInfo(const char* table, const char* const* columns, int count) {
  m_outFile.Add("\ntableInfo");
  for (int i = 0; i < count; ++i) m_outFile.AddF("\n%s.%s", table, columns[i]);
  m_outFile.Add("\nstartOfData");
}

// Each row already starts with its own line feed, so the rows are added as they are.
void CqLofteWrite::WriteRows(StrengListe* rows) {
  for (HovedObjekt* o = rows->AktiverForste(); o; o = rows->AktiverNeste())
    m_outFile.Add(static_cast<Streng*>(o)->c_str());
}

// Each heading text is set only while it is empty, so a value from an earlier run or set elsewhere
// is kept. With section text "A" and a section from 1250 to 3400 m, the stretch reads "A ,Km.
// 1.250-3.400". The date line shows the year with all its digits.
int CqLofteWrite::SkrivHeading() {
  if (m_reportName.Lengde() == 0) m_reportName.Init("Rapport");
  if (m_lineName.Lengde() == 0) m_lineName.Init(static_cast<const Streng*>(&m_trackNumber));
  if (m_stretchText.Lengde() == 0)
    m_stretchText.InitFormat("%s ,Km. %.3f-%.3f", m_sectionText.c_str(),
                             m_sectionStart.Get() / 1000.0, m_sectionEnd.Get() / 1000.0);
  const platform::DateTime now = platform::CurrentDateTime();
  m_outFile.AddF("DATE:%02d.%02d.%d\n", now.day, now.month, now.year);
  m_outFile.AddF("REPORT:%s", m_reportName.c_str());
  m_outFile.Add("\n");
  const char* const columns[] = {"banenavn char(32)", "strekning char(36)"};
  WriteTableInfo("table", columns, 2);
  const char* where = "[CqLofteWrite::SkrivHeading]";
  // Both texts go through ColumnText with their column width and the lift-list separator, and each
  // field is followed by "@".
  m_outFile.AddF("\n%s@%s@",
                 machine::ColumnText(m_lineName.c_str(), machine::kLineNameWidth,
                                     machine::kLiftListSeparator, where)
                     .c_str(),
                 machine::ColumnText(m_stretchText.c_str(), machine::kStretchWidth,
                                     machine::kLiftListSeparator, where)
                     .c_str());
  m_outFile.Add("\nendOfData");
  return 1;
}

// Only points inside the section are listed. The station is printed in kilometres with six
// decimals, so 1250 m becomes "1.250000".
int CqLofteWrite::SkrivFastPkt() {
  const char* const columns[] = {"fastpkt char(09)", "kilometer float"};
  WriteTableInfo("fastpkt", columns, 2);
  for (HovedObjekt* o = m_fixedPoints.AktiverForste(); o; o = m_fixedPoints.AktiverNeste()) {
    auto* p = static_cast<CqTrackElement*>(o);
    const double station = p->ProfilNr()->Get();
    if (!InSection(station)) continue;
    const std::string name =
        machine::ColumnText(p->FastPkt()->c_str(), machine::kFixedPointNameWidth,
                            machine::kLiftListSeparator, "[CqLofteWrite::SkrivFastPkt]");
    m_outFile.AddF("\n%s@%f@", name.c_str(), station / 1000.0);
  }
  m_outFile.Add("\nendOfData");
  return 1;
}

// The table gets its frame only and no rows.
int CqLofteWrite::SkrivVulData() {
  const char* const columns[] = {"horisontal float", "vertikal float"};
  WriteTableInfo("avstvul", columns, 2);
  m_outFile.Add("\nendOfData");
  return 1;
}

int CqLofteWrite::SkrivHorData() {
  const char* const columns[] = {"overhoyd smallint", "kurvradi int", "krumning int"};
  WriteTableInfo("hortrase", columns, 3);
  WriteRows(&m_horRows);
  m_outFile.Add("\nendOfData");
  return 1;
}

int CqLofteWrite::SkrivVertData() {
  const char* const columns[] = {"zkoord float", "radstig float", "tgntlngd int", "tgnthoyd int"};
  WriteTableInfo("vertrase", columns, 4);
  WriteRows(&m_vertRows);
  m_outFile.Add("\nendOfData");
  return 1;
}

// The frame is written before the lists are checked. A missing list stores -1, which the run's
// loop then replaces with -25.
int CqLofteWrite::SkrivHastighet() {
  const char* const columns[] = {"hastight int", "plushast int", "retning int"};
  WriteTableInfo("hastight", columns, 3);
  if (m_speedList == nullptr || m_reverseSpeedList == nullptr)
    return ErrorKode(machine::kNoSpeedLists);
  m_outFile.Add("\nendOfData");
  return 1;
}

// Rows are made only for plan fixed points inside the section. The curvature is 30000 divided by
// the radius, rounded: a radius of 600 gives 50 and -1200 gives -25. A radius within the tolerance
// of 0 gets curvature 0 instead of a division by zero.
int CqLofteWrite::LesHorData() {
  for (HovedObjekt* o = m_fixedPoints.AktiverForste(); o; o = m_fixedPoints.AktiverNeste()) {
    auto* p = static_cast<CqTrackElement*>(o);
    if (!machine::IsPlanPointName(p->FastPkt()) || !InSection(p->ProfilNr()->Get())) continue;
    const double cant = p->Cant()->Get();
    const double radius = p->HorizontalRadius()->Get();
    if (p->HorizontalRadius()->Lik(0.0, machine::kZeroTolerance))
      m_horRows.LeggTilStreng(platform::FormatString("\n%.0f@%.0f@0@", cant, radius).c_str());
    else
      m_horRows.LeggTilStreng(
          platform::FormatString("\n%.0f@%.0f@%.0f@", cant, radius, 30000.0 / radius).c_str());
  }
  return 1;
}

// --- the ALC header file of the common-block writer

int CqLofteWrite::SkrivALCFil() {
  // Runs the same Init steps as the LFT run, with the same codes, but computes no fixed points.
  // The file holds three empty lines and the ALC header.
  TraceDebugOut("\nCqLofteWrite::SkrivALCFil");
  if (!CheckInput()) return 0;
  TraceDebugOut("\nSpeed");
  if (!InitHastData()) return ErrorKode(machine::kSpeedFailed);
  TraceDebugOut("\nHorData");
  if (!InitHorData()) return ErrorKode(machine::kHorDataFailed);
  TraceDebugOut("\nInitiates vertical");
  if (!InitVertData()) return ErrorKode(machine::kVertDataFailed);
  TraceDebugOut("\nInitiates refline\n");
  if (!InitierRefLinje()) return ErrorKode(machine::kRefLineFailed);
  TraceDebugOut("\nCqLofteWrite::SkrivALCFil Opening file...");
  m_outFile.Open(m_outputName.c_str());
  m_outFile.Add("\n\n\n");
  m_outFile.Add(machine::AlcHeader(m_trackNumber.c_str(), m_projectName.c_str(),
                                   m_sectionText.c_str(), m_note.c_str())
                    .c_str());
  // A file that could not be written is a failure the caller must see.
  return CloseOutput();
}
