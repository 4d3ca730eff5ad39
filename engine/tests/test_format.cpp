// The format interpreter, the joining of numbered texts into a format, and
// the conversion of report lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <engine/testing/zolk_engine.h>
#include "zolk_messages.h"
#include "zolk_storage.h"

using namespace zolk;

namespace {

std::string BlockLine(const char* block, int k) {
  return std::string(block + k * kLineLen, kLineLen);
}

std::string Pad(std::string s) {
  s.resize(kLineLen, ' ');
  return s;
}

struct FormatCase {
  const char* format;
  std::vector<FmtValue> values;
  std::vector<std::string> lines;  // expected lines (padded to 80 here)
};

}  // namespace

TEST(ZolkFormat, WritesExactReportLines) {
  const char six[] = "ABCDEF";
  const std::vector<FormatCase> cases = {
      {"(1X,I4,F8.3)", {FmtValue(12), FmtValue(3.14159)}, {"   12   3.142"}},
      {"(2F6.1,I3)", {FmtValue(1.26), FmtValue(-2.0), FmtValue(7)}, {"   1.3  -2.0  7"}},
      {"('IT''S',I3)", {FmtValue(5)}, {"IT'S  5"}},
      {"('A'/'B',2X,'C'//'D')", {}, {"A", "B  C", "", "D"}},
      {"(F5.2,I2)", {FmtValue(1234.5), FmtValue(123)}, {"*******"}},
      {"(75X,'ABCDEFGHIJ')", {}, {std::string(75, ' ') + "ABCDE"}},
      {"('A',I3,'B')", {}, {"A"}},
      {"('A',I3,'B',I3,'C')", {FmtValue(1)}, {"A  1B"}},
      {"(A6,A3,A8,A)",
       {FmtValue(six, 6), FmtValue(six, 6), FmtValue("XY", 2), FmtValue("Q", 1)},
       {"ABCDEFABC      XYQ"}},
      {"(F4.3,F6.3,F5.3)", {FmtValue(0.5), FmtValue(0.5), FmtValue(-0.25)}, {".500 0.500-.250"}},
      {"(3X,F7.2,I5)", {FmtValue(-1.5), FmtValue(-42)}, {"     -1.50  -42"}},
      {"(I3,F8.2)", {FmtValue(2.9), FmtValue(3)}, {"  2    3.00"}},
      {"()", {FmtValue(1)}, {""}},
      {"(1X,'NO CLOSING'", {}, {" NO CLOSING"}},
      {"('X'/'Y'/'Z')", {}, {"X", "Y"}},  // a block of two lines: the third is dropped
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.format);
    char block[4 * kLineLen];
    std::memset(block, '#', sizeof block);
    const int n = static_cast<int>(c.lines.size());
    ZolkFormatWrite(c.format, static_cast<int32_t>(std::strlen(c.format)), block, n,
                    c.values.data(), static_cast<int32_t>(c.values.size()));
    for (int k = 0; k < n; ++k) EXPECT_EQ(BlockLine(block, k), Pad(c.lines[k])) << "line " << k;
  }
}

namespace {

// A feeder whose numbered texts the test sets.
struct TextFixture : ::testing::Test {
  testsupport::ZolkFeeder feeder;  // constructing it makes it current
  void SetUp() override { LIST = true; }
  std::string Form() {
    std::string f(FORM, kFormLen);
    f.erase(f.find_last_not_of(' ') + 1);
    return f;
  }
};

}  // namespace

TEST_F(TextFixture, FirstTextEndingWithParenthesisIsTheWholeFormat) {
  feeder.texts[500] = "ABCDEFG(1X,'ONE')      ";
  feeder.texts[501] = " 'NEVER')";
  ZolkMessageFormat(500, FORM);
  EXPECT_EQ(Form(), "(1X,'ONE')");
  EXPECT_EQ(feeder.asked, std::vector<int>({500}));
}

TEST_F(TextFixture, ContinuationTextsAreJoinedFromColumnTwo) {
  feeder.texts[500] = "1234567(1X,'AB";
  feeder.texts[501] = "*CD'";
  feeder.texts[502] = "*";  // nothing after column 1: adds nothing
  feeder.texts[503] = "*,I3)" + std::string(62, ' ') + "JUNK)";
  ZolkMessageFormat(500, FORM);
  EXPECT_EQ(Form(), "(1X,'ABCD',I3)");
  EXPECT_EQ(feeder.asked, std::vector<int>({500, 501, 502, 503}));
}

TEST_F(TextFixture, ParenthesisInsideALiteralAtTheEndClosesTheFormat) {
  feeder.texts[500] = "1234567(1X,'A)";
  feeder.texts[501] = "*',I3)";
  ZolkMessageFormat(500, FORM);
  EXPECT_EQ(Form(), "(1X,'A)");
  EXPECT_EQ(feeder.asked.size(), 1u);
}

TEST_F(TextFixture, MissingShortOrEndlessTextsLeaveTheEmptyFormat) {
  // No text at all.
  ZolkMessageFormat(700, FORM);
  EXPECT_EQ(Form(), "()");
  // A first text with nothing from column 8 on.
  feeder.texts[600] = "1234567";
  ZolkMessageFormat(600, FORM);
  EXPECT_EQ(Form(), "()");
  // Continuations that never close the format and would run past FORM.
  std::string open60(61, 'X');
  open60[0] = '*';
  for (int k = 0; k < 100; ++k) feeder.texts[800 + k] = k == 0 ? std::string("1234567(") : open60;
  feeder.asked.clear();
  ZolkMessageFormat(800, FORM);
  EXPECT_EQ(Form(), "()");
  EXPECT_LE(feeder.asked.size(), 25u);
  // Continuations that add nothing, for ever: the asking stops.
  for (int k = 1; k < 3000; ++k) feeder.texts[900 + k].assign(1, '*');
  feeder.texts[900] = "1234567('A'";
  feeder.asked.clear();
  ZolkMessageFormat(900, FORM);
  EXPECT_EQ(Form(), "()");
  EXPECT_LE(feeder.asked.size(), static_cast<size_t>(kFormLen + 1));
}

TEST_F(TextFixture, MessageBlocksAreBlankedBeforeEachMessage) {
  feeder.texts[500] = "1234567('LINE ONE'/'LINE TWO')";
  feeder.texts[510] = "1234567('OTHER')";
  ZolkMessage(500, 2);
  ZolkMessage(510, 2);
  ZolkMessage(999, 2);  // no text: two empty lines
  EXPECT_EQ(feeder.report, std::vector<std::string>({"LINE ONE", "LINE TWO", "OTHER", "", "", ""}));
}

TEST_F(TextFixture, NothingIsWrittenWhileTheListingIsOff) {
  feeder.texts[500] = "1234567('X')";
  LIST = false;
  ZolkMessage(500, 2);
  EXPECT_TRUE(feeder.report.empty());
  EXPECT_TRUE(feeder.asked.empty());
}

TEST_F(TextFixture, ATextOfMoreThan79CharactersIsCut) {
  // A callee that writes a long text without a NUL within 79 characters:
  // the engine takes 79 of them, and only columns 8 to 67 count.
  struct Long : testsupport::ZolkFeeder {
    void OnZolkText(int*, char* text, int* status) override {
      std::memset(text, 'Z', 300);
      std::memcpy(text, "1234567('", 9);
      std::memset(text + 9, 'Y', 57);
      text[66] = ')';
      text[300] = '\0';
      *status = 0;
    }
  } longText;
  ZolkMessageFormat(1, FORM);
  std::string f(FORM, 70);
  EXPECT_EQ(f.substr(0, 61), "('" + std::string(57, 'Y') + ")" + " ");
}

TEST_F(TextFixture, ReportLinesAreConvertedToTheWindowsCharacterSet) {
  char line[kLineLen];
  std::memset(line, ' ', sizeof line);
  const char dos[] = "\x91\x9B\x86\x92\x9D\x8F\x8E\x99\x84\x94!";
  std::memcpy(line + 1, dos, sizeof dos - 1);
  ZolkReportLines(line, 1);
  std::memset(line, ' ', sizeof line);
  ZolkReportLines(line, 1);
  ASSERT_EQ(feeder.report.size(), 2u);
  EXPECT_EQ(feeder.report[0], " \xE6\xF8\xE5\xC6\xD8\xC5\xC4\xD6\xE4\xF6!");
  EXPECT_EQ(feeder.report[1], "");
}

TEST_F(TextFixture, ShippedTextsFormEveryEngineMessage) {
  ASSERT_TRUE(feeder.LoadTexts(testsupport::ZolkTextFile()));
  const int numbers[] = {32120, 32123, 32126, 32128, 32132, 32137, 32141, 32147, 32149, 32153,
                         32155, 32157, 32159, 32162, 32165, 32167, 32170, 32172, 32174, 32176,
                         32179, 32182, 32185, 32188, 32191, 32194, 32197, 32200, 32203, 32205,
                         32208, 32211, 32214, 32217, 32220, 32223, 32225, 32228, 32231, 32234,
                         32237, 32240, 32243, 32246, 32248, 32251, 32254, 32257, 32260, 32263,
                         32265, 32268, 32270, 32273, 32276, 32279, 32282, 32284, 32287, 32289};
  for (int n : numbers) {
    ZolkMessageFormat(n, FORM);
    EXPECT_NE(Form(), "()") << n;
    EXPECT_EQ(Form().back(), ')') << n;
  }
}

TEST_F(TextFixture, InputErrorsSetTheLimitAndTheHeadingOnce) {
  ASSERT_TRUE(feeder.LoadTexts(testsupport::ZolkTextFile()));
  R(4, kColNumber) = 17.0;
  I = 4;
  NLIM = 0;
  HeadingMark() = 0.0;
  ZolkInputError(20, 3, 0.0, 9, 0);  // outside 1 to 19: message of code 4, no limit
  EXPECT_EQ(feeder.AskedCount(32220), 1);
  EXPECT_EQ(feeder.AskedCount(32147), 1);
  EXPECT_EQ(NLIM, 0);
  EXPECT_TRUE(feeder.ReportHas("INPUT ERROR AT ELEMENT     17: CODE   9 COUNT   3"));
  ZolkInputError(0);  // 13 or less: limits the calculation at I
  EXPECT_EQ(NLIM, 4);
  EXPECT_EQ(feeder.AskedCount(32220), 2);
  EXPECT_EQ(feeder.AskedCount(32147), 1);  // the heading came once

  // Code 17 shows its value in gon and limits above 0.1 gon.
  NLIM = 0;
  feeder.report.clear();
  ZolkInputError(17, 0, 0.002, 0, 0);
  EXPECT_EQ(NLIM, 4);
  EXPECT_TRUE(feeder.ReportHas("0.1273"));

  // With the listing off the limit and the heading mark still change.
  LIST = false;
  NLIM = 0;
  HeadingMark() = 0.0;
  feeder.asked.clear();
  ZolkInputError(16, 0, 0.06, 0, 0);
  EXPECT_EQ(NLIM, 4);
  EXPECT_EQ(HeadingMark(), 1.0);
  EXPECT_TRUE(feeder.asked.empty());
  HeadingMark() = 0.0;
  double a1 = -3.0;
  ZolkCalcMessage(26, a1, 0.0, 0.0);
  EXPECT_EQ(a1, 3.0);
  EXPECT_EQ(HeadingMark(), 1.0);
  LIST = true;
  feeder.asked.clear();
  ZolkCalcMessage(26, a1, 1.0, 2.0);  // outside 1 to 25: message of code 1
  ASSERT_FALSE(feeder.asked.empty());
  EXPECT_EQ(feeder.asked[0], 32153);
  EXPECT_EQ(feeder.AskedCount(32153), 1);
}
