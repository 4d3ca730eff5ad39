// Configuration strings (named values with escapes) and the language.
#include <gtest/gtest.h>

#include <base/CqConfigString.h>
#include <base/CqLanguage.h>
#include <base/WinQds.h>

namespace {

// Each test calls this right after a failing call and compares the code it returns.
int LastError() { return WINQDS00_ErrCode(-9999); }

// The third argument of Variable chooses the action: 0 reads into the Streng, 1 adds or replaces,
// and 2 deletes. A missing name gives -3, a NULL name -1 and a NULL value -2.
TEST(Config, ReadWriteAndDeleteVariables) {
  CqConfigString c("@a=1@b=2");
  Streng v;
  EXPECT_EQ(c.Variable("b", &v, 0), 1);
  EXPECT_STREQ(v.Get(), "2");  // the last variable ends at the end
  EXPECT_EQ(c.Variable("a", &v, 0), 1);
  EXPECT_STREQ(v.Get(), "1");
  EXPECT_EQ(c.Variable("c", &v, 0), 0);
  EXPECT_EQ(LastError(), -3);
  Streng three("3");
  EXPECT_EQ(c.Variable("c", &three, 1), 1);
  EXPECT_STREQ(c.Get(), "@a=1@b=2@c=3");
  EXPECT_EQ(c.Variable("a", &v, 2), 1);
  EXPECT_STREQ(c.Get(), "@b=2@c=3");
  EXPECT_EQ(c.Variable("zz", &v, 2), 1);  // nothing to delete: unchanged
  EXPECT_STREQ(c.Get(), "@b=2@c=3");
  Streng longer("22");
  EXPECT_EQ(c.Variable("b", &longer, 1), 1);
  EXPECT_STREQ(c.Get(), "@b=22@c=3");
  Streng empty;
  EXPECT_EQ(c.Variable("b", &empty, 1), 1);  // an empty value changes nothing
  EXPECT_STREQ(c.Get(), "@b=22@c=3");
  EXPECT_EQ(c.Variable("d", &empty, 1), 1);
  EXPECT_STREQ(c.Get(), "@b=22@c=3@d");
  Streng five("5");
  EXPECT_EQ(c.Variable("d", &five, 1), 1);
  EXPECT_STREQ(c.Get(), "@b=22@c=3@d5");  // the absent "=" stays absent

  EXPECT_EQ(c.Variable(nullptr, &v, 0), 0);
  EXPECT_EQ(LastError(), -1);
  EXPECT_EQ(c.Variable("b", static_cast<Streng*>(nullptr), 0), 0);
  EXPECT_EQ(LastError(), -2);
}

// A name matches only a whole entry name, so "a" skips "ab". The two-argument form tests for the
// name with 0, and with 1 adds it bare, without "=" or value. Its NULL name gives -21.
TEST(Config, NamesMatchWhole) {
  CqConfigString c("@ab=1@a=2");
  Streng v;
  EXPECT_EQ(c.Variable("a", &v, 0), 1);
  EXPECT_STREQ(v.Get(), "2");
  EXPECT_EQ(c.Variable("ab", 0), 1);
  EXPECT_EQ(c.Variable("b", 0), 0);
  EXPECT_EQ(c.Variable("x", 1), 0);
  EXPECT_STREQ(c.Get(), "@ab=1@a=2@x");
  EXPECT_EQ(c.Variable("x", 0), 1);
  EXPECT_EQ(c.Variable(nullptr, 1), 0);
  EXPECT_EQ(LastError(), -21);
}

// A backslash followed by exactly three digits is read as the decimal code of a character. Fewer
// digits, other characters and \000 stay as written. Decoding repeats on its result: \092065
// yields a backslash before 065, which then becomes A.
TEST(Config, Escapes) {
  const struct {
    const char* stored;
    const char* read;
  } cases[] = {
      {"@v=x\\064y", "x@y"},       {"@v=\\065\\066", "AB"},
      {"@v=a\\", "a\\"},            // nothing after the backslash
      {"@v=a\\1", "a\\1"},          // one character
      {"@v=a\\12", "a\\12"},        // two
      {"@v=a\\123", "a{"},          // three: decoded
      {"@v=C:\\dir", "C:\\dir"},    // not digits: kept
      {"@v=\\000x", "\\000x"},      // no NUL inside a text
      {"@v=\\092065", "A"},         // decoded while an escape is left
      {"@v=\\092092065", "A"},      // twice over
      {"@v=C:\\d\\065", "C:\\dA"},  // a separator stays, the escape after it goes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    CqConfigString s(c.stored);
    Streng v;
    EXPECT_EQ(s.Variable("v", &v, 0), 1);
    EXPECT_STREQ(v.Get(), c.read);
  }
}

// Doubles are written with four decimals, so 3.14159 is stored and read back as 3.1416. A NULL
// number gives -21 both when reading and when writing.
TEST(Config, NumberForms) {
  CqConfigString c;
  DT_Double d(3.14159);
  EXPECT_EQ(c.Variable("pi", &d, 1), 1);
  EXPECT_STREQ(c.Get(), "@pi=3.1416");
  DT_Int i(-42);
  EXPECT_EQ(c.Variable("n", &i, 1), 1);
  EXPECT_STREQ(c.Get(), "@pi=3.1416@n=-42");
  DT_Double rd;
  DT_Int ri;
  EXPECT_EQ(c.Variable("pi", &rd, 0), 1);
  EXPECT_EQ(rd.Get(), 3.1416);
  EXPECT_EQ(c.Variable("n", &ri, 0), 1);
  EXPECT_EQ(ri.Get(), -42);
  EXPECT_EQ(c.Variable("none", &rd, 0), 0);
  EXPECT_EQ(c.Variable("pi", static_cast<DT_Double*>(nullptr), 0), 0);
  EXPECT_EQ(LastError(), -21);
  EXPECT_EQ(c.Variable("n", static_cast<DT_Int*>(nullptr), 1), 0);
  EXPECT_EQ(LastError(), -21);
  EXPECT_EQ(c.Variable("pi", &d, 2), 1);
  EXPECT_STREQ(c.Get(), "@n=-42");
}

// Any code that is set gives "UK" back, and the name of that language is English. A NULL output
// gives 0.
TEST(Config, Language) {
  CqLanguage l;
  EXPECT_STREQ(l.Code()->Get(), "");
  Streng any("NO");
  EXPECT_STREQ(l.Code(&any)->Get(), "UK");
  Streng name;
  EXPECT_EQ(l.GetName(&name), 1);
  EXPECT_STREQ(name.Get(), "English");
  EXPECT_EQ(l.GetName(nullptr), 0);
}

}  // namespace

#include <testsupport/locale.h>

namespace {

// With a comma as the host's decimal sign, the stored text still uses a point and reading it still
// gives 2.5. The test is skipped when no such locale exists.
TEST(Config, NumbersIgnoreTheHostLocale) {
  testsupport::ScopedLocale comma(testsupport::CommaLocaleName());
  if (!comma.ok()) GTEST_SKIP() << "no comma-decimal locale";
  CqConfigString c;
  DT_Double d(2.5);
  EXPECT_EQ(c.Variable("x", &d, 1), 1);
  EXPECT_STREQ(c.Get(), "@x=2.5000");
  DT_Double r;
  EXPECT_EQ(c.Variable("x", &r, 0), 1);
  EXPECT_EQ(r.Get(), 2.5);
}

}  // namespace
