// The debug-window tracer, and the survey model's trace lines through it.
#include <gtest/gtest.h>

#include <string>

#include <survey/TraceDebug.h>
#include <testsupport/capture_trace.h>

#include <analysis/TraceDebugOut.h>

namespace {

TEST(DebugWindowTracer, SendsWholeTextsAndDropsLongerOnes) {
  testsupport::CaptureTrace trace;
  const std::string exact(1024, 'a');
  const std::string longer(2000, 'b');
  TraceDebugOut("%s", exact.c_str());
  TraceDebugOut("%s", longer.c_str());
  TraceDebugOut("[A::B] %d", 3);
  // The survey model's calls reach the same tracer.
  TraceDebug("%s", longer.c_str());
  TraceDebug("%s", "model");
  ASSERT_EQ(trace.Lines().size(), 3u);
  EXPECT_EQ(trace.Lines()[0], exact);
  EXPECT_EQ(trace.Lines()[1], "[A::B] 3");
  EXPECT_EQ(trace.Lines()[2], "model");

  TraceDebugOutSwitch(0);
  TraceDebugOut("off");
  TraceDebug("off");
  TraceDebugOutSwitch(1);
  EXPECT_EQ(trace.Lines().size(), 3u);
}

TEST(DebugWindowTracer, WithoutViewerNothingHappens) {
  // No sink installed and no trace file: every call returns at once.
  TraceDebugOut("lost %d", 1);
  char text[] = "lost";
  SendToDebugOutWindow(text);
  SUCCEED();
}

}  // namespace
