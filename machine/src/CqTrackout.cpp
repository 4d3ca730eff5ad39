// The export facade: one writer per call, and the plain entry points on the
// library's one CqTrackout.
#include <machine/CqSetFromToSection.h>
#include <machine/CqTrackout.h>

#include <cmath>
#include <string>

#include <analysis/TraceDebugOut.h>
#include <base/Filnavn.h>
#include <base/WinQds.h>
#include <normcheck/CqRailReqServerBase.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>

#include "CqLofteWrite.h"
#include "CqLofteWrite2.h"
#include "CqpWinALC_Core.h"
#include "ListCursor.h"

namespace {

// Three decimals: the dialog shows a start of 1234.5 as 1234.500.
constexpr const char* kSectionFormat = "%.3f";
// The requirement type used by the plain WriteREQ entry point.
constexpr int kPlainRequirementSet = 1;

}  // namespace

// The parent argument is not used. The dialog holds two labels, the From and To edit fields, and
// OK and Cancel.
CqSetFromToSection::CqSetFromToSection(platform::Dialog* /*parent*/)
    : platform::Dialog(kTemplateId, "Set section numbers") {
  AddControl(kFromLabel, "From:");
  AddControl(kToLabel, "To:");
  AddControl(kFromField, "");
  AddControl(kToField, "");
  AddControl(platform::kIdOk, "OK");
  AddControl(platform::kIdCancel, "Cancel");
}

CqSetFromToSection::~CqSetFromToSection() = default;

// Moves the two edit field texts to and from m_from and m_to, in the direction set by the
// exchange.
void CqSetFromToSection::DoDataExchange(platform::DataExchange& exchange) {
  exchange.Text(kFromField, m_from);
  exchange.Text(kToField, m_to);
}

bool CqSetFromToSection::OnInitDialog() {
  platform::Dialog::OnInitDialog();
  // The user types over the start as shown.
  SetFocusTo(kFromField);
  // Selecting from 0 to -1 marks the whole shown value, so the first key pressed replaces it.
  SetSel(kFromField, 0, -1);
  // The focus is set here, not left to the window system.
  return false;
}

// Both ends of the section start at the machine's open-section values and stay there until
// SetSection changes them.
CqTrackout::CqTrackout()
    : m_sectionStart(machine::kOpenSectionStart), m_sectionEnd(machine::kOpenSectionEnd) {}
CqTrackout::CqTrackout(const CqTrackout& other) = default;
CqTrackout& CqTrackout::operator=(const CqTrackout& other) = default;
CqTrackout::~CqTrackout() = default;

int CqTrackout::SetFilename(Streng* name) {
  TraceDebugOut("\n[CqTrackout::SetFilename]");
  // A NULL name keeps the previous file name and returns 0.
  if (name == nullptr) return 0;
  m_fileName.Init(name);
  return 1;
}

int CqTrackout::SetProjectData(char* project, char* trackNumber, char* section, char* note,
                               char* calculatedBy) {
  TraceDebugOut("\n[CqTrackout::SetProjectData] START->");
  // All five texts or none: a single NULL returns 0 before any member changes, so the project
  // texts always come from one call.
  if (!project || !trackNumber || !section || !note || !calculatedBy) return 0;
  TraceDebugOut("\n[CqTrackout::SetProjectData] pstrProjectName=%s", project);
  m_projectName.Init(static_cast<const char*>(project));
  m_trackNumber.Init(static_cast<const char*>(trackNumber));
  m_sectionText.Init(static_cast<const char*>(section));
  m_note.Init(static_cast<const char*>(note));
  m_calculatedBy.Init(static_cast<const char*>(calculatedBy));
  TraceDebugOut("\n[CqTrackout::SetProjectData] <-END");
  return 1;
}

// The pair is stored before the dialog opens, so Cancel returns 0 but keeps the values passed in.
// Example: a from of 10 and a to of 250 are shown as 10.000 and 250.000, and after OK the typed
// texts are parsed back by Init.
int CqTrackout::SetSection(double* from, double* to, bool ask) {
  if (from == nullptr || to == nullptr) return 0;
  m_sectionStart.Init(*from);
  m_sectionEnd.Init(*to);
  if (!ask) return 1;
  CqSetFromToSection dialog(nullptr);
  dialog.m_from = m_sectionStart.SomChar(kSectionFormat);
  dialog.m_to = m_sectionEnd.SomChar(kSectionFormat);
  if (dialog.DoModal() != platform::kIdOk) return 0;
  m_sectionStart.Init(dialog.m_from.c_str());
  m_sectionEnd.Init(dialog.m_to.c_str());
  return 1;
}

// Builds the writer of one call and hands it the facade's settings: the
// file name, the section and the five project texts in member order.
struct TrackoutWriterAccess {
  // The writer gets the addresses of the facade's members. Each writer is a local of one call, so
  // it never outlives this CqTrackout.
  static void Prepare(CqTrackout& t, CqLofteWrite& writer) {
    writer.SettFilNavn(&t.m_fileName);
    writer.SetSection(&t.m_sectionStart, &t.m_sectionEnd);
    writer.SetProjectData(&t.m_projectName, &t.m_trackNumber, &t.m_sectionText, &t.m_note,
                          &t.m_calculatedBy);
  }

  // A writer on the alignment, its profile and the measured points: 0 when
  // one is missing, else 1 when the run wrote its file.
  template <typename Writer, typename Run>
  static int FromAlignment(CqTrackout& t, CqPolyLine* alignment, QS_LinjePaalegg* profile,
                           DT_PointList* points, Run run, int kofPointCode = 0) {
    if (alignment == nullptr || profile == nullptr || points == nullptr) return 0;
    // A fresh writer for each call, so nothing is carried from one export to the next.
    Writer writer;
    // Only WriteKOF05 passes a point code; all other exports use 0.
    writer.SetKofPointCode(kofPointCode);
    Prepare(t, writer);
    writer.InitLineAlignment(alignment, profile);
    writer.InitMeasuredPoints(points);
    // The return values of the two Init calls are not looked at. Any nonzero result of the run
    // becomes 1, so a negative code from the writer reaches the caller as 1.
    return run(writer) != 0 ? 1 : 0;
  }

  // The writer on the caller's common blocks.
  template <typename Run>
  static int FromCommonBlocks(CqTrackout& t, CommonBlock* horizontal, VertDataCB* vertical,
                              Run run) {
    CqLofteWrite writer;
    Prepare(t, writer);
    writer.SettCommonBlock(horizontal, vertical);
    return run(writer) != 0 ? 1 : 0;
  }
};

// The trailing int is ignored here, as in every other Write overload that takes one.
int CqTrackout::WriteLFT(CqPolyLine* alignment, QS_LinjePaalegg* profile, DT_PointList* points,
                         int) {
  TraceDebugOut("\n[CqTrackout::WriteLFT]");
  return TrackoutWriterAccess::FromAlignment<CqLofteWrite2>(
      *this, alignment, profile, points, [](CqLofteWrite2& w) { return w.SkrivLofteData(); });
}

int CqTrackout::WriteLFT(CommonBlock* horizontal, VertDataCB* vertical, int) {
  return TrackoutWriterAccess::FromCommonBlocks(*this, horizontal, vertical,
                                                [](CqLofteWrite& w) { return w.SkrivLofteData(); });
}

int CqTrackout::WriteALC(CqPolyLine* alignment, QS_LinjePaalegg* profile, DT_PointList* points,
                         int) {
  return TrackoutWriterAccess::FromAlignment<CqLofteWrite2>(
      *this, alignment, profile, points,
      [](CqLofteWrite2& w) { return w.SkrivALCFil(machine::kAlcMode); });
}

// Before writing, a message box shows the file name. The run uses the writer's SkrivALCFil without
// a mode.
int CqTrackout::WriteALC(CommonBlock* horizontal, VertDataCB* vertical, int) {
  const std::string text =
      platform::FormatString("[CqTrackout::WriteALC] Filename:%s", m_fileName.c_str());
  platform::MessageBox(text.c_str(), "", platform::MB_OK);
  return TrackoutWriterAccess::FromCommonBlocks(*this, horizontal, vertical,
                                                [](CqLofteWrite& w) { return w.SkrivALCFil(); });
}

int CqTrackout::WriteCSV(CqPolyLine* alignment, QS_LinjePaalegg* profile, DT_PointList* points,
                         int) {
  return TrackoutWriterAccess::FromAlignment<CqLofteWrite2>(
      *this, alignment, profile, points, [](CqLofteWrite2& w) { return w.SkrivTraseData(); });
}

int CqTrackout::WriteCSV(CommonBlock* horizontal, VertDataCB* vertical, int) {
  return TrackoutWriterAccess::FromCommonBlocks(*this, horizontal, vertical,
                                                [](CqLofteWrite& w) { return w.SkrivTraseData(); });
}

// The measured points come first in this signature. They are passed on in FromAlignment's order,
// and pointCode becomes the KOF point code.
int CqTrackout::WriteKOF05(DT_PointList* measured, CqPolyLine* alignment, QS_LinjePaalegg* profile,
                           int pointCode, int) {
  return TrackoutWriterAccess::FromAlignment<CqLofteWrite2>(
      *this, alignment, profile, measured,
      [](CqLofteWrite2& w) { return w.SkrivALCFil(machine::kKofMode); }, pointCode);
}

int CqTrackout::WriteWinALC_GEO(CqPolyLine* alignment, QS_LinjePaalegg* profile,
                                DT_PointList* points, int) {
  TraceDebugOut("\n[CqTrackout::WriteWinALC_GEO]");
  // CqpWinALC_Core writes the geometry through SkrivLofteData, and the VER variant below writes
  // the shift and lift table through mode 2.
  return TrackoutWriterAccess::FromAlignment<CqpWinALC_Core>(
      *this, alignment, profile, points, [](CqpWinALC_Core& w) { return w.SkrivLofteData(); });
}

int CqTrackout::WriteWinALC_VER(CqPolyLine* alignment, QS_LinjePaalegg* profile,
                                DT_PointList* points, int) {
  TraceDebugOut("\n[CqTrackout::WriteWinALC_VER]");
  return TrackoutWriterAccess::FromAlignment<CqpWinALC_Core>(
      *this, alignment, profile, points,
      [](CqpWinALC_Core& w) { return w.SkrivALCFil(machine::kShiftLiftMode); });
}

int CqTrackout::WritePELD(QS_LinjePaalegg* profile) {
  if (profile == nullptr) return 0;
  machine::KeepCursor cursor(profile);
  // The profile is checked first and the section only when the profile passes. The first message
  // found refuses the write, and no file is touched.
  std::string fault = machine::NonFiniteInProfile(profile);
  if (fault.empty()) fault = machine::NonFiniteInSection(m_sectionStart.Get(), m_sectionEnd.Get());
  if (!fault.empty())
    return machine::RefuseWrite(*this, machine::kNotFinite, m_fileName.c_str(), fault);
  // Four project lines, without the note, then a section line. Example: a start of 100 and an end
  // of 300 give "100.0000 10 300.0000".
  std::string text =
      platform::FormatString("%s\n%s\n%s\n%s", m_projectName.c_str(), m_trackNumber.c_str(),
                             m_sectionText.c_str(), m_calculatedBy.c_str());
  text += platform::FormatString("\n%.4f 10 %.4f", m_sectionStart.Get(), m_sectionEnd.Get());
  for (HovedObjekt* o = profile->AktiverForste(); o; o = profile->AktiverNeste()) {
    const DT_Punkt* v = static_cast<DT_Punkt*>(o);
    // One line per vertex, taking the third coordinate by absolute value. Example: the vertex
    // (120, 45.2, -3000) gives "120.0000 45.2000 3000.0000".
    text += platform::FormatString("\n%.4f %.4f %.4f", (*v)[0], (*v)[1], std::abs((*v)[2]));
  }
  // A file that could not be written is reported, so that the caller shows
  // its message.
  if (m_fileName.Lengde() == 0 || !platform::ReplaceFileContents(m_fileName.c_str(), text, true))
    return ErrorKode(machine::kOpenFailed);
  return 1;
}

int CqTrackout::WriteZOLKFiles(CqZOLK_Calculation* calculation) {
  if (calculation == nullptr) return 0;
  Streng input(static_cast<const Streng*>(&m_fileName));
  // The result file uses the same name, with its extension set to .RES by Ext.
  Filnavn result(static_cast<const Streng*>(&m_fileName));
  result.Ext(".RES");
  // The calculation receives four of the project texts; the note is not passed.
  calculation->Linje90(&m_projectName);
  calculation->Linje91(&m_trackNumber);
  calculation->Linje92(&m_sectionText);
  calculation->Linje93(&m_calculatedBy);
  // Without a name the calculation would ask for one: nothing is written.
  if (input.Lengde() == 0) return ErrorKode(machine::kOpenFailed);
  // The result file is attempted even when the input file failed, and a failure of either gives
  // kOpenFailed.
  const int inputWritten = calculation->LagFil(0, &input, 0, 0);
  const int resultWritten = calculation->LagFil(1, &result, 0, 0);
  if (!inputWritten || !resultWritten) return ErrorKode(machine::kOpenFailed);
  return 1;
}

int CqTrackout::WriteREQ(int reqType, int) {
  CqRailReqServerBase requirements(reqType);
  // Only a result of exactly 1 counts as read. A negative result is passed through ErrorKode, and
  // 0 or any other positive value returns 0. Example: a result of 2 returns 0 and writes nothing.
  const int read = requirements.ReadRequirements(-1);
  WINQDS01_TRACE1("[CqTrackout::WriteREQ] reqs.ReadRequirements returned:%d", read);
  // A set that was not read is not written: its report would show values
  // that no requirement set holds.
  if (read != 1) return read < 0 ? ErrorKode(read) : 0;
  // The write result follows the same rule: only 1 succeeds.
  const int written = requirements.Write(&m_fileName);
  WINQDS01_TRACE1("[CqTrackout::WriteREQ] reqs.Write returned:%d", written);
  if (written != 1) return written < 0 ? ErrorKode(written) : 0;
  return 1;
}

// --- the plain entry points

namespace {

// The one object of the plain entry points, alive as long as the library.
CqTrackout& PlainTrackout() {
  // Constructed on first use and shared by every plain entry point. SetSection and SetProjectData
  // therefore take effect only for the Write calls made after them.
  static CqTrackout trackout;
  return trackout;
}

}  // namespace

extern "C" {

int WriteREQ() { return PlainTrackout().WriteREQ(kPlainRequirementSet, 0); }

int WriteLFT(CommonBlock* horizontal, VertDataCB* vertical) {
  return PlainTrackout().WriteLFT(horizontal, vertical, 0);
}

int WriteALC(CommonBlock* horizontal, VertDataCB* vertical) {
  return PlainTrackout().WriteALC(horizontal, vertical, 0);
}

int WriteCSV(CommonBlock* horizontal, VertDataCB* vertical) {
  return PlainTrackout().WriteCSV(horizontal, vertical, 0);
}

int SetSection(double* from, double* to) {
  // The NULL check returns 0 without touching the shared object. ask is false, so the plain call
  // never opens the dialog.
  if (from == nullptr || to == nullptr) return 0;
  return PlainTrackout().SetSection(from, to, false);
}

int SetProjectData(char* project, char* trackNumber, char* section, char* note,
                   char* calculatedBy) {
  if (!project || !trackNumber || !section || !note || !calculatedBy) return 0;
  return PlainTrackout().SetProjectData(project, trackNumber, section, note, calculatedBy);
}

// Clears trailing blanks by writing NULs from index size - 1 downward, stopping at the first
// character that is not a blank. Index 0 is never changed. Example: "ab  " with a size of 4
// becomes "ab", and "   " with a size of 3 keeps one leading blank.
int SetEndOfString(char* text, int size) {
  if (text == nullptr) return 0;
  // A size below 2 leaves nothing to change (and size - 1 of the smallest
  // int would not be one).
  if (size < 2) return 1;
  for (int i = size - 1; i >= 1 && text[i] == ' '; --i) text[i] = '\0';
  return 1;
}

}  // extern "C"
