#pragma once
// CqLofteWrite: the writer core of the track machine export. It collects the
// data of one alignment section (reference alignment, vertical profile, cant
// store, speed lists and the fixed points computed from them) and writes the
// lift list (LFT), the CSV track table and, in this class, an ALC file that
// holds only its header. SkrivLofteData runs a fixed sequence of virtual
// steps; the subclasses replace steps to take their data from an alignment
// (CqLofteWrite2) or to write a WinALC geometry file (CqpWinALC_Core).
//
// Every output file is built in memory and replaces the old one in one step
// when it is closed, so a failed write leaves the old file as it was; a
// failed replace counts as the failed open (-4).
#include <string>

#include <base/DT_Double.h>
#include <base/DT_PointList.h>
#include <base/Filnavn.h>
#include <base/HovedObjekt.h>
#include <base/QS_LinjePaalegg.h>
#include <base/Streng.h>
#include <base/StrengListe.h>
#include <base/TekstFil.h>
#include <geometry/CqPolyLine.h>
#include <machine/CqRailOutProgressBarClass.h>
#include <machine/Trackout.h>
#include <trackbase/CqRailwayAlignmentDataBase.h>

#include "CqTrackElementList.h"
#include "Writable.h"

namespace machine {

// Codes that the writers store in the process-wide error cell.
constexpr int kNoSpeedLists = -1;
constexpr int kRefLineFailed = -2;  // also: the LFU side file did not open
constexpr int kOpenFailed = -4;
constexpr int kSpeedFailed = -10;
constexpr int kPlanPointsFailed = -11;
constexpr int kVertDataFailed = -12;
constexpr int kVertPointsFailed = -13;
constexpr int kTurnoutFailed = -14;
constexpr int kSortFailed = -15;
constexpr int kHorDataFailed = -16;
constexpr int kHorRowsFailed = -17;
constexpr int kHeadingFailed = -20;  // -20 to -25: the six tables in write order

// The steps of the LFT run that its progress window counts.
constexpr int kLftRunSteps = 15;

// The section a writer covers before SetSection: the whole alignment.
constexpr double kOpenSectionStart = -999999.0;
constexpr double kOpenSectionEnd = 999999.0;

// Tolerance of every radius test against 0 and of station comparisons.
constexpr double kZeroTolerance = 1e-9;

// The widths of the lift list's text columns (fastpkt char(09), banenavn
// char(32), strekning char(36)) and the separator of its fields.
constexpr std::size_t kFixedPointNameWidth = 9;
constexpr std::size_t kLineNameWidth = 32;
constexpr std::size_t kStretchWidth = 36;
constexpr const char* kLiftListSeparator = "@";

// Debug log beside the per-user state, appended to while DRLFT_DEBUG is
// "TRUE".
constexpr const char* kDebugLogName = "LOFT_WRI.DBG";

// True when the environment variable holds exactly the value.
bool EnvironmentIs(const char* name, const char* value);
// "FKP", "KP", "OE", "OB" or "FOB": the names of the plan fixed points.
bool IsPlanPointName(Streng* name);

// A text output file built in memory: opened (emptied), appended to, and
// written in text mode (CR LF) when closed.
class OutputText {
 public:
  void Open(const char* name);
  bool IsOpen() const { return open_; }
  void Add(const char* text);
  void AddF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes the file; false (and the old file kept) when the replace failed.
  bool Close();
  void Discard();
  const std::string& Text() const { return text_; }

 private:
  std::string name_;
  std::string text_;
  bool open_ = false;
};

}  // namespace machine

class CqLofteWrite : public HovedObjekt {
 public:
  CqLofteWrite();
  // A copy would share (and free twice) the owned lists, store and profile.
  CqLofteWrite(const CqLofteWrite&) = delete;
  CqLofteWrite& operator=(const CqLofteWrite&) = delete;
  ~CqLofteWrite() override;

  // The steps, in the order of the writer's virtual operations. Each gives 1
  // done, 0 failed.
  virtual int SkrivLofteData();
  virtual int SkrivALCFil();
  virtual int SkrivTraseData();
  virtual int SettFilNavn(Streng* name);
  virtual int InitUserPoints();
  virtual int SkrivFastPkt();
  virtual int SkrivHeading();
  virtual int SkrivHastighet();
  virtual int SkrivVulData();
  virtual int SkrivHorData();
  virtual int SkrivVertData();
  virtual int LesHorData();
  virtual int InitHorData();
  virtual int InitVertData();
  virtual int InitHastData();
  virtual int InitierRefLinje();
  virtual int HentSporvekselData();
  virtual int LesHastighet();
  virtual int BeregnFastpunkter();
  virtual int BeregnVertFastpunkter();

  int SetSection(DT_Double* from, DT_Double* to);
  int SetProjectData(Streng* project, Streng* trackNumber, Streng* section, Streng* note,
                     Streng* calculatedBy);
  int SettCommonBlock(CommonBlock* horizontal, VertDataCB* vertical);
  // The end radius of the reference alignment's element at the station.
  int FinnRadiusIProfil(DT_Double* radius, DT_Double* station);

  // For the tests: the fixed points and the table rows.
  CqTrackElementList* FixedPoints() { return &m_fixedPoints; }
  StrengListe* HorizontalRows() { return &m_horRows; }
  StrengListe* VerticalRows() { return &m_vertRows; }

 protected:
  // The cant at the station from the cant store (0 when it has none).
  double CantAt(double station);
  // The profile's height at the station into *height; false when the
  // profile does not answer (the height is then left).
  bool HeightAt(double station, double* height);
  // start <= station <= end, no tolerance.
  bool InSection(double station);
  // Appends a fixed point and returns it.
  CqTrackElement* AddFixedPoint(const char* name, double station);
  // Appends the heading and its "table" table; the frame of a table.
  void WriteTableInfo(const char* table, const char* const* columns, int count);
  // Every row of the list into the output file, in order.
  void WriteRows(StrengListe* rows);
  // Whether the debug log is open (DRLFT_DEBUG).
  bool DebugLogOpen() const { return m_debugSwitch != 0; }
  void DebugLog(const char* text);
  // Runs the computing steps of the LFT run (InitHastData to LesHorData),
  // with their trace lines and a progress step after each when a window is
  // given; 0 with the failing step's code stored.
  int ComputeFixedPoints(CqRailOutProgressBarClass* progress);
  // Shows the progress window for count steps of one, captioned with the
  // text (none: the window's own caption).
  static void OpenProgress(CqRailOutProgressBarClass& progress, int count, const char* caption);
  // 1 when the input and the section are finite numbers; otherwise the run
  // is refused (code -30, the value named) before anything is computed.
  int CheckInput();
  // Notes the first value that does not fit its column; the run goes on,
  // but writes nothing.
  void NoteUnwritable(const std::string& reason);
  // Ends the output file: written (1), or, when a value did not fit, not
  // written (code -31, the value named; the old file stays), or not
  // replaced (-4).
  int CloseOutput();

  Streng m_progressText;
  Filnavn m_outputName;
  DT_PointList* m_speedList = nullptr;
  DT_PointList* m_reverseSpeedList = nullptr;
  CqRailwayAlignmentDataBase* m_cantStore = nullptr;
  DT_Double m_sectionStart;
  DT_Double m_sectionEnd;
  StrengListe m_horRows;
  StrengListe m_vertRows;
  machine::OutputText m_outFile;
  CqTrackElement* m_current = nullptr;
  CqTrackElementList m_fixedPoints;
  CqPolyLine* m_refLine = nullptr;
  QS_LinjePaalegg* m_profile = nullptr;
  Streng m_reportName;
  Streng m_lineName;
  Streng m_stretchText;
  Streng m_projectName;
  Streng m_trackNumber;
  Streng m_sectionText;
  Streng m_note;
  Streng m_calculatedBy;
  int m_cantSwitch = 1;
  int m_initialised = 0;
  TekstFil m_debugLog;
  int m_debugSwitch = 0;
  CommonBlock* m_horizontalBlock = nullptr;
  VertDataCB* m_verticalBlock = nullptr;
  // The first input value that is not finite (set when the data come in)
  // and the first value of this run that does not fit its column, as a
  // message names them; empty when there is none.
  std::string m_nonFiniteInput;
  std::string m_unwritable;
};
