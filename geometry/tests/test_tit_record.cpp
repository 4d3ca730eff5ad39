/*
 * Tests how a CqPolyElement writes itself as a pair of text lines with GetLinesTIT and reads such
 * a pair back with Init. Code 10 gives fixed 11-character columns and code 11 gives
 * blank-separated full-precision values. Sample builds a straight, an arc and a transition whose
 * stations chain together. Write checks that each write succeeds. Several tests preset the error
 * code with WINQDS00_ErrCode(-7), so LastCode shows whether a call set a new one. CapturingHost
 * collects what PrintElem prints.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <base/Streng.h>
#include <geometry/CqPolyElement.h>
#include <geometry/testing/elements.h>
#include <testsupport/host_api.h>

using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;

using geometry::testing::Set;

namespace {

// Both output lines of one write, copied out of the Streng buffers.
struct Lines {
  std::string first, second;
};

// Requires GetLinesTIT to report 1. A refused write is tested directly, without this helper.
Lines Write(CqPolyElement* e, int code) {
  Streng a, b;
  EXPECT_EQ(e->GetLinesTIT(&a, &b, code), 1);
  return {a.Get(), b.Get()};
}

// A straight, an arc and a transition with values that show every column.
std::unique_ptr<CqPolyElement> Sample(int kind) {
  std::unique_ptr<CqPolyElement> e;
  if (kind == 1) {
    e.reset(NewStraight(100.25, 200.5, 150.25, 200.5, 1000));
    e->ElementNumber(1);
  } else if (kind == 2) {
    e.reset(NewArc(150.25, 200.5, 160.125, 190, -450.5, 15.5, 1050));
    e->ElementNumber(2);
  } else {
    // The transition starts where the arc ends: 1050 + 15.5 = 1065.5. It has radius 0 at its start
    // and -450.5 at its end, so its end station is 1065.5 + 20 = 1085.5.
    e.reset(NewArc(160.125, 190, 170, 180.75, 0, 20, 1065.5));
    Set(e.get(), &CqPolyElement::EndRadius, -450.5);
    Set(e.get(), &CqPolyElement::TransParameter, 94.921);
    e->ElementNumber(3);
  }
  return e;
}

TEST(TitRecord, FixedColumnLines) {
  // First line: element number, start station, start radius, end radius, transition parameter,
  // then a zero column. Second line: start x, start y, end x, end y, end station, then a zero
  // column. The straight's end station 1050 is 1000 plus its length 150.25 - 100.25 = 50.
  const char* expected[3][2] = {
      {"10      1.000   1000.000      0.000      0.000      0.000      0.000",
       "10    100.250    200.500    150.250    200.500   1050.000      0.000"},
      {"10      2.000   1050.000   -450.500   -450.500      0.000      0.000",
       "10    150.250    200.500    160.125    190.000   1065.500      0.000"},
      {"10      3.000   1065.500      0.000   -450.500     94.921      0.000",
       "10    160.125    190.000    170.000    180.750   1085.500      0.000"},
  };
  for (int kind = 1; kind <= 3; ++kind) {
    SCOPED_TRACE(kind);
    auto e = Sample(kind);
    const Lines l = Write(e.get(), 10);
    EXPECT_EQ(l.first, expected[kind - 1][0]);
    EXPECT_EQ(l.second, expected[kind - 1][1]);
    // Two code characters plus six columns of 11 characters give 2 + 66 = 68.
    EXPECT_EQ(l.first.size(), 68u);
    EXPECT_EQ(l.second.size(), 68u);
  }
}

TEST(TitRecord, BlankSeparatedLines) {
  auto e = Sample(3);
  const Lines l = Write(e.get(), 11);
  // Fifteen decimals show the nearest double to 94.921, hence the trailing ...006.
  EXPECT_EQ(l.first,
            "11     3.0      1065.500000000000000         0.000000000000000"
            "      -450.500000000000000        94.921000000000006");
  EXPECT_EQ(l.second,
            "11       160.125000000000000       190.000000000000000       170.000000000000000"
            "       180.750000000000000      1085.500000000000000");
  const Lines other = Write(e.get(), 7);
  // The code is right-aligned in two characters, so 7 becomes " 7".
  EXPECT_EQ(other.first.substr(0, 3), " 7 ");
  Streng a;
  // A missing output line makes both write calls return 0.
  EXPECT_EQ(e->GetLinesTIT(&a, nullptr, 10), 0);
  EXPECT_EQ(e->GetLinjer(nullptr, &a, 10), 0);
}

TEST(TitRecord, RoundTrips) {
  for (int code : {10, 11}) {
    for (int kind = 1; kind <= 3; ++kind) {
      SCOPED_TRACE(testing::Message() << "code " << code << " kind " << kind);
      auto e = Sample(kind);
      // These three values are not carried by the lines. Read back, the transition radii are 0 and
      // the length is end station minus start station.
      Set(e.get(), &CqPolyElement::TransStartRadius, 12);
      Set(e.get(), &CqPolyElement::TransEndRadius, 13);
      Set(e.get(), &CqPolyElement::Length, 99);
      const Lines l = Write(e.get(), code);
      CqPolyElement back;
      ASSERT_EQ(back.Init(l.first.c_str(), l.second.c_str()), 1);
      EXPECT_EQ(back.ElementType(), kind);
      EXPECT_EQ(back.Equal(e.get(), 1, 1e-9, false, false), 1);
      EXPECT_EQ(back.ElementNumber(), e->ElementNumber());
      EXPECT_EQ(back.StartSTA()->Get(), e->StartSTA()->Get());
      EXPECT_EQ(back.EndSTA()->Get(), e->EndSTA()->Get());
      EXPECT_EQ(back.Length()->Get(), e->EndSTA()->Get() - e->StartSTA()->Get());
      EXPECT_EQ(back.TransStartRadius()->Get(), 0.0);
      EXPECT_EQ(back.TransEndRadius()->Get(), 0.0);
      // Comparing the read element with the two written lines also succeeds.
      EXPECT_EQ(back.Equal(&*std::make_unique<Streng>(l.first.c_str()),
                           &*std::make_unique<Streng>(l.second.c_str())),
                1);
    }
  }
  // Code 11 keeps full precision.
  std::unique_ptr<CqPolyElement> e(NewStraight(0.1, 1.0 / 3, 7.0 / 9, 2.0 / 7, 1.0 / 11));
  // The coordinates and station are thirds, sevenths and elevenths, so a fixed three-decimal
  // column would lose them. Code 11 keeps them to within 1e-15.
  const Lines l = Write(e.get(), 11);
  CqPolyElement back;
  ASSERT_EQ(back.Init(l.first.c_str(), l.second.c_str()), 1);
  EXPECT_NEAR((*back.StartPoint())[1], 1.0 / 3, 1e-15);
  EXPECT_NEAR(back.StartSTA()->Get(), 1.0 / 11, 1e-15);
}

TEST(TitRecord, ValuesFillingTheirColumnsReadBackAsWritten) {
  std::unique_ptr<CqPolyElement> e(
      NewStraight(1234567.125, -999999.5, 1234667.125, -999999.5, 1000000));
  e->ElementNumber(1234567);
  Set(e.get(), &CqPolyElement::StartRadius, -100000);
  Set(e.get(), &CqPolyElement::EndRadius, -100000);
  const Lines l = Write(e.get(), 10);
  // 1234567.000 fills all 11 characters, so no blank separates it from the code "10". The reader
  // still splits the line by column position.
  EXPECT_EQ(l.first, "101234567.0001000000.000-100000.000-100000.000      0.000      0.000");
  EXPECT_EQ(l.second, "101234567.125-999999.5001234667.125-999999.5001000100.000      0.000");
  CqPolyElement back;
  ASSERT_EQ(back.Init(l.first.c_str(), l.second.c_str()), 1);
  EXPECT_EQ(back.ElementNumber(), 1234567);
  EXPECT_EQ(back.StartSTA()->Get(), 1000000.0);
  EXPECT_EQ(back.StartRadius()->Get(), -100000.0);
  EXPECT_EQ(back.EndRadius()->Get(), -100000.0);
  EXPECT_EQ((*back.StartPoint())[0], 1234567.125);
  EXPECT_EQ((*back.EndPoint())[1], -999999.5);
  // A straight of length 100 from station 1000000 ends at 1000100.
  EXPECT_EQ(back.EndSTA()->Get(), 1000100.0);
}

TEST(TitRecord, ReadingLeavesTheCallersLinesAlone) {
  auto e = Sample(2);
  Streng a, b;
  e->GetLinesTIT(&a, &b, 10);
  const std::string before = b.Get();
  CqPolyElement back;
  // Reads from the Streng objects themselves, and the second one must be unchanged afterwards.
  ASSERT_EQ(back.Init(&a, &b), 1);
  EXPECT_EQ(std::string(b.Get()), before);
}

TEST(TitRecord, ReadingFailures) {
  const std::string good1 = "10      1.000   1000.000      0.000      0.000      0.000      0.000";
  const std::string good2 = "10    100.250    200.500    150.250    200.500   1050.000      0.000";
  struct Case {
    std::string first, second;
    int result, code;
    bool firstLineStored;
  } cases[] = {
      {"10 1 2 3", good2, 0, 1, false},                       // too few values
      {"", good2, 0, 1, false},                               // nothing at all
      {good1, good2.substr(0, 56), 0, 1, false},              // second line short of its columns
      {"11 5 100 0 0 0", "11 1 2 3", 0, -7, true},            // blank layout, short second line
      {"11 5 100 0 0 0", "11 1 2 3 4 100 0 9", 1, -7, true},  // extra values are ignored
  };
  // With the error code preset to -7, the blank-separated cases show that a short second line
  // fails without a new code. Fixed-column failures set code 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " | " + c.second);
    CqPolyElement e;
    e.ElementNumber(-3);
    WINQDS00_ErrCode(-7);
    EXPECT_EQ(e.Init(c.first.c_str(), c.second.c_str()), c.result);
    EXPECT_EQ(LastCode(), c.code);
    // The element number stays -3 unless the first line was taken in. In the blank layout it is
    // taken even when the second line then fails.
    EXPECT_EQ(e.ElementNumber(), c.firstLineStored ? 5 : -3);
  }
  // Exactly 57 characters: the last column reads as 0.
  CqPolyElement e;
  // 2 + 5 * 11 = 57 holds the five columns through the end station exactly. Cutting at 56 splits
  // the end station column, and that case fails.
  const std::string line57 = good2.substr(0, 57);
  ASSERT_EQ(e.Init(good1.c_str(), line57.c_str()), 1);
  EXPECT_EQ(e.EndSTA()->Get(), 1050.0);
  EXPECT_EQ(e.TransEndRadius()->Get(), 0.0);
  // A null first line fails with code -1.
  EXPECT_EQ(e.Init(static_cast<const char*>(nullptr), good2.c_str()), 0);
  EXPECT_EQ(LastCode(), -1);
  EXPECT_EQ(e.Init(static_cast<Streng*>(nullptr), nullptr), 0);
}

// A value its column cannot hold, or one that is not a number, is never
// written: a wider value would push the columns after it out of place
// (an eight-digit easting read back as end station 0), and "nan" is no
// number to any reader.
TEST(TitRecord, ValuesThatCannotBeWrittenAreRefused) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    double x0, y0, x1, y1, startSta;
    int number, code;
  } cases[] = {
      {"eight-digit y", 6700000, 25496000, 6700000, 25497000, 0, 1, 10},
      {"x below -999999.999", -1234567, 0, -1234467, 0, 0, 1, 10},
      {"station of ten million", 0, 0, 100, 0, 1e7, 1, 10},
      {"eight-digit element number", 0, 0, 100, 0, 0, 10000000, 10},
      {"NaN, fixed columns", nan, 0, 100, 0, 0, 1, 10},
      {"NaN, blank-separated", 0, nan, 100, 0, 0, 1, 11},
      {"infinity, blank-separated", 0, 0, 100, 0, HUGE_VAL, 1, 11},
  };
  // Each refusal returns 0, sets code 2 and leaves both caller lines holding their old text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CqPolyElement> e(NewStraight(c.x0, c.y0, c.x1, c.y1, c.startSta));
    e->ElementNumber(c.number);
    Streng a("old 1"), b("old 2");
    WINQDS00_ErrCode(-7);
    EXPECT_EQ(e->GetLinesTIT(&a, &b, c.code), 0);
    EXPECT_EQ(LastCode(), 2);
    EXPECT_STREQ(a.Get(), "old 1");
    EXPECT_STREQ(b.Get(), "old 2");
  }
  // The widest values that fit are still written.
  std::unique_ptr<CqPolyElement> e(
      NewStraight(-999999.999, 9999999.999, -999899.999, 9999999.999, 9999899.999));
  // -999999.999, 9999999.999 and -999999.000 are each exactly 11 characters. The end station is
  // 9999899.999 + 100 = 9999999.999, so every column fits.
  e->ElementNumber(-999999);
  const Lines l = Write(e.get(), 10);
  EXPECT_EQ(l.second.size(), 68u);
}

// A code-10 line longer than its columns had a value that ran into its
// neighbour: it is refused rather than read as other values.
TEST(TitRecord, FixedLinesWhoseColumnsRanTogetherAreRefused) {
  const std::string good1 = "10      1.000      0.000      0.000      0.000      0.000      0.000";
  // 6700000.000 and 2549600.000 fill their 11-character columns exactly, so this line is accepted.
  const std::string good2 = "106700000.0002549600.0006700000.0002549700.000   1000.000      0.000";
  // What "%11.3lf" makes of an eight-digit y and of x = -1234567.
  const std::string wideY =
      "106700000.00025496000.0006700000.00025497000.000   1000.000      0.000";
  const std::string wideX =
      "10-1234567.000      0.000-1234467.000      0.000    100.000      0.000";
  const std::string wideStation =
      "10      1.00010000000.000      0.000      0.000      0.000      0.000";
  CqPolyElement e;
  ASSERT_EQ(e.Init(good1.c_str(), good2.c_str()), 1);
  EXPECT_EQ((*e.StartPoint())[1], 2549600.0);
  // Trailing blanks and a CR do not make a line too long.
  EXPECT_EQ(e.Init((good1 + "  \r").c_str(), (good2 + " ").c_str()), 1);
  // wideY carries 12-character values and is 70 characters long. Each of these pairs fails with
  // code 1. wideStation is tested as a first line, followed by a valid one.
  for (const auto& [first, second] :
       {std::pair{good1, wideY}, std::pair{good1, wideX}, std::pair{wideStation, good1}}) {
    SCOPED_TRACE(first + " | " + second);
    CqPolyElement back;
    WINQDS00_ErrCode(-7);
    EXPECT_EQ(back.Init(first.c_str(), second.c_str()), 0);
    EXPECT_EQ(LastCode(), 1);
  }
}

TEST(TitRecord, PrintElemPrintsTheBlankSeparatedPair) {
  // Collects what PrintElem sends to the host, one entry per printed line.
  testsupport::CapturingHost host;
  auto e = Sample(1);
  EXPECT_EQ(e->PrintElem(), 1);
  const Lines l = Write(e.get(), 11);
  ASSERT_EQ(host.printed.size(), 2u);
  // Each printed line is the code-11 text preceded by a newline.
  EXPECT_EQ(host.printed[0], "\n" + l.first);
  EXPECT_EQ(host.printed[1], "\n" + l.second);
}

}  // namespace
