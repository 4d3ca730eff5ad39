// The loads of Serialize: the KOF, PXY, MIC and GPS point files by their
// columns, the feature-code selection in front of them, GTD, LandXML and SPW
// files, and railex_LoadFile.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <exchange/SpwFile.h>
#include <platform/numfmt.h>
#include <survey/CqSporopPoint.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/capture_trace.h>

#include "dispatch_fixture.h"
#include "exchange_file_helpers.h"
#include "landxml_fixture.h"

namespace exchange_test {
namespace {

// " 05" record: name, code, x, y and z in their columns.
std::string Kof(const char* name, const char* code, const char* x, const char* y, const char* z) {
  return platform::FormatString(" 05 %-10s %-8s %12s %12s%8s\r\n", name, code, x, y, z);
}
std::string Kof(const char* name, const char* code, double x, double y, double z) {
  return Kof(name, code, platform::FormatString("%.3f", x).c_str(),
             platform::FormatString("%.3f", y).c_str(), platform::FormatString("%.3f", z).c_str());
}
std::string Pxy(const char* name, const char* x, const char* y, const char* z, const char* code) {
  return platform::FormatString("%-13s %12s%12s%12s %-8s\r\n", name, x, y, z, code);
}
std::string Mic(int kind, int count, int code, double x, double y, double z) {
  return platform::FormatString("%8d%8d%8d%8s%14.3f%14.3f%14.3f\r\n", kind, count, code, "", x, y,
                                z);
}

// The names of a list's points, in order.
std::vector<std::string> Names(CqSporopPointList& list) {
  std::vector<std::string> names;
  for (HovedObjekt* h = list.AktiverForste(); h != nullptr; h = list.AktiverNeste())
    names.push_back(static_cast<CqSporopPoint*>(h)->name.str());
  return names;
}
int Count(CqSporopPointList& list) { return list.Antall(); }
CqSporopPoint* Named(CqSporopPointList& list, const char* name) {
  for (HovedObjekt* h = list.AktiverForste(); h != nullptr; h = list.AktiverNeste())
    if (static_cast<CqSporopPoint*>(h)->name == name) return static_cast<CqSporopPoint*>(h);
  return nullptr;
}

class DispatchLoadTest : public DispatchTest {
 protected:
  // The feature-code dialog places each code (or code text) it is offered
  // into the lists its letters name (L, C, R); a code not named stays
  // unplaced. Every call is counted.
  void PlaceCodes(std::map<std::string, std::string> where, bool ok = true) {
    railex::SetFeatureCodeDialog([this, where, ok](railex::FeatureCodeDialogRequest& r) {
      ++dialogs_;
      pictures_.push_back(r.pictureSelector);
      if (r.unplaced != nullptr) {
        DT_IntListe keep(1);
        for (HovedObjekt* h = r.unplaced->AktiverForste(); h; h = r.unplaced->AktiverNeste()) {
          const int code = static_cast<DT_Int*>(h)->Get();
          const auto found = where.find(platform::FormatString("%d", code));
          if (found == where.end()) keep.LeggTil(new DT_Int(code));
          for (char c : found == where.end() ? std::string() : found->second)
            (c == 'L' ? r.left : c == 'R' ? r.right : r.centre)->LeggTil(new DT_Int(code));
        }
        r.unplaced->SlettAlleIListen(1);
      }
      if (r.unplacedTexts != nullptr) {
        for (HovedObjekt* h = r.unplacedTexts->AktiverForste(); h;
             h = r.unplacedTexts->AktiverNeste()) {
          const std::string text = static_cast<Streng*>(h)->c_str();
          const auto found = where.find(text);
          for (char c : found == where.end() ? std::string() : found->second)
            (c == 'L'   ? r.leftTexts
             : c == 'R' ? r.rightTexts
                        : r.centreTexts)
                ->LeggTilStreng(text.c_str());
        }
      }
      railex::FeatureCodeDialogAnswer answer;
      answer.ok = ok;
      return answer;
    });
  }

  // The application's profile lists the code under the entry of available
  // codes, as an earlier selection leaves it.
  void ProfileKnows(const char* entry, int code) {
    platform::SetCurrentApplication("Software\\Tessmar\\DispatchTest");
    DT_IntListe known(1);
    known.LeggTil(new DT_Int(code));
    ASSERT_EQ(IntListeToRegistry(&known, railex::kSettingsSection, entry), 1);
  }

  // Loads the bytes as the file name of the given type.
  void Load(const char* name, const std::string& bytes, int type, TrackDocument* doc,
            unsigned char railwayMode = 1) {
    const std::string path = dir_.File(name);
    WriteBytes(path, bytes);
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    Serialize(&ar, doc, type, 0, 1, railwayMode);
  }

  int dialogs_ = 0;
  std::vector<int> pictures_;
};

// Rails along y = 2000.7 and 1999.3, the centre along 2000, every 5 m.
std::string RailKofFile() {
  std::string text = "00 header line\r\n";
  for (int i = 0; i < 3; ++i) {
    const double x = 1000.0 + 5.0 * i;
    text += Kof(platform::FormatString("L%d", i).c_str(), "1", x, 2000.7, 10.0);
    text += Kof(platform::FormatString("R%d", i).c_str(), "2 rail", x, 1999.3, 10.0);
  }
  text += Kof("BOTH", "3", 1015.0, 2000.7, 10.0);   // in the left and the right list
  text += Kof("OTHER", "7", 1020.0, 2000.0, 10.0);  // in no list: dropped
  text += Kof("ZERO", "0", 1000.0, 2000.0, 10.0);
  text += Kof("TEXT", "CL", 1005.0, 2000.0, 10.0);
  text += Kof("BLANKZ", "", "1010.000", "2000.000", "");
  text += " 05 SHORT      1\r\n";  // ends after the name: no x
  text += Kof("NOY", "1", "1010.000", "", "10.0");
  text += "99 not a point record\r\n";
  return text;
}

TEST_F(DispatchLoadTest, KofRecordsGoByTheirCodes) {
  PlaceCodes({{"1", "L"}, {"2", "R"}, {"3", "LR"}});
  Load("survey.kof", RailKofFile(), railex::kFileKof, &doc_, 0);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(pictures_, std::vector<int>{0});
  EXPECT_EQ(Count(state().LeftRailList), 4);
  EXPECT_EQ(Count(state().RightRailList), 4);
  ASSERT_NE(Named(state().LeftRailList, "BOTH"), nullptr);
  ASSERT_NE(Named(state().RightRailList, "BOTH"), nullptr);
  EXPECT_NE(Named(state().LeftRailList, "BOTH"), Named(state().RightRailList, "BOTH"));
  // Only rail codes were chosen: the code 0 and the code text without
  // digits are centre-line points.
  auto names = Names(state().CentreLineList);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BLANKZ", "TEXT", "ZERO"}));
  CqSporopPoint* blank = Named(state().CentreLineList, "BLANKZ");
  ASSERT_NE(blank, nullptr);
  EXPECT_DOUBLE_EQ(blank->z(), 0.0);
  EXPECT_DOUBLE_EQ(blank->x(), 1010.0);
  CqSporopPoint* text = Named(state().CentreLineList, "TEXT");
  EXPECT_EQ(text->code, "CL");
  EXPECT_EQ(Named(state().RightRailList, "R1")->code, "2 rail");
  EXPECT_EQ(doc_.KofLoadFlag, 1);
  EXPECT_EQ(state().CurrentDocument, &doc_);
}

TEST_F(DispatchLoadTest, SecondKofLoadKeepsTheFirstChoice) {
  PlaceCodes({{"1", "L"}, {"2", "R"}, {"3", "LR"}});
  Load("survey.kof", RailKofFile(), railex::kFileKof, nullptr);
  Load("again.kof", RailKofFile(), railex::kFileKof, nullptr);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(Count(state().LeftRailList), 8);
  EXPECT_EQ(Count(state().RightRailList), 8);

  // Cleared, the codes are asked for again.
  railex_ClearFeatureCodesLists();
  Load("third.kof", RailKofFile(), railex::kFileKof, nullptr);
  EXPECT_EQ(dialogs_, 2);
}

TEST_F(DispatchLoadTest, CancelledKofSelectionReadsNothing) {
  PlaceCodes({{"1", "L"}}, false);
  doc_.KofLoadFlag = 5;
  Load("survey.kof", RailKofFile(), railex::kFileKof, &doc_);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(doc_.KofLoadFlag, 0);
  EXPECT_FALSE(railex_IsCoordinatesLoaded());
  EXPECT_EQ(Count(state().LeftRailList), 0);
  EXPECT_FALSE(railex_IsFeatureCodesLoaded());
}

// A cancel used to keep the codes that the profile had placed before the
// dialog as the load's choice: the next load asked nothing and read points
// by codes the user never confirmed.
TEST_F(DispatchLoadTest, CancelledKofSelectionLeavesNoCodesChosen) {
  ProfileKnows(railex::kAvailableCentreCodes, 1);
  PlaceCodes({}, false);
  Load("survey.kof", RailKofFile(), railex::kFileKof, nullptr);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_FALSE(railex_IsFeatureCodesLoaded());
  EXPECT_EQ(state().LeftCodeList.Antall() + state().RightCodeList.Antall(), 0);
  Load("again.kof", RailKofFile(), railex::kFileKof, nullptr);
  EXPECT_EQ(dialogs_, 2);
  EXPECT_FALSE(railex_IsCoordinatesLoaded());
}

TEST_F(DispatchLoadTest, PxyRecordsFromTheThirdLine) {
  const std::string heading = "PXY heading\r\n" + Pxy("NOTAPOINT", "1.0", "2.0", "3.0", "X");
  Load("two.pxy", heading, railex::kFilePxy, nullptr);
  EXPECT_EQ(Count(state().CentreLineList), 0);

  const std::string file = heading + Pxy("P1", "1000.0", "2000.0", "10.5", "CODE") +
                           Pxy("NOY", "1005.0", "", "10.5", "CODE") +
                           Pxy("P2", "1005.0", "2000.0", "", "") +
                           Pxy("P3", "1010.0", "2000.0", "11", "C2");
  Load("three.pxy", file, railex::kFilePxy, nullptr);
  auto names = Names(state().CentreLineList);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"P1", "P2", "P3"}));
  CqSporopPoint* p1 = Named(state().CentreLineList, "P1");
  EXPECT_EQ(p1->code, "CODE");
  EXPECT_DOUBLE_EQ(p1->z(), 10.5);
  EXPECT_DOUBLE_EQ(Named(state().CentreLineList, "P2")->z(), 0.0);
  EXPECT_EQ(dialogs_, 0);
}

// A record whose x or y is not a number used to load as a point at 0 (or
// at infinity), which the sort kept and which then turned every list. It is
// dropped, as a record without x or y is, and the trace counts the records
// so dropped.
TEST_F(DispatchLoadTest, RecordsWhoseCoordinatesAreNoNumbersAreDropped) {
  PlaceCodes({{"1", "C"}});
  const std::string kof =
      "00 header line\r\n" + Kof("P1", "1", "1000.000", "2000.000", "10.0") +
      Kof("ABC", "1", "abc", "2000.000", "10.0") + Kof("NAN", "1", "1005.000", "nan", "10.0") +
      Kof("HUGE", "1", "1e999", "2000.000", "10.0") + Kof("NOY", "1", "1005.000", "", "10.0") +
      Kof("P2", "1", "1010.000", "2000.000", "10.0");
  const std::string pxy = "PXY heading\r\n\r\n" + Pxy("P1", "1000.0", "2000.0", "10.5", "C") +
                          Pxy("ABC", "1005.0", "abc", "10.5", "C") +
                          Pxy("NAN", "nan", "2000.0", "10.5", "C") +
                          Pxy("HUGE", "1005.0", "-1e999", "10.5", "C") +
                          Pxy("P2", "1010.0", "2000.0", "10.5", "C") + "\r\n";
  const struct {
    const char* name;
    const std::string& bytes;
    int type;
    const char* trace;
  } cases[] = {
      {"junk.kof", kof, railex::kFileKof, "\n[Serialize] KOF: 3 point records dropped"},
      {"junk.pxy", pxy, railex::kFilePxy, "\n[Serialize] PXY: 3 point records dropped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    railex_ClearCoordinateLists();
    testsupport::CaptureTrace trace;
    Load(c.name, c.bytes, c.type, nullptr);
    EXPECT_EQ(Names(state().CentreLineList), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_TRUE(trace.Saw(c.trace)) << (trace.Lines().empty() ? "" : trace.Lines()[0]);
  }
}

TEST_F(DispatchLoadTest, MicRecordsByKindCountAndCode) {
  PlaceCodes({{"1", "L"}, {"2", "R"}, {"3", "CL"}});
  std::string file;
  file += Mic(1, 1, 1, 1000.0, 2000.7, 10.0);   // kind 1: read
  file += Mic(11, 2, 2, 1000.0, 1999.3, 10.0);  // kind 11: read
  file += Mic(12, 1, 3, 1005.0, 2000.0, 10.0);  // centre and left
  file += Mic(5, 1, 1, 1010.0, 2000.7, 10.0);   // kind 5: ignored
  file += Mic(1, 0, 1, 1015.0, 2000.7, 10.0);   // count 0: ignored
  file += Mic(1, 1, 9, 1020.0, 2000.7, 10.0);   // a code in no list
  Load("survey.mic", file, railex::kFileMic, nullptr);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(Count(state().LeftRailList), 2);
  EXPECT_EQ(Count(state().RightRailList), 1);
  EXPECT_EQ(Count(state().CentreLineList), 1);
  // The MIC selection uses lists of its own.
  EXPECT_FALSE(railex_IsFeatureCodesLoaded());
}

// A cancelled MIC selection loads nothing, though the profile's codes
// placed some of the file's codes before the dialog.
TEST_F(DispatchLoadTest, CancelledMicSelectionReadsNothing) {
  ProfileKnows(railex::kAvailableLeftCodes, 1);
  PlaceCodes({}, false);
  Load("survey.mic", Mic(1, 1, 1, 1000.0, 2000.7, 10.0) + Mic(1, 1, 1, 1005.0, 2000.7, 10.0),
       railex::kFileMic, nullptr);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(Count(state().LeftRailList), 0);
  EXPECT_EQ(Count(state().CentreLineList), 0);
}

TEST_F(DispatchLoadTest, GpsLinesOfFourValues) {
  const std::string file =
      "1 1000.0 2000.0 10.0\r\n"
      "2 1005.0 2000.0\r\n"  // three values: skipped
      "123456789012345678901234567890 1010.0 2000.0 11.0\r\n"
      "x 1015.0 2000.0 12.0\r\n"
      "\r\n"
      "4\t1015.5 2000.0 12.5 trailing text\r\n";
  Load("survey.gps", file, railex::kFileGps, nullptr);
  ASSERT_EQ(Count(state().CentreLineList), 3);
  std::vector<double> xs;
  for (HovedObjekt* h = state().CentreLineList.AktiverForste(); h;
       h = state().CentreLineList.AktiverNeste())
    xs.push_back(static_cast<CqSporopPoint*>(h)->x());
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<double>{1000.0, 1010.0, 1015.5}));
}

const char kGtd[] =
    "KESO GTD\r\nReferenceGauge=1.435\r\nCantBase = 1.5\r\nName=..\\..\\evil\r\nx\r\ny\r\n"
    "K;P1;2000;1000;10;x;0;250\r\n"
    "K;P2;2000;1005;10;x;0;255\r\n"
    "K;P3;2000;1010;10;x;0;260\r\n";

TEST_F(DispatchLoadTest, GtdSetsTheDocumentFromItsHeader) {
  for (int type : {railex::kFileGtd, railex::kFileGtdHeights}) {
    SCOPED_TRACE(type);
    railex_ClearCoordinateLists();
    TrackDocument doc;
    Load("survey.gtd", kGtd, type, &doc);
    EXPECT_EQ(Count(state().CentreLineList), 3);
    EXPECT_DOUBLE_EQ(doc.Gauge, 1.435);
    EXPECT_DOUBLE_EQ(doc.CantBase, 1.5);
    EXPECT_DOUBLE_EQ(doc.StartStation, 250.0);
    EXPECT_DOUBLE_EQ(doc.DivReal9, 250.0);
  }
  // A file that cannot be read changes nothing.
  railex_ClearCoordinateLists();
  TrackDocument doc;
  doc.Gauge = 7.0;
  CFile closed;
  CArchive ar(&closed, CArchive::load);
  Serialize(&ar, &doc, railex::kFileGtd, 0, 1, 1);
  EXPECT_DOUBLE_EQ(doc.Gauge, 7.0);
  EXPECT_DOUBLE_EQ(doc.DivReal9, 0.0);
  EXPECT_EQ(Count(state().CentreLineList), 0);
}

std::string XmlPoints() {
  std::string body = "<CgPoints>";
  const char* const codes[] = {"CL", "VS", "HS", "cl", "XX"};
  for (int i = 0; i < 5; ++i)
    body += platform::FormatString("<CgPoint name=\"P%d\" code=\"%s\">%d 2000 10</CgPoint>", i,
                                   codes[i], 1000 + 5 * i);
  return landxmltest::Document(body + "</CgPoints>");
}

TEST_F(DispatchLoadTest, XmlPointsByTheirCodeTexts) {
  // CL stands in two lists: the centre list, first, takes it; the case of
  // a text counts.
  PlaceCodes({{"CL", "CL"}, {"VS", "L"}, {"HS", "R"}});
  Load("points.xml", XmlPoints(), railex::kFileXml, &doc_);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(Names(state().CentreLineList), std::vector<std::string>{"P0"});
  EXPECT_EQ(Names(state().LeftRailList), std::vector<std::string>{"P1"});
  EXPECT_EQ(Names(state().RightRailList), std::vector<std::string>{"P2"});
  EXPECT_EQ(doc_.DivInt12, CqSporopPointList::kUnitsMetres);
}

TEST_F(DispatchLoadTest, XmlPointsWithoutSelectionAllGoToTheCentreLine) {
  PlaceCodes({}, false);
  doc_.DivInt12 = 0;
  Load("points.xml", XmlPoints(), railex::kFileXml, &doc_);
  EXPECT_EQ(Count(state().CentreLineList), 5);
  EXPECT_EQ(Count(state().LeftRailList), 0);
  EXPECT_EQ(doc_.DivInt12, CqSporopPointList::kUnitsMetres);
}

TEST_F(DispatchLoadTest, SpwIsReadFromTheArchivePath) {
  const std::string path = dir_.File("project.spw");
  doc_.ProjectText1 = "Read back";
  CqSPW_File(path.c_str()).Write(&doc_, false, true);
  TrackDocument back;
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  CArchive ar(&file, CArchive::load);
  Serialize(&ar, &back, railex::kFileSpw, 0, 1, 1);
  EXPECT_EQ(back.ProjectText1, "Read back");
  EXPECT_EQ(back.ResultAlignment.GetCount(), doc_.ResultAlignment.GetCount());
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(DispatchLoadTest, LoadFileAsksForAKofFileAndLoadsItWithoutDocument) {
  testsupport::CaptureFileDialog files;
  EXPECT_EQ(railex_LoadFile(), 0);  // cancelled
  ASSERT_EQ(files.Requests().size(), 1u);
  EXPECT_TRUE(files.Requests()[0].open);
  EXPECT_EQ(files.Requests()[0].defaultExt, "KOF-files");
  EXPECT_EQ(files.Requests()[0].initialName, "*.KOF");
  EXPECT_EQ(dialogs_, 0);

  PlaceCodes({{"1", "L"}, {"2", "R"}});
  const std::string path = dir_.File("picked.kof");
  WriteBytes(path, RailKofFile());
  files.Choose(path);
  state().CurrentDocument = &doc_;
  EXPECT_EQ(railex_LoadFile(), 0);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(Count(state().LeftRailList), 3);
  EXPECT_EQ(state().CurrentDocument, nullptr);
  EXPECT_EQ(state().RailwayMode, 1);

  files.Choose(dir_.File("missing.kof"));
  EXPECT_EQ(railex_LoadFile(), 0);
  EXPECT_EQ(Count(state().LeftRailList), 3);
}

}  // namespace
}  // namespace exchange_test
