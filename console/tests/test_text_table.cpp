/*
 * Tests how IO_TextFromTextFile reads a numbered text file: the first nine characters of each line
 * are read as a number and the rest of the line is kept as its text. The table then answers a
 * number with that text, or with a given default when the number is missing. The tests also check
 * that entries come back sorted through CqStrengDoubleList, and which code each failed load leaves
 * in WINQDS00_ErrCode. The last test covers case-blind and numeric compares in CqStrengList.
 */
#include <base/WinQds.h>
#include <gtest/gtest.h>
#include <testsupport/tempdir.h>

#include <cstdio>
#include <string>

#include "text_table.h"

namespace {

// Written in binary so that the "\r\n" endings reach the file unchanged; no open or write errors
// are checked.
std::string WriteFile(const testsupport::TempDir& dir, const char* name, const std::string& data) {
  std::string path = dir.File(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
  return path;
}

// The tests set the code with 0 first and then read it back through this call, so -9999 is used
// here only as the reading call.
int LastError() { return WINQDS00_ErrCode(-9999); }

}  // namespace

TEST(TextTable, ParsesTheNumberFieldAndKeepsTheTextUnchanged) {
  testsupport::TempDir dir;
  std::string path = WriteFile(dir, "UKzolk.txt",
                               "     1001 ONE\r\n"
                               "     1003THREE\r\n"
                               "       20\r\n"
                               "\r\n"
                               "abcdefghiLETTERS\r\n"
                               "   20.000 TWENTY AGAIN\r\n");
  // The 9 is the width of the number field: "     1003THREE" splits into 1003 and "THREE".
  IO_TextFromTextFile table(path.c_str(), 9);
  // Six lines were written; the empty one is dropped, which leaves 5.
  ASSERT_EQ(table.Entries()->Antall(), 5);  // the empty line is no entry
  struct Case {
    int number;
    const char* expected;
  } cases[] = {
      {1001, " ONE"},     // the blank behind the number field stays
      {1003, "THREE"},    // text right behind the field
      {0, "LETTERS"},     // letters in the number field read as 0
      {1002, "default"},  // the walk stops at 1003: not found
      {5000, "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_STREQ(table.GetTekstNr(c.number, "default"), c.expected);
  }
  // Two entries numbered 20: one of them answers; the nine-character line has no text.
  std::string twenty = table.GetTekstNr(20, "default");
  EXPECT_TRUE(twenty.empty() || twenty == " TWENTY AGAIN") << twenty;
  // With a null default, a missing number gets an error text instead of null.
  EXPECT_STREQ(table.GetTekstNr(7, nullptr), "Error: CqStrengDoubleList::GetTextNmb failed");
}

// A byte-order mark does not cost the first entry, and the tail of an
// over-long line is no entry of its own.
TEST(TextTable, ByteOrderMarkAndLongLines) {
  testsupport::TempDir dir;
  // The 510 'x's run straight into "     1003 TAIL" with no line break, so that part is the tail
  // of an over-long line.
  std::string path = WriteFile(
      dir, "UKzolk.txt",
      "\xEF\xBB\xBF     1001 ONE\r\n     1002 " + std::string(510, 'x') + "     1003 TAIL\r\n");
  IO_TextFromTextFile table(path.c_str(), 9);
  EXPECT_EQ(table.Entries()->Antall(), 2);
  EXPECT_STREQ(table.GetTekstNr(1001, "default"), " ONE");
  // 1003 lies only in the dropped tail, so the default answers.
  EXPECT_STREQ(table.GetTekstNr(1003, "default"), "default");
}

TEST(TextTable, EntriesAreSortedByNumber) {
  testsupport::TempDir dir;
  // The input is out of order and includes a fraction and a negative number, so the sort must
  // compare values, not text.
  std::string path =
      WriteFile(dir, "t.txt", "       30 c\n        1 a\n      2.5 b\n       -4 m\n");
  IO_TextFromTextFile table(path.c_str(), 9);
  CqStrengDoubleList* list = table.Entries();
  ASSERT_EQ(list->Antall(), 4);
  const double expected[] = {-4, 1, 2.5, 30};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(static_cast<StrengReal*>(list->GetIndex(i))->Value()->Get(), expected[i]);
  // Sort(0) turns the order around, so 30 comes first.
  list->Sort(0);
  EXPECT_EQ(static_cast<StrengReal*>(list->GetIndex(0))->Value()->Get(), 30.0);
}

TEST(TextTable, LoadFailuresSetTheirCodesAndLeaveTheTableEmpty) {
  testsupport::TempDir dir;
  std::string blank = WriteFile(dir, "blank.txt", "\r\n\r\n\r\n");
  struct Case {
    const char* name;
    const char* file;
    int code;
  } cases[] = {
      {"no name", nullptr, 1},
      {"missing file", "/nonexistent/UKzolk.txt", 2},
      {"only empty lines", blank.c_str(), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IO_TextFromTextFile table(nullptr, 9);
    // The code is cleared before each load so that a code left by the case before cannot satisfy
    // the check.
    WINQDS00_ErrCode(0);
    EXPECT_EQ(table.Load(c.file, 9), 0);
    EXPECT_EQ(LastError(), c.code);
    EXPECT_EQ(table.Entries()->Antall(), 0);
    EXPECT_STREQ(table.GetTekstNr(1, "fallback"), "fallback");
  }
  CqStrengDoubleList list;
  WINQDS00_ErrCode(0);
  // Parsing an empty list fails with code 1.
  EXPECT_EQ(list.ParseLines(0), 0);
  EXPECT_EQ(LastError(), 1);
}

TEST(TextTable, ReloadStartsFromAnEmptyTable) {
  testsupport::TempDir dir;
  std::string first = WriteFile(dir, "a.txt", "        1 first\n");
  std::string second = WriteFile(dir, "b.txt", "        2 second\n");
  IO_TextFromTextFile table(first.c_str(), 9);
  // A successful load returns 1, and the entries from the first file are gone.
  EXPECT_EQ(table.Load(second.c_str(), 9), 1);
  EXPECT_EQ(table.Entries()->Antall(), 1);
  EXPECT_STREQ(table.GetTekstNr(1, "gone"), "gone");
  EXPECT_STREQ(table.GetTekstNr(2, nullptr), " second");
}

TEST(TextTable, TextCompareIsCaseBlind) {
  CqStrengList list;
  Streng a("apple"), b("BANANA"), c("12"), d("9");
  // Ignoring case, 'b' comes after 'a'; a plain byte compare would put 'B' (0x42) before 'a'
  // (0x61) and give 0.
  EXPECT_EQ(list.IsGreater(&b, &a), 1);
  EXPECT_EQ(list.IsGreater(&a, &b), 0);
  EXPECT_EQ(list.IsGreater(&a, nullptr), 0);
  // In text order "9" is greater than "12" because '9' > '1'.
  EXPECT_EQ(list.IsGreater(&d, &c), 1);  // text order
  EXPECT_EQ(list.NumericCompare(1), 1);
  // After NumericCompare(1), 12 > 9.
  EXPECT_EQ(list.IsGreater(&c, &d), 1);  // numeric order
  EXPECT_EQ(list.NumericCompare(-1), 1);
}
