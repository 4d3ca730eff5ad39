/*
 * Test helpers that drive the engine in-process and judge what it sends back. ZolkFeeder is the
 * wrapper object: Run stores the input lines and clears the captures, then ZolkStart makes it the
 * thread's current object and runs the engine, which pulls records through OnZolkNrsi, asks for
 * texts through OnZolkText and pushes result records and report lines into the vectors. The record
 * builders produce the input lines. ReadResultElements turns result records, taken in pairs, into
 * elements. CheckAlignment then tests each element with GeometricLength and ElementDirections, and
 * tests each joint against the element before it.
 */
#include <engine/testing/zolk_engine.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <engine/zolk_result_fields.h>
#include <platform/files.h>
#include <platform/numfmt.h>

namespace testsupport {

// Returns true whenever the file opens, even if it holds no usable line; parsed entries are added
// to whatever the map already holds.
bool LoadNumberedTexts(const std::string& path, std::map<int, std::string>& texts) {
  std::FILE* f = platform::OpenFile(path.c_str(), "rt");
  if (!f) return false;
  char buf[1024];
  while (std::fgets(buf, sizeof buf, f)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) continue;
    const std::string field = line.substr(0, 9);
    // The number field is read as a real and truncated, so a field of "    12.9 " gives text 12.
    const int number = static_cast<int>(platform::ParseDouble(field.c_str()));
    const std::string text = line.size() > 9 ? line.substr(9) : std::string();
    // emplace keeps the first text of a number that appears twice.
    texts.emplace(number, text);
  }
  std::fclose(f);
  return true;
}

// The captures are cleared before ZolkStart because the engine runs to its end on this thread
// inside that call, filling them through the callbacks.
void ZolkFeeder::Run(const std::vector<std::string>& lines) {
  input = lines;
  next = 0;
  results.clear();
  report.clear();
  asked.clear();
  nrsiCalls = 0;
  ZolkStart();
}

std::string ZolkFeeder::ReportText() const {
  std::string all;
  for (const std::string& l : report) all += l + "\n";
  return all;
}

bool ZolkFeeder::ReportHas(const std::string& what) const {
  for (const std::string& l : report)
    if (l.find(what) != std::string::npos) return true;
  return false;
}

int ZolkFeeder::AskedCount(int number) const {
  int n = 0;
  for (int a : asked) n += a == number;
  return n;
}

// nrsiCalls counts every call, including those made after the input has run out.
void ZolkFeeder::OnZolkNrsi(char* record, int* end) {
  ++nrsiCalls;
  if (next < input.size()) {
    const std::string& l = input[next++];
    // At most 210 characters are copied; a NUL follows only a shorter line, so a line of 210 or
    // more fills the record with no terminator.
    const size_t n = l.size() < 210 ? l.size() : 210;
    std::memcpy(record, l.data(), n);
    if (n < 210) record[n] = '\0';
    *end = 0;
    return;
  }
  // An empty record with the end flag, or, when endAtEnd is false, an empty record without it on
  // every later call.
  record[0] = '\0';
  *end = endAtEnd ? 1 : 0;
}

// The record is read up to its first NUL, as the std::string constructor from a char pointer
// requires.
void ZolkFeeder::OnZolkNwst(char* record) { results.emplace_back(record); }

void ZolkFeeder::OnZolkNwsr(char* line) { report.emplace_back(line); }

void ZolkFeeder::OnZolkText(int* number, char* text, int* status) {
  asked.push_back(*number);
  const auto it = texts.find(*number);
  // A text over 79 characters is refused with status 1, because the bridge takes at most 79
  // characters of it.
  if (it == texts.end() || it->second.size() > 79) {
    *status = 1;
    return;
  }
  // The NUL is copied too, so that ZolkToPaddedText in the bridge sees where the text ends.
  std::memcpy(text, it->second.c_str(), it->second.size() + 1);
  *status = 0;
}

bool ParseResultRecord(const std::string& rec, int& code, double values[6]) {
  // Only the record as the engine sends it: full length, its own code, and
  // every field a number followed by the nine zeros.
  if (rec.size() != static_cast<size_t>(zolk::kResultRecordColumns)) return false;
  // The cutter must report the code plus every field. Any other code, or a tail of a field that is
  // not all zeros, rejects the record.
  if (zolk::CutResultRecord(rec.c_str(), &code, values) != 1 + zolk::kResultFieldCount ||
      code != zolk::kResultCodeSent)
    return false;
  for (int k = 0; k < zolk::kResultFieldCount; ++k)
    if (rec.compare(static_cast<size_t>(zolk::kResultCodeColumns + zolk::kResultFieldColumns * k +
                                        zolk::kResultValueColumns),
                    zolk::kResultFieldColumns - zolk::kResultValueColumns, "000000000") != 0)
      return false;
  return true;
}

bool ReadResultElements(const std::vector<std::string>& records,
                        std::vector<ZolkResultElement>& out, std::string* why) {
  out.clear();
  if (records.size() % 2 != 0) {
    if (why) *why = "odd number of result records";
    return false;
  }
  // The first record of a pair gives the number, start station, radii, A and first offset. The
  // second gives the points, end station and second offset. On failure, out keeps the pairs
  // already read.
  for (size_t k = 0; k < records.size(); k += 2) {
    int code = 0;
    double a[6], b[6];
    if (!ParseResultRecord(records[k], code, a) || !ParseResultRecord(records[k + 1], code, b)) {
      if (why) *why = "unusable record pair at " + std::to_string(k);
      return false;
    }
    ZolkResultElement e;
    e.number = a[0];
    e.s0 = a[1];
    e.r1 = a[2];
    e.r2 = a[3];
    e.a = a[4];
    e.off1 = a[5];
    e.x1 = b[0];
    e.y1 = b[1];
    e.x2 = b[2];
    e.y2 = b[3];
    e.s1 = b[4];
    e.off2 = b[5];
    out.push_back(e);
  }
  return true;
}

std::string ZolkValue(double v) {
  // An exact 0 becomes "-", the mark of a value not given, so these builders cannot give a zero
  // explicitly; 12.5 gives "12.500000".
  if (v == 0.0) return "-";
  return platform::FormatString("%.6f", v);
}

std::vector<std::string> ZolkHeldElement(int number, double r1, double r2, double a, double x1,
                                         double y1, double x2, double y2, int arcCode) {
  // The second record lists x1, x2 before y1, y2. An arcCode of 0 is therefore written as "-".
  return {"02 " + std::to_string(number) + " " + ZolkValue(r1) + " " + ZolkValue(r2) + " " +
              ZolkValue(a) + " - " + ZolkValue(arcCode),
          "02 " + ZolkValue(x1) + " " + ZolkValue(x2) + " " + ZolkValue(y1) + " " + ZolkValue(y2) +
              " - - - - 3 3"};
}

std::vector<std::string> ZolkFreeElement(int number, double r1, double r2, double a, double length,
                                         int arcCode) {
  return {"02 " + std::to_string(number) + " " + ZolkValue(r1) + " " + ZolkValue(r2) + " " +
          ZolkValue(a) + " " + ZolkValue(length) + " " + ZolkValue(arcCode)};
}

std::vector<std::string> ZolkApproxElement(int number, double r, double x, double y) {
  // The radius is given as both start and end radius. The second record carries only x and y, and
  // segment code 1.
  return {"02 " + std::to_string(number) + " " + ZolkValue(r) + " " + ZolkValue(r) + " - - -",
          "02 " + ZolkValue(x) + " - " + ZolkValue(y) + " - - - - - 1"};
}

std::vector<std::string> ZolkDataSet(const std::vector<std::string>& elements,
                                     const std::string& code) {
  // Record 01 gives only its second field, as 1.
  std::vector<std::string> lines = {"90 ZOLK-" + code + " TEST", "91 FIRST TITLE",
                                    "92 SECOND TITLE", "93 THIRD TITLE", "01 - 1 -"};
  Append(lines, elements);
  lines.push_back("99");
  return lines;
}

void Append(std::vector<std::string>& a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
}

namespace {

// A radius of 0 stands for a straight, curvature 0.
double Curvature(double r) { return r == 0.0 ? 0.0 : 1.0 / r; }

// The length of an element from its geometry alone: the chord of a
// straight, A^2 over the change of curvature of a clothoid, |R| x turn of an
// arc. The chord gives an arc's turn only up to the choice between the
// short and the long arc; of the two, the one nearer `span` is taken.
double GeometricLength(const ZolkResultElement& e, double span) {
  const double chord = std::hypot(e.x2 - e.x1, e.y2 - e.y1);
  // Any two different radii take the clothoid branch, whose length comes from A alone and not from
  // the points.
  if (e.r1 != e.r2) return e.a * e.a * std::fabs(Curvature(e.r2) - Curvature(e.r1));
  if (e.r1 == 0.0) return chord;
  const double r = std::fabs(e.r1);
  // Example: r = 100 and chord 100 give half = asin(0.5) = pi/6, so short arc is 104.72 and long
  // arc is 523.60. fmin clamps a chord longer than the diameter to a half turn.
  const double half = std::asin(std::fmin(1.0, chord / (2.0 * r)));
  const double shortArc = 2.0 * half * r, longArc = (2.0 * M_PI - 2.0 * half) * r;
  return std::fabs(span - shortArc) <= std::fabs(span - longArc) ? shortArc : longArc;
}

}  // namespace

void ElementDirections(const ZolkResultElement& e, double& t0, double& t1, double& mismatch) {
  const double len = std::fabs(e.s1 - e.s0);
  const double k1 = Curvature(e.r1), k2 = Curvature(e.r2);
  // Integrate the unit tangent along the element with its start direction
  // at 0 (Simpson's rule); the curvature runs linearly from k1 to k2.
  const int n = 400;
  // With n = 400, an even count, Simpson's weights run 1, 4, 2, ..., 4, 1. At zero length h is 0,
  // so the vector is 0 and the mismatch equals the chord.
  const double h = len / n;
  double vx = 0, vy = 0;
  for (int i = 0; i <= n; ++i) {
    const double s = i * h;
    const double phi = len > 0 ? k1 * s + (k2 - k1) * s * s / (2.0 * len) : 0.0;
    const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
    vx += w * std::cos(phi);
    vy += w * std::sin(phi);
  }
  vx *= h / 3.0;
  vy *= h / 3.0;
  const double cx = e.x2 - e.x1, cy = e.y2 - e.y1;
  const double chord = std::hypot(cx, cy);
  mismatch = std::fabs(std::hypot(vx, vy) - chord);
  // (vx, vy) is the chord in the element's own frame; the difference of bearings turns the frame
  // onto the real chord. Example: a straight gives (len, 0), so t0 is the chord bearing.
  t0 = std::atan2(cy, cx) - std::atan2(vy, vx);
  // The total turn is (k1 + k2) x L / 2, the integral of a curvature that runs linearly.
  t1 = t0 + k1 * len + (k2 - k1) * len / 2.0;
}

::testing::AssertionResult CheckAlignment(const std::vector<ZolkResultElement>& elements,
                                          const ZolkCheckOptions& o) {
  // The first failed check ends the test; its message names the element number and its 1-based
  // position.
  if (elements.empty()) return ::testing::AssertionFailure() << "no elements";
  double prevEnd = 0;
  for (size_t k = 0; k < elements.size(); ++k) {
    const ZolkResultElement& e = elements[k];
    std::ostringstream where;
    where << "element " << e.number << " (#" << k + 1 << "): ";
    if (e.number < 0) return ::testing::AssertionFailure() << where.str() << "not placed";
    const double len = e.s1 - e.s0;
    // Written as a negated test so that a NaN span fails as well as a zero one. Stations may run
    // either way, hence fabs.
    if (!(std::fabs(len) > 0)) return ::testing::AssertionFailure() << where.str() << "no length";
    // The stations must add up the lengths that the geometry gives.
    const double geometric = GeometricLength(e, std::fabs(len));
    if (!(std::fabs(std::fabs(len) - geometric) <= o.pointTol))
      return ::testing::AssertionFailure() << where.str() << "stations span " << std::fabs(len)
                                           << " but its geometry is " << geometric << " long";
    if (e.r1 != e.r2) {
      // Clothoid: A^2 = R x L, with L measured between the two radii.
      const double span = std::fabs(Curvature(e.r2) - Curvature(e.r1));
      // Example: a clothoid from straight to R 200 over L 50 has span 0.005, so a2 = 10000 and A
      // must be 100.
      const double a2 = span > 0 ? std::fabs(len) / span : 0.0;
      if (std::fabs(a2 - e.a * e.a) > 1e-6 * (1.0 + e.a * e.a))
        return ::testing::AssertionFailure()
               << where.str() << "A^2 = " << e.a * e.a << " but R x L = " << a2;
    }
    double t0 = 0, t1 = 0, mismatch = 0;
    ElementDirections(e, t0, t1, mismatch);
    if (mismatch > o.pointTol)
      return ::testing::AssertionFailure()
             << where.str() << "shape does not fit its end points by " << mismatch;
    if (k > 0) {
      const ZolkResultElement& p = elements[k - 1];
      const double gap = std::hypot(e.x1 - p.x2, e.y1 - p.y2);
      if (gap > o.pointTol)
        return ::testing::AssertionFailure() << where.str() << "gap of " << gap << " to previous";
      // remainder folds the difference into [-pi, pi], so two bearings a whole turn apart do not
      // count as a jump. prevEnd is read only from the second element on.
      double d = std::remainder(t0 - prevEnd, 2.0 * M_PI);
      if (std::fabs(d) > o.angleTol)
        return ::testing::AssertionFailure() << where.str() << "direction jump " << d;
      if (std::fabs(e.s0 - p.s1) > o.pointTol)
        return ::testing::AssertionFailure()
               << where.str() << "station " << e.s0 << " after end station " << p.s1;
    }
    prevEnd = t1;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
