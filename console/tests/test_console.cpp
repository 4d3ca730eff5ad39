/*
 * Tests the console driver. They cover argument parsing, point-file reading and whole runs of
 * console::Run in a program folder of the test's own, with the test modules copied into its
 * Plugins folder. RunConsole captures the standard output in memory and keeps only the tagged
 * trace lines. Accepted plug-ins stay loaded for the whole process, so Recorder looks up the
 * newest recording plug-in. A test that needs the plug-in's records therefore runs once to load
 * it, sets them, then runs again. The end-to-end test uses the real program path and its plug-ins
 * on generated surveys.
 */
#include <base/DT_Nodeliste.h>
#include <engine/testing/zolk_engine.h>
#include <gtest/gtest.h>
#include <platform/files.h>
#include <platform/module.h>
#include <survey/CqSporopPoint.h>
#include <sys/stat.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/capture_trace.h>
#include <testsupport/failing_writes.h>
#include <testsupport/tempdir.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <console/testing/sample_survey.h>
#include <platform/numfmt.h>
#include <testsupport/survey_generator.h>

#include "../testing/modules/recording_plugin.h"
#include "console_driver.h"

namespace {

// Binary mode keeps CR LF as two bytes, which the result-file checks count. A file that cannot be
// opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

void CopyFile(const std::string& from, const std::string& to) {
  WriteAll(to, ReadAll(from));
  // Gives the owner read, write and execute permission on the copy.
  chmod(to.c_str(), 0700);
}

// A program folder of the test's own: the numbered texts, and a "Plugins"
// folder holding the modules the test names.
class ConsoleFolder {
 public:
  // Pass withTexts false to get a folder without the numbered texts, which ends the run with the
  // missing-format-file code.
  explicit ConsoleFolder(const std::vector<std::string>& modules, bool withTexts = true) {
    if (withTexts) CopyFile(testsupport::ZolkTextFile(), dir.File("UKzolk.txt"));
    mkdir(dir.File("Plugins").c_str(), 0700);
    for (const std::string& m : modules) {
      // Takes the part after the last '/'. With no '/' at all, rfind returns npos, npos + 1 wraps
      // to 0, and the whole name is kept.
      const std::string name = m.substr(m.rfind('/') + 1);
      CopyFile(m, dir.File("Plugins/" + name));
    }
  }
  console::Environment Environment(std::FILE* out) const {
    console::Environment e;
    // No file is made at this path: Run only takes its folder, which then is this test's
    // directory.
    e.executablePath = dir.File("RealignConsole");
    e.out = out;
    return e;
  }
  testsupport::TempDir dir;
};

// Runs the console with the arguments; returns the exit code and fills the
// standard output and the log lines (each without the tag).
struct ConsoleRun {
  int exitCode = -1;
  std::string out;
  std::vector<std::string> log;
};

// args is taken by value, so the c_str pointers in argv stay valid for the whole run. The trace
// capture lives until the lines have been read.
ConsoleRun RunConsole(const ConsoleFolder& folder, std::vector<std::string> args) {
  ConsoleRun run;
  testsupport::CaptureTrace trace;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  std::vector<const char*> argv = {"RealignConsole"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  run.exitCode = console::Run(static_cast<int>(argv.size()), argv.data(), folder.Environment(out));
  std::fclose(out);
  // The stream's buffer and size hold the whole output only after fclose. The buffer is then freed
  // here.
  run.out.assign(buffer, size);
  std::free(buffer);
  const std::string tag = "\n[RealignConsole] ";
  for (const std::string& line : trace.Lines())
    if (line.rfind(tag, 0) == 0) run.log.push_back(line.substr(tag.size()));
  return run;
}

// Only a whole-line match counts, not a line that merely contains the text.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

RecordedCall* Recorder() {
  // The newest copy: every test loads the plug-in from a folder of its own.
  const std::vector<void*>& loaded = console::LoadedPlugins();
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
    if (auto fn = reinterpret_cast<RecordedCallFn>(platform::ModuleSymbol(*it, kRecordedCall)))
      return fn();
  // NULL when no loaded module exports the recording function.
  return nullptr;
}

// A held straight from (1000, 2000) to (1100, 2000): a data set the engine
// calculates.
std::vector<std::string> StraightRecords() {
  return testsupport::ZolkDataSet(testsupport::ZolkHeldElement(1, 0, 0, 0, 1000, 2000, 1100, 2000));
}

}  // namespace

// Fewer than three argv entries leave every default, even when a point file is named. "x" reads as
// 0 iterations, and "0" sets the radius limit to 0.0.
TEST(ConsoleArguments, TakenOnlyWithBothFileNames) {
  struct Case {
    std::vector<const char*> argv;
    console::RunParameters expected;
  } cases[] = {
      {{"c"}, {}},
      {{"c", "points.txt"}, {}},
      {{"c", "p", "r"}, {"p", "r", 100, 5.0, 50.0, 500.0, 0}},
      {{"c", "p", "r", "x"}, {"p", "r", 0, 5.0, 50.0, 500.0, 0}},
      {{"c", "p", "r", "7", "2.5", "30", "0", "1"}, {"p", "r", 7, 2.5, 30.0, 0.0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.size());
    console::RunParameters p =
        console::ParseArguments(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(p.pointFile, c.expected.pointFile);
    EXPECT_EQ(p.resultFile, c.expected.resultFile);
    EXPECT_EQ(p.iterations, c.expected.iterations);
    EXPECT_EQ(p.tolerance, c.expected.tolerance);
    EXPECT_EQ(p.minStraightLength, c.expected.minStraightLength);
    EXPECT_EQ(p.transitionRadiusLimit, c.expected.transitionRadiusLimit);
    EXPECT_EQ(p.mode, c.expected.mode);
  }
}

// Of these lines only "1 2 3", "6 7 8 9" (its fourth number ignored) and "10.5 -2e3 0" make
// points. Lines with two numbers, with a word, with nan or inf, and blank lines are skipped.
TEST(ConsolePointFile, ReadsLinesOfThreeOrMoreNumbersAsPlanPoints) {
  testsupport::TempDir dir;
  WriteAll(dir.File("p.txt"),
           "1 2 3\r\n4 5\r\n6 7 8 9\r\ntext 1 2\r\nnan 1 2\r\n1 inf 2\r\n\r\n10.5 -2e3 0\r\n");
  DT_Nodeliste points(1);
  // Starts true to show that ReadPointFile clears it on success.
  bool openFailed = true;
  ASSERT_EQ(console::ReadPointFile(dir.File("p.txt").c_str(), &points, &openFailed), 1);
  EXPECT_FALSE(openFailed);
  ASSERT_EQ(points.Antall(), 3);
  const double expected[3][2] = {{1, 2}, {6, 7}, {10.5, -2000}};
  for (int i = 0; i < 3; ++i) {
    auto* p = static_cast<CqSporopPoint*>(points.GetIndex(i));
    EXPECT_EQ((*p)[0], expected[i][0]);
    EXPECT_EQ((*p)[1], expected[i][1]);
    EXPECT_EQ((*p)[2], 0.0);
  }
  // An over-long line is one line: its tail is no point of its own. A
  // byte-order mark does not cost the first point.
  const std::string longLine = "remark" + std::string(505, ' ') + "598000.0 0.0 0.0";
  WriteAll(dir.File("long.txt"),
           "\xEF\xBB\xBF"
           "1 2 3\r\n" +
               longLine + "\r\n4 5 6\r\n");
  DT_Nodeliste read(1);
  ASSERT_EQ(console::ReadPointFile(dir.File("long.txt").c_str(), &read, &openFailed), 1);
  ASSERT_EQ(read.Antall(), 2);
  EXPECT_EQ((*static_cast<CqSporopPoint*>(read.GetIndex(0)))[0], 1.0);
  EXPECT_EQ((*static_cast<CqSporopPoint*>(read.GetIndex(1)))[0], 4.0);
  // An empty file is a successful read of no points. Only a file that cannot be opened returns 0
  // and sets the flag.
  WriteAll(dir.File("empty.txt"), "");
  DT_Nodeliste none(1);
  EXPECT_EQ(console::ReadPointFile(dir.File("empty.txt").c_str(), &none, &openFailed), 1);
  EXPECT_EQ(none.Antall(), 0);
  EXPECT_EQ(console::ReadPointFile(dir.File("missing.txt").c_str(), &none, &openFailed), 0);
  EXPECT_TRUE(openFailed);
}

// The text file is checked before the point file, so no arguments are needed. The message box is
// the only sign, and the output holds just the starting line.
TEST(ConsoleRun, MissingTextFileEndsWithCodeTwo) {
  ConsoleFolder folder({}, false);
  testsupport::CaptureMessageBox boxes;
  ConsoleRun run = RunConsole(folder, {});
  EXPECT_EQ(run.exitCode, console::kExitNoTextFile);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Missing format file:\n" + folder.dir.File("UKzolk.txt"));
  EXPECT_EQ(run.out, "TORVO Calculation Console: Starting...\n");
}

// These failures still exit with code 0. The log opens with "Entering tmain()" and closes with an
// empty line.
TEST(ConsoleRun, FailuresPrintTheirLinesAndEndWithCodeZero) {
  ConsoleFolder folder({});
  // No arguments: the empty point-file name cannot be opened.
  ConsoleRun none = RunConsole(folder, {});
  EXPECT_EQ(none.exitCode, console::kExitDone);
  EXPECT_EQ(
      none.out,
      "TORVO Calculation Console: Starting...\nFatal Error: Could not open input data file\n");
  EXPECT_TRUE(Has(none.log, "Fatal Error: Could not open input data file"));
  EXPECT_EQ(none.log.back(), "");
  EXPECT_EQ(none.log.front(), "Entering tmain()");

  // A point file but no plug-in in the folder.
  WriteAll(folder.dir.File("points.txt"), "0 0 0\n1 0 0\n");
  ConsoleRun noPlugin =
      RunConsole(folder, {folder.dir.File("points.txt"), folder.dir.File("result.txt")});
  EXPECT_EQ(noPlugin.exitCode, console::kExitDone);
  EXPECT_EQ(noPlugin.out,
            "TORVO Calculation Console: Starting...\nFatal Error: Failed getting calc plugins\n");
  EXPECT_TRUE(Has(noPlugin.log, "Number of points:2"));
  EXPECT_TRUE(Has(noPlugin.log, "DONE"));
  EXPECT_FALSE(platform::PathExists(folder.dir.File("result.txt").c_str()));
}

// The sorter's failure code is logged as it stands. The run stops before the plug-in is reached
// and writes no result file.
TEST(ConsoleRun, PointsThatCannotBeSortedEndWithCodeThreeAndNoResult) {
  ConsoleFolder folder({TESSMAR_RECORDING_PLUGIN});
  // Scattered points: the walk through them is taken back past its start.
  WriteAll(folder.dir.File("points.txt"),
           "17 12 0\n9 4 0\n20 13 0\n7 17 0\n18 19 0\n8 19 0\n19 11 0\n");
  ConsoleRun run =
      RunConsole(folder, {folder.dir.File("points.txt"), folder.dir.File("result.txt")});
  EXPECT_EQ(run.exitCode, console::kExitSortFailed);
  EXPECT_EQ(run.out,
            "TORVO Calculation Console: Starting...\nFatal Error: Sorting points failed\n");
  EXPECT_TRUE(Has(run.log, "Sorting points failed with code -4"))
      << ::testing::PrintToString(run.log);
  EXPECT_TRUE(Has(run.log, "Fatal Error: Sorting points failed"));
  EXPECT_FALSE(Has(run.log, "Analyzing..."));
  EXPECT_EQ(run.log.back(), "");
  EXPECT_FALSE(platform::PathExists(folder.dir.File("result.txt").c_str()));
}

// A survey of more points than the fit takes ends at once, before the sort:
// the fit would take the first points and leave the rest of the track out
// without a word. At the limit the survey goes on to the plug-in.
TEST(ConsoleRun, ASurveyLargerThanTheFitTakesEndsAtOnceWithCodeFour) {
  ConsoleFolder folder({TESSMAR_RECORDING_PLUGIN});
  const int most = console::MostPointsOfTheFit();
  // The refusal text checked below is written for this limit.
  ASSERT_EQ(most, 19999);
  testsupport::SurveyOptions options;
  // One metre spacing on a track most + 1 metres long gives more than most points; the ASSERT_GT
  // makes sure of it.
  options.spacing = 1.0;
  options.noise = 0.002;
  const std::vector<testsupport::SurveyPoint> survey =
      testsupport::GenerateSurvey(testsupport::SCurves(most + 1.0), options);
  ASSERT_GT(survey.size(), static_cast<std::size_t>(most));
  std::string atLimit;
  for (int i = 0; i < most; ++i)
    atLimit += platform::FormatString("%.3f %.3f 0\n", survey[i].x, survey[i].y);
  const std::string overLimit =
      atLimit + platform::FormatString("%.3f %.3f 0\n", survey[most].x, survey[most].y);
  const std::string points = folder.dir.File("points.txt"), result = folder.dir.File("result.txt");
  WriteAll(points, overLimit);
  // A result file already there shows that a refused run leaves it as it was.
  WriteAll(result, "old result");

  ConsoleRun run = RunConsole(folder, {points, result});
  const std::string refusal =
      "Fatal Error: The survey has 20000 points; the fit takes at most 19999";
  EXPECT_EQ(run.exitCode, console::kExitTooManyPoints);
  EXPECT_EQ(run.out, "TORVO Calculation Console: Starting...\n" + refusal + "\n");
  EXPECT_TRUE(Has(run.log, "Number of points:20000"));
  EXPECT_TRUE(Has(run.log, refusal)) << ::testing::PrintToString(run.log);
  EXPECT_FALSE(Has(run.log, "Sorting points..."));
  EXPECT_FALSE(Has(run.log, "Analyzing..."));
  EXPECT_EQ(run.log.back(), "");
  EXPECT_EQ(ReadAll(result), "old result");

  // Exactly most points: this run is not refused, and the newest recording plug-in receives all of
  // them.
  WriteAll(points, atLimit);
  run = RunConsole(folder, {points, result});
  EXPECT_EQ(run.exitCode, console::kExitDone);
  EXPECT_TRUE(Has(run.log, "Analyzing...")) << ::testing::PrintToString(run.log);
  ASSERT_NE(Recorder(), nullptr);
  EXPECT_EQ(Recorder()->points, most);
}

TEST(ConsoleRun, TheFirstPluginGetsTheParametersAndTheEngineResultIsWritten) {
  ConsoleFolder folder({TESSMAR_RECORDING_PLUGIN, TESSMAR_NAMELESS_MODULE});
  WriteAll(folder.dir.File("points.txt"), "0 0 5\n50 0 5\n100 0 5\n");
  WriteAll(folder.dir.File("result.txt"), "old result");
  // Taken before the runs, to show at the end that loading the plug-ins does not change the
  // current folder.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);

  // The plug-in is loaded by the run, so its records are set through a
  // first run over an empty file.
  WriteAll(folder.dir.File("empty.txt"), "");
  // The result from this run is not looked at; the run only loads the plug-in and shows that it
  // receives zero points.
  RunConsole(folder, {folder.dir.File("empty.txt"), folder.dir.File("unused.txt")});
  RecordedCall* recorded = Recorder();
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->points, 0);  // an empty point list still goes to the plug-in
  recorded->records = StraightRecords();

  // 12 iterations, 0.5 tolerance, 20 minimum straight length, 300 radius limit and mode 1, which
  // the plug-in receives as silent.
  ConsoleRun run = RunConsole(folder, {folder.dir.File("points.txt"), folder.dir.File("result.txt"),
                                       "12", "0.5", "20", "300", "1"});
  EXPECT_EQ(run.exitCode, console::kExitDone);
  EXPECT_EQ(run.out, "TORVO Calculation Console: Starting...\n");
  EXPECT_TRUE(Has(run.log, "Writing result...")) << ::testing::PrintToString(run.log);
  EXPECT_EQ(recorded->iterations, 12);
  EXPECT_EQ(recorded->tolerance, 0.5);
  EXPECT_EQ(recorded->minStraight, 20.0);
  EXPECT_EQ(recorded->radiusLimit, 300.0);
  EXPECT_EQ(recorded->units, 1);
  EXPECT_EQ(recorded->silent, 1);
  ASSERT_EQ(recorded->points, 3);
  // The z of the first point: 5 in the file, 0 when given to the plug-in.
  EXPECT_EQ(recorded->xyz[2], 0.0);  // heights are dropped

  // Two records of the one element, joined by a line break (written in text
  // mode: CR LF), none after the last.
  const std::string result = ReadAll(folder.dir.File("result.txt"));
  const std::size_t lineEnd = result.find("\r\n");
  ASSERT_NE(lineEnd, std::string::npos) << result;
  // Exactly one line feed, inside the CR LF between the two records, means there is no break after
  // the last record.
  EXPECT_EQ(std::count(result.begin(), result.end(), '\n'), 1) << result;
  EXPECT_NE(result.back(), '\n');
  std::vector<std::string> records = {result.substr(0, lineEnd), result.substr(lineEnd + 2)};
  // The driver stores each record with the code of a kept result, "11";
  // the reader takes records as the engine sends them.
  for (std::string& r : records) {
    ASSERT_EQ(r.substr(0, 2), "11");
    // "11" becomes "10" before the result reader sees the record.
    r[1] = '0';
  }
  std::vector<testsupport::ZolkResultElement> elements;
  std::string why;
  ASSERT_TRUE(testsupport::ReadResultElements(records, elements, &why)) << why;
  ASSERT_EQ(elements.size(), 1u);
  // The held straight runs from x 1000 to 1100, so the element is 100 m long.
  EXPECT_NEAR(elements[0].s1 - elements[0].s0, 100.0, 1e-3);

  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(cwd, after);
}

// A result file that cannot be written is a fatal error on the output, as
// the others are; the run still ends with code 0, and an old result stays.
TEST(ConsoleRun, AResultFileThatCannotBeWrittenIsSaidOnTheOutput) {
  ConsoleFolder folder({TESSMAR_RECORDING_PLUGIN});
  WriteAll(folder.dir.File("points.txt"), "0 0 0\n");
  // This run only loads the plug-in, so its records can be set for the cases below.
  RunConsole(folder, {folder.dir.File("points.txt"), folder.dir.File("unused.txt")});
  RecordedCall* recorded = Recorder();
  ASSERT_NE(recorded, nullptr);
  recorded->records = StraightRecords();
  WriteAll(folder.dir.File("old.txt"), "old result");
  struct Case {
    const char* what;
    std::string result;
    bool diskFull;
  };
  const Case cases[] = {
      {"a folder that does not exist", folder.dir.File("missing/result.txt"), false},
      {"a full disk", folder.dir.File("old.txt"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleRun run;
    {
      // Writes fail only while fullDisk is in scope, which is this one run.
      std::optional<testsupport::FailingWrites> fullDisk;
      if (c.diskFull) fullDisk.emplace();
      run = RunConsole(folder, {folder.dir.File("points.txt"), c.result});
    }
    EXPECT_EQ(run.exitCode, console::kExitDone);
    EXPECT_EQ(run.out,
              "TORVO Calculation Console: Starting...\nFatal Error: Could not write resultfile\n");
    const std::vector<std::string> closing = {
        "Writing result...", "Fatal Error: Could not write resultfile", "DONE", ""};
    ASSERT_GE(run.log.size(), closing.size());
    // The last four log lines, in order: the write was tried, failed, and the run closed as usual.
    EXPECT_EQ(std::vector<std::string>(run.log.end() - closing.size(), run.log.end()), closing);
  }
  // The failed write over old.txt left its old contents in place.
  EXPECT_EQ(ReadAll(folder.dir.File("old.txt")), "old result");
}

TEST(ConsoleRun, AFailedCalculationLeavesNoResultFile) {
  ConsoleFolder folder({TESSMAR_RECORDING_PLUGIN});
  WriteAll(folder.dir.File("points.txt"), "0 0 0\n");
  RunConsole(folder, {folder.dir.File("points.txt"), folder.dir.File("unused.txt")});
  RecordedCall* recorded = Recorder();
  ASSERT_NE(recorded, nullptr);
  // Records the engine cannot calculate, so the run logs the calculation failure and writes no
  // file.
  recorded->records = {"garbage"};
  ConsoleRun run =
      RunConsole(folder, {folder.dir.File("points.txt"), folder.dir.File("result.txt")});
  EXPECT_EQ(run.exitCode, console::kExitDone);
  EXPECT_TRUE(Has(run.log, "Fatal Error: ZOLK Calculation failed"));
  EXPECT_FALSE(platform::PathExists(folder.dir.File("result.txt").c_str()));
}

TEST(ConsoleSample, TheShippedSurveyIsItsGeneratorsOutput) {
  EXPECT_EQ(ReadAll(std::string(TESSMAR_TESTDATA_DIR) + "/sample/survey.txt"),
            console_testing::SampleSurveyText());
}

// The program beside its real plug-ins and numbered texts, on generated
// surveys: the result records describe a continuous alignment.
TEST(ConsoleEndToEnd, GeneratedSurveysGiveContinuousAlignments) {
  struct Case {
    const char* name;
    testsupport::TrackDesign design;
    double offsetX, offsetY;
  } cases[] = {
      {"sample", console_testing::SampleSurveyDesign(), 0, 0},
      {"arc with transitions", testsupport::StraightArcStraight(500.0, 200.0, 300.0, 70.0), 0, 0},
      {"S-bend far from the origin", testsupport::SBend(700.0, 150.0, 200.0, 60.0), 6500000.0,
       600000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    testsupport::SurveyOptions options = console_testing::SampleSurveyOptions();
    // One case is moved far from the origin to exercise coordinates as large as national-grid
    // ones.
    options.offset_x = c.offsetX;
    options.offset_y = c.offsetY;
    std::string text;
    for (const auto& p : testsupport::GenerateSurvey(c.design, options))
      text += platform::FormatString("%.3f %.3f %.3f\n", p.x, p.y, p.z);
    WriteAll(dir.File("points.txt"), text);
    console::Environment e;
    e.executablePath = TESSMAR_CONSOLE_PROGRAM;
    char* buffer = nullptr;
    std::size_t size = 0;
    e.out = open_memstream(&buffer, &size);
    // Iterations 3, tolerance 5.0, minimum straight 50.0, radius limit 1000.0, mode 1. The two
    // file names are filled in below.
    const char* argv[] = {"RealignConsole", nullptr, nullptr, "3", "5.0", "50.0", "1000.0", "1"};
    const std::string points = dir.File("points.txt"), result = dir.File("result.txt");
    argv[1] = points.c_str();
    argv[2] = result.c_str();
    EXPECT_EQ(console::Run(8, argv, e), console::kExitDone);
    std::fclose(e.out);
    std::free(buffer);
    const std::string written = ReadAll(result);
    ASSERT_FALSE(written.empty());
    std::vector<std::string> records;
    std::stringstream lines(written);
    // The file is written with CR LF, and getline leaves the CR, so it is removed first.
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      line[1] = '0';  // stored as a kept result, "11"
      records.push_back(line);
    }
    std::vector<testsupport::ZolkResultElement> elements;
    std::string why;
    ASSERT_TRUE(testsupport::ReadResultElements(records, elements, &why)) << why;
    EXPECT_GE(elements.size(), 3u);
    EXPECT_TRUE(testsupport::CheckAlignment(elements));
  }
}

TEST(ConsolePlugins, AllPluginsStayLoadedOnlyTheFirstIsCalledAndOthersAreUnloaded) {
  ConsoleFolder folder({TESSMAR_NAMELESS_MODULE});
  // Modules are loaded in name order, so a_first is accepted before b_second and is the one that
  // is run.
  CopyFile(TESSMAR_RECORDING_PLUGIN, folder.dir.File("Plugins/a_first.so"));
  CopyFile(TESSMAR_RECORDING_PLUGIN, folder.dir.File("Plugins/b_second.so"));
  WriteAll(folder.dir.File("points.txt"), "0 0 0\n");
  const std::size_t before = console::LoadedPlugins().size();
  RunConsole(folder, {folder.dir.File("points.txt"), folder.dir.File("result.txt")});
  // The module without the name functions was unloaded again.
  ASSERT_EQ(console::LoadedPlugins().size(), before + 2);
  auto recorded = [](void* module) {
    return reinterpret_cast<RecordedCallFn>(platform::ModuleSymbol(module, kRecordedCall))();
  };
  // The first copy was called once; the second is loaded but was never called.
  EXPECT_EQ(recorded(console::LoadedPlugins()[before])->calls, 1);
  EXPECT_EQ(recorded(console::LoadedPlugins()[before + 1])->calls, 0);
}
