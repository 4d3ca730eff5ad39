#pragma once
// The plain exports of the requirement rules, for callers that look them up
// by name: each works on the library's one requirement server (type -1 at
// load). Every argument is a pointer except ReqTypeName's; inputs are copied
// into value objects, the rule runs, and every value (inputs included) is
// written back, so an output receives 0 when the rule fails before writing
// it. A NULL pointer that is not optional gives -1 and writes nothing.
#include <normcheck/normcheck_export.h>

extern "C" {
NORMCHECK_API int ReqType(int* type);
NORMCHECK_API int ReadRequirements(int* type);
NORMCHECK_API int WriteRequirements();
NORMCHECK_API int MinLengthWRTSpeed(double* L, double* V);
NORMCHECK_API int MinLengthWRTRadCant(double* L, double* R, double* V, int* h);
NORMCHECK_API int MinLengthWRTCant(double* L, int* h);
NORMCHECK_API int LengthWRTSpeedDCant(double* L, double* V, int* dh);
NORMCHECK_API int MaxSpeedWRTLen(double* V, double* L);
NORMCHECK_API int MaxSpeedWRTLenDCant(double* V, double* L, int* dh);
NORMCHECK_API int MaxSpeedWRTDCant(double* V, double* R, int* h);
NORMCHECK_API int MaxSpeedWRTRad(double* V, double* R1, double* R2);
NORMCHECK_API int MaxSpeedWRTLenM(double* V, double* L);
NORMCHECK_API int MaxSpeedWRTYRad(double* V, double* Rv);
NORMCHECK_API int SpeedWRTLenRadCant(double* V, double* L, double* R, int* h);
NORMCHECK_API int MaxSpeedWRTDSlope(double* V, double* slope);
NORMCHECK_API int MaxHRadius(double* R, int* h);
NORMCHECK_API int MaxHRadiusWRTMaxCant(double* R, int* h);
NORMCHECK_API int MaxHRadiusWRTCantAndMaxSpeed(double* R, double* V, int* h);
NORMCHECK_API int ResHRadius(double* R, double* R1, double* R2);
NORMCHECK_API int MinYRadiusSwitch(double* Rv);
NORMCHECK_API int MinYRadius(double* Rv, double* V);
NORMCHECK_API int MinDistToSwitchFromCP(double* out);
NORMCHECK_API int MinDistToVerticalCurvesFromCP(double* out);
NORMCHECK_API int MaxCant(int* h);
NORMCHECK_API int MaxCantWRTRadius(int* h, double* R);
// V may be NULL: the smaller of Vg and the dimensioning speed counts.
NORMCHECK_API int MaxCantWRTRadiusVg(int* h, double* R, double* V);
NORMCHECK_API int MaxCantWRTRadiusSpeedImax(int* h, double* R, double* V);
NORMCHECK_API int CantWRTLengthRadiusSpeed(int* h, double* L, double* R, double* V);
NORMCHECK_API int CantWRTLengthSpeed(int* h, double* L, double* V);
NORMCHECK_API int CantWRTLength(int* h, double* L);
NORMCHECK_API int MaxDecidingSlope(double* out);
NORMCHECK_API int SetDimSpeed(double* V);
// 0 for NULL.
NORMCHECK_API int GetVg(int* out);
// cantBase (m, default 1.505) and k (default 11.8) may be NULL; both stay in
// the server for the rules that follow.
NORMCHECK_API int CalculateHor(int* caseNo, int* h1, int* h2, double* R1, double* R2, double* A,
                               double* L, double* V, double* cantBase, double* k);
NORMCHECK_API int CalculateVert(int* caseNo, double* a, double* b, double* c, double* d);
NORMCHECK_API int Dump();
NORMCHECK_API int Test();
NORMCHECK_API const char* ReqTypeName(int type);
NORMCHECK_API int SetFileAndSection(char* file, char* section);
NORMCHECK_API int GetCantRounding();
}
