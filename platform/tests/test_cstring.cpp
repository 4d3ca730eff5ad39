/*
 * Checks the host's CString. Construction and editing never give a null pointer or a string
 * holding a NUL. Indexes and counts outside the text are clamped or ignored rather than read past.
 * Searches return -1 when nothing is found. Comparisons treat bytes as unsigned and fold case in
 * ASCII only. Format and GetBuffer/ReleaseBuffer size the buffer to what is written.
 */
#include <platform/cstring.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

TEST(CString, ConstructionNeverGivesNullAndNeverHoldsNul) {
  EXPECT_STREQ(CString(), "");
  EXPECT_STREQ(CString(static_cast<const char*>(nullptr)), "");
  EXPECT_STREQ(CString(nullptr, 5), "");
  EXPECT_STREQ(CString("abcdef", 3), "abc");
  // A negative count gives an empty string, as a null pointer does.
  EXPECT_STREQ(CString("ab", -1), "");
  // A count longer than the text stops at its terminator.
  const char shortText[] = "ab\0zz";
  EXPECT_EQ(CString(shortText, 5).GetLength(), 2);
  EXPECT_STREQ(CString('x', 3), "xxx");
  EXPECT_STREQ(CString('x', -2), "");
  EXPECT_STREQ(CString('\0', 3), "");

  CString s("hello");
  // A NUL written inside the text ends it, so "hello" becomes "he" with length 2. Appending a NUL
  // at 410 then adds nothing.
  s.SetAt(2, '\0');  // ends the string there
  EXPECT_EQ(s.GetLength(), 2);
  s += '\0';
  EXPECT_EQ(s.GetLength(), 2);

  CString moved("abc");
  CString to(std::move(moved));
  EXPECT_STREQ(to, "abc");
  // The moved-from string still gives "" from c_str rather than null.
  EXPECT_STREQ(moved.c_str(), "");
}

TEST(CString, BoundedAccess) {
  CString s("abc");
  // Out-of-range reads return '\0'. SetAt at 3 (the terminator's place) or at -1 leaves the text
  // unchanged.
  EXPECT_EQ(s.GetAt(-1), '\0');
  EXPECT_EQ(s.GetAt(3), '\0');
  EXPECT_EQ(s[1], 'b');
  s.SetAt(3, 'x');
  s.SetAt(-1, 'x');
  EXPECT_STREQ(s, "abc");
  s.SetAt(0, 'A');
  EXPECT_STREQ(s, "Abc");

  struct Case {
    int first, count;
    const char* mid;
  } const mids[] = {{0, 2, "ab"}, {1, 99, "bcdef"}, {-3, 2, "ab"}, {6, 1, ""},
                    {99, 1, ""},  {2, -1, ""},      {5, 1, "f"}};
  const CString text("abcdef");
  for (const auto& c : mids)
    EXPECT_STREQ(text.Mid(c.first, c.count), c.mid) << c.first << "," << c.count;
  EXPECT_STREQ(text.Mid(4), "ef");
  EXPECT_STREQ(text.Mid(-1), "abcdef");
  EXPECT_STREQ(text.Left(2), "ab");
  EXPECT_STREQ(text.Left(-2), "");
  EXPECT_STREQ(text.Left(10), "abcdef");
  EXPECT_STREQ(text.Right(2), "ef");
  EXPECT_STREQ(text.Right(10), "abcdef");
  EXPECT_STREQ(text.Right(-1), "");
}

TEST(CString, SearchAndCompare) {
  const CString s("a.b.c");
  EXPECT_EQ(s.Find('.'), 1);
  EXPECT_EQ(s.Find('.', 2), 3);
  EXPECT_EQ(s.Find('.', 4), -1);
  // A start below 0 searches from 0. Searching for '\0' gives -1, not the length.
  EXPECT_EQ(s.Find('.', -5), 1);
  EXPECT_EQ(s.Find('\0'), -1);
  EXPECT_EQ(s.Find("b.c"), 2);
  EXPECT_EQ(s.Find("b", 3), -1);
  // An empty pattern is found at the start position itself.
  EXPECT_EQ(s.Find("", 2), 2);
  EXPECT_EQ(s.Find("x", 99), -1);
  EXPECT_EQ(s.ReverseFind('.'), 3);
  EXPECT_EQ(s.ReverseFind('z'), -1);

  EXPECT_EQ(CString("abc").Compare("abd"), -1);
  EXPECT_EQ(CString("abc").Compare("abc"), 0);
  // A null argument sorts before any text, so the result is 1.
  EXPECT_EQ(CString("abc").Compare(nullptr), 1);
  // Bytes compare as unsigned: "\xE6" (a Windows-1252 letter) sorts after 'z'.
  EXPECT_GT(CString("\xE6").Compare("z"), 0);
  EXPECT_EQ(CString("Track").CompareNoCase("tRACK"), 0);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  // 0xE6 and 0xC6 differ because only ASCII letters are folded.
  EXPECT_NE(CString("\xE6").CompareNoCase("\xC6"), 0);  // ASCII letters only
  EXPECT_TRUE(CString("a") < CString("b"));
  EXPECT_TRUE(CString("x") == "x");
  EXPECT_TRUE(CString("x") != CString("y"));
}

TEST(CString, Editing) {
  CString s("  \t Km 12,5 \r\n");
  s.Trim();
  EXPECT_STREQ(s, "Km 12,5");
  CString l("\n x ");
  EXPECT_STREQ(l.TrimLeft(), "x ");
  EXPECT_STREQ(l.TrimRight(), "x");
  CString blank(" \r\n");
  EXPECT_STREQ(blank.Trim(), "");

  struct Case {
    const char* text;
    const char* from;
    const char* to;
    int count;
    const char* result;
  } const reps[] = {
      {"aaa", "a", "bb", 3, "bbbbbb"}, {"aaaa", "aa", "a", 2, "aa"}, {"abc", "", "x", 0, "abc"},
      {"abc", "b", nullptr, 1, "ac"},  {"abc", "x", "y", 0, "abc"},
  };
  for (const auto& r : reps) {
    CString t(r.text);
    EXPECT_EQ(t.Replace(r.from, r.to), r.count) << r.text;
    EXPECT_STREQ(t, r.result) << r.text;
  }

  CString ins("ace");
  // Insert returns the new length. 99 appends and -4 inserts at the front: "ace" becomes "abce"
  // (4), then "abce!" (5), then ">abce!" (6).
  EXPECT_EQ(ins.Insert(1, "b"), 4);
  EXPECT_EQ(ins.Insert(99, "!"), 5);
  EXPECT_EQ(ins.Insert(-4, ">"), 6);
  EXPECT_STREQ(ins, ">abce!");
  // Delete with one argument removes one character, giving "abce!" (5). Delete(3, 99) is cut to
  // the end, giving "abc" (3). A start past the end or a count of 0 removes nothing.
  EXPECT_EQ(ins.Delete(0), 5);
  EXPECT_EQ(ins.Delete(3, 99), 3);
  EXPECT_EQ(ins.Delete(9, 1), 3);
  EXPECT_EQ(ins.Delete(1, 0), 3);
  EXPECT_STREQ(ins, "abc");

  CString c("Abc\xE6");
  c.MakeUpper();
  EXPECT_STREQ(c, "ABC\xE6");
  c.MakeLower();
  EXPECT_STREQ(c, "abc\xE6");
  c.MakeReverse();
  EXPECT_STREQ(c,
               "\xE6"
               "cba");

  CString self("ab");
  // Appending to itself and assigning from its own buffer must read the source before the buffer
  // changes.
  self += self;
  EXPECT_STREQ(self, "abab");
  self = self.c_str() + 1;  // assigning from its own buffer
  EXPECT_STREQ(self, "bab");
  EXPECT_STREQ(CString("a") + "b" + CString("c") + 'd', "abcd");
  EXPECT_STREQ("x" + CString("y"), "xy");
}

TEST(CString, FormatAndBuffer) {
  CString s;
  s.Format("%s-%05.1f-%d", "Km", 2.25, -3);
  // 2.25 prints as "002.2" under "%05.1f", and the literal '-' before -3 gives "--3".
  EXPECT_STREQ(s, "Km-002.2--3");
  const std::string big(5000, 'q');
  // The 5001-byte result shows Format is not limited to a fixed buffer.
  s.Format("%s!", big.c_str());
  EXPECT_EQ(s.GetLength(), 5001);

  CString b("ab");
  char* p = b.GetBuffer(10);
  std::strcpy(p, "0123456789");
  b.ReleaseBuffer();
  EXPECT_STREQ(b, "0123456789");
  // Asking for 0 keeps the buffer and the 10 characters already in it.
  p = b.GetBuffer(0);  // never shrinks
  EXPECT_EQ(std::strlen(p), 10u);
  b.ReleaseBuffer(4);
  EXPECT_STREQ(b, "0123");
  b.GetBuffer(8);
  // ReleaseBuffer(4) left a terminator at index 4, so the stored length stays 4.
  b.ReleaseBuffer(99);  // a length past the buffer is cut to what is there
  EXPECT_STREQ(b, "0123");
}

}  // namespace
