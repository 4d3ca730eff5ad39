// The last command, the active domain and the command log.
#include <filesystem>

#include <environment/TsEnCommandLog.h>
#include <testsupport/capture_clock.h>

#include "environment_fixture.h"

using platform::Hive;
using platform::Registry;

namespace {

class CommandLogTest : public envtest::EnvironmentTest {
 protected:
  void SetUp() override {
    EnvironmentTest::SetUp();
    SetKernel("Current Config", "Rail");
    std::filesystem::create_directories(UserData());
  }
  std::string UserData() const { return DataFolder() + "/Ortheon/Tessmar/18.10/Rail"; }
  std::string Log() const { return ReadFile(UserData() + "/TessmarCommand.log"); }
  static std::string Value(const char* name) {
    std::string text;
    Registry::GetString(Hive::CurrentUser, envtest::kModulesKey, name, text);
    return text;
  }

  testsupport::CaptureClock clock_{platform::DateTime{2026, 1, 5, 9, 3, 7, 250, 1}};
};

TEST_F(CommandLogTest, CommandIsStoredAndLoggedUnderTheActiveDomain) {
  EXPECT_EQ(getLastTessmarCommand(), "");
  EXPECT_EQ(getActiveTessmarDomain(), "");
  ASSERT_TRUE(setActiveTessmarDomain("Track"));
  ASSERT_TRUE(setLastTessmarCommand("Align"));
  EXPECT_EQ(getLastTessmarCommand(), "Align");
  EXPECT_EQ(Value("LastCommand"), "Align");
  EXPECT_EQ(Log(), "Align;2026.01.05, 09:03:07;Track;\r\n");

  // Appended, with the domain given.
  ASSERT_TRUE(setLastTessmarCommand("Fit", "Survey"));
  EXPECT_EQ(getActiveTessmarDomain(), "Survey");
  LogCommandInfo("Export", "Other", "lift list");
  EXPECT_EQ(Log(),
            "Align;2026.01.05, 09:03:07;Track;\r\n"
            "Fit;2026.01.05, 09:03:07;Survey;\r\n"
            "Export;2026.01.05, 09:03:07;Other;lift list\r\n");
}

TEST_F(CommandLogTest, LoggingRunsOnlyWhileTheSwitchIsOne) {
  for (uint32_t value : {0u, 2u}) {
    SCOPED_TRACE(value);
    Registry::SetDword(Hive::CurrentUser, envtest::kModulesKey, "LogCommands", value);
    EXPECT_TRUE(setLastTessmarCommand(value == 0 ? "Zero" : "Two"));
    EXPECT_EQ(Value("LastCommand"), value == 0 ? "Zero" : "Two");
    EXPECT_FALSE(std::filesystem::exists(UserData() + "/TessmarCommand.log"));
  }
  Registry::SetDword(Hive::CurrentUser, envtest::kModulesKey, "LogCommands", 1);
  LogCommandInfo("One", "*", "");
  EXPECT_EQ(Log(), "One;2026.01.05, 09:03:07;;\r\n");
}

TEST_F(CommandLogTest, EmptyNamesSetNothing) {
  EXPECT_FALSE(setLastTessmarCommand("Align", ""));
  EXPECT_FALSE(setLastTessmarCommand(""));
  EXPECT_FALSE(setActiveTessmarDomain(""));
  EXPECT_FALSE(Registry::KeyExists(Hive::CurrentUser, envtest::kModulesKey));
  EXPECT_FALSE(std::filesystem::exists(UserData() + "/TessmarCommand.log"));
}

TEST_F(CommandLogTest, ValuesFollowTheVersionSwitch) {
  ASSERT_TRUE(setLastTessmarCommand("Align"));
  Registry::SetDword(Hive::CurrentUser, "SOFTWARE\\Ortheon\\Tessmar\\QRMConnect", "QRMConnect", 1);
  EXPECT_EQ(getLastTessmarCommand(), "");
  ASSERT_TRUE(setLastTessmarCommand("Cant", "Track"));
  std::string text;
  EXPECT_TRUE(Registry::GetString(Hive::CurrentUser,
                                  "SOFTWARE\\Ortheon\\Tessmar\\19.01\\Tessmar modules",
                                  "LastCommand", text));
  EXPECT_EQ(text, "Cant");
}

}  // namespace
