// The KESO files: TDT, HDT and UDT writers and readers, the GTD reader.
#include <exchange/Keso.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <base/B_Linje.h>
#include <base/B_Vinkel.h>
#include <base/DT_Double.h>
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/Fil.h>
#include <exchange/TrackDocument.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqTransCurveOk.h>
#include <platform/cfile.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <survey/CqSporopPoint.h>
#include <survey/TierTabElementSporop.h>

#include "TextLines.h"

namespace railex {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The station step back from an element's end where its end direction is
// taken, so that the look-up finds this element and not the next.
constexpr double kEndDirectionStep = 0.0001;
// The TDT type of the closing line.
constexpr int kTdtClosingType = 9;
// The radius column of the HDT line of the last vertical point.
constexpr double kHdtLastRadius = 999.0;
// A vertical radius this small counts as none: its sign is not turned.
constexpr double kHdtNoRadius = 0.0001;
// ChordSide's codes.
constexpr int kChordNoPrevious = -100;
constexpr int kChordNoPoint = -101;
constexpr int kChordNoNext = -102;
// UDT: the rail base when the document has none, the cant before the first
// line, and the comparison tolerances.
constexpr double kDefaultRailBase = 1.5;
constexpr double kNoCantYet = -999.0;
constexpr double kCantTol = 1e-9;
constexpr double kUdtStationTol = 0.01;
// GTD: the header lines examined before the points.
constexpr int kGtdHeaderLines = 7;
constexpr int kGtdFieldCount = 8;

enum Result { kWritten = 1, kNotWritten = 0, kNoDocument = -1, kNoElements = -2 };
enum ReadResult { kRead = 1, kNothingToFill = 0, kMissingFile = -2, kUnreadable = -3 };

// 0 when writing may go on; otherwise the writer's result.
int CheckDocument(TrackDocument* document) {
  if (!document) return kNoDocument;
  if (document->ResultAlignment.GetCount() == 0) return kNoElements;
  return kWritten;
}

// Whether the file may be written: it has a name, and when it exists the
// user answers Yes to replacing it (when asked). *declined (when given) says
// whether the user chose to keep it.
bool MayWrite(const char* fileName, const char* caption, bool* declined, bool ask) {
  bool may = fileName && *fileName, kept = false;
  if (may && ask && platform::PathExists(fileName)) {
    const std::string text =
        std::string("File <") + fileName + "> already exists!\nWould you like to overwrite...?";
    kept = platform::MessageBox(text.c_str(), caption,
                                platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES;
    may = !kept;
  }
  if (declined) *declined = kept;
  return may;
}

int Finish(const char* fileName, const std::string& data) {
  return platform::ReplaceFileContents(fileName, data, true) ? kWritten : kNotWritten;
}

// The number of characters of v truncated toward zero as a decimal integer.
int Digits(double v) {
  if (!std::isfinite(v)) return 1;
  const double t = std::trunc(v);
  if (std::fabs(t) >= 1e18)
    return static_cast<int>(std::floor(std::log10(std::fabs(t)))) + 1 + (t < 0);
  return static_cast<int>(platform::FormatString("%lld", static_cast<long long>(t)).size());
}

// One line of a TDT file, in the order of its columns.
struct TdtLine {
  double station = 0.0;
  double y = 0.0;
  double x = 0.0;
  double direction = 0.0;  // gon
  int type = 0;
  double length = 0.0;
  double r1 = 0.0;
  double r2 = 0.0;
};
// Decimals of the TDT columns: stations, coordinates and lengths; the
// direction; the radii.
constexpr int kTdtDecimals = 6;
constexpr int kDirectionDecimals = 8;
constexpr int kRadiusDecimals = 4;

// The width of a TDT column: at least width, and room for the longest of
// its values as written with the blank before it, so that no two numbers run
// together (a value whose rounding adds a digit, 9999.9999999 written as
// 10000.000000, or a sign, is longer than its whole part says).
int ColumnWidth(int width, const std::vector<TdtLine>& lines, double TdtLine::*column,
                int decimals) {
  for (const TdtLine& l : lines)
    width = std::max(
        width, static_cast<int>(platform::FormatString("%.*f", decimals, l.*column).size()) + 1);
  return width;
}

// The direction in gon (clockwise from the x axis) of the angle the
// alignment look-up gives.
double Gon(double theta) {
  B_Vinkel d(kPi / 2.0 - theta);
  d.InitMellom0og2PI();
  return d.Get() * 200.0 / kPi;
}

// Directions of the TDT: looked up on the working copy; where the look-up
// fails (a station in a gap of the stationing, or past the end), the
// element's own tangent at that end.
class DirectionFinder {
 public:
  explicit DirectionFinder(CqPolyLine* alignment) {
    copy_.Copy(alignment, static_cast<CqPolyElement*>(nullptr), nullptr, 0);
    copy_.MapCoord(1, 1);
    copy_.TransCurves2Arcs();
  }
  // The stations asked for grow along the alignment: the look-up goes on
  // from the element of the last hit, and from the start when that fails.
  double At(CqPolyElement* element, double station, bool atEnd) {
    DT_Punkt point;
    DT_Double direction(0.0), offset(0.0);
    DT_Double at(station);
    if (copy_.PosAtStation(&point, &direction, &at, &offset, nullptr, 1) ||
        copy_.PosAtStation(&point, &direction, &at, &offset, nullptr, 0))
      return Gon(direction.Get());
    return Gon(OwnTangent(element, atEnd));
  }

 private:
  static double OwnTangent(CqPolyElement* element, bool atEnd) {
    CqPolyLine single;
    auto* piece = new CqPolyElement();
    piece->Init(element);
    piece->PrivateData(nullptr, 1);
    single.AddElement(piece);
    single.MapCoord(1, 1);
    single.TransCurves2Arcs();
    DT_Punkt point;
    DT_Double direction(0.0), offset(0.0);
    const double start = element->StartSTA()->Get(), end = element->EndSTA()->Get();
    DT_Double at(atEnd ? std::max(start, end - kEndDirectionStep) : start);
    if (single.PosAtStation(&point, &direction, &at, &offset, nullptr, 0)) return direction.Get();
    // No position even on the element: its chord, in the exchanged axes of
    // the look-up.
    const DT_Punkt* a = element->StartPoint();
    const DT_Punkt* b = element->EndPoint();
    return std::atan2((*b)[0] - (*a)[0], (*b)[1] - (*a)[1]);
  }
  CqPolyLine copy_;
};

}  // namespace

int ChordSide(DT_Punkt* previous, DT_Punkt* point, DT_Punkt* next) {
  if (!previous) return kChordNoPrevious;
  if (!point) return kChordNoPoint;
  if (!next) return kChordNoNext;
  B_Linje chord(previous, next);
  return chord.DistTo3DLine(*point)->Get() >= 0.0 ? 1 : 0;
}

int WriteKesoTDT(KesoFileHeader* /*header*/, TrackDocument* document, const char* fileName,
                 bool* declined, bool askBeforeReplacing) {
  if (const int check = CheckDocument(document); check != kWritten) return check;
  if (!MayWrite(fileName, "Export KESO TDT", declined, askBeforeReplacing)) return kNotWritten;
  CqPolyLine& alignment = document->ResultAlignment;
  DirectionFinder directions(&alignment);

  bool negative = false;
  double maxXY = 0.0, maxR = 0.0, maxSta = 0.0, maxDir = 0.0;
  for (CqPolyElement* e = alignment.ActivateHead(); e; e = alignment.ActivateNext()) {
    for (const DT_Punkt* p : {e->StartPoint(), e->EndPoint()}) {
      negative = negative || (*p)[0] < 0.0 || (*p)[1] < 0.0;
      maxXY = std::max({maxXY, std::fabs((*p)[0]), std::fabs((*p)[1])});
    }
    const double s1 = e->StartSTA()->Get(), s2 = e->EndSTA()->Get();
    maxR = std::max({maxR, std::fabs(e->StartRadius()->Get()), std::fabs(e->EndRadius()->Get())});
    maxSta = std::max({maxSta, std::fabs(s1), std::fabs(s2)});
  }

  // The lines as written: the zero line, one per element, the closing line.
  // Every direction looked up counts for the direction column's width, the
  // end directions too, though only the closing line writes one.
  std::vector<TdtLine> lines(1);
  double endDirection = 0.0;
  CqPolyElement* last = nullptr;
  for (CqPolyElement* e = alignment.ActivateHead(); e; e = alignment.ActivateNext()) {
    const double startDirection = directions.At(e, e->StartSTA()->Get(), false);
    endDirection = directions.At(e, e->EndSTA()->Get() - kEndDirectionStep, true);
    maxDir = std::max({maxDir, std::fabs(startDirection), std::fabs(endDirection)});
    lines.push_back({e->StartSTA()->Get(), e->StartPoint()->y(), e->StartPoint()->x(),
                     startDirection, e->ElementType() - 1, e->Length()->Get(),
                     e->StartRadius()->Get(), e->EndRadius()->Get()});
    last = e;
  }
  lines.push_back({last->EndSTA()->Get(), last->EndPoint()->y(), last->EndPoint()->x(),
                   endDirection, kTdtClosingType, 0.0, 0.0, 0.0});

  const int wSta = ColumnWidth(Digits(maxSta) + 8, lines, &TdtLine::station, kTdtDecimals);
  const int wXY = std::max(
      ColumnWidth(Digits(maxXY) + 8 + (negative ? 1 : 0), lines, &TdtLine::y, kTdtDecimals),
      ColumnWidth(0, lines, &TdtLine::x, kTdtDecimals));
  const int wDir = ColumnWidth(Digits(maxDir) + 10, lines, &TdtLine::direction, kDirectionDecimals);
  // The lengths written, not the stations, give the length column its width.
  const int wLen = ColumnWidth(0, lines, &TdtLine::length, kTdtDecimals);
  const int wR = std::max(ColumnWidth(Digits(maxR) + 7, lines, &TdtLine::r1, kRadiusDecimals),
                          ColumnWidth(0, lines, &TdtLine::r2, kRadiusDecimals));
  std::string out;
  for (const TdtLine& l : lines)
    out += platform::FormatString("%*.*f%*.*f%*.*f%*.*f%2d%*.*f%*.*f%*.*f\n", wSta, kTdtDecimals,
                                  l.station, wXY, kTdtDecimals, l.y, wXY, kTdtDecimals, l.x, wDir,
                                  kDirectionDecimals, l.direction, l.type, wLen, kTdtDecimals,
                                  l.length, wR, kRadiusDecimals, l.r1, wR, kRadiusDecimals, l.r2);
  return Finish(fileName, out);
}

int WriteKesoHDT(KesoFileHeader* /*header*/, TrackDocument* document, const char* fileName,
                 bool* declined, bool askBeforeReplacing) {
  if (const int check = CheckDocument(document); check != kWritten) return check;
  if (!MayWrite(fileName, "Export KESO HDT", declined, askBeforeReplacing)) return kNotWritten;
  std::vector<DT_Punkt*> points;
  DT_Nodeliste& list = document->PldPoints;
  for (HovedObjekt* o = list.AktiverForste(); o; o = list.AktiverNeste())
    if (auto* p = dynamic_cast<DT_Punkt*>(o)) points.push_back(p);
  std::string out = platform::FormatString("%d", static_cast<int>(points.size()) - 1);
  for (std::size_t i = 0; i < points.size(); ++i) {
    DT_Punkt* p = points[i];
    double radius = std::fabs(p->z());
    if (i + 1 == points.size()) {
      radius = kHdtLastRadius;
    } else if (radius > kHdtNoRadius &&
               ChordSide(i > 0 ? points[i - 1] : nullptr, p, points[i + 1]) == 0) {
      radius = -radius;
    }
    out += platform::FormatString("\n%15.6f%17.6f%16.6f", p->x(), p->y(), radius);
  }
  return Finish(fileName, out);
}

int WriteKesoUDT(KesoFileHeader* /*header*/, TrackDocument* document, const char* fileName,
                 bool* declined, bool askBeforeReplacing) {
  if (const int check = CheckDocument(document); check != kWritten) return check;
  if (!MayWrite(fileName, "Export KESO UDT", declined, askBeforeReplacing)) return kNotWritten;
  const double base = document->CantBase > 0.0 ? document->CantBase : kDefaultRailBase;
  auto line = [&](double station, double left, double right) {
    return platform::FormatString("%15.4f %8.4f %8.4f %8.4f %8.4f %d\n", station, -base / 2.0, left,
                                  base / 2.0, right, 0);
  };
  // The rail heights of one end: the cant on the outer rail of the curve.
  auto heights = [](double radius, double cant, double* left, double* right) {
    *left = *right = 0.0;
    DT_Double r(radius);
    if (r.StorreEnn(0.0, kCantTol))
      *left = cant / 1000.0;
    else if (r.MindreEnn(0.0, kCantTol))
      *right = cant / 1000.0;
  };
  std::string out, pending1, pending2;
  DT_Double lastCant(kNoCantYet);
  CqPolyLine& alignment = document->ResultAlignment;
  CqPolyElement* lastElement = alignment.TailElem();
  for (CqPolyElement* e = alignment.ActivateHead(); e; e = alignment.ActivateNext()) {
    TierTabElementSporop* t = TierTabElementSporop::From(e);
    if (!t) continue;
    double l1, r1, l2, r2;
    heights(t->StartRadius()->Get(), t->startCant.Get(), &l1, &r1);
    heights(t->EndRadius()->Get(), t->endCant.Get(), &l2, &r2);
    const double startMax = std::max(l1, r1), endMax = std::max(l2, r2);
    const std::string a = line(t->StartSTA2()->Get(), l1, r1);
    const std::string b = line(t->EndSTA2()->Get(), l2, r2);
    if (!lastCant.Lik(startMax, kCantTol)) {
      if (!pending2.empty()) {
        out += pending2;
        pending1.clear();
      }
      out += a;
      lastCant = DT_Double(startMax);
    }
    if (!lastCant.Lik(endMax, kCantTol)) {
      if (!pending1.empty()) out += a;
      out += b;
      lastCant = DT_Double(endMax);
    }
    if (e == lastElement) out += b;
    if (t->startCant.Lik(t->endCant.Get(), kCantTol)) {
      pending1 = a;
      pending2 = b;
    } else {
      pending1.clear();
      pending2.clear();
    }
  }
  return Finish(fileName, out);
}

int ReadKesoTDT(KesoFileHeader* /*header*/, CqPolyLine* out, const char* fileName) {
  if (!out) return kNothingToFill;
  if (!TextFileExists(fileName)) {
    // The base library's report of a missing file.
    Fil(fileName).Finnes(1);
    return kMissingFile;
  }
  std::vector<std::string> lines;
  if (!platform::ReadTextLines(fileName, &lines)) return kUnreadable;
  struct Row {
    double v[8];
    int type;
  };
  auto parse = [](const std::string& s, Row* r) {
    LineScanner scan(s.c_str());
    scan.Double(&r->v[0]) && scan.Double(&r->v[1]) && scan.Double(&r->v[2]) &&
        scan.Double(&r->v[3]) && scan.Int(&r->type) && scan.Double(&r->v[5]) &&
        scan.Double(&r->v[6]) && scan.Double(&r->v[7]);
    return scan.Count() == 8;
  };
  int number = 0;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    Row prev{}, cur{};
    if (!parse(lines[i - 1], &prev) || !parse(lines[i], &cur)) continue;
    auto* e = new CqPolyElement();
    e->ElementNumber(++number);
    const DT_Double s1(prev.v[0]), s2(cur.v[0]), r1(prev.v[6]), r2(prev.v[7]), len(prev.v[5]);
    const DT_Punkt p1(prev.v[2], prev.v[1], 0.0), p2(cur.v[2], cur.v[1], 0.0);
    e->StartSTA(&s1);
    e->EndSTA(&s2);
    e->StartRadius(&r1);
    e->EndRadius(&r2);
    e->StartPoint(&p1);
    e->EndPoint(&p2);
    e->Length(&len);
    if (e->ElementType() == 3) {
      CqTransCurveOk transition;
      const DT_Double a(transition.ParameterFromLength(r1.Get(), r2.Get(), len.Get()));
      e->TransParameter(&a);
    }
    out->AddElement(e);
  }
  return kRead;
}

int ReadKesoHDT(KesoFileHeader* /*header*/, DT_Nodeliste* points, const char* fileName) {
  if (!points) return kNothingToFill;
  if (!TextFileExists(fileName)) return kMissingFile;
  std::vector<std::string> lines;
  if (!platform::ReadTextLines(fileName, &lines)) return kUnreadable;
  if (lines.empty()) return kRead;
  const int last = platform::AtoI(TrimText(lines[0]).c_str());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string s = TrimText(lines[i]);
    double v[3];
    if (s.empty() || platform::ScanDoubles(s.c_str(), v, 3) != 3) continue;
    if (static_cast<long>(i) - 1 == last) v[2] = 0.0;
    points->LeggTil(new DT_Punkt(v[0], v[1], v[2]));
  }
  return kRead;
}

int ReadKesoUDT(KesoFileHeader* /*header*/, TrackDocument* document, const char* fileName) {
  if (!document) return kNothingToFill;
  if (!TextFileExists(fileName)) return kMissingFile;
  std::vector<std::string> lines;
  if (!platform::ReadTextLines(fileName, &lines)) return kUnreadable;
  struct Row {
    double v[5];
    int flag;
  };
  auto parse = [](const std::string& s, Row* r) {
    if (s.empty()) return false;
    LineScanner scan(s.c_str());
    scan.Double(&r->v[0]) && scan.Double(&r->v[1]) && scan.Double(&r->v[2]) &&
        scan.Double(&r->v[3]) && scan.Double(&r->v[4]) && scan.Int(&r->flag);
    return scan.Count() == 6;
  };
  CqPolyLine& alignment = document->ResultAlignment;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    Row prev{}, cur{};
    // A pair whose current line gives no six values has no end station:
    // it is passed over.
    if (!parse(TrimText(lines[i - 1]), &prev) || !parse(TrimText(lines[i]), &cur)) continue;
    const double h1 = std::max(prev.v[2], prev.v[4]) * 1000.0;
    const double h2 = std::max(cur.v[2], cur.v[4]) * 1000.0;
    for (CqPolyElement* e = alignment.ActivateHead(); e; e = alignment.ActivateNext()) {
      TierTabElementSporop* t = TierTabElementSporop::From(e);
      if (!t || !t->StartSTA()->StorreEllerLik(prev.v[0], kUdtStationTol) ||
          !t->EndSTA()->MindreEllerLik(cur.v[0], kUdtStationTol))
        continue;
      t->startCant = DT_Double(h1);
      t->endCant = DT_Double(h2);
    }
  }
  return kRead;
}

namespace {

// The integer nearest toward zero, saturated at the int range.
int SaturatedInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

void TakeGtdPoint(const std::string& line, const KesoFileHeader& header, int keepHeight,
                  DT_Nodeliste* points) {
  std::string fields[kGtdFieldCount];
  std::size_t start = 0;
  // Only the first eight fields are used, however many the line has.
  for (int f = 0; f < kGtdFieldCount && start <= line.size(); ++f) {
    const std::size_t end = line.find(';', start);
    fields[f] = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const double y = platform::AtoF(fields[2].c_str());
  const double x = platform::AtoF(fields[3].c_str());
  double z = platform::AtoF(fields[4].c_str());
  const double angle = platform::AtoF(fields[6].c_str());
  const double station = platform::AtoF(fields[7].c_str());
  const double h = std::sin(angle) * 0.5 * header.CantBase;
  if (keepHeight == 0) z -= std::fabs(h);
  int code = SaturatedInt(-(2.0 * h * 1000.0));
  DT_Punkt at(x, y, z);
  auto* point = new CqSporopPoint(&at, &code, CString(TrimText(fields[0]).c_str()),
                                  CString(TrimText(fields[1]).c_str()));
  point->profile = station;
  points->LeggTil(point);
}

}  // namespace

int ReadKesoGTD(KesoFileHeader* header, CFile* file, DT_Nodeliste* points, int keepHeight) {
  if (!file) return -1;
  std::FILE* stream = file->OpenTextStream();
  if (!stream) return -2;
  std::vector<std::string> lines;
  ReadStreamLines(stream, &lines);
  std::fclose(stream);
  KesoFileHeader scratch;
  KesoFileHeader& h = header ? *header : scratch;
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(kGtdHeaderLines); ++i) {
    const std::string& s = lines[i];
    const std::size_t eq = s.find('=');
    const std::string value = eq == std::string::npos ? s : s.substr(eq + 1);
    if (s.find("ReferenceGauge") != std::string::npos)
      h.ReferenceGauge = platform::AtoF(value.c_str());
    else if (s.find("CantBase") != std::string::npos)
      h.CantBase = platform::AtoF(value.c_str());
    else if (s.find("Name") != std::string::npos)
      h.Name = value.c_str();
  }
  if (lines.size() < static_cast<std::size_t>(kGtdHeaderLines) || !points) return 1;
  const int before = points->Antall();
  for (std::size_t i = kGtdHeaderLines - 1; i < lines.size(); ++i)
    TakeGtdPoint(lines[i], h, keepHeight, points);
  if (points->Antall() > before)
    h.StartStation = static_cast<CqSporopPoint*>(points->GetIndex(before))->profile;
  return 1;
}

}  // namespace railex

int railex_GetKesoTDT(CString& path, CqPolyLine* out) {
  KesoFileHeader header;
  return railex::ReadKesoTDT(&header, out, path);
}

int railex_GetKesoHDT(CString& path, DT_Nodeliste* points) {
  KesoFileHeader header;
  return railex::ReadKesoHDT(&header, points, path);
}

int railex_GetKesoUDT(CString& path, TrackDocument* document) {
  KesoFileHeader header;
  return railex::ReadKesoUDT(&header, document, path);
}
