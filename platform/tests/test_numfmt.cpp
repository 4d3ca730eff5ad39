/*
 * Checks the locale-independent number routines: parsing doubles and longs, scanning
 * whitespace-separated doubles, bounded and growing printf-style formatting, and widening
 * two-digit exponents. Each parse case gives the expected value and how many characters must be
 * consumed, read from the returned end pointer. The last test switches the thread to a
 * comma-decimal locale and checks that every routine still reads and writes a dot. It also checks
 * that the locale switch does not leak outside the call or into another thread.
 */
#include <platform/numfmt.h>

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include <platform/cstring.h>
#include <testsupport/locale.h>

namespace {

// One parse case, where the end pointer minus the text start must equal used.
struct DoubleCase {
  const char* text;
  double value;
  int used;  // characters consumed
};

TEST(ParseDouble, DecimalNotationOnlyAndStopsAtFirstMisfit) {
  // "  -2.25e+002x" consumes 12: two spaces plus the ten characters of the number, stopping at x.
  // Words such as inf and nan are not numbers, so nothing is consumed and the value is 0. "7e"
  // consumes only the 7.
  const DoubleCase cases[] = {
      {"1.5", 1.5, 3},
      {"  -2.25e+002x", -225.0, 12},
      {"\t+3.", 3.0, 4},
      {".5", 0.5, 2},
      {"-.25", -0.25, 4},
      {"12abc", 12.0, 2},
      {"1,5", 1.0, 1},
      {"1E-2", 0.01, 4},
      {"7e", 7.0, 1},  // a marker without digits is not part of it
      {"7e+", 7.0, 1},
      {"7E-x", 7.0, 1},
      {"0x1p3", 0.0, 1},  // no hexadecimal floats: reads the 0 only
      {"1d2", 1.0, 1},
      {"inf", 0.0, 0},
      {"-infinity", 0.0, 0},
      {"nan", 0.0, 0},
      {"NAN(1)", 0.0, 0},
      {"", 0.0, 0},
      {"   ", 0.0, 0},
      {"-", 0.0, 0},
      {".", 0.0, 0},
      {"+.e5", 0.0, 0},
      {"0.1", 0.1, 3},
      {"123456789012345678901234567890", 1.2345678901234568e29, 30},
      {"2.2250738585072014e-308", 2.2250738585072014e-308, 23},
  };
  for (const auto& c : cases) {
    const char* end = nullptr;
    const double v = platform::ParseDouble(c.text, &end);
    EXPECT_EQ(v, c.value) << c.text;
    // A case that is not a number at all leaves end at the text start, so used is 0.
    EXPECT_EQ(end - c.text, c.used) << c.text;
  }
}

TEST(ParseDouble, OutOfRangeAndNullAndExactRoundTrip) {
  // Overflow is no number, like "inf"; underflow is 0.
  for (const char* big : {"1e400", "-1e999", "  1.8e308 2"}) {
    const char* stop = nullptr;
    EXPECT_EQ(platform::ParseDouble(big, &stop), 0.0) << big;
    // On overflow the stop pointer stays at the very start, before any leading spaces, just as
    // when no number is found.
    EXPECT_EQ(stop, big) << big;
  }
  double two[2];
  // 1e999 counts as a non-number, so scanning stops after the first field.
  EXPECT_EQ(platform::ScanDoubles("1 1e999 2", two, 2), 1);
  EXPECT_EQ(platform::ParseDouble("1.7976931348623157e308"), 1.7976931348623157e308);
  EXPECT_EQ(platform::ParseDouble("-1e-400"), 0.0);
  // end is preset to a non-null sentinel so the test can see that ParseDouble writes nullptr for
  // null text.
  const char* end = reinterpret_cast<const char*>(1);
  EXPECT_EQ(platform::ParseDouble(nullptr, &end), 0.0);
  EXPECT_EQ(end, nullptr);
  EXPECT_EQ(platform::AtoF(nullptr), 0.0);

  // "%.17g" gives enough digits to tell any two doubles apart, so each value must parse back
  // exactly. The list includes 2^52+1 (4503599627370497) and the smallest subnormal, 5e-324.
  const double values[] = {0.1, -1234.5678, 1e-300, 6.02214076e23, 4503599627370497.0, 5e-324};
  for (double v : values) {
    const std::string s = platform::FormatString("%.17g", v);
    EXPECT_EQ(platform::ParseDouble(s.c_str()), v) << s;
  }
}

// Out-of-range input clamps to LONG_MAX or LONG_MIN but still consumes every digit, so 23 digits
// report 23. A sign with no digit after it consumes nothing.
TEST(ParseLong, SaturatesAndStops) {
  struct Case {
    const char* text;
    long value;
    int used;
  } const cases[] = {
      {"42", 42, 2},
      {" -17x", -17, 4},
      {"+0", 0, 2},
      {"3.7", 3, 1},
      {"9223372036854775807", LONG_MAX, 19},
      {"-9223372036854775808", LONG_MIN, 20},
      {"99999999999999999999999", LONG_MAX, 23},
      {"-99999999999999999999999", LONG_MIN, 24},
      {"abc", 0, 0},
      {"- 5", 0, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    const char* end = nullptr;
    EXPECT_EQ(platform::ParseLong(c.text, &end), c.value) << c.text;
    EXPECT_EQ(end - c.text, c.used) << c.text;
  }
  // atoi had 32 bits: it saturates there rather than wrapping.
  EXPECT_EQ(platform::AtoI("3000000000"), INT_MAX);
  EXPECT_EQ(platform::AtoI("-3000000000"), INT_MIN);
  EXPECT_EQ(platform::AtoI("  -12 "), -12);
  EXPECT_EQ(platform::AtoI(nullptr), 0);
}

// n caps how many fields are stored, and read is the count actually stored. "1,5 2" yields 1
// because the comma ends the first number and is not a field.
TEST(ScanDoubles, CountsFieldsUntilFirstNonNumber) {
  struct Case {
    const char* text;
    int n;
    int read;
    double first;
  } const cases[] = {
      {"1 2.5 -3e1", 3, 3, 1.0}, {"1 2.5 -3e1", 2, 2, 1.0}, {"  4\t5\r\n6", 3, 3, 4.0},
      {"1 2 x 4", 4, 2, 1.0},    {"1,5 2", 2, 1, 1.0},      {"nan 1", 2, 0, 0.0},
      {"", 2, 0, 0.0},           {"7", 0, 0, 0.0},
  };
  for (const auto& c : cases) {
    // The buffer is zeroed first, and the first value is compared only when something was read.
    double out[4] = {0, 0, 0, 0};
    EXPECT_EQ(platform::ScanDoubles(c.text, out, c.n), c.read) << c.text;
    if (c.read > 0) {
      EXPECT_EQ(out[0], c.first) << c.text;
    }
  }
  double three[3];
  ASSERT_EQ(platform::ScanDoubles("1 2.5 -3e1", three, 3), 3);
  EXPECT_EQ(three[1], 2.5);
  EXPECT_EQ(three[2], -30.0);
  // Null text or a null output array reads nothing.
  EXPECT_EQ(platform::ScanDoubles(nullptr, three, 3), 0);
  EXPECT_EQ(platform::ScanDoubles("1", nullptr, 3), 0);
}

TEST(Format, BoundedLikeSnprintfAndWholeStrings) {
  char buf[8];
  // Like snprintf, the return is the full length that was wanted. "0123456789" returns 10 while
  // the 8-byte buffer keeps 7 characters plus the terminator.
  EXPECT_EQ(platform::Format(buf, sizeof buf, "%.3f", 3.14159), 5);
  EXPECT_STREQ(buf, "3.142");
  EXPECT_EQ(platform::Format(buf, sizeof buf, "%s", "0123456789"), 10);
  EXPECT_STREQ(buf, "0123456");
  // A null buffer of size 0 only measures: 12345 needs 5 characters.
  EXPECT_EQ(platform::Format(nullptr, 0, "%d", 12345), 5);

  const std::string big(1000, 'x');
  // FormatString is not limited to a fixed buffer; a 1000-character argument comes back whole.
  EXPECT_EQ(platform::FormatString("<%s|%d>", big.c_str(), 7), "<" + big + "|7>");
  EXPECT_EQ(platform::FormatString("%e", 150.0), "1.500000e+02");
}

// Only an exponent that follows a digit or a decimal point is widened to three digits, and every
// such exponent in the string is widened. Three-digit and one-digit exponents stay as they are, as
// does an "e+12" with no number before it.
TEST(PadExponent3, WidensTwoDigitExponentsOfNumbersOnly) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"1.5e+02", "1.5e+002"},
      {"-1.5E-05", "-1.5E-005"},
      {"1.e+07", "1.e+007"},
      {"1e+02,2.5e-13;", "1e+002,2.5e-013;"},
      {"1.5e+123", "1.5e+123"},
      {"1.5e+002", "1.5e+002"},
      {"1.5e+0", "1.5e+0"},
      {"Name e+12", "Name e+12"},
      {"e+12", "e+12"},
      {"12.5", "12.5"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::PadExponent3(c.in), c.out) << c.in;
}

// The host may have set a comma-decimal locale; the files we write and read
// must not notice.
TEST(NumbersUnderCommaLocale, SameBytesAsInCLocale) {
  // ScopedLocale sets the comma locale for the test's scope; if the locale is not installed, the
  // test is skipped.
  testsupport::ScopedLocale comma(testsupport::CommaLocaleName());
  if (!comma.ok())
    GTEST_SKIP() << "locale " << testsupport::CommaLocaleName() << " is not installed";
  char raw[32];
  std::snprintf(raw, sizeof raw, "%.2f", 1.5);
  // This confirms that the locale really prints a decimal comma; otherwise the checks below would
  // prove nothing.
  ASSERT_STREQ(raw, "1,50") << "the test locale does not use a decimal comma";

  EXPECT_EQ(platform::FormatString("%.2f;%g;%e", 1.5, 0.25, 1234.5), "1.50;0.25;1.234500e+03");
  char buf[32];
  platform::Format(buf, sizeof buf, "%.1f", -2.5);
  EXPECT_STREQ(buf, "-2.5");
  CString s;
  s.Format("%.3f", 2.125);
  EXPECT_STREQ(s, "2.125");

  const char* end = nullptr;
  EXPECT_EQ(platform::ParseDouble("1.75", &end), 1.75);
  EXPECT_EQ(*end, '\0');
  // Under the comma locale, "1,75" still stops at the comma and gives 1.
  EXPECT_EQ(platform::ParseDouble("1,75", &end), 1.0);
  double two[2];
  EXPECT_EQ(platform::ScanDoubles("0.5 1.25", two, 2), 2);
  EXPECT_EQ(two[1], 1.25);

  // Formatting switched only this thread's locale, and only for the call.
  std::snprintf(raw, sizeof raw, "%.1f", 0.5);
  // Plain snprintf still prints a comma afterwards, so the locale was restored after each call.
  EXPECT_STREQ(raw, "0,5");
  std::string other;
  // Another thread formats with a dot too, so the switch made by formatting stayed with the
  // calling thread.
  std::thread t([&] { other = platform::FormatString("%.1f", 0.5); });
  t.join();
  EXPECT_EQ(other, "0.5");
}

}  // namespace
