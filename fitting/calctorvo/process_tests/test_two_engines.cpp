// ZolkDLL and CalcTorvo loaded into one process, as the transition-curve
// plug-in loads them: CalcTorvo compiles in the engine routines it uses,
// hidden, so neither library can bind the other's calls or share its
// working storage.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/testing/zolk_engine.h>
#include <fitting/testing/torvo_feeder.h>
#include <testsupport/survey_generator.h>

namespace {

std::vector<std::string> Fit(testsupport::TorvoFeeder& f, double limit) {
  const auto design = testsupport::StraightArcStraight(400, 120, 150, 0);
  testsupport::SurveyOptions o;
  o.spacing = 2;
  o.noise = 0.001;
  f.points.clear();
  for (const auto& p : testsupport::GenerateSurvey(design, o)) f.points.push_back({p.x, p.y, 0});
  f.Run(1, 30.0, 0.01, limit);
  return f.lines;
}

TEST(TwoEngines, EachLibraryKeepsItsOwnRoutinesAndStorage) {
  // Neither library exports the engine's routines: a call in one can bind
  // only to its own copy.
  for (const char* lib : {CALCTORVO_LIBRARY, ZOLKDLL_LIBRARY}) {
    SCOPED_TRACE(lib);
    void* h = dlopen(lib, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(h, nullptr) << "the test links both libraries";
    for (const char* sym :
         {"_Z18ZolkDirectionAngledddd", "_Z14ZolkPolarPointddddRdS_", "_Z18ZolkNormalizeAngleRd"})
      EXPECT_EQ(dlsym(h, sym), nullptr) << sym;
    dlclose(h);
  }

  testsupport::ZolkFeeder zolk;  // ZolkDLL's current wrapper object
  ASSERT_TRUE(zolk.LoadTexts(testsupport::ZolkTextFile()));
  testsupport::TorvoFeeder torvo;  // CalcTorvo's current engine object

  // A CalcTorvo run calls nothing of ZolkDLL's wrapper.
  const std::vector<std::string> lines = Fit(torvo, 1000.0);
  ASSERT_GT(lines.size(), 7u);
  EXPECT_EQ(zolk.nrsiCalls, 0);
  double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
  torvo.GetTorvoCoord(3, &a1, &b1, &a2, &b2);

  // ZolkDLL computes the alignment from those lines; its run leaves
  // CalcTorvo's element store as it was and calls nothing of CalcTorvo.
  zolk.Run(lines);
  std::vector<testsupport::ZolkResultElement> elements;
  std::string why;
  ASSERT_TRUE(testsupport::ReadResultElements(zolk.results, elements, &why)) << why;
  EXPECT_TRUE(testsupport::CheckAlignment(elements));
  const std::vector<std::string> firstResults = zolk.results;
  const size_t torvoLines = torvo.lines.size();
  double c1 = 0, d1 = 0, c2 = 0, d2 = 0;
  torvo.GetTorvoCoord(3, &c1, &d1, &c2, &d2);
  EXPECT_EQ(c1, a1);
  EXPECT_EQ(d2, b2);
  EXPECT_EQ(torvo.lines.size(), torvoLines);

  // Interleaved runs give the same results as before: neither run disturbed
  // the other's working storage.
  EXPECT_EQ(Fit(torvo, 1000.0), lines);
  zolk.Run(lines);
  EXPECT_EQ(zolk.results, firstResults);
  EXPECT_EQ(Fit(torvo, 0.0).size(), lines.size() - 2);
  zolk.Run(lines);
  EXPECT_EQ(zolk.results, firstResults);
}

}  // namespace
