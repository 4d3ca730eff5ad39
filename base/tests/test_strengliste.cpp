// The string list: appending, typed access, search, and the case-blind
// signed-byte sort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <base/StrengListe.h>
#include <base/WinQds.h>
#include <platform/msgbox.h>
#include <testsupport/capture_msgbox.h>

namespace {

std::vector<std::string> Innhold(StrengListe& l) {
  std::vector<std::string> v;
  for (HovedObjekt* p = l.AktiverForste(); p; p = l.AktiverNeste())
    v.emplace_back(static_cast<Streng*>(p)->Get());
  return v;
}

TEST(StrengListe, AppendAndTypedAccess) {
  StrengListe l;
  EXPECT_EQ(l.LeggTilStreng(nullptr), 0);
  EXPECT_EQ(l.LeggTilStreng("100%"), 1);  // unchanged, never a format
  EXPECT_EQ(l.LeggTilStreng("b"), 1);
  Streng* s = nullptr;
  l.AktiverForste();
  ASSERT_EQ(l.GetAktiv(&s, 1), 1);
  EXPECT_STREQ(s->Get(), "100%");
  ASSERT_EQ(l.GetAktiv(&s, 1), 1);
  EXPECT_STREQ(s->Get(), "b");
  EXPECT_EQ(l.GetAktiv(&s, 1), 0);  // fell off the end
  EXPECT_EQ(l.GetAktiv(nullptr), 0);
  ASSERT_EQ(l.GetIndex(&s, 1), 1);
  EXPECT_STREQ(s->Get(), "b");
  s = nullptr;
  EXPECT_EQ(l.GetIndex(&s, 5), 0);
  EXPECT_EQ(s, nullptr);
}

TEST(StrengListe, SortIsCaseBlindWithHighBytesFirst) {
  StrengListe l;
  l.LeggTilStreng("b");
  l.LeggTilStreng("\xC5");  // Å
  l.LeggTilStreng("a");
  EXPECT_EQ(l.Sorter(1), 1);
  EXPECT_EQ(Innhold(l), (std::vector<std::string>{"\xC5", "a", "b"}));

  // Equal strings (also case-blind equal ones, and a string and its longer
  // continuation) keep their places, and the sort ends.
  StrengListe d;
  d.LeggTilStreng("x");
  d.LeggTilStreng("B");
  d.LeggTilStreng("\xE6");  // æ, upper-cased to Æ
  d.LeggTilStreng("b");
  d.LeggTilStreng("zeta");
  d.LeggTilStreng("Z");
  EXPECT_EQ(d.Sorter(0), 1);
  EXPECT_EQ(Innhold(d), (std::vector<std::string>{"zeta", "Z", "x", "B", "b", "\xE6"}));
  EXPECT_EQ(d.Sorter(1), 1);
  EXPECT_EQ(Innhold(d), (std::vector<std::string>{"\xE6", "B", "b", "x", "zeta", "Z"}));
}

TEST(StrengListe, Finnes) {
  StrengListe l;
  l.LeggTilStreng("xyz");
  l.LeggTilStreng("ABC");
  l.LeggTilStreng("abcd");
  l.LeggTilStreng("Abc");
  Streng key("abc");
  Streng* first = nullptr;
  int index = -1;
  EXPECT_EQ(l.Finnes(&key, 0, 1, &first, &index), 2);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->Get(), "ABC");
  EXPECT_EQ(index, 3);
  EXPECT_STREQ(key.Get(), "abc");  // the caller's key is not changed
  first = nullptr;
  EXPECT_EQ(l.Finnes(&key, 0, 0, &first, &index), 1);
  EXPECT_STREQ(first->Get(), "ABC");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(l.Finnes(&key, 1, 1), 0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), 3);  // the failed comparisons
  Streng exact("Abc");
  EXPECT_EQ(l.Finnes(&exact, 1, 1, nullptr, &index), 1);
  EXPECT_EQ(index, 3);

  testsupport::CaptureMessageBox shown;
  EXPECT_EQ(l.Finnes(nullptr), 0);
  EXPECT_EQ(shown.Count(), 1u);
}

}  // namespace
