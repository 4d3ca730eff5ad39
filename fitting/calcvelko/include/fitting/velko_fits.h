#pragma once
// The numeric routines that both survey fitting engines carry: the signed
// offset of a point from a line, the circle through three points, the
// least-squares straight, distances and perpendicular feet, the side test
// along a segment, the fixed-length text helpers, the downhill simplex and
// the writer of the 132-character result lines.
//
// They live once, in CalcVelko's sources, and are compiled again into
// CalcTorvo (hidden in each), so neither engine exports or shares them.
// Points are (x, y) with x to the right and y upwards: the left side of a
// direction is the counter-clockwise side. Arrays are indexed from 0 here;
// the engines keep their own 1-based numbering around them.
#include <cstdint>
#include <string>

namespace fitting {

// Single-precision constants of the fits, as doubles.
inline constexpr double kOffsetTol = static_cast<double>(0.001f);     // 0.0010000000474974513
inline constexpr double kPiFoot = static_cast<double>(3.1415927f);    // 3.1415927410125732
inline constexpr double kPiSide = static_cast<double>(3.141592f);     // 3.141592025756836
inline constexpr double kAmoebaTol = static_cast<double>(0.01f);      // 0.00999999977648258
inline constexpr double kGroupResidual = static_cast<double>(0.03f);  // 0.0299999993294477
inline constexpr double kGroupRadiusCap = static_cast<double>(25000.0f);

// Offset of P from the directed line A -> B, positive on the left. Lines
// within kOffsetTol of horizontal or vertical are measured along the axis
// and scaled by the chord length.
double VelkoSignedOffset(double xa, double ya, double xb, double yb, double xp, double yp);

// Circle through three points: flag 0 and a signed radius (positive when the
// points turn counter-clockwise) when one exists; flag -1 and radius 0
// otherwise (the centre is written whenever the equations could be solved).
void VelkoCircleThreePoints(double x1, double y1, double x2, double y2, double x3, double y3,
                            double& cx, double& cy, double& radius, int32_t& flag);

// Least-squares straight y = a + b x over n points. The sums are taken
// about the first point so that survey coordinates of millions of metres
// keep their precision. Returns false and leaves a and b as they were when
// every x is the same (no slope exists).
bool VelkoLineFit(const double* x, const double* y, int32_t n, double& a, double& b);

double VelkoDistance(double xp, double yp, double xq, double yq);

// Past this magnitude a coordinate in metres no longer holds millimetres
// (and its squares overflow in the fits): no survey gives one.
inline constexpr double kLargestCoordinate = 1e12;
// A coordinate the engines can fit with: finite and within
// kLargestCoordinate. The intakes refuse a point with any other.
inline bool VelkoUsableCoordinate(double v) {
  return v >= -kLargestCoordinate && v <= kLargestCoordinate;
}

// How far the points from..to (indices into x and y) turn in all, in
// radians, positive counter-clockwise: the sum of the changes of direction
// from chord to chord, each taken within half a turn (repeated points give
// no chord). An arc between two straights turns less than half a turn; a
// larger turn is a loop that the engines cannot build.
double VelkoTotalTurn(const double* x, const double* y, int32_t from, int32_t to);
inline constexpr double kHalfTurn = 3.14159265358979323846;

// Foot of the perpendicular from P onto the line A-B; found = 0 (outputs
// untouched) when it cannot be intersected.
void VelkoPerpendicularFoot(double xa, double ya, double xb, double yb, double xp, double yp,
                            double& xf, double& yf, int32_t& found);

// 1 when Q lies ahead of A towards B (within a quarter turn of the
// direction A -> B), -1 when behind; Q equal to A or B gives 1 at once.
int32_t VelkoSideTest(double xa, double ya, double xb, double yb, double xq, double yq);
// The same test without the shortcut for Q equal to A or B.
int32_t VelkoAhead(double xa, double ya, double xb, double yb, double xq, double yq);

// Copies the first n characters of source (length sourceLen) into target
// (targetLen characters, blank-filled first) and puts a NUL after the last
// non-blank one. Refuses (returns false, target untouched) when target has
// no room for n characters and the NUL.
bool VelkoTrimText(char* target, int32_t targetLen, const char* source, int32_t sourceLen,
                   int32_t n);
// Position (1-based) of the last non-blank character among the first len;
// 1 for a blank text.
int32_t VelkoTextLength(const char* text, int32_t len);

// The points and window a circle residual sums over (indices from 0).
struct CircleFitWindow {
  const double* x = nullptr;
  const double* y = nullptr;
  int32_t lo = 0;
  int32_t hi = -1;
};
// Sum over the window of (distance to the centre - |radius|)^2; vertex =
// (centre x, centre y, radius).
double VelkoCircleResidual(const CircleFitWindow& window, const double* vertex);

// Objective of the downhill simplex.
using AmoebaObjective = double (*)(const double* vertex, const void* context);
inline constexpr int32_t kAmoebaMaxDims = 20;
// Iterations after which the simplex stops with its best vertex.
inline constexpr int32_t kAmoebaMaxIterations = 5000;
// Downhill simplex over ndim + 1 vertices held row by row in p (row i at
// p + i * width), values in y. Stops when the relative spread of the values
// falls below ftol (two zero values count as converged) or after
// kAmoebaMaxIterations; in that case the best vertex is moved to row 0 and a
// trace line says so. Returns false (nothing changed) for a dimension count
// it cannot hold.
bool AMOEBA(double* p, double* y, int32_t mp, int32_t width, int32_t ndim, double ftol,
            int32_t& iterations, AmoebaObjective f, const void* context);

// ---- Result lines ---------------------------------------------------------

inline constexpr int32_t kLineLen = 132;

// Composes one blank-padded 132-character result line field by field, with
// the numeric run-time's edit codes: Iw, Fw.d (rounded, right-aligned, a
// leading zero before the point; with d = 0 the number ends in its point),
// nX and literal text. A value too wide for its field fills it with
// asterisks. Nothing is written past the line's end.
class LineComposer {
 public:
  explicit LineComposer(char* line) : m_line(line) {}
  LineComposer& Text(const char* text);
  LineComposer& Int(int32_t width, int32_t value);
  LineComposer& Fixed(int32_t width, int32_t decimals, double value);
  LineComposer& Blank(int32_t count);
  int32_t Column() const { return m_col; }

 private:
  void Put(const std::string& field);
  char* m_line;
  int32_t m_col = 0;
};

// One field as the edit code writes it (exactly width characters).
std::string FormatFixed(int32_t width, int32_t decimals, double value);
std::string FormatInt(int32_t width, int32_t value);

// Where a finished line goes: the engine's result trampoline (text address
// and length, by value).
using ResultTrampoline = void (*)(char* text, int32_t length);
// Sets all 132 characters of line to blanks.
void VelkoBlankLine(char* line);
// Hands the line without its trailing blanks (a NUL-terminated copy of 133
// characters) to the trampoline, then blanks it again.
void VelkoWriteLine(char* line, ResultTrampoline trampoline);

}  // namespace fitting
