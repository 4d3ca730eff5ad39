// Normcheck and Trackbase: the requirement server and the railway servers.
#include <normcheck/CqRailReqServerBase.h>
#include <normcheck/Normcheck.h>
#include <trackbase/CqRailwayAlignmentDataBase.h>
#include <trackbase/CqRailwayAlignmentServerBase.h>
#include <trackbase/CqRailwayCatenaryServerBase.h>
#include <trackbase/CqRailwayServerBase.h>
#include <trackbase/CqRailwaySignalServerBase.h>

#include <cstring>

#include "check.h"

namespace {

// Every plain export of Normcheck once. Without a requirement file (the
// program's folder holds none) the rules answer with their codes; what
// matters here is that each is there and can be called from outside.
void CallNormcheckExports() {
  // Every export takes its numbers by address, so these locals serve both as inputs and as places
  // for answers; their starting values are only plausible track figures.
  int type = 1, h = 100, h2 = 0, dh = 20, caseNo = 1, out = 0;
  double L = 100.0, V = 80.0, R = 500.0, R1 = 500.0, R2 = 1000.0, Rv = 2000.0, A = 200.0;
  double slope = 10.0, value = 0.0, a = 0.0, b = 0.0, c = 0.0, d = 0.0;
  // type is passed by address here and by value to ReqTypeName at the end, so whatever these calls
  // leave in it is what gets named.
  ReqType(&type);
  ReadRequirements(&type);
  WriteRequirements();
  // The results of these rule calls are not checked; only Test and ReqTypeName are.
  MinLengthWRTSpeed(&L, &V);
  MinLengthWRTRadCant(&L, &R, &V, &h);
  MinLengthWRTCant(&L, &h);
  LengthWRTSpeedDCant(&L, &V, &dh);
  MaxSpeedWRTLen(&V, &L);
  MaxSpeedWRTLenDCant(&V, &L, &dh);
  MaxSpeedWRTDCant(&V, &R, &h);
  MaxSpeedWRTRad(&V, &R1, &R2);
  MaxSpeedWRTLenM(&V, &L);
  MaxSpeedWRTYRad(&V, &Rv);
  SpeedWRTLenRadCant(&V, &L, &R, &h);
  MaxSpeedWRTDSlope(&V, &slope);
  MaxHRadius(&R, &h);
  MaxHRadiusWRTMaxCant(&R, &h);
  MaxHRadiusWRTCantAndMaxSpeed(&R, &V, &h);
  ResHRadius(&R, &R1, &R2);
  MinYRadiusSwitch(&Rv);
  MinYRadius(&Rv, &V);
  MinDistToSwitchFromCP(&value);
  MinDistToVerticalCurvesFromCP(&value);
  MaxCant(&h);
  MaxCantWRTRadius(&h, &R);
  MaxCantWRTRadiusVg(&h, &R, &V);
  MaxCantWRTRadiusSpeedImax(&h, &R, &V);
  CantWRTLengthRadiusSpeed(&h, &L, &R, &V);
  CantWRTLengthSpeed(&h, &L, &V);
  CantWRTLength(&h, &L);
  MaxDecidingSlope(&value);
  SetDimSpeed(&V);
  GetVg(&out);
  // Both trailing pointer arguments are passed as null.
  CalculateHor(&caseNo, &h, &h2, &R1, &R2, &A, &L, &V, nullptr, nullptr);
  CalculateVert(&caseNo, &a, &b, &c, &d);
  Dump();
  Check(Test() == 1, "Test");
  Check(ReqTypeName(type) != nullptr, "ReqTypeName");
  // Writable arrays rather than string literals, since a literal cannot bind to a non-const char*.
  char file[] = "JERNSERV.INI", section[] = "Requirements";
  SetFileAndSection(file, section);
  GetCantRounding();
}

}  // namespace

// The plain exports run first, then each server class is created, has one method called and is
// deleted through NewCallDelete.
void UseRules() {
  CallNormcheckExports();
  NewCallDelete(
      new CqRailReqServerBase(), [](CqRailReqServerBase& o) { return o.WriteRequirements() == 1; },
      "CqRailReqServerBase");
  NewCallDelete(
      new CqRailwayServerBase(), [](CqRailwayServerBase& o) { return o.KlasseNavn() != nullptr; },
      "CqRailwayServerBase");
  NewCallDelete(
      new CqRailwayAlignmentServerBase(),
      [](CqRailwayAlignmentServerBase& o) {
        // width is left default-constructed; the lambda returns true whatever Bredde does, so only
        // that the call returns is tested.
        DT_Double gradient(0.0), height(1.0), width;
        o.Bredde(&gradient, &height, &width);
        return true;
      },
      "CqRailwayAlignmentServerBase");
  NewCallDelete(
      new CqRailwayCatenaryServerBase(),
      [](CqRailwayCatenaryServerBase& o) { return o.KNT_SpennMaxA() != nullptr; },
      "CqRailwayCatenaryServerBase");
  NewCallDelete(
      new CqRailwaySignalServerBase(),
      [](CqRailwaySignalServerBase& o) { return o.SIG_MinDistToSwitch() != nullptr; },
      "CqRailwaySignalServerBase");
  NewCallDelete(
      new CqRailwayAlignmentElement(),
      [](CqRailwayAlignmentElement& o) { return o.Lengde() != nullptr; },
      "CqRailwayAlignmentElement");
  // Antall must count the one element added with LeggTil.
  NewCallDelete(
      new CqRailwayAlignmentDataList(1),
      [](CqRailwayAlignmentDataList& o) {
        o.LeggTil(new CqRailwayAlignmentElement());
        return o.Antall() == 1;
      },
      "CqRailwayAlignmentDataList");
  // Constructed with a null pointer and 0; only its class name is asked for.
  NewCallDelete(
      new CqRailwayAlignmentDataBase(nullptr, 0),
      [](CqRailwayAlignmentDataBase& o) { return o.KlasseNavn() != nullptr; },
      "CqRailwayAlignmentDataBase");
}
