// The plain exports over the library's one requirement server.
#include <normcheck/CqRailReqServerBase.h>
#include <normcheck/Normcheck.h>

#include "RulesInternal.h"
#include "SharedServer.h"

namespace {

// Built at load with no requirement type chosen.
CqRailReqServerBase g_server(CqRailReqServerBase::kNoType);

// Defaults of CalculateHor's optional cant base (m) and equilibrium constant.
constexpr double kDefaultCantBase = 1.505;
// CalculateHor sets both constants on the shared server on every call. A call with a NULL cant
// base or k therefore resets them to these values rather than keeping the previous call's values.
constexpr double kDefaultEquilibriumConstant = 11.8;

// A caller's double as a value object: an input starts with the caller's
// value, an output with 0; Back writes the value to the caller.
class DoubleArg : public DT_Double {
 public:
  // An output starts at 0, so the caller's pointer is not read and a stale value never reaches the
  // rule.
  explicit DoubleArg(double* p, bool output = false) : DT_Double(output ? 0.0 : *p), p_(p) {}
  // Back writes inputs too, so the caller's input variables receive whatever value the rule left
  // in the wrapper.
  void Back() { *p_ = Get(); }

 private:
  double* p_;
};

class IntArg : public DT_Int {
 public:
  explicit IntArg(int* p, bool output = false) : DT_Int(output ? 0 : *p), p_(p) {}
  void Back() { *p_ = Get(); }

 private:
  int* p_;
};

constexpr bool kOut = true;

// Writes every wrapped value back and returns the rule's result.
template <typename... W>
int Back(int result, W&... wrapped) {
  (wrapped.Back(), ...);
  // The fold expression calls Back on each wrapper from left to right, after the rule's call has
  // finished, since its result is an argument.
  return result;
}

}  // namespace

// Gives other files access to this same object, so the type and values loaded through these
// exports are the ones every rule sees.
CqRailReqServerBase& normcheck::SharedServer() { return g_server; }

extern "C" {

// Like the exports below, it rejects any NULL pointer with -1 before touching the server.
int ReqType(int* type) {
  if (!type) return -1;
  return g_server.ReqType(*type);
}

// Passing kNoType re-reads the file using the type stored earlier.
int ReadRequirements(int* type) {
  if (!type) return -1;
  return g_server.ReadRequirements(*type);
}

int WriteRequirements() { return g_server.WriteRequirements(); }

int MinLengthWRTSpeed(double* L, double* V) {
  if (!L || !V) return -1;
  // L is an output starting at 0 and V is an input. Both are written back after the rule returns,
  // along with its result.
  DoubleArg l(L, kOut), v(V);
  return Back(g_server.MinLengthWRTSpeed(&l, &v), l, v);
}

int MinLengthWRTRadCant(double* L, double* R, double* V, int* h) {
  if (!L || !R || !V || !h) return -1;
  DoubleArg l(L, kOut), r(R), v(V);
  IntArg c(h);
  return Back(g_server.MinLengthWRTRadCant(&l, &r, &v, &c), l, r, v, c);
}

int MinLengthWRTCant(double* L, int* h) {
  if (!L || !h) return -1;
  DoubleArg l(L, kOut);
  IntArg c(h);
  return Back(g_server.MinLengthWRTCant(&l, &c), l, c);
}

int LengthWRTSpeedDCant(double* L, double* V, int* dh) {
  if (!L || !V || !dh) return -1;
  DoubleArg l(L, kOut), v(V);
  IntArg d(dh);
  return Back(g_server.LengthWRTSpeedDCant(&l, &v, &d), l, v, d);
}

int MaxSpeedWRTLen(double* V, double* L) {
  if (!V || !L) return -1;
  DoubleArg v(V, kOut), l(L);
  return Back(g_server.MaxSpeedWRTLen(&v, &l), v, l);
}

int MaxSpeedWRTLenDCant(double* V, double* L, int* dh) {
  if (!V || !L || !dh) return -1;
  DoubleArg v(V, kOut), l(L);
  IntArg d(dh);
  return Back(g_server.MaxSpeedWRTLenDCant(&v, &l, &d), v, l, d);
}

int MaxSpeedWRTDCant(double* V, double* R, int* h) {
  if (!V || !R || !h) return -1;
  DoubleArg v(V, kOut), r(R);
  IntArg c(h);
  // The fourth argument of the server's rule is fixed at 0 and cannot be set by callers.
  return Back(g_server.MaxSpeedWRTDCant(&v, &r, &c, 0), v, r, c);
}

int MaxSpeedWRTRad(double* V, double* R1, double* R2) {
  if (!V || !R1 || !R2) return -1;
  DoubleArg v(V, kOut), r1(R1), r2(R2);
  return Back(g_server.MaxSpeedWRTRad(&v, &r1, &r2), v, r1, r2);
}

int MaxSpeedWRTLenM(double* V, double* L) {
  if (!V || !L) return -1;
  DoubleArg v(V, kOut), l(L);
  return Back(g_server.MaxSpeedWRTLenM(&v, &l), v, l);
}

int MaxSpeedWRTYRad(double* V, double* Rv) {
  if (!V || !Rv) return -1;
  DoubleArg v(V, kOut), r(Rv);
  return Back(g_server.MaxSpeedWRTYRad(&v, &r), v, r);
}

int SpeedWRTLenRadCant(double* V, double* L, double* R, int* h) {
  if (!V || !L || !R || !h) return -1;
  DoubleArg v(V, kOut), l(L), r(R);
  IntArg c(h);
  return Back(g_server.SpeedWRTLenRadCant(&v, &l, &r, &c), v, l, r, c);
}

int MaxSpeedWRTDSlope(double* V, double* slope) {
  if (!V || !slope) return -1;
  DoubleArg v(V, kOut), s(slope);
  return Back(g_server.MaxSpeedWRTDSlope(&v, &s), v, s);
}

int MaxHRadius(double* R, int* h) {
  if (!R || !h) return -1;
  DoubleArg r(R, kOut);
  IntArg c(h);
  return Back(g_server.MaxHRadius(&r, &c), r, c);
}

int MaxHRadiusWRTMaxCant(double* R, int* h) {
  if (!R || !h) return -1;
  DoubleArg r(R, kOut);
  IntArg c(h);
  return Back(g_server.MaxHRadiusWRTMaxCant(&r, &c), r, c);
}

int MaxHRadiusWRTCantAndMaxSpeed(double* R, double* V, int* h) {
  if (!R || !V || !h) return -1;
  DoubleArg r(R, kOut), v(V);
  IntArg c(h);
  return Back(g_server.MaxHRadiusWRTCantAndMaxSpeed(&r, &v, &c), r, v, c);
}

int ResHRadius(double* R, double* R1, double* R2) {
  if (!R || !R1 || !R2) return -1;
  DoubleArg r(R, kOut), r1(R1), r2(R2);
  return Back(g_server.ResHRadius(&r, &r1, &r2), r, r1, r2);
}

int MinYRadiusSwitch(double* Rv) {
  if (!Rv) return -1;
  DoubleArg r(Rv, kOut);
  return Back(g_server.MinYRadiusSwitch(&r), r);
}

int MinYRadius(double* Rv, double* V) {
  if (!Rv || !V) return -1;
  DoubleArg r(Rv, kOut), v(V);
  return Back(g_server.MinYRadius(&r, &v), r, v);
}

int MinDistToSwitchFromCP(double* out) {
  if (!out) return -1;
  DoubleArg o(out, kOut);
  return Back(g_server.MinDistToSwitchFromCP(&o), o);
}

int MinDistToVerticalCurvesFromCP(double* out) {
  if (!out) return -1;
  DoubleArg o(out, kOut);
  return Back(g_server.MinDistToVerticalCurvesFromCP(&o), o);
}

int MaxCant(int* h) {
  if (!h) return -1;
  IntArg c(h, kOut);
  return Back(g_server.MaxCant(&c), c);
}

int MaxCantWRTRadius(int* h, double* R) {
  if (!h || !R) return -1;
  IntArg c(h, kOut);
  DoubleArg r(R);
  return Back(g_server.MaxCantWRTRadius(&c, &r), c, r);
}

int MaxCantWRTRadiusVg(int* h, double* R, double* V) {
  if (!h || !R) return -1;
  IntArg c(h, kOut);
  DoubleArg r(R);
  // V is optional here. When it is NULL, the server gets nullptr and only h and R are written
  // back.
  if (!V) return Back(g_server.MaxCantWRTRadiusVg(&c, &r, nullptr), c, r);
  DoubleArg v(V);
  return Back(g_server.MaxCantWRTRadiusVg(&c, &r, &v), c, r, v);
}

int MaxCantWRTRadiusSpeedImax(int* h, double* R, double* V) {
  if (!h || !R || !V) return -1;
  IntArg c(h, kOut);
  DoubleArg r(R), v(V);
  return Back(g_server.MaxCantWRTRadiusSpeedImax(&c, &r, &v), c, r, v);
}

int CantWRTLengthRadiusSpeed(int* h, double* L, double* R, double* V) {
  if (!h || !L || !R || !V) return -1;
  IntArg c(h, kOut);
  DoubleArg l(L), r(R), v(V);
  return Back(g_server.CantWRTLengthRadiusSpeed(&c, &l, &r, &v), c, l, r, v);
}

int CantWRTLengthSpeed(int* h, double* L, double* V) {
  if (!h || !L || !V) return -1;
  IntArg c(h, kOut);
  DoubleArg l(L), v(V);
  return Back(g_server.CantWRTLengthSpeed(&c, &l, &v), c, l, v);
}

int CantWRTLength(int* h, double* L) {
  if (!h || !L) return -1;
  IntArg c(h, kOut);
  DoubleArg l(L);
  return Back(g_server.CantWRTLength(&c, &l), c, l);
}

int MaxDecidingSlope(double* out) {
  if (!out) return -1;
  DoubleArg o(out, kOut);
  return Back(g_server.MaxDecidingSlope(&o), o);
}

int SetDimSpeed(double* V) {
  if (!V) return -1;
  DoubleArg v(V);
  // V is only read; it is not written back to the caller.
  return g_server.SetDimSpeed(&v);
}

int GetVg(int* out) {
  // Unlike the other exports, a NULL pointer gives 0. *out is written only when the server returns
  // 1.
  if (!out) return 0;
  DT_Int vg;
  const int r = g_server.GetVg(&vg);
  if (r == 1) *out = vg.Get();
  return r;
}

int CalculateHor(int* caseNo, int* h1, int* h2, double* R1, double* R2, double* A, double* L,
                 double* V, double* cantBase, double* k) {
  if (!caseNo || !h1 || !h2 || !R1 || !R2 || !A || !L || !V) return -1;
  // Example: cantBase NULL gives 1.505 m, which truncates to 1505 mm, the server's default cant
  // base. If the conversion fails, the call returns -2 before any server state changes.
  double base = cantBase ? *cantBase : kDefaultCantBase;
  int baseMm = 0;
  if (!normcheck::TruncateToInt(base * 1000.0, &baseMm)) return -2;
  IntArg c1(h1), c2(h2);
  // b wraps the local copy of the cant base and is left out of Back, so the caller's *cantBase is
  // never written.
  DoubleArg r1(R1), r2(R2), a(A), l(L), v(V), b(&base);
  // These settings persist on the shared server after the call returns.
  g_server.SetCantBase(baseMm);
  g_server.SetEquilibriumConstant(k ? *k : kDefaultEquilibriumConstant);
  // Passing a copy lets the rule change the case number, and the caller then receives the new
  // value.
  int caseCopy = *caseNo;
  const int r = g_server.CalculateHor(&caseCopy, &c1, &c2, &r1, &r2, &a, &l, &v, &b);
  *caseNo = caseCopy;
  return Back(r, c1, c2, r1, r2, a, l, v);
}

int CalculateVert(int* caseNo, double* a, double* b, double* c, double* d) {
  if (!caseNo || !a || !b || !c || !d) return -1;
  DoubleArg wa(a), wb(b), wc(c), wd(d);
  int caseCopy = *caseNo;
  const int r = g_server.CalculateVert(&caseCopy, &wa, &wb, &wc, &wd);
  *caseNo = caseCopy;
  return Back(r, wa, wb, wc, wd);
}

int Dump() { return g_server.Dump(); }

// Returns 1 without calling the server's Test.
int Test() { return 1; }

// Static and independent of server state; unnamed types give "".
const char* ReqTypeName(int type) { return CqRailReqServerBase::ReqTypeName(type); }

int SetFileAndSection(char* file, char* section) {
  return g_server.SetFileAndSection(file, section);
}

// The value from the last successful read of CantRounding, or the default of 5 when no read has
// set it.
int GetCantRounding() { return g_server.GetCantRounding(); }

}  // extern "C"
