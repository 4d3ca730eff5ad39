// TIT and INH tables, the LI and DAT layout and the SEG and ZZZ side files:
// written byte for byte and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <base/Filnavn.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqTransCurveOk.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/textconv.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/host_api.h>
#include <testsupport/locale.h>
#include <testsupport/tempdir.h>

#include "element_table_fixture.h"

using element_table_test::BuildRoute7;
using element_table_test::Expected;
using element_table_test::FilesIn;
using element_table_test::LastCode;
using element_table_test::RecordedName;
using element_table_test::SetCode;

namespace {

// Lines as the files carry them.
std::string Crlf(std::initializer_list<const char*> lines) {
  // Crlf ends every line with CR LF.
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// At returns the element that GetIndex writes for the index, or nullptr if it writes none.
CqPolyElement* At(CqPolyLine* line, int index) {
  CqPolyElement* e = nullptr;
  line->GetIndex(&e, index);
  return e;
}

class TitFileTest : public ::testing::Test {
 protected:
  testsupport::CapturingHost host;
  testsupport::TempDir dir;
  // The captured boxes keep every message box from showing and record each one, so the tests can
  // count and answer them.
  testsupport::CaptureMessageBox boxes;
};

TEST_F(TitFileTest, ExportToFileWritesCode10TableWithSideFiles) {
  CqPolyLine line;
  BuildRoute7(&line);
  line.Changed(1);
  Streng name(dir.File("route7").c_str());
  // The second argument 1 writes over an existing file without asking, and the third argument 1
  // asks for the heights (ZZZ) side file.
  ASSERT_EQ(line.ExportToFile(&name, 1, 1), 1);
  // A name without extension is written upper-cased with ".TIT"; the side
  // files sit beside it.
  EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"ROUTE7.TIT", "ROUTE7.SEG", "ROUTE7.ZZZ"}));
  EXPECT_EQ(Les(dir.File("ROUTE7.TIT")), Expected("route7_code10.tit"));
  EXPECT_EQ(Les(dir.File("ROUTE7.ZZZ")), Expected("route7_code10.zzz"));
  EXPECT_EQ(Les(dir.File("ROUTE7.SEG")), Expected("route7.seg"));
  EXPECT_EQ(line.Changed(-1), 0);
  EXPECT_EQ(line.InitiatedFrom(nullptr, 0), CqPolyLine::kFromFile);
  EXPECT_EQ(RecordedName(&line), platform::UpperCaseName(dir.File("route7.TIT").c_str()));
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(TitFileTest, ExportToTIT11FileKeepsTheNameExactly) {
  CqPolyLine line;
  BuildRoute7(&line);
  Streng name(dir.File("route7").c_str());
  // The code-11 writer keeps the name exactly as given, with no extension added and no
  // upper-casing. The side files take the name plus ".SEG" and ".ZZZ".
  ASSERT_EQ(line.ExportToTIT11File(&name, 1, 1), 1);
  EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"route7", "route7.SEG", "route7.ZZZ"}));
  EXPECT_EQ(Les(dir.File("route7")), Expected("route7_code11.tit"));
  EXPECT_EQ(Les(dir.File("route7.ZZZ")), Expected("route7_code11.zzz"));
  EXPECT_EQ(Les(dir.File("route7.SEG")), Expected("route7.seg"));
  EXPECT_EQ(RecordedName(&line), dir.File("route7"));
}

// An element that cannot be written in the layout fails the writer with
// code 2 and leaves the old file and its side files as they were.
TEST_F(TitFileTest, UnwritableElementsFailTheTableAndKeepTheOldFile) {
  for (const bool fixed : {true, false}) {
    SCOPED_TRACE(fixed ? "code 10" : "code 11");
    CqPolyLine line;
    BuildRoute7(&line);
    const std::string file = dir.File(fixed ? "ROUTE7.TIT" : "route7");
    Streng name(file.c_str());
    ASSERT_EQ(fixed ? line.ExportToFile(&name, 1, 1) : line.ExportToTIT11File(&name, 1, 1), 1);
    const std::set<std::string> files = FilesIn(dir.Path());
    const std::string before = Les(file), zzz = Les(file + (fixed ? "" : ".ZZZ"));
    // An eight-digit easting fits no code-10 column; NaN fits no layout.
    line.AddElement(fixed ? geometry::testing::NewStraight(6700000, 25496000, 6700000, 25497000, 0)
                          : geometry::testing::NewStraight(0, std::nan(""), 1, 0, 0));
    // The code is preset to -7 so that the 2 seen afterwards can only have come from the writer.
    SetCode(-7);
    EXPECT_EQ(fixed ? line.ExportToFile(&name, 1, 1) : line.ExportToTIT11File(&name, 1, 1), 0);
    EXPECT_EQ(LastCode(), 2);
    // A failed write must leave the earlier file byte for byte as it was, and must create no new
    // file.
    EXPECT_EQ(Les(file), before);
    EXPECT_EQ(FilesIn(dir.Path()), files);
  }
  // The ASCII layout refuses "nan" too.
  CqPolyLine line;
  BuildRoute7(&line);
  line.AddElement(geometry::testing::NewStraight(0, std::nan(""), 1, 0, 0));
  Streng ascii(dir.File("route7.li").c_str());
  SetCode(-7);
  // The ASCII layout refuses NaN with code 2 and creates no LI file at all.
  EXPECT_EQ(line.ExportToFile(&ascii, 1, 0), 0);
  EXPECT_EQ(LastCode(), 2);
  EXPECT_FALSE(platform::PathExists(dir.File("ROUTE7.LI").c_str()));
}

// A file that cannot be written (a folder stands in its place) fails the
// writer with the code that names it. A side file that fails does not stop
// the other one; the table is then written, but the alignment is not
// counted as saved to it.
TEST_F(TitFileTest, FilesThatCannotBeWrittenFailTheWriterWithTheirCode) {
  struct Case {
    const char* name;
    std::set<std::string> blocked;
    int code;
    std::set<std::string> written;
  };
  // A folder with a file's name makes that file impossible to write. Each case gives the code
  // expected and the files that are still written.
  const Case cases[] = {
      {"A.TIT", {"A.TIT"}, CqPolyLine::kFileNotWritten, {}},
      {"A.TIT", {"A.ZZZ"}, CqPolyLine::kHeightsFileNotWritten, {"A.TIT", "A.SEG"}},
      {"A.TIT", {"A.SEG"}, CqPolyLine::kSegmentsFileNotWritten, {"A.TIT", "A.ZZZ"}},
      {"A.TIT", {"A.ZZZ", "A.SEG"}, CqPolyLine::kSideFilesNotWritten, {"A.TIT"}},
      {"A.DAT", {"A.DAT"}, CqPolyLine::kFileNotWritten, {}},
      {"A.LIN", {"A.LIN"}, CqPolyLine::kFileNotWritten, {}},
  };
  for (const Case& c : cases) {
    // The code-11 writer writes the TIT layout only.
    for (const bool code11 : {false, true}) {
      // Only the TIT name is tried with the code-11 writer.
      if (code11 && std::string(c.name) != "A.TIT") continue;
      SCOPED_TRACE(::testing::Message() << c.name << (code11 ? " code 11" : "") << ", "
                                        << *c.blocked.begin() << " blocked");
      testsupport::TempDir here;
      for (const std::string& folder : c.blocked)
        std::filesystem::create_directory(here.File(folder));
      CqPolyLine line;
      BuildRoute7(&line);
      line.Changed(1);
      Streng name(here.File(c.name).c_str());
      SetCode(-7);
      EXPECT_EQ(code11 ? line.ExportToTIT11File(&name, 1, 1) : line.ExportToFile(&name, 1, 1), 0);
      EXPECT_EQ(LastCode(), c.code);
      std::set<std::string> files = c.blocked;
      files.insert(c.written.begin(), c.written.end());
      EXPECT_EQ(FilesIn(here.Path()), files);
      const std::string suffix = code11 ? "_code11" : "_code10";
      const std::pair<const char*, std::string> contents[] = {{"A.TIT", "route7" + suffix + ".tit"},
                                                              {"A.ZZZ", "route7" + suffix + ".zzz"},
                                                              {"A.SEG", "route7.seg"}};
      for (const auto& [file, expected] : contents) {
        if (c.written.count(file)) {
          EXPECT_EQ(Les(here.File(file)), Expected(expected)) << file;
        }
      }
      // After any failed file the line stays marked as changed and records no file name.
      EXPECT_EQ(line.Changed(-1), 1);
      EXPECT_EQ(RecordedName(&line), "");
    }
  }
}

TEST_F(TitFileTest, AsciiLayoutsInGonAndDegrees) {
  struct Case {
    const char* name;
    const char* written;
    const char* expected;
  } cases[] = {{"route7.li", "ROUTE7.LI", "route7.li"}, {"route7.Dat", "ROUTE7.DAT", "route7.dat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CqPolyLine line;
    BuildRoute7(&line);
    Streng name(dir.File(c.name).c_str());
    ASSERT_EQ(line.ExportToFile(&name, 1, 1), 1);
    EXPECT_EQ(Les(dir.File(c.written)), Expected(c.expected));
    EXPECT_EQ(line.InitiatedFrom(nullptr, 0), CqPolyLine::kFromFile);
  }
  // No side files beside an ASCII file.
  EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"ROUTE7.LI", "ROUTE7.DAT"}));
}

TEST_F(TitFileTest, AsciiDirectionsAlongATransition) {
  using geometry::testing::NewArc;
  using geometry::testing::NewStraight;
  using geometry::testing::Set;
  // A straight heading +x, a right-hand transition from 0 to radius 600 with
  // A = 300 over 150 m, which ends heading -L / 2R = -0.125 rad, and 50 m of
  // the arc, which turn by another 1/12 rad.
  const double a = 300.0, l = 150.0;
  // These are the series for a clothoid's end point after length l with parameter a. y is negative
  // because the transition turns right.
  const double x =
      l - std::pow(l, 5) / (40 * std::pow(a, 4)) + std::pow(l, 9) / (3456 * std::pow(a, 8));
  const double y = -(std::pow(l, 3) / (6 * a * a) - std::pow(l, 7) / (336 * std::pow(a, 6)));
  CqPolyLine line;
  CqPolyElement* straight = NewStraight(0.0, 0.0, 100.0, 0.0, 0.0);
  // An arc element with radius 0, then given an end radius and a transition parameter, stands as
  // the spiral here.
  CqPolyElement* spiral = NewArc(100.0, 0.0, 100.0 + x, y, 0.0, l, 100.0);
  Set(spiral, &CqPolyElement::EndRadius, 600.0);
  Set(spiral, &CqPolyElement::TransParameter, a);
  const double heading = -0.125, sweep = 50.0 / 600.0;
  // The turn is to the right, so the centre lies 600 m to the right of the end heading, at heading
  // - π/2.
  const double cx = 100.0 + x + 600.0 * std::cos(heading - geometry::testing::kPi / 2);
  const double cy = y + 600.0 * std::sin(heading - geometry::testing::kPi / 2);
  // The arc turns clockwise, so its end angle is the start angle minus the 50/600 rad sweep.
  const double a1 = std::atan2(y - cy, 100.0 + x - cx) - sweep;
  CqPolyElement* arc = NewArc(100.0 + x, y, cx + 600.0 * std::cos(a1), cy + 600.0 * std::sin(a1),
                              600.0, 50.0, 250.0);
  straight->ElementNumber(1);
  spiral->ElementNumber(2);
  arc->ElementNumber(3);
  line.AddElement(straight);
  line.AddElement(spiral);
  line.AddElement(arc);
  Streng name(dir.File("t.li").c_str());
  ASSERT_EQ(line.ExportToFile(&name, 1, 0), 1);
  const std::string data = Les(dir.File("T.LI"));
  // The transition is written as an SPI row at station 100 with radius 0.
  const std::size_t spi = data.find("\r\nSPI      100.000000        0.000000");
  ASSERT_NE(spi, std::string::npos) << data;
  // The directions at the end of the transition and of the arc, in gon.
  auto direction = [&](const char* row) {
    const std::size_t at = data.find(row);
    EXPECT_NE(at, std::string::npos) << row;
    // The direction is read from character 3 + 4 · 16, past the three-character type and four
    // 16-character columns, over 15 characters.
    return at == std::string::npos ? 0.0 : std::stod(data.substr(at + 3 + 4 * 16, 15));
  };
  const double gonPerRadian = 200.0 / geometry::testing::kPi;
  // The CIR row, at the arc's start station 250, carries the direction at the end of the
  // transition: 400 - 0.125 · 63.662 ≈ 392.042 gon.
  EXPECT_NEAR(direction("CIR      250.000000"), 400.0 + heading * gonPerRadian, 2e-6);
  // The LIN row at 300 carries the arc's end direction: 400 - (0.125 + 0.0833) · 63.662 ≈ 386.737
  // gon.
  EXPECT_NEAR(direction("LIN      300.000000"), 400.0 + (heading - sweep) * gonPerRadian, 2e-6);
  // Read back, the row becomes the transition with its parameter again.
  CqPolyLine read;
  Filnavn file(dir.File("T.LI").c_str());
  // When the file is read back, the SPI row becomes a transition element again, with A 300 and end
  // radius 600.
  ASSERT_EQ(read.InitFrom_TIT_File(&file, 0, 0, nullptr), 1);
  ASSERT_EQ(read.GetCount(), 3);
  EXPECT_EQ(At(&read, 1)->ElementType(), CqPolyElement::kTransition);
  EXPECT_NEAR(At(&read, 1)->TransParameter()->Get(), a, 1e-9);
  EXPECT_EQ(At(&read, 1)->EndRadius()->Get(), 600.0);
}

TEST_F(TitFileTest, EmptyAlignmentFiles) {
  CqPolyLine line;
  Streng tit(dir.File("e.tit").c_str()), li(dir.File("e.li").c_str());
  ASSERT_EQ(line.ExportToFile(&tit, 1, 1), 1);
  ASSERT_EQ(line.ExportToFile(&li, 1, 1), 1);
  // An empty alignment writes an empty TIT file, while the LI file still gets its header.
  EXPECT_EQ(Les(dir.File("E.TIT")), "");
  EXPECT_EQ(Les(dir.File("E.LI")), Expected("empty.li"));
}

TEST_F(TitFileTest, SideFilesOnlyWhenThereIsSomethingToSay) {
  struct Case {
    const char* what;
    bool segments, height;
    int heightFlag;
    std::set<std::string> files;
  } cases[] = {
      {"heights not asked for", true, true, 0, {"A.TIT", "A.SEG"}},
      {"every height 0", true, false, 1, {"A.TIT", "A.SEG"}},
      {"no segment types", false, true, 1, {"A.TIT", "A.ZZZ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir here;
    CqPolyLine line;
    // The two flags decide whether BuildRoute7 gives the elements segment types and heights.
    BuildRoute7(&line, c.segments, c.height);
    Streng name((here.Path() + "/a.tit").c_str());
    // heightFlag 0 asks for no ZZZ file, and a ZZZ file is also left out when every height is 0. A
    // SEG file is written only if there are segment types.
    ASSERT_EQ(line.ExportToFile(&name, 1, c.heightFlag), 1);
    EXPECT_EQ(FilesIn(here.Path()), c.files);
  }
  // A segment type on a later element only: no SEG file.
  CqPolyLine line;
  BuildRoute7(&line);
  HovedObjekt* segment = At(&line, 0)->PrivateData();
  // The element is cleared of its segment type before the object is deleted, so the element no
  // longer refers to it.
  At(&line, 0)->PrivateData(nullptr, 1);
  delete segment;
  Streng name(dir.File("b.tit").c_str());
  ASSERT_EQ(line.ExportToFile(&name, 1, 0), 1);
  EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"B.TIT"}));
}

TEST_F(TitFileTest, TheExtensionOfTheFileNameDecidesTheLayout) {
  // A folder with a dot in its name is no extension.
  std::filesystem::create_directory(dir.File("ROUTES.LIB"));
  std::filesystem::create_directory(dir.File("old.dat"));
  CqPolyLine line;
  BuildRoute7(&line, false, false);
  struct Case {
    std::string name, written;
  } cases[] = {
      {dir.File("routes.lib/a"), dir.File("ROUTES.LIB/A.TIT")},
      {dir.File("old.dat/b.Tit"), dir.File("old.dat/B.TIT")},
      {dir.File("c.inh"), dir.File("C.INH")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Streng name(c.name.c_str());
    ASSERT_EQ(line.ExportToFile(&name, 1, 0), 1);
    EXPECT_EQ(Les(c.written), Expected("route7_code10.tit"));
  }
}

TEST_F(TitFileTest, OverwriteQuestion) {
  CqPolyLine line;
  BuildRoute7(&line, false, false);
  const std::string file = dir.File("R.TIT");
  Skriv(file, "old");
  Streng name(file.c_str());
  // No: untouched, 0 and no code.
  boxes.Answer({platform::IDNO, platform::IDNO, platform::IDNO, platform::IDYES});
  SetCode(777);
  EXPECT_EQ(line.ExportToFile(&name, 0, 0), 0);
  // Declining the overwrite returns 0 and leaves the error code untouched at 777.
  EXPECT_EQ(LastCode(), 777);
  EXPECT_EQ(Les(file), "old");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().caption, "Tiertabell til fil");
  EXPECT_EQ(boxes.Last().text, "Filen <" + platform::UpperCaseName(file.c_str()) +
                                   "> eksisterer fra f\xF8r!\nSkal den overskrives...?");
  EXPECT_EQ(boxes.Last().flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
  // The code-11 writer asks in the same way and, with the second No, writes nothing.
  EXPECT_EQ(line.ExportToTIT11File(&name, 0, 0), 0);
  EXPECT_EQ(Les(file), "old");
  // TierTabellTilFil asks with the ask flag 1 and overwrites without it.
  EXPECT_EQ(line.TierTabellTilFil(&name, 1, 0, nullptr), 0);
  EXPECT_EQ(boxes.Count(), 3u);
  // With the flag 0 TierTabellTilFil writes over the file without asking, so the box count stays
  // at 3.
  EXPECT_EQ(line.TierTabellTilFil(&name, 0, 0, nullptr), 1);
  EXPECT_EQ(boxes.Count(), 3u);
  EXPECT_EQ(Les(file), Expected("route7_code10.tit"));
  // This call asks, gets the queued Yes, and replaces the file with the code-11 table.
  EXPECT_EQ(line.ExportToTIT11File(&name, 0, 0), 1);
  EXPECT_EQ(Les(file), Expected("route7_code11.tit"));
}

TEST_F(TitFileTest, NamesFromTheFileDialog) {
  testsupport::CaptureFileDialog dialogs;
  CqPolyLine line;
  BuildRoute7(&line, false, false);
  // Cancelled: 0 without a code.
  dialogs.Cancel();
  SetCode(777);
  // A null name opens a save dialog. Cancelling it returns 0 and sets no code.
  EXPECT_EQ(line.ExportToFile(nullptr, 1, 0), 0);
  EXPECT_EQ(LastCode(), 777);
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_FALSE(dialogs.Requests()[0].open);
  EXPECT_EQ(dialogs.Requests()[0].title, "Tiertabell til fil");
  // A chosen name is copied back.
  dialogs.Choose(dir.File("chosen.tit"));
  Streng name;
  // An empty name also opens the dialog. The chosen name is written back into it, upper-cased.
  ASSERT_EQ(line.ExportToFile(&name, 1, 0), 1);
  EXPECT_EQ(std::string(name.c_str()), platform::UpperCaseName(dir.File("chosen.tit").c_str()));
  EXPECT_EQ(Les(dir.File("CHOSEN.TIT")), Expected("route7_code10.tit"));
  // Reading asks with its own caption and filter; cancelled: code 1.
  dialogs.Cancel();
  CqPolyLine read;
  // The TIT reader reports a cancelled dialog as code 1. The TXT reader reports it as code 2.
  EXPECT_EQ(read.InitFrom_TIT_File(nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_TRUE(dialogs.Requests().back().open);
  EXPECT_EQ(dialogs.Requests().back().title, "Velg tiertabell");
  dialogs.Cancel();
  EXPECT_EQ(read.InitFrom_TXT_File(nullptr, 0, 0), 0);
  EXPECT_EQ(LastCode(), 2);
  dialogs.Choose(dir.File("CHOSEN.TIT"));
  Filnavn readName("ignored");
  // With the second argument 1 the reader asks for a name even though one was given, and replaces
  // that name with the chosen one.
  ASSERT_EQ(read.InitFrom_TIT_File(&readName, 1, 0, nullptr), 1);
  EXPECT_EQ(read.GetCount(), 3);
  EXPECT_EQ(std::string(readName.c_str()), platform::UpperCaseName(dir.File("CHOSEN.TIT").c_str()));
}

TEST_F(TitFileTest, NumbersDoNotFollowTheLocale) {
  testsupport::ScopedLocale comma(testsupport::CommaLocaleName());
  // The test is skipped where no comma-decimal locale can be set.
  if (!comma.ok()) GTEST_SKIP() << "no comma locale";
  CqPolyLine line;
  BuildRoute7(&line);
  Streng tit(dir.File("r.tit").c_str()), li(dir.File("r.li").c_str());
  ASSERT_EQ(line.ExportToFile(&tit, 1, 1), 1);
  ASSERT_EQ(line.ExportToFile(&li, 1, 1), 1);
  EXPECT_EQ(Les(dir.File("R.TIT")), Expected("route7_code10.tit"));
  EXPECT_EQ(Les(dir.File("R.ZZZ")), Expected("route7_code10.zzz"));
  EXPECT_EQ(Les(dir.File("R.LI")), Expected("route7.li"));
  CqPolyLine read;
  Filnavn name(dir.File("R.TIT").c_str());
  ASSERT_EQ(read.InitFrom_TIT_File(&name, 0, 0, nullptr), 1);
  // The code-10 table keeps three decimals, so the station reads back as 178.54.
  EXPECT_DOUBLE_EQ(At(&read, 1)->EndSTA()->Get(), 178.54);
}

TEST_F(TitFileTest, TitTablesReadBack) {
  CqPolyLine written;
  BuildRoute7(&written, false, false);
  struct Case {
    const char* fixture;
    const char* stored;  // the name on disk
    const char* asked;   // the name given to the reader
    bool crlf;
  } cases[] = {
      {"route7_code10.tit", "r10.tit", "R10.TIT", true},
      {"route7_code11.tit", "R11.INH", "r11.inh", true},
      {"route7_code11.tit", "plain.tit", "plain.tit", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string data = Expected(c.fixture);
    // The third case strips every CR, to show that LF-only lines are read too.
    if (!c.crlf) std::erase(data, '\r');
    Skriv(dir.File(c.stored), data);
    CqPolyLine read;
    read.Changed(1);
    Filnavn name(dir.File(c.asked).c_str());
    ASSERT_EQ(read.InitFrom_TIT_File(&name, 0, 0, nullptr), 1);
    // Code 10 keeps three decimals, code 11 the full value.
    EXPECT_EQ(read.Equal(&written, 1), 1);
    EXPECT_NEAR(At(&read, 1)->EndSTA()->Get(), 178.539816339744846, 1e-3);
    EXPECT_EQ(read.Changed(-1), 0);
    EXPECT_EQ(read.InitiatedFrom(nullptr, 0), CqPolyLine::kFromFile);
    EXPECT_EQ(RecordedName(&read), platform::UpperCaseName(dir.File(c.asked).c_str()));
    Streng handle;
    // A read alignment gets no handle.
    EXPECT_EQ(read.GetHandle(&handle), 0);  // "0": no handle
  }
  CqPolyLine read;
  Filnavn name(dir.File("R11.INH").c_str());
  ASSERT_EQ(read.InitFrom_TIT_File(&name, 0, 0, nullptr), 1);
  EXPECT_EQ(At(&read, 1)->EndSTA()->Get(), 100.0 + 78.53981633974483);
}

TEST_F(TitFileTest, FoldersWithDotsDoNotChooseTheReader) {
  for (const char* folder : {"ROUTES.LIB", "old.lin", "x.dat"}) {
    SCOPED_TRACE(folder);
    std::filesystem::create_directory(dir.File(folder));
    const std::string file = dir.File(folder) + "/r.tit";
    Skriv(file, Expected("route7_code10.tit"));
    CqPolyLine read;
    Filnavn name(file.c_str());
    // The TXT reader reads r.tit as a TIT table even inside a folder named like ".lin" or ".dat".
    ASSERT_EQ(read.InitFrom_TXT_File(&name, 0, 0), 1);
    EXPECT_EQ(read.GetCount(), 3);
    EXPECT_EQ(read.InitiatedFrom(nullptr, 0), CqPolyLine::kFromFile);
  }
}

TEST_F(TitFileTest, TrailingEmptyLines) {
  // Two code-10 lines make one element. A single trailing empty line is ignored.
  const std::string pair =
      Crlf({"10      1.000      0.000      0.000      0.000      0.000      0.000",
            "10      0.000      0.000     10.000      0.000     10.000      0.000"});
  Skriv(dir.File("one.tit"), pair + "\r\n");
  Skriv(dir.File("two.tit"), pair + "\r\n\r\n");
  CqPolyLine read;
  Filnavn one(dir.File("one.tit").c_str()), two(dir.File("two.tit").c_str());
  ASSERT_EQ(read.InitFrom_TIT_File(&one, 0, 0, nullptr), 1);
  EXPECT_EQ(read.GetCount(), 1);
  // Two empty lines make a pair that cannot be read: nothing changes.
  Streng handle("H1");
  read.SetHandle(&handle);
  Streng object("kept");
  read.LirumData()->ObjectName(&object);
  read.Changed(1);
  // A second empty line starts a pair that cannot be read. The call fails with code 4 and leaves
  // the elements, the changed mark, the object name and the handle as they were.
  EXPECT_EQ(read.InitFrom_TIT_File(&two, 0, 0, nullptr), 0);
  EXPECT_EQ(LastCode(), 4);
  EXPECT_EQ(read.GetCount(), 1);
  EXPECT_EQ(read.Changed(-1), 1);
  EXPECT_STREQ(read.LirumData()->c_str(), "kept");
  ASSERT_EQ(read.GetHandle(&handle), 1);
  EXPECT_STREQ(handle.c_str(), "H1");
  EXPECT_NE(host.AllShown().find("Reading TIT file failed. Incorrect format, " +
                                 platform::UpperCaseName(dir.File("two.tit").c_str())),
            std::string::npos);
}

TEST_F(TitFileTest, ReaderFailures) {
  CqPolyLine read;
  Filnavn missing(dir.File("missing.tit").c_str());
  // A missing TIT file gives code 2, the same file through the TXT reader gives 5, an empty name
  // gives 3, and a folder gives 3.
  EXPECT_EQ(read.InitFrom_TIT_File(&missing, 0, 0, nullptr), 0);
  EXPECT_EQ(LastCode(), 2);
  // The base library's missing-file message.
  EXPECT_NE(host.AllShown().find(dir.File("missing.tit")), std::string::npos);
  EXPECT_EQ(read.InitFrom_TXT_File(&missing, 0, 0), 0);
  EXPECT_EQ(LastCode(), 5);
  Filnavn empty("");
  EXPECT_EQ(read.InitFrom_TXT_File(&empty, 0, 0), 0);
  EXPECT_EQ(LastCode(), 3);
  Filnavn folder(dir.Path().c_str());
  EXPECT_EQ(read.InitFrom_TIT_File(&folder, 0, 0, nullptr), 0);
  EXPECT_EQ(LastCode(), 3);
}

TEST_F(TitFileTest, AppendAndAnotherTarget) {
  Skriv(dir.File("r.tit"), Expected("route7_code10.tit"));
  Filnavn name(dir.File("r.tit").c_str());
  CqPolyLine self, target;
  BuildRoute7(&self, false, false);
  BuildRoute7(&target, false, false);
  Streng handle("H1");
  target.SetHandle(&handle);
  self.Changed(1);
  // Appending keeps the target's elements, handle and attributes.
  ASSERT_EQ(self.InitFrom_TIT_File(&name, 0, 1, &target), 1);
  EXPECT_EQ(target.GetCount(), 6);
  EXPECT_STREQ(target.LirumData()->c_str(), "Route 7");
  EXPECT_EQ(target.GetHandle(&handle), 1);
  // This alignment keeps its elements but is marked as read from the file.
  EXPECT_EQ(self.GetCount(), 3);
  EXPECT_EQ(self.Changed(-1), 0);
  EXPECT_EQ(RecordedName(&self), platform::UpperCaseName(dir.File("r.tit").c_str()));
  EXPECT_EQ(target.InitiatedFrom(nullptr, 0), 0);
  // Replacing resets the target's handle and attributes.
  ASSERT_EQ(self.InitFrom_TIT_File(&name, 0, 0, &target), 1);
  EXPECT_EQ(target.GetCount(), 3);
  EXPECT_STREQ(target.LirumData()->c_str(), "");
  EXPECT_EQ(target.GetHandle(&handle), 0);
}

TEST_F(TitFileTest, AsciiLayoutsReadBack) {
  CqPolyLine written;
  BuildRoute7(&written, false, false);
  for (const char* fixture : {"route7.li", "route7.dat"}) {
    SCOPED_TRACE(fixture);
    Skriv(dir.File(fixture), Expected(fixture));
    CqPolyLine read;
    Filnavn name(dir.File(fixture).c_str());
    // The TIT reader also reads the LI and DAT layouts, chosen by the file's extension.
    ASSERT_EQ(read.InitFrom_TIT_File(&name, 0, 0, nullptr), 1);
    ASSERT_EQ(read.GetCount(), 3);
    EXPECT_EQ(read.Equal(&written, 1), 1);
    // The arc ends on its own radius although a straight follows.
    EXPECT_EQ(At(&read, 1)->ElementType(), CqPolyElement::kArc);
    EXPECT_EQ(At(&read, 1)->EndRadius()->Get(), 100.0);
    EXPECT_EQ(At(&read, 2)->ElementNumber(), 3);
    EXPECT_STREQ(read.LirumData()->c_str(), "Route 7");
    EXPECT_EQ(read.InitiatedFrom(nullptr, 0), CqPolyLine::kFromFile);
  }
  // The TXT reader sends LI and DAT to the same reader, a LIN name is
  // read as the ASCII layout by the TIT reader.
  Skriv(dir.File("ascii.lin"), Expected("route7.li"));
  CqPolyLine read;
  Filnavn lin(dir.File("ascii.lin").c_str());
  ASSERT_EQ(read.InitFrom_TIT_File(&lin, 0, 0, nullptr), 1);
  EXPECT_EQ(read.GetCount(), 3);
  EXPECT_EQ(read.InitiatedFrom(nullptr, 0), CqPolyLine::kFromFile);
  Filnavn dat(dir.File("route7.dat").c_str());
  // The TXT reader with the third argument 1 appends the DAT file's three elements to the three
  // already read.
  ASSERT_EQ(read.InitFrom_TXT_File(&dat, 0, 1), 1);
  EXPECT_EQ(read.GetCount(), 6);
}

TEST_F(TitFileTest, AsciiRowsOfEveryKind) {
  // A spiral from a straight into an arc, the arc, a row that does not scan
  // (so the arc is lost), then a spiral out of the arc.
  const std::string file = dir.File("s.li");
  Skriv(file, Crlf({"* INTERGRAPH HORIZONTAL ALIGNMENT TO ASCII", "* ", "* Alignment name:   S 1  ",
                    "* Alignment description: ", "* Alignment feature: DEFAULT",
                    "{ TYPE STATION RADIUS X_CRD Y_CRD DIRECTION SPI_LENGTH",
                    "SPI      0.000000        0.000000        0.000000        0.000000"
                    "       0.000000^       50.000000",
                    "CIR     50.000000      400.000000        1.000000       50.000000"
                    "       0.000000^       30.000000",
                    "this row does not scan",
                    "SPI     80.000000      400.000000        3.000000       80.000000"
                    "       0.000000^       60.000000",
                    "LIN    140.000000        0.000000        5.000000      140.000000"
                    "       0.000000^        0.000000"}));
  CqPolyLine read;
  Filnavn name(file.c_str());
  // The row that cannot be read drops the CIR row before it, so only the two SPI rows become
  // elements.
  ASSERT_EQ(read.InitFrom_TIT_File(&name, 0, 0, nullptr), 1);
  ASSERT_EQ(read.GetCount(), 2);
  EXPECT_STREQ(read.LirumData()->c_str(), "S 1");
  CqPolyElement* in = At(&read, 0);
  EXPECT_EQ(in->ElementType(), CqPolyElement::kTransition);
  EXPECT_EQ(in->EndRadius()->Get(), 400.0);
  CqTransCurveOk check;
  EXPECT_DOUBLE_EQ(in->TransParameter()->Get(), check.ParameterFromLength(0.0, 400.0, 50.0));
  EXPECT_EQ((*in->EndPoint())[0], 50.0);
  // The element's x comes from the Y_CRD column and its y from X_CRD, so the row with X_CRD 1 and
  // Y_CRD 50 gives the end point (50, 1).
  EXPECT_EQ((*in->EndPoint())[1], 1.0);
  CqPolyElement* out = At(&read, 1);
  EXPECT_EQ(out->ElementNumber(), 2);
  EXPECT_EQ(out->StartSTA()->Get(), 80.0);
  EXPECT_EQ(out->ElementType(), CqPolyElement::kTransition);
  // The second spiral keeps its row number (2) and its station (80), and it ends on the following
  // LIN row's radius of 0.
  EXPECT_EQ(out->EndRadius()->Get(), 0.0);
}

TEST_F(TitFileTest, ShortAsciiFilesGiveNoElements) {
  struct Case {
    const char* what;
    std::string data;
    const char* objectName;
  } cases[] = {
      {"header and one row", Expected("route7.li").substr(0, Expected("route7.li").find("CIR")),
       "Route 7"},
      {"three lines, no colon", Crlf({"a", "b", "  whole line  "}), "whole line"},
      {"two lines", Crlf({"a", "b"}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Skriv(dir.File("short.dat"), c.data);
    CqPolyLine read;
    // The line is filled first, to show that a short file still replaces the elements with none.
    BuildRoute7(&read, false, false);
    Streng old("old");
    read.LirumData()->ObjectName(&old);
    Filnavn name(dir.File("short.dat").c_str());
    ASSERT_EQ(read.InitFrom_TIT_File(&name, 0, 0, nullptr), 1);
    EXPECT_EQ(read.GetCount(), 0);
    // The object name comes from the header when there is one, from a lone third line (trimmed)
    // otherwise, and is empty with only two lines.
    EXPECT_STREQ(read.LirumData()->c_str(), c.objectName);
  }
}

TEST_F(TitFileTest, HeightsFromZzzFile) {
  CqPolyLine line;
  BuildRoute7(&line, false, false);
  Skriv(dir.File("h.zzz"), Expected("route7_code11.zzz"));
  Streng name(dir.File("H.ZZZ").c_str());
  // The heights are read from the ZZZ file, with element 2 ending at 12.5 and starting at 0, and
  // no message is shown.
  ASSERT_EQ(line.GetZFromFile(&name), 1);
  EXPECT_EQ((*At(&line, 2)->EndPoint())[2], 12.5);
  EXPECT_EQ((*At(&line, 2)->StartPoint())[2], 0.0);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(TitFileTest, IncompleteZzzFile) {
  CqPolyLine line;
  BuildRoute7(&line, false, false);
  // Element 1 complete (its end line too short to give a height), element 2
  // has its start line only.
  Skriv(dir.File("h.zzz"), Crlf({"  1 0 0 1.5 0", "  1 0 0", "  2 0 0 2.5 0"}));
  (*At(&line, 0)->EndPoint())[2] = 7.0;
  Streng name(dir.File("h.zzz").c_str());
  SetCode(777);
  EXPECT_EQ(line.GetZFromFile(&name), 0);
  // The missing end height of element 2 gives code -3 and one message box that names it.
  EXPECT_EQ(LastCode(), -3);
  EXPECT_EQ((*At(&line, 0)->StartPoint())[2], 1.5);
  EXPECT_EQ((*At(&line, 0)->EndPoint())[2], 7.0);
  EXPECT_EQ((*At(&line, 1)->StartPoint())[2], 2.5);
  ASSERT_EQ(host.messageBoxes.size(), 1u);
  EXPECT_EQ(host.messageBoxes[0].caption, "Info");
  EXPECT_EQ(host.messageBoxes[0].text,
            "Filen med tilh\xF8rende Z-koordinater (*.ZZZ) er ikke komplett."
            "\nMangler Z-koordinater fra SluttPunktet til element nr 2.");
  // A file without lines names the first element's start point.
  Skriv(dir.File("e.zzz"), "");
  Streng empty(dir.File("e.zzz").c_str());
  // An empty file fails at the first element's start point.
  EXPECT_EQ(line.GetZFromFile(&empty), 0);
  EXPECT_NE(host.messageBoxes.back().text.find("StartPunktet til element nr 1."),
            std::string::npos);
  // Failures before the file is read.
  Streng missing(dir.File("missing.zzz").c_str());
  // A missing file gives code -2, and cancelling the dialog gives code 1.
  EXPECT_EQ(line.GetZFromFile(&missing), 0);
  EXPECT_EQ(LastCode(), -2);
  testsupport::CaptureFileDialog dialogs;
  dialogs.Cancel();
  EXPECT_EQ(line.GetZFromFile(nullptr), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(dialogs.Requests().back().title, "Tiertabell - H\xF8yder fra fil");
}

}  // namespace
