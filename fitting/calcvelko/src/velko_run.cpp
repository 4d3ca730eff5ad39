// The line-fit engine's run: the points go through a keyed scratch file
// under their running chainage, come back in chainage order, get a turning
// sign each, and the curved runs become curve groups with one split point;
// each group is fitted with a circle and gets a straight, a transition, an
// arc and a transition.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <keyedfile/TromakUnits.h>
#include <platform/files.h>
#include <platform/trace.h>
#include "velko_engine.h"

namespace fitting {

namespace {

constexpr double kGroupMean = static_cast<double>(0.3f);  // 0.300000011920929
constexpr double kCurveMean = 0.5;

int32_t Word(const char* code) {
  int32_t w;
  std::memcpy(&w, code, 4);
  return w;
}

template <typename T>
void Put(unsigned char* record, int offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}
template <typename T>
T Get(const unsigned char* record, int offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

void Close(VelkoStorage& v, int32_t& status) {
  int32_t unit = kVelkoUnit, kind = 2, access = 0, search = 0, mode = 0;
  status = 0;
  if (v.scratchOpen)
    BFTXDI(&unit, " ", 1, v.scratch, kVelkoNameLen, &kind, &access, &search, &mode, " ", 1,
           &status);
  v.scratchOpen = false;
  // The scratch file goes by its exact name, and so does the file that
  // reserved the name.
  std::string name(v.scratch, kVelkoNameLen);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (!name.empty()) platform::RemoveFile(name.c_str());
  if (!v.reserved.empty()) platform::RemoveFile(v.reserved.c_str());
  v.reserved.clear();
  std::memset(v.scratch, ' ', kVelkoNameLen);
}

void Open(VelkoStorage& v, int32_t& status) {
  std::memset(v.scratch, ' ', kVelkoNameLen);
  v.scratchOpen = false;
  // A unique name made like every scratch file; the file with that name
  // reserves it, the keyed file takes the name with ".TMP".
  v.reserved = platform::MakeUniqueFile("", "S1");
  const std::string name = v.reserved + ".TMP";
  if (v.reserved.empty() || static_cast<int32_t>(name.size()) > kVelkoNameLen) {
    status = kVelkoScratchName;
    return;
  }
  std::memcpy(v.scratch, name.data(), name.size());
  v.lastScratch = name;
  int32_t unit = kVelkoUnit, kind = 1, access = 2, search = 1, mode = 3;
  status = -1;
  BFTXDI(&unit, " ", 1, v.scratch, kVelkoNameLen, &kind, &access, &search, &mode, " ", 1, &status);
  if (status != 0) return;
  v.scratchOpen = true;
  const int32_t table[8][4] = {{2, Word("I1  "), 500, 4}, {2, Word("D2  "), 6, 12},
                               {2, Word("I1  "), 46, 12}, {2, Word("I1  "), 22, 12},
                               {2, Word("I1  "), 301, 4}, {2, Word("I1  "), 8, 12},
                               {2, Word("D2  "), 50, 4},  {2, Word("D:1 "), 5, 12}};
  int32_t count = 8;
  BINIDI(&unit, &status, &count, const_cast<int32_t*>(&table[0][0]));
  if (status != 0) return;
  int32_t reg = kRegParameters, key = 1;
  BWRIRC(&unit, &reg, &key, v.params);
  static const unsigned char zeros[301 * 4] = {};
  reg = kRegZeros;
  BWRIRC(&unit, &reg, &key, const_cast<unsigned char*>(zeros));
}

void Intake(VelkoStorage& v, int32_t mode, double start) {
  int32_t unit = kVelkoUnit, reg = kRegPoints;
  double chainage = start, px = 0.0, py = 0.0;
  long count = 0;
  long refused = 0;
  for (;;) {
    double xyz[3] = {0.0, 0.0, 0.0};
    int32_t status = 0;
    VelkoPointTrampoline(xyz[0], xyz[1], xyz[2], status);
    if (status == -1) break;
    // A coordinate that is no usable number would stop the chainage (and
    // with it the order of the scratch file) or poison the fits: the point
    // is left out and reported. The height counts only in profile mode.
    if (!VelkoUsableCoordinate(xyz[0]) || !VelkoUsableCoordinate(xyz[1]) ||
        (mode == kVelkoModeProfile && !VelkoUsableCoordinate(xyz[2]))) {
      ++refused;
      continue;
    }
    if (count > 0)
      chainage += std::sqrt((xyz[0] - px) * (xyz[0] - px) + (xyz[1] - py) * (xyz[1] - py));
    BWRIRC(&unit, &reg, &chainage, xyz);
    px = xyz[0];
    py = xyz[1];
    ++count;
  }
  if (refused > 0) {
    VelkoFail(v, kVelkoPointsCapped);
    platform::TraceF("CalcVelko: %ld points without usable coordinates were not used", refused);
  }
}

}  // namespace

bool VelkoReadPoint(VelkoStorage& v, int32_t code, double& x, double& y) {
  int32_t unit = kVelkoUnit, reg = kRegPoints, status = -1;
  double& chainage = v.readKey;
  double xyz[3] = {0.0, 0.0, 0.0};
  if (code == 1) {
    chainage = 0.0;
    BFRSRC(&unit, &reg, &chainage, xyz, &status);
  } else {
    BNXSRC(&unit, &reg, &chainage, xyz, &status);
  }
  if (status != 0) return false;
  if (v.mode == kVelkoModeProfile) {
    const float offset = Get<float>(v.params, 28);
    x = xyz[2] + static_cast<double>(offset / 1000.0f);
    y = chainage;
  } else {
    x = xyz[0];
    y = xyz[1];
  }
  return true;
}

namespace {

double Mean(const VelkoStorage& v, int32_t i) {
  const int32_t a = i - 3 > 2 ? i - 3 : 2;
  const int32_t b = i + 3 < v.n - 1 ? i + 3 : v.n - 1;
  double sum = 0.0;
  for (int32_t k = a; k <= b; ++k) sum += v.sign[k];
  return sum / (b - a + 1);
}

}  // namespace

// A straight fitted over points first..last: y on x in plan mode when the
// x values differ, otherwise x on y.
void VelkoFitStraight(const VelkoStorage& v, int32_t first, int32_t last, double& x1, double& y1,
                      double& x2, double& y2) {
  bool xDiffer = false;
  for (int32_t i = first + 1; i <= last && !xDiffer; ++i) xDiffer = v.x[i] != v.x[first];
  const int32_t count = last - first + 1;
  double a = 0.0, b = 0.0;
  if (v.mode == kVelkoModePlan && xDiffer) {
    VelkoLineFit(&v.x[first], &v.y[first], count, a, b);
    x1 = v.x[first];
    y1 = a + b * v.x[first];
    x2 = v.x[last];
    y2 = a + b * v.x[last];
  } else {
    VelkoLineFit(&v.y[first], &v.x[first], count, a, b);
    x1 = a + b * v.y[first];
    y1 = v.y[first];
    x2 = a + b * v.y[last];
    y2 = v.y[last];
  }
}

VelkoStorage& VelkoStore() {
  // The calling thread's storage (some 750 KB, on the heap, made zeroed on
  // the thread's first run), so that a thread's run never meets another's.
  thread_local std::unique_ptr<VelkoStorage> storage = std::make_unique<VelkoStorage>();
  return *storage;
}

void VelkoFail(VelkoStorage& v, int32_t status) {
  if (v.failure == kVelkoDone) v.failure = status;
}

void VelkoParameterBlock(unsigned char b[kVelkoParamBytes]) {
  std::memset(b, 0, kVelkoParamBytes);
  Put<float>(b, 0, 0.2f);
  Put<double>(b, 4, 200.0);
  Put<int32_t>(b, 12, 3);
  Put<double>(b, 16, 1.0);
  Put<float>(b, 24, 50.0f);
  Put<float>(b, 28, 0.0f);
  for (int offset : {32, 36, 40, 44}) Put<int32_t>(b, offset, 1);
  Put<int32_t>(b, 48, 0);
  std::memset(b + 84, ' ', 50 + 5 + 18 + 60 + 30);
}

void PackPlanElement(const VelkoElement& e, unsigned char r[184]) {
  std::memset(r, 0, 184);
  Put<int32_t>(r, 8, e.code1);
  Put<int32_t>(r, 12, e.code2);
  Put<float>(r, 16, e.r1);
  Put<float>(r, 20, e.r2);
  Put<float>(r, 24, e.r3);
  Put<double>(r, 56, e.x1);
  Put<double>(r, 64, e.x2);
  Put<double>(r, 72, e.y1);
  Put<double>(r, 80, e.y2);
  Put<double>(r, 112, e.sx);
  Put<double>(r, 120, e.ex);
  Put<double>(r, 128, e.sy);
  Put<double>(r, 136, e.ey);
  Put<double>(r, 144, e.cx);
  Put<double>(r, 152, e.cy);
  Put<double>(r, 160, e.q1);
  Put<double>(r, 168, e.q2);
  Put<double>(r, 176, e.q3);
}

void UnpackPlanElement(const unsigned char r[184], VelkoElement& e) {
  e.code1 = Get<int32_t>(r, 8);
  e.code2 = Get<int32_t>(r, 12);
  e.r1 = Get<float>(r, 16);
  e.r2 = Get<float>(r, 20);
  e.r3 = Get<float>(r, 24);
  e.x1 = Get<double>(r, 56);
  e.x2 = Get<double>(r, 64);
  e.y1 = Get<double>(r, 72);
  e.y2 = Get<double>(r, 80);
  e.sx = Get<double>(r, 112);
  e.ex = Get<double>(r, 120);
  e.sy = Get<double>(r, 128);
  e.ey = Get<double>(r, 136);
  e.cx = Get<double>(r, 144);
  e.cy = Get<double>(r, 152);
  e.q1 = Get<double>(r, 160);
  e.q2 = Get<double>(r, 168);
  e.q3 = Get<double>(r, 176);
}

float VelkoTransitionParameter(double radius) {
  const double r = std::fabs(radius);
  const double a = r / 3.0;
  const double b = std::sqrt(50.0 * r);
  return static_cast<float>(a < b ? a : b);
}

void VelkoStoreElement(VelkoStorage& v, float r1, float r2, float r3, double x1, double y1,
                       double x2, double y2) {
  if (v.mode == kVelkoModeProfile && r3 > 0.0f) return;  // a profile has no transitions
  if (v.elements >= kVelkoMaxElements) {
    VelkoFail(v, kVelkoElementsCapped);
    return;
  }
  VelkoElement& e = v.e[++v.elements];
  e = VelkoElement{};
  e.r1 = r1;
  e.r2 = r2;
  e.r3 = r3;
  e.x1 = x1;
  e.x2 = x2;
  e.y1 = y1;
  e.y2 = y2;
  if (r3 <= 0.0f && r1 != 0.0f) {
    e.code1 = kCodeArc;
    e.code2 = 0;
  } else if (r3 <= 0.0f) {
    e.code1 = e.code2 = kCodeStraight;
  }
  int32_t unit = kVelkoUnit, key = v.elements;
  if (v.mode == kVelkoModePlan) {
    unsigned char record[184];
    PackPlanElement(e, record);
    int32_t reg = kRegPlan;
    BWRIRC(&unit, &reg, &key, record);
  } else {
    unsigned char record[88] = {};
    Put<float>(record, 0, r1);
    Put<float>(record, 4, r2);
    Put<double>(record, 8, x1);
    Put<double>(record, 16, x2);
    Put<double>(record, 24, y1);
    Put<double>(record, 32, y2);
    int32_t reg = kRegProfile;
    BWRIRC(&unit, &reg, &key, record);
  }
}

void VelkoReadElements(VelkoStorage& v, int32_t reg, unsigned char* record,
                       void (*unpack)(const unsigned char* record, int32_t j, VelkoElement& e)) {
  int32_t unit = kVelkoUnit, key = -1, status = 0;
  v.elements = 0;
  for (;;) {
    BNXSRC(&unit, &reg, &key, record, &status);
    if (status != 0) break;
    if (v.elements >= kVelkoMaxElements) {
      VelkoFail(v, kVelkoElementsCapped);
      break;
    }
    ++v.elements;
    unpack(record, v.elements, v.e[v.elements]);
  }
}

void VelkoPlanElements(VelkoStorage& v, int32_t code) {
  int32_t unit = kVelkoUnit, reg = kRegPlan, key = -1, status = 0;
  unsigned char record[184];
  if (code == 1) {
    for (int32_t j = 1; j <= v.elements; ++j) {
      PackPlanElement(v.e[j], record);
      key = j;
      BWRIRC(&unit, &reg, &key, record);
    }
  } else if (code == 2) {
    VelkoReadElements(v, reg, record, [](const unsigned char* r, int32_t, VelkoElement& e) {
      UnpackPlanElement(r, e);
    });
  } else if (code == 3) {
    for (;;) {
      BNXSRC(&unit, &reg, &key, record, &status);
      if (status != 0) break;
      BDELDI(&unit, &reg, &key, &status);
    }
  }
}

namespace {

// Between two straights the track goes through one arc, which turns less
// than half a circle. A turn of half a circle or more (a loop, a hairpin,
// even when split into several curve groups) cannot be built: the run
// fails rather than write an alignment that misses the loop.
void CheckTurn(VelkoStorage& v, int32_t to) {
  if (v.mode == kVelkoModePlan && std::fabs(VelkoTotalTurn(v.x, v.y, v.turnFrom, to)) >= kHalfTurn)
    VelkoFail(v, kVelkoTurnTooLarge);
}

}  // namespace

void VelkoCurveGroup(VelkoStorage& v, int32_t code, int32_t g, int32_t e, int32_t s) {
  if (code == -1) {
    v.prevGroupEnd = 0;
    v.turnFrom = 1;
    return;
  }
  double circle[3] = {0.0, 0.0, 0.0};
  // A group without a circle of its own stores nothing: the next group's
  // straight starts where the last stored group ended.
  if (VelkoCircleFit(code, g, e, s, v.x, v.y, v.n, circle) != CircleFitResult::kFitted) return;
  const double r = circle[2];
  double x1, y1, x2, y2;
  if (g == 2) {
    x1 = v.x[1];
    y1 = v.y[1];
    x2 = v.x[2];
    y2 = v.y[2];
  } else {
    const int32_t first = v.prevGroupEnd > 1 ? v.prevGroupEnd : 1;
    VelkoFitStraight(v, first, g, x1, y1, x2, y2);
  }
  CheckTurn(v, g);
  v.turnFrom = g == 2 ? 1 : (v.prevGroupEnd > 1 ? v.prevGroupEnd : 1);
  const float a = VelkoTransitionParameter(r);
  const float rf = static_cast<float>(r);
  VelkoStoreElement(v, 0.0f, 0.0f, 0.0f, x1, y1, x2, y2);
  VelkoStoreElement(v, 0.0f, rf, a, 0, 0, 0, 0);
  VelkoStoreElement(v, rf, rf, 0.0f, v.x[s], v.y[s], 0.0, 0.0);
  VelkoStoreElement(v, rf, 0.0f, a, 0, 0, 0, 0);
  v.prevGroupEnd = e;
}

void VelkoSignPass(VelkoStorage& v) {
  const int32_t n = v.n;
  for (int32_t i = 1; i <= n; ++i) v.sign[i] = 0;
  for (int32_t i = 2; i <= n - 1; ++i) {
    const double s =
        VelkoSignedOffset(v.x[i - 1], v.y[i - 1], v.x[i], v.y[i], v.x[i + 1], v.y[i + 1]);
    v.sign[i] = s > 0.0 ? 1 : (s < 0.0 ? -1 : 0);
    const int32_t a = i > 2 ? i - 2 : i - 1;
    const int32_t b = i < n - 1 ? i + 2 : i + 1;
    double cx = 0, cy = 0, r = 0;
    int32_t flag = 0;
    VelkoCircleThreePoints(v.x[a], v.y[a], v.x[i], v.y[i], v.x[b], v.y[b], cx, cy, r, flag);
    if (r > kGroupRadiusCap || r < -kGroupRadiusCap) r = 0.0;
    if (r == 0.0) v.sign[i] = 0;
  }
}

void VelkoGroupPass(VelkoStorage& v, VelkoGroupSink sink) {
  const int32_t n = v.n;
  double m = 0.0, w = 0.0, wi = 0.0;
  bool inCurve = false;
  int32_t g = 0;
  auto close = [&](int32_t end) {
    if (inCurve) {
      const int32_t split = static_cast<int32_t>(wi / w + 0.5);
      if (sink)
        sink(v, g, end, split);
      else
        VelkoCurveGroup(v, 1, g, end, split);
    }
  };
  auto reset = [&](int32_t i) {
    g = 0;
    v.lastStraight = i;
    inCurve = false;
    w = 0.0;
    wi = 0.0;
  };
  for (int32_t i = 2; i <= n - 1; ++i) {
    const double previous = m;
    m = Mean(v, i);
    if (std::fabs(m) < kGroupMean && i > 3) {
      close(i - 1);
      reset(i);
    }
    if (std::fabs(m) >= kCurveMean) inCurve = true;
    if (std::fabs(m) > kGroupMean) {
      if (g == 0) g = i;
      if (previous / m < 0.0) {
        close(i - 1);
        reset(i);
      }
    }
    if (inCurve) {
      w += m;
      wi += i * m;
    }
  }
  double x1, y1, x2, y2;
  if (!inCurve) {
    VelkoFitStraight(v, v.lastStraight, n, x1, y1, x2, y2);
    VelkoStoreElement(v, 0.0f, 0.0f, 0.0f, x1, y1, x2, y2);
  } else {
    close(n);
    VelkoStoreElement(v, 0.0f, 0.0f, 0.0f, v.x[n - 1], v.y[n - 1], v.x[n], v.y[n]);
  }
}

void VelkoAnalyse(VelkoStorage& v) {
  if (v.mode == kVelkoModePlan) VelkoPlanElements(v, 3);
  v.elements = 0;
  v.n = 0;
  double x = 0.0, y = 0.0;
  bool more = VelkoReadPoint(v, 1, x, y);
  while (more) {
    if (v.n >= kVelkoMaxPoints) {
      VelkoFail(v, kVelkoPointsCapped);
      break;
    }
    ++v.n;
    v.x[v.n] = x;
    v.y[v.n] = y;
    more = VelkoReadPoint(v, 2, x, y);
  }
  if (v.n < kVelkoMinPoints) {
    // Too short for the windows of the passes: nothing is fitted.
    VelkoFail(v, kVelkoTooFewPoints);
    return;
  }
  VelkoSignPass(v);
  VelkoCurveGroup(v, -1, 0, 0, 0);
  VelkoGroupPass(v);
  CheckTurn(v, v.n);
  if (v.mode == kVelkoModePlan)
    VelkoBuildPlan(v);
  else
    VelkoBuildProfile(v);
}

void VelkoScratchFile(VelkoStorage& v, int32_t code, double startChainage, int32_t& status) {
  if (code == 101)
    Open(v, status);
  else if (code == 111)
    Intake(v, v.mode, startChainage);
  else if (code == 106)
    Close(v, status);
}

void VelkoRun(const int32_t& mode, const double& startChainage, int32_t& elementCount,
              int32_t& status) {
  VelkoStorage& v = VelkoStore();
  v.mode = kVelkoModePlan;
  v.failure = kVelkoDone;
  v.elements = 0;
  v.n = 0;
  v.lastStraight = 1;
  v.changePoint = 1;
  VelkoParameterBlock(v.params);
  VelkoBlankLine(v.line);

  int32_t open = 0;
  VelkoScratchFile(v, 101, startChainage, open);
  if (open != 0) {
    // Without its scratch file the run has nowhere to keep the points.
    VelkoFail(v, open);
  } else {
    const bool analyse = mode == kVelkoModePlan || mode == kVelkoModeProfile;
    if (analyse) v.mode = mode;
    VelkoScratchFile(v, 111, startChainage, open);
    if (analyse) VelkoAnalyse(v);
  }
  // After a loop no line goes out: nothing of the run stands for the track.
  if (v.failure == kVelkoTurnTooLarge) v.elements = 0;
  if (v.failure != kVelkoTurnTooLarge) VelkoResultLines(v, startChainage);
  elementCount = v.mode == kVelkoModePlan ? v.elements : 0;
  VelkoCoords& c = VelkoCoordStore();
  c.count = elementCount;
  for (int32_t j = 1; j <= elementCount; ++j) {
    c.x[0][j - 1] = v.e[j].sx;
    c.x[1][j - 1] = v.e[j].ex;
    c.y[0][j - 1] = v.e[j].sy;
    c.y[1][j - 1] = v.e[j].ey;
  }
  int32_t closed = 0;
  VelkoScratchFile(v, 106, startChainage, closed);
  status = v.failure != kVelkoDone ? v.failure : closed;
  if (v.failure != kVelkoDone) platform::TraceF("CalcVelko: run ended with status %d", v.failure);
}

}  // namespace fitting
