// Runs of the straights-and-radii engine on several threads: each thread
// has storage and a current engine object of its own, and a run gives the
// same lines whichever run its thread made before.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <fitting/testing/torvo_feeder.h>
#include <testsupport/survey_generator.h>
#include "torvo_engine.h"

namespace {

using testsupport::TorvoFeeder;
using testsupport::TorvoPoint;

std::vector<TorvoPoint> Generated(const testsupport::TrackDesign& design, double offsetX,
                                  double offsetY, uint32_t seed) {
  testsupport::SurveyOptions o;
  o.spacing = 5.0;
  o.noise = 0.003;
  o.seed = seed;
  o.offset_x = offsetX;
  o.offset_y = offsetY;
  std::vector<TorvoPoint> points;
  for (const auto& p : testsupport::GenerateSurvey(design, o)) points.push_back({p.x, p.y, p.z});
  return points;
}

struct Outcome {
  TorvoFeeder::Result result;
  std::vector<std::string> lines;
};

// Runs the engine over points with the series' arguments on the calling
// thread, through a feeder made on it.
Outcome RunOnThisThread(const std::vector<TorvoPoint>& points, double tolerance) {
  TorvoFeeder feeder;
  feeder.points = points;
  Outcome o;
  o.result = feeder.Run(1, 50.0, tolerance, 500.0);
  o.lines = feeder.lines;
  return o;
}

// The survey begins with three points measured on one spot: the first
// window of the run (points 1 to 3) fixes no line. Its straight runs to the
// line of the fit before it; in a run of its own that is no line at all
// (intercept and slope 0), and so it must be after any other run.
TEST(TorvoRunThreads, ARunStartsFromNoLineWhateverRunCameBefore) {
  std::vector<TorvoPoint> spot =
      Generated(testsupport::StraightArcStraight(400.0, 150.0, 250.0, 0.0), 1000.0, 2000.0, 5);
  spot.insert(spot.begin(), 2, spot.front());
  const std::vector<TorvoPoint> other =
      Generated(testsupport::SBend(300.0, 120.0, 200.0, 0.0), 5000.0, -3000.0, 9);

  Outcome alone;
  std::thread([&] { alone = RunOnThisThread(spot, 0.05); }).join();
  ASSERT_FALSE(alone.lines.empty());
  Outcome afterAnother;
  std::thread([&] {
    RunOnThisThread(other, 0.05);
    afterAnother = RunOnThisThread(spot, 0.05);
  }).join();
  EXPECT_EQ(afterAnother.result.status, alone.result.status);
  EXPECT_EQ(afterAnother.result.count, alone.result.count);
  EXPECT_EQ(afterAnother.lines, alone.lines);
}

// Threads that each run a series of surveys, in their own orders, get every
// survey's lines as a run of its own gives them.
TEST(TorvoRunThreads, RunsOnSeveralThreadsGiveTheirOwnLines) {
  const std::vector<std::vector<TorvoPoint>> surveys = {
      Generated(testsupport::StraightArcStraight(450.0, 180.0, 250.0, 70.0), 0, 0, 3),
      Generated(testsupport::SBend(600.0, 150.0, 200.0, 60.0), 0, 0, 4),
      Generated(testsupport::SBend(800.0, 200.0, 250.0, 70.0), 6600000.0, 600000.0, 5),
  };
  const double tolerances[] = {0.02, 0.5, 3.0};
  std::vector<Outcome> expected;
  for (const auto& s : surveys)
    for (double tolerance : tolerances) {
      Outcome o;
      std::thread([&] { o = RunOnThisThread(s, tolerance); }).join();
      expected.push_back(o);
    }
  constexpr int kThreads = 4;
  std::vector<std::vector<size_t>> mismatches(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (size_t j = 0; j < expected.size(); ++j) {
        const size_t k =
            t % 2 ? (j + static_cast<size_t>(t)) % expected.size() : expected.size() - 1 - j;
        const Outcome o = RunOnThisThread(surveys[k / 3], tolerances[k % 3]);
        if (o.lines != expected[k].lines || o.result.count != expected[k].result.count ||
            o.result.status != expected[k].result.status)
          mismatches[static_cast<size_t>(t)].push_back(k);
      }
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    EXPECT_TRUE(mismatches[static_cast<size_t>(t)].empty())
        << "run " << mismatches[static_cast<size_t>(t)].front();
  }
}

// A series of tolerances run side by side, each thread taking every fourth
// run in growing tolerance, twice over on the same points: the runs go on
// from each other's searches and give the lines of the plain search.
TEST(TorvoRunThreads, SeriesSideBySideGiveThePlainSearchesLines) {
  const std::vector<TorvoPoint> survey =
      Generated(testsupport::SBend(900.0, 150.0, 220.0, 60.0), 600000.0, 6500000.0, 7);
  std::vector<double> tolerances;
  for (int i = 1; i <= 16; ++i) tolerances.push_back(0.004 * i * i);
  std::vector<Outcome> expected(tolerances.size());
  std::thread([&] {
    fitting::TorvoStore().plainSearch = true;
    for (size_t i = 0; i < tolerances.size(); ++i)
      expected[i] = RunOnThisThread(survey, tolerances[i]);
    fitting::TorvoStore().plainSearch = false;
  }).join();
  constexpr size_t kThreads = 4;
  for (int series = 0; series < 2; ++series) {
    std::vector<Outcome> outcomes(tolerances.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (size_t i = t; i < tolerances.size(); i += kThreads)
          outcomes[i] = RunOnThisThread(survey, tolerances[i]);
      });
    for (std::thread& th : threads) th.join();
    for (size_t i = 0; i < tolerances.size(); ++i) {
      SCOPED_TRACE("series " + std::to_string(series) + ", run " + std::to_string(i));
      EXPECT_EQ(outcomes[i].result.status, expected[i].result.status);
      EXPECT_EQ(outcomes[i].lines, expected[i].lines);
    }
  }
}

}  // namespace
