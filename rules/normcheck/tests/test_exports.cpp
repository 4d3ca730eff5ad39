// The plain exports over the library's one requirement server.
#include <gtest/gtest.h>

#include <string>

#include <normcheck/Normcheck.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/capture_trace.h>

#include "SharedServer.h"
#include "normcheck_test.h"

using normcheck_test::FixtureFolder;
using normcheck_test::IniFolder;
using normcheck_test::RequirementFolder;

namespace {

// Reads set 1 of the fixture into the shared server and sets the
// dimensioning speed.
void ReadFixture(double dimSpeed = 120.0) {
  int type = 1;
  ASSERT_EQ(ReadRequirements(&type), 1);
  ASSERT_EQ(SetDimSpeed(&dimSpeed), 1);
}

}  // namespace

// The fixture folder is chosen first because `ReadFixture` reads set 1 from it. Each output below
// starts at a value that cannot be the answer, so a match proves the export wrote it back.
TEST(Exports, RulesWriteEveryValueBack) {
  RequirementFolder folder(FixtureFolder());
  ReadFixture();
  double L = -5.0, V = 100.0;
  // For a speed of 100 the minimum length comes back as 60 in `L`, replacing the -5 it started
  // with.
  EXPECT_EQ(MinLengthWRTSpeed(&L, &V), 1);
  EXPECT_DOUBLE_EQ(L, 60.0);

  double R = 600.0;
  int h = 100;
  // The speed argument is also the output: `V` goes in as 100 and comes back as the maximum speed
  // for R = 600 and h = 100, about 100.8.
  EXPECT_EQ(MaxSpeedWRTDCant(&V, &R, &h), 1);
  EXPECT_NEAR(V, 100.8, 0.05);

  int cant = -1;
  // Set 1 has hmax = 150, and `MaxCant` writes it back.
  EXPECT_EQ(MaxCant(&cant), 1);
  EXPECT_EQ(cant, 150);
  // Without a speed the smaller of Vg (80) and the dimensioning speed counts.
  R = 500.0;
  // The speed pointer may be null here, and the call still succeeds.
  EXPECT_EQ(MaxCantWRTRadiusVg(&cant, &R, nullptr), 1);
  // Worked number: 11.8 * 6400 / 500 = 151.04, plus 50 gives 201.04, and the int cast truncates it
  // to 201.
  EXPECT_EQ(cant, static_cast<int>(50 + 11.8 * 6400 / 500));

  int vg = 0;
  // `GetVg` reports a null pointer with 0, not with the -1 the other exports use.
  EXPECT_EQ(GetVg(nullptr), 0);
  EXPECT_EQ(GetVg(&vg), 1);
  EXPECT_EQ(vg, 80);
  // `GetCantRounding` returns its value directly instead of writing through a pointer.
  EXPECT_EQ(GetCantRounding(), 10);

  double a = 1.0, b = 2.0, c = 3.0, d = 4.0;
  int kind = 7;
  // `CalculateVert` returns 1 here yet leaves `kind` and `d` exactly as they were passed in.
  EXPECT_EQ(CalculateVert(&kind, &a, &b, &c, &d), 1);
  EXPECT_EQ(kind, 7);
  EXPECT_EQ(d, 4.0);

  double out = 0.0;
  EXPECT_EQ(MinYRadiusSwitch(&out), 1);
  EXPECT_EQ(out, 10000.0);
  EXPECT_EQ(MaxDecidingSlope(&out), 1);
  EXPECT_EQ(out, 25.0);
}

// The section has every key, but `c` is 0; with this set `MinYRadius` fails.
TEST(Exports, AFailedRuleWritesZero) {
  IniFolder ini(
      "[New tracks normal]\nhmax=150\na=0.5\nb=0.6\nc=0\nn=400\nVg=80\ndImax=55\n"
      "Imax=600 100\ndDmax=160 46\nEmax=600 50\n");
  int type = 1;
  ASSERT_EQ(ReadRequirements(&type), 1);
  double Rv = 7.0, V = 100.0;
  // On failure, -2 is returned and 0 is written to the result, while the speed argument keeps its
  // input.
  EXPECT_EQ(MinYRadius(&Rv, &V), -2);
  EXPECT_EQ(Rv, 0.0);
  EXPECT_EQ(V, 100.0);
}

// Any null pointer that an export needs makes it return -1 before it writes through the other
// pointers. `SetFileAndSection` is the exception and returns 0.
TEST(Exports, NullPointersWriteNothing) {
  double x = 5.0;
  int i = 5;
  EXPECT_EQ(ReqType(nullptr), -1);
  EXPECT_EQ(ReadRequirements(nullptr), -1);
  EXPECT_EQ(MinLengthWRTSpeed(&x, nullptr), -1);
  EXPECT_EQ(MinLengthWRTRadCant(&x, &x, &x, nullptr), -1);
  EXPECT_EQ(MaxSpeedWRTDCant(nullptr, &x, &i), -1);
  EXPECT_EQ(SpeedWRTLenRadCant(&x, nullptr, &x, &i), -1);
  EXPECT_EQ(MaxCantWRTRadiusVg(&i, nullptr, &x), -1);
  EXPECT_EQ(CantWRTLength(nullptr, &x), -1);
  EXPECT_EQ(SetDimSpeed(nullptr), -1);
  EXPECT_EQ(CalculateVert(&i, &x, &x, nullptr, &x), -1);
  EXPECT_EQ(CalculateHor(&i, &i, &i, &x, &x, &x, &x, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(x, 5.0);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(SetFileAndSection(nullptr, nullptr), 0);
}

// `CalculateHor` uses the shared server, so its effect on that server's cant base and equilibrium
// constant can be checked directly.
TEST(Exports, CalculateHorDefaultsStayInTheServer) {
  RequirementFolder folder(FixtureFolder());
  ReadFixture();
  CqRailReqServerBase& server = normcheck::SharedServer();
  server.SetCantBase(1);
  server.SetEquilibriumConstant(1.0);

  int kind = 2, h1 = 100, h2 = 0;
  // The sentinel values for `L` and `V` show which outputs the call overwrites.
  double R1 = 600.0, R2 = 0.0, A = 0.0, L = -999999.0, V = 999999.0;
  // With both base and constant pointers null, it returns 4 and resets the server to 1505 and
  // 11.8, undoing the 1 and 1.0 set just above.
  EXPECT_EQ(CalculateHor(&kind, &h1, &h2, &R1, &R2, &A, &L, &V, nullptr, nullptr), 4);
  EXPECT_EQ(V, 100.0);
  EXPECT_EQ(h1, 100);
  EXPECT_EQ(server.GetCantBase(), 1505);
  EXPECT_DOUBLE_EQ(server.GetEquilibriumConstant(), 11.8);

  double base = 1.435, k = 12.5;
  V = 999999.0;
  L = 999999.0;
  // A base given in metres (1.435) is stored in millimetres (1435), together with the given
  // constant. The return value is 5, and the caller's `base` stays unchanged.
  EXPECT_EQ(CalculateHor(&kind, &h1, &h2, &R1, &R2, &A, &L, &V, &base, &k), 5);
  EXPECT_EQ(server.GetCantBase(), 1435);
  EXPECT_DOUBLE_EQ(server.GetEquilibriumConstant(), 12.5);
  EXPECT_EQ(base, 1.435);

  // A cant base that an int cannot hold in mm: nothing is written.
  base = 1e12;
  V = 999999.0;
  EXPECT_EQ(CalculateHor(&kind, &h1, &h2, &R1, &R2, &A, &L, &V, &base, &k), -2);
  EXPECT_EQ(V, 999999.0);
  EXPECT_EQ(server.GetCantBase(), 1435);
}

// `SetFileAndSection` selects type 999, the custom file and section. Even though `type` asks for
// 999, `ReadRequirements` reads the "Mine" section.
TEST(Exports, TypesFilesAndTheRest) {
  testsupport::TempDir dir;
  Skriv(dir.File("custom.ini"),
        "[Mine]\nhmax=90\na=0.5\nb=0.6\nc=12.5\nn=400\nVg=80\ndImax=55\n"
        "Imax=600 100\ndDmax=160 46\nEmax=600 50\nCantRounding=1\n");
  std::string file = dir.File("custom.ini");
  std::string section = "Mine";
  ASSERT_EQ(SetFileAndSection(file.data(), section.data()), 1);
  int type = 999;
  EXPECT_EQ(ReadRequirements(&type), 1);
  int cant = 0;
  EXPECT_EQ(MaxCant(&cant), 1);
  EXPECT_EQ(cant, 90);
  EXPECT_EQ(GetCantRounding(), 1);

  type = 3;
  EXPECT_EQ(ReqType(&type), 1);
  // Type 7 has no name, and neither does an unknown type; both give an empty string.
  EXPECT_STREQ(ReqTypeName(4), "Existing tracks 1b");
  EXPECT_STREQ(ReqTypeName(7), "");
  EXPECT_STREQ(ReqTypeName(999), "");
  EXPECT_EQ(WriteRequirements(), 1);
  // Inside a TEST body, the bare name `Test` refers to the gtest fixture base class, so `::` is
  // needed to reach the global export.
  EXPECT_EQ(::Test(), 1);

  RequirementFolder folder(FixtureFolder());
  testsupport::CaptureTrace trace;
  // After the folder switches back to the fixture, `Dump` succeeds and writes no trace lines.
  EXPECT_EQ(Dump(), 1);
  EXPECT_TRUE(trace.Lines().empty());
  EXPECT_EQ(MaxCant(&cant), 1);
  EXPECT_EQ(cant, 150);  // Dump read set 3 again
}
