// The feature-code selection: the profile lists, the list helpers, the
// scans of KOF and MIC files and of point texts, the selection around the
// feature-code dialog (answered through the dialog seam, and through the
// real feature-code organiser driven by a scripted runner) and the external
// alignment it may name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>
#include <dialogs/CqDialogThemeCodes.h>
#include <geometry/testing/elements.h>
#include <platform/files.h>
#include <survey/CqSporopPoint.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/dialog_runner.h>
#include <testsupport/tempdir.h>

#include "railex_fixture.h"

namespace {

using exchange_test::RailexTest;

// Profile entries are read and written under this application key, which SetUp makes current so
// that the profile helpers and the selection use it.
constexpr const char* kApp = "Software\\Ortheon\\Host";

// Copies the values in list order, so tests can compare a list with a vector and the order counts.
std::vector<int> Ints(DT_IntListe& list) {
  std::vector<int> out;
  for (HovedObjekt* h = list.AktiverForste(); h; h = list.AktiverNeste())
    out.push_back(static_cast<DT_Int*>(h)->Get());
  return out;
}

// Copies the texts in list order, with their case and trailing spaces kept.
std::vector<std::string> Strings(StrengListe& list) {
  std::vector<std::string> out;
  for (HovedObjekt* h = list.AktiverForste(); h; h = list.AktiverNeste())
    out.emplace_back(static_cast<Streng*>(h)->c_str());
  return out;
}

// Clears the list first, so an empty vector leaves it empty; scripts use this to empty a box as a
// user would.
void SetInts(DT_IntListe& list, std::vector<int> values) {
  list.SlettAlleIListen(1);
  for (int v : values) list.LeggTil(new DT_Int(v));
}

// Same replace-then-fill as SetInts, for text lists.
void SetStrings(StrengListe& list, std::vector<std::string> values) {
  list.SlettAlleIListen(1);
  for (const auto& v : values) list.LeggTilStreng(v.c_str());
}

// A KOF " 05" record: name at 4, code at 15, coordinates after.
std::string KofLine(const char* name, const char* code) {
  // 80 bytes hold the record: 4 + 10 + 1 + 8 + 1 + 12 + 1 + 12 + 8 = 57 characters, and the code,
  // right-aligned in 8, ends at column 22.
  char line[80];
  std::snprintf(line, sizeof line, " 05 %-10s %8s %12s %12s %8s", name, code, "100.000", "200.000",
                "1.000");
  return line;
}

// A MIC record: kind, count, code in 8-character fields.
std::string MicLine(int kind, int count, int code) {
  // Three 8-wide integers, a blank 8-wide field and three 14-wide numbers make 74 characters,
  // within the buffer.
  char line[80];
  std::snprintf(line, sizeof line, "%8d%8d%8d%8s%14s%14s%14s", kind, count, code, "", "1.0", "2.0",
                "3.0");
  return line;
}

// Each dialog request is copied into requests_; the unplaced lists are snapshotted before script_
// runs, since the request holds pointers the script may rearrange. The result is answer_, whose
// default the tests treat as Cancel.
class FeatureCodesTest : public RailexTest {
 protected:
  void SetUp() override {
    RailexTest::SetUp();
    // ProfileLists later clears the application to test the helpers without one.
    platform::SetCurrentApplication(kApp);
    // The seam is kept for the whole test, so every SelectFeatureCodes call with show flag 1 lands
    // here.
    railex::SetFeatureCodeDialog([this](railex::FeatureCodeDialogRequest& r) {
      requests_.push_back(r);
      if (r.unplaced) shownUnplaced_ = Ints(*r.unplaced);
      if (r.unplacedTexts) shownTexts_ = Strings(*r.unplacedTexts);
      if (script_) script_(r);
      return answer_;
    });
  }

  // Writes a file of lines (CR LF) and opens an archive on it.
  CArchive& Archive(const char* name, const std::vector<std::string>& lines) {
    // Each line gets a newline. archive_ and file_ are members so the returned reference outlives
    // this call; a second Archive in one test needs file_ closed first.
    std::string data;
    for (const auto& l : lines) data += l + "\n";
    EXPECT_TRUE(platform::ReplaceFileContents(dir_.File(name).c_str(), data, true));
    EXPECT_TRUE(file_.Open(dir_.File(name).c_str(), CFile::modeRead));
    archive_ = std::make_unique<CArchive>(&file_, CArchive::load);
    return *archive_;
  }

  std::string Profile(const char* entry) {
    return std::string(platform::AppProfile(kApp).GetProfileString("Settings", entry, "<none>"));
  }
  void SetProfile(const char* entry, const char* text) {
    ASSERT_TRUE(platform::AppProfile(kApp).WriteProfileString("Settings", entry, text));
  }

  testsupport::TempDir dir_;
  CFile file_;
  std::unique_ptr<CArchive> archive_;
  // One copy per shown dialog, in call order; its size tells whether the dialog came up.
  std::vector<railex::FeatureCodeDialogRequest> requests_;
  std::vector<int> shownUnplaced_;
  std::vector<std::string> shownTexts_;
  // Left empty, the dialog lists stay as the selection proposed them.
  std::function<void(railex::FeatureCodeDialogRequest&)> script_;
  railex::FeatureCodeDialogAnswer answer_;
  // Output lists of the selection, filled by each call.
  DT_IntListe centre_{1}, left_{1}, right_{1};
};

// Duplicate 12 is offered once, and "other line" gives no code.
TEST_F(FeatureCodesTest, AnEmptyProfileChoosesNothingWithoutTheDialog) {
  CArchive& ar = Archive(
      "line.kof", {KofLine("P1", "12"), KofLine("P2", "40"), KofLine("P3", "12"), "other line"});
  SetInts(centre_, {99});
  // The preset 99 is gone afterwards: the outputs are emptied even when nothing is placed.
  EXPECT_FALSE(railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 0, nullptr));
  EXPECT_TRUE(requests_.empty());
  EXPECT_TRUE(Ints(centre_).empty());
  // A show flag other than exactly 1 shows nothing either.
  EXPECT_FALSE(railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 2, nullptr));
  EXPECT_TRUE(requests_.empty());

  // With the dialog the two codes are offered unplaced; Cancel gives false.
  EXPECT_FALSE(railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, nullptr));
  // Cancel writes nothing, so the profile entry stays unwritten.
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(shownUnplaced_, (std::vector<int>{12, 40}));
  EXPECT_EQ(Profile(railex::kAvailableCentreCodes), "<none>");
}

// On OK all three available lists are written: centre gets "12\n", left and right an empty text.
TEST_F(FeatureCodesTest, AChoiceIsKeptAndProposedAgain) {
  CArchive& ar = Archive("line.kof", {KofLine("P1", "12"), KofLine("P2", "40")});
  answer_.ok = true;
  script_ = [](railex::FeatureCodeDialogRequest& r) {
    SetInts(*r.centre, {12});
    SetInts(*r.unplaced, {40});
  };
  EXPECT_TRUE(railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, nullptr));
  EXPECT_EQ(Ints(centre_), std::vector<int>{12});
  EXPECT_EQ(Profile(railex::kAvailableCentreCodes), "12\n");
  EXPECT_EQ(Profile(railex::kAvailableLeftCodes), "");
  EXPECT_EQ(Profile(railex::kAvailableRightCodes), "");

  // The next scan places 12 without asking.
  requests_.clear();
  // Flag 0 shows no dialog; 12 comes from the profile written above and makes the call true.
  EXPECT_TRUE(railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 0, nullptr));
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(Ints(centre_), std::vector<int>{12});
  EXPECT_TRUE(Ints(left_).empty());
}

// 12 is in both the centre and the right profile lists, 77 is in no file record, and 40 is in no
// profile.
TEST_F(FeatureCodesTest, ACodeTakenOutLeavesTheProfileAndAbsentCodesStay) {
  SetProfile(railex::kAvailableCentreCodes, "77\n12\n");
  SetProfile(railex::kAvailableRightCodes, "12\n");
  CArchive& ar = Archive("line.kof", {KofLine("P1", "12"), KofLine("P2", "40")});
  answer_.ok = true;
  script_ = [](railex::FeatureCodeDialogRequest& r) {
    // 12 was proposed for the centre and the right rail; the user takes it
    // out of the centre and puts 40 on the left rail.
    EXPECT_EQ(Ints(*r.centre), std::vector<int>{12});
    EXPECT_EQ(Ints(*r.right), std::vector<int>{12});
    SetInts(*r.centre, {});
    SetInts(*r.left, {40});
    SetInts(*r.unplaced, {12});
  };
  EXPECT_TRUE(railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, nullptr));
  // Only 40 was unplaced: 12 was placed from the profile before the dialog.
  EXPECT_EQ(shownUnplaced_, std::vector<int>{40});
  // 77, absent from the file, stays both in the output and in the profile; 12, taken out by the
  // user, leaves the centre profile.
  EXPECT_EQ(Ints(centre_), std::vector<int>{77});
  EXPECT_EQ(Ints(left_), std::vector<int>{40});
  EXPECT_EQ(Ints(right_), std::vector<int>{12});
  EXPECT_EQ(Profile(railex::kAvailableCentreCodes), "77\n");
  EXPECT_EQ(Profile(railex::kAvailableLeftCodes), "40\n");
  EXPECT_EQ(Profile(railex::kAvailableRightCodes), "12\n");
}

// The script empties the centre, but answer_ is not ok, so that change is not written.
TEST_F(FeatureCodesTest, CancelLeavesWhatTheScanPlaced) {
  SetProfile(railex::kAvailableCentreCodes, "12\n");
  CArchive& ar = Archive("line.kof", {KofLine("P1", "12"), KofLine("P2", "40")});
  script_ = [](railex::FeatureCodeDialogRequest& r) { SetInts(*r.centre, {}); };
  EXPECT_FALSE(railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, nullptr));
  EXPECT_EQ(Profile(railex::kAvailableCentreCodes), "12\n");
}

// One archive, three calls: railway mode 1, mode 0, then the closed archive.
TEST_F(FeatureCodesTest, CaptionAndPicture) {
  CArchive& ar = Archive("Linje\xE6.kof", {KofLine("P1", "12")});
  state().RailwayMode = 1;
  railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, nullptr);
  state().RailwayMode = 0;
  railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, nullptr);
  // With the archive closed the selection has no file to name or scan.
  ar.Close();
  railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, nullptr);
  ASSERT_EQ(requests_.size(), 3u);
  EXPECT_TRUE(requests_[0].hasCaption);
  // The caption is the file name in upper case followed by the fixed text.
  EXPECT_EQ(std::string(requests_[0].caption), "LINJE\xC6.KOF contains these feature codes:");
  EXPECT_EQ(requests_[0].pictureSelector, 1);
  EXPECT_EQ(requests_[1].pictureSelector, 0);
  // Without a file: no caption and nothing scanned.
  EXPECT_FALSE(requests_[2].hasCaption);
  EXPECT_TRUE(shownUnplaced_.empty());
}

// answer_ is {ok, first box, second box}, as the later cases set them one at a time.
TEST_F(FeatureCodesTest, TheExternalAlignmentIsReadFromATitFileAndTurned) {
  CqPolyLine source(1);
  geometry::testing::BuildChain(&source, 3);
  Streng titName(dir_.File("EXT.TIT").c_str());
  source.ExportToTIT11File(&titName, 1, 0);
  ASSERT_TRUE(platform::PathExists(titName.c_str()));

  CArchive& ar = Archive("line.kof", {KofLine("P1", "12")});
  // A three-element chain is written as a TIT file for the file dialog to return.
  answer_ = {true, true, true};
  script_ = [](railex::FeatureCodeDialogRequest& r) { SetInts(*r.left, {12}); };
  testsupport::CaptureFileDialog files;
  // Queues the name the next file dialog will answer with.
  files.Choose(titName.c_str());
  CqPolyLine external(1);
  EXPECT_TRUE(railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, &external));
  ASSERT_EQ(files.Requests().size(), 1u);
  const platform::FileDialogRequest& asked = files.Requests()[0];
  EXPECT_TRUE(asked.open);
  EXPECT_EQ(asked.title, "Select horizontal alignment");
  EXPECT_EQ(asked.defaultExt, "TenTable file");
  EXPECT_EQ(asked.initialName, "*.tit");
  // sizeof includes the array's own terminating NUL, so the compared string ends in two NULs, as
  // the filter requires.
  const char filter[] = "TenTable Files (*.tit)\0*.tit\0All Files (*.*)\0*.*\0";
  EXPECT_EQ(asked.filter, std::string(filter, sizeof filter));
  ASSERT_EQ(external.GetCount(), 3);
  // Turned: it starts where the source ended.
  auto* first = static_cast<CqPolyElement*>(external.Forste());
  auto* last = static_cast<CqPolyElement*>(source.Siste());
  EXPECT_NEAR((*first->StartPoint())[0], (*last->EndPoint())[0], 1e-3);
  EXPECT_NEAR((*first->StartPoint())[1], (*last->EndPoint())[1], 1e-3);

  // Not turned without the second box; nothing without the first; and a
  // cancelled file dialog reads nothing.
  answer_ = {true, true, false};
  files.Choose(titName.c_str());
  CqPolyLine plain(1);
  railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, &plain);
  ASSERT_EQ(plain.GetCount(), 3);
  EXPECT_NEAR((*static_cast<CqPolyElement*>(plain.Forste())->StartPoint())[0], 0.0, 1e-3);
  // First box off: no file dialog, so the request count stays at 2.
  answer_ = {true, false, true};
  CqPolyLine none(1);
  railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, &none);
  EXPECT_EQ(files.Requests().size(), 2u);
  // No name was queued, so this file dialog comes back cancelled and none stays empty.
  answer_ = {true, true, true};
  railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, &none);
  EXPECT_EQ(files.Requests().size(), 3u);
  EXPECT_EQ(none.GetCount(), 0);
}

// The fourth constructor argument is the text scanned as the code.
TEST_F(FeatureCodesTest, TextSelectionOverPointCodes) {
  CqSporopPointList points(1);
  // An empty code text gives nothing to place, so no dialog is shown and the call is false.
  points.LeggTil(new CqSporopPoint(1, 1, 1, "", "p"));
  StrengListe centre(1), left(1), right(1);
  // No code texts: no dialog and false.
  EXPECT_FALSE(railex::SelectFeatureCodesStr(&centre, &left, &right, 1, nullptr, &points));
  EXPECT_TRUE(requests_.empty());

  points.LeggTil(new CqSporopPoint(1, 1, 1, "RailL", "a"));
  points.LeggTil(new CqSporopPoint(1, 1, 1, "raill", "b"));
  points.LeggTil(new CqSporopPoint(1, 1, 1, "RailL", "c"));
  SetProfile(railex::kAvailableLeftTexts, "RailL\n");
  answer_.ok = true;
  script_ = [](railex::FeatureCodeDialogRequest& r) {
    EXPECT_FALSE(r.hasCaption);
    EXPECT_EQ(r.unplaced, nullptr);
    SetStrings(*r.rightTexts, {"raill"});
    SetStrings(*r.unplacedTexts, {});
  };
  // "RailL", twice in the points, is placed once on the left from the profile.
  EXPECT_TRUE(railex::SelectFeatureCodesStr(&centre, &left, &right, 1, nullptr, &points));
  // Compared case-sensitively: "raill" was unplaced.
  EXPECT_EQ(shownTexts_, std::vector<std::string>{"raill"});
  EXPECT_EQ(Strings(left), std::vector<std::string>{"RailL"});
  EXPECT_EQ(Strings(right), std::vector<std::string>{"raill"});
  EXPECT_EQ(Profile(railex::kAvailableRightTexts), "raill\n");
  EXPECT_EQ(Profile(railex::kAvailableLeftTexts), "RailL\n");
  // The centre list is written empty on OK even though it was never used.
  EXPECT_EQ(Profile(railex::kAvailableCentreTexts), "");
}

// In a.kof code 0 and a record too short for a code give nothing, while -3 counts. In b.KOF the
// upper-case extension is read, trailing letters after 12 are ignored, and records not starting "
// 05" are skipped.
TEST_F(FeatureCodesTest, KofAndMicScans) {
  std::string longLine(254, 'x');
  longLine += KofLine("LONG", "4711");
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::vector<int> codes;
  } cases[] = {
      {"a.kof",
       {KofLine("P1", "12"), KofLine("P2", "0"), KofLine("P3", "-3"), " 05 SHORT"},
       {12, -3}},
      {"b.KOF", {" 05 P1         12ab", " 06 P2         13", "05 P3          14"}, {12}},
      // A piece of a long line is no record.
      {"c.kof", {longLine, KofLine("P1", "8")}, {8}},
      {"d.mic",
       {MicLine(1, 1, 21), MicLine(5, 1, 22), MicLine(11, 1, 23), MicLine(1, 0, 24),
        MicLine(12, 3, 21)},
       {21, 23}},
      {"e.txt", {KofLine("P1", "12")}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Archive reopens file_, so the previous file must be closed first.
    file_.Close();
    CArchive& ar = Archive(c.name, c.lines);
    DT_IntListe unplaced(1), centre(1), left(1), right(1), none(1);
    // One empty list serves as all three known lists, so every code found ends up unplaced.
    railex::ScanFileFeatureCodes(&ar, &unplaced, &centre, &left, &right, &none, &none, &none);
    EXPECT_EQ(Ints(unplaced), c.codes);
  }
}

// Codes 12, 40 and 7 are in the file; 5 is preset as unplaced and is also a known centre code.
TEST_F(FeatureCodesTest, ScanPlacesKnownCodesAndLeavesTheHostFileAlone) {
  CArchive& ar =
      Archive("line.kof", {KofLine("P1", "12"), KofLine("P2", "40"), KofLine("P3", "7")});
  DT_IntListe unplaced(1), centre(1), left(1), right(1), knownCentre(1), knownLeft(1),
      knownRight(1);
  SetInts(unplaced, {5});
  SetInts(knownCentre, {12, 5});
  SetInts(knownLeft, {12});
  SetInts(knownRight, {40});
  railex::ScanFileFeatureCodes(&ar, &unplaced, &centre, &left, &right, &knownCentre, &knownLeft,
                               &knownRight);
  // 5 moves from unplaced to centre and 12 goes to both centre and left, so only 7 stays unplaced.
  EXPECT_EQ(Ints(unplaced), std::vector<int>{7});
  EXPECT_EQ(Ints(centre), (std::vector<int>{5, 12}));
  EXPECT_EQ(Ints(left), std::vector<int>{12});
  EXPECT_EQ(Ints(right), std::vector<int>{40});
  // The archive still reads the file from its start.
  CString line;
  // The scan did not consume the archive: its first line is still the first record.
  ASSERT_TRUE(ar.ReadString(line));
  EXPECT_EQ(std::string(line), KofLine("P1", "12"));

  // Codes in none of three lists, once each.
  DT_IntListe unknown(1);
  // knownLeft is passed twice, so 40, known only on the right, counts as unknown, and so does 7;
  // 12 is known.
  railex::CollectUnknownFeatureCodes(&ar, &unknown, &knownCentre, &knownLeft, &knownLeft);
  EXPECT_EQ(Ints(unknown), (std::vector<int>{40, 7}));

  // A file that can no longer be opened by its name gives no codes.
  ASSERT_EQ(platform::RemoveFile(dir_.File("line.kof").c_str()), 0);
  DT_IntListe after(1);
  railex::ScanFileFeatureCodes(&ar, &after, &centre, &left, &right, &knownCentre, &knownLeft,
                               &knownRight);
  EXPECT_TRUE(Ints(after).empty());
}

// Each value is written followed by a newline; negatives and zero are kept.
TEST_F(FeatureCodesTest, ProfileLists) {
  DT_IntListe list(1);
  SetInts(list, {12, -4, 0});
  EXPECT_EQ(IntListeToRegistry(&list, "Settings", "Codes"), 1);
  EXPECT_EQ(Profile("Codes"), "12\n-4\n0\n");
  SetInts(list, {});
  // An empty list still succeeds and writes an empty text.
  EXPECT_EQ(IntListeToRegistry(&list, "Settings", "Codes"), 1);
  EXPECT_EQ(Profile("Codes"), "");

  // Two newlines in a row give no empty item; a last item without newline
  // counts.
  SetProfile("Codes", "\n12\n\n40 \nx\n7");
  SetInts(list, {99});
  EXPECT_EQ(IntListeFromRegistry(&list, "Settings", "Codes"), 1);
  EXPECT_EQ(Ints(list), (std::vector<int>{12, 40, 0, 7}));
  StrengListe texts(1);
  EXPECT_EQ(railex::StrengListeFromRegistry(&texts, "Settings", "Codes"), 1);
  // The text reader keeps "40 " with its space and "x" as written.
  EXPECT_EQ(Strings(texts), (std::vector<std::string>{"12", "40 ", "x", "7"}));
  EXPECT_EQ(railex::StrengListeToRegistry(&texts, "Settings", "Texts"), 1);
  EXPECT_EQ(Profile("Texts"), "12\n40 \nx\n7\n");

  // No application: 0, and the reading ones empty their list first.
  platform::SetCurrentApplication(nullptr);
  EXPECT_EQ(IntListeFromRegistry(&list, "Settings", "Codes"), 0);
  EXPECT_TRUE(Ints(list).empty());
  EXPECT_EQ(railex::StrengListeFromRegistry(&texts, "Settings", "Codes"), 0);
  EXPECT_TRUE(Strings(texts).empty());
  SetInts(list, {1});
  EXPECT_EQ(IntListeToRegistry(&list, "Settings", "Codes"), 0);
  EXPECT_EQ(railex::StrengListeToRegistry(&texts, "Settings", "Codes"), 0);
  // The selection then works with empty available lists.
  CArchive& ar = Archive("line.kof", {KofLine("P1", "12")});
  // Nothing is available, so flag 0 places nothing and the call is false.
  EXPECT_FALSE(railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 0, nullptr));
}

// The selection with its default dialog, the feature-code organiser, whose
// list boxes the script reads and rearranges as a user would.
class ThemeCodesSelectionTest : public FeatureCodesTest {
 protected:
  using Codes = CqDialogThemeCodes;
  using Items = std::vector<std::string>;
  // Removing the seam makes the selection show its own organiser, which runner_ receives.
  void SetUp() override {
    FeatureCodesTest::SetUp();
    railex::SetFeatureCodeDialog(nullptr);
  }
  // A reference to the control's items, so assigning to it rearranges the box for the selection to
  // read back.
  static Items& ListItems(platform::Dialog& dialog, int id) { return dialog.Control(id)->items; }
  // Looks a control up by id in a recorded dialog; null when absent.
  static const platform::DialogControl* Shown(const testsupport::ScriptedDialogRunner::Shown& shown,
                                              int id) {
    for (const platform::DialogControl& control : shown.controls)
      if (control.id == id) return &control;
    return nullptr;
  }
  testsupport::ScriptedDialogRunner runner_;
};

TEST_F(ThemeCodesSelectionTest, TwoUnplacedCodesArePlacedInTheOrganiser) {
  CArchive& ar = Archive("line.kof", {KofLine("P1", "12"), KofLine("P2", "40")});
  Items offered;
  runner_.act = [&](platform::Dialog& dialog) {
    // The codes are offered as texts, so placing one means moving its text between boxes.
    offered = ListItems(dialog, Codes::kUnplacedList);
    EXPECT_TRUE(ListItems(dialog, Codes::kCentreList).empty());
    ListItems(dialog, Codes::kUnplacedList) = {"40"};
    ListItems(dialog, Codes::kCentreList) = {"12"};
  };
  EXPECT_TRUE(railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, nullptr));
  ASSERT_EQ(runner_.shown.size(), 1u);
  EXPECT_EQ(runner_.shown[0].templateId, Codes::kTemplateId);
  EXPECT_EQ(offered, (Items{"12", "40"}));
  EXPECT_EQ(Ints(centre_), std::vector<int>{12});
  EXPECT_TRUE(Ints(left_).empty());
  EXPECT_EQ(Profile(railex::kAvailableCentreCodes), "12\n");

  // Text codes go through the same organiser.
  CqSporopPointList points(1);
  points.LeggTil(new CqSporopPoint(1, 1, 1, "RailL", "a"));
  StrengListe centre(1), left(1), right(1);
  runner_.act = [&](platform::Dialog& dialog) {
    offered = ListItems(dialog, Codes::kUnplacedList);
    ListItems(dialog, Codes::kUnplacedList).clear();
    ListItems(dialog, Codes::kLeftList) = {"RailL"};
  };
  EXPECT_TRUE(railex::SelectFeatureCodesStr(&centre, &left, &right, 1, nullptr, &points));
  EXPECT_EQ(offered, Items{"RailL"});
  EXPECT_EQ(Strings(left), Items{"RailL"});
  EXPECT_EQ(Profile(railex::kAvailableLeftTexts), "RailL\n");
}

// The runner answers Cancel after the script has moved everything, so no rearrangement reaches the
// outputs.
TEST_F(ThemeCodesSelectionTest, CancelLeavesTheListsAndTheProfile) {
  SetProfile(railex::kAvailableCentreCodes, "12\n");
  CArchive& ar = Archive("line.kof", {KofLine("P1", "12"), KofLine("P2", "40")});
  runner_.answers = {platform::kIdCancel};
  runner_.act = [&](platform::Dialog& dialog) {
    EXPECT_EQ(ListItems(dialog, Codes::kCentreList), Items{"12"});
    ListItems(dialog, Codes::kCentreList).clear();
    ListItems(dialog, Codes::kRightList) = {"12", "40"};
  };
  EXPECT_FALSE(railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, nullptr));
  ASSERT_EQ(runner_.shown.size(), 1u);
  // centre_ keeps 12 from the profile scan, and right_ gets nothing from the cancelled boxes.
  EXPECT_EQ(Ints(centre_), std::vector<int>{12});
  EXPECT_TRUE(Ints(right_).empty());
  EXPECT_EQ(Profile(railex::kAvailableCentreCodes), "12\n");
  EXPECT_EQ(Profile(railex::kAvailableRightCodes), "<none>");
}

TEST_F(ThemeCodesSelectionTest, CaptionAndPictureAreShown) {
  CArchive& ar = Archive("Linje\xE6.kof", {KofLine("P1", "12")});
  const struct {
    int railwayMode;
    bool closed;
    const char* caption;
    int picture;
  } cases[] = {
      {1, false, "LINJE\xC6.KOF contains these feature codes:", Codes::kRailwayPicture},
      {0, false, "LINJE\xC6.KOF contains these feature codes:", Codes::kRoadPicture},
      // Without a file the organiser keeps its own caption.
      {1, true, "Feature codes:", Codes::kRailwayPicture},
  };
  // The archive is closed only in the last case and stays closed after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    if (c.closed) ar.Close();
    state().RailwayMode = c.railwayMode;
    runner_.shown.clear();
    railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, nullptr);
    ASSERT_EQ(runner_.shown.size(), 1u);
    EXPECT_EQ(runner_.shown[0].caption, c.caption);
    // The picture is read from the recorded controls, as the organiser showed it.
    const platform::DialogControl* picture = Shown(runner_.shown[0], Codes::kPicture);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pictureId, c.picture);
  }
}

TEST_F(ThemeCodesSelectionTest, TheCheckBoxesAreReadBack) {
  CqPolyLine source(1);
  geometry::testing::BuildChain(&source, 3);
  Streng titName(dir_.File("EXT.TIT").c_str());
  source.ExportToTIT11File(&titName, 1, 0);
  CArchive& ar = Archive("line.kof", {KofLine("P1", "12")});
  testsupport::CaptureFileDialog files;

  // Neither box: no file is asked for.
  CqPolyLine none(1);
  // Without act no box is touched; 12 stays unplaced, the call is false and no file is asked for.
  EXPECT_FALSE(railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, &none));
  EXPECT_TRUE(files.Requests().empty());

  // Both boxes: the alignment is read and turned.
  runner_.act = [](platform::Dialog& dialog) {
    auto& d = static_cast<Codes&>(dialog);
    // Both boxes are clicked, so the TIT file is read through the queued name and reversed.
    d.Click(Codes::kUseHorizontalCheck);
    d.Click(Codes::kTurnHorizontalCheck);
  };
  files.Choose(titName.c_str());
  CqPolyLine external(1);
  railex::SelectFeatureCodes(&centre_, &left_, &right_, &ar, 1, &external);
  ASSERT_EQ(files.Requests().size(), 1u);
  ASSERT_EQ(external.GetCount(), 3);
  auto* first = static_cast<CqPolyElement*>(external.Forste());
  auto* last = static_cast<CqPolyElement*>(source.Siste());
  EXPECT_NEAR((*first->StartPoint())[0], (*last->EndPoint())[0], 1e-3);
  EXPECT_NEAR((*first->StartPoint())[1], (*last->EndPoint())[1], 1e-3);
}

// Helpers return 1 or 0 for Contains.
TEST(FeatureCodeListsTest, HelpersOnIntegerAndTextLists) {
  DT_IntListe a(1), b(1), out(1);
  SetInts(a, {30, 10, 20});
  SetInts(b, {20, 5, 5});
  EXPECT_EQ(railex::IntListeContains(&a, 10), 1);
  EXPECT_EQ(railex::IntListeContains(&a, 5), 0);
  SetInts(out, {1});
  // The difference keeps a's values missing from b, in a's order, and replaces the preset 1 in
  // out.
  railex::IntListeDifference(&a, &b, &out);
  EXPECT_EQ(Ints(out), (std::vector<int>{30, 10}));
  // The merge leaves the union sorted ascending, each value once: 5 twice in b and 20 in both
  // lists appear once.
  railex::MergeIntListe(&a, &b);
  EXPECT_EQ(Ints(a), (std::vector<int>{5, 10, 20, 30}));
  SetInts(a, {5, 10, 5, 20});
  // Every occurrence is removed: both 5s and the 20 go, leaving 10.
  railex::RemoveIntListe(&a, &b);
  EXPECT_EQ(Ints(a), std::vector<int>{10});
  // A list merged with itself keeps its values once.
  railex::MergeIntListe(&a, &a);
  EXPECT_EQ(Ints(a), std::vector<int>{10});

  StrengListe s(1), t(1), u(1);
  SetStrings(s, {"b", "A", "a"});
  SetStrings(t, {"a", "C"});
  EXPECT_EQ(railex::StrengListeContains(&s, "A"), 1);
  EXPECT_EQ(railex::StrengListeContains(&s, "c"), 0);
  // Case-sensitive: only "a" is in t, so "A" stays in the difference.
  railex::StrengListeDifference(&s, &t, &u);
  EXPECT_EQ(Strings(u), (std::vector<std::string>{"b", "A"}));
  // b, A, a and C: "a", in both lists, appears once.
  railex::MergeStrengListe(&s, &t);
  EXPECT_EQ(Strings(s).size(), 4u);
  // a and C are removed; b and A remain.
  railex::RemoveStrengListe(&s, &t);
  EXPECT_EQ(Strings(s).size(), 2u);
  EXPECT_EQ(railex::StrengListeContains(&s, "a"), 0);
  EXPECT_EQ(railex::StrengListeContains(&s, "A"), 1);
}

TEST(SplitAtSectionSignTest, ThreeCases) {
  const struct {
    const char* text;
    const char* head;
    const char* tail;
  } cases[] = {
      {"no sign", "no sign", "old tail"},
      {"head\xA7tail\xA7more", "head", "tail\xA7more"},
      {"\xA7tail", "old head", "old tail"},
  };
  // Without the sign the whole text goes to head and tail is untouched. The split is at the first
  // sign, so later ones stay in tail. A sign at the very start leaves both untouched.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CString head("old head"), tail("old tail");
    railex::SplitAtSectionSign(c.text, head, tail);
    EXPECT_EQ(std::string(head), c.head);
    EXPECT_EQ(std::string(tail), c.tail);
  }
}

}  // namespace
