// Railway settings from the registry, and the small utilities of the root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <platform/registry.h>
#include <testsupport/scoped_env.h>
#include <trackbase/CqRailwayServerBase.h>

namespace {

// A registry of its own for one test.
class RegistryFolder : public testsupport::EnvFolder {
 public:
  // Built before any Settings in a test, since the settings are read when the server is
  // constructed.
  RegistryFolder() : EnvFolder("TESSMAR_REGISTRY_DIR") {}
};

// Lifts the protected setting fields into public view for the checks.
class Settings : public CqRailwayServerBase {
 public:
  using CqRailwayServerBase::AskUser;
  using CqRailwayServerBase::DebugOn;
  using CqRailwayServerBase::ExtInfoOn;
  using CqRailwayServerBase::MusicOn;
  using CqRailwayServerBase::On;
  using CqRailwayServerBase::ProfInterval;
  using CqRailwayServerBase::ShowCL;
  using CqRailwayServerBase::UseParable;
};

// The root of the railway keys; each setting sits in a subkey below it.
constexpr char kBase[] = "Software\\Ortheon\\Tessmar\\RAILWAY\\";

}  // namespace

TEST(RailwaySettings, WithoutTheRegistry) {
  RegistryFolder registry;
  Settings s;
  DT_Double speed(0.0);
  // With an empty registry the design speed falls back to 200 and every flag reads 0; a null
  // output gives 0, and ErrorKode is -1.
  EXPECT_EQ(s.DesignSpeed(&speed), 1);
  EXPECT_EQ(speed.Get(), 200.0);
  EXPECT_EQ(s.On, 0u);
  EXPECT_EQ(s.ShowCL, 0u);
  EXPECT_EQ(s.MusicOn, 0u);
  EXPECT_EQ(s.UseParable, 0u);
  EXPECT_EQ(s.DesignSpeed(nullptr), 0);
  EXPECT_EQ(s.ErrorKode(), -1);
}

TEST(RailwaySettings, ReadsNumbersOnly) {
  RegistryFolder registry;
  using platform::Hive;
  using platform::Registry;
  const std::string base = kBase;
  ASSERT_TRUE(Registry::SetDword(Hive::CurrentUser, base + "CSCALC\\AI", "On", 1));
  ASSERT_TRUE(Registry::SetDword(Hive::CurrentUser, base + "CSCALC\\AI", "AskUser", 7));
  // The lowercase path and value name must still reach ProfInterval, so the lookup cannot depend
  // on case.
  ASSERT_TRUE(Registry::SetDword(Hive::CurrentUser, base + "cscalc\\display", "profinterval", 20));
  // The full 32-bit value is kept, read unsigned.
  ASSERT_TRUE(Registry::SetDword(Hive::CurrentUser, base + "General", "DebugOn", 0xFFFFFFFFu));
  // Values that are not 32-bit numbers are not taken.
  ASSERT_TRUE(Registry::SetString(Hive::CurrentUser, base + "General", "MusicOn", "1"));
  // Binary values of 2 and 8 bytes are refused like the string, leaving their flags at 0.
  ASSERT_TRUE(Registry::SetBinary(Hive::CurrentUser, base + "TrackCon", "ExtInfoOn", {1, 0}));
  ASSERT_TRUE(Registry::SetBinary(Hive::CurrentUser, base + "TrackCon", "UseParable",
                                  {1, 0, 0, 0, 0, 0, 0, 0}));
  Settings s;
  EXPECT_EQ(s.On, 1u);
  EXPECT_EQ(s.AskUser, 7u);
  EXPECT_EQ(s.ProfInterval, 20u);
  EXPECT_EQ(s.DebugOn, 0xFFFFFFFFu);
  EXPECT_EQ(s.MusicOn, 0u);
  EXPECT_EQ(s.ExtInfoOn, 0u);
  EXPECT_EQ(s.UseParable, 0u);

  // Copies carry the settings.
  Settings copy(s);
  EXPECT_EQ(copy.AskUser, 7u);
  // The key goes before assigned is built, so that object reads no AskUser, and its 0 is what the
  // assignment copies over the 7.
  ASSERT_TRUE(Registry::DeleteKey(Hive::CurrentUser, base + "CSCALC\\AI"));
  CqRailwayServerBase assigned;
  static_cast<CqRailwayServerBase&>(copy) = assigned;
  EXPECT_EQ(copy.AskUser, 0u);
}

TEST(RailwaySettings, Interpolate) {
  CqRailwayServerBase s;
  // 100 + (60 - 100) · 25 / 100 = 90; x = 150 extrapolates past x2 to 40; equal x1 and x2 return
  // y1 rather than divide by zero.
  struct Case {
    double y1, y2, x1, x2, x, expected;
  } cases[] = {{100, 60, 0, 100, 25, 90}, {100, 60, 0, 100, 150, 40}, {5, 9, 3, 3, 77, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    DT_Double y1(c.y1), y2(c.y2), x1(c.x1), x2(c.x2), x(c.x), out(-1.0);
    EXPECT_EQ(s.Interpolate(&y1, &y2, &x1, &x2, &x, &out), 1);
    EXPECT_DOUBLE_EQ(out.Get(), c.expected);
  }
  DT_Double v(1.0);
  // A null x gives 0.
  EXPECT_EQ(s.Interpolate(&v, &v, &v, &v, nullptr, &v), 0);
}

TEST(RailwaySettings, IntersectionAndTextKey) {
  CqRailwayServerBase s;
  DT_Punkt a1(0, 0), a2(10, 0), b1(5, -5), b2(5, -1), out;
  // The lines are unbounded: the crossing lies beyond b's end.
  EXPECT_EQ(s.Intersection(&a1, &a2, &b1, &b2, &out), 1);
  EXPECT_NEAR(out.x(), 5.0, 1e-9);
  EXPECT_NEAR(out.y(), 0.0, 1e-9);
  DT_Punkt c1(0, 1), c2(10, 1);
  // Parallel lines have no crossing: 0, as for a null point.
  EXPECT_EQ(s.Intersection(&a1, &a2, &c1, &c2, &out), 0);
  EXPECT_EQ(s.Intersection(&a1, &a2, &c1, nullptr, &out), 0);

  Streng ab("AB"), high("\xE6"), mixed("A\xE6"), empty("");
  // Bytes are summed as signed char: 65 + 66 = 131, and 0xE6 counts as 230 - 256 = -26.
  EXPECT_EQ(s.StringToID(&ab), 131);
  EXPECT_EQ(s.StringToID(&high), -26);
  EXPECT_EQ(s.StringToID(&mixed), 65 - 26);
  EXPECT_EQ(s.StringToID(&empty), 0);
  EXPECT_EQ(s.StringToID(nullptr), 0);
}
