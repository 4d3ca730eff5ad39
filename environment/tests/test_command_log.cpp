// The last command, the active domain and the command log.
#include <filesystem>

#include <environment/TsEnCommandLog.h>
#include <testsupport/capture_clock.h>
#include <testsupport/capture_trace.h>

#include "environment_fixture.h"

using platform::Hive;
using platform::Registry;

namespace {

// Before each test, the current configuration is set to Rail and its user data folder is created,
// so the log lands at a known path. A fixed clock gives every entry the same stamp, so whole log
// lines can be compared.
class CommandLogTest : public envtest::EnvironmentTest {
 protected:
  void SetUp() override {
    EnvironmentTest::SetUp();
    SetKernel("Current Config", "Rail");
    std::filesystem::create_directories(UserData());
  }
  // The user data folder for version 18.10 and configuration Rail, where the command log is
  // expected.
  std::string UserData() const { return DataFolder() + "/Ortheon/Tessmar/18.10/Rail"; }
  std::string Log() const { return ReadFile(UserData() + "/TessmarCommand.log"); }
  // Reads a value that the library stores under the modules key of the default version.
  static std::string Value(const char* name) {
    std::string text;
    Registry::GetString(Hive::CurrentUser, envtest::kModulesKey, name, text);
    return text;
  }

  testsupport::CaptureClock clock_{platform::DateTime{2026, 1, 5, 9, 3, 7, 250, 1}};
};

// Without a domain argument the active domain is logged. Passing one also makes it the active
// domain, as the Survey read afterwards shows. LogCommandInfo adds an entry whose extra text fills
// the fourth field.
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

// Only the DWORD 1 turns logging on: 0 and 2 still store the last command but create no log file.
// Domain "*" is logged as an empty field, since no active domain was set.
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

// An empty command or domain is refused before anything is written: neither the modules key nor
// the log file appears.
TEST_F(CommandLogTest, EmptyNamesSetNothing) {
  EXPECT_FALSE(setLastTessmarCommand("Align", ""));
  EXPECT_FALSE(setLastTessmarCommand(""));
  EXPECT_FALSE(setActiveTessmarDomain(""));
  EXPECT_FALSE(Registry::KeyExists(Hive::CurrentUser, envtest::kModulesKey));
  EXPECT_FALSE(std::filesystem::exists(UserData() + "/TessmarCommand.log"));
}

// Each control character in any field becomes one blank, so a forged line break cannot start a new
// entry. Bytes of 0x80 and above, such as 0xD8, stay. Domain "*" stands for the active Track. The
// registry value keeps the raw text.
TEST_F(CommandLogTest, EveryEntryStaysOneLine) {
  ASSERT_TRUE(setActiveTessmarDomain("Track"));
  ASSERT_TRUE(setLastTessmarCommand("Align\r\nForged;2026.01.01, 00:00:00;Track;"));
  struct Case {
    std::string command;
    std::string domain;
    std::string extra;
  };
  const Case cases[] = {
      {"Fit\rCut", "Track\n", "a\nb"},
      {"Tab\tVt\vFf\f",
       "End\x1a"
       "Of",
       std::string("Nul\0Del\x7f", 8)},
      {"Sp\xD8r", "*", "\x1c\x1d\x1e"},
  };
  for (const Case& c : cases) LogCommandInfo(c.command, c.domain, c.extra);
  EXPECT_EQ(Log(),
            "Align  Forged;2026.01.01, 00:00:00;Track;;2026.01.05, 09:03:07;Track;\r\n"
            "Fit Cut;2026.01.05, 09:03:07;Track ;a b\r\n"
            "Tab Vt Ff ;2026.01.05, 09:03:07;End Of;Nul Del \r\n"
            "Sp\xD8r;2026.01.05, 09:03:07;Track;   \r\n");
  EXPECT_EQ(getLastTessmarCommand(), "Align\r\nForged;2026.01.01, 00:00:00;Track;");
}

// A domain or configuration that would lead out of its folder is refused:
// the log stays in the user data folder.
TEST_F(CommandLogTest, NamesThatAreNotSingleNamesAreRefused) {
  // Folders that an escaping path would reach exist beforehand, so a missing folder cannot hide a
  // write outside.
  std::filesystem::create_directories(DataFolder() + "/Ortheon/x/outside");
  std::filesystem::create_directories(UserData() + "/Sub");
  ASSERT_TRUE(setActiveTessmarDomain("Track"));
  testsupport::CaptureTrace trace;
  for (const char* name : envtest::kNotSingleNames) {
    SCOPED_TRACE(name);
    trace.Clear();
    // A refused name must leave the stored domain as it was.
    const std::string before = Value("ActiveDomainKey");
    EXPECT_FALSE(setActiveTessmarDomain(name));
    EXPECT_FALSE(setLastTessmarCommand("Refused", name));
    EXPECT_EQ(Value("ActiveDomainKey"), before);
    EXPECT_TRUE(trace.Saw("active domain"));
    // Written by another program: no domain, in the log too.
    Registry::SetString(Hive::CurrentUser, envtest::kModulesKey, "ActiveDomainKey", name);
    // A name planted directly in the registry is also read back as no domain.
    EXPECT_EQ(getActiveTessmarDomain(), "");

    // No configuration: the log of the version's user data folder.
    SetKernel("Current Config", name);
    // A refused configuration name counts as none, so the call still succeeds and the log goes to
    // the version folder itself.
    EXPECT_TRUE(setLastTessmarCommand("Align"));
    EXPECT_TRUE(trace.Saw("configuration name"));
  }
  std::vector<std::string> logs;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFolder()))
    if (entry.path().filename() == "TessmarCommand.log") logs.push_back(entry.path().string());
  // Exactly one log exists under the data folder, with one entry per refused name and an empty
  // domain field in each.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], DataFolder() + "/Ortheon/Tessmar/18.10/TessmarCommand.log");
  std::string expected;
  for (std::size_t i = 0; i < std::size(envtest::kNotSingleNames); ++i)
    expected += "Align;2026.01.05, 09:03:07;;\r\n";
  EXPECT_EQ(ReadFile(logs[0]), expected);
}

TEST_F(CommandLogTest, ValuesFollowTheVersionSwitch) {
  ASSERT_TRUE(setLastTessmarCommand("Align"));
  // Setting the version-switch DWORD to 1 moves later reads and writes to the 19.01 key, so the
  // command stored under 18.10 is no longer seen.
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
