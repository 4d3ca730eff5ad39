// The exported wrapper of the line-fit engine, its current-object cell, the
// trampolines the engine calls and the element-end store.
#include <fitting/calcvelko.h>

#include <memory>

#include "velko_engine.h"

namespace {

// The current engine object of this thread: the object constructed last on
// it, null after any object has been destroyed on it. Per thread, so that
// each thread's runs call back the object that thread made.
thread_local CqCalcVelko* g_current = nullptr;

}  // namespace

CqCalcVelko::CqCalcVelko() { g_current = this; }

CqCalcVelko::~CqCalcVelko() { g_current = nullptr; }

void CqCalcVelko::OnVelkoGetKof(double*, double*, double*, int*) {}

void CqCalcVelko::OnVelkoResult(char*) {}

void CqCalcVelko::CalcVelko(int mode, double* startChainage, int* elementCount, int* status) {
  const int32_t m = mode;
  const double start = startChainage ? *startChainage : 0.0;
  int32_t count = 0, st = 0;
  fitting::VelkoRun(m, start, count, st);
  if (elementCount) *elementCount = count;
  if (status) *status = st;
}

int CqCalcVelko::GetVelkoCoord(int i, double* x1, double* y1, double* x2, double* y2) {
  double a, b, c, d;
  if (x1 && y1 && x2 && y2 &&
      fitting::VelkoCoordLookup(fitting::VelkoCoordStore(), i, a, b, c, d)) {
    *x1 = a;
    *y1 = b;
    *x2 = c;
    *y2 = d;
  }
  return 1;
}

namespace fitting {

VelkoCoords& VelkoCoordStore() {
  // The element ends of the last run on this thread (some 64 KB, on the heap).
  thread_local std::unique_ptr<VelkoCoords> store = std::make_unique<VelkoCoords>();
  return *store;
}

void VelkoPointTrampoline(double& x, double& y, double& z, int32_t& status) {
  if (!g_current) {
    // Nobody to ask: the intake ends here instead of asking for ever.
    status = -1;
    return;
  }
  int st = status;
  g_current->OnVelkoGetKof(&x, &y, &z, &st);
  status = st;
}

void VelkoResultTrampoline(char* text, int32_t) {
  if (g_current) g_current->OnVelkoResult(text);
}

bool VelkoCoordLookup(const VelkoCoords& s, int32_t i, double& x1, double& y1, double& x2,
                      double& y2) {
  if (i < 1 || i > s.count || s.count > kVelkoMaxElements) return false;
  const int32_t c = i - 1;
  if (i % 2 == 1) {
    x1 = s.x[0][c];
    y1 = s.y[0][c];
    x2 = s.x[1][c];
    y2 = s.y[1][c];
    return true;
  }
  // An even element is the gap between its neighbours: both must exist.
  if (i + 1 > s.count) return false;
  x1 = s.x[1][c - 1];
  y1 = s.y[1][c - 1];
  x2 = s.x[0][c + 1];
  y2 = s.y[0][c + 1];
  return true;
}

}  // namespace fitting
