// The progress window drawn as one line on a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <testsupport/scoped_env.h>

#include "progress_terminal.h"
#include "progress_window.h"

namespace {

TEST(ProgressTerminal, LineJoinsCaptionAndTextAndFitsTheWidth) {
  struct Case {
    const char* caption;
    const char* text;
    int columns;
    const char* expected;
  };
  const Case cases[] = {
      {"Calculating [25%]", "Result from iteration: 26\nTolerance:  1.300m", 80,
       "Calculating [25%] Result from iteration: 26 Tolerance: 1.300m"},
      // Cut one short of the width: the terminal never wraps it.
      {"Work [5%]", "a long text that goes on", 21, "Work [5%] a long tex"},
      // Control characters are left out; a narrow terminal counts as 20.
      {"W\x1b[2J", "x\ty\r\n", 3, "W[2J x y"},
      {"", "", 80, ""},
      // Windows-1252 letters are kept as they are (turned into UTF-8 when written).
      {"Beregner", "L\xF8p", 80, "Beregner L\xF8p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(plugins::TerminalProgressLine(c.caption, c.text, c.columns), c.expected);
  }
}

TEST(ProgressTerminal, DrawsOverItsLineAndClearsItAtTheEnd) {
  testsupport::EnvFolder registry{"TESSMAR_REGISTRY_DIR"};  // the window's place is kept there
  std::vector<std::string> written;
  {
    plugins::TerminalProgress terminal([&](const std::string& s) { written.push_back(s); }, 80);
    plugins::CProgressWnd window("Calc");
    window.SetRange(0, 4, 1);
    window.SetText("Analyzing");
    terminal.Draw(window);
    terminal.Draw(window);  // nothing changed: not drawn again
    window.StepIt();
    window.SetText("Run 1");
    terminal.Draw(window);
    window.DestroyWindow();
    terminal.Draw(window);  // no window: nothing
  }                         // the end clears the line
  const std::vector<std::string> expected = {"\r\x1b[KCalc Analyzing", "\r\x1b[KCalc [25%] Run 1",
                                             "\r\x1b[K"};
  EXPECT_EQ(written, expected);
}

// Standard error of a test run is a file or a pipe: nothing is written there.
TEST(ProgressTerminal, NothingIsWrittenWhenStandardErrorIsNoTerminal) {
  testsupport::EnvFolder registry{"TESSMAR_REGISTRY_DIR"};
  testing::internal::CaptureStderr();
  {
    plugins::TerminalProgress terminal;
    plugins::CProgressWnd window("Calc");
    window.SetText("Analyzing");
    terminal.Draw(window);
    terminal.Finish();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
