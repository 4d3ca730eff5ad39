// The survey model's vertical profile: vertices to and from elements, and
// the profile as text lines.
#include <survey/QS_LinjePaalegg2.h>

#include <cmath>
#include <vector>

#include <base/B_Linje.h>
#include <base/DT_Double.h>
#include <base/StrengListe.h>
#include <base/geomhelp.h>
#include <geometry/CqPolyElement.h>
#include <platform/numfmt.h>

namespace {

// QS_LinjePaalegg2 is a node list of DT_Punkt vertices of a vertical profile: x is the station, y
// the height and z the radius of the vertical curve at that vertex. BuildFromGradeLines fills it
// from an element list by intersecting consecutive straight elements. CreateLines writes it out
// either as plain vertex text or as an element table of tangent points with grade, radius and
// length per row. SorterObj compares vertices by x.
constexpr double kTolerance = 1e-9;
// Lines of the element table are padded to this width before the final ",".
constexpr int kTableLineWidth = 125;
constexpr int kLineBuffer = 256;

// Copies the node pointers in order. The walk moves the list's active node.
std::vector<DT_Punkt*> Vertices(DT_Nodeliste* list) {
  std::vector<DT_Punkt*> v;
  for (HovedObjekt* h = list->AktiverForste(); h != nullptr; h = list->AktiverNeste())
    v.push_back(static_cast<DT_Punkt*>(h));
  return v;
}

void AddLine(StrengListe* out, const char* text, bool padded) {
  Streng line(text);
  if (padded) {
    line.FyllBlankeTilLengdeEr(kTableLineWidth, 1);
    line.Add(",");
  }
  out->LeggTilStreng(line.Get());
}

double Grade(DT_Punkt* from, DT_Punkt* to, int sign) {
  B_Linje l(from, to);
  return l.StigningsTall(1.0, sign)->Get();
}

}  // namespace

QS_LinjePaalegg2::QS_LinjePaalegg2(double tolerance) : vertexTolerance{tolerance, tolerance} {}

QS_LinjePaalegg2::~QS_LinjePaalegg2() = default;

// With order nonzero, returns 1 when b's x is less than a's; otherwise returns 1 when b's x is
// greater. Equal stations give 0 either way.
int QS_LinjePaalegg2::SorterObj(HovedObjekt* a, HovedObjekt* b, int order) {
  const double xa = (*static_cast<DT_Punkt*>(a))[0];
  const double xb = (*static_cast<DT_Punkt*>(b))[0];
  return order != 0 ? (xb < xa ? 1 : 0) : (xb > xa ? 1 : 0);
}

int QS_LinjePaalegg2::CreateLines(StrengListe* out, int format) {
  if (out == nullptr) return 0;
  out->SlettAlleIListen(1);
  // The output is cleared first, so a failed CheckCurve or an unknown format leaves out empty.
  if (CheckCurve() == 0) return 0;
  std::vector<DT_Punkt*> v = Vertices(this);
  if (v.empty() || (format != kProfileText && format != kElementTable)) return 0;
  char buf[kLineBuffer];
  if (format == kProfileText) {
    // Profile text is four blank lines, then a header with the first and last station, then one
    // line per vertex.
    for (int i = 0; i < 4; ++i) AddLine(out, "", false);
    platform::Format(buf, sizeof buf, "%.4f 10.0 %.4f", (*v.front())[0], (*v.back())[0]);
    AddLine(out, buf, false);
    for (DT_Punkt* p : v) {
      platform::Format(buf, sizeof buf, "%.4f %.4f %.4f", (*p)[0], (*p)[1], (*p)[2]);
      AddLine(out, buf, false);
    }
    return 1;
  }
  // Tangent points: the start, the two ends of every vertical curve (the
  // first carrying the curve's signed radius) and the end.
  DT_PointList points(1);
  DT_Punkt s(v.front());
  // Only inner vertices can carry a curve. s is the running tangent point and starts at the first
  // vertex.
  for (std::size_t i = 1; i + 1 < v.size(); ++i) {
    DT_Punkt* q = v[i];
    B_Linje toPrevious(q, &s), toNext(q, v[i + 1]);
    // The tangent point reached so far is stored with z 0.
    points.LeggTil(new DT_Punkt(s[0], s[1], 0.0));
    DT_Double radius((*q)[2]);
    if (geomhelp::Lik(radius.Get(), 0.0, kTolerance)) {
      // A vertex without a curve is its own tangent point.
      s.Init(q);
    } else {
      // After this call, the end points of toPrevious and toNext are read as the curve's two
      // tangent points.
      CalculateTangPoints(toPrevious, toNext, radius, nullptr);
      // The sign is positive when the outgoing grade is greater than the incoming one, otherwise
      // negative.
      const double sense =
          toNext.StigningsTall(1.0, 1)->Get() > toPrevious.StigningsTall(1.0, 0)->Get() ? 1.0
                                                                                        : -1.0;
      DT_Punkt* t1 = toPrevious.SluttPunkt();
      points.LeggTil(new DT_Punkt((*t1)[0], (*t1)[1], std::fabs(radius.Get()) * sense));
      s.Init(toNext.SluttPunkt());
    }
    s[2] = 0.0;
  }
  points.LeggTil(new DT_Punkt(&s));
  points.LeggTil(new DT_Punkt(v.back()));

  std::vector<DT_Punkt*> t = Vertices(&points);
  const int count = static_cast<int>(t.size());
  // The count line is one more than the number of tangent points.
  platform::Format(buf, sizeof buf, "%d", count + 1);
  AddLine(out, buf, true);
  double grade = 0.0;
  int i = 1;
  // Row i describes the stretch from point i-1 to point i. The loop leaves i at count for the
  // closing row.
  for (; i < count; ++i) {
    DT_Punkt* p = t[static_cast<std::size_t>(i - 1)];
    DT_Punkt* q = t[static_cast<std::size_t>(i)];
    const double g = Grade(p, q, 1);
    // An arc keeps the grade of the straight before it.
    if (geomhelp::Lik((*p)[2], 0.0, kTolerance)) grade = g;
    // The columns are row number, station, height, grade, radius (z) and the x length to the next
    // point, followed by four zero columns.
    platform::Format(
        buf, sizeof buf,
        "%d,%12.4f,%12.4f,%11.6f,%12.4f,%10.4f,   0.000000,   0.000000,     0.0000,     "
        "0.0000,",
        i, (*p)[0], (*p)[1], grade, (*p)[2], (*q)[0] - (*p)[0]);
    AddLine(out, buf, true);
  }
  DT_Punkt* end = t.back();
  // The closing row holds the last point's station and height, with zeros elsewhere.
  platform::Format(
      buf, sizeof buf,
      "%d,%12.4f,%12.4f,   0.000000,      0.0000,    0.0000,   0.000000,   0.000000,     "
      "0.0000,     0.0000,",
      i, (*end)[0], (*end)[1]);
  AddLine(out, buf, true);
  return 1;
}

// Clears the list first, so it stays empty on any failure. Returns 0 when elements is null or
// holds no straight.
int QS_LinjePaalegg2::BuildFromGradeLines(DT_Nodeliste* elements) {
  SlettAlleIListen(1);
  if (elements == nullptr) return 0;
  std::vector<CqPolyElement*> e;
  for (HovedObjekt* h = elements->AktiverForste(); h != nullptr; h = elements->AktiverNeste())
    e.push_back(static_cast<CqPolyElement*>(h));
  auto straight = [](CqPolyElement* x) { return x->ElementType() == CqPolyElement::kStraight; };
  std::size_t current = 0;
  while (current < e.size() && !straight(e[current])) ++current;
  if (current == e.size()) return 0;
  DT_Punkt* start = e[current]->StartPoint();
  LeggTil(new DT_Punkt((*start)[0], (*start)[1], 0.0));
  // The radius of the last curve passed, carried on to every later vertex.
  double radius = 0.0;
  for (std::size_t next = current + 1; next < e.size(); ++next) {
    if (!straight(e[next])) {
      // Only the size of the start radius is kept; its sign is dropped.
      radius = e[next]->StartRadius()->Abs();
      continue;
    }
    B_Linje a(e[current]->StartPoint(), e[current]->EndPoint());
    B_Linje b(e[next]->StartPoint(), e[next]->EndPoint());
    DT_Punkt crossing(0.0, 0.0, 0.0);
    // Each pair of successive straights adds its intersection as a vertex with the last radius
    // seen. When SkjaeringMed finds no crossing, no vertex is added, but current still moves on.
    if (a.SkjaeringMed(&b, &crossing, 1) != 0)
      LeggTil(new DT_Punkt(crossing[0], crossing[1], radius));
    current = next;
  }
  std::size_t last = e.size() - 1;
  while (!straight(e[last])) --last;
  DT_Punkt* end = e[last]->EndPoint();
  LeggTil(new DT_Punkt((*end)[0], (*end)[1], 0.0));
  Sorter(1);
  return 1;
}
