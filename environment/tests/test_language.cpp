// The language code and its table, resource libraries and the version file.
#include <environment/TsEnLanguage.h>

#include "environment_fixture.h"
#include "version_line.h"

namespace {

// The expectations below rely on the fixture starting without a language value, an installation
// folder or a version file.
class LanguageTest : public envtest::EnvironmentTest {};

TEST_F(LanguageTest, CodesMapToIdAndNamesInAnyCase) {
  struct Case {
    const char* code;
    unsigned int id;
    const char* name;
    const char* country;
  };
  // Letters match in any case, and two codes may share one entry (swe and SVE). The code itself is
  // returned as it was set, while DEU and the empty code fall back to English, England, 2057.
  const Case cases[] = {{"swe", 1053, "Swedish", "Sweden"},   {"SVE", 1053, "Swedish", "Sweden"},
                        {"nlb", 2067, "Dutch", "Belgium"},    {"NLD", 1043, "Dutch", "Netherlands"},
                        {"Nor", 1044, "Norwegian", "Norway"}, {"DEU", 2057, "English", "England"},
                        {"", 2057, "English", "England"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetLanguage(c.code);
    EXPECT_EQ(TsEnGetLanguageCode(), c.code);
    EXPECT_EQ(TsEnGetLanguageCodeID(), c.id);
    EXPECT_EQ(TsEnGetLanguageName(), c.name);
    EXPECT_EQ(TsEnGetLanguageCountry(), c.country);
  }
}

TEST_F(LanguageTest, CodeLosesOneTrailingSeparatorAndIsKept) {
  EXPECT_EQ(TsEnGetLanguageCode(), "");  // missing: nothing kept
  SetKernel("Language", "NOR\\");
  EXPECT_EQ(TsEnGetLanguageCode(), "NOR");
  // The first code read is kept for the process, so the later DAN is not seen.
  SetKernel("Language", "DAN");
  EXPECT_EQ(TsEnGetLanguageCode(), "NOR");
}

TEST_F(LanguageTest, ResourceLibraryOfTheLanguageElseEnglish) {
  SetLanguage("NOR");
  EXPECT_EQ(TsEnGetResourceName("Railex"), "");  // no installation folder
  const std::string app = Install();
  // An installation folder with neither library present still gives no name.
  EXPECT_EQ(TsEnGetResourceName("Railex"), "");
  const std::string english = WriteFile(app, "Resources/Railex.RC.Eng.DLL", "");
  EXPECT_EQ(TsEnGetResourceName("Railex"), english);
  const std::string national = WriteFile(app, "Resources/railex.rc.nor.dll", "");
  // Names match in any case. The national library is preferred to the English one, and it is
  // returned with the case it has on disk.
  EXPECT_EQ(TsEnGetResourceName("Railex"), app + "/Resources/railex.rc.nor.dll");
  std::filesystem::remove(english);
  std::filesystem::remove(national);
  // Nothing is cached: with both files gone, the name is empty again.
  EXPECT_EQ(TsEnGetResourceName("Railex"), "");
}

// The code names help folders and resource libraries: one that would lead
// out of them counts as no code, so English is taken and nothing outside is.
TEST_F(LanguageTest, CodeThatIsNotASingleNameCountsAsNone) {
  const std::string app = Install();
  WriteFile(app, "Resources/Railex.RC.Eng.DLL", "");
  WriteFile(app, "Railex.RC.x.DLL", "");  // what "../x" would reach
  for (const char* name : envtest::kNotSingleNames) {
    SCOPED_TRACE(name);
    SetLanguage(name);
    EXPECT_EQ(TsEnGetLanguageCode(), "");
    EXPECT_EQ(TsEnGetLanguageCodeID(), 2057u);
    EXPECT_EQ(TsEnGetResourceName("Railex"), app + "/Resources/Railex.RC.Eng.DLL");
  }
  // This code is spelled out because a code leading one folder up would reach the library at the
  // installation root; English from Resources is still taken.
  SetLanguage("../x");
  EXPECT_EQ(TsEnGetResourceName("Railex"), app + "/Resources/Railex.RC.Eng.DLL");
}

// The third dotted part after a word, a space and the version holds letters, a feature-pack digit
// and one update letter, with A giving 1, B 2 and C 3. FP2A gives 2 and 1, SP1B gives 1 and 2, and
// C alone gives update 3. FP2AB, a missing space or no third part give 0 and 0.
TEST(VersionLine, FeaturePackAndUpdate) {
  struct Case {
    const char* line;
    int featurePack;
    int update;
  };
  const Case cases[] = {
      {"Tessmar 18.10.FP2A", 2, 1},
      {"Tessmar 18.10.FP2A\n", 2, 1},  // the line end is no part of the version
      {"Tessmar 18.10.fp2a\r\n", 2, 1},
      {"Tessmar 18.10.C", 0, 3},
      {"Tessmar 18.10.SP1B", 1, 2},
      {"Tessmar 18.10.FP2A IR 4", 2, 1},
      {"Tessmar 18.10.FP2A.IR4", 2, 1},
      {"Tessmar 18.10.FP2AIR", 2, 1},
      {"Tessmar18.10.FP2A", 0, 0},
      {"Tessmar 18.10", 0, 0},
      {"Tessmar 18.10.FP2AB", 0, 0},
      {"Tessmar 18.10.", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const environment::VersionNumbers numbers = environment::ParseVersionLine(c.line);
    EXPECT_EQ(numbers.featurePack, c.featurePack);
    EXPECT_EQ(numbers.update, c.update);
  }
}

TEST_F(LanguageTest, VersionNumbersComeFromTheFirstLineOfTheVersionFile) {
  EXPECT_EQ(TsEnGetCurrentVersionNumberFeaturePack(), 0);
  const std::string app = Install();
  EXPECT_EQ(TsEnGetCurrentVersionNumberUpdate(), 0);
  // Only the first line counts: FP3B gives 3 and 2, and the second line's C is ignored.
  WriteFile(app, "Base/About/1_Tessmar_Version.txt", "Tessmar 18.10.FP3B\r\nTessmar 18.10.C\r\n");
  EXPECT_EQ(TsEnGetCurrentVersionNumberFeaturePack(), 3);
  EXPECT_EQ(TsEnGetCurrentVersionNumberUpdate(), 2);
  // The file is read at each call, so rewriting it changes both numbers at once.
  WriteFile(app, "Base/About/1_Tessmar_Version.txt", "Tessmar 18.10.C");
  EXPECT_EQ(TsEnGetCurrentVersionNumberFeaturePack(), 0);
  EXPECT_EQ(TsEnGetCurrentVersionNumberUpdate(), 3);
}

}  // namespace
