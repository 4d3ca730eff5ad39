// The wrapper object, its callbacks and the bridges to them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <platform/files.h>
#include <testsupport/failing_writes.h>
#include <testsupport/fault_calls.h>
#include <testsupport/tempdir.h>
#include <engine/testing/zolk_engine.h>
#include "zolk_storage.h"
#include "zolk_wrapper.h"

using testsupport::ZolkFeeder;

TEST(ZolkWrapper, StartMakesItsObjectCurrentAgain) {
  ZolkFeeder a;
  ZolkFeeder b;  // the newest object is current
  EXPECT_EQ(zolk::CurrentWrapper(), &b);
  a.Run({"90 ZOLK-SLUT"});
  EXPECT_EQ(a.nrsiCalls, 1);
  EXPECT_EQ(b.nrsiCalls, 0);
  EXPECT_EQ(zolk::CurrentWrapper(), &a);
}

TEST(ZolkWrapper, OnlyTheCurrentObjectsDestructorClearsTheCell) {
  ZolkFeeder b;
  {
    ZolkFeeder a;
    ZolkFeeder copy(a);  // a copy never becomes current
    EXPECT_EQ(zolk::CurrentWrapper(), &a);
    b.ZolkStart();  // b current again; input empty: ends at once
  }
  // Destroying a and its copy must not cut off b.
  EXPECT_EQ(zolk::CurrentWrapper(), &b);
  {
    ZolkFeeder c;
    EXPECT_EQ(zolk::CurrentWrapper(), &c);
  }
  EXPECT_EQ(zolk::CurrentWrapper(), nullptr);
}

TEST(ZolkWrapper, WithoutACurrentObjectReadingReportsTheEnd) {
  { ZolkFeeder gone; }
  ASSERT_EQ(zolk::CurrentWrapper(), nullptr);
  char buf[256];
  std::strcpy(buf, "junk");
  int32_t end = 0;
  zolk::ZolkCallNrsi(buf, 210, end);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(buf[0], '\0');
  // Output and text requests are dropped without harm.
  zolk::ZolkCallNwsr(buf, 81);
  int32_t status = 7;
  char text[80];
  zolk::ZolkCallText(1, text, 80, status);
  EXPECT_EQ(status, 7);
}

TEST(ZolkWrapper, RecordsAreTakenUpTo210Characters) {
  struct Writer : ZolkFeeder {
    std::string text;
    void OnZolkNrsi(char* record, int* end) override {
      // Writes past 210 characters and ends it with a NUL only at the end.
      std::memcpy(record, text.c_str(), text.size() + 1);
      *end = 0;
    }
  } w;
  char rec[zolk::kRecordLen];
  int32_t end = 0;
  w.text = std::string(209, 'A') + "B" + std::string(90, 'C');
  zolk::ZolkReadRecord(rec, end);
  EXPECT_EQ(std::string(rec, 210), std::string(209, 'A') + "B");
  w.text = "90 SHORT";
  zolk::ZolkReadRecord(rec, end);
  EXPECT_EQ(std::string(rec, 210), "90 SHORT" + std::string(202, ' '));
}

// A caller that sets the end flag together with its last record, as the
// system's own engine driver does: the record still counts, and nothing is
// asked of the caller after it.
class EndWithLastRecord : public ZolkFeeder {
 public:
  void OnZolkNrsi(char* record, int* end) override {
    ZolkFeeder::OnZolkNrsi(record, end);
    *end = next >= input.size() ? 1 : 0;
  }
};

TEST(ZolkWrapper, ARecordDeliveredWithTheEndFlagIsStillRead) {
  const auto straight = testsupport::ZolkHeldElement(7, 0, 0, 0, 1000, 2000, 1100, 2000);
  const std::vector<std::string> in = testsupport::ZolkDataSet(straight);
  EndWithLastRecord last;
  last.LoadTexts(testsupport::ZolkTextFile());
  last.Run(in);
  EXPECT_EQ(last.results.size(), 2u);
  EXPECT_EQ(last.nrsiCalls, static_cast<int>(in.size()));
  // The usual way (a blank record with the flag after the last) gives the same.
  ZolkFeeder usual;
  usual.LoadTexts(testsupport::ZolkTextFile());
  usual.Run(in);
  EXPECT_EQ(usual.results, last.results);
}

TEST(ZolkWrapper, InputThatNeverEndsIsCutOff) {
  ZolkFeeder f;
  f.endAtEnd = false;  // blank records for ever, no end flag, no SLUT
  f.Run({"90 ZOLK-2102"});
  EXPECT_GT(f.nrsiCalls, 1000);
  EXPECT_LT(f.nrsiCalls, 100000);
}

TEST(ZolkSystemRoutines, FilesEnvironmentAndClock) {
  testsupport::TempDir dir;
  const std::string a = dir.File("A.DAT"), b = dir.File("B.DAT");
  {
    std::FILE* fa = platform::OpenFile(a.c_str(), "wb");
    ASSERT_NE(fa, nullptr);
    std::fputs("payload", fa);
    std::fclose(fa);
  }
  const int32_t failIfExists = 1;
  EXPECT_EQ(zolk::ZolkCopyFile(a.c_str(), b.c_str(), failIfExists), 0);
  EXPECT_NE(zolk::ZolkCopyFile(a.c_str(), b.c_str(), failIfExists), 0);
  int16_t result = 5;
  const std::string c = dir.File("C.TXT");
  zolk::ZolkRenameFile(b.c_str(), 0, c.c_str(), 0, result);
  EXPECT_EQ(result, 0);
  zolk::ZolkRenameFile(b.c_str(), 0, c.c_str(), 0, result);
  EXPECT_EQ(result, -1);
  const std::string pattern = dir.Path() + "/*.dat";
  zolk::ZolkDeleteFiles(pattern.c_str(), 0, result);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(platform::PathExists(a.c_str()));
  EXPECT_TRUE(platform::PathExists(c.c_str()));
  zolk::ZolkDeleteFiles(pattern.c_str(), 0, result);
  EXPECT_EQ(result, -1);

  setenv("ZOLK_TEST_VALUE", "abc", 1);
  char value[8];
  int32_t count = -1;
  zolk::ZolkGetEnv("ZOLK_TEST_VALUE ", 16, value, 8, count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::string(value, 8), "abc     ");
  zolk::ZolkGetEnv("ZOLK_TEST_MISSING", 17, value, 8, count);
  EXPECT_EQ(count, 0);
  char inPlace[20] = "ZOLK_TEST_VALUE    ";
  zolk::ZolkGetEnvInPlace(inPlace, 19, count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::string(inPlace, 5), "abc  ");

  int16_t year = 0, monthDay = 0;
  zolk::ZolkGetDatePacked(year, monthDay);
  EXPECT_GE(year, 2000);
  EXPECT_GE(monthDay >> 8, 1);
  EXPECT_LE(monthDay >> 8, 12);
  int16_t hm = 0, sh = 0;
  zolk::ZolkGetTime(hm, sh);
  EXPECT_LT(hm >> 8, 24);
  EXPECT_LT(sh & 0xFF, 100);
}

// A copy over an existing file that cannot be written whole (a full disk:
// the file size limit, or the file-call seam failing a write) reports the
// error and leaves the destination as it was, with nothing beside it; so
// does a copy of a file onto itself, which keeps it. A copy that goes
// through replaces the destination whole.
TEST(ZolkSystemRoutines, ACopyThatFailsLeavesTheDestinationAsItWas) {
  testsupport::TempDir dir;
  const std::string from = dir.File("A.DAT"), to = dir.File("B.DAT");
  const std::string source(20000, 's'), older = "the destination's own bytes";
  const auto bytes = [](const std::string& path) {
    std::string data;
    return platform::ReadFileContents(path.c_str(), &data) ? data : "<missing>";
  };
  const auto entries = [&] {
    return std::distance(std::filesystem::directory_iterator(dir.Path()),
                         std::filesystem::directory_iterator());
  };
  const int32_t replaceExisting = 0;
  const auto lay = [&] {
    ASSERT_TRUE(platform::ReplaceFileContents(from.c_str(), source, false));
    ASSERT_TRUE(platform::ReplaceFileContents(to.c_str(), older, false));
  };
  // The file calls of a copy over the destination, to fail its first write.
  lay();
  std::vector<std::string> calls;
  {
    testsupport::FaultCalls counted;
    EXPECT_EQ(zolk::ZolkCopyFile(from.c_str(), to.c_str(), replaceExisting), 0);
    calls = counted.Log();
  }
  struct Case {
    const char* what;
    std::function<int32_t()> copy;
  };
  const Case cases[] = {
      {"a full disk",
       [&] {
         testsupport::FailingWrites fullDisk;
         return zolk::ZolkCopyFile(from.c_str(), to.c_str(), replaceExisting);
       }},
      {"a write that fails",
       [&] {
         testsupport::FaultCalls failing(testsupport::FaultCalls::Action::kFail,
                                         testsupport::FirstCallStartingWith(calls, "write "),
                                         ENOSPC);
         return zolk::ZolkCopyFile(from.c_str(), to.c_str(), replaceExisting);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lay();
    EXPECT_NE(c.copy(), 0);
    const std::string now = bytes(to);
    EXPECT_TRUE(now == older) << "the destination holds " << now.size() << " bytes";
    EXPECT_EQ(entries(), 2);
  }
  EXPECT_EQ(zolk::ZolkCopyFile(to.c_str(), to.c_str(), replaceExisting), 0);
  EXPECT_EQ(bytes(to), older);
  EXPECT_EQ(zolk::ZolkCopyFile(from.c_str(), to.c_str(), replaceExisting), 0);
  EXPECT_TRUE(bytes(to) == source);
  EXPECT_EQ(entries(), 2);
}
