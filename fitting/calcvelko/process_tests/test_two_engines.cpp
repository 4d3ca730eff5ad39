// ZolkDLL and CalcVelko loaded into one process, as the line-fit plug-in
// loads them: CalcVelko runs its own copy of the alignment engine through
// its own hooks, so ZolkDLL's wrapper sees nothing of CalcVelko's runs and
// each keeps its own working storage.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/testing/zolk_engine.h>
#include <fitting/testing/velko_feeder.h>
#include <testsupport/survey_generator.h>

namespace {

std::vector<std::string> Fit(testsupport::VelkoFeeder& f) {
  const auto r = f.Run();
  EXPECT_EQ(r.status, 0);
  return f.lines;
}

TEST(TwoEngines, CalcVelkoRunsItsOwnEngineCopy) {
  for (const char* lib : {CALCVELKO_LIBRARY, ZOLKDLL_LIBRARY}) {
    SCOPED_TRACE(lib);
    void* h = dlopen(lib, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(h, nullptr) << "the test links both libraries";
    for (const char* sym :
         {"_ZN4zolk12ZolkCallNrsiEPciRi", "_ZN4zolk14ZolkInitCommonEv", "_ZN4zolk10ZolkDriverEi"})
      EXPECT_EQ(dlsym(h, sym), nullptr) << sym;
    dlclose(h);
  }

  testsupport::ZolkFeeder zolk;  // ZolkDLL's current wrapper object
  ASSERT_TRUE(zolk.LoadTexts(testsupport::ZolkTextFile()));
  testsupport::VelkoFeeder velko;
  testsupport::SurveyOptions o;
  o.spacing = 2;
  for (const auto& p : testsupport::GenerateSurvey(testsupport::SBend(400, 150, 200, 60), o))
    velko.points.push_back({p.x, p.y, p.z});

  // CalcVelko's run calls its engine copy many times; ZolkDLL's wrapper is
  // asked for nothing.
  const std::vector<std::string> lines = Fit(velko);
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(zolk.nrsiCalls, 0);
  EXPECT_TRUE(zolk.results.empty());
  double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
  velko.GetVelkoCoord(5, &a1, &b1, &a2, &b2);

  // ZolkDLL's run leaves CalcVelko's element ends as they were.
  zolk.Run(lines);
  std::vector<testsupport::ZolkResultElement> elements;
  std::string why;
  ASSERT_TRUE(testsupport::ReadResultElements(zolk.results, elements, &why)) << why;
  EXPECT_TRUE(testsupport::CheckAlignment(elements));
  const std::vector<std::string> first = zolk.results;
  double c1 = 0, d1 = 0, c2 = 0, d2 = 0;
  velko.GetVelkoCoord(5, &c1, &d1, &c2, &d2);
  EXPECT_EQ(c1, a1);
  EXPECT_EQ(d2, b2);

  // Interleaved runs repeat their results.
  EXPECT_EQ(Fit(velko), lines);
  zolk.Run(lines);
  EXPECT_EQ(zolk.results, first);
}

}  // namespace
