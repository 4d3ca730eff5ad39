#pragma once
// The dispatch tests' fixture: a document every writer accepts, a folder
// for the host's files, the writer steps of a store as they run (by the
// extension of each file) and a LandXML writer that records its calls and
// writes a small file, so that the store's last step is seen in its place.
#include <filesystem>
#include <string>
#include <vector>

#include <exchange/Railex.h>
#include <exchange/TrackDocument.h>
#include <exchange/testing/document.h>
#include <platform/cfile.h>
#include <platform/files.h>
#include <testsupport/tempdir.h>

#include "Dispatch.h"
#include "railex_fixture.h"

namespace exchange_test {

// A straight, a transition, an arc of radius 1000, a transition and a
// straight, surveyed every 5 m.
inline testsupport::TrackDesign DispatchDesign() {
  testsupport::TrackDesign design = testsupport::StraightArcStraight(1000.0, 100.0, 100.0, 50.0);
  design.start_z = 10.0;
  design.grade = 0.002;
  return design;
}

class DispatchTest : public RailexTest {
 protected:
  void SetUp() override {
    RailexTest::SetUp();
    testsupport::SurveyOptions survey;
    survey.spacing = 5.0;
    exchange::testing::FillDocument(doc_, DispatchDesign(), survey);
    previousObserver_ = railex::SetStoreStepObserver([this](int, const char* name) {
      const std::string text = name;
      steps_.push_back(text.substr(text.rfind('.') + 1));
      names_.push_back(text);
    });
    previousWriter_ = railex::SetLandXmlWriter([this](TrackDocument* doc, const char* name) {
      xmlCalls_.emplace_back(doc, name);
      return platform::ReplaceFileContents(name, "<LandXML/>\n", true) ? 0 : 5;
    });
  }
  void TearDown() override {
    railex::SetStoreStepObserver(previousObserver_);
    railex::SetLandXmlWriter(previousWriter_);
    RailexTest::TearDown();
  }

  // A new, empty host file in the test's folder, or in the one given,
  // opened for writing.
  std::string OpenHost(CFile& file, const char* name = "track.spw") {
    return OpenHostIn(dir_, file, name);
  }
  static std::string OpenHostIn(const testsupport::TempDir& folder, CFile& file,
                                const char* name = "track.spw") {
    const std::string path = folder.File(name);
    EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    return path;
  }
  // The host path with another extension.
  static std::string WithExt(const std::string& path, const char* ext) {
    return path.substr(0, path.rfind('.') + 1) + ext;
  }
  bool Exists(const std::string& path) { return platform::PathExists(path.c_str()); }
  // The project name of the project file path, loaded as the host loads it.
  static std::string LoadedProjectName(const std::string& path) {
    TrackDocument back;
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead)) return "<not opened>";
    CArchive load(&file, CArchive::load);
    Serialize(&load, &back, railex::kFileSpw, 0, 0, 0);
    return back.ProjectText1.str();
  }

  testsupport::TempDir dir_;
  TrackDocument doc_;
  std::vector<std::string> steps_;
  std::vector<std::string> names_;
  std::vector<std::pair<TrackDocument*, std::string>> xmlCalls_;

 private:
  railex::StoreStepObserver previousObserver_;
  railex::LandXmlWriter previousWriter_;
};

}  // namespace exchange_test
