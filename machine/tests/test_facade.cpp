// The facade's own operations, the plain entry points and the failures that
// the writers report.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include <geometry/CqZOLK_Calculation.h>
#include <machine/CqSetFromToSection.h>
#include <machine/CqTrackout.h>
#include <machine/Trackout.h>
#include <platform/files.h>
#include <platform/process.h>
#include <testsupport/capture_clock.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/dialog_runner.h>
#include <testsupport/scoped_env.h>
#include <testsupport/tempdir.h>

#include "trackout_fixture.h"

namespace {

using machine::testing::FileText;
using machine::testing::Golden;
using machine::testing::LastCode;

const platform::DateTime kWhen{2026, 12, 14, 9, 30, 15, 0, 1};

void SetFixtureProject(CqTrackout& t) {
  char project[] = "Testbane", track[] = "1", section[] = "Sone A", note[] = "Merknad", by[] = "OJ";
  t.SetProjectData(project, track, section, note, by);
}

// Each case copies its text into a zeroed buffer and checks both the count returned and the text
// up to the first NUL. For example, "ab   " with size 5 has its blanks at positions 4, 3 and 2
// turned into NULs and reads "ab". "     " keeps position 0 and reads " ". Sizes 0, -5 and INT_MIN
// leave the text unchanged yet still return 1.
TEST(Facade, SetEndOfStringTurnsTrailingBlanksIntoEnds) {
  struct Case {
    const char* text;
    int size;
    const char* expected;  // up to the first NUL
    int result;
  };
  const Case cases[] = {
      {"ab   ", 5, "ab", 1},     {"     ", 5, " ", 1},            // position 0 is never touched
      {"ab c ", 5, "ab c", 1},   {"abc  ", 0, "abc  ", 1},        // size 0 changes nothing
      {"abc  ", -5, "abc  ", 1}, {"abc  ", INT_MIN, "abc  ", 1},  // size - 1 would overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Eight zeroed bytes hold every five-character case with a NUL after it, because memcpy copies
    // the text without its terminator.
    char buffer[8] = {};
    std::memcpy(buffer, c.text, std::strlen(c.text));
    EXPECT_EQ(SetEndOfString(buffer, c.size), c.result);
    EXPECT_STREQ(buffer, c.expected);
  }
  // A null buffer is the only input here that returns 0.
  EXPECT_EQ(SetEndOfString(nullptr, 5), 0);
}

// The scripted runner answers the dialog with Cancel. SetSection then returns 0, but the start and
// end passed in are still kept as the section.
TEST(Facade, SectionDialogCancelledKeepsTheValuesPassed) {
  testsupport::ScriptedDialogRunner runner;
  runner.answers.push_back(platform::kIdCancel);
  CqTrackout t;
  double from = 12.5, to = 99.25;
  EXPECT_EQ(t.SetSection(&from, &to, true), 0);
  EXPECT_EQ(t.SectionStart(), 12.5);
  EXPECT_EQ(t.SectionEnd(), 99.25);
  // A null start fails at once with 0. No answer is scripted for a second dialog, because no
  // dialog is asked for (the last argument is false).
  EXPECT_EQ(t.SetSection(nullptr, &to, false), 0);
}

TEST(Facade, SectionDialogShowsAndTakesTheTexts) {
  // The user types two new values over the ones shown.
  std::string shownFrom, shownTo;
  // The runner stands in for the platform's dialog loop. It reads the fields after OnInitDialog
  // and writes new texts before OnOK. The previous runner is put back at the end so later tests
  // see the usual loop.
  platform::DialogRunner previous = platform::SetDialogRunner([&](platform::Dialog& d) {
    d.OnInitDialog();
    shownFrom = d.Control(CqSetFromToSection::kFromField)->text;
    shownTo = d.Control(CqSetFromToSection::kToField)->text;
    d.Control(CqSetFromToSection::kFromField)->text = "100.5";
    d.Control(CqSetFromToSection::kToField)->text = "2000";
    d.OnOK();
    return d.Result();
  });
  CqTrackout t;
  double from = 12.5, to = 99.25;
  EXPECT_EQ(t.SetSection(&from, &to, true), 1);
  // The values passed are shown with three decimals: 12.5 as "12.500" and 99.25 as "99.250".
  EXPECT_EQ(shownFrom, "12.500");
  EXPECT_EQ(shownTo, "99.250");
  EXPECT_EQ(t.SectionStart(), 100.5);
  EXPECT_EQ(t.SectionEnd(), 2000.0);
  platform::SetDialogRunner(previous);
}

// The dialog opens with the focus in the start field and its whole text
// selected, so that the user types over it.
TEST(Facade, SectionDialogOpensInTheStartField) {
  // The -1 starting values show whether the selection was ever set by the dialog.
  int focus = 0, selStart = -1, selEnd = -1;
  platform::DialogRunner previous = platform::SetDialogRunner([&](platform::Dialog& d) {
    d.OnInitDialog();
    focus = d.FocusedControl();
    selStart = d.Control(CqSetFromToSection::kFromField)->selStart;
    selEnd = d.Control(CqSetFromToSection::kFromField)->selEnd;
    // Typing into the focused control replaces its selected text. So the start becomes 7, and the
    // end field, which nobody touched, still gives 99.25.
    d.TypeText(focus, "7");
    d.OnOK();
    return d.Result();
  });
  CqTrackout t;
  double from = 12.5, to = 99.25;
  EXPECT_EQ(t.SetSection(&from, &to, true), 1);
  platform::SetDialogRunner(previous);
  EXPECT_EQ(focus, CqSetFromToSection::kFromField);
  EXPECT_EQ(selStart, 0);
  EXPECT_EQ(selEnd, 6);  // "12.500"
  EXPECT_EQ(t.SectionStart(), 7.0);
  EXPECT_EQ(t.SectionEnd(), 99.25);
}

// Every writer leaves the caller's alignment, profile and points with their
// cursors where the caller had them.
TEST(Facade, WritersLeaveTheCallersCursors) {
  // The cleared mode switch keeps every writer on its default path for this test.
  testsupport::TempDir dir;
  testsupport::ScopedEnv mode("DRLFT_ALC_MODE", nullptr);
  CqPolyLine line(1);
  machine::testing::BuildAlignment(line);
  QS_LinjePaalegg profile;
  machine::testing::BuildProfile(profile);
  DT_PointList points(1);
  machine::testing::BuildPoints(points);
  CqTrackout t;
  double from = 0.0, to = 330.0;
  t.SetSection(&from, &to, false);
  using Write = std::function<int()>;
  // Each writer is paired with its own file name, used both for the trace and for the output file
  // in the temporary folder.
  const struct {
    const char* file;
    Write write;
  } writers[] = {
      {"c.lft", [&] { return t.WriteLFT(&line, &profile, &points, 0); }},
      {"c.alc", [&] { return t.WriteALC(&line, &profile, &points, 0); }},
      {"c.csv", [&] { return t.WriteCSV(&line, &profile, &points, 0); }},
      {"c.kof", [&] { return t.WriteKOF05(&points, &line, &profile, 12, 0); }},
      {"c.geo", [&] { return t.WriteWinALC_GEO(&line, &profile, &points, 0); }},
      {"c.ver", [&] { return t.WriteWinALC_VER(&line, &profile, &points, 0); }},
      {"c.pld", [&] { return t.WritePELD(&profile); }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.file);
    Streng name(dir.File(w.file).c_str());
    t.SetFilename(&name);
    // The alignment and profile cursors are set into the middle of their lists, so a writer that
    // rewinds them and does not restore them is caught.
    line.DT_Nodeliste::GetIndex(2);
    profile.GetIndex(1);
    // The points' cursor off the list past the last point.
    points.AktiverSiste();
    points.AktiverNeste();
    HovedObjekt* element = line.Aktiv();
    HovedObjekt* vertex = profile.Aktiv();
    // Each writer runs twice: once with the points cursor off the list, and once on point 4. A
    // writer that restores only one of these states fails one of the two checks.
    ASSERT_EQ(w.write(), 1);
    EXPECT_EQ(line.Index(), 2);
    EXPECT_EQ(line.Aktiv(), element);
    EXPECT_EQ(profile.Index(), 1);
    EXPECT_EQ(profile.Aktiv(), vertex);
    // Off the list, Aktiv is null and Index reads 9; both must come back unchanged.
    EXPECT_EQ(points.Aktiv(), nullptr);
    EXPECT_EQ(points.Index(), 9);
    // And on a point.
    points.DT_Nodeliste::GetIndex(4);
    HovedObjekt* point = points.Aktiv();
    ASSERT_EQ(w.write(), 1);
    EXPECT_EQ(points.Index(), 4);
    EXPECT_EQ(points.Aktiv(), point);
  }
}

// Each call leaves out exactly one of the inputs it needs. Each such call must return 0 and leave
// the temporary folder without any file.
TEST(Facade, MissingDataWritesNothing) {
  testsupport::TempDir dir;
  CqTrackout t;
  Streng name(dir.File("out.lft").c_str());
  t.SetFilename(&name);
  CqPolyLine line(1);
  machine::testing::BuildAlignment(line);
  QS_LinjePaalegg profile;
  DT_PointList points(1);
  EXPECT_EQ(t.WriteLFT(nullptr, &profile, &points, 0), 0);
  EXPECT_EQ(t.WriteALC(&line, nullptr, &points, 0), 0);
  EXPECT_EQ(t.WriteCSV(&line, &profile, nullptr, 0), 0);
  EXPECT_EQ(t.WriteKOF05(nullptr, &line, &profile, 5, 0), 0);
  EXPECT_EQ(t.WriteWinALC_GEO(&line, nullptr, &points, 0), 0);
  EXPECT_EQ(t.WriteWinALC_VER(nullptr, &profile, &points, 0), 0);
  EXPECT_EQ(t.WritePELD(nullptr), 0);
  EXPECT_EQ(t.WriteZOLKFiles(nullptr), 0);
  EXPECT_EQ(t.SetFilename(nullptr), 0);
  EXPECT_EQ(t.SetProjectData(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(platform::FilesWithSuffix(dir.Path(), "").empty());
}

TEST(Facade, PlainEntryPointsWithoutFileNameFail) {
  testsupport::CaptureMessageBox boxes;
  double from = 0.0, to = 100.0;
  // The plain entry points keep the same rules: a null end or a null text fails with 0.
  EXPECT_EQ(SetSection(&from, nullptr), 0);
  EXPECT_EQ(SetSection(&from, &to), 1);
  char a[] = "P", b[] = "1", c[] = "S", d[] = "N", e[] = "B";
  EXPECT_EQ(SetProjectData(a, b, nullptr, d, e), 0);
  EXPECT_EQ(SetProjectData(a, b, c, d, e), 1);
  // The common blocks are only handed on.
  auto* horizontal = reinterpret_cast<CommonBlock*>(&from);
  auto* vertical = reinterpret_cast<VertDataCB*>(&to);
  // The error cell is cleared before each write, so LastCode reports that write alone.
  WINQDS00_ErrCode(0);
  EXPECT_EQ(WriteLFT(horizontal, vertical), 0);
  EXPECT_EQ(LastCode(), -4);
  WINQDS00_ErrCode(0);
  EXPECT_EQ(WriteCSV(horizontal, vertical), 0);
  EXPECT_EQ(LastCode(), -4);
  WINQDS00_ErrCode(0);
  EXPECT_EQ(WriteALC(horizontal, vertical), 0);
  EXPECT_EQ(LastCode(), -4);
  // Three writes fail, but a message box is seen only once, from WriteALC, naming its missing file
  // name.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "[CqTrackout::WriteALC] Filename:");
}

TEST(Facade, CommonBlockLiftListHoldsHeadingAndUserPoints) {
  testsupport::CaptureClock clock(kWhen);
  testsupport::TempDir dir;
  CqTrackout t;
  SetFixtureProject(t);
  Streng name(dir.File("fixture.lft").c_str());
  t.SetFilename(&name);
  double from = 0.0, to = 330.0;
  t.SetSection(&from, &to, false);
  // The user points go in the LFU file beside the output. The common-block WriteLFT reads them
  // from there, next to the heading.
  platform::ReplaceFileContents(dir.File("fixture.LFU").c_str(), machine::testing::kUserPoints,
                                false);
  // Zeroed ints serve as the two blocks.
  int horizontal = 0, vertical = 0;
  ASSERT_EQ(t.WriteLFT(reinterpret_cast<CommonBlock*>(&horizontal),
                       reinterpret_cast<VertDataCB*>(&vertical), 0),
            1);
  EXPECT_EQ(FileText(dir.File("fixture.lft")), Golden("commonblock.lft"));
}

TEST(Facade, PeldProfileFile) {
  testsupport::TempDir dir;
  CqTrackout t;
  SetFixtureProject(t);
  Streng name(dir.File("fixture.pld").c_str());
  t.SetFilename(&name);
  double from = 0.0, to = 330.0;
  t.SetSection(&from, &to, false);
  QS_LinjePaalegg profile;
  machine::testing::BuildProfile(profile);
  ASSERT_EQ(t.WritePELD(&profile), 1);
  EXPECT_EQ(FileText(dir.File("fixture.pld")), Golden("fixture.pld"));
}

TEST(Facade, ZolkFilesOfTheCalculation) {
  testsupport::TempDir dir;
  CqTrackout t;
  SetFixtureProject(t);
  Streng name(dir.File("fixture.zkb").c_str());
  t.SetFilename(&name);
  CqZOLK_Calculation calculation;
  for (const char* line : {"90 ZOLK-2101", "91 Testbane", "99", "SLUT"})
    calculation.zolkINN()->LeggTilStreng(line);
  calculation.zolkRES()->LeggTilStreng(" ZOLK report line");
  ASSERT_EQ(t.WriteZOLKFiles(&calculation), 1);
  EXPECT_STREQ(calculation.Linje90()->c_str(), "Testbane");
  EXPECT_STREQ(calculation.Linje91()->c_str(), "1");
  EXPECT_STREQ(calculation.Linje92()->c_str(), "Sone A");
  EXPECT_STREQ(calculation.Linje93()->c_str(), "OJ");
  EXPECT_EQ(FileText(dir.File("fixture.zkb")), Golden("fixture.zkb"));
  EXPECT_EQ(FileText(dir.File("fixture.RES")), Golden("fixture.res"));
}

// Files that cannot be written are reported as failures (0 with -4), so
// that the caller shows its message; they used to be reported as written.
TEST(Facade, UnwritableFilesAreFailures) {
  // The output lies in a folder that does not exist, so every writer fails to open its file.
  testsupport::TempDir dir;
  testsupport::CaptureMessageBox boxes;
  const std::string missing = dir.File("no-such-folder/out.pld");
  CqTrackout t;
  Streng name(missing.c_str());
  t.SetFilename(&name);
  QS_LinjePaalegg profile;
  machine::testing::BuildProfile(profile);
  CqPolyLine line(1);
  machine::testing::BuildAlignment(line);
  DT_PointList points(1);
  machine::testing::BuildPoints(points);
  CqZOLK_Calculation calculation;
  calculation.zolkINN()->LeggTilStreng("90 ZOLK-2101");
  int block = 0;
  auto* horizontal = reinterpret_cast<CommonBlock*>(&block);
  auto* vertical = reinterpret_cast<VertDataCB*>(&block);
  struct Case {
    const char* what;
    int result;
  };
  // The writes run in the order of the initializer. The comma expressions clear the error cell
  // before every write after PELD, so the check at the end reads the code left by the CSV write.
  const Case cases[] = {
      {"PELD", t.WritePELD(&profile)},
      {"ZOLK", (WINQDS00_ErrCode(0), t.WriteZOLKFiles(&calculation))},
      {"ALC header", (WINQDS00_ErrCode(0), t.WriteALC(horizontal, vertical, 0))},
      {"ALC", (WINQDS00_ErrCode(0), t.WriteALC(&line, &profile, &points, 0))},
      {"KOF", (WINQDS00_ErrCode(0), t.WriteKOF05(&points, &line, &profile, 1, 0))},
      {"VER", (WINQDS00_ErrCode(0), t.WriteWinALC_VER(&line, &profile, &points, 0))},
      {"LFT", (WINQDS00_ErrCode(0), t.WriteLFT(&line, &profile, &points, 0))},
      {"GEO", (WINQDS00_ErrCode(0), t.WriteWinALC_GEO(&line, &profile, &points, 0))},
      {"CSV", (WINQDS00_ErrCode(0), t.WriteCSV(&line, &profile, &points, 0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, 0);
  }
  EXPECT_EQ(LastCode(), -4);
  // None of the writers creates the missing folder.
  EXPECT_FALSE(platform::PathExists(dir.File("no-such-folder").c_str()));
}

// A requirement set that was not read is not written, and a report that
// could not be written is a failure with the writer's code.
TEST(Facade, RequirementReport) {
  testsupport::TempDir dir;
  // The rules folder comes from the environment for this test only. It points into the test data,
  // where requirement set 1 can be read.
  testsupport::ScopedEnv rules("TESSMAR_JERNSERV_DIR", TESSMAR_TESTDATA_DIR "/rules");
  CqTrackout t;
  Streng name(dir.File("krav.txt").c_str());
  t.SetFilename(&name);
  EXPECT_EQ(t.WriteREQ(1, 0), 1);
  EXPECT_TRUE(platform::PathExists(dir.File("krav.txt").c_str()));

  Streng other(dir.File("ukjent.txt").c_str());
  t.SetFilename(&other);
  // Set 77 is not read, so nothing is written and the code is negative.
  EXPECT_EQ(t.WriteREQ(77, 0), 0);
  EXPECT_LT(LastCode(), 0);
  EXPECT_FALSE(platform::PathExists(dir.File("ukjent.txt").c_str()));

  Streng missing(dir.File("no-such-folder/krav.txt").c_str());
  t.SetFilename(&missing);
  EXPECT_EQ(t.WriteREQ(1, 0), 0);
  // Set 1 is read, but its report cannot be written into a missing folder. The failure carries the
  // writer's code, -2.
  EXPECT_EQ(LastCode(), -2);
}

}  // namespace
