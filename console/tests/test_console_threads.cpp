// The console's whole run with the plug-in's tolerance series on one, two
// and eight threads: the result file is the same, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <platform/numfmt.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/capture_trace.h>
#include <testsupport/scoped_env.h>
#include <testsupport/survey_generator.h>
#include <testsupport/tempdir.h>

#include "console_driver.h"

namespace {

// Binary mode keeps the bytes exactly as written. A file that cannot be opened gives an empty
// string, and the test's ASSERT_FALSE then reports it.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fixed seed makes every call with the same design give the same noisy points. Each point is
// written on its own line with three decimals; the offsets move the survey into large coordinates.
std::string PointFileText(const testsupport::TrackDesign& design, double offsetX, double offsetY) {
  testsupport::SurveyOptions o;
  o.spacing = 5.0;
  o.noise = 0.003;
  o.seed = 77;
  o.offset_x = offsetX;
  o.offset_y = offsetY;
  std::string text;
  for (const auto& p : testsupport::GenerateSurvey(design, o))
    text += platform::FormatString("%.3f %.3f %.3f\n", p.x, p.y, p.z);
  return text;
}

// The console beside its real plug-ins, with only the two file names (its
// defaults: 100 iterations, so 101 runs); the result file's bytes.
std::string ResultOfConsole(const std::string& pointFile, const std::string& resultFile) {
  console::Environment e;
  e.executablePath = TESSMAR_CONSOLE_PROGRAM;
  char* buffer = nullptr;
  std::size_t size = 0;
  e.out = open_memstream(&buffer, &size);
  const char* argv[] = {"RealignConsole", pointFile.c_str(), resultFile.c_str()};
  // All thread counts share one result path, so a run that wrote nothing would otherwise leave the
  // previous run's bytes behind and pass.
  std::remove(resultFile.c_str());
  const int code = console::Run(3, argv, e);
  // The stream is closed before its buffer is freed, because open_memstream sets buffer and size
  // only on flush or close.
  std::fclose(e.out);
  std::free(buffer);
  // The exit code is checked, but the console's text output is thrown away.
  EXPECT_EQ(code, console::kExitDone);
  return ReadBytes(resultFile);
}

TEST(ConsoleThreads, ResultFileIsTheSameOnOneTwoAndEightThreads) {
  testsupport::TempDir dir;
  testsupport::EnvFolder registry{"TESSMAR_REGISTRY_DIR"};  // the progress window's place
  testsupport::EnvFolder state{"XDG_STATE_HOME"};           // the plug-in's dump file
  testsupport::CaptureMessageBox boxes;
  testsupport::CaptureTrace trace;
  struct Case {
    const char* name;
    std::string pointFile;
  };
  std::vector<Case> cases = {{"sample", std::string(TESSMAR_TESTDATA_DIR) + "/sample/survey.txt"}};
  struct Generated {
    const char* name;
    testsupport::TrackDesign design;
    double offsetX, offsetY;
  };
  // The "national grid" case uses six- and seven-digit offsets to check that large coordinates
  // still give identical files.
  const Generated generated[] = {
      {"transitions", testsupport::StraightArcStraight(450.0, 180.0, 250.0, 70.0), 0.0, 0.0},
      {"S-curve", testsupport::SBend(500.0, 160.0, 220.0, 60.0), 0.0, 0.0},
      {"national grid", testsupport::SBend(700.0, 150.0, 200.0, 60.0), 600000.0, 6600000.0},
  };
  for (const Generated& g : generated) {
    const std::string file = dir.File(std::string(g.name) + ".txt");
    std::ofstream(file, std::ios::binary) << PointFileText(g.design, g.offsetX, g.offsetY);
    cases.push_back({g.name, file});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string sequential;
    // The run on one thread sets the reference, and the runs on two and eight threads must match
    // it.
    for (const char* threads : {"1", "2", "8"}) {
      SCOPED_TRACE(std::string("threads ") + threads);
      testsupport::ScopedEnv env("TESSMAR_THREADS", threads);
      const std::string result = ResultOfConsole(c.pointFile, dir.File("result.txt"));
      if (sequential.empty()) {
        // This stops an empty reference: otherwise sequential would stay empty, and the next
        // thread count would also take this branch and be compared to nothing.
        ASSERT_FALSE(result.empty());
        sequential = result;
      } else {
        EXPECT_EQ(result, sequential);
      }
    }
  }
}

}  // namespace
