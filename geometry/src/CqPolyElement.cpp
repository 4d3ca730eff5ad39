/*
 * Holds one alignment element with its end points, stations, radii, transition parameter and
 * length. ElementType classifies it from its radii and parameter as straight, arc, parameter arc
 * or transition, and most geometry first branches on that type. Arcs then go through ArcCenter:
 * PosAtStation, StationAtPos, Offset and the LIN directions all build on the centre it returns,
 * and GetIntersection builds on StationAtPos. The element is read and written as two-line TIT
 * records, in a free layout or the fixed columns of code 10, and as comma-separated LIN records.
 * Failures are reported as codes through ErrorKode.
 */
#include <geometry/CqPolyElement.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <cstring>
#include <string>

#include <base/B_Linje2.h>
#include <base/B_Sirkel.h>
#include <base/B_Vinkel.h>
#include <geometry/B_Arc.h>
#include <geometry/CqTransElement.h>
#include <platform/numfmt.h>

#include "Clotoide.h"
#include "ElementTableLayouts.h"
#include "GeoInternal.h"

using namespace geometry;

namespace {

// Tolerance of the classification: a radius within it of 0 counts as straight, and radii within it
// of each other count as equal.
constexpr double kTypeTol = 1e-6;
// Tolerance of the offset of a crossing from either element.
constexpr double kCrossingTol = 5e-7;
// A chord this much longer than the diameter still counts as a half circle.
constexpr double kChordSlack = 0.001;
namespace et = geometry::element_table;
// Width of one numeric column of the fixed-column TIT record.
constexpr int kColumnWidth = et::kFixedColumnWidth;
// 0-based start of the first numeric column of a fixed-column TIT line.
constexpr int kFirstColumn = et::kFixedCodeWidth;
// A fixed-column second line must reach the start of its sixth column.
constexpr int kFixedLineMinLength = kFirstColumn + 5 * kColumnWidth;
// Record codes written as the first field of each TIT line; the fixed code selects the column
// layout.
constexpr int kFixedRecordCode = et::kFixedRecordCode;
constexpr int kFreeRecordCode = et::kFreeRecordCode;
// GetLinesTIT: a value that is not a number, or (code 10) too wide for its
// column.
constexpr int kValueNotWritable = 2;
// GetLinesLIN: a value that is not a finite number.
constexpr int kLinValueNotANumber = 4;
// The element numbers that fit the seven characters of a code-10 line.
constexpr int32_t kFixedNumberMax = 9999999;
// The value -999999 is the most negative number that fits, because its minus sign takes the
// seventh character.
constexpr int32_t kFixedNumberMin = -999999;
// Both lines of the record that reads back as the zero element.
constexpr const char* kZeroRecordLine =
    "10      0.000      0.000      0.000      0.000      0.000      0.000";

// Distance between two points in the plan.
double PlanDist(const DT_Punkt& a, const DT_Punkt& b) {
  return geomhelp::DistPlan(a.Get(), b.Get());
}

DT_Punkt Flat(const DT_Punkt& p) { return DT_Punkt(p[0], p[1], 0.0); }

// The record code and values of a line scanned as "%d %lf %lf ...": the
// number of items read (0 when not even the code is there).
int ScanRecord(const char* line, int* code, double* values, int count) {
  // The code saturates at ±2147483647 instead of overflowing int; a line with a code and six
  // values returns 7.
  const char* end = line;
  const long c = platform::ParseLong(line, &end);
  if (end == line) return 0;
  *code = c > 2147483647L ? 2147483647 : c < -2147483647L ? -2147483647 : static_cast<int>(c);
  return 1 + platform::ScanDoubles(end, values, count);
}

// Whether a first line has the fixed-column layout of record code 10: "10",
// then the element number as "%7d.000". A seven-digit number runs into the
// code, so the layout is recognised by its columns, not by a scan.
bool IsFixedFirstLine(const char* line) {
  // The length check keeps the comparison inside the line; it reads the four characters right
  // after the element number's seven.
  const size_t n = std::strlen(line);
  return n >= static_cast<size_t>(kFixedLineMinLength) && line[0] == '1' && line[1] == '0' &&
         std::strncmp(line + kFirstColumn + 7, ".000", 4) == 0;
}

// The value of the column starting at 0-based position start: the text from
// there to the column's end (the last column: to the end of the line), read
// as a number. A column past the end of the line reads as 0. *numeric tells
// whether the column held a number at all.
double ColumnValue(const char* line, size_t length, int start, bool last, bool* numeric) {
  *numeric = false;
  // Columns other than the last are copied into a bounded buffer, so the parse stops at the
  // column's end and never reads into the next value. Callers pass only columns lying wholly
  // inside the line, apart from the last.
  if (static_cast<size_t>(start) >= length) return 0.0;
  char column[kColumnWidth + 1];
  const char* text = line + start;
  if (!last) {
    std::memcpy(column, line + start, kColumnWidth);
    column[kColumnWidth] = '\0';
    text = column;
  }
  const char* end = text;
  const double v = platform::ParseDouble(text, &end);
  *numeric = end != text;
  return v;
}

// The six numeric columns of a fixed-column line; false when the line is too
// short to hold the first five, or, with numbersRequired, when one of them
// holds no number (as a scan of the first line by blanks would fail).
bool ReadColumns(const char* line, double values[6], bool numbersRequired) {
  const size_t n = std::strlen(line);
  // This check guarantees that the first five columns lie wholly inside the line, which
  // ColumnValue relies on when it copies a full column width.
  if (n < static_cast<size_t>(kFixedLineMinLength)) return false;
  // A line longer than its columns had a value wider than its column: every
  // column after it moved, and reading them would give other values.
  size_t used = n;
  while (used > 0 && std::isspace(static_cast<unsigned char>(line[used - 1]))) --used;
  if (used > static_cast<size_t>(et::kFixedLineLength)) return false;
  for (int i = 0; i < 6; ++i) {
    bool numeric = false;
    values[i] = ColumnValue(line, n, kFirstColumn + i * kColumnWidth, i == 5, &numeric);
    // The sixth column may be empty or hold no number; it then reads as 0.
    if (numbersRequired && i < 5 && !numeric) return false;
  }
  return true;
}

}  // namespace

// A new element is a zero straight: every value is 0, it has no private data and owns none.
CqPolyElement::CqPolyElement()
    : m_startRadius(0.0),
      m_endRadius(0.0),
      m_transParameter(0.0),
      m_length(0.0),
      m_startSTA(0.0),
      m_endSTA(0.0),
      m_transStartRadius(0.0),
      m_transEndRadius(0.0),
      m_startPoint(0.0, 0.0, 0.0),
      m_endPoint(0.0, 0.0, 0.0),
      m_initPoint(0.0, 0.0, 0.0),
      m_elementNumber(0),
      m_autoDeletePrivData(0),
      m_privateData(nullptr) {}

// A null source leaves the zero element.
CqPolyElement::CqPolyElement(CqPolyElement* from) : CqPolyElement() {
  if (from) CqPolyElement::Init(from);
}

CqPolyElement::~CqPolyElement() {
  // Private data is deleted only when this element was told it owns it.
  if (m_privateData && m_autoDeletePrivData) delete m_privateData;
  m_privateData = nullptr;
}

int CqPolyElement::ClassType() const { return kClassType; }

const char* CqPolyElement::ClassName() const { return "CqPolyElement"; }

// --- accessors

DT_Double* CqPolyElement::StartRadius(const DT_Double* v) {
  // Each accessor below reads when given null and otherwise copies the value in. The returned
  // pointer is the member itself, so writing through it changes the element.
  if (v) m_startRadius.Init(v);
  return &m_startRadius;
}
DT_Double* CqPolyElement::EndRadius(const DT_Double* v) {
  if (v) m_endRadius.Init(v);
  return &m_endRadius;
}
DT_Double* CqPolyElement::TransParameter(const DT_Double* v) {
  if (v) m_transParameter.Init(v);
  return &m_transParameter;
}
DT_Double* CqPolyElement::Length(const DT_Double* v) {
  if (v) m_length.Init(v);
  return &m_length;
}
DT_Double* CqPolyElement::StartSTA(const DT_Double* v) {
  if (v) m_startSTA.Init(v);
  return &m_startSTA;
}
DT_Double* CqPolyElement::EndSTA(const DT_Double* v) {
  if (v) m_endSTA.Init(v);
  return &m_endSTA;
}
DT_Double* CqPolyElement::TransStartRadius(const DT_Double* v) {
  if (v) m_transStartRadius.Init(v);
  return &m_transStartRadius;
}
DT_Double* CqPolyElement::TransEndRadius(const DT_Double* v) {
  if (v) m_transEndRadius.Init(v);
  return &m_transEndRadius;
}
DT_Punkt* CqPolyElement::StartPoint(const DT_Punkt* v) {
  if (v) m_startPoint.Init(v);
  return &m_startPoint;
}
DT_Punkt* CqPolyElement::EndPoint(const DT_Punkt* v) {
  if (v) m_endPoint.Init(v);
  return &m_endPoint;
}

int CqPolyElement::ElementNumber(int number) {
  // Passing -1 only reads, so -1 can never be stored as a number.
  if (number != -1) m_elementNumber = number;
  return m_elementNumber;
}

int CqPolyElement::AutoDeletePrivData(int flag) {
  // Values other than 0 and 1 only read the flag.
  if (flag == 0 || flag == 1) m_autoDeletePrivData = flag;
  return m_autoDeletePrivData;
}

HovedObjekt* CqPolyElement::PrivateData(HovedObjekt* data, int clear) {
  // Replacing or clearing the pointer neither deletes the earlier object nor changes the ownership
  // flag.
  if (data)
    m_privateData = data;
  else if (clear)
    m_privateData = nullptr;
  return m_privateData;
}

DT_Punkt* CqPolyElement::InitPoint(DT_Punkt* point) {
  // Null only reads. Otherwise the point is projected onto the element and its foot replaces it; a
  // point beside the element's extent snaps to the chord end nearer to it.
  if (!point) return &m_initPoint;
  m_initPoint.Init(point);
  DT_Double station(0.0), offset(0.0);
  if (!StationAtPos(&m_initPoint, &station, &offset, &m_initPoint, nullptr)) {
    B_Linje2 chord(&m_startPoint, &m_endPoint);
    DT_Punkt nearer(chord.NaermesteEndepunkt(&m_initPoint));
    m_initPoint.Init(&nearer);
  }
  return &m_initPoint;
}

// --- copying and classification

int CqPolyElement::Init(CqPolyElement* from) {
  // Copies every value; a null source fails with 0 and no error code.
  if (!from) return 0;
  m_elementNumber = from->m_elementNumber;
  m_startSTA.Init(from->m_startSTA.Get());
  m_startRadius.Init(from->m_startRadius.Get());
  m_endRadius.Init(from->m_endRadius.Get());
  m_transParameter.Init(from->m_transParameter.Get());
  m_startPoint.Init(&from->m_startPoint);
  m_endPoint.Init(&from->m_endPoint);
  m_endSTA.Init(from->m_endSTA.Get());
  m_length.Init(from->m_length.Get());
  m_transStartRadius.Init(from->m_transStartRadius.Get());
  m_transEndRadius.Init(from->m_transEndRadius.Get());
  // The copy refers to the other's private object but never owns it; an
  // object this element owned is no longer its own once the pointer changes.
  if (m_privateData != from->m_privateData) m_autoDeletePrivData = 0;
  m_privateData = from->m_privateData;
  m_initPoint.Init(&from->m_initPoint);
  return 1;
}

// Example: radii 0 and 0 give a straight, or the bare type 4 when a parameter is set; 500 and 500
// give an arc, or a parameter arc with a parameter; 0 and 500 give a transition.
int CqPolyElement::ElementType() {
  const double r1 = m_startRadius.Get();
  const double r2 = m_endRadius.Get();
  const bool noParameter = Lik(m_transParameter.Get(), 0.0, kTypeTol);
  if (Lik(r1, 0.0, kTypeTol) && Lik(r2, 0.0, kTypeTol)) return noParameter ? kStraight : 4;
  if (Lik(r2, r1, kTypeTol)) return noParameter ? kArc : kParameterArc;
  return kTransition;
}

int CqPolyElement::CalcLength(int kind) {
  // Kind 10 takes the length from the stations, for any element type.
  if (kind == 10) {
    m_length.Init(m_endSTA.Get() - m_startSTA.Get());
    return 1;
  }
  const int type = ElementType();
  // Transitions and type 4 get no length from their end points and return 0.
  if (type != kStraight && type != kArc && type != kParameterArc) return 0;
  const double c = PlanDist(m_startPoint, m_endPoint);
  if (type == kStraight) {
    // Kind 2 measures a straight in 3D; any other kind measures it in plan.
    m_length.Init(kind == 2 ? geomhelp::Dist3D(m_startPoint.Get(), m_endPoint.Get()) : c);
    return 1;
  }
  const double r = std::fabs(m_startRadius.Get());
  double angle = kPi;
  // A chord at least a diameter long keeps the half circle. Example: r = 100 and chord 100 give
  // angle 2 asin(0.5) = π/3 and length 104.72; kind 2 takes the long arc instead, 5π/3 and 523.60.
  if (!StorreEllerLik(c, 2.0 * r, kTol)) {
    angle = 2.0 * std::asin(c / (2.0 * r));
    if (kind == 2) {
      angle = kTwoPi - angle;
    } else if (kind == 0) {
      MsgBox(0, "Message", "%s",
             "\nCqPolyElement::CalcLength: (iArcType == 0)\nNot implemented yet.\n"
             "Calculating the short arc...");
    }
  }
  m_length.Init(std::fabs(angle) * r);
  return 1;
}

int CqPolyElement::ArcCenter(DT_Punkt* centre) {
  // Fails with -1 without output, 1 for a non-arc, -2 for coinciding ends, -3 for a length not
  // above 0, and 2 for a radius of 0 or a chord too long for the circle.
  if (!centre) return ErrorKode(-1);
  const int type = ElementType();
  if (type != kArc && type != kParameterArc) return ErrorKode(1);
  double h = PlanDist(m_startPoint, m_endPoint) / 2.0;
  if (Lik(h, 0.0, kTol)) return ErrorKode(-2);
  if (MindreEllerLik(m_length.Get(), 0.0, kTol)) return ErrorKode(-3);
  const double radius = m_startRadius.Get();
  const double r = std::fabs(radius);
  // A radius of 0 has no centre: the half-circle slack would divide by zero.
  if (Lik(radius, 0.0, kTol)) return ErrorKode(2);
  // A chord up to kChordSlack longer than the diameter is treated as exactly a diameter, which
  // puts the centre on the chord's midpoint.
  if (StorreEnn(h, r, kTol)) {
    if (StorreEnn(h, r + kChordSlack, kTol)) return ErrorKode(2);
    h = r;
  }
  const double q2 = r * r - h * h;
  const double q = StorreEnn(q2, 0.0, kTol) ? std::sqrt(std::fabs(q2)) : 0.0;
  // The normal (nx, ny) is the chord turned a quarter anticlockwise and is as long as the chord,
  // 2h, so k scales it to the midpoint-to-centre distance q.
  const double k = q / (2.0 * h);
  const double mx = (m_startPoint[0] + m_endPoint[0]) / 2.0;
  const double my = (m_startPoint[1] + m_endPoint[1]) / 2.0;
  const double nx = m_startPoint[1] - m_endPoint[1];
  const double ny = m_endPoint[0] - m_startPoint[0];
  const bool longArc = StorreEnn(m_length.Get() - kPi * r, 0.0, kTol);
  const bool negative = MindreEnn(radius, 0.0, kTol);
  // A positive short arc has its centre to the right of the chord and a negative one to the left;
  // an arc longer than a half circle swaps the side. Example: start (0,0), end (100,0), r = 100: h
  // = 50, q = 86.60, centre (50, -86.60).
  const double s = longArc == negative ? -k : k;
  // The centre takes the start point's height.
  centre->Init(mx + s * nx, my + s * ny, m_startPoint[2]);
  return 1;
}

// --- comparisons

int CqPolyElement::Equal(CqPolyElement* other, int mode, double tolerance, bool anyNumber,
                         bool anyData) {
  if (!other) return ErrorKode(-1);
  // Modes 0 and 10 compare the written TIT lines of that layout, so values that are equal at the
  // written precision count as equal.
  if (mode == 0 || mode == 10) {
    const int code = mode == 0 ? kFreeRecordCode : kFixedRecordCode;
    Streng a1, a2, b1, b2;
    GetLinesTIT(&a1, &a2, code);
    other->GetLinesTIT(&b1, &b2, code);
    if (std::strcmp(a1.Get(), b1.Get()) != 0) return ErrorKode(1);
    if (std::strcmp(a2.Get(), b2.Get()) != 0) return ErrorKode(2);
    return 1;
  }
  // The other modes compare within the tolerance in a fixed order, and the first difference
  // decides the error code; mode 1 stops after the points, radii and parameter.
  if (!m_startPoint.Lik(&other->m_startPoint, tolerance)) return ErrorKode(-18);
  if (!m_endPoint.Lik(&other->m_endPoint, tolerance)) return ErrorKode(-19);
  const struct {
    const DT_Double& mine;
    const DT_Double& theirs;
    int code;
  } geometryValues[] = {{m_startRadius, other->m_startRadius, -10},
                        {m_endRadius, other->m_endRadius, -11},
                        {m_transParameter, other->m_transParameter, -12}},
    otherValues[] = {{m_startSTA, other->m_startSTA, -14},
                     {m_endSTA, other->m_endSTA, -15},
                     {m_length, other->m_length, -13},
                     {m_transStartRadius, other->m_transStartRadius, -16},
                     {m_transEndRadius, other->m_transEndRadius, -17}};
  for (const auto& v : geometryValues)
    if (!Lik(v.mine.Get(), v.theirs.Get(), tolerance)) return ErrorKode(v.code);
  if (mode == 1) return 1;
  for (const auto& v : otherValues)
    if (!Lik(v.mine.Get(), v.theirs.Get(), tolerance)) return ErrorKode(v.code);
  // anyNumber and anyData lift the number test and the private-data test; the private pointers are
  // compared, not the objects they point to.
  if (!anyNumber && m_elementNumber != other->m_elementNumber) return ErrorKode(-20);
  if (!anyData && m_privateData != other->m_privateData) return ErrorKode(-21);
  return 1;
}

int CqPolyElement::Equal(Streng* line1, Streng* line2) {
  if (!line1 || !line2) return ErrorKode(-1);
  const char* text = line1->Get();
  const char* end = text;
  const long scanned = platform::ParseLong(text, &end);
  // The record code comes from the first line's leading integer, and a line without one is
  // compared in the free layout. Both lines must match character for character.
  const int code = end == text ? kFreeRecordCode : geometry::TruncToInt32(scanned);
  Streng own1, own2;
  GetLinesTIT(&own1, &own2, code);
  if (std::strcmp(own1.Get(), line1->Get()) != 0) return ErrorKode(1);
  if (std::strcmp(own2.Get(), line2->Get()) != 0) return ErrorKode(2);
  return 1;
}

int CqPolyElement::EqualEndPoints(CqPolyElement* other, double tolerance) {
  if (!other) return ErrorKode(-1);
  if (!m_startPoint.Lik(&other->m_startPoint, tolerance)) return ErrorKode(1);
  if (!m_endPoint.Lik(&other->m_endPoint, tolerance)) return ErrorKode(2);
  return 1;
}

// --- text records

int CqPolyElement::GetLinesTIT(Streng* line1, Streng* line2, int recordCode) {
  // Null outputs give 0 without an error code. The first line carries number, start station, both
  // radii and parameter; the second carries the plan coordinates of both ends and the end station.
  // Heights are not written.
  if (!line1 || !line2) return 0;
  const double first[4] = {m_startSTA.Get(), m_startRadius.Get(), m_endRadius.Get(),
                           m_transParameter.Get()};
  const double second[5] = {m_startPoint[0], m_startPoint[1], m_endPoint[0], m_endPoint[1],
                            m_endSTA.Get()};
  // A value that is not a number is never written: no reader takes it back.
  for (double v : first)
    if (!std::isfinite(v)) return ErrorKode(kValueNotWritable);
  for (double v : second)
    if (!std::isfinite(v)) return ErrorKode(kValueNotWritable);
  if (recordCode == kFixedRecordCode) {
    // Every value must fit its column, or the columns after it would be
    // read as other values.
    if (m_elementNumber > kFixedNumberMax || m_elementNumber < kFixedNumberMin)
      return ErrorKode(kValueNotWritable);
    // Example: element 42 starts the first line as "10     42.000".
    std::string text1 = platform::FormatString("10%7d.000", m_elementNumber), text2 = "10";
    for (double v : first)
      if (!et::AppendFixedColumn(&text1, v)) return ErrorKode(kValueNotWritable);
    for (double v : second)
      if (!et::AppendFixedColumn(&text2, v)) return ErrorKode(kValueNotWritable);
    // The last column is always written as 0 (read back as transition radius).
    et::AppendFixedColumn(&text1, 0.0);
    et::AppendFixedColumn(&text2, 0.0);
    line1->Init(text1.c_str());
    line2->Init(text2.c_str());
  } else {
    // Formatted whole, however long the numbers: a line cut at the string's
    // format limit would lose its last values.
    line1->Init(platform::FormatString("%2d %5d.0 %25.15lf %25.15lf %25.15lf %25.15lf", recordCode,
                                       m_elementNumber, first[0], first[1], first[2], first[3])
                    .c_str());
    line2->Init(platform::FormatString("%2d %25.15lf %25.15lf %25.15lf %25.15lf %25.15lf",
                                       recordCode, second[0], second[1], second[2], second[3],
                                       second[4])
                    .c_str());
  }
  return 1;
}

int CqPolyElement::Init(const char* line1, const char* line2) {
  // Fails with -1 on null lines, and with 1 when the first line, or a fixed-column second line, is
  // not a record.
  if (!line1 || !line2) return ErrorKode(-1);
  // The caller's lines are only read: the columns are cut from copies.
  int code = 0;
  double u[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  bool fixed = IsFixedFirstLine(line1);
  if (fixed) {
    // Read by columns, so that a value filling its column (a seven-digit
    // element number, a station of a million) is not run into its neighbour.
    code = kFixedRecordCode;
    if (!ReadColumns(line1, u, true)) return ErrorKode(1);
  } else {
    // A scanned first line needs its code and five or six values: number, start station, both
    // radii, parameter and, optionally, the transition start radius.
    const int items = ScanRecord(line1, &code, u, 6);
    if (items != 6 && items != 7) return ErrorKode(1);
    // A scanned code of 10 still reads the second line by columns.
    fixed = code == kFixedRecordCode;
  }
  double w[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  bool secondRead = true;
  if (fixed) {
    // A second line too short for its columns is not a record.
    if (!ReadColumns(line2, w, false)) return ErrorKode(1);
  } else {
    int ignored = 0;
    const int items = ScanRecord(line2, &ignored, w, 6);
    // When a free-layout second line does not scan, the first line's values are still stored below
    // and the call returns 0 without an error code, leaving points, end station and length as they
    // were.
    secondRead = items == 6 || items == 7;
  }
  m_elementNumber = geometry::TruncToInt32(u[0]);
  m_startSTA.Init(u[1]);
  m_startRadius.Init(u[2]);
  m_endRadius.Init(u[3]);
  m_transParameter.Init(u[4]);
  m_transStartRadius.Init(u[5]);
  if (!secondRead) return 0;
  // Heights become 0, and the length is always derived from the stations, never read.
  m_startPoint.Init(w[0], w[1], 0.0);
  m_endPoint.Init(w[2], w[3], 0.0);
  m_endSTA.Init(w[4]);
  m_transEndRadius.Init(w[5]);
  m_length.Init(m_endSTA.Get() - m_startSTA.Get());
  return 1;
}

int CqPolyElement::Init(Streng* line1, Streng* line2) {
  if (!line1 || !line2) return 0;
  return Init(static_cast<const char*>(line1->Get()), static_cast<const char*>(line2->Get()));
}

// The same text serves as both lines.
int CqPolyElement::InitDataAs0() {
  Streng line1(kZeroRecordLine), line2(kZeroRecordLine);
  return Init(&line1, &line2);
}

int CqPolyElement::PrintElem() {
  Streng line1, line2;
  GetLinesTIT(&line1, &line2, kFreeRecordCode);
  Printf("\n%s", line1.Get());
  Printf("\n%s", line2.Get());
  return 1;
}

// --- editing

int CqPolyElement::SubstituteXYCoord() {
  // Mirrors the element in the line x = y. Radius signs are left as they are, so applying this
  // twice restores the element, as CheckTangentPointsAndContinuity does around its walk.
  m_startPoint.Init(m_startPoint[1], m_startPoint[0], m_startPoint[2]);
  m_endPoint.Init(m_endPoint[1], m_endPoint[0], m_endPoint[2]);
  return 1;
}

int CqPolyElement::Turn(int exchangeStations) {
  // Reverses the travel direction. The ends swap, and the radii swap and change sign, since a
  // curve that turns right turns left when run backwards. Length and parameter stay; stations swap
  // only when asked.
  const DT_Punkt start(m_startPoint);
  m_startPoint.Init(&m_endPoint);
  m_endPoint.Init(&start);
  const double r1 = m_startRadius.Get(), r2 = m_endRadius.Get();
  m_startRadius.Init(-r2);
  m_endRadius.Init(-r1);
  const double t1 = m_transStartRadius.Get(), t2 = m_transEndRadius.Get();
  m_transStartRadius.Init(-t2);
  m_transEndRadius.Init(-t1);
  if (exchangeStations) {
    const double s = m_startSTA.Get();
    m_startSTA.Init(m_endSTA.Get());
    m_endSTA.Init(s);
  }
  return 1;
}

int CqPolyElement::Offset(DT_Double* distance) {
  if (!distance) return ErrorKode(-1);
  // A distance of 0 changes nothing.
  if (Lik(distance->Get(), 0.0, kTol)) return 1;
  const int type = ElementType();
  if (type == kStraight) {
    B_Linje2 line(&m_startPoint, &m_endPoint);
    B_Linje* moved = line.ParallellLinje(distance);
    m_startPoint.Init(moved->StartPunkt());
    m_endPoint.Init(moved->SluttPunkt());
    // A moved straight gets its plan length.
    CalcLength(1);
    return 1;
  }
  if (type == kTransition) return ErrorKode(1);
  // An arc loses its parameter and transition radii before the centre is sought, so a parameter
  // arc becomes a plain arc.
  m_transParameter.Init(0.0);
  m_transStartRadius.Init(0.0);
  m_transEndRadius.Init(0.0);
  DT_Punkt centre(0.0, 0.0, 0.0);
  if (!ArcCenter(&centre)) return ErrorKode(10);
  centre.Init(centre[0], centre[1], 0.0);
  // The arc's side comes from the sign of the end radius. The new ends keep their heights, and
  // both radii take the offset arc's radius.
  const int side = MindreEnn(m_endRadius.Get(), 0.0, kTol) ? -1 : 1;
  DT_Punkt start = Flat(m_startPoint), end = Flat(m_endPoint);
  B_Arc arc;
  arc.InitFromCenter(&start, &end, &centre, side);
  arc.Offset(distance);
  m_startPoint.Init((*arc.StartPoint())[0], (*arc.StartPoint())[1], m_startPoint[2]);
  m_endPoint.Init((*arc.EndPoint())[0], (*arc.EndPoint())[1], m_endPoint[2]);
  m_startRadius.Init(arc.Radius()->Get());
  m_endRadius.Init(arc.Radius()->Get());
  m_length.Init(arc.Length()->Get());
  return 1;
}

int CqPolyElement::GetArcType(DT_Punkt* newStart, DT_Punkt* newEnd, CqPolyElement* source) {
  // A given source is first copied into this element. Returns the kind for CalcLength: 2 when the
  // centre's signed distance from the chord s to e and the radius have opposite signs. It returns
  // 1 otherwise, including for non-arcs, coinciding ends or a missing centre.
  if (source) Init(source);
  const int type = ElementType();
  if (type != kArc && type != kParameterArc) return 1;
  DT_Punkt s = Flat(newStart ? *newStart : m_startPoint);
  DT_Punkt e = Flat(newEnd ? *newEnd : m_endPoint);
  if (Lik(PlanDist(s, e), 0.0, 1e-5)) return 1;
  DT_Punkt centre(0.0, 0.0, 0.0);
  if (!ArcCenter(&centre)) return 1;
  centre.Init(centre[0], centre[1], 0.0);
  const double side = geomhelp::SignedDist3D(s.Get(), e.Get(), centre.Get(), nullptr, nullptr);
  const double r = m_startRadius.Get();
  return (r < 0 && side > 0) || (r > 0 && side < 0) ? 2 : 1;
}

DT_Double* CqPolyElement::GetNewLength(DT_Punkt* newStart, DT_Punkt* newEnd,
                                       CqPolyElement* source) {
  // The kind is decided from the old centre before the end points move. The length then follows
  // from the new chord, and a source receives the result.
  const int kind = GetArcType(newStart, newEnd, source);
  if (newStart) m_startPoint.Init(newStart);
  if (newEnd) m_endPoint.Init(newEnd);
  CalcLength(kind);
  if (source) source->Init(this);
  return &m_length;
}

namespace {
// The change of curvature between the radii; false when both are straight.
bool CurvatureChange(double r1, double r2, double* k) {
  // k is 1/|r1| - 1/|r2| and may be negative; with one radius 0 it is the other radius's
  // curvature. Example: r1 = 0 and r2 = 250 give k = 0.004.
  const bool z1 = Lik(r1, 0.0, kTol), z2 = Lik(r2, 0.0, kTol);
  if (z1 && z2) return false;
  if (!z1 && !z2)
    *k = 1.0 / std::fabs(r1) - 1.0 / std::fabs(r2);
  else
    *k = z2 ? 1.0 / std::fabs(r1) : 1.0 / std::fabs(r2);
  return true;
}
}  // namespace

DT_Double* CqPolyElement::Length2TransParam() {
  double k = 0.0;
  // With both radii 0 nothing changes, and the length pointer is returned instead of the
  // parameter.
  if (!CurvatureChange(m_startRadius.Get(), m_endRadius.Get(), &k)) return &m_length;
  // Equal radii have no change of curvature and so no finite parameter.
  if (k == 0.0) return &m_transParameter;
  // A = sqrt(L / |k|). Example: L = 100 and k = 0.004 give A = 158.11.
  m_transParameter.Init(std::sqrt(std::fabs(m_length.Get()) / std::fabs(k)));
  return &m_transParameter;
}

DT_Double* CqPolyElement::TransParam2Length() {
  double k = 0.0;
  if (!CurvatureChange(m_startRadius.Get(), m_endRadius.Get(), &k)) return &m_length;
  const double a = std::fabs(m_transParameter.Get());
  // L = A² |k|. Example: A = 158.11 and k = 0.004 give 100; with both radii 0 the length is left
  // as it is.
  m_length.Init(a * a * std::fabs(k));
  return &m_length;
}

DT_Double* CqPolyElement::TransParam2StartRadius(int) {
  // The clothoid reads both current radii, so the end radius must already be known; the int
  // argument is not used.
  Clotoide clothoid;
  m_startRadius.Init(
      clothoid.RadiusAtEnd(&m_transParameter, &m_startRadius, &m_endRadius, &m_length, 0));
  return &m_startRadius;
}

DT_Double* CqPolyElement::TransParam2EndRadius(int) {
  Clotoide clothoid;
  m_endRadius.Init(
      clothoid.RadiusAtEnd(&m_transParameter, &m_startRadius, &m_endRadius, &m_length, 1));
  return &m_endRadius;
}

// --- stationing and projection

int CqPolyElement::PosAtStation(DT_Punkt* point, DT_Double* direction, DT_Double* station,
                                DT_Double* offset) {
  // Fails with -1 without a point or station, and with 1 for a station outside the range start
  // station ≤ station ≤ end station. It fails with 2 for a zero station span, a zero length or a
  // transition.
  if (!point || !station) return ErrorKode(-1);
  const double st = station->Get();
  if (MindreEnn(st, m_startSTA.Get(), kTol) || StorreEnn(st, m_endSTA.Get(), kTol))
    return ErrorKode(1);
  if (Lik(m_startSTA.Get(), m_endSTA.Get(), kTol) || Lik(m_length.Get(), 0.0, kTypeTol))
    return ErrorKode(2);
  const double d = st - m_startSTA.Get();
  const int type = ElementType();
  if (type == kStraight) {
    const double lp = PlanDist(m_startPoint, m_endPoint);
    const double l = geomhelp::Dist3D(m_startPoint.Get(), m_endPoint.Get());
    // The plan distance along the element is scaled to a distance along the 3D line by the ratio
    // of 3D length to plan length.
    DT_Double along(lp > kTol ? d * l / lp : 0.0);
    B_Linje2 line(&m_startPoint, &m_endPoint);
    DT_Punkt result(point);
    if (!line.PunktLangsLinje(&result, &along, offset, -kPi / 2.0, nullptr)) return 0;
    if (direction) direction->Init(geomhelp::PlanDir(m_startPoint.Get(), m_endPoint.Get()));
    point->Init(&result);
    return 1;
  }
  if (type == kTransition) return ErrorKode(2);
  const double r = m_startRadius.Get();
  const double ar = std::fabs(r);
  DT_Punkt centre(0.0, 0.0, 0.0);
  if (!ArcCenter(&centre)) return ErrorKode(-100);
  centre.Init(centre[0], centre[1], 0.0);
  if (Lik(ar, 0.0, kTol)) return ErrorKode(-10);
  // A negative or zero radius runs anticlockwise about the centre and a positive one clockwise.
  // Example: centre (0,0), r = -100, start (100,0) and d = 157.08 give angle π/2, point (0,100)
  // and direction π.
  const double s = r <= 0.0 ? d : -d;
  const double angle = geomhelp::PlanDir(centre.Get(), m_startPoint.Get()) + s / ar;
  double x = centre[0] + ar * std::cos(angle);
  double y = centre[1] + ar * std::sin(angle);
  if (offset) {
    // A positive offset moves away from the centre on a negative radius and towards it on a
    // positive one.
    const double o = r <= 0.0 ? offset->Get() : -offset->Get();
    x += o * std::cos(angle);
    y += o * std::sin(angle);
  }
  if (direction) direction->Init(FoldDirection(angle + kPi / 2.0 + (r > 0.0 ? kPi : 0.0)));
  // The point keeps the start point's height.
  point->Init(x, y, m_startPoint[2]);
  return 1;
}

int CqPolyElement::StationAtPos(DT_Punkt* point, DT_Double* station, DT_Double* offset,
                                DT_Punkt* foot, DT_Double* direction) {
  if (!point || !station) return ErrorKode(100);
  const DT_Punkt p(point);  // the foot output may be the point itself
  const double s0 = m_startSTA.Get(), s1 = m_endSTA.Get();
  // Stations may run either way; this decides whether the distance along is added or taken off.
  const bool increasing = MindreEnn(s0, s1, kTol);
  const int type = ElementType();
  if (type == kStraight) {
    double f[3];
    int onSegment = 0;
    const double dist =
        geomhelp::SignedDist3D(m_startPoint.Get(), m_endPoint.Get(), p.Get(), f, &onSegment);
    // A foot beyond the segment fails with 101, and a station outside the element's span fails
    // with 201 or 202.
    if (!onSegment) return ErrorKode(101);
    const double along = geomhelp::DistPlan(m_startPoint.Get(), f);
    double st = 0.0;
    if (increasing) {
      st = s0 + along;
      if (MindreEnn(st, s0, kTol) || StorreEnn(st, s1, kTol)) return ErrorKode(201);
    } else {
      st = s0 - along;
      if (StorreEnn(st, s0, kTol) || MindreEnn(st, s1, kTol)) return ErrorKode(202);
    }
    station->Init(st);
    if (offset) offset->Init(dist);
    if (foot) foot->Init(f[0], f[1], f[2]);
    if (direction) direction->Init(geomhelp::PlanDir(m_startPoint.Get(), m_endPoint.Get()));
    return 1;
  }
  if (type == kTransition) return ErrorKode(104);
  DT_Punkt centre(0.0, 0.0, 0.0);
  if (!ArcCenter(&centre)) return ErrorKode(102);
  centre.Init(centre[0], centre[1], 0.0);
  const double r = m_startRadius.Get();
  const double ar = std::fabs(r);
  const double sigma = r < 0.0 ? -1.0 : 1.0;
  const double dist = geomhelp::DistPlan(centre.Get(), p.Get());
  const double startAngle = geomhelp::PlanDir(centre.Get(), m_startPoint.Get());
  // A point on the centre is equally far from every point of the arc, so it is put at the start
  // with the radius as its offset.
  if (Lik(dist, 0.0, kTol)) {
    station->Init(s0);
    if (offset) offset->Init(r);
    if (foot) foot->Init(&m_startPoint);
    if (direction) direction->Init(FoldDirection(startAngle - sigma * kPi / 2.0));
    return 1;
  }
  const double theta = geomhelp::PlanDir(centre.Get(), p.Get());
  DT_Double aStart(startAngle), aEnd(geomhelp::PlanDir(centre.Get(), m_endPoint.Get()));
  B_Vinkel test(theta);
  // The angle test takes the ends in the order of travel. Answer 1 accepts the point's own angle
  // and answer 2 the opposite one through the centre; any other answer fails with 103.
  const int answer = sigma > 0 ? test.Mellom(&aStart, &aEnd, 1) : test.Mellom(&aEnd, &aStart, 1);
  if (answer != 1 && answer != 2) return ErrorKode(103);
  const double phi = answer == 1 ? theta : theta + kPi;
  // Offsets are signed by the radius. Example: on a positive radius of 100, a point at distance
  // 150 on the arc's own side gives -50.
  const double off = answer == 1 ? sigma * (ar - dist) : sigma * (dist + ar);
  if (offset) offset->Init(off);
  if (foot)
    foot->Init(centre[0] + ar * std::cos(phi), centre[1] + ar * std::sin(phi), m_startPoint[2]);
  if (direction) direction->Init(FoldDirection(phi - sigma * kPi / 2.0));
  // Example: positive radius 100, centre (0,0), start (0,100) and point (150,0) give phi = 0 and
  // swept π/2, so 157.08 is added to the start station.
  const double swept = geomhelp::Fold0To2Pi(sigma * (startAngle - phi));
  const double arcLength = ar * swept;
  double st = 0.0;
  if (increasing) {
    st = s0 + arcLength;
    if (MindreEnn(st, s0, kTol) || StorreEnn(st, s1, kTol)) return ErrorKode(301);
  } else {
    st = s0 - arcLength;
    if (StorreEnn(st, s0, kTol) || MindreEnn(st, s1, kTol)) return ErrorKode(302);
  }
  station->Init(st);
  return 1;
}

// The direction comes from StationAtPos at the point's foot; a point beyond the element fails with
// 1.
int CqPolyElement::TangentAngle(DT_Punkt* point, DT_Double* direction) {
  if (!point || !direction) return ErrorKode(-1);
  DT_Double station(0.0), offset(0.0);
  if (!StationAtPos(point, &station, &offset, nullptr, direction)) return ErrorKode(1);
  return 1;
}

// --- intersections

DT_Punkt* CqPolyElement::GetEndPoint(CqPolyElement* other, B_Linje* candidates) {
  // Each of the four end points votes for the candidate nearer to it. The first candidate needs
  // three votes, so a 2-2 tie picks the second. Null inputs give null.
  if (!other || !candidates) return nullptr;
  DT_Punkt* first = candidates->StartPunkt();
  DT_Punkt* second = candidates->SluttPunkt();
  const DT_Punkt* ends[4] = {&m_startPoint, &m_endPoint, &other->m_startPoint, &other->m_endPoint};
  int firstVotes = 0;
  for (const DT_Punkt* end : ends) {
    if (geomhelp::Dist3D(first->Get(), end->Get()) < geomhelp::Dist3D(second->Get(), end->Get()))
      ++firstVotes;
  }
  return firstVotes > 2 ? first : second;
}

int CqPolyElement::GetIntersection(CqPolyElement* other, DT_Punkt* point, int onBoth,
                                   DT_Double* stationHere, DT_Double* stationOther) {
  if (!other || !point) return ErrorKode(-1);
  // The outputs are cleared first, so a failure leaves them at 0.
  point->Init(0.0, 0.0, 0.0);
  if (stationHere) stationHere->Init(0.0);
  if (stationOther) stationOther->Init(0.0);
  const int typeHere = ElementType();
  const int typeOther = other->ElementType();
  // Circles cannot stand in for transitions. Errors 1, 2 and 3 mean a transition, a missing centre
  // here and a missing centre on the other element.
  if (typeHere == kTransition || typeOther == kTransition) {
    MsgBox(0, "Message", "%s",
           "CqPolyElement::GetIntersection\nTransition curves impossible.\n"
           "Call CqPolyLine::MapCoord(FALSE) before you calculate intersections.");
    return ErrorKode(1);
  }
  const bool straightHere = typeHere == kStraight;
  const bool straightOther = typeOther == kStraight;
  DT_Punkt centreHere(0.0, 0.0, 0.0), centreOther(0.0, 0.0, 0.0);
  if (!straightHere && !ArcCenter(&centreHere)) return ErrorKode(2);
  if (!straightOther && !other->ArcCenter(&centreOther)) return ErrorKode(3);
  // The circles use the radii's magnitudes.
  DT_Double radiusHere(std::fabs(m_startRadius.Get()));
  DT_Double radiusOther(std::fabs(other->m_startRadius.Get()));
  B_Sirkel circleHere(&centreHere, &radiusHere), circleOther(&centreOther, &radiusOther);
  B_Linje lineHere(&m_startPoint, &m_endPoint), lineOther(&other->m_startPoint, &other->m_endPoint);
  B_Linje candidates;
  int found = 0;
  if (straightHere && straightOther) {
    DT_Punkt crossing(0.0, 0.0, 0.0);
    found = lineHere.SkjaeringMed(&lineOther, &crossing, onBoth ? 0 : 1);
    if (found) {
      point->Init(&crossing);
      candidates.StartPunkt(&crossing);
      candidates.SluttPunkt(&crossing);
    }
  } else if (!straightHere && !straightOther) {
    found = circleOther.SkjaeringMed(&circleHere, &candidates);
  } else if (straightHere) {
    found = circleOther.SkjaeringMed(&lineHere, &candidates);
  } else {
    found = circleHere.SkjaeringMed(&lineOther, &candidates);
  }
  if (!found) {
    point->Init(0.0, 0.0, 0.0);
    return 0;
  }
  // Without onBoth, the candidate nearer the four ends is chosen and the intersection routine's
  // result is returned.
  if (!onBoth) {
    if (!(straightHere && straightOther)) point->Init(GetEndPoint(other, &candidates));
    return found;
  }
  struct Pass {
    bool ok = false;
    double here = 0.0, there = 0.0;
    DT_Punkt foot{0.0, 0.0, 0.0};
  } pass[2];
  DT_Punkt* cand[2] = {candidates.StartPunkt(), candidates.SluttPunkt()};
  // A candidate counts only if it lies on this element within kCrossingTol and its foot also lies
  // on the other element within it.
  for (int i = 0; i < 2; ++i) {
    DT_Double st(0.0), off(0.0), st2(0.0), off2(0.0);
    if (!StationAtPos(cand[i], &st, &off, &pass[i].foot, nullptr)) continue;
    if (!Lik(off.Get(), 0.0, kCrossingTol)) continue;
    if (!other->StationAtPos(&pass[i].foot, &st2, &off2, nullptr, nullptr)) continue;
    if (!Lik(off2.Get(), 0.0, kCrossingTol)) continue;
    pass[i].ok = true;
    pass[i].here = st.Get();
    pass[i].there = st2.Get();
  }
  if (!pass[0].ok && !pass[1].ok) {
    point->Init(0.0, 0.0, 0.0);
    return 0;
  }
  // Of two valid crossings, the one at the lower station on this element wins; on equal stations
  // the first one wins.
  const Pass& winner =
      (!pass[0].ok || (pass[1].ok && pass[0].here > pass[1].here)) ? pass[1] : pass[0];
  point->Init(&winner.foot);
  if (stationHere) stationHere->Init(winner.here);
  if (stationOther) stationOther->Init(winner.there);
  return 1;
}

// --- LIN records

namespace {
// Number of fields of a LIN record, each ended by a comma.
constexpr int kLinFields = 9;
// A LIN record is padded with blanks to this length before its last comma.
constexpr int kLinRecordWidth = 125;
// Converts radians to gon, 400 to a full turn.
constexpr double kGonPerRadian = 63.66197723675813;

// Nine values joined by commas; the blank padding and the added comma close the ninth field.
void LinRecord(Streng* out, int number, const DT_Punkt& p, double station, double radius,
               double gon, double parameter, double endRadius, double length) {
  out->InitFormat("%d,%13.5f,%13.5f,%13.5f,%13.5f,%10.6f,%13.5f,%13.5f,%13.5f", number, p[0], p[1],
                  station, radius, gon, parameter, endRadius, length);
  while (out->Lengde() < kLinRecordWidth) out->Add(' ');
  out->Add(',');
}
}  // namespace

int CqPolyElement::Initiate(const char* line) {
  if (!line) return ErrorKode(-1);
  // Reads from a copy of the text.
  Streng copy(line);
  return Initiate(&copy);
}

int CqPolyElement::Initiate(Streng* line) {
  if (!line) return ErrorKode(-1);
  // Fails with -1 on null, -2 on empty text, and with the field's number when its comma is
  // missing.
  if (line->Lengde() == 0) return ErrorKode(-2);
  const char* text = line->Get();
  const std::string all(text);
  DT_Punkt point(0.0, 0.0, 0.0);
  double gon = 0.0;
  size_t from = 0;
  for (int field = 1; field <= kLinFields; ++field) {
    const size_t comma = all.find(',', from);
    // Fields in order: number, start x, start y, start station, start radius, start direction in
    // gon, parameter, end radius, length.
    if (comma == std::string::npos) return ErrorKode(field);
    // An empty field reads as 0.
    const double v = platform::ParseDouble(all.substr(from, comma - from).c_str());
    from = comma + 1;
    switch (field) {
      case 1:
        m_elementNumber = geometry::TruncToInt32(v);
        break;
      case 2:
        point[0] = v;
        break;
      case 3:
        point[1] = v;
        break;
      case 4:
        m_startSTA.Init(v);
        break;
      case 5:
        m_startRadius.Init(v);
        break;
      case 6:
        gon = v;
        break;
      case 7:
        m_transParameter.Init(v);
        break;
      case 8:
        m_transEndRadius.Init(v);
        break;
      default:
        m_length.Init(v);
        break;
    }
  }
  m_startPoint.Init(&point);
  // Without a parameter the element is an arc or a straight, so the end radius repeats the start
  // radius; otherwise it is the record's end radius.
  m_endRadius.Init(Lik(m_transParameter.Get(), 0.0, kTol) ? m_startRadius.Get()
                                                          : m_transEndRadius.Get());
  // The end station and the transition start radius follow from the other values; no end point is
  // read.
  m_endSTA.Init(m_startSTA.Get() + m_length.Get());
  m_transStartRadius.Init(m_startRadius.Get());
  const double length = m_length.Get();
  const double radius = m_startRadius.Get();
  const int type = ElementType();
  // Without a length, on a transition, and on a radius of 0 (which has no
  // circle) the end point is the start point.
  if (Lik(length, 0.0, kTol) || type == kTransition ||
      (type != kStraight && Lik(radius, 0.0, kTol))) {
    m_endPoint.Init(&point);
    return 1;
  }
  // Gon to radians: 0 gon points along +x and 100 gon along +y.
  const double d = gon * kPi / 200.0;
  if (type == kStraight) {
    m_endPoint.Init(point[0] + length * std::cos(d), point[1] + length * std::sin(d), 0.0);
    return 1;
  }
  // The centre lies to the right of the start direction for a positive
  // radius, as the element's own centre and the written directions have it.
  const double r = std::fabs(radius);
  const double side = radius > 0.0 ? -kPi / 2.0 : kPi / 2.0;
  const double cx = point[0] + r * std::cos(d + side);
  const double cy = point[1] + r * std::sin(d + side);
  // A positive radius turns clockwise, so the angle about the centre decreases by length / radius.
  // Example: start (0,0), direction 0, radius 100 and length 157.08 give centre (0,-100) and end
  // (100,-100).
  const double a = std::atan2(point[1] - cy, point[0] - cx) - length / radius;
  m_endPoint.Init(cx + r * std::cos(a), cy + r * std::sin(a), 0.0);
  return 1;
}

int CqPolyElement::GetLinesLIN(Streng* startRecord, Streng* endRecord) {
  // "nan" in a record would read back as 0: such an element has no records.
  const double values[] = {m_startPoint[0],        m_startPoint[1],   m_endPoint[0],
                           m_endPoint[1],          m_startSTA.Get(),  m_endSTA.Get(),
                           m_startRadius.Get(),    m_endRadius.Get(), m_transParameter.Get(),
                           m_transEndRadius.Get(), m_length.Get()};
  for (double v : values)
    if (!std::isfinite(v)) return ErrorKode(kLinValueNotANumber);
  // Straights take their plan direction and plain arcs the radius direction turned a quarter.
  // Every other type, parameter arcs included, is positioned as a transition at both end stations.
  double startDir = 0.0, endDir = 0.0;
  const int type = ElementType();
  if (type == kStraight) {
    startDir = endDir = geomhelp::PlanDir(m_startPoint.Get(), m_endPoint.Get());
  } else if (type == kArc) {
    DT_Punkt centre(0.0, 0.0, 0.0);
    if (!ArcCenter(&centre)) return ErrorKode(2);
    const double s = MindreEnn(m_startRadius.Get(), 0.0, kTol) ? 1.0 : -1.0;
    startDir = geomhelp::PlanDir(centre.Get(), m_startPoint.Get()) + s * kPi / 2.0;
    endDir = geomhelp::PlanDir(centre.Get(), m_endPoint.Get()) + s * kPi / 2.0;
  } else {
    CqTransElement curve;
    curve.Init(this);
    curve.TransStartPoint(&m_startPoint);
    curve.TransEndPoint(&m_endPoint);
    curve.TransStartSTA(&m_startSTA);
    curve.TransEndSTA(&m_endSTA);
    DT_Punkt p(0.0, 0.0, 0.0);
    DT_Double dir(0.0), station(m_startSTA.Get());
    if (!curve.PosAtStation(&p, &dir, &station, nullptr)) return ErrorKode(3);
    startDir = dir.Get();
    station.Init(m_endSTA.Get());
    if (!curve.PosAtStation(&p, &dir, &station, nullptr)) return ErrorKode(3);
    endDir = dir.Get();
  }
  // Both directions are folded into 0 to 2π before they become gon.
  startDir = geomhelp::Fold0To2Pi(startDir) * kGonPerRadian;
  endDir = geomhelp::Fold0To2Pi(endDir) * kGonPerRadian;
  const double a = m_transParameter.Get(), r2 = m_endRadius.Get();
  // Start record: number, start point, start station, start radius, start direction, parameter,
  // end radius and length.
  if (startRecord)
    LinRecord(startRecord, m_elementNumber, m_startPoint, m_startSTA.Get(), m_startRadius.Get(),
              startDir, a, r2, m_length.Get());
  // The end record carries the next number; a number read at the top of the
  // 32-bit range keeps it rather than wrapping to a negative one.
  const int32_t endNumber =
      m_elementNumber < std::numeric_limits<int32_t>::max() ? m_elementNumber + 1 : m_elementNumber;
  // End record: the end point and end station, with the end radius in both radius fields and a
  // length of 0.
  if (endRecord)
    LinRecord(endRecord, endNumber, m_endPoint, m_endSTA.Get(), r2, endDir, a, r2, 0.0);
  return 1;
}
