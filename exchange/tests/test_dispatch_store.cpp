// The store of Serialize and KelvaroSave: which writers run for a type, in
// which order, into which files; the host's file closed and removed when
// empty; the failures that are shown and those that are not.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <platform/dialog.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/dialog_runner.h>
#include <testsupport/scoped_env.h>

#include "dispatch_fixture.h"

namespace exchange_test {
namespace {

using Steps = std::vector<std::string>;

const Steps kAllPlain = {"SPW", "KOF", "TIT", "PLD", "ZKB", "TDT", "HDT", "UDT", "XML"};
const Steps kAllRailway = {"SPW", "KOF", "LFT", "ALC", "CSV", "TIT", "PLD",
                           "ZKB", "GEO", "VER", "TDT", "HDT", "UDT", "XML"};
const char* const kEveryExtension[] = {"SPW", "KOF", "LFT", "ALC", "CSV", "TIT",
                                       "PLD", "ZKB", "TXT", "LIN", "DAT", "GEO",
                                       "VER", "TDT", "HDT", "UDT", "XML"};

using DispatchStoreTest = DispatchTest;

TEST_F(DispatchStoreTest, AllTypesRunEveryWriterInOrder) {
  struct Case {
    unsigned char railwayMode;
    const Steps& expected;
  };
  for (const Case& c : {Case{0, kAllPlain}, Case{1, kAllRailway}}) {
    SCOPED_TRACE(static_cast<int>(c.railwayMode));
    steps_.clear();
    xmlCalls_.clear();
    testsupport::TempDir folder;
    testsupport::CaptureMessageBox boxes;
    testsupport::ScriptedDialogRunner runner;
    CFile host;
    const std::string path = folder.File("track.spw");
    ASSERT_TRUE(host.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc_, railex::kFileAll, 0, 0, c.railwayMode);

    EXPECT_EQ(steps_, c.expected);
    for (const char* ext : kEveryExtension) {
      SCOPED_TRACE(ext);
      const bool expected =
          std::find(c.expected.begin(), c.expected.end(), ext) != c.expected.end();
      EXPECT_EQ(Exists(WithExt(path, ext)), expected);
    }
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    // The section is asked for once; the empty host file is gone, the
    // archive let go of it.
    EXPECT_EQ(runner.shown.size(), 1u);
    EXPECT_FALSE(host.IsOpen());
    EXPECT_EQ(ar.GetFile(), nullptr);
    ASSERT_EQ(xmlCalls_.size(), 1u);
    EXPECT_EQ(xmlCalls_[0].first, &doc_);
    EXPECT_EQ(xmlCalls_[0].second, WithExt(path, "XML"));
    EXPECT_EQ(state().CurrentDocument, &doc_);
    EXPECT_EQ(state().RailwayMode, c.railwayMode);
  }
}

TEST_F(DispatchStoreTest, KesoTypeWritesTheThreeKesoFilesWithoutSection) {
  testsupport::ScriptedDialogRunner runner;
  CFile host;
  const std::string path = OpenHost(host);
  CArchive ar(&host, CArchive::store);
  Serialize(&ar, &doc_, railex::kFileKeso, 0, 0, 1);
  EXPECT_EQ(steps_, (Steps{"TDT", "HDT", "UDT"}));
  for (const char* ext : {"TDT", "HDT", "UDT"}) EXPECT_TRUE(Exists(WithExt(path, ext))) << ext;
  EXPECT_TRUE(runner.shown.empty());
  EXPECT_FALSE(Exists(path));
}

TEST_F(DispatchStoreTest, SingleTypesRunTheirOwnWriter) {
  struct Case {
    int type;
    unsigned char railwayMode;
    Steps expected;
  };
  const Case cases[] = {
      {railex::kFileSpw, 0, {"SPW"}}, {railex::kFileKof, 0, {"KOF"}},
      {railex::kFileLft, 1, {"LFT"}}, {railex::kFileLft, 0, {}},
      {railex::kFileTxt, 1, {"TXT"}}, {railex::kFileDat, 0, {"DAT"}},
      {railex::kFileVer, 1, {"VER"}}, {railex::kFileXml, 0, {"XML"}},
      {railex::kFileUdt, 0, {"UDT"}}, {railex::kFileZkb, 0, {"ZKB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    steps_.clear();
    testsupport::TempDir folder;
    CFile host;
    const std::string path = folder.File("track.spw");
    ASSERT_TRUE(host.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc_, c.type, 0, 0, c.railwayMode);
    EXPECT_EQ(steps_, c.expected);
    for (const std::string& ext : c.expected) EXPECT_TRUE(Exists(WithExt(path, ext.c_str())));
  }
}

TEST_F(DispatchStoreTest, LineFileIsNamedFromTheHostPath) {
  std::filesystem::create_directory(dir_.File("a"));
  testsupport::ScopedEnv drive("TESSMAR_DRIVE_D", dir_.Path().c_str());
  CFile host;
  ASSERT_TRUE(host.Open("D:\\a\\track.spw", CFile::modeCreate | CFile::modeWrite));
  CArchive ar(&host, CArchive::store);
  Serialize(&ar, &doc_, railex::kFileLin, 0, 0, 0);
  EXPECT_EQ(names_, (Steps{"D:\\a\\track.LIN"}));
  EXPECT_TRUE(Exists(dir_.File("a/track.LIN")));
  EXPECT_FALSE(Exists(dir_.File("a/track.spw")));
}

TEST_F(DispatchStoreTest, CancelledSectionWritesNothing) {
  testsupport::CaptureMessageBox boxes;
  testsupport::ScriptedDialogRunner runner;
  runner.answers.push_back(platform::kIdCancel);
  CFile host;
  const std::string path = OpenHost(host);
  CArchive ar(&host, CArchive::store);
  Serialize(&ar, &doc_, railex::kFileKof, 0, 0, 0);
  EXPECT_EQ(runner.shown.size(), 1u);
  EXPECT_TRUE(steps_.empty());
  EXPECT_FALSE(Exists(WithExt(path, "KOF")));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_FALSE(Exists(path));
}

TEST_F(DispatchStoreTest, ReadOnlyTypesLeaveTheHostFileAlone) {
  for (int type : std::initializer_list<int>{railex::kFilePxy, railex::kFileMic, railex::kFileGps,
                                             railex::kFileSpo}) {
    SCOPED_TRACE(type);
    CFile host;
    const std::string path = OpenHost(host);
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc_, type, 0, 0, 1);
    EXPECT_TRUE(host.IsOpen());
    EXPECT_EQ(ar.GetFile(), &host);
    EXPECT_TRUE(steps_.empty());
    EXPECT_EQ(host.GetLength(), 0u);
  }
}

TEST_F(DispatchStoreTest, TypesWithoutWriterOnlyCloseTheHostFile) {
  for (int type :
       std::initializer_list<int>{railex::kFilePrf, railex::kFileGtd, railex::kFileNone,
                                  railex::kFileDxf, railex::kFileGtdHeights, 0, -1, 29, 1000}) {
    SCOPED_TRACE(type);
    // A new host file left empty goes; one with something in it stays.
    for (bool empty : {true, false}) {
      CFile host;
      const std::string path = OpenHost(host);
      if (!empty) std::fputs("kept", host.Stream());
      CArchive ar(&host, CArchive::store);
      Serialize(&ar, &doc_, type, 0, 0, 1);
      EXPECT_FALSE(host.IsOpen());
      EXPECT_EQ(Exists(path), !empty);
      platform::RemoveFile(path.c_str());
    }
    // An existing file made anew with nothing written into it stays as it
    // was: the store never empties it.
    const std::string path = dir_.File("track.spw");
    ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), "old project", false));
    CFile host;
    OpenHost(host);
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc_, type, 0, 0, 1);
    EXPECT_FALSE(host.IsOpen());
    std::string bytes;
    EXPECT_TRUE(platform::ReadFileContents(path.c_str(), &bytes));
    EXPECT_EQ(bytes, "old project");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                            std::filesystem::directory_iterator()),
              1);
    platform::RemoveFile(path.c_str());
    EXPECT_TRUE(steps_.empty());
  }
}

// A project saved over an existing one keeps its name as the user spelt
// it ("lower.spw", not the writer's "lower.SPW", which names a new one), and
// only the new project is there.
TEST_F(DispatchStoreTest, SavingOverAProjectKeepsItsSpelling) {
  const auto save = [this](const char* project) {
    doc_.ProjectText1 = project;
    CFile host;
    OpenHost(host, "lower.spw");
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc_, railex::kFileSpw, 0, 0, 0);
  };
  const auto names = [this] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      found.push_back(entry.path().filename().string());
    return found;
  };
  save("first");
  EXPECT_EQ(names(), std::vector<std::string>{"lower.SPW"});
  std::filesystem::rename(dir_.File("lower.SPW"), dir_.File("lower.spw"));
  save("second");
  EXPECT_EQ(names(), std::vector<std::string>{"lower.spw"});
  TrackDocument back;
  CFile file;
  ASSERT_TRUE(file.Open(dir_.File("lower.spw").c_str(), CFile::modeRead));
  CArchive load(&file, CArchive::load);
  Serialize(&load, &back, railex::kFileSpw, 0, 0, 0);
  EXPECT_EQ(std::string(back.ProjectText1), "second");
}

TEST_F(DispatchStoreTest, WithoutDocumentOrFileNothingHappens) {
  CFile host;
  const std::string path = OpenHost(host);
  CArchive ar(&host, CArchive::store);
  Serialize(&ar, nullptr, railex::kFileAll, 0, 0, 0);
  EXPECT_TRUE(host.IsOpen());
  EXPECT_EQ(state().CurrentDocument, nullptr);
  KelvaroSave(nullptr, &doc_, railex::kFileAll, 0, 0, 0);
  // A file object never opened has no path to name the files after.
  CFile unopened;
  KelvaroSave(&unopened, &doc_, railex::kFileAll, 0, 0, 0);
  Serialize(nullptr, &doc_, railex::kFileAll, 0, 0, 0);
  EXPECT_TRUE(steps_.empty());
  EXPECT_TRUE(Exists(path));
}

// A writer whose file cannot be made (a folder stands in its place) shows
// its message, and the next writer runs; the writers that show nothing stay
// silent. A failed project file is shown too: the host's file is already
// gone, and nothing else would say that the project was not saved.
TEST_F(DispatchStoreTest, FailedWritersShowTheirMessagesAndTheNextRuns) {
  testsupport::CaptureMessageBox boxes;
  CFile host;
  const std::string path = OpenHost(host);
  for (const char* ext : {"SPW", "KOF", "LFT", "ALC", "CSV", "TIT", "PLD", "ZKB", "GEO", "VER"})
    std::filesystem::create_directory(WithExt(path, ext));
  CArchive ar(&host, CArchive::store);
  Serialize(&ar, &doc_, railex::kFileAll, 0, 0, 1);
  EXPECT_EQ(steps_, kAllRailway);
  std::vector<std::string> texts;
  for (const auto& box : boxes.Boxes()) {
    texts.push_back(box.text);
    EXPECT_EQ(box.flags, platform::MB_OK);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Write SPW failed",
                       "Write KOF failed",
                       "[::Serialize] Writing LFT",
                       "::Serialize] aTrackoutServer.WriteALC() failed.",
                       "[::Serialize] Writing CSV",
                       "Write PELD failed",
                       "Write ZOLK failed",
                       "::Serialize] aTrackoutServer.WriteWinALC_GEO() failed.",
                       "::Serialize] aTrackoutServer.WriteWinALC_VER() failed.",
                   }));
  for (const char* ext : {"TDT", "HDT", "UDT", "XML"})
    EXPECT_TRUE(Exists(WithExt(path, ext))) << ext;
}

TEST_F(DispatchStoreTest, ProjectFileCanGoToTheDocumentImage) {
  CFile host;
  const std::string path = OpenHost(host);
  CArchive ar(&host, CArchive::store);
  Serialize(&ar, &doc_, railex::kFileSpw, 1, 0, 0);
  EXPECT_FALSE(Exists(WithExt(path, "SPW")));
  EXPECT_GT(doc_.SpwImage.Antall(), 0);
}

TEST_F(DispatchStoreTest, KelvaroSaveStoresAsSerializeAndKeepsTheRailwayMode) {
  testsupport::CaptureMessageBox boxes;
  CFile host;
  // Not named .spw: the project file written beside it would answer for it.
  const std::string path = OpenHost(host, "track.host");
  state().RailwayMode = 0;
  KelvaroSave(&host, &doc_, railex::kFileAll, 0, 1, 1);
  EXPECT_EQ(steps_, kAllRailway);
  EXPECT_FALSE(host.IsOpen());
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(state().RailwayMode, 0);
  EXPECT_EQ(state().CurrentDocument, &doc_);
  EXPECT_EQ(boxes.Count(), 0u);

  // Refused types leave the file open, as a store through an archive does.
  CFile other;
  OpenHost(other, "other.spw");
  KelvaroSave(&other, &doc_, railex::kFileMic, 0, 0, 1);
  EXPECT_TRUE(other.IsOpen());
}

}  // namespace
}  // namespace exchange_test
