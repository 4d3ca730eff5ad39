// The project and undo file: a chain of data segments, each the whole
// document in sixteen named sections.
#include <exchange/SpwFile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <base/DT_Punkt.h>
#include <base/StrengListe.h>
#include <exchange/TrackDocument.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>
#include <geometry/SegmentType.h>
#include <platform/files.h>
#include <platform/numfmt.h>
#include <survey/CqSporopPoint.h>
#include <survey/TierTabElementSporop.h>

#include "TextLines.h"

namespace {

using railex::LineScanner;
using railex::StartsWith;
using Lines = std::vector<std::string>;

constexpr char kUndoFileName[] = "SPORUNDO.SPW";
constexpr char kMarker[] = "@@DATA_SEGMENT_";
constexpr std::size_t kMarkerLength = sizeof kMarker - 1;
constexpr char kSegmentPrefix[] = "@@";
constexpr char kHeaderPrefix[] = "**";
// The token of a blank inside a point name or code, and of an empty one
// (the section sign of Windows-1252).
constexpr char kBlankToken = '\xA7';
constexpr std::size_t kMaxPointText = 255;
constexpr std::size_t kMaxRotationPoint = 120;
constexpr int kTitRecordCode = 11;
constexpr int kMaxCodeNumber = 999;
// A KOF record with this many fields carries the derived curvatures.
constexpr int kCurvatureFields = 10;
// A TIT_OH record with more fields carries the second stations.
constexpr int kOhFieldsWithoutSta2 = 12;
constexpr double kMinGauge = 0.1, kDefaultGauge = 1.435;
constexpr double kMinCantBase = 0.1, kDefaultCantBase = 1.5;
constexpr int kMaxSmallOffset = 5, kOffsetFactor = 10;
constexpr char kDefaultRotationPoint[] = "center";

// Error codes of the base library's error slot.
constexpr int kErrorAppend = 1, kErrorReplace = 2;
constexpr int kErrorOpen = 1, kErrorRead = 2;

enum Section {
  kKof,
  kSplit,
  kTitInn,
  kTitZolk,
  kTitRes,
  kTitOh,
  kTitPrev,
  kPldAsTit,
  kPldEditAsTit,
  kPld,
  kGivenSpeed,
  kRequirement,
  kProjInfo,
  kDiv,
  kUserProfiles,
  kOffsetView,
  kSectionCount
};
constexpr const char* kHeaders[kSectionCount] = {
    "**KOF_SECTION**",        "**SPLITPOINT_SECTION**", "**TIT_INN_SECTION**",
    "**TIT_ZOLK_SECTION**",   "**TIT_RES_SECTION**",    "**TIT_OH_SECTION**",
    "**TIT_PREV_CONVERTED**", "**PLD_AS_TIT_SECTION**", "**PLDEDIT_AS_TIT_SECTION**",
    "**PLD_SECTION**",        "**GIVENSPEED_SECTION**", "**REQUIREMENT_SECTION**",
    "**PROJINFO_SECTION**",   "**DIV_SECTION**",        "**USER_PROFILES**",
    "**OFFSET_VIEW_CONFIG**"};

// --- writing

// A text as one line: each line break (CR LF, CR or LF) becomes a blank,
// as a line of the file cannot hold one.
std::string OneLine(const CString& text) {
  const std::string t(static_cast<const char*>(text));
  std::string line;
  line.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' || t[i] == '\n') {
      if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
      line += ' ';
    } else {
      line += t[i];
    }
  }
  return line;
}

// A text on a line of its own (project texts, rotation point, user
// profiles, segment types). A text that begins as a segment marker or a
// section header would end its section, or in the undo file count as a
// segment, so it is written behind a blank; the reader takes the line as it
// stands, so files written before read as they did.
std::string TextLine(const CString& text) {
  std::string line = OneLine(text);
  if (StartsWith(line, kSegmentPrefix) || StartsWith(line, kHeaderPrefix)) line.insert(0, 1, ' ');
  return line;
}

std::string Token(const CString& text) {
  std::string t = OneLine(text);
  if (t.empty()) return std::string(1, kBlankToken);
  for (char& c : t)
    if (c == ' ' || c == '\t') c = kBlankToken;
  return t;
}

std::string PointFields(CqSporopPoint* p) {
  return platform::FormatString("%.15lf %.15lf %.15lf %.15lf %.15lf %.15lf %.15lf %d %.15lf %.15lf",
                                p->x(), p->y(), p->z(), p->profile, p->curvature3, p->curvature7,
                                p->verticalCurvature, p->mark, p->direction, p->curvature);
}

void AddTit(Lines* out, CqPolyLine& alignment) {
  for (CqPolyElement* e = alignment.ActivateHead(); e; e = alignment.ActivateNext()) {
    Streng l1, l2;
    e->GetLinesTIT(&l1, &l2, kTitRecordCode);
    out->emplace_back(l1.Get());
    out->emplace_back(l2.Get());
  }
}

void AddPoints(Lines* out, DT_Nodeliste& list, const char* format) {
  for (HovedObjekt* o = list.AktiverForste(); o; o = list.AktiverNeste())
    if (auto* p = dynamic_cast<DT_Punkt*>(o))
      out->push_back(platform::FormatString(format, p->x(), p->y(), p->z()));
}

void AddSegment(Lines* out, TrackDocument* d, int number) {
  out->push_back(kMarker + std::to_string(number));
  out->emplace_back(kHeaders[kKof]);
  for (HovedObjekt* o = d->MeasuredPoints.AktiverForste(); o; o = d->MeasuredPoints.AktiverNeste())
    if (auto* p = dynamic_cast<CqSporopPoint*>(o))
      out->push_back(PointFields(p) + platform::FormatString(" %d ", p->codeNumber) +
                     Token(p->name) + " " + Token(p->code));
  out->emplace_back(kHeaders[kSplit]);
  for (HovedObjekt* o = d->SplitPoints.AktiverForste(); o; o = d->SplitPoints.AktiverNeste())
    if (auto* p = dynamic_cast<CqSporopPoint*>(o)) out->push_back(PointFields(p));

  out->emplace_back(kHeaders[kTitInn]);
  // The input alignment is stationed afresh from its first element: each
  // element as long as its length says.
  CqPolyLine& input = d->InputAlignment;
  if (CqPolyElement* first = input.HeadElem()) {
    double running = first->StartSTA()->Get();
    for (CqPolyElement* e = input.ActivateHead(); e; e = input.ActivateNext()) {
      const DT_Double start(running);
      e->StartSTA(&start);
      running += std::fabs(e->Length()->Get());
      const DT_Double end(running);
      e->EndSTA(&end);
    }
  }
  AddTit(out, input);

  out->emplace_back(kHeaders[kTitZolk]);
  if (StrengListe* segments = d->ZolkCalculation.SegmentListe())
    for (HovedObjekt* o = segments->AktiverForste(); o; o = segments->AktiverNeste())
      out->push_back(TextLine(static_cast<Streng*>(o)->Get()));

  out->emplace_back(kHeaders[kTitRes]);
  AddTit(out, d->ResultAlignment);
  out->emplace_back(kHeaders[kTitOh]);
  for (CqPolyElement* e = d->ResultAlignment.ActivateHead(); e;
       e = d->ResultAlignment.ActivateNext())
    if (TierTabElementSporop* t = TierTabElementSporop::From(e))
      out->push_back(platform::FormatString(
          "%3d %4.0lf %4.0lf %4.0lf %4.0lf %5d %5d %5d %5d %2d %2d %2d %.6f %.6f",
          t->ElementNumber(), t->calcStartCant.Get(), t->calcEndCant.Get(), t->startCant.Get(),
          t->endCant.Get(), t->calcSpeed.Get(), t->speed.Get(), t->locked.Get(), t->auxInt.Get(),
          t->flag1, t->flag2, t->flag3, t->StartSTA2()->Get(), t->EndSTA2()->Get()));

  out->emplace_back(kHeaders[kTitPrev]);
  // The earlier alignment is kept with its transitions whole and the axes
  // exchanged, and turned back after.
  d->PreviousAlignment.Buer2Klotoider();
  d->PreviousAlignment.ByttAlleXogYKoordinater();
  AddTit(out, d->PreviousAlignment);
  d->PreviousAlignment.Klotoider2Buer();
  d->PreviousAlignment.ByttAlleXogYKoordinater();

  out->emplace_back(kHeaders[kPldAsTit]);
  AddTit(out, d->PldAlignment);
  out->emplace_back(kHeaders[kPldEditAsTit]);
  AddTit(out, d->PldEditAlignment);
  out->emplace_back(kHeaders[kPld]);
  AddPoints(out, d->PldPoints, "%.15lf %.15lf %.15lf");
  out->emplace_back(kHeaders[kGivenSpeed]);
  AddPoints(out, d->GivenSpeeds, "%.3f %.3f %.3f");
  out->emplace_back(kHeaders[kRequirement]);
  AddPoints(out, d->RequirementPoints, "%.3f %.3f %.3f");

  out->emplace_back(kHeaders[kProjInfo]);
  for (const CString* t :
       {&d->ProjectText1, &d->ProjectText2, &d->ProjectText3, &d->ProjectText4, &d->ProjectText5})
    out->push_back(TextLine(*t));

  out->emplace_back(kHeaders[kDiv]);
  out->push_back(platform::FormatString("%d %d %d %d %d %d %d %d %d %d %d %d", d->DivInt1,
                                        d->DivInt2, d->DivInt3, d->DivInt4, d->DivInt5, d->DivInt6,
                                        d->DivInt7, d->DivInt8, d->DivInt9, d->DivInt10,
                                        d->DivInt11, d->DivInt12));
  out->push_back(platform::FormatString("%.15lf %.15lf %.15lf %.15lf %.15lf %.15lf", d->DivReal1,
                                        d->DivReal2, d->DivReal3, d->DivReal4, d->DivReal5,
                                        d->DivReal6));
  out->push_back(platform::FormatString("%.15lf %.15lf", d->DivReal7, d->DivReal8));
  out->push_back(platform::FormatString("%.15lf %.15lf %.15lf %.15lf", d->DivPoint.x(),
                                        d->DivPoint.y(), d->DivPoint.z(), d->DivReal9));
  out->push_back(platform::FormatString("%.15lf %.15lf", d->DivReal10, d->DivReal11));
  out->push_back(platform::FormatString("%.15lf %.15lf %.15lf %.15lf %.15lf %.15lf %.15lf %.15lf",
                                        d->DivReal12, d->DivReal13, d->DivReal14, d->DivReal15,
                                        d->DivReal16, d->DivReal17, d->Gauge, d->CantBase));
  out->push_back(TextLine(d->RotationPoint));

  out->emplace_back(kHeaders[kUserProfiles]);
  out->push_back(TextLine(d->UserProfileFile));
  out->push_back(TextLine(d->UserProfileText));
  out->emplace_back(kHeaders[kOffsetView]);
  for (int k = 0; k < 2; ++k) {
    const auto& v = d->OffsetView;
    out->push_back(
        platform::FormatString("%d %d %d %d %d", v[0][k], v[1][k], v[2][k], v[3][k], v[4][k]));
  }
}

std::string Joined(const Lines& lines, std::size_t from = 0) {
  std::string text;
  for (std::size_t i = from; i < lines.size(); ++i) {
    text += lines[i];
    text += '\n';
  }
  return text;
}

// The number of the next segment after the last marker of lines.
int NextSegmentNumber(const Lines& lines) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (!StartsWith(*it, kSegmentPrefix)) continue;
    if (it->size() <= kMarkerLength) return 1;
    const long n = platform::ParseLong(it->c_str() + kMarkerLength);
    return n >= 0 && n < 2147483647L ? static_cast<int>(n) + 1 : 1;
  }
  return 1;
}

void ToLines(StrengListe& list, Lines* lines) {
  lines->clear();
  for (HovedObjekt* o = list.AktiverForste(); o; o = list.AktiverNeste())
    lines->emplace_back(static_cast<Streng*>(o)->Get());
}

void FromLines(const Lines& lines, StrengListe& list) {
  list.SlettAlleIListen(1);
  for (const std::string& s : lines) list.LeggTilStreng(s.c_str());
}

// --- reading

std::string PointText(const std::string& token) {
  std::string t = token;
  for (char& c : t)
    if (c == kBlankToken) c = ' ';
  return railex::TrimText(t);
}

// One KOF or split-point record; whether it carries curvatures.
bool ReadPoint(const std::string& line, bool full, DT_Nodeliste& list) {
  auto* p = new CqSporopPoint();
  double xyz[3];
  if (platform::ScanDoubles(line.c_str(), xyz, 3) == 3) p->Init(xyz[0], xyz[1], xyz[2]);
  LineScanner s(line.c_str());
  double x = 0, y = 0, z = 0;
  int mark = 0, codeNumber = 0;
  std::string name, code;
  s.Double(&x) && s.Double(&y) && s.Double(&z) && s.Double(&p->profile) &&
      s.Double(&p->curvature3) && s.Double(&p->curvature7) && s.Double(&p->verticalCurvature) &&
      s.Int(&mark) && s.Double(&p->direction) && s.Double(&p->curvature) &&
      (!full || (s.Int(&codeNumber) && s.Word(&name, kMaxPointText, true) &&
                 s.Word(&code, kMaxPointText, true)));
  if (s.Count() >= 8) p->mark = mark;
  if (full && s.Count() >= 11)
    p->codeNumber =
        std::abs(static_cast<long>(codeNumber)) > kMaxCodeNumber ? kMaxCodeNumber : codeNumber;
  if (full && s.Count() >= 12) p->name = PointText(name).c_str();
  if (full && s.Count() >= 13) p->code = PointText(code).c_str();
  list.LeggTil(p);
  return s.Count() >= kCurvatureFields;
}

bool IsSectionEnd(const std::string& line) {
  return StartsWith(line, kHeaderPrefix) || StartsWith(line, kSegmentPrefix);
}

// The record lines of the section whose header is at i: [i + 1, end).
std::size_t RecordsEnd(const Lines& lines, std::size_t i) {
  std::size_t j = i + 1;
  while (j < lines.size() && !IsSectionEnd(lines[j])) ++j;
  return j;
}

template <typename Element>
void ReadTit(const Lines& lines, std::size_t from, std::size_t to, CqPolyLine& alignment) {
  // Pairs of lines; an odd last line has no partner and is dropped.
  for (std::size_t i = from; i + 1 < to; i += 2) {
    auto* e = new Element();
    e->Init(lines[i].c_str(), lines[i + 1].c_str());
    alignment.AddElement(e);
  }
}

void ReadTriples(const Lines& lines, std::size_t from, std::size_t to, DT_Nodeliste& list) {
  for (std::size_t i = from; i < to; ++i) {
    double v[3] = {0.0, 0.0, 0.0};
    platform::ScanDoubles(lines[i].c_str(), v, 3);
    list.LeggTil(new DT_Punkt(v[0], v[1], v[2]));
  }
}

// Reads as many doubles as the line gives into the targets; the rest keep
// their values.
void ScanInto(const std::string& line, std::initializer_list<double*> targets) {
  LineScanner s(line.c_str());
  for (double* t : targets) {
    double v = 0.0;
    if (!s.Double(&v)) break;
    *t = v;
  }
}

void ScanInto(const std::string& line, std::initializer_list<int*> targets) {
  LineScanner s(line.c_str());
  for (int* t : targets) {
    int v = 0;
    if (!s.Int(&v)) break;
    *t = v;
  }
}

// One line of the offset view: the First values (line 0) or the Second
// values (line 1) of the five pairs. Each value is read wide and taken only
// when it fits the pair's 32 bits; one that does not is refused and its pair
// keeps its value, as do the pairs after a field that is not a number. A
// Second value from 0 to 5 is taken tenfold, as this reader always took
// it, so it changes on its first load only. A negative value is no such
// small value: taken tenfold, it grew on every load and could overflow.
void ReadOffsetLine(const std::string& line, std::size_t k,
                    int (&pairs)[TrackDocument::kOffsetViews][2]) {
  LineScanner s(line.c_str());
  for (auto& pair : pairs) {
    long v = 0;
    if (!s.Long(&v)) break;
    if (k == 1 && v >= 0 && v <= kMaxSmallOffset) v *= kOffsetFactor;
    if (v >= INT_MIN && v <= INT_MAX) pair[k] = static_cast<int>(v);
  }
}

void ReadDiv(const Lines& lines, std::size_t from, std::size_t to, TrackDocument* d) {
  for (std::size_t i = from, n = 1; i < to; ++i, ++n) {
    const std::string& l = lines[i];
    switch (n) {
      case 1:
        ScanInto(l,
                 {&d->DivInt1, &d->DivInt2, &d->DivInt3, &d->DivInt4, &d->DivInt5, &d->DivInt6,
                  &d->DivInt7, &d->DivInt8, &d->DivInt9, &d->DivInt10, &d->DivInt11, &d->DivInt12});
        break;
      case 2:
        ScanInto(l, {&d->DivReal1, &d->DivReal2, &d->DivReal3, &d->DivReal4, &d->DivReal5,
                     &d->DivReal6});
        break;
      case 3:
        ScanInto(l, {&d->DivReal7, &d->DivReal8});
        break;
      case 4: {
        double x = d->DivPoint.x(), y = d->DivPoint.y(), z = d->DivPoint.z();
        ScanInto(l, {&x, &y, &z, &d->DivReal9});
        d->DivPoint.Init(x, y, z);
        break;
      }
      case 5:
        ScanInto(l, {&d->DivReal10, &d->DivReal11});
        break;
      case 6:
        ScanInto(l, {&d->DivReal12, &d->DivReal13, &d->DivReal14, &d->DivReal15, &d->DivReal16,
                     &d->DivReal17, &d->Gauge, &d->CantBase});
        if (d->Gauge < kMinGauge) d->Gauge = kDefaultGauge;
        if (d->CantBase < kMinCantBase) d->CantBase = kDefaultCantBase;
        break;
      case 7: {
        std::string token;
        LineScanner(l.c_str()).Word(&token, kMaxRotationPoint);
        token = railex::TrimText(token);
        d->RotationPoint = token.empty() ? kDefaultRotationPoint : token.c_str();
        break;
      }
      default:
        break;
    }
  }
}

void ReadSection(int section, const Lines& lines, std::size_t from, std::size_t to,
                 TrackDocument* d, bool* curvatures) {
  switch (section) {
    case kKof:
      for (std::size_t i = from; i < to; ++i)
        if (ReadPoint(lines[i], true, d->MeasuredPoints)) *curvatures = true;
      break;
    case kSplit:
      for (std::size_t i = from; i < to; ++i) ReadPoint(lines[i], false, d->SplitPoints);
      break;
    case kTitInn:
      ReadTit<TierTabElementSporop>(lines, from, to, d->InputAlignment);
      break;
    case kTitZolk: {
      StrengListe* segments = d->ZolkCalculation.SegmentListe();
      if (!segments) break;
      // Each element owns the segment type it carries; the list only names
      // them. A line with no element left has nothing to belong to.
      CqPolyElement* e = d->InputAlignment.ActivateHead();
      for (std::size_t i = from; i < to && e; ++i, e = d->InputAlignment.ActivateNext()) {
        auto* type = new SegmentType(lines[i].c_str());
        e->PrivateData(type);
        e->AutoDeletePrivData(1);
        segments->LeggTil(type);
      }
      break;
    }
    case kTitRes:
      ReadTit<TierTabElementSporop>(lines, from, to, d->ResultAlignment);
      break;
    case kTitOh: {
      CqPolyElement* e = d->ResultAlignment.ActivateHead();
      for (std::size_t i = from; i < to && e; ++i, e = d->ResultAlignment.ActivateNext()) {
        TierTabElementSporop* t = TierTabElementSporop::From(e);
        if (!t) continue;
        int number = 0, ints[7] = {0, 0, 0, 0, 0, 0, 0};
        double cants[4] = {0, 0, 0, 0}, sta[2] = {0, 0};
        LineScanner s(lines[i].c_str());
        s.Int(&number) && s.Double(&cants[0]) && s.Double(&cants[1]) && s.Double(&cants[2]) &&
            s.Double(&cants[3]) && s.Int(&ints[0]) && s.Int(&ints[1]) && s.Int(&ints[2]) &&
            s.Int(&ints[3]) && s.Int(&ints[4]) && s.Int(&ints[5]) && s.Int(&ints[6]) &&
            s.Double(&sta[0]) && s.Double(&sta[1]);
        t->calcStartCant = DT_Double(cants[0]);
        t->calcEndCant = DT_Double(cants[1]);
        t->startCant = DT_Double(cants[2]);
        t->endCant = DT_Double(cants[3]);
        t->calcSpeed.Init(ints[0]);
        t->speed.Init(ints[1]);
        t->locked.Init(ints[2]);
        t->auxInt.Init(ints[3]);
        t->flag1 = ints[4];
        t->flag2 = ints[5];
        t->flag3 = ints[6];
        if (s.Count() > kOhFieldsWithoutSta2) {
          const DT_Double a(sta[0]), b(sta[1]);
          t->StartSTA2(&a);
          t->EndSTA2(&b);
        } else {
          t->StartSTA2(t->StartSTA());
          t->EndSTA2(t->EndSTA());
        }
      }
      break;
    }
    case kTitPrev:
      ReadTit<CqPolyElement>(lines, from, to, d->PreviousAlignment);
      // Stored converted: back to arcs and the document's axes.
      d->PreviousAlignment.Klotoider2Buer();
      d->PreviousAlignment.ByttAlleXogYKoordinater();
      break;
    case kPldAsTit:
      ReadTit<CqPolyElement>(lines, from, to, d->PldAlignment);
      break;
    case kPldEditAsTit:
      ReadTit<CqPolyElement>(lines, from, to, d->PldEditAlignment);
      break;
    case kPld:
      ReadTriples(lines, from, to, d->PldPoints);
      break;
    case kGivenSpeed:
      ReadTriples(lines, from, to, d->GivenSpeeds);
      break;
    case kRequirement:
      ReadTriples(lines, from, to, d->RequirementPoints);
      break;
    case kProjInfo: {
      CString* texts[] = {&d->ProjectText1, &d->ProjectText2, &d->ProjectText3, &d->ProjectText4,
                          &d->ProjectText5};
      for (std::size_t i = from, k = 0; i < to && k < 5; ++i, ++k) *texts[k] = lines[i].c_str();
      break;
    }
    case kDiv:
      ReadDiv(lines, from, to, d);
      break;
    case kUserProfiles:
      if (from < to && platform::PathExists(lines[from].c_str()))
        d->UserProfileFile = lines[from].c_str();
      if (from + 1 < to) d->UserProfileText = lines[from + 1].c_str();
      break;
    case kOffsetView:
      for (std::size_t i = from, k = 0; i < to && k < 2; ++i, ++k)
        ReadOffsetLine(lines[i], k, d->OffsetView);
      break;
    default:
      break;
  }
}

void EmptyLists(TrackDocument* d) {
  d->MeasuredPoints.SlettAlleIListen(1);
  d->SplitPoints.SlettAlleIListen(1);
  // The segment types go with the elements that own them.
  if (StrengListe* segments = d->ZolkCalculation.SegmentListe()) segments->SlettAlleIListen(0);
  d->ResultAlignment.SlettAlleIListen(1);
  d->InputAlignment.SlettAlleIListen(1);
  d->PldAlignment.SlettAlleIListen(1);
  d->PldEditAlignment.SlettAlleIListen(1);
  d->RequirementPoints.SlettAlleIListen(1);
  d->GivenSpeeds.SlettAlleIListen(1);
  d->PldPoints.SlettAlleIListen(1);
  d->PreviousAlignment.SlettAlleIListen(1);
}

}  // namespace

CqSPW_File::CqSPW_File(const char* name)
    : TekstFil(name ? name : (platform::StateFolder() + "/" + kUndoFileName).c_str()),
      fileName_(name ? name : platform::StateFolder() + "/" + kUndoFileName) {}

CqSPW_File::~CqSPW_File() = default;

int CqSPW_File::Write(TrackDocument* document, bool append, bool toFile) {
  if (!document) return 0;
  const char* name = fileName_.c_str();
  Lines lines;
  if (toFile) {
    if (append) {
      Lines old;
      // A file that cannot be read starts the chain afresh.
      platform::ReadTextLines(name, &old);
      AddSegment(&lines, document, NextSegmentNumber(old));
      std::FILE* fp = platform::OpenFile(name, "at");
      if (!fp) return ErrorKode(kErrorAppend);
      const std::string text = Joined(lines);
      const bool ok = std::fwrite(text.data(), 1, text.size(), fp) == text.size();
      const bool closed = std::fclose(fp) == 0;
      return ok && closed ? 1 : ErrorKode(kErrorAppend);
    }
    AddSegment(&lines, document, 1);
    return platform::ReplaceFileContents(name, Joined(lines), true) ? 1 : ErrorKode(kErrorReplace);
  }
  // The document's own list stands in for the file, which is left alone.
  if (append) ToLines(document->SpwImage, &lines);
  AddSegment(&lines, document, append ? NextSegmentNumber(lines) : 1);
  FromLines(lines, document->SpwImage);
  return 1;
}

int CqSPW_File::Read(TrackDocument* document, bool fromEnd, bool keepLast, bool fromFile) {
  if (!document) return 0;
  const char* name = fileName_.c_str();
  Lines lines;
  if (fromFile) {
    std::FILE* fp = platform::OpenFile(name, "rt");
    if (!fp) return ErrorKode(kErrorOpen);
    const bool ok = railex::ReadStreamLines(fp, &lines);
    std::fclose(fp);
    if (!ok) return ErrorKode(kErrorRead);
  } else {
    ToLines(document->SpwImage, &lines);
  }
  EmptyLists(document);

  // The start: the first line, or the last marker (the one before it when
  // the last segment is to go).
  std::size_t start = 0;
  bool steppedBack = false;
  std::size_t lastMarker = lines.size();
  if (fromEnd) {
    bool passOne = !keepLast;
    for (std::size_t i = lines.size(); i-- > 0;) {
      if (!StartsWith(lines[i], kSegmentPrefix)) continue;
      if (lastMarker == lines.size()) lastMarker = i;
      if (passOne) {
        passOne = false;
        steppedBack = true;
        continue;
      }
      start = i;
      break;
    }
  }

  bool curvatures = false;
  std::size_t i = start + 1;
  while (i < lines.size() && !StartsWith(lines[i], kSegmentPrefix)) {
    for (int section = 0; section < kSectionCount && i < lines.size(); ++section) {
      if (lines[i] != kHeaders[section]) continue;
      const std::size_t end = RecordsEnd(lines, i);
      ReadSection(section, lines, i + 1, end, document, &curvatures);
      i = end;
    }
    if (i >= lines.size() || StartsWith(lines[i], kSegmentPrefix)) break;
    ++i;  // passed over: no header at its own test
  }

  if (fromEnd && steppedBack) {
    // Undo: the last segment goes, from its marker to the end.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(lastMarker), lines.end());
    if (fromFile) {
      // The file is rewritten whole, so a failed write leaves it as it was.
      platform::ReplaceFileContents(name, Joined(lines), true);
    } else {
      FromLines(lines, document->SpwImage);
    }
  }

  if (!curvatures) {
    CqSporopPointList& points = document->MeasuredPoints;
    points.UpdateDirections(0);
    points.UpdateCurvatures7();
    points.UpdateCurvatures(7, 3);
    points.UpdateCurvatures(1, 1);
    points.UpdateCurvatures(1, 4);
  }
  return 1;
}
