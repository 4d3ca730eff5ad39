// The debugger-output trace routine and the stopwatch.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include <platform/clock.h>
#include <survey/CPerfTimer.h>
#include <survey/TraceDebug.h>
#include <testsupport/capture_trace.h>

namespace {

// A text of exactly 1024 characters passes whole. One character more cuts it to 1024 and appends "
// [Truncated]". Printf-style arguments are formatted as usual.
TEST(TraceDebug, LongTextsAreCutAndMarked) {
  testsupport::CaptureTrace trace;
  const std::string exact(1024, 'a');
  const std::string longer = std::string(1024, 'b') + "c";
  TraceDebug("%s", exact.c_str());
  TraceDebug("%s", longer.c_str());
  TraceDebug("[Class::Op] %d %.3f", 7, 1.5);
  ASSERT_EQ(trace.Lines().size(), 3u);
  EXPECT_EQ(trace.Lines()[0], exact);
  EXPECT_EQ(trace.Lines()[1], std::string(1024, 'b') + " [Truncated]");
  EXPECT_EQ(trace.Lines()[2], "[Class::Op] 7 1.500");

  // Each switch call returns the value just passed. While the switch is 0, nothing reaches the
  // capture.
  EXPECT_EQ(TraceDebugSwitch(0), 0);
  TraceDebug("not sent");
  EXPECT_EQ(TraceDebugSwitch(1), 1);
  EXPECT_EQ(trace.Lines().size(), 3u);
}

// A counter the test moves by hand.
class PinnedCounter {
 public:
  // Swaps in a fixed counter and frequency and keeps the previous sources for the destructor to
  // restore. ForgetCalibration follows every swap so CPerfTimer reads the source now in place.
  explicit PinnedCounter(int64_t frequency) {
    counter_ = platform::SetPerformanceCounterSource([this] { return now; });
    frequency_ = platform::SetPerformanceFrequencySource([frequency] { return frequency; });
    CPerfTimer::ForgetCalibration();
  }
  ~PinnedCounter() {
    platform::SetPerformanceCounterSource(std::move(counter_));
    platform::SetPerformanceFrequencySource(std::move(frequency_));
    CPerfTimer::ForgetCalibration();
  }
  // Read by the counter lambda on every query. Tests advance it by hand.
  int64_t now = 1000;

 private:
  platform::CounterSource counter_;
  platform::CounterSource frequency_;
};

// At a frequency of 1000 each count is 1 ms. A second Stop changes nothing and stopped time is not
// counted. Start(0) resumes from 600 to 700, while Start(1) restarts from zero. The copy keeps its
// own running total of 750 until it is assigned.
TEST(PerfTimer, ResumesResetsAndKeepsRunningWhenRead) {
  PinnedCounter clock(1000);
  CPerfTimer timer(0);
  EXPECT_EQ(timer.ElapsedMilliseconds(), 0.0);
  timer.Start(0);
  clock.now += 500;
  EXPECT_EQ(timer.ElapsedMilliseconds(), 500.0);
  clock.now += 100;
  EXPECT_EQ(timer.ElapsedMilliseconds(), 600.0);
  timer.Stop();
  clock.now += 1000;
  timer.Stop();
  EXPECT_EQ(timer.ElapsedMilliseconds(), 600.0);
  timer.Start(0);
  clock.now += 100;
  EXPECT_EQ(timer.ElapsedMilliseconds(), 700.0);
  CPerfTimer copy(timer);
  timer.Start(1);
  clock.now += 50;
  EXPECT_EQ(timer.ElapsedMilliseconds(), 50.0);
  EXPECT_EQ(copy.ElapsedMilliseconds(), 750.0);
  copy = timer;
  EXPECT_EQ(copy.ElapsedMilliseconds(), 50.0);
}

// A frequency of 0 is used as 1, so 3 counts read as 3 seconds, or 3000 ms.
TEST(PerfTimer, FrequencyZeroIsTakenAsOne) {
  PinnedCounter clock(0);
  CPerfTimer timer(1);
  clock.now += 3;
  EXPECT_EQ(timer.ElapsedMilliseconds(), 3000.0);
}

// The real counter is only checked to not go backwards.
TEST(PerfTimer, SystemCounterMeasuresSomething) {
  CPerfTimer timer(1);
  const double first = timer.ElapsedMilliseconds();
  volatile double sink = 0.0;
  for (int i = 0; i < 100000; ++i) sink = sink + i;
  EXPECT_GE(timer.ElapsedMilliseconds(), first);
}

}  // namespace
