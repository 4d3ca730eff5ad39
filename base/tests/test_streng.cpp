// Strings: construction without and with formatting, the edge cases of
// reading and editing, code page conversion and upper case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <base/Basetypes.h>
#include "test_helpers.h"
#include "test_root_host.h"
#include <testsupport/host_api.h>

namespace {

using CountingStreng = Counting<Streng>;

// Reads back the code stored by the failing calls below; other arguments, as in LikAndHvorEr,
// preset it.
int LastError() { return WINQDS00_ErrCode(-9999); }

}  // namespace

// A text with no arguments after it is copied as it stands, so every percent sign stays; only when
// arguments follow is it a format, giving "7-x".
TEST(StrengText, FormatsOnlyWhenArgumentsFollow) {
  Streng plain("100%");
  EXPECT_STREQ(plain.Get(), "100%");
  Streng path("C:\\data\\%s%d.txt");
  EXPECT_STREQ(path.Get(), "C:\\data\\%s%d.txt");
  Streng formatted("%d-%s", 7, "x");
  EXPECT_STREQ(formatted.Get(), "7-x");
  Streng none(static_cast<const char*>(nullptr));
  EXPECT_EQ(none.Lengde(), 0);

  Streng s;
  s.Init("50% %d");
  EXPECT_STREQ(s.Get(), "50% %d");
  s.Init("%d", 7);
  EXPECT_STREQ(s.Get(), "7");
  s.Init(static_cast<const char*>(nullptr));
  EXPECT_STREQ(s.Get(), "7");
  // InitFormat always formats, so "%%" becomes one percent sign even without arguments.
  s.InitFormat("%%");
  EXPECT_STREQ(s.Get(), "%");

  // Formatting fills at most 511 characters; a text alone is not cut.
  const std::string longer(600, 'z');
  Streng cut("%s", longer.c_str());
  EXPECT_EQ(cut.Lengde(), 511);
  cut.Init("%s!", longer.c_str());
  EXPECT_EQ(std::string(cut.Get()), std::string(511, 'z'));
  Streng whole(longer.c_str());
  EXPECT_EQ(whole.Lengde(), 600);

  Streng copy(&formatted);
  EXPECT_STREQ(copy.Get(), "7-x");
  Streng fromNull(static_cast<const Streng*>(nullptr));
  EXPECT_EQ(fromNull.Lengde(), 0);
  Streng assigned;
  assigned = formatted;
  EXPECT_STREQ(assigned.Get(), "7-x");
  assigned = "abc";
  EXPECT_STREQ(assigned.Get(), "abc");
  EXPECT_EQ(assigned.KlasseType(), -1);
  EXPECT_STREQ(assigned.KlasseNavn(), "Streng");
}

// The hooks field counts runs of the change hook; it is reset before each group so each EXPECT
// checks that group alone.
TEST(StrengText, HookRunsAfterTheChangingOperations) {
  CountingStreng s("abc");
  s.Init("x");
  s.Init(static_cast<const char*>(nullptr));    // no hook
  s.Init(static_cast<const Streng*>(nullptr));  // hook, text unchanged
  EXPECT_EQ(s.hooks, 2);
  EXPECT_STREQ(s.Get(), "x");
  s.hooks = 0;
  s.Add("yz");
  s.Add(static_cast<const char*>(nullptr));
  s.Add('!');
  s.Insert("<", 0);
  s.Set('X', 1);  // no hook
  s.Set("AB", 1);
  s.Delete(0);          // no hook
  s.FjernBlanke();      // no hook
  s.FjernAlleBlanke();  // no hook
  s.Convert(1);         // no hook
  EXPECT_EQ(s.hooks, 4);
  s.hooks = 0;
  s.SlettFraTil(3, 1);  // nothing deleted: no hook
  // Deleting the first character runs the hook once and padding by three blanks runs it three
  // times, giving 4.
  s.SlettFraTil(0, 0);
  s.FyllBlankeTilLengdeEr(s.Lengde() + 3, 1);  // once per blank
  EXPECT_EQ(s.hooks, 4);
}

TEST(StrengText, ReadingEdgeCases) {
  Streng abc("abc");
  // Indexes are clamped: -1 counts back to the last character, 99 stops there and -5 stops at the
  // first.
  EXPECT_EQ(abc.Get(-1), 'c');
  EXPECT_EQ(abc.Get(99), 'c');
  EXPECT_EQ(abc.Get(-5), 'a');
  EXPECT_EQ(abc.Get(1), 'b');
  EXPECT_EQ(Streng("").Get(0), '\0');
  EXPECT_STREQ(abc.GetFra(0), "abc");
  EXPECT_STREQ(abc.GetFra(1), "bc");
  EXPECT_STREQ(abc.GetFra(3), "");
  EXPECT_STREQ(abc.GetFra(-4), "abc");

  Streng lines("ab\r\ncdef\n\ngh");
  // The lines are "ab", "cdef", "" and "gh", with the CR not counted, so the longest is 4; an
  // empty text still has one line.
  EXPECT_EQ(lines.LengsteLinje(), 4);
  EXPECT_EQ(lines.AntallLinjer(), 4);
  EXPECT_EQ(Streng("").AntallLinjer(), 1);
  EXPECT_EQ(Streng("a b  c").LengdeUten(' '), 3);

  // The character after a tilde comes back upper-cased, and a tilde followed by a blank is passed
  // over; no tilde gives a blank and a tilde at the end gives the terminating zero.
  EXPECT_EQ(Streng("~ ~fil").GetForsteUth(), 'F');
  EXPECT_EQ(Streng("abc").GetForsteUth(), ' ');
  EXPECT_EQ(Streng("&~Open").GetForsteUth(), 'O');
  EXPECT_EQ(Streng("x~").GetForsteUth(), '\0');

  Streng abcd("abcd");
  // Kopi takes an inclusive range: (1, 2) is "bc", equal ends or a range past the end give null,
  // and 9999 as the start means the beginning.
  EXPECT_EQ(abcd.Kopi(2, 2), nullptr);
  Streng* bc = abcd.Kopi(1, 2);
  ASSERT_NE(bc, nullptr);
  EXPECT_STREQ(bc->Get(), "bc");
  delete bc;
  Streng* head = abcd.Kopi(9999, 1);
  EXPECT_STREQ(head->Get(), "ab");
  delete head;
  EXPECT_EQ(abcd.Kopi(7, 9), nullptr);

  Streng other("keep");
  // KopiN takes a count, then a start with a negative one taken as 0: (10, 2) copies "cd" and (2,
  // -3) copies "ab"; a null target fails with -1, a count of 0 with 1 and a start at the end with
  // 2.
  EXPECT_EQ(abcd.KopiN(&other, 10, 2), 1);
  EXPECT_STREQ(other.Get(), "cd");
  EXPECT_EQ(abcd.KopiN(&other, 2, -3), 1);
  EXPECT_STREQ(other.Get(), "ab");
  EXPECT_EQ(abcd.KopiN(static_cast<Streng*>(nullptr), 1, 0), 0);
  EXPECT_EQ(LastError(), -1);
  EXPECT_EQ(abcd.KopiN(&other, 0, 0), 0);
  EXPECT_EQ(LastError(), 1);
  EXPECT_EQ(abcd.KopiN(&other, 1, 4), 0);
  EXPECT_EQ(LastError(), 2);

  char buffer[4] = {'#', '#', '#', '#'};
  // Into a char buffer a start equal to the length gives an empty text, while a start beyond it
  // fails with -2 and a count of 0 with -3.
  EXPECT_EQ(abcd.KopiN(buffer, 3, 2), 1);
  EXPECT_STREQ(buffer, "cd");
  EXPECT_EQ(abcd.KopiN(buffer, 3, 4), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(abcd.KopiN(buffer, 3, 5), 0);
  EXPECT_EQ(LastError(), -2);
  EXPECT_EQ(abcd.KopiN(buffer, 0, 0), 0);
  EXPECT_EQ(LastError(), -3);
  EXPECT_EQ(abcd.KopiN(static_cast<char*>(nullptr), 3, 0), 0);
  EXPECT_EQ(LastError(), -1);
}

TEST(StrengText, LikAndHvorEr) {
  Streng abc("abc");
  WINQDS00_ErrCode(0);
  // Lik takes the same count and start: 2 from 3 lie past the end (-2), 5 from 1 run past it (1),
  // and (2, 1) compares "bc".
  EXPECT_EQ(abc.Lik("ab", 2, 3), 0);
  EXPECT_EQ(LastError(), -2);
  EXPECT_EQ(abc.Lik("bc", 5, 1), 0);
  EXPECT_EQ(LastError(), 1);
  EXPECT_EQ(abc.Lik("abc", 0), 1);
  EXPECT_EQ(abc.Lik("abd"), 0);
  EXPECT_EQ(LastError(), 3);
  EXPECT_EQ(abc.Lik("bc", 2, 1), 1);
  EXPECT_EQ(abc.Lik("b", 2, 1), 0);  // count characters against the whole text
  EXPECT_EQ(abc.Lik("ab", 2, -4), 1);
  EXPECT_EQ(abc.Lik(nullptr), 0);
  EXPECT_EQ(LastError(), -1);
  EXPECT_EQ(Streng("").Lik("a", 1, 0), 0);
  EXPECT_EQ(LastError(), -2);

  Streng mixed("Abc\xE6");
  EXPECT_EQ(mixed.CaseLik("aBC\xE6"), 1);
  EXPECT_EQ(mixed.CaseLik("BC", 2, 1), 1);
  EXPECT_EQ(Streng("").CaseLik(nullptr), 1);

  Streng aaa("aaa");
  // The second argument of HvorEr is the occurrence, counted with overlaps: the second "aa" in
  // "aaa" starts at 1, there is no third, and the third "a" is at 2.
  EXPECT_EQ(aaa.HvorEr("aa", 2), 1);
  EXPECT_EQ(aaa.HvorEr("aa", 3), -1);
  EXPECT_EQ(aaa.HvorEr("a", 3), 2);
  EXPECT_EQ(aaa.HvorEr("b"), -1);
  WINQDS00_ErrCode(55);
  EXPECT_EQ(aaa.HvorEr(nullptr), -3);
  EXPECT_EQ(aaa.HvorEr("a", 0), -2);
  EXPECT_EQ(LastError(), 55);  // returned, not stored
}

TEST(StrengText, EditingEdgeCases) {
  struct Row {
    const char* text;
    int from, to, result;
    const char* after;
  };
  // Each row is text, from, to, result and text left: ends are inclusive and clamped, 9999 means
  // the beginning, and a reversed range returns 0 except on an empty text.
  const Row rows[] = {{"abcd", 9999, 1, 1, "cd"}, {"abcd", 3, 1, 0, "abcd"},
                      {"abcd", -2, 0, 1, "bcd"},  {"abcd", 1, 99, 1, "a"},
                      {"abcd", 4, 9, 1, "abcd"},  {"", 3, 1, 1, ""},
                      {"abcd", 1, 2, 1, "ad"}};
  for (const Row& r : rows) {
    Streng s(r.text);
    EXPECT_EQ(s.SlettFraTil(r.from, r.to), r.result) << r.text << " " << r.from << ".." << r.to;
    EXPECT_STREQ(s.Get(), r.after);
  }
  Streng s("abcdef");
  EXPECT_EQ(s.SlettFra(4), 1);
  EXPECT_STREQ(s.Get(), "abcd");
  EXPECT_EQ(s.SlettTil(1), 1);
  EXPECT_STREQ(s.Get(), "cd");
  Streng t("abcdef");
  // TaUtKopi removes the inclusive range 1..3 and returns it as a new object; equal ends return
  // null and remove nothing.
  Streng* taken = t.TaUtKopi(1, 3);
  EXPECT_STREQ(taken->Get(), "bcd");
  EXPECT_STREQ(t.Get(), "aef");
  delete taken;
  EXPECT_EQ(t.TaUtKopi(2, 2), nullptr);
  EXPECT_STREQ(t.Get(), "aef");

  Streng d("abc");
  d.Delete(-1);
  EXPECT_STREQ(d.Get(), "ab");
  d.Delete(9);
  d.Delete(0);
  EXPECT_STREQ(d.Get(), "b");

  Streng ab("ab");
  // 0 pads in front and 1 pads behind; a text already at the length returns 0.
  EXPECT_EQ(ab.FyllBlankeTilLengdeEr(5, 0), 1);
  EXPECT_STREQ(ab.Get(), "   ab");
  EXPECT_EQ(ab.FyllBlankeTilLengdeEr(7, 1), 1);
  EXPECT_STREQ(ab.Get(), "   ab  ");
  Streng five("abcde");
  EXPECT_EQ(five.FyllBlankeTilLengdeEr(5, 1), 0);

  Streng blanks(" \t a b \r\n");
  // (0, 1) strips the trailing blank, CR and LF; (1, 0) later strips the leading blank, tab and
  // blank.
  EXPECT_EQ(blanks.FjernBlanke(0, 1), 1);
  EXPECT_STREQ(blanks.Get(), " \t a b");
  blanks.FjernBlanke(2, 2);  // only exactly 1 counts
  EXPECT_STREQ(blanks.Get(), " \t a b");
  blanks.FjernBlanke(1, 0);
  EXPECT_STREQ(blanks.Get(), "a b");
  Streng spaced(" a b  c ");
  // The five spaces at indexes 0, 2, 4, 5 and 7 are what the return value counts.
  EXPECT_EQ(spaced.FjernAlleBlanke(), 5);
  EXPECT_STREQ(spaced.Get(), "abc");

  Streng ins("ac");
  ins.Insert('b', 1);
  ins.Insert(">", -3);
  ins.Insert("<", 99);
  EXPECT_STREQ(ins.Get(), ">abc<");
  Streng set("abc");
  set.Set("XYZ", 1);  // characters beyond the end are dropped
  EXPECT_STREQ(set.Get(), "aXY");
  set.Set("new", 5);  // outside: the whole text is replaced
  EXPECT_STREQ(set.Get(), "new");
  // A single character at index 3, the length, is ignored, while the text form outside the text
  // replaced it whole.
  set.Set('Q', 3);
  EXPECT_STREQ(set.Get(), "new");

  Streng rep("a.b.c");
  // Each call returns the matches replaced: a null replacement deletes them, an empty search text
  // replaces none, and "aaaa" holds two non-overlapping "aa".
  EXPECT_EQ(rep.ByttAlleAmedB('.', '/'), 2);
  EXPECT_STREQ(rep.Get(), "a/b/c");
  EXPECT_EQ(rep.ByttAlleAmedB("/", "::"), 2);
  EXPECT_STREQ(rep.Get(), "a::b::c");
  EXPECT_EQ(rep.ByttAlleAmedB("::", nullptr), 2);
  EXPECT_STREQ(rep.Get(), "abc");
  EXPECT_EQ(rep.ByttAlleAmedB("", "x"), 0);
  EXPECT_EQ(Streng("aaaa").ByttAlleAmedB("aa", "a"), 2);
}

TEST(StrengText, CopyFromAndMakeShorter) {
  Streng s("old");
  // CopyFrom also takes count then start: 3 from 1 is "bcd", a count of -1 copies to the end, and
  // 99 from -2 copies all.
  EXPECT_EQ(s.CopyFrom("abcdef", 3, 1), 1);
  EXPECT_STREQ(s.Get(), "bcd");
  EXPECT_EQ(s.CopyFrom("abcdef", -1, 2), 1);
  EXPECT_STREQ(s.Get(), "cdef");
  EXPECT_EQ(s.CopyFrom("abcdef", 99, -2), 1);
  EXPECT_STREQ(s.Get(), "abcdef");
  // A start at the end fails with 2, the object's own text with 1 and null with -1, all leaving
  // "abcdef"; a count of 0 empties the text.
  EXPECT_EQ(s.CopyFrom("ab", 1, 2), 0);
  EXPECT_EQ(LastError(), 2);
  EXPECT_EQ(s.CopyFrom(s.Get(), 1, 0), 0);
  EXPECT_EQ(LastError(), 1);
  EXPECT_EQ(s.CopyFrom(nullptr), 0);
  EXPECT_EQ(LastError(), -1);
  EXPECT_STREQ(s.Get(), "abcdef");
  EXPECT_EQ(s.CopyFrom("xyz", 0), 1);
  EXPECT_STREQ(s.Get(), "");

  HostCellGuard guard;
  testsupport::CapturingHost host;
  Streng longer("abcdefghijkl");
  // Mode 1 keeps the tail: 8 is 3 for "..." plus the last 5, "hijkl"; mode 2 keeps "abc" and "kl"
  // around the dots.
  EXPECT_EQ(longer.MakeShorter(8, 1), 1);
  EXPECT_STREQ(longer.Get(), "...hijkl");
  Streng two("abcdefghijkl");
  Streng out("unchanged");
  EXPECT_EQ(two.MakeShorter(8, 2, &out), 1);
  EXPECT_STREQ(out.Get(), "abc...kl");
  EXPECT_STREQ(two.Get(), "abcdefghijkl");
  EXPECT_EQ(two.MakeShorter(20, 1), 1);
  EXPECT_EQ(two.MakeShorter(2, 1, &out), 1);
  EXPECT_STREQ(out.Get(), "...");
  // A limit of 0 fails with -2 and an unknown mode with -1; mode 3 returns 1 but only shows an
  // error box through the host.
  EXPECT_EQ(two.MakeShorter(0, 1), 0);
  EXPECT_EQ(LastError(), -2);
  EXPECT_EQ(two.MakeShorter(5, 9), 0);
  EXPECT_EQ(LastError(), -1);
  EXPECT_EQ(two.MakeShorter(5, 3), 1);
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_EQ(host.errorBoxes[0].caption, "Streng::MakeShorter");
  EXPECT_EQ(host.errorBoxes[0].text, "iMode = 3 is not created yet (XUL) !");
  EXPECT_STREQ(two.Get(), "abcdefghijkl");
  // A percent sign in the text stays as it is.
  Streng percent("100% of %s and more");
  percent.MakeShorter(10, 1);
  EXPECT_STREQ(percent.Get(), "...nd more");
}

TEST(StrengCodePage, ConvertBetweenCodePage865AndWindows1252) {
  Streng oem("\x91\x9B\x86\x92\x9D\x8F\x94\x84\x99\x8E\xAF\xCF-x");
  EXPECT_EQ(oem.Convert(1), 1);
  EXPECT_STREQ(oem.Get(), "\xE6\xF8\xE5\xC6\xD8\xC5\xF6\xE4\xD6\xC4  -x");
  Streng ansi("\xE6\xF8\xE5\xC6\xD8\xC5\xF6\xE4\xD6\xC4-x");
  EXPECT_EQ(ansi.Convert(2), 1);
  EXPECT_STREQ(ansi.Get(), "\x91\x9B\x86\x92\x9D\x8F\x94\x84\x99\x8E-x");
  EXPECT_EQ(ansi.Convert(1), 1);
  EXPECT_STREQ(ansi.Get(), "\xE6\xF8\xE5\xC6\xD8\xC5\xF6\xE4\xD6\xC4-x");

  // Each character is converted at most once.
  Streng chain("ab");
  // Mode 3 maps position for position, 'a' to 'b' and 'b' to 'c', giving "bc" and not "cc"; tables
  // of unequal length fail with -5.
  EXPECT_EQ(chain.Convert(3, "ab", "bc"), 1);
  EXPECT_STREQ(chain.Get(), "bc");
  EXPECT_EQ(chain.Convert(3, "ab", "xyz"), 0);
  EXPECT_EQ(LastError(), -5);
  EXPECT_EQ(chain.Convert(3, nullptr, "x"), 0);
  EXPECT_EQ(LastError(), -3);
  EXPECT_EQ(chain.Convert(3, "x", nullptr), 0);
  EXPECT_EQ(LastError(), -4);
  EXPECT_EQ(chain.Convert(7, "x", "y"), 0);
  EXPECT_EQ(LastError(), -1);
  // Mode 4 accepts texts of different lengths, turning "bc" into "Tog".
  EXPECT_EQ(chain.Convert(4, "bc", "Tog"), 1);
  EXPECT_STREQ(chain.Get(), "Tog");
  EXPECT_EQ(Streng("").Convert(1), 0);
  EXPECT_EQ(LastError(), -2);
}

TEST(StrengCodePage, UpperCaseWithTheNordicLetters) {
  const char lower[] = "\xE6\xF8\xE5\xE4\xF6";
  const char upper[] = "\xC6\xD8\xC5\xC4\xD6";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Streng::UpChr(lower[i]), upper[i]);
  EXPECT_EQ(Streng::UpChr('a'), 'A');
  EXPECT_EQ(Streng::UpChr('Z'), 'Z');
  EXPECT_EQ(Streng::UpChr('1'), '1');
  EXPECT_EQ(Streng::UpChr('\xFC'), '\xFC');  // other letters beyond ASCII stay

  Streng s("s\xF8r-\xE5s 7");
  char buffer[] = "bl\xE5 \xE6";
  // The buffer is upper-cased in place and its own pointer returned; the object's text is
  // untouched.
  EXPECT_EQ(s.UpStr(buffer), buffer);
  EXPECT_STREQ(buffer, "BL\xC5 \xC6");
  EXPECT_STREQ(s.Get(), "s\xF8r-\xE5s 7");
  EXPECT_STREQ(s.UpStr(), "S\xD8R-\xC5S 7");
  EXPECT_EQ(s.Lengde(), 8);
}

TEST(StrengInput, LesThroughTheHost) {
  HostCellGuard guard;
  testsupport::CapturingHost host;
  Streng s("old %d");
  host.lines = {"new %s value", "", ""};
  // With 1 the old text is shown in angle brackets after the prompt as the default.
  EXPECT_EQ(s.Les("Name", 1), 1);
  EXPECT_STREQ(s.Get(), "new %s value");  // a user's answer is never a format
  EXPECT_EQ(host.printed, (std::vector<std::string>{"Name", " <old %d>", " : "}));
  EXPECT_EQ(s.Les(nullptr, 1), 1);  // empty answer keeps the default
  EXPECT_STREQ(s.Get(), "new %s value");
  EXPECT_EQ(s.Les(nullptr, 0), 1);  // empty answer without default empties
  EXPECT_STREQ(s.Get(), "");
  s.Init("kept");
  // Once host.lines is used up, Les returns 0 and keeps the text.
  EXPECT_EQ(s.Les("again"), 0);  // end of input
  EXPECT_STREQ(s.Get(), "kept");

  host.Clear();
  EXPECT_EQ(s.SkrivUtObj(), 1);
  ASSERT_EQ(host.printed.size(), 1u);
  EXPECT_EQ(host.printed[0], "kept");
  Streng pct("5%d%s");
  pct.SkrivUtObj();
  EXPECT_EQ(host.printed[1], "5%d%s");
}
