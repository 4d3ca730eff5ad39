#include <geometry/CqZolk_DLL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <base/Fil.h>
#include <base/Filnavn.h>
#include <base/HovedObjekt.h>
#include <base/TekstFil.h>
#include <engine/zolk_result_fields.h>
#include <geometry/PathFunctions.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>

#include "ElementTableLayouts.h"

namespace {

// The engine's messages whose showing means the calculation failed.
constexpr int kListedMessages[] = {32120, 32159, 32162, 32165, 32167, 32179, 32182, 32191, 32197,
                                   32200, 32220, 32225, 32228, 32234, 32237, 32240, 32243, 32246,
                                   32248, 32251, 32254, 32257, 32268, 32284, 32287};

// What the host says when it has no text of a number.
constexpr const char* kNoText = "NULLTXT";
// Stations and points of consecutive elements are compared this finely.
constexpr double kTolerance = 1e-9;
// Items of a usable result record: the code and at least five values.
constexpr int kPairFields = 6;

// The lines of the pair in progress, shared by every adapter of this
// deliverable on one thread (one run at a time per thread; the engine calls
// back on the thread that runs it).
std::string& PairFirst() {
  thread_local std::string line;
  return line;
}
std::string& PairSecond() {
  thread_local std::string line;
  return line;
}

// The host's numbered text (the default when it has none).
const char* HostText(int32_t number, const char* defaultText) {
  HovedObjekt asker;
  return asker.GetTekstNr(number, defaultText);
}

// An element number read from a record, as a bounded integer.
int32_t ElementNumber(double value) {
  const double t = std::trunc(value);
  if (t >= 2147483647.0) return 2147483647;
  if (t <= -2147483647.0) return -2147483647;
  return static_cast<int32_t>(t);
}

bool Unreadable(const std::string& line) {
  return line.find('*') != std::string::npos || line.find("nan") != std::string::npos;
}

}  // namespace

CqZolk_DLL::CqZolk_DLL() : m_previousEnd(0.0, 0.0, 0.0) {}

CqZolk_DLL::~CqZolk_DLL() {
  if (m_ownsInput != 0) delete m_input;
}

bool CqZolk_DLL::IsListedMessage(int number) {
  return std::find(std::begin(kListedMessages), std::end(kListedMessages), number) !=
         std::end(kListedMessages);
}

StrengListe* CqZolk_DLL::InputLines(StrengListe* list) {
  if (list != nullptr) {
    if (list != m_input) {
      if (m_ownsInput != 0) delete m_input;
      m_ownsInput = 0;
      m_input = list;
    }
    m_readPosition = static_cast<DT_Node*>(m_input->Forste(1));
  }
  return m_input;
}

StrengListe* CqZolk_DLL::ResultLines(StrengListe* list) {
  if (list != nullptr) {
    m_results = list;
    m_results->SlettAlleIListen(1);
  }
  return m_results;
}

StrengListe* CqZolk_DLL::ReportLines(StrengListe* list) {
  if (list != nullptr) {
    m_report = list;
    m_report->SlettAlleIListen(1);
  }
  return m_report;
}

int CqZolk_DLL::GetStatus(int* element, int* kind, int* message) {
  if (element) *element = m_failingElement < 0 ? -m_failingElement : m_failingElement;
  if (kind) *kind = m_failureKind;
  if (message) *message = m_lastMessage;
  return m_failureKind != kFailureNone && m_ok == 0 ? 1 : 0;
}

void CqZolk_DLL::Fail(int32_t element, int32_t kind) {
  // The first failure is the one reported.
  if (m_ok == 0) return;
  m_ok = 0;
  m_failingElement = element;
  m_failureKind = kind;
}

void CqZolk_DLL::OnZolkNrsi(char* buffer, int* endFlag) {
  if (buffer == nullptr || m_input == nullptr) return;
  if (m_readPosition == nullptr) {
    if (endFlag) *endFlag = 1;
    return;
  }
  const Streng* line = static_cast<const Streng*>(m_readPosition->GetDette());
  const char* text = line ? line->c_str() : "";
  const size_t length = std::strlen(text);
  if (length > static_cast<size_t>(kMaxInputLine)) {
    // The engine's record cannot hold it: hand over an empty record and let
    // the run fail instead of calculating without the line.
    buffer[0] = '\0';
    Fail(kNoElement, kFailureInputTooLong);
  } else {
    std::memcpy(buffer, text, length + 1);
  }
  m_readPosition = static_cast<DT_Node*>(m_readPosition->GetNeste());
  if (endFlag) *endFlag = m_readPosition != nullptr ? 0 : 1;
}

void CqZolk_DLL::OnZolkNwst(char* record) {
  if (record == nullptr || m_results == nullptr) return;
  // Stored with the record code that marks a result kept by the system.
  Streng* stored = new Streng(record);
  stored->Set('1', 1);
  m_results->LeggTil(stored);
  if (m_ok == 0) return;
  if (m_pairPosition == 1) {
    PairFirst() = record;
    m_pairPosition = 2;
    return;
  }
  PairSecond() = record;
  m_pairPosition = 1;
  TestPair();
}

void CqZolk_DLL::TestPair() {
  const std::string& first = PairFirst();
  const std::string& second = PairSecond();
  int code = 0;
  double a[zolk::kResultFieldCount];
  double b[zolk::kResultFieldCount];
  const int readA = zolk::CutResultRecord(first.c_str(), &code, a);
  const int readB = zolk::CutResultRecord(second.c_str(), &code, b);
  if (Unreadable(first) || Unreadable(second)) {
    Fail(readA >= 2 ? ElementNumber(a[0]) : 0, kFailureUnreadable);
    return;
  }
  if (readA < kPairFields || readB < kPairFields) {
    Fail(readA >= 2 ? ElementNumber(a[0]) : kNoElement, kFailureShortRecord);
    return;
  }
  const double number = a[0];
  const double s0 = a[1];
  const double x1 = b[0], y1 = b[1], x2 = b[2], y2 = b[3], s1 = b[4];
  if (number < 0.0) {
    Fail(ElementNumber(number), kFailureNegativeNumber);
    return;
  }
  ++m_pairCount;
  if (m_pairCount == 1) {
    if (s1 < s0) m_stationDirection = -1;
  } else {
    if ((s1 - s0) * m_stationDirection < kTolerance) {
      Fail(ElementNumber(number), kFailureStationOrder);
      return;
    }
    DT_Punkt start(x1, y1, 0.0);
    if (!start.Lik(&m_previousEnd, kTolerance)) {
      Fail(ElementNumber(number), kFailureGap);
      return;
    }
  }
  m_previousEnd.Init(x2, y2, 0.0);
}

void CqZolk_DLL::OnZolkNwsr(char* line) {
  if (line != nullptr && m_report != nullptr) m_report->LeggTilStreng(line);
}

void CqZolk_DLL::OnZolkText(int* messageNumber, char* text, int* status) {
  if (messageNumber == nullptr || text == nullptr) {
    if (status) *status = -1;
    return;
  }
  // Noted before the text is looked up: a listed message fails the run
  // whether or not the host has a text the engine can show.
  NoteMessage(*messageNumber);
  const char* found = HostText(*messageNumber, kNoText);
  if (found == nullptr || std::strcmp(found, kNoText) == 0) {
    if (status) *status = -1;
    return;
  }
  if (found[0] == '.') ++found;
  const size_t length = std::strlen(found);
  if (length >= static_cast<size_t>(kTextRoom)) {
    if (status) *status = -1;
    return;
  }
  std::memcpy(text, found, length + 1);
  if (status) *status = 0;
}

int CqZolk_DLL::NoteMessage(int messageNumber) {
  if (IsListedMessage(messageNumber)) m_lastMessage = messageNumber;
  return 1;
}

int CqZolk_DLL::Run() {
  m_lastMessage = 0;
  m_failingElement = kNoElement;
  m_failureKind = kFailureNone;
  m_ok = 1;
  m_pairPosition = 1;
  m_pairCount = 0;
  m_stationDirection = 1;
  m_previousEnd.Init(0.0, 0.0, 0.0);
  if (m_input != nullptr) m_readPosition = static_cast<DT_Node*>(m_input->Forste(1));
  if (m_results != nullptr) m_results->SlettAlleIListen(1);
  if (m_report != nullptr) m_report->SlettAlleIListen(1);
  ZolkStart();
  if (m_lastMessage >= 1 || m_failureKind != kFailureNone) m_ok = 0;
  if (m_failingElement > kNoElement && m_failingElement < 0) m_failingElement = -m_failingElement;
  return m_ok;
}

int CqZolk_DLL::LoadInputFile(const char* path) {
  if (path == nullptr) return 0;
  TekstFil file(path);
  if (!file.LukkOpp("rt")) return 0;
  if (m_ownsInput != 0) delete m_input;
  m_input = new StrengListe(1);
  m_ownsInput = 1;
  file.InitListe(m_input);
  m_readPosition = static_cast<DT_Node*>(m_input->Forste(1));
  file.LukkIgjen();
  return 1;
}

int CqZolk_DLL::RunFiles(int askLineNumber, int showResult) {
  CString inputName;
  if (askLineNumber != 0) {
    Streng answer;
    if (!answer.Les(HostText(32006, "\nOppgi linjenr. (max 3 tegn) "))) return 0;
    inputName.Format("ZOLK-%s.ZKB", answer.Left(3).c_str());
  } else {
    Fil chosen;
    // The dialog takes a filter of description and pattern.
    if (!chosen.LesEksNavn(HostText(32001, "Navn p\xE5 ZOLK inndata-fil :"), "*.ZKB|*.ZKB||"))
      return 0;
    inputName = chosen.FilNavn()->c_str();
    inputName.MakeUpper();
    PathChangeExtension(inputName, "ZKB");
  }
  if (!LoadInputFile(inputName)) {
    const char* format = HostText(39005, "\nFinner ikke filen %s");
    platform::MessageBox(platform::FormatString(format, inputName.c_str()).c_str(), "",
                         platform::MB_OK);
    return 0;
  }
  Filnavn elementName(inputName.c_str());
  Filnavn resultName(inputName.c_str());
  elementName.Replace(".ZKB", ".TIT");
  resultName.Replace(".ZKB", ".RES");
  if (askLineNumber == 0) {
    if (!elementName.LesNavn(HostText(32002, "Navn p\xE5 tiertabell-fil :"), 15, "TIT")) return 0;
    if (!resultName.LesNavn(HostText(32003, "Navn p\xE5 resultatfil :"), 15, "RES")) return 0;
  }

  StrengListe results(1);
  StrengListe report(1);
  m_results = &results;
  m_report = &report;
  const int ok = Run();
  // The lists live only for this run: no reference to them stays behind.
  m_results = nullptr;
  m_report = nullptr;

  std::string elements;
  for (HovedObjekt* o = results.AktiverForste(); o != nullptr; o = results.AktiverNeste()) {
    int code = 0;
    double v[zolk::kResultFieldCount];
    if (zolk::CutResultRecord(static_cast<Streng*>(o)->c_str(), &code, v) < kPairFields) continue;
    // A value too wide for its column would shift the columns after it:
    // neither file is written and the old ones stay.
    std::string line;
    if (!geometry::element_table::FormatFixedLine(v, &line)) return 0;
    elements += line;
    elements += '\n';
  }
  if (!platform::ReplaceFileContents(elementName.c_str(), elements, true)) return 0;
  std::string listing;
  for (HovedObjekt* o = report.AktiverForste(); o != nullptr; o = report.AktiverNeste()) {
    listing += static_cast<Streng*>(o)->c_str();
    listing += '\n';
  }
  if (!platform::ReplaceFileContents(resultName.c_str(), listing, true)) return 0;
  if (showResult != 0) {
    const char* text =
        ok ? HostText(71019, "\nBeregning ok") : HostText(72420, "\nBeregning ikke ok");
    platform::MessageBox(text, "", platform::MB_OK);
  }
  return ok;
}
