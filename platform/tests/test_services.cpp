// Message boxes, file dialogs, trace, the pinned clock and text conversion.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include <platform/clock.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/textconv.h>
#include <platform/trace.h>
#include <testsupport/capture_clock.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/capture_trace.h>
#include <testsupport/tempdir.h>

namespace {

using namespace platform;

// DefaultButtonOf picks, among the buttons of the box type, the one that the MB_DEFBUTTONn bits
// name. It falls back to the first button when the index is past the buttons or the type is
// unknown. For example, MB_YESNO has two buttons, so MB_DEFBUTTON3 gives IDYES.
TEST(MessageBox, DefaultButtonPerTypeAndDefButton) {
  struct Case {
    unsigned flags;
    int answer;
  } const cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // past the buttons: the first
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_ICONWARNING, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},
      {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_RETRYCANCEL | 0x300, IDRETRY},
      {0x6, IDOK},  // a type this layer does not know
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultButtonOf(c.flags), c.answer) << std::hex << c.flags;
}

TEST(MessageBox, HeadlessDefaultWritesToStandardErrorAndTakesDefault) {
  // Capture starts before both calls so that the output of both boxes lands in err.
  testing::internal::CaptureStderr();
  const int answer = MessageBox(
      "Kurve L\xF8"
      "ft",
      "Tessmar", MB_YESNO | MB_DEFBUTTON2);
  // A null text and caption must still take the headless path and answer with the default button
  // of MB_OK.
  const int nulls = MessageBox(nullptr, nullptr, MB_OK);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(nulls, IDOK);
  // Windows-1252 text reaches the terminal as UTF-8.
  EXPECT_NE(err.find("Tessmar"), std::string::npos);
  EXPECT_NE(err.find("Kurve L\xC3\xB8"
                     "ft"),
            std::string::npos);
}

// While CaptureMessageBox lives, it records each box and answers from its script in order. The
// script holds two answers, so the third box gets its default button: IDCANCEL from MB_DEFBUTTON3
// on a yes/no/cancel box.
TEST(MessageBox, CapturedHandlerRecordsAndAnswersFromScriptThenRestores) {
  {
    testsupport::CaptureMessageBox boxes;
    boxes.Answer({IDCANCEL, IDNO});
    EXPECT_EQ(MessageBox("first", "cap", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox("second", "cap", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox("third", "cap", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Boxes()[1].text, "second");
    EXPECT_EQ(boxes.Last().caption, "cap");
    EXPECT_EQ(boxes.Last().flags, MB_YESNOCANCEL | MB_DEFBUTTON3);
    // Saw matches a substring of any recorded text: "irs" is inside "first".
    EXPECT_TRUE(boxes.Saw("irs"));
  }
  // Back to the headless default.
  testing::internal::CaptureStderr();
  // Button 2 of an OK/Cancel box is IDCANCEL, and the text shows up on standard error again, so
  // the capture's handler is gone.
  EXPECT_EQ(MessageBox("after", "cap", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("after"), std::string::npos);

  // A handler that shows a box itself does not deadlock.
  MessageBoxHandler old = SetMessageBoxHandler([](const char*, const char*, unsigned flags) {
    // depth lets only the outermost call open a nested capture and show a box. While the inner
    // capture lives, it takes the nested box, and the counter keeps any re-entry from nesting
    // again.
    static int depth = 0;
    if (depth++ == 0) {
      testsupport::CaptureMessageBox inner;
      MessageBox("nested", "", MB_OK);
    }
    --depth;
    return DefaultButtonOf(flags);
  });
  // The outer box returns DefaultButtonOf(MB_YESNO), which is IDYES, after the nested box has
  // returned.
  EXPECT_EQ(MessageBox("outer", "", MB_YESNO), IDYES);
  // Putting the old handler back keeps the headless default for later tests.
  SetMessageBoxHandler(old);
}

// The headless FileDialog returns false and leaves path as it was. CaptureFileDialog answers from
// a script of choices and cancels. It records every request, and it cancels once the script is
// used up.
TEST(FileDialog, HeadlessCancelsAndCaptureAnswers) {
  FileDialogRequest r;
  r.title = "Open survey";
  std::string path = "unchanged";
  EXPECT_FALSE(FileDialog(r, path));
  EXPECT_EQ(path, "unchanged");

  testsupport::CaptureFileDialog dialogs;
  // The script runs in order: the first call gets this path and the second is cancelled.
  dialogs.Choose("C:\\data\\track.txt");
  dialogs.Cancel();
  EXPECT_TRUE(FileDialog(r, path));
  EXPECT_EQ(path, "C:\\data\\track.txt");
  EXPECT_FALSE(FileDialog(r, path));
  EXPECT_FALSE(FileDialog(r, path));  // script used up: cancel
  // All three calls are recorded, including the one past the end of the script.
  ASSERT_EQ(dialogs.Requests().size(), 3u);
  EXPECT_EQ(dialogs.Requests()[0].title, "Open survey");
}

// Headless, ViewFile names the path in trace and in a message box, keeping spaces and the
// semicolon as plain text. Once a viewer handler is installed, only that handler gets the path and
// no box is shown.
TEST(FileViewer, HeadlessNamesTheFileAndAHandlerTakesOver) {
  {
    testsupport::CaptureTrace trace;
    testsupport::CaptureMessageBox boxes;
    ViewFile("/tmp/report name;rm -rf x.RES");
    EXPECT_TRUE(trace.Saw("/tmp/report name;rm -rf x.RES"));
    EXPECT_TRUE(boxes.Saw("/tmp/report name;rm -rf x.RES"));
  }
  std::string seen;
  FileViewerHandler old = SetFileViewerHandler([&seen](const char* path) { seen = path; });
  testsupport::CaptureMessageBox boxes;
  ViewFile("report.RES");
  EXPECT_EQ(seen, "report.RES");
  // A null path reaches the handler as an empty string.
  ViewFile(nullptr);
  EXPECT_EQ(seen, "");
  EXPECT_TRUE(boxes.Boxes().empty());
  SetFileViewerHandler(old);
}

// Headless OpenAddress and ShowHelpFile report their target through trace and a message box and
// still answer true, even for null input. The help box appends the topic number in parentheses.
TEST(AddressAndHelpFile, HeadlessNamesThemAndAnswersTrue) {
  testsupport::CaptureTrace trace;
  testsupport::CaptureMessageBox boxes;
  EXPECT_TRUE(OpenAddress("https://help.example/doku.php/en:ts:start"));
  EXPECT_TRUE(trace.Saw("https://help.example/doku.php/en:ts:start"));
  EXPECT_TRUE(boxes.Saw("https://help.example/doku.php/en:ts:start"));
  EXPECT_TRUE(ShowHelpFile("/opt/t/Help/Eng/Rail.chm", 7));
  EXPECT_TRUE(trace.Saw("/opt/t/Help/Eng/Rail.chm"));
  EXPECT_TRUE(boxes.Saw("/opt/t/Help/Eng/Rail.chm (topic 7)"));
  EXPECT_TRUE(OpenAddress(nullptr));
  EXPECT_TRUE(ShowHelpFile(nullptr, 0));
}

// The capture objects replace the address and help handlers. Their scripted answers come back in
// order, and true follows once the script is used up. Every request is recorded and no message box
// appears.
TEST(AddressAndHelpFile, HandlersTakeOverAndTheirAnswerCounts) {
  testsupport::CaptureOpenAddress addresses;
  testsupport::CaptureHelpFile helpFiles;
  testsupport::CaptureMessageBox boxes;
  addresses.Answer(false);
  EXPECT_FALSE(OpenAddress("https://a.example/x"));
  EXPECT_TRUE(OpenAddress("https://a.example/y"));  // script used up: opened
  helpFiles.Answer(false);
  EXPECT_FALSE(ShowHelpFile("a.chm", 3));
  EXPECT_TRUE(ShowHelpFile("b.chm", 0));
  ASSERT_EQ(addresses.Addresses().size(), 2u);
  EXPECT_EQ(addresses.Addresses()[1], "https://a.example/y");
  ASSERT_EQ(helpFiles.Requests().size(), 2u);
  EXPECT_EQ(helpFiles.Requests()[0].file, "a.chm");
  EXPECT_EQ(helpFiles.Requests()[0].topic, 3);
  EXPECT_EQ(helpFiles.Requests()[1].topic, 0);
  EXPECT_TRUE(boxes.Boxes().empty());
}

// Clears TESSMAR_TRACE before each test and restores or removes it afterwards, so results do not
// depend on the environment the tests run in.
class TraceTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* t = std::getenv("TESSMAR_TRACE");
    had_ = t != nullptr;
    // The pointer from getenv may not survive the unsetenv below, so its text is copied into old_
    // first.
    if (had_) old_ = t;
    unsetenv("TESSMAR_TRACE");
  }
  void TearDown() override {
    if (had_)
      setenv("TESSMAR_TRACE", old_.c_str(), 1);
    else
      unsetenv("TESSMAR_TRACE");
  }
  // had_ tells an unset variable apart from one that is set to empty text.
  bool had_ = false;
  std::string old_;
};

// With neither the variable nor a sink, tracing is off. A CaptureTrace sink turns it on and stores
// one line per call. A trailing CR/LF is removed, and a null pointer becomes an empty line.
// Formatted text is cut to 1023 characters, so 2000 'z' come out as 1023.
TEST_F(TraceTest, OffByDefaultCapturedBySink) {
  EXPECT_FALSE(TraceEnabled());
  Trace("lost");  // goes nowhere, harmlessly
  testsupport::CaptureTrace trace;
  EXPECT_TRUE(TraceEnabled());
  Trace("one\r\n");
  Trace(nullptr);
  TraceF("km %.3f of %s", 12.5, "L1");
  const std::string big(2000, 'z');
  TraceF("%s", big.c_str());
  ASSERT_EQ(trace.Lines().size(), 4u);
  EXPECT_EQ(trace.Lines()[0], "one");
  EXPECT_EQ(trace.Lines()[1], "");
  EXPECT_EQ(trace.Lines()[2], "km 12.500 of L1");
  EXPECT_EQ(trace.Lines()[3].size(), 1023u);
  // Saw searches inside lines: "12.5" is part of "km 12.500 of L1".
  EXPECT_TRUE(trace.Saw("12.5"));
}

// When TESSMAR_TRACE names a file, each Trace or TraceF call appends one line ending in "\n". A
// sink installed on top takes the lines instead, and the file gets lines again once the sink is
// gone.
TEST_F(TraceTest, AppendsToFileNamedByEnvironment) {
  testsupport::TempDir dir;
  const std::string file = dir.File("trace.log");
  setenv("TESSMAR_TRACE", file.c_str(), 1);
  EXPECT_TRUE(TraceEnabled());
  Trace("first");
  TraceF("second %d", 2);
  std::FILE* f = OpenFile(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[64] = {};
  // At most 63 bytes are read, and n sets the string length, so the comparison does not depend on
  // the zeroed buffer.
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n), "first\nsecond 2\n");
  {
    // A sink takes the lines from the file while it is installed.
    testsupport::CaptureTrace trace;
    Trace("captured");
    EXPECT_EQ(trace.Lines().size(), 1u);
  }
  Trace("third");
  f = OpenFile(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  const size_t m = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  // "captured" is missing from the file because the sink took it.
  EXPECT_EQ(std::string(buf, m), "first\nsecond 2\nthird\n");
}

// The date, user name and product version come from the system unless a CaptureClock pins them.
// While it lives, it answers from the pinned DateTime and strings, and Set replaces the date.
// After it is destroyed, the system values are back.
TEST(Clock, PinnedSourcesAndSystemDefaults) {
  const DateTime now = CurrentDateTime();
  EXPECT_GE(now.year, 2020);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_FALSE(ProductVersion().empty());
  // The real user name is kept so it can be compared once the pin is gone.
  const std::string user = CurrentUserName();
  {
    DateTime pinned;
    pinned.year = 2003;
    pinned.month = 7;
    pinned.day = 14;
    pinned.hour = 9;
    testsupport::CaptureClock clock(pinned, "surveyor", "4.2");
    EXPECT_EQ(CurrentDateTime().year, 2003);
    EXPECT_EQ(CurrentDateTime().day, 14);
    EXPECT_EQ(CurrentUserName(), "surveyor");
    EXPECT_EQ(ProductVersion(), "4.2");
    pinned.year = 2004;
    clock.Set(pinned);
    EXPECT_EQ(CurrentDateTime().year, 2004);
  }
  EXPECT_GE(CurrentDateTime().year, 2020);
  EXPECT_EQ(CurrentUserName(), user);
}

// The offset comes from the zone the local clock is read in, minutes and
// sign included, and a pinned source carries its own.
TEST(Clock, LocalOffsetFromUtcInMinutes) {
  const char* old = std::getenv("TZ");
  // The getenv text is copied because the setenv calls below may invalidate old.
  const std::string saved = old ? old : "";
  const struct {
    const char* zone;
    int minutes;
  } cases[] = {{"UTC0", 0}, {"XST-1", 60}, {"YST+5:30", -330}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    setenv("TZ", c.zone, 1);
    // tzset makes the C library read TZ again. In POSIX TZ syntax "XST-1" is one hour east of UTC
    // (+60) and "YST+5:30" is five and a half hours west (-330).
    tzset();
    EXPECT_EQ(CurrentDateTime().utcOffsetMinutes, c.minutes);
  }
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // Reading the restored TZ keeps later tests in the original zone.
  tzset();
  DateTime pinned;
  pinned.utcOffsetMinutes = -300;
  // The pinned source reports its own offset whatever TZ says.
  testsupport::CaptureClock clock(pinned);
  EXPECT_EQ(CurrentDateTime().utcOffsetMinutes, -300);
}

TEST(Clock, PerformanceCounterRisesAndCanBePinned) {
  // By default there are 1000000000 ticks per second, so one tick is a nanosecond.
  EXPECT_EQ(PerformanceFrequency(), 1000000000);
  const int64_t a = PerformanceCounter();
  const int64_t b = PerformanceCounter();
  EXPECT_GT(a, 0);
  // GE rather than GT, because two reads can fall on the same tick.
  EXPECT_GE(b, a);

  // Each setter returns the previous source so it can be put back. A zero frequency from a source
  // is passed through unchanged.
  CounterSource previousCounter = SetPerformanceCounterSource([] { return int64_t{42}; });
  CounterSource previousFrequency = SetPerformanceFrequencySource([] { return int64_t{0}; });
  EXPECT_EQ(PerformanceCounter(), 42);
  EXPECT_EQ(PerformanceFrequency(), 0);
  SetPerformanceCounterSource(std::move(previousCounter));
  SetPerformanceFrequencySource(std::move(previousFrequency));
  // After the restore, the real counter continues at or after b.
  EXPECT_GE(PerformanceCounter(), b);
  EXPECT_EQ(PerformanceFrequency(), 1000000000);
}

TEST(TextConv, Windows1252AndUtf8BothWays) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  } const cases[] = {
      {"abc", "abc"},
      {"L\xF8"
       "ft",
       "L\xC3\xB8"
       "ft"},
      {"\x80", "\xE2\x82\xAC"},  // euro sign
      {"\x9F", "\xC5\xB8"},      // Y with diaeresis
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
      {"\x81", "\xC2\x81"},  // undefined: kept as C1 control
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.cp1252;
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.cp1252;
  }
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");    // not in Windows-1252
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");          // cut short
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF", '_'), "__");  // overlong
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");  // surrogate
  std::string all;
  // Every byte from 1 to 255 survives the round trip, including bytes that have no character.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

}  // namespace
