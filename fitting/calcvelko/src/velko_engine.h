#pragma once
// CalcVelko's working storage and the routines that only it carries: the
// run with its keyed scratch file, the split-point analysis, the curve
// groups and their elements, the refinement passes, the result lines and
// the alignment calculation over its own copy of the engine.
//
// Point and element numbers are 1-based as the engine's records number
// them; every array keeps an unused slot 0.
#include <cstdint>
#include <string>

#include <fitting/calcvelko.h>
#include <fitting/velko_fits.h>

namespace fitting {

inline constexpr int32_t kVelkoMaxElements = 2000;
inline constexpr int32_t kVelkoMaxInput = 206;
inline constexpr int32_t kVelkoMaxResults = 200;
inline constexpr int32_t kVelkoInputLen = 80;
inline constexpr int32_t kVelkoResultLen = 152;
inline constexpr int32_t kVelkoParamBytes = 2000;
inline constexpr int32_t kVelkoNameLen = 60;
inline constexpr int32_t kVelkoUnit = 11;

// Status of a run besides the keyed file library's own codes. The run
// stops at the first of them; the result lines still go out.
inline constexpr int32_t kVelkoDone = 0;
inline constexpr int32_t kVelkoTooFewPoints = -101;  // fewer than kVelkoMinPoints points
// Points were not used: more than the arrays hold, or with a coordinate
// that is no usable number (NaN, infinity, beyond 1e12).
inline constexpr int32_t kVelkoPointsCapped = -102;
inline constexpr int32_t kVelkoElementsCapped = -103;
inline constexpr int32_t kVelkoRecordsCapped = -104;  // a segment too long for the records
inline constexpr int32_t kVelkoEngineFailed = -105;   // a segment run gave too few results
inline constexpr int32_t kVelkoScratchName = -106;    // no unique scratch-file name
// A curve group turns half a circle or more (a loop, a hairpin): no result
// line is written.
inline constexpr int32_t kVelkoTurnTooLarge = -107;
// The windows of the group pass and the circle fits need five points.
inline constexpr int32_t kVelkoMinPoints = 5;

inline constexpr int32_t kVelkoModePlan = 1;
inline constexpr int32_t kVelkoModeProfile = 2;

// Registers of the scratch file.
inline constexpr int32_t kRegParameters = 1;
inline constexpr int32_t kRegPoints = 2;
inline constexpr int32_t kRegPlan = 3;
inline constexpr int32_t kRegProfile = 4;
inline constexpr int32_t kRegZeros = 5;

// Element codes.
inline constexpr int32_t kCodeStraight = 3;
inline constexpr int32_t kCodeArc = 1;

struct VelkoElement {
  int32_t code1 = 0, code2 = 0;
  float r1 = 0, r2 = 0, r3 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;  // defining points
  double sx = 0, ex = 0, sy = 0, ey = 0;  // computed ends
  double cx = 0, cy = 0;
  double q1 = 0, q2 = 0, q3 = 0;
  bool IsTransition() const { return r3 > 0.0f; }
  bool IsStraight() const { return !IsTransition() && r1 == 0.0f; }
  bool IsArc() const { return !IsTransition() && r1 != 0.0f; }
};

struct VelkoStorage {
  int32_t mode = kVelkoModePlan;
  int32_t elements = 0;
  int32_t n = 0;
  double x[kVelkoMaxPoints + 1];
  double y[kVelkoMaxPoints + 1];
  int32_t sign[kVelkoMaxPoints + 1];
  int32_t lastStraight = 1;
  int32_t prevGroupEnd = 0;
  // First point of the last straight that a curve group stored: the track
  // from there on must turn less than half a circle before the next one.
  int32_t turnFrom = 1;
  int32_t changePoint = 1;
  unsigned char params[kVelkoParamBytes];
  char scratch[kVelkoNameLen];
  std::string reserved;  // the unique file that reserves the scratch name
  bool scratchOpen = false;
  std::string lastScratch;  // the name the last run used
  double readKey = 0.0;     // the key of the last point read back
  VelkoElement e[kVelkoMaxElements + 1];
  // The first failure of the run (kVelkoDone while there is none).
  int32_t failure = kVelkoDone;
  // The records of one segment run of the alignment calculation.
  char input[kVelkoMaxInput + 1][kVelkoInputLen];
  int32_t inputCount = 0, inputPos = 0;
  char results[kVelkoMaxResults + 1][kVelkoResultLen];
  int32_t resultPos = 0;
  char line[kLineLen];
};

VelkoStorage& VelkoStore();
void VelkoFail(VelkoStorage& v, int32_t status);

// Element ends of the last run: row 0 the start, row 1 the end point of
// element i (1-based column i - 1).
struct VelkoCoords {
  double x[2][kVelkoMaxElements] = {};
  double y[2][kVelkoMaxElements] = {};
  int32_t count = 0;
};
VelkoCoords& VelkoCoordStore();

// The engine's calls to the current object's callbacks. The point
// trampoline ends the intake (status -1) when there is no current object.
void VelkoPointTrampoline(double& x, double& y, double& z, int32_t& status);
void VelkoResultTrampoline(char* text, int32_t length);

// Answer of GetVelkoCoord: false (outputs untouched) when i names no element
// or, for an even i, not both of its neighbours.
bool VelkoCoordLookup(const VelkoCoords& store, int32_t i, double& x1, double& y1, double& x2,
                      double& y2);

// Result of the circle fit around a split point.
enum class CircleFitResult {
  kFitted,    // at least one window gave a circle
  kNoCircle,  // no window gave one; the circle is untouched
  kTooFlat,   // a three-point circle flatter than the cap ended the group
  kTooShort,  // fewer than five points around the group: refused
};
// The circle fit of a curve group (1-based point numbers, as the engine
// keeps them): group start g, group end e, split point s over n points in
// x[1..n], y[1..n]; code 0 fits, code 1 also stops widening at the residual
// limit. circle = (centre x, centre y, signed radius), written only when a
// circle is taken. The window is kept inside the widened group on both
// sides.
CircleFitResult VelkoCircleFit(int32_t code, int32_t g, int32_t e, int32_t s, const double* x,
                               const double* y, int32_t n, double circle[3]);

// ---- The run ----------------------------------------------------------------

void VelkoRun(const int32_t& mode, const double& startChainage, int32_t& elementCount,
              int32_t& status);
// The scratch file: 101 opens it and defines its registers, 111 takes the
// points, 106 closes and deletes it.
void VelkoScratchFile(VelkoStorage& v, int32_t code, double startChainage, int32_t& status);
// Reads the points back (in chainage order) and runs the sign pass, the
// group pass and the build of the mode.
void VelkoAnalyse(VelkoStorage& v);
// The sign pass and the group pass over v.x, v.y, v.n (v.sign filled by the
// sign pass; the group pass reads it).
void VelkoSignPass(VelkoStorage& v);
// Where the group pass hands a closed curve group (start, end, split point).
using VelkoGroupSink = void (*)(VelkoStorage& v, int32_t g, int32_t e, int32_t s);
void VelkoGroupPass(VelkoStorage& v, VelkoGroupSink sink = nullptr);
// The next point read back in chainage order (code 1 the first); false at
// the end of the points.
bool VelkoReadPoint(VelkoStorage& v, int32_t code, double& x, double& y);
// The records of the segment run over elements f..j, and the read-back of
// its results into their computed ends.
void VelkoSegmentRecords(VelkoStorage& v, int32_t f, int32_t j);
void VelkoReadSegment(VelkoStorage& v, int32_t f, int32_t j);
// Stores the elements of a curve group (code 1) or resets the bookkeeping
// (code -1).
void VelkoCurveGroup(VelkoStorage& v, int32_t code, int32_t g, int32_t e, int32_t s);
// A straight fitted over points first..last: y on x in plan mode when the
// x values differ, otherwise x on y; its points at first and last.
void VelkoFitStraight(const VelkoStorage& v, int32_t first, int32_t last, double& x1, double& y1,
                      double& x2, double& y2);
// Appends an element to the arrays and to the mode's register.
void VelkoStoreElement(VelkoStorage& v, float r1, float r2, float r3, double x1, double y1,
                       double x2, double y2);
// 1 writes the arrays to register 3, 2 reloads them, 3 deletes the register's
// records.
// Reads the records of register reg in key order into elements 1.. of v
// (record: a buffer of the register's record length), each through unpack
// with its element number; more elements than the tables hold fail the run.
void VelkoReadElements(VelkoStorage& v, int32_t reg, unsigned char* record,
                       void (*unpack)(const unsigned char* record, int32_t j, VelkoElement& e));
void VelkoPlanElements(VelkoStorage& v, int32_t code);
void VelkoBuildPlan(VelkoStorage& v);
// The profile build: grades and vertical curves kept in register 4.
void VelkoBuildProfile(VelkoStorage& v);
void VelkoRefineArc(VelkoStorage& v, int32_t j);
void VelkoRefineLine(VelkoStorage& v, int32_t j);
void VelkoPointRange(const VelkoStorage& v, int32_t j, int32_t& first, int32_t& last);
void VelkoResultLines(VelkoStorage& v, double startChainage);
// The alignment calculation over the elements, segment by segment.
void VelkoEngineRun(VelkoStorage& v, int32_t& status);
// The transition length rule of a curve group: min(|R| / 3, sqrt(50 |R|)).
float VelkoTransitionParameter(double radius);

// The record layouts of the scratch file's element registers.
void PackPlanElement(const VelkoElement& e, unsigned char record[184]);
void UnpackPlanElement(const unsigned char record[184], VelkoElement& e);
// The parameter block of register 1.
void VelkoParameterBlock(unsigned char block[kVelkoParamBytes]);

}  // namespace fitting
