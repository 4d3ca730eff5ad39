// Opening files from the texts of numeric callers: name texts, numbered
// variants, the directory file, the in-use check and the open report.
#include <keyedfile/TromakUnits.h>

#include <filesystem>

#include "Library.h"
#include "keyed_fixture.h"

namespace {

// Each test runs inside the fixture's folder, so bare names such as "data.key", "new.key" and the
// directory file "PEVRIK.DIR" resolve there, and units left open are closed when the test ends.
class TextOpenTest : public KeyedTest {
 protected:
  // The current folder is saved before switching to dir.Path(), because TearDown must switch back
  // before the base fixture tears the folder down.
  void SetUp() override {
    KeyedTest::SetUp();
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
  }
  void TearDown() override {
    // The unit -1, held in a variable named all as in NumberedVariantsOfTheName, is passed to
    // bclodi before the folder is restored, so no unit opened by a test stays open.
    int32_t all = -1;
    bclodi(&all);
    std::filesystem::current_path(previousFolder_);
    KeyedTest::TearDown();
  }
  // A fatal assertion inside a helper returns only from the helper, so a failed Create records a
  // failure but the calling test keeps running.
  static void Keyed(const std::string& path) {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 0, 4)));
  }
  std::filesystem::path previousFolder_;
};

TEST_F(TextOpenTest, BlankPaddedNamesAndAsterisks) {
  Keyed(Path("my file.dat"));
  // The asterisk stands for the blank in "my file.dat" and the trailing blanks are dropped, as the
  // file name checked below shows.
  std::string text = Path("my*file.dat") + "      ";
  // Status starts at -5 so that a 0 afterwards proves the call wrote it.
  int32_t unit = 7, status = -5;
  ASSERT_EQ(bopndi(&unit, text.c_str(), static_cast<int32_t>(text.size()), "WRITE   ", 8, &status),
            1);
  EXPECT_EQ(status, 0);
  auto* o = static_cast<CqTromakStatic*>(bisuni(&unit));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(std::string(o->GetFileName()), Path("my file.dat"));
  // The blank-padded access text "WRITE   " gives file access 2.
  EXPECT_EQ(o->GetFileAccess(), 2);
  // The unit is in use: a box, -998, and the open file untouched.
  ASSERT_EQ(bopndi(&unit, text.c_str(), static_cast<int32_t>(text.size()), "READ", 4, &status), 1);
  EXPECT_EQ(status, -998);
  EXPECT_EQ(bgetle(nullptr), -998);
  EXPECT_NE(boxes.Last().text.find("Open : Unit 7 is allready in use by '"), std::string::npos);
  EXPECT_EQ(o->GetFileAccess(), 2);
  // A text is never read past its length.
  char exact[5] = {'a', 'b', 'c', 'd', 'e'};
  int32_t eight = 8;
  ASSERT_EQ(bopndi(&eight, exact, 3, "READ", 4, &status), 1);
  EXPECT_EQ(status, -1);
}

// A file of 3000 'x' bytes has no keyed layout: bopndi reports -999 while the last error kept by
// bgetle is -9, and the unit is left unassigned.
TEST_F(TextOpenTest, AnInconsistentFileIsReportedAs999) {
  { std::ofstream(Path("plain.dat")) << std::string(3000, 'x'); }
  std::string text = Path("plain.dat");
  int32_t unit = 2, status = 0, code = 0;
  ASSERT_EQ(bopndi(&unit, text.c_str(), static_cast<int32_t>(text.size()), "READ", 4, &status), 1);
  EXPECT_EQ(status, -999);
  EXPECT_EQ(bgetle(&code), -9);
  EXPECT_EQ(code, -9);
  EXPECT_EQ(bisuni(&unit), nullptr);
}

TEST_F(TextOpenTest, NumberedVariantsOfTheName) {
  struct Case {
    bool bf2sdi;
    char existing;
    bool found;
  };
  // From the name VAR0, bf2sdi finds VAR5 but not VAR6, and bftxdi finds VAR4 but not VAR5; the
  // cases fix where each call stops looking for a numbered variant.
  const Case cases[] = {
      {true, '5', true}, {true, '6', false}, {false, '4', true}, {false, '5', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bf2sdi << c.existing);
    const std::string existing = Path(std::string("VAR") + c.existing);
    Keyed(existing);
    std::string name = Path("VAR0");
    int32_t unit = 12, status = -5, type = 2, kind = 1, search = 2, mode = 1, access = 1;
    if (c.bf2sdi) {
      ASSERT_EQ(bf2sdi(&unit, name.data(), static_cast<int32_t>(name.size()), &type, &kind, &search,
                       &mode, "", 0, &status),
                1);
    } else {
      int32_t fileKind = 2;
      ASSERT_EQ(bftxdi(&unit, "", 0, name.data(), static_cast<int32_t>(name.size()), &fileKind,
                       &access, &search, &mode, "", 0, &status),
                1);
    }
    EXPECT_EQ(status == 0, c.found);
    if (c.found) {
      EXPECT_EQ(std::string(static_cast<CqTromakStatic*>(bisuni(&unit))->GetFileName()), existing);
    } else {
      EXPECT_NE(keyedfile::LastReportLine().find("*** ERROR IN OPENING FILE ***   " + name),
                std::string::npos)
          << keyedfile::LastReportLine();
    }
    int32_t all = -1;
    // A box answer is queued before the units are closed at the end of each case.
    boxes.Answer(platform::IDOK);
    bclodi(&all);
    // The file is removed so that it cannot be found by a later case; for example, a leftover VAR5
    // would turn the VAR6 case into a find.
    std::remove(existing.c_str());
  }
}

TEST_F(TextOpenTest, DirectoryFileSearch) {
  std::filesystem::create_directories(Path("first"));
  // The second line ends in ":": the name follows it without a separator.
  Keyed(Path("second:data.key"));
  { std::ofstream(Path("PEVRIK.DIR")) << Path("first") << "\n" << Path("second:") << "\n"; }
  std::string name = "data.key";
  // The name is a 60-character blank-padded field, because the call can write the found path back
  // into it.
  name.resize(60, ' ');
  int32_t unit = 20, status = -5, type = 2, kind = 2, search = 3, mode = 1;
  ASSERT_EQ(bftsdi(&unit, name.data(), 60, &type, &kind, &search, &mode, &status), 1);
  EXPECT_EQ(status, 0);
  const std::string found = static_cast<CqTromakStatic*>(bisuni(&unit))->GetFileName();
  EXPECT_EQ(found, Path("second:data.key"));
  // The found path is written back only when it has at most 29 characters.
  EXPECT_EQ(std::string(name.c_str()), found.size() > 29 ? "data.key" : found);
  // Kind 0, held in the variable close, is used to close the unit before it is reused.
  int32_t close = 0;
  ASSERT_EQ(bftsdi(&unit, name.data(), 60, &type, &close, &search, &mode, &status), 1);
  // Mode 3 creates the file in the first folder where none is found.
  std::string other = "new.key";
  mode = 3;
  type = 1;
  ASSERT_EQ(bf2sdi(&unit, other.data(), static_cast<int32_t>(other.size()), &type, &kind, &search,
                   &mode, "", 0, &status),
            1);
  EXPECT_EQ(status, 0);
  // Here "new.key" did not exist anywhere, so it was created under "first", the first line of the
  // directory file.
  EXPECT_TRUE(std::ifstream(Path("first/new.key")).good());
  // Without mode 3, trying every line fails.
  ASSERT_EQ(bf2sdi(&unit, other.data(), 0, &type, &close, &search, &mode, "", 0, &status), 1);
  std::string missing = "none.key";
  mode = 1;
  ASSERT_EQ(bf2sdi(&unit, missing.data(), static_cast<int32_t>(missing.size()), &type, &kind,
                   &search, &mode, "", 0, &status),
            1);
  // No line of the directory file holds "none.key", so the call returns -1.
  EXPECT_EQ(status, -1);
  // Without a directory file: -16.
  std::remove(Path("PEVRIK.DIR").c_str());
  ASSERT_EQ(bf2sdi(&unit, missing.data(), static_cast<int32_t>(missing.size()), &type, &kind,
                   &search, &mode, "", 0, &status),
            1);
  EXPECT_EQ(status, -16);
  EXPECT_NE(keyedfile::LastReportLine().find("BF2SDI  -  *** ERROR IN OPENING FILE ***"),
            std::string::npos);
}

// Search 7, type 3 and a 300-character name are each refused with -99 before any file is touched.
TEST_F(TextOpenTest, RefusedArguments) {
  std::string name = Path("x.dat");
  int32_t unit = 30, status = 0, fileKind = 1, access = 2, search = 7, mode = 3;
  ASSERT_EQ(bftxdi(&unit, "", 0, name.data(), static_cast<int32_t>(name.size()), &fileKind, &access,
                   &search, &mode, "", 0, &status),
            1);
  EXPECT_EQ(status, -99);
  int32_t type = 3, kind = 1;
  search = 1;
  ASSERT_EQ(bf2sdi(&unit, name.data(), static_cast<int32_t>(name.size()), &type, &kind, &search,
                   &mode, "", 0, &status),
            1);
  EXPECT_EQ(status, -99);
  std::string longName(300, 'a');
  search = 1;
  ASSERT_EQ(bftxdi(&unit, "", 0, longName.data(), 300, &fileKind, &access, &search, &mode, "", 0,
                   &status),
            1);
  EXPECT_EQ(status, -99);
  // An unset variable for search 3.
  search = 3;
  ASSERT_EQ(bftxdi(&unit, "KEYED_NOT_SET", 13, name.data(), static_cast<int32_t>(name.size()),
                   &fileKind, &access, &search, &mode, "", 0, &status),
            1);
  // Search 3 reads the folder from the named environment variable; when it is unset, the call
  // returns -13 and reports the variable's name.
  EXPECT_EQ(status, -13);
  EXPECT_EQ(keyedfile::LastReportLine(),
            "BFTXDI  -  *** ENVIRONMENT VARIABLE NOT SET ***   KEYED_NOT_SET\n");
}

TEST_F(TextOpenTest, DumpTextIsNeverAFormat) {
  // Level bit 15 on unit 99 lets bdump3 write to the message file; the level is reset to 0 at the
  // end of the test.
  int32_t unit = 99, level = 1 << 15;
  bsmlev(&unit, &level);
  ASSERT_EQ(bdump3("100%s %n done"), 1);
  // The percent sequences appear literally after the "(Unit:99)" prefix, showing that the text was
  // copied rather than formatted.
  EXPECT_NE(Text(keyedfile::MessageFilePath()).find("(Unit:99) 100%s %n done"), std::string::npos);
  level = 0;
  bsmlev(&unit, &level);
}

}  // namespace

namespace {

TEST_F(TextOpenTest, OpenReportNumbers) {
  { std::ofstream(Path("plain.dat")) << std::string(3000, 'x'); }
  Keyed(Path("held.dat"));
  CqTromakStatic holder;
  // The holder keeps "held.dat" open, so opening it through bftsdi reports busy with the positive
  // status 13.
  ASSERT_EQ(holder.OpenDF(Path("held.dat").c_str(), 1, nullptr, 1, 0, 16), 1);
  struct Case {
    const char* file;
    int32_t status;
    const char* text;
  };
  // Through bftsdi the uninitialized file reports -9, the same value bgetle gives after bopndi's
  // -999.
  const Case cases[] = {{"plain.dat", -9, "*** FILE NOT INITIALIZED ***"},
                        {"held.dat", 13, "*** FILE IS BUSY ***"},
                        {"missing.dat", -1, "*** ERROR IN OPENING FILE ***"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string name = Path(c.file);
    int32_t unit = 14, status = 0, type = 2, kind = 1, search = 1, mode = 1;
    ASSERT_EQ(bftsdi(&unit, name.data(), static_cast<int32_t>(name.size()), &type, &kind, &search,
                     &mode, &status),
              1);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(bgetle(nullptr), c.status);
    // Each report line is the routine name, the message, three blanks and the full name text.
    EXPECT_EQ(keyedfile::LastReportLine(),
              std::string("BFTSDI  -  ") + c.text + "   " + name + "\n");
  }
}

}  // namespace
