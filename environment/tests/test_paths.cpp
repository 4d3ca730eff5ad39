// The product folders and file names with base folders, flags and
// placeholders.
#include <algorithm>
#include <filesystem>

#include <environment/TsEnPaths.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/capture_trace.h>

#include "environment_fixture.h"

namespace {

class PathsTest : public envtest::EnvironmentTest {};

TEST_F(PathsTest, InstallationFolderIsTheParentOfBinariesInAnyCase) {
  struct Case {
    const char* libraryFolder;
    bool installed;
  };
  for (const Case& c : {Case{"/Binaries/", true}, Case{"/bInArIeS", true}, Case{"/BINARIES/", true},
                        Case{"/Bin/", false}, Case{"/Binaries/sub/", false}}) {
    SCOPED_TRACE(c.libraryFolder);
    // The library folder is set directly. Only a last folder named Binaries, in any case and with
    // or without a trailing separator, makes its parent the installation folder; /Bin/ and a
    // folder below Binaries give none.
    environment::SetLibraryFolderForTesting(InstallFolder() + c.libraryFolder);
    EXPECT_EQ(TsEnGetAppPath(), c.installed ? InstallFolder() : "");
  }
  // Where the test program really lies there is no Binaries folder.
  environment::ResetForTesting();
  EXPECT_EQ(TsEnGetAppPath(), "");
}

TEST_F(PathsTest, BaseFoldersGoInFront) {
  const std::string app = Install();
  SetKernel("Current Config", "Rail");
  const std::string userData = DataFolder() + "/Ortheon/Tessmar/18.10/Rail";
  const std::string temp = StateHome() + "/tessmar/temp";
  struct Case {
    int base;
    std::string expected;
  };
  // Base 0 leaves the text as it is. Bases 1 to 6 put the installation, user-data (with the
  // configuration), Resources, Binaries, AutoCAD or temp folder in front, and 9 leaves the text
  // unchanged as 0 does.
  for (const Case& c :
       {Case{0, "a\\b.txt"}, Case{1, app + "/a\\b.txt"}, Case{2, userData + "/a\\b.txt"},
        Case{3, app + "/Resources/a\\b.txt"}, Case{4, app + "/Binaries/a\\b.txt"},
        Case{5, app + "/AutoCAD/a\\b.txt"}, Case{6, temp + "/a\\b.txt"}, Case{9, "a\\b.txt"}}) {
    SCOPED_TRACE(c.base);
    std::string expected = c.expected;
    std::replace(expected.begin(), expected.end(), '\\', '/');  // native results
    EXPECT_EQ(TsEnBuildFilename("a\\b.txt", c.base, 0), expected);
  }
  // After the loop the temp folder exists on disk, and TsEnGetTempPath names the same folder that
  // base 6 puts in front.
  EXPECT_TRUE(std::filesystem::is_directory(temp));
  EXPECT_EQ(TsEnGetTempPath(), temp);
}

TEST_F(PathsTest, UnknownFoldersGiveNoPathRatherThanOneAtTheRoot) {
  // No installation folder, no common-files folder.
  for (int base : {1, 3, 4, 5}) {
    SCOPED_TRACE(base);
    EXPECT_EQ(TsEnBuildFilename("Base\\About\\1_Tessmar_Version.txt", base, 0), "");
  }
  // The same holds for each placeholder of these folders, including both spellings of the
  // installation one.
  for (const char* text :
       {"<APPATH>\\Help\\x.cfg", "<apppath>\\x", "<BINARIES>\\x", "<RESOURCES>\\x", "<AUTOCAD>\\x",
        "<ORTHEONSHARED>\\x", "<TESSMARSHARED>\\x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TsEnBuildFilename(text, 0, 0), "");
  }
  EXPECT_EQ(TsEnGetOrtheonSharedPath(), "");
  EXPECT_EQ(TsEnGetTessmarSharedPath(), "");
  // A relative folder would be another one in every working folder: ignored,
  // as relative XDG folders are.
  for (const char* relative : {"common", "./common/", "..\\common", "C:common", "\\common"}) {
    SCOPED_TRACE(relative);
    testsupport::ScopedEnv common("TESSMAR_COMMON_FILES_DIR", relative);
    EXPECT_EQ(TsEnGetOrtheonSharedPath(), "");
    EXPECT_EQ(TsEnBuildFilename("<TESSMARSHARED>\\x.dat", 0, 0), "");
  }

  // An absolute common-files folder is used. Its trailing separator is dropped, Ortheon Shared
  // goes below it and Tessmar below that, and the placeholder also matches in lower case.
  testsupport::ScopedEnv common("TESSMAR_COMMON_FILES_DIR", (InstallFolder() + "/common/").c_str());
  EXPECT_EQ(TsEnGetOrtheonSharedPath(), InstallFolder() + "/common/Ortheon Shared");
  EXPECT_EQ(TsEnGetTessmarSharedPath(), InstallFolder() + "/common/Ortheon Shared/Tessmar");
  EXPECT_EQ(TsEnBuildFilename("<tessmarshared>\\x.dat", 0, 0),
            InstallFolder() + "/common/Ortheon Shared/Tessmar/x.dat");
}

// Relative names: folders that no working folder holds.
TEST_F(PathsTest, FlagsPutTheLanguageCodeInTheName) {
  SetLanguage("NOR");
  struct Case {
    const char* text;
    int flags;
    const char* expected;
  };
  // Flag 2 puts the code in as a folder after the last separator of either kind (Bq0/Hlp0\\sub/),
  // or in front when there is no separator. Flag 1 replaces only the first @@ with the code, and
  // flag 3 does both.
  const Case cases[] = {
      {"Hlp0\\rail.chm", 2, "Hlp0/NOR/rail.chm"},
      {"Bq0/Hlp0\\sub/rail.chm", 2, "Bq0/Hlp0/sub/NOR/rail.chm"},
      {"rail.chm", 2, "NOR/rail.chm"},
      {"\\rail.chm", 2, "NOR//rail.chm"},  // the first character is never examined
      {"Text@@.txt and @@", 1, "TextNOR.txt and @@"},
      {"Hlp0\\Text@@.txt", 3, "Hlp0/NOR/TextNOR.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TsEnBuildFilename(c.text, 0, c.flags), c.expected);
  }
  SetLanguage("");
  // Without a code, flag 2 inserts a fixed marker folder in the code's place.
  EXPECT_EQ(TsEnBuildFilename("Hlp0\\rail.chm", 0, 2), "Hlp0/LANGUAGE CODE MISSING/rail.chm");
}

TEST_F(PathsTest, PlaceholdersInAnyCaseAtTheirFirstPlaceOnly) {
  const std::string app = Install();
  SetLanguage("swe");
  SetKernel("Current Config", "Rail");
  // Placeholders match in any case, and both APPATH and APPPATH are accepted.
  EXPECT_EQ(TsEnBuildFilename("<AppPath>\\Help\\<langcode>\\x.chm", 0, 0), app + "/Help/swe/x.chm");
  EXPECT_EQ(TsEnBuildFilename("<LANGNAME>-<LangCountry>-<CURRENTCONFIG>", 0, 0),
            "Swedish-Sweden-Rail");
  const std::string temp = StateHome() + "/tessmar/temp";
  // Only the first place of each placeholder is replaced, so the second <TEMP> stays as text.
  EXPECT_EQ(TsEnBuildFilename("<TEMP>\\a<TEMP>", 0, 0), temp + "/a<TEMP>");
  // With no value of its own, MYTESSMAR falls back to the user-data folder, so both halves name
  // the same folder.
  EXPECT_EQ(
      TsEnBuildFilename("<USERDATA>\\<mytessmar>", 0, 0),
      DataFolder() + "/Ortheon/Tessmar/18.10/Rail/" + DataFolder() + "/Ortheon/Tessmar/18.10/Rail");
}

// A value put in (a folder, a configuration, a language code) is taken as it
// is, even when it reads like a placeholder or completes one.
TEST_F(PathsTest, ValuesPutInAreNotExpandedAgain) {
  const std::string userData = DataFolder() + "/Ortheon/Tessmar/18.10/";
  struct Case {
    const char* setting;
    const char* value;
    const char* text;
    int base;
    int flags;
    std::string expected;
  };
  // A value is inserted in one step. In the fourth case, <TEM and the inserted P> together spell
  // <TEMP>, which stays as text, and a language code reading <CurrentConfig> is not expanded
  // either.
  const Case cases[] = {
      {"Current Config", "<TEMP>", "<USERDATA>\\x", 0, 0, userData + "<TEMP>/x"},
      {"Current Config", "<TEMP>", "x", 2, 0, userData + "<TEMP>/x"},
      {"My Tessmar Directory", "<TEMP>", "<MYTESSMAR>\\x", 0, 0, "<TEMP>/x"},
      {"My Tessmar Directory", "P>", "<TEM<MYTESSMAR>", 0, 0, "<TEMP>"},
      {"Language", "<TEMP>", "x@@", 0, 1, "x<TEMP>"},
      {"Language", "<CurrentConfig>", "<LANGCODE>", 0, 0, "<CurrentConfig>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.text);
    // The cached state and the kernel key are cleared for each case, because a code or folder once
    // read is kept for the process.
    environment::ResetForTesting();
    platform::Registry::DeleteKey(platform::Hive::CurrentUser, envtest::kKernelKey);
    SetKernel(c.setting, c.value);
    EXPECT_EQ(TsEnBuildFilename(c.text, c.base, c.flags), c.expected);
  }
}

TEST_F(PathsTest, ConfigurationThatIsNotASingleNameCountsAsNone) {
  const std::string app = Install();
  const std::string root = DataFolder() + "/Ortheon/Tessmar/18.10/";
  WriteFile(app, "Cfg/Default/rules.ini", "");
  testsupport::CaptureTrace trace;
  // Each rejected name leaves no configuration: the user-data path stops at the version folder,
  // <CURRENTCONFIG> gives an empty name and <DEFAULTCONFIG> turns to Default.
  for (const char* name : envtest::kNotSingleNames) {
    SCOPED_TRACE(name);
    trace.Clear();
    SetKernel("Current Config", name);
    EXPECT_EQ(TsEnGetCurrentConfig(), "");
    EXPECT_EQ(TsEnGetUserDataPath(), root);
    EXPECT_EQ(TsEnBuildFilename("<CURRENTCONFIG>", 0, 0), "");
    EXPECT_EQ(TsEnBuildFilename("<APPATH>\\Cfg\\<DEFAULTCONFIG>\\rules.ini", 0, 0),
              app + "/Cfg/Default/rules.ini");
    // Each rejection writes at least one trace line about the configuration name.
    ASSERT_FALSE(trace.Lines().empty());
    EXPECT_TRUE(trace.Saw("configuration name"));
    // The trace line stays one line.
    for (const std::string& line : trace.Lines())
      EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  }
  trace.Clear();
  // Dots, bytes above ASCII and placeholder-like text are taken as they are and add no trace line.
  for (const char* name : {"Rail", "Rail.v2", "Spor \xD8st", "<TEMP>"}) {
    SetKernel("Current Config", name);
    EXPECT_EQ(TsEnGetCurrentConfig(), name);
    EXPECT_EQ(TsEnGetUserDataPath(), root + name);
  }
  EXPECT_TRUE(trace.Lines().empty());
}

TEST_F(PathsTest, DefaultConfigTakesTheConfigurationThatExists) {
  const std::string app = Install();
  SetKernel("Current Config", "Rail");
  testsupport::CaptureMessageBox boxes;
  // Neither: one message, and the current configuration's path.
  EXPECT_EQ(TsEnBuildFilename("<APPATH>\\Cfg\\<DEFAULTCONFIG>\\rules.ini", 0, 0),
            app + "/Cfg/Rail/rules.ini");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Unable to find the file/directory \"" + app +
                                   "/Cfg/Rail/rules.ini\" !\nThere is no default "
                                   "file/directory available either (" +
                                   app + "/Cfg/Default/rules.ini).");
  EXPECT_EQ(boxes.Last().caption, "Tessmar");
  EXPECT_EQ(boxes.Last().flags, platform::MB_ICONWARNING);

  WriteFile(app, "Cfg/Default/rules.ini", "");
  // With only Default present, Default is taken.
  EXPECT_EQ(TsEnBuildFilename("<APPATH>\\Cfg\\<defaultconfig>\\rules.ini", 0, 0),
            app + "/Cfg/Default/rules.ini");
  WriteFile(app, "Cfg/Rail/rules.ini", "");
  // Once the current configuration's file exists, it is preferred again.
  EXPECT_EQ(TsEnBuildFilename("<APPATH>\\Cfg\\<DEFAULTCONFIG>\\rules.ini", 0, 0),
            app + "/Cfg/Rail/rules.ini");
  // A path that exists raises no message.
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(PathsTest, UserDataFolderFollowsConfigurationAndVersion) {
  const std::string root = DataFolder() + "/Ortheon/Tessmar/";
  EXPECT_EQ(TsEnGetCurrentConfig(), "");
  // With no configuration the path ends in a separator after the version folder; with one, it ends
  // in the configuration's name.
  EXPECT_EQ(TsEnGetUserDataPath(), root + "18.10/");
  SetKernel("Current Config", "Rail");
  EXPECT_EQ(TsEnGetCurrentConfig(), "Rail");
  EXPECT_EQ(TsEnGetUserDataPath(), root + "18.10/Rail");
  // A DWORD of 1 under the switch key moves to version 19.01. The Rail set before is not found
  // there, so the path again ends at the version folder.
  platform::Registry::SetDword(platform::Hive::CurrentUser,
                               "SOFTWARE\\Ortheon\\Tessmar\\QRMConnect", "QRMConnect", 1);
  EXPECT_EQ(TsEnGetUserDataPath(), root + "19.01/");
}

TEST_F(PathsTest, OwnFolderComesFromTheRegistryOnceElseTheUserData) {
  EXPECT_EQ(TsEnGetMyTessmarPath(), DataFolder() + "/Ortheon/Tessmar/18.10");
  environment::ResetForTesting();
  SetKernel("My Tessmar Directory", InstallFolder() + "\\Mine\\");
  // Backslashes become separators and the trailing one is dropped.
  EXPECT_EQ(TsEnGetMyTessmarPath(), InstallFolder() + "/Mine");
  SetKernel("My Tessmar Directory", "elsewhere");
  EXPECT_EQ(TsEnGetMyTessmarPath(), InstallFolder() + "/Mine");  // kept for the process
}

TEST_F(PathsTest, FileExistReportsOnlyWhenAsked) {
  testsupport::CaptureMessageBox boxes;
  EXPECT_FALSE(TsEnFileExist("", true));
  EXPECT_TRUE(TsEnFileExist(InstallFolder(), true));
  const std::string file = WriteFile(InstallFolder(), "Sub/Here.txt", "x");
  // Lookup ignores case and accepts backslashes, and an existing folder counts as well as a file.
  EXPECT_TRUE(TsEnFileExist(InstallFolder() + "\\SUB\\here.txt", true));
  EXPECT_FALSE(TsEnFileExist(InstallFolder() + "/missing %s.txt", false));
  EXPECT_TRUE(boxes.Boxes().empty());
  // The message quotes the name literally, %s included, and appears only when reporting is asked
  // for.
  EXPECT_FALSE(TsEnFileExist(InstallFolder() + "/missing %s.txt", true));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "Unable to find the file \"" + InstallFolder() + "/missing %s.txt\" !");
  EXPECT_EQ(boxes.Last().caption, "Tessmar");
}

}  // namespace
