// The project and undo file: the writer against a hand-made segment, the
// reader's sections, the segment chain with its undo, and the document's own
// line list standing in for the file.
#include <gtest/gtest.h>

#include <string>

#include <base/DT_Punkt.h>
#include <exchange/SpwFile.h>
#include <exchange/TrackDocument.h>
#include <geometry/SegmentType.h>
#include <platform/files.h>
#include <survey/CqSporopPoint.h>
#include <survey/TierTabElementSporop.h>
#include <testsupport/scoped_env.h>
#include <testsupport/tempdir.h>

#include "exchange_file_helpers.h"

namespace exchange_test {
namespace {

std::string Lines(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string ImageText(TrackDocument& d) {
  std::string text;
  for (HovedObjekt* o = d.SpwImage.AktiverForste(); o; o = d.SpwImage.AktiverNeste())
    text += std::string(static_cast<Streng*>(o)->Get()) + "\n";
  return text;
}

void SetImage(TrackDocument& d, const std::string& text) {
  d.SpwImage.SlettAlleIListen(1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    d.SpwImage.LeggTilStreng(text.substr(start, end - start).c_str());
    start = end + 1;
  }
}

CqSporopPoint* Measured(TrackDocument& d, int i) {
  return static_cast<CqSporopPoint*>(d.MeasuredPoints.GetIndex(i));
}

// The document of the hand-made segment.
void FillSmallDocument(TrackDocument& d) {
  auto* p = new CqSporopPoint(1.5, 2.25, 3.0, CString("A B"), CString(""));
  p->profile = 10.0;
  p->mark = 2;
  p->direction = 0.5;
  p->curvature = 0.001;
  p->codeNumber = 7;
  d.MeasuredPoints.LeggTil(p);
  d.PldPoints.LeggTil(new DT_Punkt(0.0, 100.5, 2000.0));
  d.GivenSpeeds.LeggTil(new DT_Punkt(10.0, 80.0, 0.0));
  d.ProjectText1 = "P1 text";
  d.ProjectText5 = "T5";
  d.DivInt1 = 1;
  d.DivInt12 = 12;
  d.DivReal1 = 0.25;
  d.DivPoint.Init(1.0, 2.0, 3.0);
  d.DivReal9 = 100.0;
  d.Gauge = 1.435;
  d.CantBase = 1.5;
  d.RotationPoint = "center";
  for (int k = 0; k < 5; ++k) {
    d.OffsetView[k][0] = k + 1;
    d.OffsetView[k][1] = 10 * (k + 1);
  }
}

class SpwTest : public testing::Test {
 protected:
  std::string Path(const char* name = "p.spw") { return dir_.File(name); }
  testsupport::TempDir dir_;
  TrackDocument doc_;
};

TEST_F(SpwTest, WritesTheHandMadeSegmentAndReadsItBack) {
  FillSmallDocument(doc_);
  CqSPW_File file(Path().c_str());
  ASSERT_EQ(file.Write(&doc_, false, true), 1);
  EXPECT_EQ(FileBytes(Path()), Golden("spw/one_segment.spw"));

  TrackDocument back;
  ASSERT_EQ(file.Read(&back, false, false, true), 1);
  ASSERT_EQ(back.MeasuredPoints.Antall(), 1);
  CqSporopPoint* p = Measured(back, 0);
  EXPECT_EQ(p->name, "");
  EXPECT_EQ(p->code, "A B");
  EXPECT_EQ(p->codeNumber, 7);
  EXPECT_EQ(p->mark, 2);
  EXPECT_DOUBLE_EQ(p->direction, 0.5);  // carried, not recomputed
  EXPECT_DOUBLE_EQ(p->profile, 10.0);
  EXPECT_EQ(back.PldPoints.Antall(), 1);
  EXPECT_EQ(back.GivenSpeeds.Antall(), 1);
  EXPECT_EQ(back.ProjectText1, "P1 text");
  EXPECT_EQ(back.ProjectText5, "T5");
  EXPECT_EQ(back.DivInt12, 12);
  EXPECT_DOUBLE_EQ(back.DivPoint.y(), 2.0);
  EXPECT_DOUBLE_EQ(back.DivReal9, 100.0);
  EXPECT_DOUBLE_EQ(back.Gauge, 1.435);
  EXPECT_EQ(back.RotationPoint, "center");
  EXPECT_EQ(back.OffsetView[4][0], 5);
  EXPECT_EQ(back.OffsetView[4][1], 50);
}

TEST_F(SpwTest, EmptyDocumentHasEverySectionAndSegmentNumbersFollowTheLastMarker) {
  for (bool toFile : {true, false}) {
    SCOPED_TRACE(toFile);
    TrackDocument d;
    CqSPW_File file(Path(toFile ? "chain.spw" : "never.spw").c_str());
    auto text = [&] { return toFile ? Lines(FileBytes(file.FileName())) : ImageText(d); };
    // Appending to nothing starts with 1.
    ASSERT_EQ(file.Write(&d, true, toFile), 1);
    EXPECT_EQ(text().rfind("@@DATA_SEGMENT_1\n**KOF_SECTION**\n**SPLITPOINT_SECTION**\n", 0), 0u);
    EXPECT_EQ(Count(text(), "\n**"), 16);
    // After a marker numbered 7 comes 8.
    const std::string seven = "@@DATA_SEGMENT_7\n**KOF_SECTION**\n";
    if (toFile)
      WriteBytes(file.FileName(), seven);
    else
      SetImage(d, seven);
    ASSERT_EQ(file.Write(&d, true, toFile), 1);
    EXPECT_NE(text().find("@@DATA_SEGMENT_8\n"), std::string::npos);
    EXPECT_EQ(text().rfind(seven, 0), 0u);
    // A fresh write gives one segment again.
    ASSERT_EQ(file.Write(&d, false, toFile), 1);
    EXPECT_EQ(Count(text(), "@@"), 1);
    EXPECT_EQ(text().rfind("@@DATA_SEGMENT_1\n", 0), 0u);
  }
  // The memory mode never created its file.
  EXPECT_FALSE(platform::PathExists(Path("never.spw").c_str()));
}

// Memory mode used to open its file for writing, emptying a project of that
// name, and a memory read failed without a file.
TEST_F(SpwTest, MemoryModeLeavesTheFileAlone) {
  const std::string path = Path();
  WriteBytes(path, "precious");
  CqSPW_File file(path.c_str());
  FillSmallDocument(doc_);
  ASSERT_EQ(file.Write(&doc_, false, false), 1);
  ASSERT_EQ(file.Write(&doc_, true, false), 1);
  TrackDocument back;
  back.SpwImage.SlettAlleIListen(1);
  ImageText(doc_);
  SetImage(back, ImageText(doc_));
  ASSERT_EQ(file.Read(&back, true, false, false), 1);  // undo in memory
  EXPECT_EQ(FileBytes(path), "precious");
  EXPECT_EQ(Count(ImageText(back), "@@"), 1);

  CqSPW_File nowhere(Path("missing.spw").c_str());
  ASSERT_EQ(nowhere.Read(&back, false, false, false), 1);
  EXPECT_EQ(back.MeasuredPoints.Antall(), 1);
  EXPECT_FALSE(platform::PathExists(Path("missing.spw").c_str()));
}

TEST_F(SpwTest, UndoStepsBackOneSegmentOnThreeSegments) {
  CqSPW_File file(Path().c_str());
  for (int i = 1; i <= 3; ++i) {
    doc_.DivInt1 = i;
    ASSERT_EQ(file.Write(&doc_, i > 1, true), 1);
  }
  TrackDocument back;
  ASSERT_EQ(file.Read(&back, true, true, true), 1);  // the last, kept
  EXPECT_EQ(back.DivInt1, 3);
  EXPECT_EQ(Count(FileBytes(Path()), "@@"), 3);
  ASSERT_EQ(file.Read(&back, true, false, true), 1);  // undo
  EXPECT_EQ(back.DivInt1, 2);
  const std::string left = Lines(FileBytes(Path()));
  EXPECT_EQ(Count(left, "@@"), 2);
  EXPECT_NE(left.find("@@DATA_SEGMENT_2\n"), std::string::npos);
  EXPECT_EQ(left.find("@@DATA_SEGMENT_3"), std::string::npos);
  ASSERT_EQ(file.Read(&back, false, false, true), 1);  // the first
  EXPECT_EQ(back.DivInt1, 1);
}

TEST_F(SpwTest, RecordsThatReadDifferently) {
  const std::string path = Path();
  const std::string longName(600, 'N');
  WriteBytes(path,
             "@@DATA_SEGMENT_1\r\n"
             "**KOF_SECTION**\r\n"
             // nine fields: no curvatures, so they are recomputed
             "0 0 0 0 0 0 0 0 0\r\n"
             "10 1 0 10 0 0 0 0 0\r\n"
             "20 4 0 20 0 0 0 0 0\r\n"
             "30 9 0 30 0 0 0 0 0\r\n"
             "**TIT_RES_SECTION**\r\n"
             "odd line\r\n"
             "**PROJINFO_SECTION**\r\nA\r\nB\r\n"
             "**DIV_SECTION**\r\n1\r\n\r\n\r\n\r\n\r\n0 0 0 0 0 0 0 0.05\r\n\r\n"
             "**OFFSET_VIEW_CONFIG**\r\n1 2 3 4 5\r\n3 6 5 0 -1\r\n");
  CqSPW_File file(path.c_str());
  ASSERT_EQ(file.Read(&doc_, false, false, true), 1);
  ASSERT_EQ(doc_.MeasuredPoints.Antall(), 4);
  EXPECT_NE(Measured(doc_, 3)->direction, 0.0);   // recomputed
  EXPECT_EQ(doc_.ResultAlignment.GetCount(), 0);  // the odd line is dropped
  EXPECT_EQ(doc_.ProjectText2, "B");
  EXPECT_DOUBLE_EQ(doc_.Gauge, 1.435);
  EXPECT_DOUBLE_EQ(doc_.CantBase, 1.5);
  EXPECT_EQ(doc_.RotationPoint, "center");
  EXPECT_EQ(doc_.DivInt1, 1);
  const int second[5] = {30, 6, 50, 0, -10};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(doc_.OffsetView[k][1], second[k]) << k;

  // A numeric code beyond 999; a record of over 510 characters (it used to
  // come back as two points) keeps its fields, its long name cut to 255.
  WriteBytes(path, "@@DATA_SEGMENT_1\r\n**KOF_SECTION**\r\n0 30 0 30 0 0 0 0 0 0 -1500 " +
                       longName +
                       " C\xA7"
                       "D\r\n");
  ASSERT_EQ(file.Read(&doc_, false, false, true), 1);
  ASSERT_EQ(doc_.MeasuredPoints.Antall(), 1);
  EXPECT_EQ(Measured(doc_, 0)->codeNumber, 999);
  EXPECT_EQ(Measured(doc_, 0)->name, longName.substr(0, 255).c_str());
  EXPECT_EQ(Measured(doc_, 0)->code, "C D");

  // 0.1 stays; a DIV section directly before the KOF section hides it; the
  // missing split points leave the rest readable.
  WriteBytes(path,
             "@@DATA_SEGMENT_1\r\n**PLD_SECTION**\r\n1 2 3\r\n"
             "**DIV_SECTION**\r\n\r\n\r\n\r\n\r\n\r\n0 0 0 0 0 0 0.1 0.1\r\n  \r\n"
             "**KOF_SECTION**\r\n1 2 3\r\n**USER_PROFILES**\r\n" +
                 path + "\r\ntext\r\n");
  ASSERT_EQ(file.Read(&doc_, false, false, true), 1);
  EXPECT_DOUBLE_EQ(doc_.Gauge, 0.1);
  EXPECT_DOUBLE_EQ(doc_.CantBase, 0.1);
  EXPECT_EQ(doc_.MeasuredPoints.Antall(), 0);
  EXPECT_EQ(doc_.PldPoints.Antall(), 1);
  EXPECT_EQ(doc_.UserProfileFile, path.c_str());
  EXPECT_EQ(doc_.UserProfileText, "text");
}

TEST_F(SpwTest, AlignmentsAndTheirSegmentTypesComeBack) {
  FillAlignment<TierTabElementSporop>(&doc_.InputAlignment, kThreeElements);
  FillAlignment<TierTabElementSporop>(&doc_.ResultAlignment, kThreeElements);
  // The earlier alignment is held with its transitions as arc pieces: a
  // straight and an arc stay as they are.
  const ElementSpec noTransition[] = {kThreeElements[0], kThreeElements[2]};
  FillAlignment(&doc_.PreviousAlignment, noTransition);
  FillAlignment(&doc_.PldAlignment, kThreeElements);
  // A gap in the input stationing is closed by the write.
  const DT_Double gap(500.0);
  doc_.InputAlignment.TailElem()->StartSTA(&gap);
  doc_.ZolkCalculation.RefTiTab(&doc_.InputAlignment);
  const char* names[] = {"Fast", "Delvis", "Cirka"};
  int k = 0;
  for (CqPolyElement* e = doc_.InputAlignment.ActivateHead(); e;
       e = doc_.InputAlignment.ActivateNext()) {
    e->PrivateData(new SegmentType(names[k++]));
    e->AutoDeletePrivData(1);
  }
  auto* t = TierTabElementSporop::From(doc_.ResultAlignment.HeadElem());
  t->startCant = DT_Double(45.0);
  t->speed.Init(120);
  t->flag2 = 1;
  const DT_Double sta2(12.5);
  t->StartSTA2(&sta2);

  for (bool toFile : {true, false}) {
    SCOPED_TRACE(toFile);
    CqSPW_File file(Path().c_str());
    ASSERT_EQ(file.Write(&doc_, false, toFile), 1);
    EXPECT_DOUBLE_EQ(doc_.InputAlignment.TailElem()->StartSTA()->Get(), 150.0);
    EXPECT_DOUBLE_EQ(doc_.PreviousAlignment.HeadElem()->StartPoint()->x(), 1000.0);
    TrackDocument back;
    back.ZolkCalculation.RefTiTab(&back.InputAlignment);
    if (!toFile) SetImage(back, ImageText(doc_));
    ASSERT_EQ(file.Read(&back, false, false, toFile), 1);
    ASSERT_EQ(back.InputAlignment.GetCount(), 3);
    ASSERT_EQ(back.ResultAlignment.GetCount(), 3);
    ASSERT_EQ(back.PreviousAlignment.GetCount(), 2);
    ASSERT_EQ(back.PldAlignment.GetCount(), 3);
    EXPECT_NEAR(back.PreviousAlignment.HeadElem()->StartPoint()->x(), 1000.0, 1e-6);
    EXPECT_NEAR(back.PreviousAlignment.HeadElem()->StartPoint()->y(), 2000.0, 1e-6);
    EXPECT_NEAR(back.InputAlignment.TailElem()->EndSTA()->Get(), 228.5398, 1e-3);
    k = 0;
    for (CqPolyElement* e = back.InputAlignment.ActivateHead(); e;
         e = back.InputAlignment.ActivateNext()) {
      auto* s = dynamic_cast<SegmentType*>(e->PrivateData());
      ASSERT_NE(s, nullptr);
      EXPECT_STREQ(s->Get(), names[k++]);
      EXPECT_EQ(e->AutoDeletePrivData(), 1);
    }
    EXPECT_EQ(back.ZolkCalculation.SegmentListe()->Antall(), 3);
    auto* r = TierTabElementSporop::From(back.ResultAlignment.HeadElem());
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->startCant.Get(), 45.0);
    EXPECT_EQ(r->speed.Get(), 120);
    EXPECT_EQ(r->flag2, 1);
    EXPECT_DOUBLE_EQ(r->StartSTA2()->Get(), 12.5);
    // A second read empties the lists: the segment types go with their
    // elements, once.
    if (!toFile) SetImage(back, ImageText(doc_));
    ASSERT_EQ(file.Read(&back, false, false, toFile), 1);
    EXPECT_EQ(back.ZolkCalculation.SegmentListe()->Antall(), 3);
  }
}

TEST_F(SpwTest, Failures) {
  CqSPW_File missing(Path("no/such/folder/p.spw").c_str());
  EXPECT_EQ(missing.Write(nullptr, false, true), 0);
  EXPECT_EQ(missing.Read(nullptr, false, false, true), 0);
  EXPECT_EQ(missing.Write(&doc_, false, true), 0);
  EXPECT_EQ(missing.ErrorKode(), 2);
  EXPECT_EQ(missing.Write(&doc_, true, true), 0);
  EXPECT_EQ(missing.ErrorKode(), 1);
  EXPECT_EQ(missing.Read(&doc_, false, false, true), 0);
  EXPECT_EQ(missing.ErrorKode(), 1);
}

TEST(SpwUndoFileTest, TheUndoFileLiesInTheStateFolder) {
  testsupport::EnvFolder state{"XDG_STATE_HOME"};
  CqSPW_File undo(nullptr);
  EXPECT_EQ(undo.FileName(), platform::StateFolder() + "/SPORUNDO.SPW");
}

}  // namespace
}  // namespace exchange_test
