// Numbers held as text: the hexadecimal counter and the named number.
#include <gtest/gtest.h>

#include <string>

#include <base/DT_StringInt.h>
#include <base/HexTall.h>
#include <platform/msgbox.h>
#include <testsupport/capture_msgbox.h>

namespace {

// Inc carries like addition and writes upper-case digits: "FF" becomes "100" and "1a" becomes
// "1B".
TEST(TextNum, HexIncAndDec) {
  const struct {
    const char* from;
    const char* to;
  } inc[] = {{"FF", "100"}, {"1a", "1B"}, {"9", "A"}, {"0", "1"}, {"fff", "1000"}};
  for (const auto& c : inc) {
    HexTall h(c.from);
    EXPECT_EQ(h.Inc(1), 1);
    EXPECT_STREQ(h.Get(), c.to);
  }
  HexTall h("100");
  // Dec borrows like subtraction, so "100" gives "0FF"; "0" wraps to "F" and returns 0, while "B"
  // gives "A".
  EXPECT_EQ(h.Dec(1), 1);
  EXPECT_STREQ(h.Get(), "0FF");  // the leading zero stays
  HexTall z("0");
  EXPECT_EQ(z.Dec(1), 0);
  EXPECT_STREQ(z.Get(), "F");
  HexTall b("B");
  EXPECT_EQ(b.Dec(1), 1);
  EXPECT_STREQ(b.Get(), "A");

  testsupport::CaptureMessageBox shown;
  HexTall s("5");
  // Only a step of 1 is allowed; any other step shows a message box and leaves the text.
  EXPECT_EQ(s.Inc(2), 0);
  ASSERT_EQ(shown.Count(), 1u);
  EXPECT_EQ(shown.Last().text, "Kan ikke incrementere med 2.");
  EXPECT_EQ(s.Dec(3), 0);
  ASSERT_EQ(shown.Count(), 2u);
  EXPECT_EQ(shown.Last().text, "Kan ikke decrementere med 3.");
  EXPECT_STREQ(s.Get(), "5");
}

TEST(TextNum, HexCompareAndDigits) {
  HexTall ff("FF"), h100("100"), a0("A0"), n9f("9F"), ff2("FF");
  EXPECT_EQ(ff.MindreEnn(h100), 1);
  EXPECT_EQ(h100.MindreEnn(ff), 0);
  EXPECT_EQ(a0.MindreEnn(n9f), 0);
  EXPECT_EQ(n9f.MindreEnn(a0), 1);
  EXPECT_EQ(ff.StoerreEnn(ff2), 0);
  EXPECT_EQ(ff.MindreEnn(ff2), 0);
  EXPECT_EQ(h100.StoerreEnn(ff), 1);
  EXPECT_EQ(a0.StoerreEnn(n9f), 1);
  // HexVerdi reads either case and gives 0 for a non-digit such as 'G'.
  EXPECT_EQ(ff.HexVerdi('G'), 0);
  EXPECT_EQ(ff.HexVerdi('7'), 7);
  EXPECT_EQ(ff.HexVerdi('c'), 12);
  EXPECT_EQ(ff.HexVerdi('F'), 15);
  // Without a usable source the number starts as "0"; a Streng source is kept as it is, so "abc"
  // stays.
  EXPECT_STREQ(HexTall().Get(), "0");
  EXPECT_STREQ(HexTall(static_cast<const char*>(nullptr)).Get(), "0");
  EXPECT_STREQ(HexTall(static_cast<const Streng*>(nullptr)).Get(), "0");
  Streng src("abc");
  EXPECT_STREQ(HexTall(&src).Get(), "abc");
}

TEST(TextNum, StringInt) {
  // A null name gives an empty text; a given name is kept verbatim, "%d" included, beside its own
  // integer.
  DT_StringInt a(nullptr, 5);
  EXPECT_STREQ(a.Get(), "");
  EXPECT_EQ(a.Int().Get(), 5);
  Streng name("km %d");
  DT_StringInt b(&name, -2);
  EXPECT_STREQ(b.Get(), "km %d");
  b.Int().Init(9);
  EXPECT_EQ(b.Int().Get(), 9);
}

}  // namespace
