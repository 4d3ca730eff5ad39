// The exported wrapper of the straights-and-radii engine, its
// current-object cell and the trampolines the engine calls.
#include <fitting/calctorvo.h>

#include "torvo_engine.h"

namespace {

// The current engine object of this thread: the object constructed last on
// it, null after any object has been destroyed on it. Per thread, so that
// each thread's runs call back the object that thread made.
thread_local CqCalcTorvo* g_current = nullptr;

// The listing name goes to the engine with this length.
constexpr int32_t kListingArgLen = 257;

}  // namespace

CqCalcTorvo::CqCalcTorvo() { g_current = this; }

CqCalcTorvo::~CqCalcTorvo() { g_current = nullptr; }

void CqCalcTorvo::OnTorvoGetKof(double*, double*, double*, int*) {}

void CqCalcTorvo::OnTorvoResult(char*) {}

void CqCalcTorvo::CalcTorvo(int mode, const char* listing, double* minLength, double* maxDeviation,
                            double* startChainage, double* transitionRadiusLimit, int* elementCount,
                            int* status) {
  int32_t count = elementCount ? *elementCount : 0;
  int32_t st = 0;
  if (!minLength || !maxDeviation || !startChainage || !transitionRadiusLimit) {
    st = fitting::kTorvoModeRefused;
    count = 0;
  } else {
    const int32_t m = mode;
    fitting::TorvoRun(m, listing, kListingArgLen, *minLength, *maxDeviation, *startChainage,
                      *transitionRadiusLimit, count, st);
  }
  if (elementCount) *elementCount = count;
  if (status) *status = st;
}

int CqCalcTorvo::GetTorvoCoord(int i, double* x1, double* y1, double* x2, double* y2) {
  double a, b, c, d;
  int32_t status = -1;
  fitting::TorvoCoordLookup(fitting::TorvoStore(), i, status, a, b, c, d);
  if (status == 0 && x1 && y1 && x2 && y2) {
    *x1 = a;
    *y1 = b;
    *x2 = c;
    *y2 = d;
  }
  return 1;
}

namespace fitting {

void TorvoPointTrampoline(double& x, double& y, double& z, int32_t& status) {
  if (!g_current) {
    // Nobody to ask: the intake ends here instead of asking for ever.
    status = -1;
    return;
  }
  int st = status;
  g_current->OnTorvoGetKof(&x, &y, &z, &st);
  status = st;
}

void TorvoResultTrampoline(char* text, int32_t) {
  if (g_current) g_current->OnTorvoResult(text);
}

}  // namespace fitting
