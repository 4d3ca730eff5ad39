// The application profile: no application until the host names its key;
// texts and numbers of a section round trip through the registry; a missing
// entry or one of another type gives the default.
#include <platform/appprofile.h>

#include <gtest/gtest.h>

#include <string>

#include <platform/registry.h>
#include <testsupport/scoped_env.h>

namespace {

class AppProfileTest : public testing::Test {
 protected:
  void TearDown() override { platform::SetCurrentApplication(nullptr); }
  testsupport::EnvFolder registry_{"TESSMAR_REGISTRY_DIR"};
};

TEST_F(AppProfileTest, NoApplicationUntilTheHostNamesItsKey) {
  platform::SetCurrentApplication(nullptr);
  EXPECT_EQ(platform::CurrentApplication(), nullptr);
  platform::SetCurrentApplication("Software\\Ortheon\\Host");
  ASSERT_NE(platform::CurrentApplication(), nullptr);
  EXPECT_EQ(platform::CurrentApplication()->RegistryKey(), "Software\\Ortheon\\Host");
  platform::SetCurrentApplication("");
  EXPECT_EQ(platform::CurrentApplication(), nullptr);
}

TEST_F(AppProfileTest, TextsAndNumbersRoundTripUnderTheSection) {
  const platform::AppProfile app("Software\\Ortheon\\Host");
  EXPECT_EQ(std::string(app.GetProfileString("Settings", "Codes", "none")), "none");
  EXPECT_EQ(std::string(app.GetProfileString("Settings", "Codes")), "");
  ASSERT_TRUE(app.WriteProfileString("Settings", "Codes", "12\n4\n"));
  EXPECT_EQ(std::string(app.GetProfileString("settings", "codes", "none")), "12\n4\n");
  std::string stored;
  ASSERT_TRUE(platform::Registry::GetString(platform::Hive::CurrentUser,
                                            "Software\\Ortheon\\Host\\Settings", "Codes", stored));
  EXPECT_EQ(stored, "12\n4\n");

  EXPECT_EQ(app.GetProfileInt("Settings", "Precision", 3), 3u);
  ASSERT_TRUE(app.WriteProfileInt("Settings", "Precision", 5));
  EXPECT_EQ(app.GetProfileInt("Settings", "Precision", 3), 5u);
  // An entry of the other type gives the default.
  EXPECT_EQ(app.GetProfileInt("Settings", "Codes", 7), 7u);
  EXPECT_EQ(std::string(app.GetProfileString("Settings", "Precision", "d")), "d");

  // A NULL value deletes the entry.
  ASSERT_TRUE(app.WriteProfileString("Settings", "Codes", nullptr));
  EXPECT_EQ(std::string(app.GetProfileString("Settings", "Codes", "gone")), "gone");
  EXPECT_FALSE(app.WriteProfileString(nullptr, "Codes", "x"));
}

}  // namespace
