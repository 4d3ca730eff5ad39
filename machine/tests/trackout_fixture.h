#pragma once
// The hand-made fixture of the track machine export tests: a straight, a
// transition, an arc of radius 500, a transition and a straight (stations
// 0 to 340), cants of 80 mm on the curve, a four-vertex profile with a
// vertical curve of radius 2000 at station 60 and a plain vertex at 300, and
// the expected files worked out by hand in testdata/machine (see its
// README.md for where each number comes from).
#include <cmath>
#include <string>

#include <base/DT_Double.h>
#include <base/DT_PointList.h>
#include <base/DT_Punkt.h>
#include <base/QS_LinjePaalegg.h>
#include <base/WinQds.h>
#include <geometry/CqPolyLine.h>
#include <platform/files.h>
#include <survey/TierTabElementSporop.h>

namespace machine::testing {

inline std::string Golden(const char* name) {
  std::string text;
  platform::ReadFileContents((std::string(TESSMAR_TESTDATA_DIR) + "/machine/" + name).c_str(),
                             &text);
  return text;
}

inline std::string FileText(const std::string& path) {
  std::string text;
  platform::ReadFileContents(path.c_str(), &text);
  return text;
}

inline int LastCode() { return WINQDS00_ErrCode(-9999); }

constexpr double kPi = 3.14159265358979323846;

// One element of the fixture: points, radii, stations and the start cant.
inline TierTabElementSporop* Element(double x1, double y1, double x2, double y2, double r1,
                                     double r2, double sta1, double sta2, double cant) {
  auto* e = new TierTabElementSporop();
  DT_Punkt s(x1, y1, 0.0), en(x2, y2, 0.0);
  e->StartPoint(&s);
  e->EndPoint(&en);
  DT_Double a(r1), b(r2), l(sta2 - sta1), s1(sta1), s2(sta2);
  e->StartRadius(&a);
  e->EndRadius(&b);
  e->Length(&l);
  e->StartSTA(&s1);
  e->EndSTA(&s2);
  if (r1 != r2) {
    // A clothoid: A^2 = R L.
    DT_Double parameter(std::sqrt(std::fabs(r1 != 0.0 ? r1 : r2) * (sta2 - sta1)));
    e->TransParameter(&parameter);
  }
  e->startCant.Init(cant);
  return e;
}

// The tangent points of the fixture's plan (x north, y east: a right-hand
// curve, the arc's centre at (119.998933381, 500.133325714)).
inline void BuildAlignment(CqPolyLine& line) {
  line.AddElement(Element(0.0, 0.0, 100.0, 0.0, 0.0, 0.0, 0.0, 100.0, 0.0));
  line.AddElement(Element(100.0, 0.0, 139.993600474, 0.533272384, 0.0, 500.0, 100.0, 140.0, 0.0));
  line.AddElement(Element(139.993600474, 0.533272384, 199.658036688, 6.519684026, 500.0, 500.0,
                          140.0, 200.0, 80.0));
  line.AddElement(Element(199.658036688, 6.519684026, 238.960372708, 13.942543428, 500.0, 0.0,
                          200.0, 240.0, 80.0));
  line.AddElement(Element(238.960372708, 13.942543428, 336.967030492, 33.809476508, 0.0, 0.0, 240.0,
                          340.0, 0.0));
}

inline void BuildProfile(QS_LinjePaalegg& profile) {
  profile.LeggTil(new DT_Punkt(0.0, 10.0, 0.0));
  profile.LeggTil(new DT_Punkt(60.0, 10.6, 2000.0));
  profile.LeggTil(new DT_Punkt(300.0, 8.2, 0.0));
  profile.LeggTil(new DT_Punkt(340.0, 8.6, 0.0));
}

// The user points of the fixture's LFU side file: a KP and a bridge in the
// section, a point beyond it and a line that does not read.
// Ten measured points (x, y, z): on the first straight, on the arc and on
// the last straight, the last one beyond the section's end at 330.
constexpr double kMeasured[10][3] = {{5.0, 0.004, 10.047},
                                     {20.0, 0.010, 10.180},
                                     {60.0, 0.020, 10.480},
                                     {90.0, -0.025, 10.310},
                                     {149.981656189, 1.021077340, 9.690},
                                     {169.914843037, 2.639203108, 9.530},
                                     {189.770909332, 5.022356960, 9.305},
                                     {258.560512249, 17.921810443, 8.590},
                                     {317.368678975, 29.821388893, 8.420},
                                     {332.066498934, 32.817109920, 8.550}};

inline void BuildPoints(DT_PointList& points) {
  for (const auto& p : kMeasured) points.LeggTil(new DT_Punkt(p[0], p[1], p[2]));
}

constexpr const char* kUserPoints = "150.0 KP\r\n170.25 Bru1\r\n900 Utenfor\r\nabc def\r\n";

}  // namespace machine::testing
