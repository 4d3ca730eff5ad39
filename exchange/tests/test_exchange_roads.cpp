// The whole roads: a surveyed track's two rails written as a KOF file are
// loaded through the feature-code selection, sorted and completed with a
// centre line; a document built on those points is saved with every writer,
// and each file that can be read back gives back what was saved, within
// the precision it was written with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <exchange/Keso.h>
#include <exchange/LandXml.h>
#include <exchange/SpwFile.h>
#include <exchange/testing/rails.h>
#include <platform/numfmt.h>
#include <survey/CqSporopPoint.h>
#include <survey/TierTabElementSporop.h>
#include <survey/testing/generated.h>
#include <testsupport/capture_msgbox.h>

#include "TxtAlignment.h"
#include "dispatch_fixture.h"
#include "exchange_file_helpers.h"

namespace exchange_test {
namespace {

constexpr int kLeftCode = 1;
constexpr int kRightCode = 2;
// The code the store's KOF writer gives its records.
constexpr int kWrittenKofCode = 7101;
constexpr double kSpacing = 5.0;

std::vector<CqSporopPoint*> Points(DT_Nodeliste& list) {
  std::vector<CqSporopPoint*> out;
  for (HovedObjekt* h = list.AktiverForste(); h != nullptr; h = list.AktiverNeste())
    out.push_back(static_cast<CqSporopPoint*>(h));
  return out;
}

std::vector<CqPolyElement*> Elements(CqPolyLine& line) {
  std::vector<CqPolyElement*> out;
  for (int i = 0; i < line.GetCount(); ++i) {
    CqPolyElement* e = nullptr;
    line.GetIndex(&e, i);
    out.push_back(e);
  }
  return out;
}

// Equal elements within tolerance: end points, radii (by size: a file may
// sign them its own way) and stations.
void ExpectSameElements(CqPolyLine& expected, CqPolyLine& actual, double tolerance) {
  const auto a = Elements(expected), b = Elements(actual);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR((*a[i]->StartPoint())[k], (*b[i]->StartPoint())[k], tolerance);
      EXPECT_NEAR((*a[i]->EndPoint())[k], (*b[i]->EndPoint())[k], tolerance);
    }
    EXPECT_NEAR(std::fabs(a[i]->StartRadius()->Get()), std::fabs(b[i]->StartRadius()->Get()),
                tolerance);
    EXPECT_NEAR(std::fabs(a[i]->EndRadius()->Get()), std::fabs(b[i]->EndRadius()->Get()),
                tolerance);
    EXPECT_NEAR(a[i]->StartSTA()->Get(), b[i]->StartSTA()->Get(), tolerance);
    EXPECT_NEAR(a[i]->EndSTA()->Get(), b[i]->EndSTA()->Get(), tolerance);
  }
}

void ExpectSamePoints(DT_Nodeliste& expected, DT_Nodeliste& actual, double tolerance) {
  ASSERT_EQ(expected.Antall(), actual.Antall());
  for (int i = 0; i < expected.Antall(); ++i) {
    SCOPED_TRACE(i);
    auto* a = static_cast<DT_Punkt*>(expected.GetIndex(i));
    auto* b = static_cast<DT_Punkt*>(actual.GetIndex(i));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs((*a)[k]), std::fabs((*b)[k]), tolerance);
  }
}

class ExchangeRoadsTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    // The dialog puts the rail codes where they belong, and the written
    // records' code on the centre line.
    railex::SetFeatureCodeDialog([](railex::FeatureCodeDialogRequest& r) {
      for (int code : {kLeftCode, kRightCode, kWrittenKofCode}) {
        DT_IntListe* target = code == kLeftCode ? r.left : code == kRightCode ? r.right : r.centre;
        target->LeggTil(new DT_Int(code));
      }
      r.unplaced->SlettAlleIListen(1);
      railex::FeatureCodeDialogAnswer answer;
      answer.ok = true;
      return answer;
    });
  }
  void LoadKof(const std::string& path) {
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    Serialize(&ar, nullptr, railex::kFileKof, 0, 1, 1);
  }
};

TEST_F(ExchangeRoadsTest, SurveyLoadedSavedAndReadBack) {
  // The survey: both rails of the design.
  const testsupport::TrackDesign design = DispatchDesign();
  const int samples = static_cast<int>(design.Length() / kSpacing) + 1;
  CqSporopPointList left(1), right(1);
  exchange::testing::AppendRails(design, samples, kSpacing, left, right);
  std::string kof = "-00 generated survey\r\n";
  const auto record = [](const char* name, int code, CqSporopPoint* p) {
    return platform::FormatString(" 05 %-10s %-8d %12.3f %12.3f%8.3f\r\n", name, code, p->x(),
                                  p->y(), p->z());
  };
  const auto l = Points(left), r = Points(right);
  for (int i = 0; i < samples; ++i) {
    // The far half first, as a survey of two sessions arrives.
    const int at = (i + samples / 2) % samples;
    kof += record(platform::FormatString("L%d", at).c_str(), kLeftCode, l[at]);
    kof += record(platform::FormatString("R%d", at).c_str(), kRightCode, r[at]);
  }
  const std::string kofPath = dir_.File("survey.kof");
  WriteBytes(kofPath, kof);
  LoadKof(kofPath);

  // Sorted along the track and completed: one calculated centre point per
  // pair, halfway between the rails.
  CqSporopPointList& centre = state().CentreLineList;
  ASSERT_EQ(centre.Antall(), samples);
  ASSERT_EQ(state().LeftRailList.Antall(), samples);
  const auto c = Points(centre);
  double last = -1.0;
  for (int i = 0; i < samples; ++i) {
    SCOPED_TRACE(i);
    const testsupport::DesignPoint p = testsupport::PointOnDesign(design, i * kSpacing);
    EXPECT_NEAR(c[i]->x(), p.x, 2e-3);
    EXPECT_NEAR(c[i]->y(), p.y, 2e-3);
    const double along = std::hypot(c[i]->x() - c[0]->x(), c[i]->y() - c[0]->y());
    EXPECT_GT(along, last);
    last = along;
  }

  // The document on the loaded centre line, saved with every writer.
  TrackDocument doc;
  exchange::testing::FillDocument(doc, design, testsupport::SurveyOptions{});
  doc.MeasuredPoints.SlettAlleIListen(1);
  ASSERT_EQ(GetCenterCoordinateList(&doc.MeasuredPoints), 1);
  testsupport::CaptureMessageBox boxes;
  for (int type : {railex::kFileAll, railex::kFileTxt}) {
    CFile host;
    OpenHost(host, "saved.host");
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc, type, 0, 0, 1);
  }
  EXPECT_EQ(boxes.Count(), 0u);
  const std::string saved = dir_.File("saved.host");

  {  // SPW: the whole document.
    TrackDocument back;
    ASSERT_EQ(CqSPW_File(WithExt(saved, "SPW").c_str()).Read(&back, false, false, true), 1);
    ExpectSameElements(doc.ResultAlignment, back.ResultAlignment, 1e-9);
    ExpectSamePoints(doc.MeasuredPoints, back.MeasuredPoints, 1e-9);
    ExpectSamePoints(doc.PldPoints, back.PldPoints, 1e-9);
    EXPECT_EQ(back.ProjectText1, doc.ProjectText1);
  }
  {  // KOF: the measured points, to the millimetre.
    railex_ClearCoordinateLists();
    railex_ClearFeatureCodesLists();
    LoadKof(WithExt(saved, "KOF"));
    ExpectSamePoints(doc.MeasuredPoints, state().CentreLineList, 0.5e-3 + 1e-9);
  }
  {  // TXT: the elements and the vertical points.
    CqPolyLine alignment(1);
    DT_Nodeliste vertical(1);
    ASSERT_TRUE(railex::ReadTxtAlignment(WithExt(saved, "TXT").c_str(), &alignment, &vertical));
    ExpectSameElements(doc.ResultAlignment, alignment, 1e-3);
    ExpectSamePoints(doc.PldPoints, vertical, 1e-3);
  }
  {  // KESO: the plan, the profile and the cant.
    KesoFileHeader header;
    CqPolyLine plan(1);
    ASSERT_EQ(railex::ReadKesoTDT(&header, &plan, WithExt(saved, "TDT").c_str()), 1);
    ExpectSameElements(doc.ResultAlignment, plan, 1e-5);
    DT_Nodeliste profile(1);
    ASSERT_EQ(railex::ReadKesoHDT(&header, &profile, WithExt(saved, "HDT").c_str()), 1);
    ExpectSamePoints(doc.PldPoints, profile, 1e-5);
    TrackDocument cant;
    exchange::testing::AppendDesignElements(design, cant.ResultAlignment);
    for (CqPolyElement* e : Elements(cant.ResultAlignment)) {
      TierTabElementSporop::From(e)->startCant.Init(0.0);
      TierTabElementSporop::From(e)->endCant.Init(0.0);
    }
    ASSERT_EQ(railex::ReadKesoUDT(&header, &cant, WithExt(saved, "UDT").c_str()), 1);
    const auto want = Elements(doc.ResultAlignment), got = Elements(cant.ResultAlignment);
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(TierTabElementSporop::From(got[i])->startCant.Get(),
                  TierTabElementSporop::From(want[i])->startCant.Get(), 0.05 + 1e-9);
      EXPECT_NEAR(TierTabElementSporop::From(got[i])->endCant.Get(),
                  TierTabElementSporop::From(want[i])->endCant.Get(), 0.05 + 1e-9);
    }
  }
  // The LandXML file comes from the LandXML writer, seen here in its place.
  ASSERT_EQ(xmlCalls_.size(), 1u);
  EXPECT_EQ(xmlCalls_[0].second, WithExt(saved, "XML"));

  // The store's own LandXML writer: the file it leaves gives the alignment
  // and the profile back at the written precision.
  railex::SetLandXmlWriter(nullptr);
  {
    CFile host;
    OpenHost(host, "real.host");
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc, railex::kFileAll, 0, 0, 1);
  }
  EXPECT_EQ(boxes.Count(), 0u);
  CString xmlPath(WithExt(dir_.File("real.host"), "XML").c_str());
  CqPolyLine plan(1);
  DT_Nodeliste profile(1);
  ASSERT_EQ(railex_GetLandXMLAlignment(xmlPath, &plan, &profile), 1);
  ExpectSameElements(doc.ResultAlignment, plan, 1e-5);
  EXPECT_EQ(profile.Antall(), doc.PldPoints.Antall());
}

}  // namespace
}  // namespace exchange_test
