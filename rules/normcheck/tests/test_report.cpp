// The requirement report as bytes, the type list and names, and the dump.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include <base/StrengListe.h>
#include <testsupport/capture_trace.h>

#include "normcheck_test.h"

using normcheck_test::FixtureFolder;
using normcheck_test::RequirementFolder;
using normcheck_test::TestServer;

namespace {

// Frame lines are one lead byte followed by a run of fill bytes: 46 for the top and bottom lines,
// 44 for the separator.
const std::string kTop = "\xC9" + std::string(46, '\xCD');
const std::string kSeparator = "\xC7" + std::string(44, '\xC4');
const std::string kBottom = "\xC8" + std::string(46, '\xCD');

// Lines as the file holds them: CR LF between them, none after the last.
std::string Report(std::initializer_list<std::string> lines) {
  // The lines are joined with CR LF between them. An empty list gives an empty string, and one
  // line gives itself unchanged.
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

// Every text row of the report starts with the same lead byte, so expected rows are built by
// prefixing it.
std::string Text(const char* s) { return "\xBA" + std::string(s); }

// The report is written through `Write` with a `Streng` path and then read back as raw bytes.
// `EXPECT` is used rather than `ASSERT`, so the file is still read when `Write` fails.
std::string WriteReport(TestServer& s, const testsupport::TempDir& dir) {
  Streng name(dir.File("report.txt").c_str());
  EXPECT_EQ(s.Write(&name), 1);
  return Les(dir.File("report.txt"));
}

// The report of requirement set `set` read from the hand-written file (empty
// when the set does not read).
std::string ReportOfSet(int set) {
  RequirementFolder folder(FixtureFolder());
  testsupport::TempDir dir;
  TestServer s;
  const int read = s.ReadRequirements(set);
  EXPECT_EQ(read, 1);
  // Returning an empty string on a failed read makes the comparison fail visibly, instead of
  // comparing a report of construction values.
  if (read != 1) return "";
  return WriteReport(s, dir);
}

// The report of requirement set `set` with an empty heading: the frame and
// heading around the body lines.
std::string Framed(const char* set, std::initializer_list<std::string> body) {
  // The heading has four labelled rows, all with empty values except "Kravsett", which carries the
  // set number. A separator follows, then the body, then the bottom line, joined with CR LF.
  const std::string head = Report({kTop, Text("Prosjekt  : "), Text("Strekning : "),
                                   Text("Alternativ: "), Text("Kravsett  : ") + set, kSeparator});
  return head + "\r\n" + Report(body) + "\r\n" + kBottom;
}

}  // namespace

TEST(Report, NewTracksNormal) {
  // Set 1 shows two `Imax` and two `Emax` bands split at R = 600, a single `dDmax` value, and `b`
  // and `c` at the end.
  EXPECT_EQ(ReportOfSet(1), Framed("1", {
                                            Text("hmax (mm) : 150"),
                                            Text("a         : 0.50"),
                                            Text("n         : 400"),
                                            kSeparator,
                                            Text("Imax(mm)  : R <=   600 : 100"),
                                            Text("          : R >    600 : 110"),
                                            kSeparator,
                                            Text("dImax     : 55"),
                                            kSeparator,
                                            Text("dDmax(mm) : 46"),
                                            kSeparator,
                                            Text("Emax(mm)  : R <=   600 :  50"),
                                            Text("          : R >    600 :  70"),
                                            kSeparator,
                                            Text("Vg        : 80"),
                                            Text("b         : 0.6"),
                                            Text("c         : 12.5"),
                                        }));
}

TEST(Report, NewTracksMinimumHasTwoRateBands) {
  // For set 2, `dDmax` is split by speed at V = 120 rather than printed as one value. `c` is
  // printed with one decimal, as 10.0.
  EXPECT_EQ(ReportOfSet(2), Framed("2", {
                                            Text("hmax (mm) : 160"),
                                            Text("a         : 0.60"),
                                            Text("n         : 300"),
                                            kSeparator,
                                            Text("Imax(mm)  : R <=   800 : 100"),
                                            Text("          : R >    800 : 100"),
                                            kSeparator,
                                            Text("dImax     : 70"),
                                            kSeparator,
                                            Text("dDmax(mm) : V <=   120 :  56"),
                                            Text("          : V >    120 :  70"),
                                            kSeparator,
                                            Text("Emax(mm)  : R <=   800 :  60"),
                                            Text("          : R >    800 :  60"),
                                            kSeparator,
                                            Text("Vg        : 70"),
                                            Text("b         : 0.5"),
                                            Text("c         : 10.0"),
                                        }));
}

TEST(Report, ExistingTracksHaveThreeDeficiencyBandsAndNoLengthFactor) {
  // Set 4 gives three `Imax` bands with a two-sided middle row (300 to 600). It has no `b` row,
  // while `c` is still printed.
  EXPECT_EQ(ReportOfSet(4), Framed("4", {
                                            Text("hmax (mm) : 150"),
                                            Text("a         : 0.50"),
                                            Text("n         : 250"),
                                            kSeparator,
                                            Text("Imax(mm)  :          R <    300 :  70"),
                                            Text("          :   300 <= R <=   600 :  90"),
                                            Text("          :          R >    600 : 110"),
                                            kSeparator,
                                            Text("dImax     : 80"),
                                            kSeparator,
                                            Text("dDmax(mm) : 75"),
                                            kSeparator,
                                            Text("Emax(mm)  : R <=   600 :  70"),
                                            Text("          : R >    600 :  70"),
                                            kSeparator,
                                            Text("Vg        : 60"),
                                            Text("c         : 8.0"),
                                        }));
}

TEST(Report, FreshServerAndFailures) {
  testsupport::TempDir dir;
  TestServer s;
  // A server that has read nothing still writes a full report: type -1 and values like `a` printed
  // as 0.00.
  const std::string report = WriteReport(s, dir);
  EXPECT_NE(report.find("\xBAKravsett  : -1\r\n"), std::string::npos);
  EXPECT_NE(report.find("\xBA"
                        "a         : 0.00\r\n"),
            std::string::npos);

  // A null name returns -1. A folder that does not exist returns -2.
  EXPECT_EQ(s.Write(nullptr), -1);
  Streng noFolder(dir.File("none/report.txt").c_str());
  EXPECT_EQ(s.Write(&noFolder), -2);

  // A report that replaces another leaves no temporary file behind.
  Skriv(dir.File("report.txt"), "old");
  WriteReport(s, dir);
  // Overwriting an existing file yields exactly the bytes of the first report, with no trace of
  // "old".
  EXPECT_EQ(Les(dir.File("report.txt")), report);
}

TEST(Report, TypeListAndNames) {
  // The "stale" entry is gone after the call, so `GetReqTypeList` clears the list before filling
  // it. The type numbers skip 7.
  TestServer s(1);
  StrengListe list;
  list.LeggTilStreng("stale");
  EXPECT_EQ(s.GetReqTypeList(nullptr), -1);
  ASSERT_EQ(s.GetReqTypeList(&list), 1);
  std::string all;
  for (HovedObjekt* o = list.AktiverForste(); o; o = list.AktiverNeste())
    all += std::string(static_cast<Streng*>(o)->Get()) + "|";
  EXPECT_EQ(all,
            "1  New tracks normal|2  New tracks minimum|3  Existing tracks 1a|"
            "4  Existing tracks 1b|5  Existing tracks 2|6  Bank tracks|8  Plus_b|9  Plus_c|"
            "10 User specified tracks|");

  // Once a custom file and section are set, the type list comes back empty but the call still
  // succeeds.
  s.SetFileAndSection("file.ini", "section");
  ASSERT_EQ(s.GetReqTypeList(&list), 1);
  EXPECT_EQ(list.Antall(), 0);

  // `ReqTypeName` is static, so it answers without any server or file.
  EXPECT_STREQ(CqRailReqServerBase::ReqTypeName(3), "Existing tracks 1a");
  EXPECT_STREQ(CqRailReqServerBase::ReqTypeName(10), "User specified tracks");
  EXPECT_STREQ(CqRailReqServerBase::ReqTypeName(7), "");
  EXPECT_STREQ(CqRailReqServerBase::ReqTypeName(999), "");
}

TEST(Report, DumpReadsAgainAndTracesNothing) {
  RequirementFolder folder(FixtureFolder());
  testsupport::CaptureTrace trace;
  TestServer s(2);
  // `Dump` reads the stored type 2 again, which shows in hmax = 160, and writes no trace lines.
  EXPECT_EQ(s.Dump(), 1);
  EXPECT_EQ(s.hmax.Get(), 160);
  EXPECT_TRUE(trace.Lines().empty());
}
