// Registry access through TsEnWinRegistry and the product version switch.
#include <vector>

#include "environment_fixture.h"

using platform::Hive;
using platform::Registry;

namespace {

class RegistryTest : public envtest::EnvironmentTest {};

// This is the key whose QRMConnect value selects the product version.
constexpr char kSwitchKey[] = "SOFTWARE\\Ortheon\\Tessmar\\QRMConnect";

TEST_F(RegistryTest, VersionFollowsTheSwitchValueAtEachCall) {
  struct Case {
    const char* label;
    bool present;
    uint32_t value;
    const char* version;
    int major;
    int minor;
  };
  // Only a DWORD of 1 switches to 19.01, while a missing key, 0 or 2 keep 18.10. The switch is
  // read at each call, so deleting the key between cases is enough.
  const Case cases[] = {{"no key", false, 0, "18.10", 18, 10},
                        {"0", true, 0, "18.10", 18, 10},
                        {"2", true, 2, "18.10", 18, 10},
                        {"1", true, 1, "19.01", 19, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Registry::DeleteKey(Hive::CurrentUser, kSwitchKey);
    if (c.present) Registry::SetDword(Hive::CurrentUser, kSwitchKey, "QRMConnect", c.value);
    EXPECT_EQ(TsEnQRMConnect(), c.value == 1 && c.present);
    EXPECT_EQ(TsEnGetCurrentVersionNumber(), c.version);
    EXPECT_EQ(TsEnGetCurrentVersionNumberMajor(), c.major);
    EXPECT_EQ(TsEnGetCurrentVersionNumberMinor(), c.minor);
    // The product key, the kernel-services key and any built key all lie below the version's key.
    const std::string versionKey = std::string("SOFTWARE\\Ortheon\\Tessmar\\") + c.version;
    EXPECT_EQ(TsEnGetRegistryKey(), versionKey);
    EXPECT_EQ(TsEnGetRegKeyKernelServices(), versionKey + "\\Kernel Services");
    EXPECT_EQ(TsEnBuildRegKey("Tessmar modules"), versionKey + "\\Tessmar modules");
  }
  // A text "1" is not the number 1.
  Registry::SetString(Hive::CurrentUser, kSwitchKey, "QRMConnect", "1");
  EXPECT_FALSE(TsEnQRMConnect());
}

TEST_F(RegistryTest, OpenKeyCreatesOnlyWhenAsked) {
  TsEnWinRegistry registry;
  int32_t number = 0;
  std::string text = "unchanged";
  // A registry object with no key open fails every read and write.
  EXPECT_FALSE(registry.ReadLong("LogCommands", number));
  EXPECT_FALSE(registry.ReadString("LastCommand", text));
  EXPECT_FALSE(registry.WriteLong("LogCommands", 1));

  // Without create, a missing key is neither opened nor made.
  EXPECT_FALSE(registry.OpenKey(Hive::CurrentUser, "A\\B", false));
  EXPECT_FALSE(Registry::KeyExists(Hive::CurrentUser, "A\\B"));
  EXPECT_TRUE(registry.OpenKey(Hive::CurrentUser, "A\\B", true));
  EXPECT_TRUE(Registry::KeyExists(Hive::CurrentUser, "A\\B"));
  EXPECT_TRUE(registry.WriteLong("Count", -7));
  EXPECT_TRUE(registry.ReadLong("Count", number));
  EXPECT_EQ(number, -7);
  // A failed read leaves the caller's value untouched.
  EXPECT_FALSE(registry.ReadString("Missing", text));
  EXPECT_EQ(text, "unchanged");

  TsEnWinRegistry other;
  // Key and value names match in any case.
  EXPECT_TRUE(other.OpenKey(Hive::CurrentUser, "a\\b", false));  // any case
  EXPECT_TRUE(other.ReadLong("count", number));
}

TEST_F(RegistryTest, CreateOnTheStoredPathTouchesNothing) {
  TsEnWinRegistry registry;
  ASSERT_TRUE(registry.Create(Hive::CurrentUser, "Made\\Here"));
  ASSERT_TRUE(Registry::DeleteKey(Hive::CurrentUser, "Made"));
  // The object keeps the path it last created. Asking again for that path succeeds without making
  // the key, which stays deleted, while a new path is created.
  EXPECT_TRUE(registry.Create(Hive::CurrentUser, "Made\\Here"));
  EXPECT_FALSE(Registry::KeyExists(Hive::CurrentUser, "Made\\Here"));
  EXPECT_TRUE(registry.Create(Hive::CurrentUser, "Made\\There"));
  EXPECT_TRUE(Registry::KeyExists(Hive::CurrentUser, "Made\\There"));
}

TEST_F(RegistryTest, ValuesReadAsTextAndNumberWhateverTheirType) {
  TsEnWinRegistry registry;
  ASSERT_TRUE(registry.OpenKey(Hive::CurrentUser, "Values", true));
  ASSERT_TRUE(registry.WriteString("Empty", ""));
  EXPECT_EQ(Registry::TypeOf(Hive::CurrentUser, "Values", "Empty"), platform::RegType::String);
  std::string text = "before";
  EXPECT_TRUE(registry.ReadString("Empty", text));
  EXPECT_EQ(text, "");

  // ReadString takes any type's bytes as text, up to the first zero byte or the value's end. The
  // DWORD's bytes read as ABC, Zeroed stops at its zero, and Unended has no zero at all.
  Registry::SetDword(Hive::CurrentUser, "Values", "Number", 0x00434241u);
  Registry::SetBinary(Hive::CurrentUser, "Values", "Zeroed", {'x', 'y', 0, 'z'});
  Registry::SetBinary(Hive::CurrentUser, "Values", "Unended", {'a', 'b'});
  struct Case {
    const char* name;
    const char* text;
  };
  for (const Case& c : {Case{"Number", "ABC"}, Case{"Zeroed", "xy"}, Case{"Unended", "ab"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(registry.ReadString(c.name, text));
    EXPECT_EQ(text, c.text);
  }
  int32_t number = 0;
  Registry::SetBinary(Hive::CurrentUser, "Values", "Long", {1, 2, 3, 4, 5});
  number = 11;
  // ReadLong fails on five bytes and keeps 11, while the four bytes {1,0,0,0} read as 1, first
  // byte lowest.
  EXPECT_FALSE(registry.ReadLong("Long", number));
  EXPECT_EQ(number, 11);
  Registry::SetBinary(Hive::CurrentUser, "Values", "Four", {1, 0, 0, 0});
  EXPECT_TRUE(registry.ReadLong("Four", number));
  EXPECT_EQ(number, 1);
}

TEST_F(RegistryTest, CopiesStartClosed) {
  TsEnWinRegistry original;
  ASSERT_TRUE(original.OpenKey(Hive::CurrentUser, "Key", true));
  ASSERT_TRUE(original.WriteLong("N", 3));
  int32_t number = 0;

  // A copy, whether made by construction or by assignment, has no key open, even when the assigned
  // object had one; only the original keeps reading.
  TsEnWinRegistry copy(original);
  EXPECT_FALSE(copy.ReadLong("N", number));

  TsEnWinRegistry assigned;
  ASSERT_TRUE(assigned.OpenKey(Hive::CurrentUser, "Key", false));
  assigned = original;
  EXPECT_FALSE(assigned.ReadLong("N", number));
  // The original keeps its key.
  EXPECT_TRUE(original.ReadLong("N", number));
  EXPECT_EQ(number, 3);
}

}  // namespace
