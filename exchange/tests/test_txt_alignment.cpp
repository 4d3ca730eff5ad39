// The TXT alignment file: the writer against a hand-made file, the readers,
// the block identities and the damaged files they must survive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <geometry/CqPolyLine.h>
#include <testsupport/tempdir.h>

#include "TxtAlignment.h"
#include "exchange_file_helpers.h"

namespace exchange_test {
namespace {

// Tests the TXT alignment exchange in railex. A three-element horizontal alignment and a two-point
// vertical list are written with tie and line names and compared with a golden file, then read
// back element by element. XRoadAlignment parses the keyword lines that identify each block.
// ListTxtAlignments, FindTxtAlignments and ReadTxtAlignmentById locate and read one block in a
// file that holds two written files back to back. Further cases cover missing names, failing calls
// and damaged lines the reader must get past. Each test gets a fresh fixture and temporary folder;
// Write only expects success, so a failed write still returns the path.
class TxtAlignmentTest : public testing::Test {
 protected:
  TxtAlignmentTest() {
    FillAlignment(&alignment_, kThreeElements);
    vertical_.LeggTil(new DT_Punkt(0.0, 10.5, 0.0));
    vertical_.LeggTil(new DT_Punkt(100.0, 11.25, -2000.0));
  }
  std::string Write(const char* name, const char* tie = "TIE1", const char* line = "L1") {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(railex::WriteTxtAlignment(path.c_str(), &alignment_, &vertical_, tie, line));
    return path;
  }
  testsupport::TempDir dir_;
  CqPolyLine alignment_;
  DT_Nodeliste vertical_;
};

// Codes 1, 4 and 3, one centre line for the arc only, the padded line name,
// |z| and CR LF line ends, byte for byte.
TEST_F(TxtAlignmentTest, WritesTheHandMadeFile) {
  const std::string path = Write("three.txt");
  EXPECT_EQ(FileBytes(path), Golden("txt/three_elements.txt"));
}

TEST_F(TxtAlignmentTest, ReadsBackWhatItWrote) {
  const std::string path = Write("three.txt");
  CqPolyLine back;
  DT_Nodeliste points;
  CString tie, line;
  // Besides the elements and points, the reader fills in the tie and line names.
  ASSERT_TRUE(railex::ReadTxtAlignment(path.c_str(), &back, &points, &tie, &line));
  EXPECT_EQ(tie, "TIE1");
  EXPECT_EQ(line, "L1");
  ASSERT_EQ(back.GetCount(), 3);
  int i = 0;
  for (CqPolyElement* e = back.ActivateHead(); e; e = back.ActivateNext(), ++i) {
    SCOPED_TRACE(i);
    const ElementSpec& s = kThreeElements[i];
    EXPECT_EQ(e->ElementNumber(), s.number);
    EXPECT_NEAR(e->StartSTA()->Get(), s.startSta, 5e-4);
    EXPECT_NEAR(e->EndSTA()->Get(), s.endSta, 5e-4);
    EXPECT_NEAR(e->StartRadius()->Get(), s.r1, 5e-4);
    EXPECT_NEAR(e->EndRadius()->Get(), s.r2, 5e-4);
    EXPECT_NEAR(e->TransParameter()->Get(), s.a, 5e-4);
    EXPECT_NEAR(e->Length()->Get(), s.endSta - s.startSta, 1e-3);
    EXPECT_NEAR(e->StartPoint()->x(), s.x1, 5e-5);
    EXPECT_NEAR(e->StartPoint()->y(), s.y1, 5e-5);
    EXPECT_NEAR(e->EndPoint()->x(), s.x2, 5e-5);
    EXPECT_NEAR(e->EndPoint()->y(), s.y2, 5e-5);
    EXPECT_EQ(e->EndPoint()->z(), 0.0);
  }
  ASSERT_EQ(points.Antall(), 2);
  auto* p = dynamic_cast<DT_Punkt*>(points.GetIndex(1));
  ASSERT_NE(p, nullptr);
  // The second point was written with z -2000 and, written as |z|, reads back as 2000.
  EXPECT_DOUBLE_EQ(p->x(), 100.0);
  EXPECT_DOUBLE_EQ(p->y(), 11.25);
  EXPECT_DOUBLE_EQ(p->z(), 2000.0);
}

TEST_F(TxtAlignmentTest, NamesWithoutCallerNamesAndLongNames) {
  // No names: the file's name part, blanks as "_".
  const std::string path = dir_.File("my track.txt");
  ASSERT_TRUE(railex::WriteTxtAlignment(path.c_str(), &alignment_, &vertical_));
  const std::string text = FileBytes(path);
  EXPECT_EQ(text.rfind("TIE my_track\r\n", 0), 0u);
  EXPECT_NE(text.find("LINJA my_track      6101005\t"), std::string::npos);
  // A name longer than the padding is written whole.
  const std::string longPath = Write("long.txt", "T", "A_VERY_LONG_LINE_NAME");
  // A name longer than the padding has one blank after it before the number.
  EXPECT_NE(FileBytes(longPath).find("LINJA A_VERY_LONG_LINE_NAME 6101005\t"), std::string::npos);
}

TEST_F(TxtAlignmentTest, WriterFailures) {
  CqPolyLine empty;
  // Null path, empty path, an alignment with no elements and a missing folder all make the write
  // fail.
  EXPECT_FALSE(railex::WriteTxtAlignment(nullptr, &alignment_, &vertical_));
  EXPECT_FALSE(railex::WriteTxtAlignment("", &alignment_, &vertical_));
  EXPECT_FALSE(railex::WriteTxtAlignment(dir_.File("e.txt").c_str(), &empty, &vertical_));
  EXPECT_FALSE(
      railex::WriteTxtAlignment(dir_.File("no/such/x.txt").c_str(), &alignment_, &vertical_));
  CqPolyLine back;
  // Reading, listing and reading by identity fail for a missing file, a null path or an empty
  // path.
  EXPECT_FALSE(railex::ReadTxtAlignment(dir_.File("missing.txt").c_str(), &back, nullptr));
  EXPECT_FALSE(railex::ReadTxtAlignment(nullptr, &back, nullptr));
  std::vector<XRoadAlignment*> h, v;
  EXPECT_FALSE(railex::ListTxtAlignments(dir_.File("missing.txt").c_str(), &h, &v));
  EXPECT_FALSE(railex::ReadTxtAlignmentById("", XRoadAlignment(), &back, nullptr));
}

TEST(XRoadAlignmentTest, KeywordLinesByPrefix) {
  struct Case {
    const char* line;
    int result, linja, linjaz;
    const char* tie;
    const char* tieve;
    const char* name;
  };
  // Leading blanks and tabs are allowed, TIEVE is told apart from TIE, and LINJAZ sets only
  // linjaz. Lines that are not keyword lines return 0 and leave both flags at -1.
  const Case cases[] = {
      {"TIEVE  V1 ", 1, 0, 0, "", "V1", ""},
      {"  TIE T1", 1, 0, 0, "T1", "", ""},
      {"LINJAZ\tL2            L2", 1, 0, 1, "", "", "L2"},
      {"LINJA L3            6101005\t  0.000", 1, 1, 0, "", "", "L3"},
      {"ELEMZ    1 0 0 0", 0, -1, -1, "", "", ""},
      {"ELEMCP   1 0 0", 0, -1, -1, "", "", ""},
      {"", 0, -1, -1, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    XRoadAlignment id;
    int linja = -1, linjaz = -1;
    EXPECT_EQ(id.ParseLine(c.line, &linja, &linjaz), c.result);
    EXPECT_EQ(linja, c.linja);
    EXPECT_EQ(linjaz, c.linjaz);
    EXPECT_EQ(id.TieName, c.tie);
    EXPECT_EQ(id.TieveName, c.tieve);
    EXPECT_EQ(id.LineName, c.name);
  }
}

TEST_F(TxtAlignmentTest, ReaderTellsKeywordsApartAndSkipsHalfGroups) {
  // "ELEMZ" and "ELEMCP" are not element lines; an "ELEM" line without its
  // "ELEMP2" adds nothing and the next group is still read; a first word
  // far longer than any keyword is read bounded and passed over.
  const std::string path = dir_.File("odd.txt");
  WriteBytes(path,
             "TIE A\r\nTIEVE B\r\nLINJA N 6101005\t0\r\n"
             "ELEMCP\t   9 1 2\r\n"
             "ELEM\t   1       0   1 0 0 0\r\n"
             "ELEMP1\t   1 0 10 20\r\n"
             "ELEM\t   2       0   1 0 0 0\r\n"
             "ELEMP1\t   2 5 30 40\r\n"
             "ELEMP2\t   2 9 50 60\r\n"
             "ELEM" +
                 std::string(5000, 'X') +
                 " 1 0 1 0 0 0\r\n"
                 "ELEMZ" +
                 std::string(5000, 'X') +
                 " 1 2 3 4\r\n"
                 "LINJAZ\tN N\r\nELEMZ 1 7 8\r\n");
  CqPolyLine back;
  DT_Nodeliste points;
  CString tie;
  // Of the element groups, only element 2 has its ELEMP2 line, so only it is read.
  ASSERT_TRUE(railex::ReadTxtAlignment(path.c_str(), &back, &points, &tie));
  EXPECT_EQ(tie, "A");
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(back.HeadElem()->ElementNumber(), 2);
  EXPECT_DOUBLE_EQ(back.HeadElem()->Length()->Get(), 4.0);
  // Only the last line, ELEMZ with three numbers, gives a point, and its z is 0.
  ASSERT_EQ(points.Antall(), 1);
  EXPECT_DOUBLE_EQ(static_cast<DT_Punkt*>(points.Forste())->z(), 0.0);
}

TEST_F(TxtAlignmentTest, ListFindAndReadTheSecondAlignmentById) {
  const std::string first = FileBytes(Write("a.txt", "T1", "FIRST"));
  vertical_.SlettAlleIListen(1);
  // The second block gets a different vertical point and a tail element number of 33, so reading
  // by identity can be told from reading the first block.
  vertical_.LeggTil(new DT_Punkt(5.0, 6.0, 7.0));
  alignment_.TailElem()->ElementNumber(33);
  const std::string second = FileBytes(Write("b.txt", "T2", "SECOND"));
  const std::string path = dir_.File("both.txt");
  WriteBytes(path, first + second);

  std::vector<XRoadAlignment*> horizontal, vertical;
  ASSERT_TRUE(railex::ListTxtAlignments(path.c_str(), &horizontal, &vertical));
  ASSERT_EQ(horizontal.size(), 2u);
  ASSERT_EQ(vertical.size(), 2u);
  EXPECT_EQ(horizontal[1]->TieName, "T2");
  EXPECT_EQ(horizontal[1]->TieveName, "");
  EXPECT_EQ(horizontal[1]->LineName, "SECOND");
  // The horizontal and vertical entries of the second block carry the same identity.
  EXPECT_TRUE(*horizontal[1] == *vertical[1]);

  std::vector<XRoadAlignment*> found;
  std::vector<XRoadAlignment*> in = {nullptr, horizontal[0], vertical[1], horizontal[1]};
  // The null entry is passed over, and matches come back in list order.
  EXPECT_TRUE(railex::FindTxtAlignments(*vertical[1], in, &found));
  EXPECT_EQ(found, (std::vector<XRoadAlignment*>{vertical[1], horizontal[1]}));
  XRoadAlignment nobody;
  nobody.LineName = "NOBODY";
  // With no match the call returns false and leaves found empty, though it held two entries
  // before.
  EXPECT_FALSE(railex::FindTxtAlignments(nobody, in, &found));
  EXPECT_TRUE(found.empty());

  CqPolyLine back;
  DT_Nodeliste points;
  // The point added here is gone after the read, which leaves only the second block's point with z
  // 7.
  points.LeggTil(new DT_Punkt(1.0, 1.0, 1.0));
  ASSERT_TRUE(railex::ReadTxtAlignmentById(path.c_str(), *horizontal[1], &back, &points));
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.TailElem()->ElementNumber(), 33);
  ASSERT_EQ(points.Antall(), 1);
  EXPECT_DOUBLE_EQ(static_cast<DT_Punkt*>(points.Forste())->z(), 7.0);
  // The listed identities belong to the caller, which deletes them.
  for (auto* a : horizontal) delete a;
  for (auto* a : vertical) delete a;
}

}  // namespace
}  // namespace exchange_test
