// The project and undo file: the writer against a hand-made segment, the
// reader's sections, the segment chain with its undo, and the document's own
// line list standing in for the file.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <base/DT_Punkt.h>
#include <exchange/SpwFile.h>
#include <exchange/TrackDocument.h>
#include <geometry/SegmentType.h>
#include <platform/files.h>
#include <platform/numfmt.h>
#include <survey/CqSporopPoint.h>
#include <survey/TierTabElementSporop.h>
#include <testsupport/scoped_env.h>
#include <testsupport/tempdir.h>

#include "exchange_file_helpers.h"

namespace exchange_test {
namespace {

// Tests CqSPW_File, which writes a TrackDocument as a project segment headed @@DATA_SEGMENT_n and
// reads it back, either to a file or, with the last argument false, to the document's SpwImage
// line list in place of the file. Write's second argument appends a new segment after the last one
// instead of starting over. Read's first two flags choose between the first segment, the last
// segment kept, and an undo step that drops the last segment and reads the one before it. The
// helpers turn file bytes and the image into the same LF-separated text so both modes are checked
// alike. EveryField flattens a whole document to strings so a round trip is compared field by
// field.
std::string Lines(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

// Searching resumes one character past each hit, so overlapping matches count: Count("aaa", "aa")
// is 2.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Joins the image lines with LF. This gives the same shape Lines gives for a file, so one check
// can serve both modes.
std::string ImageText(TrackDocument& d) {
  std::string text;
  for (HovedObjekt* o = d.SpwImage.AktiverForste(); o; o = d.SpwImage.AktiverNeste())
    text += std::string(static_cast<Streng*>(o)->Get()) + "\n";
  return text;
}

// Replaces the image with one entry per LF-separated line. A trailing LF adds no empty last entry,
// because the loop stops once start reaches the size: "a\n" gives only "a", while "a\n\nb" gives
// "a", "", "b".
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

// Callers check MeasuredPoints.Antall() before indexing, since the cast takes whatever GetIndex
// returns.
CqSporopPoint* Measured(TrackDocument& d, int i) {
  return static_cast<CqSporopPoint*>(d.MeasuredPoints.GetIndex(i));
}

// The document of the hand-made segment.
void FillSmallDocument(TrackDocument& d) {
  // The fourth constructor text is the code and the fifth the name, as the read-back shows. The
  // code "A B" holds a blank and must come back whole.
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
  // Five pairs (k+1, 10(k+1)), so the last one is (5, 50), which the read-back checks.
  for (int k = 0; k < 5; ++k) {
    d.OffsetView[k][0] = k + 1;
    d.OffsetView[k][1] = 10 * (k + 1);
  }
}

// Each test gets a fresh temporary folder and an empty document. Path names a file in that folder,
// p.spw by default.
class SpwTest : public testing::Test {
 protected:
  std::string Path(const char* name = "p.spw") { return dir_.File(name); }
  testsupport::TempDir dir_;
  TrackDocument doc_;
};

TEST_F(SpwTest, WritesTheHandMadeSegmentAndReadsItBack) {
  FillSmallDocument(doc_);
  CqSPW_File file(Path().c_str());
  // A fresh write to disk, compared byte for byte with the golden file.
  ASSERT_EQ(file.Write(&doc_, false, true), 1);
  EXPECT_EQ(FileBytes(Path()), Golden("spw/one_segment.spw"));

  TrackDocument back;
  // Reads the first segment from disk into a new document, so only what the file holds can appear.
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
  // The same checks run on disk and in memory. The text lambda reads the current state anew at
  // each call.
  for (bool toFile : {true, false}) {
    SCOPED_TRACE(toFile);
    TrackDocument d;
    CqSPW_File file(Path(toFile ? "chain.spw" : "never.spw").c_str());
    auto text = [&] { return toFile ? Lines(FileBytes(file.FileName())) : ImageText(d); };
    // Appending to nothing starts with 1.
    ASSERT_EQ(file.Write(&d, true, toFile), 1);
    // rfind(..., 0) == 0 is a starts-with test. Even an empty document writes its section headers,
    // KOF first and SPLITPOINT second.
    EXPECT_EQ(text().rfind("@@DATA_SEGMENT_1\n**KOF_SECTION**\n**SPLITPOINT_SECTION**\n", 0), 0u);
    // In an empty segment sixteen lines start with "**". Each follows a line end, including the
    // first, which comes after the marker line.
    EXPECT_EQ(Count(text(), "\n**"), 16);
    // After a marker numbered 7 comes 8.
    const std::string seven = "@@DATA_SEGMENT_7\n**KOF_SECTION**\n";
    // Only a segment numbered 7 is left. The append must number from that marker, not from the
    // count of segments (one), so the next is 8.
    if (toFile)
      WriteBytes(file.FileName(), seven);
    else
      SetImage(d, seven);
    ASSERT_EQ(file.Write(&d, true, toFile), 1);
    EXPECT_NE(text().find("@@DATA_SEGMENT_8\n"), std::string::npos);
    // The earlier segment stays untouched in front of the new one.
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
  // The file holds content that no memory-mode call may touch.
  const std::string path = Path();
  WriteBytes(path, "precious");
  CqSPW_File file(path.c_str());
  FillSmallDocument(doc_);
  // A fresh and then an appending memory write leave two segments in doc_.SpwImage and none on
  // disk.
  ASSERT_EQ(file.Write(&doc_, false, false), 1);
  ASSERT_EQ(file.Write(&doc_, true, false), 1);
  TrackDocument back;
  back.SpwImage.SlettAlleIListen(1);
  ImageText(doc_);
  // Gives back the two-segment image. The undo below drops the last segment, leaving one marker.
  SetImage(back, ImageText(doc_));
  ASSERT_EQ(file.Read(&back, true, false, false), 1);  // undo in memory
  EXPECT_EQ(FileBytes(path), "precious");
  EXPECT_EQ(Count(ImageText(back), "@@"), 1);

  CqSPW_File nowhere(Path("missing.spw").c_str());
  // The file doesn't exist, yet a memory read of the first segment succeeds from back's image and
  // yields the small document's one point.
  ASSERT_EQ(nowhere.Read(&back, false, false, false), 1);
  EXPECT_EQ(back.MeasuredPoints.Antall(), 1);
  EXPECT_FALSE(platform::PathExists(Path("missing.spw").c_str()));
}

TEST_F(SpwTest, UndoStepsBackOneSegmentOnThreeSegments) {
  CqSPW_File file(Path().c_str());
  // The first write is fresh and the next two append, so DivInt1 tells segments 1, 2 and 3 apart.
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
  // Lines drops the CRs so the LF-based searches below match.
  const std::string left = Lines(FileBytes(Path()));
  EXPECT_EQ(Count(left, "@@"), 2);
  EXPECT_NE(left.find("@@DATA_SEGMENT_2\n"), std::string::npos);
  // The undo took segment 3 out of the file itself, not only out of the read.
  EXPECT_EQ(left.find("@@DATA_SEGMENT_3"), std::string::npos);
  ASSERT_EQ(file.Read(&back, false, false, true), 1);  // the first
  EXPECT_EQ(back.DivInt1, 1);
}

TEST_F(SpwTest, RecordsThatReadDifferently) {
  const std::string path = Path();
  const std::string longName(600, 'N');
  // Records end in CR LF as a written file's would. The DIV section's blank lines must keep their
  // places for the numbers after them to land right.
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
  // The PROJINFO lines A and B are taken as the first and second project texts.
  EXPECT_EQ(doc_.ProjectText2, "B");
  // The last two DIV numbers, 0 and 0.05, are not taken, so the fresh document's gauge and cant
  // base of 1.435 and 1.5 remain. The third file below shows 0.1 is accepted.
  EXPECT_DOUBLE_EQ(doc_.Gauge, 1.435);
  EXPECT_DOUBLE_EQ(doc_.CantBase, 1.5);
  EXPECT_EQ(doc_.RotationPoint, "center");
  EXPECT_EQ(doc_.DivInt1, 1);
  // In the second offset row, 3 and 5 come back as 30 and 50, while 6, 0 and -1 stay as written.
  const int second[5] = {30, 6, 50, 0, -1};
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
  // Only the first 255 of the 600 characters are kept.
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
  // The profile file name is taken as the line after USER_PROFILES and the text as the line after
  // that.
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
  // Moving the tail's start to 500 opens a gap after the element before it.
  doc_.InputAlignment.TailElem()->StartSTA(&gap);
  // Ties the calculation to the input alignment; its segment list later holds one entry per input
  // element.
  doc_.ZolkCalculation.RefTiTab(&doc_.InputAlignment);
  const char* names[] = {"Fast", "Delvis", "Cirka"};
  int k = 0;
  for (CqPolyElement* e = doc_.InputAlignment.ActivateHead(); e;
       e = doc_.InputAlignment.ActivateNext()) {
    // AutoDeletePrivData(1) hands each SegmentType to its element. The read-back checks that this
    // ownership flag is restored.
    e->PrivateData(new SegmentType(names[k++]));
    e->AutoDeletePrivData(1);
  }
  // Values the result element must carry beyond its geometry: start cant, speed, flag2 and a
  // second start station.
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
    // The write changes doc_ itself: the tail now starts at 150, where the element before it ends.
    EXPECT_DOUBLE_EQ(doc_.InputAlignment.TailElem()->StartSTA()->Get(), 150.0);
    EXPECT_DOUBLE_EQ(doc_.PreviousAlignment.HeadElem()->StartPoint()->x(), 1000.0);
    TrackDocument back;
    // The new document is tied to its own input alignment before reading, so the segment types
    // read in reach its segment list.
    back.ZolkCalculation.RefTiTab(&back.InputAlignment);
    if (!toFile) SetImage(back, ImageText(doc_));
    ASSERT_EQ(file.Read(&back, false, false, toFile), 1);
    ASSERT_EQ(back.InputAlignment.GetCount(), 3);
    ASSERT_EQ(back.ResultAlignment.GetCount(), 3);
    ASSERT_EQ(back.PreviousAlignment.GetCount(), 2);
    ASSERT_EQ(back.PldAlignment.GetCount(), 3);
    EXPECT_NEAR(back.PreviousAlignment.HeadElem()->StartPoint()->x(), 1000.0, 1e-6);
    EXPECT_NEAR(back.PreviousAlignment.HeadElem()->StartPoint()->y(), 2000.0, 1e-6);
    // After restationing, the end is 150 plus the tail's length.
    EXPECT_NEAR(back.InputAlignment.TailElem()->EndSTA()->Get(), 228.5398, 1e-3);
    k = 0;
    for (CqPolyElement* e = back.InputAlignment.ActivateHead(); e;
         e = back.InputAlignment.ActivateNext()) {
      auto* s = dynamic_cast<SegmentType*>(e->PrivateData());
      ASSERT_NE(s, nullptr);
      EXPECT_STREQ(s->Get(), names[k++]);
      EXPECT_EQ(e->AutoDeletePrivData(), 1);
    }
    // Three segment types, one per input element.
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
    // Still three after the second read, not six, so the first read's entries went with their
    // elements.
    EXPECT_EQ(back.ZolkCalculation.SegmentListe()->Antall(), 3);
  }
}

// Every field of a document, as text: the points with all their fields, the
// alignments by their element-table lines and cant data, the segment types,
// the texts and numbers.
std::vector<std::string> EveryField(TrackDocument& d) {
  // Each field becomes one string, in a fixed order, so a vector compare shows the first field
  // that differs.
  std::vector<std::string> out;
  auto add = [&out](const std::string& s) { out.push_back(s); };
  // %.17g prints enough digits for any double to read back exactly, so equal strings mean equal
  // values.
  auto number = [](double v) { return platform::FormatString("%.17g", v); };
  for (CqSporopPointList* list : {&d.MeasuredPoints, &d.SplitPoints})
    for (HovedObjekt* o = list->AktiverForste(); o; o = list->AktiverNeste()) {
      auto* p = static_cast<CqSporopPoint*>(o);
      add("point " + number(p->x()) + " " + number(p->y()) + " " + number(p->z()) + " " +
          number(p->profile) + " " + number(p->curvature3) + " " + number(p->curvature7) + " " +
          number(p->verticalCurvature) + " " + std::to_string(p->mark) + " " +
          number(p->direction) + " " + number(p->curvature) + " " + std::to_string(p->codeNumber) +
          " [" + p->name.str() + "] [" + p->code.str() + "]");
    }
  for (CqPolyLine* line : {&d.InputAlignment, &d.ResultAlignment, &d.PreviousAlignment,
                           &d.PldAlignment, &d.PldEditAlignment})
    for (CqPolyElement* e = line->ActivateHead(); e; e = line->ActivateNext()) {
      Streng l1, l2;
      e->GetLinesTIT(&l1, &l2, 11);
      add(std::string("element ") + l1.Get() + " / " + l2.Get());
      // Only elements carrying a SegmentType add a segment line, so a lost type shows as a missing
      // entry.
      if (auto* s = dynamic_cast<SegmentType*>(e->PrivateData()))
        add(std::string("segment [") + s->Get() + "]");
      // Only elements that convert to TierTabElementSporop add a cant line.
      if (TierTabElementSporop* t = TierTabElementSporop::From(e))
        add("cant " + number(t->calcStartCant.Get()) + " " + number(t->calcEndCant.Get()) + " " +
            number(t->startCant.Get()) + " " + number(t->endCant.Get()) + " " +
            std::to_string(t->calcSpeed.Get()) + " " + std::to_string(t->speed.Get()) + " " +
            std::to_string(t->locked.Get()) + " " + std::to_string(t->auxInt.Get()) + " " +
            std::to_string(t->flag1) + " " + std::to_string(t->flag2) + " " +
            std::to_string(t->flag3) + " " + number(t->StartSTA2()->Get()) + " " +
            number(t->EndSTA2()->Get()));
    }
  for (DT_Nodeliste* list :
       {static_cast<DT_Nodeliste*>(&d.PldPoints), &d.GivenSpeeds, &d.RequirementPoints})
    for (HovedObjekt* o = list->AktiverForste(); o; o = list->AktiverNeste()) {
      auto* p = static_cast<DT_Punkt*>(o);
      add("xyz " + number(p->x()) + " " + number(p->y()) + " " + number(p->z()));
    }
  for (const CString* t :
       {&d.ProjectText1, &d.ProjectText2, &d.ProjectText3, &d.ProjectText4, &d.ProjectText5,
        &d.RotationPoint, &d.UserProfileFile, &d.UserProfileText})
    add("text [" + t->str() + "]");
  for (int v : {d.DivInt1, d.DivInt2, d.DivInt3, d.DivInt4, d.DivInt5, d.DivInt6, d.DivInt7,
                d.DivInt8, d.DivInt9, d.DivInt10, d.DivInt11, d.DivInt12})
    add("int " + std::to_string(v));
  for (double v :
       {d.DivReal1,     d.DivReal2,     d.DivReal3,  d.DivReal4,  d.DivReal5,  d.DivReal6,
        d.DivReal7,     d.DivReal8,     d.DivReal9,  d.DivReal10, d.DivReal11, d.DivReal12,
        d.DivReal13,    d.DivReal14,    d.DivReal15, d.DivReal16, d.DivReal17, d.DivPoint.x(),
        d.DivPoint.y(), d.DivPoint.z(), d.Gauge,     d.CantBase})
    add("real " + number(v));
  for (const auto& pair : d.OffsetView)
    add("offset " + std::to_string(pair[0]) + " " + std::to_string(pair[1]));
  return out;
}

// A document with every field set, its texts holding line breaks and lines
// that would read as a segment marker or a section header.
void FillEveryField(TrackDocument& d, const std::string& profileFile, int variant) {
  // The code starts with @@ and the name holds a CR LF, so both must survive inside a point
  // record.
  auto* p = new CqSporopPoint(10.25, -20.5, 3.125, CString("@@x"), CString("A\r\nB"));
  p->profile = 100.5;
  p->curvature3 = 0.001;
  p->curvature7 = 0.002;
  p->verticalCurvature = 0.0005;
  p->mark = 3;
  p->direction = 1.25;
  p->curvature = 0.0015;
  p->codeNumber = -42;
  d.MeasuredPoints.LeggTil(p);
  // A split point with an empty code and name, so the split point section is not empty.
  auto* split = new CqSporopPoint(1.0, 2.0, 3.0, CString(""), CString(""));
  split->profile = 7.5;
  split->mark = 1;
  split->direction = 0.75;
  d.SplitPoints.LeggTil(split);
  FillAlignment<TierTabElementSporop>(&d.InputAlignment, kThreeElements);
  FillAlignment<TierTabElementSporop>(&d.ResultAlignment, kThreeElements);
  // Previous and PLD-edit alignments get only the straight and the arc.
  const ElementSpec noTransition[] = {kThreeElements[0], kThreeElements[2]};
  FillAlignment(&d.PreviousAlignment, noTransition);
  FillAlignment(&d.PldAlignment, kThreeElements);
  FillAlignment(&d.PldEditAlignment, noTransition);
  d.ZolkCalculation.RefTiTab(&d.InputAlignment);
  const char* names[] = {"Fast", "Delvis", "Cirka"};
  int k = 0;
  for (CqPolyElement* e = d.InputAlignment.ActivateHead(); e; e = d.InputAlignment.ActivateNext()) {
    e->PrivateData(new SegmentType(names[k++]));
    e->AutoDeletePrivData(1);
  }
  k = 0;
  for (CqPolyElement* e = d.ResultAlignment.ActivateHead(); e;
       e = d.ResultAlignment.ActivateNext(), ++k) {
    auto* t = TierTabElementSporop::From(e);
    // Every value grows with k, so a shift of data between elements shows as a mismatch.
    t->calcStartCant = DT_Double(10.0 + k);
    t->calcEndCant = DT_Double(20.0 + k);
    t->startCant = DT_Double(30.0 + k);
    t->endCant = DT_Double(40.0 + k);
    t->calcSpeed.Init(80 + k);
    t->speed.Init(90 + k);
    t->locked.Init(k % 2);
    t->auxInt.Init(-k);
    t->flag1 = 1;
    t->flag2 = k;
    t->flag3 = 2;
    const DT_Double a(5.5 + k), b(6.5 + k);
    t->StartSTA2(&a);
    t->EndSTA2(&b);
  }
  d.PldPoints.LeggTil(new DT_Punkt(0.0, 100.5, 2000.0));
  d.PldPoints.LeggTil(new DT_Punkt(300.0, 101.25, 0.0));
  d.GivenSpeeds.LeggTil(new DT_Punkt(10.0, 80.0, 0.0));
  d.RequirementPoints.LeggTil(new DT_Punkt(12.5, 1.25, -3.75));
  d.ProjectText1 = "@@ preliminary";
  d.ProjectText2 = "**calculated by**";
  d.ProjectText3 = "first line\r\nsecond line";
  d.ProjectText4 = "Section\nB\rC";
  d.ProjectText5 = variant == 0 ? "Track 7" : "Track 8";
  d.RotationPoint = "**left";
  // The profile file must exist; the test creates it before filling.
  d.UserProfileFile = profileFile.c_str();
  d.UserProfileText = "@@DATA_SEGMENT_9\r\nprofile";
  int* ints[] = {&d.DivInt1, &d.DivInt2, &d.DivInt3, &d.DivInt4,  &d.DivInt5,  &d.DivInt6,
                 &d.DivInt7, &d.DivInt8, &d.DivInt9, &d.DivInt10, &d.DivInt11, &d.DivInt12};
  // Gives 1, -2, 3, -4, and so on. The next lines then set the first three to 42 + variant and to
  // the int limits.
  for (int i = 0; i < 12; ++i) *ints[i] = (i + 1) * (i % 2 ? -1 : 1);
  // The variant sets DivInt1 to 42 or 43 and picks ProjectText5, so two undo segments differ.
  d.DivInt1 = 42 + variant;
  d.DivInt2 = INT_MIN;
  d.DivInt3 = INT_MAX;
  double* reals[] = {&d.DivReal1,  &d.DivReal2,  &d.DivReal3,  &d.DivReal4,  &d.DivReal5,
                     &d.DivReal6,  &d.DivReal7,  &d.DivReal8,  &d.DivReal9,  &d.DivReal10,
                     &d.DivReal11, &d.DivReal12, &d.DivReal13, &d.DivReal14, &d.DivReal15,
                     &d.DivReal16, &d.DivReal17};
  // Gives -0.875 up to 1.125 in steps of 0.125. These are exact binary fractions, so they print
  // and read back unchanged.
  for (int i = 0; i < 17; ++i) *reals[i] = (i + 1) * 0.125 - 1.0;
  d.DivPoint.Init(1000.5, -2000.25, 3.5);
  d.Gauge = 1.435;
  d.CantBase = 1.2;
  // Extremes of int and a large negative value, which must not be scaled or clamped.
  const int offsets[5][2] = {{1, 10}, {-7, 6}, {0, -1}, {INT_MIN, -300000000}, {INT_MAX, INT_MAX}};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 2; ++j) d.OffsetView[i][j] = offsets[i][j];
}

// What the texts of FillEveryField come back as: a line break as a blank,
// a text that would read as a marker or a header behind a blank.
void ExpectedTexts(TrackDocument& d) {
  // Each text gains a leading blank, and each line break becomes a single blank, CR LF included.
  d.ProjectText1 = " @@ preliminary";
  d.ProjectText2 = " **calculated by**";
  d.ProjectText3 = "first line second line";
  d.ProjectText4 = "Section B C";
  d.UserProfileText = " @@DATA_SEGMENT_9 profile";
  // Only the point's name changes; its code "@@x" and RotationPoint "**left" are expected
  // unchanged.
  auto* p = static_cast<CqSporopPoint*>(d.MeasuredPoints.GetIndex(0));
  p->name = "A B";
}

// Texts with line breaks and marker-like lines used to shift the sections
// after them or end the segment; in the undo file such a line was taken for
// a segment marker.
TEST_F(SpwTest, EveryFieldComesBackWithLineBreaksAndMarkersInItsTexts) {
  const std::string profileFile = Path("profile.txt");
  WriteBytes(profileFile, "x");
  FillEveryField(doc_, profileFile, 0);
  for (bool toFile : {true, false}) {
    SCOPED_TRACE(toFile);
    CqSPW_File file(Path().c_str());
    ASSERT_EQ(file.Write(&doc_, false, toFile), 1);
    TrackDocument back;
    back.ZolkCalculation.RefTiTab(&back.InputAlignment);
    if (!toFile) SetImage(back, ImageText(doc_));
    ASSERT_EQ(file.Read(&back, false, false, toFile), 1);
    TrackDocument expected;
    // The expected document is built the same way and passed through a memory write, because Write
    // restations the document it writes.
    FillEveryField(expected, profileFile, 0);
    ASSERT_EQ(file.Write(&expected, false, false), 1);  // the same restationing
    ExpectedTexts(expected);
    EXPECT_EQ(EveryField(back), EveryField(expected));
  }

  // The undo file: two segments, the last one read and then stepped back.
  testsupport::EnvFolder state{"XDG_STATE_HOME"};
  // With no name the file is the undo file in the state folder, as the last test checks.
  CqSPW_File undo(nullptr);
  TrackDocument second;
  FillEveryField(second, profileFile, 1);
  // Two appended segments: variant 0, then variant 1.
  ASSERT_EQ(undo.Write(&doc_, true, true), 1);
  ASSERT_EQ(undo.Write(&second, true, true), 1);
  TrackDocument expected[2];
  for (int v = 0; v < 2; ++v) {
    FillEveryField(expected[v], profileFile, v);
    ASSERT_EQ(undo.Write(&expected[v], false, false), 1);
    ExpectedTexts(expected[v]);
  }
  TrackDocument back;
  back.ZolkCalculation.RefTiTab(&back.InputAlignment);
  ASSERT_EQ(undo.Read(&back, true, true, true), 1);
  EXPECT_EQ(EveryField(back), EveryField(expected[1]));
  ASSERT_EQ(undo.Read(&back, true, false, true), 1);  // undo
  EXPECT_EQ(EveryField(back), EveryField(expected[0]));
  // After the undo one segment is left. No line after the first starts with "@@", so the
  // marker-like texts were written behind a blank.
  EXPECT_EQ(Count(Lines(FileBytes(undo.FileName())), "\n@@"), 0);
  EXPECT_EQ(Lines(FileBytes(undo.FileName())).rfind("@@DATA_SEGMENT_1\n", 0), 0u);
}

// Offset values are read wide: one beyond 32 bits is refused and leaves its
// value; a negative one is not taken for an old small value in tens (it grew
// tenfold on every load, and -300000000 overflowed).
TEST_F(SpwTest, OffsetViewValuesComeBackAsWritten) {
  const std::string path = Path();
  WriteBytes(path,
             "@@DATA_SEGMENT_1\r\n**OFFSET_VIEW_CONFIG**\r\n"
             "99999999999 -2147483648 2147483648 7 8\r\n"
             "-300000000 -1 -99999999999 4 0\r\n");
  // Every value is set to 77 first, so a refused value shows as 77.
  for (auto& pair : doc_.OffsetView) pair[0] = pair[1] = 77;
  CqSPW_File file(path.c_str());
  ASSERT_EQ(file.Read(&doc_, false, false, true), 1);
  // Values outside 32 bits keep 77, while INT_MIN is taken. In the second row only 4 comes back as
  // 40.
  const int first[5] = {77, INT_MIN, 77, 7, 8};
  const int second[5] = {-300000000, -1, 77, 40, 0};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(doc_.OffsetView[k][0], first[k]) << k;
    EXPECT_EQ(doc_.OffsetView[k][1], second[k]) << k;
  }
  // What was read comes back the same, save after save.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(file.Write(&doc_, false, true), 1);
    TrackDocument back;
    ASSERT_EQ(file.Read(&back, false, false, true), 1);
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(back.OffsetView[k][0], first[k]) << k;
      EXPECT_EQ(back.OffsetView[k][1], second[k]) << k;
    }
  }
}

TEST_F(SpwTest, Failures) {
  // The folder doesn't exist, so the file can be neither opened nor created.
  CqSPW_File missing(Path("no/such/folder/p.spw").c_str());
  // A null document fails as well.
  EXPECT_EQ(missing.Write(nullptr, false, true), 0);
  EXPECT_EQ(missing.Read(nullptr, false, false, true), 0);
  EXPECT_EQ(missing.Write(&doc_, false, true), 0);
  // A fresh write reports error 2, while an appending write and a read report 1.
  EXPECT_EQ(missing.ErrorKode(), 2);
  EXPECT_EQ(missing.Write(&doc_, true, true), 0);
  EXPECT_EQ(missing.ErrorKode(), 1);
  EXPECT_EQ(missing.Read(&doc_, false, false, true), 0);
  EXPECT_EQ(missing.ErrorKode(), 1);
}

TEST(SpwUndoFileTest, TheUndoFileLiesInTheStateFolder) {
  // Run under an EnvFolder for XDG_STATE_HOME, so the state folder is a test folder.
  testsupport::EnvFolder state{"XDG_STATE_HOME"};
  CqSPW_File undo(nullptr);
  EXPECT_EQ(undo.FileName(), platform::StateFolder() + "/SPORUNDO.SPW");
}

}  // namespace
}  // namespace exchange_test
