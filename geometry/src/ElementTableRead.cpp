// Reading an alignment from its element-table files: TIT and INH tables,
// the horizontal-alignment ASCII layout (LI, DAT), LIN files and the heights
// of a ZZZ side file.
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include <base/Filnavn.h>
#include <base/TekstFil.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqTransCurveOk.h>
#include <platform/numfmt.h>
#include <platform/textconv.h>

#include "ElementTableLayouts.h"

namespace et = geometry::element_table;

namespace {

// The file dialog of the element readers.
constexpr int32_t kReadCaptionText = 2237;
constexpr const char* kReadCaption = "Velg tiertabell";
constexpr int kReadDialogMode = 6;
constexpr const char* kTxtFilter = "TIT;INH;LIN;LI;DAT";
constexpr const char* kTitFilter = "TIT;INH";
constexpr const char* kLinFilter = "LIN";
// The file dialog of the height reader.
constexpr int32_t kHeightCaptionText = 70007;
constexpr const char* kHeightCaption = "Tiertabell - H\xF8yder fra fil";
constexpr int kHeightDialogMode = 8;
constexpr const char* kHeightFilter = "ZZZ";
// The message of a ZZZ file that ends too early.
constexpr int32_t kIncompleteText = 70000;
constexpr const char* kIncomplete =
    "Filen med tilh\xF8rende Z-koordinater (*.ZZZ) er ikke komplett.";
constexpr int32_t kNoStartHeightText = 70005;
constexpr const char* kNoStartHeight =
    "\nMangler Z-koordinater fra StartPunktet til element nr %d.";
constexpr int32_t kNoEndHeightText = 70006;
constexpr const char* kNoEndHeight = "\nMangler Z-koordinater fra SluttPunktet til element nr %d.";
constexpr const char* kIncompleteCaption = "Info";
constexpr int32_t kIncompleteFlags = 1;

// Codes of InitFrom_TXT_File.
constexpr int kTxtCancelled = 2;
constexpr int kTxtEmptyName = 3;
constexpr int kTxtLinFailed = 4;
constexpr int kTxtTitFailed = 5;
// Codes of InitFrom_TIT_File.
constexpr int kTitCancelled = 1;
constexpr int kTitMissing = 2;
constexpr int kTitNotOpened = 3;
constexpr int kTitBadPair = 4;
// Codes of InitFrom_LIN_File (a missing line i gives the code i).
constexpr int kLinCancelled = -1;
constexpr int kLinMissing = -2;
constexpr int kLinShortCount = -3;
constexpr int kLinNoMemory = -4;
constexpr int kLinNotOpened = -5;
constexpr int kLinBadRecord = -6;
// Codes of GetZFromFile.
constexpr int kZCancelled = 1;
constexpr int kZEmptyName = -1;
constexpr int kZNotOpened = -2;
// The file ends before every element has its two height lines.
constexpr int kZIncomplete = -3;

// The name of the file to read: the given one, or one asked for when there
// is none or ask is not 0 (copied back into name). false when cancelled.
bool TakeReadName(HovedObjekt* owner, Filnavn* name, int ask, const char* filter,
                  std::string* out) {
  if (name && ask == 0) {
    *out = name->c_str();
    return true;
  }
  Filnavn asked(name ? name->c_str() : "");
  if (!asked.LesNavn(owner->GetTekstNr(kReadCaptionText, kReadCaption), kReadDialogMode, filter))
    return false;
  if (name) name->Init(static_cast<const Streng*>(&asked));
  *out = asked.c_str();
  return true;
}

// The codes of the steps that open a file to read.
struct OpenCodes {
  int cancelled, missing, notOpened;
};

// Takes the name (as TakeReadName) and opens the file in text mode; a
// missing file also shows the base library's message. 0 with the code
// recorded when a step fails, else 1.
int OpenToRead(HovedObjekt* owner, Filnavn* name, int ask, const char* filter,
               const OpenCodes& codes, std::string* fileName, TekstFil* file) {
  if (!TakeReadName(owner, name, ask, filter, fileName)) return owner->ErrorKode(codes.cancelled);
  Filnavn existing(fileName->c_str());
  if (!existing.FilenFinnes(1)) return owner->ErrorKode(codes.missing);
  file->SetNavn(fileName->c_str());
  if (!file->LukkOpp("rt")) return owner->ErrorKode(codes.notOpened);
  return 1;
}

// The elements read (into a list of their own, so that a failed read
// changes nothing) become the target's: after its own ones when appending,
// in their place otherwise, when also the handle and the data-source
// attributes are reset.
void TakeOver(CqPolyLine* target, CqPolyLine* read, int append) {
  if (append == 0) target->SlettAlleIListen(1);
  while (HovedObjekt* e = read->TaUtForste()) target->LeggTil(e);
  if (append != 0) return;
  Streng noHandle("0");
  target->SetHandle(&noHandle);
  CqLirumData cleared;
  target->LirumData()->InitAs(&cleared);
}

bool IsAsciiExtension(const std::string& ext) {
  return ext == "LI" || ext == "LIN" || ext == "DAT";
}

// The TIT pairs of the file; false (with the elements read before it kept
// in read) at the first pair that cannot be read.
bool ReadTitPairs(TekstFil* file, CqPolyLine* read) {
  Streng first, second;
  while (file->LesNesteLinje(&first) && file->LesNesteLinje(&second)) {
    CqPolyElement* e = new (std::nothrow) CqPolyElement();
    if (!e) continue;
    if (!e->Init(&first, &second)) {
      delete e;
      return false;
    }
    read->LeggTil(e);
  }
  return true;
}

// One row of the ASCII layout: the type word and the six numbers, read as
// "%s %lf %lf %lf %lf %lf %lf" reads them.
struct AsciiRow {
  std::string type;
  double station = 0.0, radius = 0.0, xCrd = 0.0, yCrd = 0.0, direction = 0.0, length = 0.0;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool ScanAsciiRow(Streng* line, AsciiRow* row) {
  line->ByttAlleAmedB(et::kAsciiDirectionMark, ' ');
  const char* p = line->Get();
  while (*p && IsBlank(*p)) ++p;
  const char* word = p;
  while (*p && !IsBlank(*p)) ++p;
  if (p == word) return false;
  row->type.assign(word, p);
  double v[et::kAsciiRowNumbers];
  if (platform::ScanDoubles(p, v, et::kAsciiRowNumbers) != et::kAsciiRowNumbers) return false;
  row->station = v[0];
  row->radius = v[1];
  row->xCrd = v[2];
  row->yCrd = v[3];
  row->direction = v[4];
  row->length = v[5];
  return true;
}

// The radius at the end of the element that begins at row: a straight ends
// straight and an arc on its own radius; a spiral (or a row of a type not
// known here) runs to the radius of the next row.
double AsciiEndRadius(const AsciiRow& row, const AsciiRow& next) {
  if (row.type == et::kAsciiStraight) return 0.0;
  if (row.type == et::kAsciiArc) return row.radius;
  return next.radius;
}

// The element that begins at row and ends at next; NULL without memory.
CqPolyElement* AsciiElement(const AsciiRow& row, const AsciiRow& next, int number) {
  CqPolyElement* e = new (std::nothrow) CqPolyElement();
  if (!e) return nullptr;
  e->ElementNumber(number);
  const DT_Double startSTA(row.station), endSTA(next.station);
  const DT_Double startRadius(row.radius), endRadius(AsciiEndRadius(row, next));
  const DT_Double length(row.length);
  // X_CRD holds the alignment's y, Y_CRD its x.
  const DT_Punkt start(row.yCrd, row.xCrd, 0.0), end(next.yCrd, next.xCrd, 0.0);
  e->StartSTA(&startSTA);
  e->EndSTA(&endSTA);
  e->StartRadius(&startRadius);
  e->EndRadius(&endRadius);
  e->StartPoint(&start);
  e->EndPoint(&end);
  e->Length(&length);
  if (e->ElementType() == CqPolyElement::kTransition) {
    CqTransCurveOk check;
    const DT_Double parameter(
        check.ParameterFromLength(startRadius.Get(), endRadius.Get(), length.Get()));
    e->TransParameter(&parameter);
  }
  return e;
}

// The ASCII layout: the alignment name from the third header line, then
// one element per pair of readable rows.
void ReadAsciiRows(TekstFil* file, CqPolyLine* read, Streng* alignmentName) {
  Streng line, next;
  int lineNumber = 0;
  while (lineNumber < et::kAsciiHeaderLines + 1 && file->LesNesteLinje(&line)) {
    ++lineNumber;
    if (lineNumber == et::kAsciiNameLineNumber) {
      const int colon = line.HvorEr(":");
      alignmentName->Init(colon >= 0 ? line.GetFra(colon + 1) : line.Get());
      alignmentName->FjernBlanke();
    }
  }
  if (lineNumber < et::kAsciiHeaderLines + 1) return;
  AsciiRow row, nextRow;
  bool rowRead = ScanAsciiRow(&line, &row);
  int made = 0;
  while (file->LesNesteLinje(&next)) {
    const bool nextRead = ScanAsciiRow(&next, &nextRow);
    if (rowRead && nextRead) {
      if (CqPolyElement* e = AsciiElement(row, nextRow, made + 1)) {
        ++made;
        read->LeggTil(e);
      }
    }
    row = nextRow;
    rowRead = nextRead;
  }
}

}  // namespace

int CqPolyLine::InitFrom_TXT_File(Filnavn* name, int ask, int append) {
  std::string fileName;
  if (!TakeReadName(this, name, ask, kTxtFilter, &fileName)) return ErrorKode(kTxtCancelled);
  if (fileName.empty()) return ErrorKode(kTxtEmptyName);
  Filnavn chosen(fileName.c_str());
  chosen.UpStr();
  if (et::NameExtension(fileName.c_str()) == "LIN") {
    if (!InitFrom_LIN_File(&chosen, 0, append, nullptr)) return ErrorKode(kTxtLinFailed);
  } else if (!InitFrom_TIT_File(&chosen, 0, append, nullptr)) {
    return ErrorKode(kTxtTitFailed);
  }
  return 1;
}

int CqPolyLine::InitierFraFil(Filnavn* name, int ask, int append) {
  return InitFrom_TXT_File(name, ask, append);
}

int CqPolyLine::InitFrom_TIT_File(Filnavn* name, int ask, int append, CqPolyLine* target) {
  std::string fileName;
  TekstFil file;
  if (!OpenToRead(this, name, ask, kTitFilter, {kTitCancelled, kTitMissing, kTitNotOpened},
                  &fileName, &file))
    return 0;
  const std::string upper = platform::UpperCaseName(fileName.c_str());
  CqPolyLine read(1);
  Streng alignmentName;
  const bool ascii = IsAsciiExtension(et::NameExtension(upper.c_str()));
  if (ascii) {
    ReadAsciiRows(&file, &read, &alignmentName);
  } else if (!ReadTitPairs(&file, &read)) {
    Printf("\nReading TIT file failed. Incorrect format, %s", upper.c_str());
    return ErrorKode(kTitBadPair);
  }
  file.LukkIgjen();
  CqPolyLine* into = target ? target : this;
  TakeOver(into, &read, append);
  if (append == 0 && ascii) into->LirumData()->ObjectName(&alignmentName);
  m_fileName.Init(upper.c_str());
  m_origin = et::kOriginFile;
  m_changed = 0;
  return 1;
}

int CqPolyLine::InitFrom_LIN_File(Filnavn* name, int ask, int append, CqPolyLine* target) {
  std::string fileName;
  TekstFil file;
  if (!OpenToRead(this, name, ask, kLinFilter, {kLinCancelled, kLinMissing, kLinNotOpened},
                  &fileName, &file))
    return 0;
  Streng line;
  const int count = file.LesNesteLinje(&line) ? platform::AtoI(line.Get()) : 0;
  if (count < et::kLinMinLines) return ErrorKode(kLinShortCount);
  CqPolyLine read(1);
  CqPolyElement* previous = nullptr;
  for (int64_t i = 2; i <= count; ++i) {
    if (!file.LesNesteLinje(&line)) return ErrorKode(static_cast<int>(i));
    CqPolyElement* e = new (std::nothrow) CqPolyElement();
    if (!e) return ErrorKode(kLinNoMemory);
    if (!e->Initiate(&line)) {
      delete e;
      Printf("\nReading LIN file failed. Incorrect format, line nmb %d, %s", static_cast<int>(i),
             fileName.c_str());
      Printf("\n%s", line.Get());
      return ErrorKode(kLinBadRecord);
    }
    // Each element ends where the next record begins.
    if (previous) previous->EndPoint(e->StartPoint());
    if (i < count) {
      read.LeggTil(e);
      previous = e;
    } else {
      delete e;
    }
  }
  file.LukkIgjen();
  TakeOver(target ? target : this, &read, append);
  m_fileName.Init(fileName.c_str());
  m_origin = et::kOriginLinFile;
  m_changed = 0;
  return 1;
}

int CqPolyLine::GetZFromFile(Streng* name) {
  std::string fileName = name ? name->c_str() : "";
  if (fileName.empty()) {
    Filnavn asked;
    if (!asked.LesNavn(GetTekstNr(kHeightCaptionText, kHeightCaption), kHeightDialogMode,
                       kHeightFilter))
      return ErrorKode(kZCancelled);
    if (name) name->Init(static_cast<const Streng*>(&asked));
    fileName = asked.c_str();
  }
  if (fileName.empty()) return ErrorKode(kZEmptyName);
  TekstFil file(fileName.c_str());
  if (!file.LukkOpp("rt")) return ErrorKode(kZNotOpened);
  const std::string incomplete = GetTekstNr(kIncompleteText, kIncomplete);
  Streng line;
  AktiverForste();
  CqPolyElement* e = nullptr;
  while (GetNext(&e)) {
    for (DT_Punkt* point : {e->StartPoint(), e->EndPoint()}) {
      if (!file.LesNesteLinje(&line)) {
        const bool start = point == e->StartPoint();
        const std::string message =
            incomplete + (start ? GetTekstNr(kNoStartHeightText, kNoStartHeight)
                                : GetTekstNr(kNoEndHeightText, kNoEndHeight));
        // Both texts have been checked against their defaults, which hold
        // one number conversion between them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
        MsgBox(kIncompleteFlags, kIncompleteCaption, message.c_str(), e->ElementNumber());
#pragma GCC diagnostic pop
        return ErrorKode(kZIncomplete);
      }
      // "%d %lf %lf %lf %lf": number, x, y, z, station; only z is taken, and
      // a line without it leaves the height as it was.
      const char* text = line.Get();
      const char* end = text;
      platform::ParseLong(text, &end);
      if (end == text) continue;
      double xyz[et::kZzzHeightItem - 1];
      if (platform::ScanDoubles(end, xyz, et::kZzzHeightItem - 1) == et::kZzzHeightItem - 1)
        (*point)[2] = xyz[2];
    }
  }
  return 1;
}
