// The TXT alignment file: writer, readers and the identities of its blocks.
#include "TxtAlignment.h"

#include <cmath>
#include <string>

#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>
#include <geometry/PathFunctions.h>
#include <platform/files.h>
#include <platform/numfmt.h>

#include "TextLines.h"

namespace {

// Element codes of the file by the element's type (straight, arc, other).
constexpr int kCodeStraight = 1;
constexpr int kCodeArc = 3;
constexpr int kCodeOther = 4;
// The ElementType values the writer maps to file codes: type 1 is written as code 1, type 2 as
// code 3, and every other type as code 4.
constexpr int kTypeStraight = 1;
constexpr int kTypeArc = 2;
// The longest keyword word read from a record line: longer words are cut
// there, as the record's keyword never needs more.
constexpr std::size_t kMaxKeyword = 255;

// The text after the first count characters, trimmed.
CString Rest(const CString& line, int count) {
  // Count covers the keyword and one separator. For example, "TIE name" with count 4 gives "name",
  // and a line no longer than count gives an empty text.
  CString rest = line.GetLength() > count ? line.Mid(count) : CString();
  rest.Trim();
  return rest;
}

// Cut before the first blank or tab when that is not the first character.
CString FirstWord(const CString& text) {
  // The search starts at index 1, so a leading blank never cuts to an empty word. For example, the
  // padded name "L1" followed by blanks and " 6101005" gives "L1"; text without a blank or tab
  // comes back whole.
  int cut = -1;
  for (int i = 1; i < text.GetLength(); ++i)
    if (text[i] == ' ' || text[i] == '\t') {
      cut = i;
      break;
    }
  return cut > 0 ? text.Left(cut) : text;
}

// The name the writer uses when the caller gives none: the file's name
// without folder and extension, blanks as "_".
std::string DefaultName(const char* fileName) {
  CString file;
  PathFileName(CString(fileName), file);
  std::string name(static_cast<const char*>(file));
  // Only the last dot and what follows are removed, so "a b.v2.txt" gives "a_b.v2". A name without
  // a dot is kept whole.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}

// One "ELEMZ" line: a new point appended (the list emptied before the first
// one, when *fresh).
void TakeVerticalPoint(const std::string& line, DT_Nodeliste* points, bool* fresh) {
  railex::LineScanner scan(line.c_str());
  int number = 0;
  double xyz[3] = {0.0, 0.0, 0.0};
  scan.Word(nullptr, kMaxKeyword) && scan.Int(&number) && scan.Double(&xyz[0]) &&
      scan.Double(&xyz[1]) && scan.Double(&xyz[2]);
  // Count includes the keyword, so 4 means keyword, number, x and y; a missing third value leaves
  // z at 0. Lines with fewer fields, or a null list, add nothing and leave *fresh as it was.
  if (scan.Count() < 4 || !points) return;
  // The list is emptied only when the first point is accepted, so a file without a usable ELEMZ
  // line leaves the caller's points untouched.
  if (*fresh) points->SlettAlleIListen(1);
  *fresh = false;
  points->LeggTil(new DT_Punkt(xyz[0], xyz[1], xyz[2]));
}

// A point line of an "ELEM" group: station and x, y.
bool ScanPointLine(const std::string& line, const char* keyword, double* station, double* x,
                   double* y) {
  railex::LineScanner scan(line.c_str());
  std::string word;
  int number = 0;
  scan.Word(&word, kMaxKeyword) && scan.Int(&number) && scan.Double(station) && scan.Double(x) &&
      scan.Double(y);
  // The keyword is checked so that the next group's "ELEM" line is never
  // taken for a missing point line.
  return scan.Count() == 5 && word == keyword;
}

// An "ELEM" group from lines[*i]: on success a new element appended (the
// alignment emptied before the first one, when *fresh) and *i on the group's
// last line. A group that fails adds nothing and leaves *i on the line
// before the one where it failed, so that line is looked at on its own.
void TakeElementGroup(const std::vector<std::string>& lines, std::size_t* i, bool trim,
                      CqPolyLine* alignment, bool* fresh) {
  railex::LineScanner scan(lines[*i].c_str());
  int number = 0, zero = 0, code = 0;
  double r1 = 0.0, r2 = 0.0, a = 0.0;
  scan.Word(nullptr, kMaxKeyword) && scan.Int(&number) && scan.Int(&zero) && scan.Int(&code) &&
      scan.Double(&r1) && scan.Double(&r2) && scan.Double(&a);
  // The line must have exactly seven fields: the keyword, three integers and three numbers.
  // Otherwise *i is unchanged and the caller's loop goes on with the next line.
  if (scan.Count() != 7) return;
  double sta[2] = {0.0, 0.0}, x[2] = {0.0, 0.0}, y[2] = {0.0, 0.0};
  const char* keywords[2] = {"ELEMP1", "ELEMP2"};
  for (int k = 0; k < 2; ++k) {
    const std::size_t at = *i + 1 + k;
    if (at >= lines.size()) {
      *i = at - 1;
      return;
    }
    // Only the identity reader passes trim, because its loop already matches keywords on trimmed
    // lines. The full reader matches raw lines here as well.
    const std::string line = trim ? railex::TrimText(lines[at]) : lines[at];
    if (!ScanPointLine(line, keywords[k], &sta[k], &x[k], &y[k])) {
      *i = at - 1;
      return;
    }
  }
  *i += 2;
  if (!alignment) return;
  if (*fresh) alignment->SlettAlleIListen(1);
  *fresh = false;
  auto* element = new CqPolyElement();
  element->ElementNumber(number);
  const DT_Double start(sta[0]), end(sta[1]), startRadius(r1), endRadius(r2), parameter(a),
      length(sta[1] - sta[0]);
  element->StartSTA(&start);
  element->EndSTA(&end);
  element->StartRadius(&startRadius);
  element->EndRadius(&endRadius);
  element->TransParameter(&parameter);
  const DT_Punkt startPoint(x[0], y[0], 0.0), endPoint(x[1], y[1], 0.0);
  element->StartPoint(&startPoint);
  element->EndPoint(&endPoint);
  element->Length(&length);
  alignment->LeggTil(element);
}

}  // namespace

XRoadAlignment::~XRoadAlignment() = default;

void XRoadAlignment::Clear() {
  TieName.Empty();
  TieveName.Empty();
  LineName.Empty();
}

bool XRoadAlignment::operator==(const XRoadAlignment& other) const {
  return this == &other ||
         (TieName == other.TieName && TieveName == other.TieveName && LineName == other.LineName);
}

int XRoadAlignment::ParseLine(const char* line, int* isLinja, int* isLinjaz) {
  CString text(line ? line : "");
  text.Trim();
  const std::string s(static_cast<const char*>(text));
  bool linja = false, linjaz = false;
  // TIEVE is tested before TIE, and LINJAZ before LINJA, because each longer keyword starts with
  // the shorter one. In the other order "TIEVE x" would be taken as a TIE named "VE x".
  if (railex::StartsWith(s, "TIEVE")) {
    // Tie and tieve names keep inner blanks. The line name below keeps only its first word, which
    // drops the padding and code the writer puts after it.
    TieveName = Rest(text, 6);
  } else if (railex::StartsWith(s, "TIE")) {
    TieName = Rest(text, 4);
  } else if (railex::StartsWith(s, "LINJAZ")) {
    LineName = FirstWord(Rest(text, 7));
    linjaz = true;
  } else if (railex::StartsWith(s, "LINJA")) {
    LineName = FirstWord(Rest(text, 6));
    linja = true;
  } else {
    // Returning here skips writing the flags, so the caller's flags keep the values they had.
    return 0;
  }
  if (isLinja) *isLinja = linja ? 1 : 0;
  if (isLinjaz) *isLinjaz = linjaz ? 1 : 0;
  return 1;
}

namespace railex {

bool WriteTxtAlignment(const char* fileName, CqPolyLine* alignment, DT_Nodeliste* verticalPoints,
                       const char* tieName, const char* lineName) {
  if (!fileName || !*fileName || !alignment || alignment->GetCount() == 0) return false;
  const std::string fallback = DefaultName(fileName);
  const std::string tie = tieName && *tieName ? tieName : fallback;
  std::string line = lineName && *lineName ? lineName : fallback;
  // A name shorter than 13 characters is padded with blanks so the columns after it line up; a
  // longer name is written whole.
  if (line.size() < static_cast<std::size_t>(kTxtLineNameWidth))
    line.resize(kTxtLineNameWidth, ' ');

  CqPolyElement* first = alignment->ActivateHead();
  // The LINJA line carries the first element's start station, or 0 when ActivateHead gives no
  // element.
  const double startStation = first ? first->StartSTA()->Get() : 0.0;
  std::string out;
  out += platform::FormatString("TIE %s\n", tie.c_str());
  out += "TIEVE \n";
  out += platform::FormatString("LINJA %s %d\t%12.3f\n", line.c_str(), kTxtLineCode, startStation);
  for (CqPolyElement* e = first; e; e = alignment->ActivateNext()) {
    const int type = e->ElementType();
    const int code = type == kTypeStraight ? kCodeStraight
                     : type == kTypeArc    ? kCodeArc
                                           : kCodeOther;
    const int number = e->ElementNumber();
    out += platform::FormatString("ELEM\t%4d       0 %3d %11.3f %11.3f %9.3f\n", number, code,
                                  e->StartRadius()->Get(), e->EndRadius()->Get(),
                                  e->TransParameter()->Get());
    out += platform::FormatString("ELEMP1\t%4d %11.3f %13.4f %13.4f\n", number,
                                  e->StartSTA()->Get(), e->StartPoint()->x(), e->StartPoint()->y());
    out += platform::FormatString("ELEMP2\t%4d %11.3f %13.4f %13.4f\n", number, e->EndSTA()->Get(),
                                  e->EndPoint()->x(), e->EndPoint()->y());
    if (code == kCodeArc) {
      // The centre is found in the exchanged frame of the file's axes.
      DT_Punkt centre;
      e->SubstituteXYCoord();
      const int found = e->ArcCenter(&centre);
      e->SubstituteXYCoord();
      // The centre is written y before x. No ELEMCP line is written when ArcCenter returns 0, and
      // both readers skip ELEMCP lines.
      if (found)
        out +=
            platform::FormatString("ELEMCP\t%4d %12.4f %12.4f\n", number, centre.y(), centre.x());
    }
  }
  // TIE and TIEVE are repeated before LINJAZ, and LINJAZ's first word is the same padded name.
  // This gives the vertical block the same identity as the LINJA block, which ReadTxtAlignmentById
  // and ListTxtAlignments rely on.
  out += platform::FormatString("TIE %s\n", tie.c_str());
  out += "TIEVE \n";
  out += platform::FormatString("LINJAZ\t%s %s\n", line.c_str(), line.c_str());
  if (verticalPoints) {
    int number = 0;
    for (HovedObjekt* o = verticalPoints->AktiverForste(); o; o = verticalPoints->AktiverNeste()) {
      // Only DT_Punkt entries are written, numbered from 1 in list order, with z written as its
      // absolute value.
      auto* p = dynamic_cast<DT_Punkt*>(o);
      if (!p) continue;
      out += platform::FormatString("ELEMZ %4d %11.4f %11.4f %11.3f\n", ++number, p->x(), p->y(),
                                    std::fabs(p->z()));
    }
  }
  return platform::ReplaceFileContents(fileName, out, true);
}

bool ReadTxtAlignment(const char* fileName, CqPolyLine* alignment, DT_Nodeliste* verticalPoints,
                      CString* tieName, CString* lineName) {
  std::vector<std::string> lines;
  if (!platform::ReadTextLines(fileName, &lines)) return false;
  bool freshElements = true, freshPoints = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& s = lines[i];
    // The longer keywords are tested first here as well, so TIEVE and LINJAZ lines are never read
    // as TIE or LINJA.
    if (StartsWith(s, "TIEVE")) continue;
    if (StartsWith(s, "TIE")) {
      // The text after "TIE " is taken untrimmed. Each TIE line overwrites the name, so the last
      // one in the file wins.
      if (tieName) *tieName = s.size() > 4 ? s.substr(4).c_str() : "";
    } else if (StartsWith(s, "LINJAZ")) {
      continue;
    } else if (StartsWith(s, "LINJA")) {
      if (lineName) *lineName = FirstWord(CString(s.size() > 6 ? s.substr(6).c_str() : ""));
    } else if (StartsWith(s, "ELEMCP")) {
      continue;
    } else if (StartsWith(s, "ELEMZ")) {
      TakeVerticalPoint(s, verticalPoints, &freshPoints);
    } else if (StartsWith(s, "ELEM")) {
      // Lines are matched untrimmed here, so a keyword after leading blanks is not recognised. The
      // ELEMCP and ELEMZ tests must come before this one because both start with ELEM.
      TakeElementGroup(lines, &i, false, alignment, &freshElements);
    }
  }
  return true;
}

bool ReadTxtAlignmentById(const char* fileName, const XRoadAlignment& wanted, CqPolyLine* alignment,
                          DT_Nodeliste* verticalPoints) {
  std::vector<std::string> lines;
  if (!platform::ReadTextLines(fileName, &lines)) return false;
  // Both targets are emptied up front, which is why the fresh flags start false. A file without a
  // matching block therefore leaves them empty.
  if (alignment) alignment->SlettAlleIListen(1);
  if (verticalPoints) verticalPoints->SlettAlleIListen(1);
  XRoadAlignment running;
  bool horizontalOn = false, verticalOn = false;
  bool freshElements = false, freshPoints = false;  // emptied above
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string s = TrimText(lines[i]);
    int isLinja = 0, isLinjaz = 0;
    // Every identity line updates running and switches both readings off. Only a LINJA or LINJAZ
    // line whose full identity equals wanted switches one on again.
    if (running.ParseLine(s.c_str(), &isLinja, &isLinjaz)) {
      horizontalOn = verticalOn = false;
      if (running == wanted) {
        // The count check makes only the first matching block with usable content count. A later
        // block with the same identity finds elements already taken and stays off.
        if (isLinja && alignment && alignment->GetCount() == 0) horizontalOn = true;
        if (isLinjaz && verticalPoints && verticalPoints->Antall() == 0) verticalOn = true;
      }
      continue;
    }
    // Lines outside the wanted blocks are skipped, and so are ELEMCP lines.
    if (!horizontalOn && !verticalOn) continue;
    if (StartsWith(s, "ELEMCP")) continue;
    if (StartsWith(s, "ELEMZ")) {
      if (verticalOn) TakeVerticalPoint(s, verticalPoints, &freshPoints);
    } else if (StartsWith(s, "ELEM")) {
      if (horizontalOn) TakeElementGroup(lines, &i, true, alignment, &freshElements);
    }
  }
  return true;
}

bool ListTxtAlignments(const char* fileName, std::vector<XRoadAlignment*>* horizontal,
                       std::vector<XRoadAlignment*>* vertical) {
  std::vector<std::string> lines;
  if (!platform::ReadTextLines(fileName, &lines)) return false;
  XRoadAlignment* running = nullptr;
  for (const std::string& s : lines) {
    // A new identity starts empty after each block is handed over. Each block therefore carries
    // only the TIE and TIEVE names seen since the previous block; in a file written here, each
    // TIE/TIEVE pair precedes its own block.
    if (!running) running = new XRoadAlignment();
    int isLinja = 0, isLinjaz = 0;
    if (!running->ParseLine(s.c_str(), &isLinja, &isLinjaz)) continue;
    std::vector<XRoadAlignment*>* target = isLinjaz ? vertical : isLinja ? horizontal : nullptr;
    // TIE and TIEVE lines keep running open so their names reach the next block.
    if (!target) continue;
    target->push_back(running);
    running = nullptr;
  }
  // The identity left after the last block holds only trailing names and is freed here.
  delete running;
  return true;
}

bool FindTxtAlignments(const XRoadAlignment& wanted, const std::vector<XRoadAlignment*>& in,
                       std::vector<XRoadAlignment*>* out) {
  if (!out) return false;
  // Out is cleared first, so a false result always leaves it empty. Null entries of in are
  // skipped.
  out->clear();
  for (XRoadAlignment* a : in)
    if (a && *a == wanted) out->push_back(a);
  return !out->empty();
}

}  // namespace railex
