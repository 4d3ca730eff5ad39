#include <fcntl.h>
#include <gtest/gtest.h>
#include <platform/files.h>
#include <plugins/plugin_dump.h>
#include <testsupport/scoped_env.h>
#include <sys/stat.h>
#include <testsupport/capture_clock.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

namespace {

// The dump file lives in the state folder; every test has one of its own,
// a pinned clock (15 June 2026, 12:00:00) and an undecided switch.
class Dump : public ::testing::Test {
 protected:
  void SetUp() override {
    plugins::ResetDumpSwitch();
    platform::StateFolder();  // made on demand
  }
  void TearDown() override { plugins::ResetDumpSwitch(); }
  std::string Path() const { return state.Path() + "/tessmar/KelvaroDump.txt"; }
  std::string Contents(const std::string& path) const {
    std::string data;
    platform::ReadFileContents(path.c_str(), &data);
    return data;
  }
  // Writes the file and sets its last-write time (UTC).
  void Write(const std::string& path, const std::string& data, int year, int month, int day,
             int hour) {
    ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), data, false));
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    const timespec when[2] = {{timegm(&t), 0}, {timegm(&t), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, 0), 0);
  }
  testsupport::EnvFolder state{"XDG_STATE_HOME"};
  testsupport::CaptureClock clock{{2026, 6, 15, 12, 0, 0}};
};

}  // namespace

TEST_F(Dump, NoFileNoLinesAndTheSwitchHoldsForTheProcess) {
  EXPECT_EQ(plugins::DumpFilePath(), Path());
  plugins::DumpText("nothing");
  EXPECT_FALSE(platform::PathExists(Path().c_str()));
  EXPECT_EQ(plugins::DumpSwitch(), 0);
  // Creating the file later changes nothing in this process.
  Write(Path(), "", 2026, 6, 15, 8);
  plugins::DumpText("still nothing");
  EXPECT_EQ(Contents(Path()), "");
}

TEST_F(Dump, LinesAreDatedAndAnOldFileIsEmptiedOnce) {
  struct Case {
    const char* name;
    int year, month, day;
    bool emptied;
  } cases[] = {
      {"written yesterday", 2026, 6, 14, true},
      {"written last month", 2026, 5, 15, true},
      {"written last year", 2025, 6, 15, true},
      {"written today", 2026, 6, 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plugins::ResetDumpSwitch();
    Write(Path(), "earlier\r\n", c.year, c.month, c.day, 8);
    plugins::DumpText("first");
    plugins::DumpText("");  // only the line break
    plugins::DumpValue("SO=", 1.5);
    EXPECT_EQ(plugins::DumpSwitch(), 1);
    const std::string lines = "06/15/26-12:00:00 : first\r\n\r\n06/15/26-12:00:00 : SO=1.500\r\n";
    EXPECT_EQ(Contents(Path()), c.emptied ? lines : "earlier\r\n" + lines);
  }
  // Later lines of the process are appended, whatever the file's date.
  Write(Path(), "kept\r\n", 2020, 1, 1, 0);
  plugins::DumpText("more");
  EXPECT_EQ(Contents(Path()), "kept\r\n06/15/26-12:00:00 : more\r\n");
}

TEST_F(Dump, NeverWritesThroughASymbolicLink) {
  const std::string target = state.Path() + "/elsewhere.txt";
  Write(target, "precious", 2020, 1, 1, 0);
  ASSERT_EQ(::symlink(target.c_str(), Path().c_str()), 0);
  plugins::DumpText("line");
  EXPECT_EQ(plugins::DumpSwitch(), 0);
  EXPECT_EQ(Contents(target), "precious");

  // A link put in the file's place after the switch was decided.
  ASSERT_EQ(::unlink(Path().c_str()), 0);
  plugins::ResetDumpSwitch();
  Write(Path(), "", 2026, 6, 15, 8);
  plugins::DumpText("one");
  ASSERT_EQ(plugins::DumpSwitch(), 1);
  ASSERT_EQ(::unlink(Path().c_str()), 0);
  ASSERT_EQ(::symlink(target.c_str(), Path().c_str()), 0);
  plugins::DumpText("two");
  EXPECT_EQ(Contents(target), "precious");
}

// Elapsed processor time in seconds (clock() counts microseconds here, not
// milliseconds), and a start more than 35 minutes back still gives the
// right figure.
TEST_F(Dump, ElapsedTimesInSeconds) {
  Write(Path(), "", 2026, 6, 15, 8);
  int64_t start = 0;
  EXPECT_EQ(plugins::StartTimer(&start), start);
  plugins::DumpElapsed("now", &start);
  int64_t longAgo = plugins::StartTimer(nullptr) - int64_t{2400} * CLOCKS_PER_SEC;
  plugins::DumpElapsed("long ago", &longAgo);
  const std::string lines = Contents(Path());
  const std::string head = "06/15/26-12:00:00 : ";
  EXPECT_EQ(lines.rfind(head + "now : 0.0 sec\r\n" + head + "long ago : 2400.", 0), 0u) << lines;
}

TEST(DumpStatistics, MeanDeviationAndVariation) {
  const double values[] = {1.0, 2.0, 3.0};
  EXPECT_DOUBLE_EQ(plugins::MeanOf(values, 3), 2.0);
  EXPECT_DOUBLE_EQ(plugins::StdDevOf(values, 3), 1.0);
  EXPECT_DOUBLE_EQ(plugins::CoeffVarOf(values, 3), 50.0);
  // Unguarded, as the dump lines expect: no values, or one, give NaN.
  EXPECT_TRUE(std::isnan(plugins::MeanOf(values, 0)));
  EXPECT_TRUE(std::isnan(plugins::StdDevOf(values, 1)));
  EXPECT_TRUE(std::isnan(plugins::CoeffVarOf(values, 0)));
}
