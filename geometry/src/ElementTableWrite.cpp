// Writing an alignment as an element-table file: a TIT table (record code
// 10 or 11) with its SEG and ZZZ side files, the horizontal-alignment ASCII
// layout (LI in gon, DAT in degrees) or a LIN file. Every file is built in
// memory and replaces the old one in one step, so a failed write leaves the
// old file as it was.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <base/Filnavn.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqTransElement.h>
#include <geometry/SegmentType.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <platform/textconv.h>

#include "ElementTableLayouts.h"
#include "GeoInternal.h"

namespace et = geometry::element_table;

namespace {

// The file dialog and the overwrite question of the writers.
constexpr int32_t kWriteCaptionText = 71043;
constexpr const char* kWriteCaption = "Tiertabell til fil";
constexpr int kWriteDialogMode = 7;
constexpr const char* kWriteFilter = "TIT;LIN;LI;DAT";
constexpr const char* kLinWriteFilter = "LIN";
constexpr int32_t kExistsText = 70042;
constexpr const char* kExists = "Filen <%s> eksisterer fra f\xF8r!";
constexpr int32_t kOverwriteText = 70043;
constexpr const char* kOverwrite = "Skal den overskrives...?";

// Codes of the writers.
constexpr int kEmptyName = -1;
constexpr int kLinCancelled = 1;
// An element whose LIN records cannot be made: nothing is written.
constexpr int kLinBadElement = 4;
// An element whose TIT pair or ASCII row cannot be written (a value that is
// not a number, or too wide for its column): nothing is written.
constexpr int kTitBadElement = 2;

// Directions of the ASCII layout per radian: gon (LI) and degrees (DAT).
constexpr double kGonPerRadian = 200.0 / geometry::kPi;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The name to write: the given one, or one asked for when it is missing or
// empty (copied back into name). false, with the writer's result in
// *result, when there is none: a cancelled dialog gives 0 with the code
// cancelCode (none when it is 0), an empty name the code -1.
bool TakeWriteName(HovedObjekt* owner, Streng* name, const char* filter, int cancelCode,
                   std::string* out, int* result) {
  if (name && name->Lengde() > 0) {
    *out = name->c_str();
    return true;
  }
  Filnavn asked;
  if (!asked.LesNavn(owner->GetTekstNr(kWriteCaptionText, kWriteCaption), kWriteDialogMode,
                     filter)) {
    *result = cancelCode != 0 ? owner->ErrorKode(cancelCode) : 0;
    return false;
  }
  if (name) name->Init(static_cast<const Streng*>(&asked));
  *out = asked.c_str();
  if (!out->empty()) return true;
  *result = owner->ErrorKode(kEmptyName);
  return false;
}

// With overwrite 0 an existing file is replaced only when the user answers
// Yes. The question has no owner window.
bool MayReplace(HovedObjekt* owner, const std::string& fileName, int overwrite) {
  if (overwrite != 0 || !platform::PathExists(fileName.c_str())) return true;
  const std::string caption = owner->GetTekstNr(kWriteCaptionText, kWriteCaption);
  const Streng exists(owner->GetTekstNr(kExistsText, kExists), fileName.c_str());
  std::string text = std::string(exists.c_str()) + "\n";
  text += owner->GetTekstNr(kOverwriteText, kOverwrite);
  return platform::MessageBox(text.c_str(), caption.c_str(),
                              platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

// One formatted line with its line end.
void AddLine(std::string* data, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AddLine(std::string* data, const char* format, ...) {
  va_list args;
  va_start(args, format);
  *data += platform::VFormatString(format, args);
  va_end(args);
  *data += '\n';
}

void AddLine(std::string* data, Streng* line) {
  *data += line->c_str();
  *data += '\n';
}

CqPolyElement* Elem(HovedObjekt* o) { return static_cast<CqPolyElement*>(o); }

bool HasHeights(CqPolyLine* line) {
  for (HovedObjekt* o = line->AktiverForste(); o; o = line->AktiverNeste()) {
    if (std::fabs((*Elem(o)->StartPoint())[2]) >= et::kHeightTolerance ||
        std::fabs((*Elem(o)->EndPoint())[2]) >= et::kHeightTolerance)
      return true;
  }
  return false;
}

SegmentType* SegmentOf(CqPolyElement* e) {
  HovedObjekt* data = e->PrivateData();
  return data && data->KlasseType() == SegmentType::kClassType ? static_cast<SegmentType*>(data)
                                                               : nullptr;
}

// A TIT table with record code code; the ZZZ file when heights are asked
// for and some point has one, the SEG file when the first element carries a
// segment type. An element that cannot be written fails the table with its
// code in *failure, before any file is touched. A table that cannot be
// written leaves its side files alone; a side file that cannot be written
// fails the whole with the code that names it, after the table and the
// other side file: heights or segments that do not reach their files would
// otherwise be lost without a word.
bool WriteTitTable(CqPolyLine* line, const std::string& fileName, int code, int heights,
                   int* failure) {
  const bool withHeights = heights != 0 && HasHeights(line);
  HovedObjekt* first = line->Forste();
  const bool withSegments = first && SegmentOf(Elem(first));
  const char* heightFormat =
      code == et::kFixedRecordCode ? et::kZzzFixedFormat : et::kZzzFreeFormat;
  std::string table, zzz, seg;
  Streng line1, line2;
  for (HovedObjekt* o = line->AktiverForste(); o; o = line->AktiverNeste()) {
    CqPolyElement* e = Elem(o);
    if (withHeights) {
      const DT_Punkt& s = *e->StartPoint();
      const DT_Punkt& n = *e->EndPoint();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
      AddLine(&zzz, heightFormat, e->ElementNumber(), s[0], s[1], s[2], e->StartSTA()->Get());
      AddLine(&zzz, heightFormat, e->ElementNumber(), n[0], n[1], n[2], e->EndSTA()->Get());
#pragma GCC diagnostic pop
    }
    if (!e->GetLinesTIT(&line1, &line2, code)) {
      *failure = kTitBadElement;
      return false;
    }
    AddLine(&table, &line1);
    AddLine(&table, &line2);
    if (withSegments) {
      if (SegmentType* segment = SegmentOf(e))
        AddLine(&seg, et::kSegFormat, SegmentType::SegmentTypeIndex(segment->c_str()),
                segment->c_str());
    }
  }
  if (!platform::ReplaceFileContents(fileName.c_str(), table, true)) {
    *failure = CqPolyLine::kFileNotWritten;
    return false;
  }
  const bool heightsLost =
      withHeights && !platform::ReplaceFileContents(
                         et::SideFileName(fileName.c_str(), et::kZzzExtension).c_str(), zzz, true);
  const bool segmentsLost =
      withSegments && !platform::ReplaceFileContents(
                          et::SideFileName(fileName.c_str(), et::kSegExtension).c_str(), seg, true);
  if (heightsLost && segmentsLost)
    *failure = CqPolyLine::kSideFilesNotWritten;
  else if (heightsLost)
    *failure = CqPolyLine::kHeightsFileNotWritten;
  else if (segmentsLost)
    *failure = CqPolyLine::kSegmentsFileNotWritten;
  return !heightsLost && !segmentsLost;
}

// The direction of travel at a station: that of the first element that
// gives a position there, as the alignment's own walk from its first element
// finds it. Elements that end
// well before the station cannot give one, so each look-up starts at the
// first element whose end (or that of an element before it) reaches the
// station, which keeps writing a long alignment linear.
class DirectionAtStation {
 public:
  explicit DirectionAtStation(CqPolyLine* line) {
    double reach = -std::numeric_limits<double>::infinity();
    for (HovedObjekt* o = line->AktiverForste(); o; o = line->AktiverNeste()) {
      CqPolyElement* e = Elem(o);
      double end = std::numeric_limits<double>::infinity();
      if (e->KlasseType() == CqPolyElement::kClassType) {
        end = e->EndSTA()->Get();
      } else if (e->KlasseType() == CqTransElement::kClassType) {
        end = std::max(e->EndSTA()->Get(), static_cast<CqTransElement*>(e)->TransEndSTA()->Get());
      }
      if (!(end <= reach)) reach = std::isnan(end) ? std::numeric_limits<double>::infinity() : end;
      elements_.push_back(e);
      reach_.push_back(reach);
    }
  }

  // 0 when no element gives a position at the station.
  double At(double station) {
    const auto from =
        std::lower_bound(reach_.begin(), reach_.end(), station - kReachMargin) - reach_.begin();
    for (std::size_t i = static_cast<std::size_t>(from); i < elements_.size(); ++i) {
      DT_Punkt point(0.0, 0.0, 0.0);
      DT_Double direction(0.0), at(station), offset(0.0);
      if (elements_[i]->PosAtStation(&point, &direction, &at, &offset)) return direction.Get();
    }
    return 0.0;
  }

 private:
  // Far beyond the tolerance with which an element still takes a station
  // past its end.
  static constexpr double kReachMargin = 1e-6;
  std::vector<CqPolyElement*> elements_;
  std::vector<double> reach_;
};

// The ASCII layout: the header, one row per element and the closing row.
// Directions come from a copy whose transitions are chains of arc pieces.
// The copy keeps the map axes: with x and y exchanged the elements' arcs
// would turn the other way (a radius keeps its sign) and give the
// directions of their mirror images.
// An element whose values are not all numbers fails the layout with its
// code in *failure, before any file is touched ("nan" reads back as 0).
bool WriteAscii(CqPolyLine* line, const std::string& fileName, double unitsPerRadian,
                int* failure) {
  for (HovedObjekt* o = line->AktiverForste(); o; o = line->AktiverNeste()) {
    CqPolyElement* e = Elem(o);
    const double values[] = {e->StartSTA()->Get(), e->EndSTA()->Get(),    e->StartRadius()->Get(),
                             e->Length()->Get(),   (*e->StartPoint())[0], (*e->StartPoint())[1],
                             (*e->EndPoint())[0],  (*e->EndPoint())[1]};
    for (double v : values) {
      if (!std::isfinite(v)) {
        *failure = kTitBadElement;
        return false;
      }
    }
  }
  std::string data;
  AddLine(&data, "%s", et::kAsciiTitleLine);
  AddLine(&data, "%s", et::kAsciiBlankLine);
  AddLine(&data, et::kAsciiNameFormat, line->LirumData()->c_str());
  AddLine(&data, "%s", et::kAsciiDescriptionLine);
  AddLine(&data, "%s", et::kAsciiFeatureLine);
  AddLine(&data, "%s", et::kAsciiColumnsLine);
  if (line->Antall() > 0) {
    CqPolyLine copy(1);
    copy.Copy(line, nullptr, nullptr, 0);
    copy.TransCurves2Arcs();
    DirectionAtStation directions(&copy);
    auto direction = [&](double station) {
      return geometry::FoldDirection(directions.At(station)) * unitsPerRadian;
    };
    CqPolyElement* last = nullptr;
    for (HovedObjekt* o = line->AktiverForste(); o; o = line->AktiverNeste()) {
      CqPolyElement* e = Elem(o);
      const int type = e->ElementType();
      const char* word = type == CqPolyElement::kStraight ? et::kAsciiStraight
                         : type == CqPolyElement::kArc || type == CqPolyElement::kParameterArc
                             ? et::kAsciiArc
                             : et::kAsciiSpiral;
      const DT_Punkt& p = *e->StartPoint();
      AddLine(&data, et::kAsciiRowFormat, word, e->StartSTA()->Get(), e->StartRadius()->Get(), p[1],
              p[0], direction(e->StartSTA()->Get()), e->Length()->Get());
      last = e;
    }
    const DT_Punkt& p = *last->EndPoint();
    AddLine(&data, et::kAsciiRowFormat, et::kAsciiStraight, last->EndSTA()->Get(), 0.0, p[1], p[0],
            direction(last->EndSTA()->Get()), 0.0);
  }
  if (platform::ReplaceFileContents(fileName.c_str(), data, true)) return true;
  *failure = CqPolyLine::kFileNotWritten;
  return false;
}

}  // namespace

int CqPolyLine::ExportToFile(Streng* name, int overwrite, int heights) {
  std::string fileName;
  int result = 0;
  if (!TakeWriteName(this, name, kWriteFilter, 0, &fileName, &result)) return result;
  fileName = platform::UpperCaseName(fileName.c_str());
  const std::string ext = et::NameExtension(fileName.c_str());
  if (ext == "LIN") {
    Streng linName(fileName.c_str());
    return Make_LIN_File(&linName, overwrite);
  }
  if (ext.empty()) fileName += et::kTitExtension;
  if (!MayReplace(this, fileName, overwrite)) return 0;
  bool written = false;
  int failure = 0;
  if (ext == "LI")
    written = WriteAscii(this, fileName, kGonPerRadian, &failure);
  else if (ext == "DAT")
    written = WriteAscii(this, fileName, kDegreesPerRadian, &failure);
  else
    written = WriteTitTable(this, fileName, et::kFixedRecordCode, heights, &failure);
  if (!written) return ErrorKode(failure);
  m_changed = 0;
  m_origin = et::kOriginFile;
  m_fileName.Init(fileName.c_str());
  return 1;
}

int CqPolyLine::TierTabellTilFil(Streng* name, int ask, int heights, CqPolyLine*) {
  return ExportToFile(name, ask == 0 ? 1 : 0, heights);
}

int CqPolyLine::ExportToTIT11File(Streng* name, int overwrite, int heights) {
  std::string fileName;
  int result = 0;
  if (!TakeWriteName(this, name, kWriteFilter, 0, &fileName, &result)) return result;
  if (!MayReplace(this, fileName, overwrite)) return 0;
  int failure = 0;
  if (!WriteTitTable(this, fileName, et::kFreeRecordCode, heights, &failure))
    return ErrorKode(failure);
  m_changed = 0;
  m_origin = et::kOriginFile;
  m_fileName.Init(fileName.c_str());
  return 1;
}

int CqPolyLine::Make_LIN_File(Streng* name, int overwrite) {
  std::string fileName;
  int result = 0;
  if (!TakeWriteName(this, name, kLinWriteFilter, kLinCancelled, &fileName, &result)) return result;
  fileName = platform::UpperCaseName(fileName.c_str());
  if (et::NameExtension(fileName.c_str()).empty()) fileName += et::kLinExtension;
  if (!MayReplace(this, fileName, overwrite)) return 0;
  Streng record;
  record.InitFormat("%d", Antall() + 2);
  et::EndLinLine(&record);
  std::string data;
  AddLine(&data, &record);
  Streng endRecord;
  HovedObjekt* last = Siste();
  for (HovedObjekt* o = AktiverForste(); o; o = AktiverNeste()) {
    CqPolyElement* e = Elem(o);
    if (!e->GetLinesLIN(&record, o == last ? &endRecord : nullptr))
      return ErrorKode(kLinBadElement);
    AddLine(&data, &record);
  }
  if (last) AddLine(&data, &endRecord);
  if (!platform::ReplaceFileContents(fileName.c_str(), data, true))
    return ErrorKode(kFileNotWritten);
  m_changed = 0;
  m_origin = et::kOriginLinFile;
  m_fileName.Init(fileName.c_str());
  return 1;
}
