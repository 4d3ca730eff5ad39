// Root classes, the host API cell, the last-error cell and message routing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <base/Basetypes.h>
#include "test_root_host.h"
#include <testsupport/capture_msgbox.h>
#include <testsupport/host_api.h>
#include <testsupport/tempdir.h>

namespace {

// Reads the host cell with getter code 2 and turns the stored integer back into the interface
// pointer, so tests can compare it with host addresses.
CqBasicAPI* Current() { return reinterpret_cast<CqBasicAPI*>(WINQDS01_GetSystemLong(2)); }

// A host that records what its base class sends to standard output.
class PrintHost : public CqBasicAPI {
 public:
  // Only the print slot is overridden, so the base-class message and error boxes in RootBasicApi
  // reach it and their text collects in out. Null text gives -100, the same as the base class's
  // own slot.
  int API_Printf(const char* text) override {
    if (text == nullptr) return -100;
    out += text;
    return 0;
  }
  // Every printed text joined with no separator, so the tests compare the whole sequence.
  std::string out;
};

// Reads in binary mode so the debug-file test sees the \r\n pair exactly as it was written.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Setter code 3, given the current value, empties the cell. The first API(nullptr) after that
// creates an IO_Enhet, stores it in the cell and returns it.
TEST(RootHostCell, EmptyCellAnswersThroughTheDefaultIOEnhet) {
  HostCellGuard guard;
  // The cell's own value is passed to code 3, which empties the cell. The guard puts the old host
  // back at the end.
  WINQDS01_SetSystemLong(3, WINQDS01_GetSystemLong(2));
  EXPECT_EQ(WINQDS01_GetSystemLong(2), 0);
  EXPECT_EQ(WINQDS01_GetSystemLong(7), 0);  // other codes only read

  HovedObjekt o;
  // API with null installs no host of its own choosing; on an empty cell it makes and installs the
  // default.
  CqBasicAPI* api = o.API(nullptr);
  ASSERT_NE(api, nullptr);
  IO_Enhet* io = dynamic_cast<IO_Enhet*>(api);
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(io->KlasseType(), 1);
  EXPECT_STREQ(io->KlasseNavn(), "IO_Enhet");
  EXPECT_EQ(WINQDS01_GetSystemLong(2), reinterpret_cast<intptr_t>(api));
  // IOEnhet(nullptr) yields the current host only while that host is an IO_Enhet.
  EXPECT_EQ(o.IOEnhet(nullptr), io);

  // A host that is no IO_Enhet has no IO_Enhet slots to offer.
  PrintHost plain;
  o.API(&plain);
  EXPECT_EQ(o.IOEnhet(nullptr), nullptr);
  // The plain host is current, so code 3 with its address empties the cell again.
  WINQDS01_SetSystemLong(3, reinterpret_cast<intptr_t>(&plain));

  // Code 0 of the getter installs the default as well.
  WINQDS01_SetSystemLong(3, WINQDS01_GetSystemLong(2));
  // The default made earlier is reused: code 0 answers with the same address as api, not a new
  // object.
  EXPECT_EQ(WINQDS01_GetSystemLong(0), reinterpret_cast<intptr_t>(api));
}

// In a process that has not asked yet, the cell is empty; the first API
// with NULL installs the default.
TEST(RootHostCellDeathTest, FreshProcessStartsWithAnEmptyCell) {
  // The threadsafe style re-executes the test binary, so the child starts with a cell that no
  // earlier test has touched.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code: 0 only when the cell was empty at first and the
  // default then went in.
  EXPECT_EXIT(
      {
        bool empty = WINQDS01_GetSystemLong(2) == 0;
        HovedObjekt o;
        CqBasicAPI* api = o.API(nullptr);
        bool installed = dynamic_cast<IO_Enhet*>(api) != nullptr &&
                         WINQDS01_GetSystemLong(2) == reinterpret_cast<intptr_t>(api);
        std::exit(empty && installed ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// API(host) returns the host it replaces and makes the new one current. Setter codes 2 and 3
// install and remove a host directly.
TEST(RootHostCell, RegisteringReturnsAndReplaces) {
  HostCellGuard guard;
  testsupport::CapturingHost a(false), b(false);
  HovedObjekt o;
  CqBasicAPI* before = o.API(nullptr);

  // Registering a returns the default that was current before.
  EXPECT_EQ(o.API(&a), before);
  EXPECT_EQ(Current(), &a);
  EXPECT_EQ(o.API(&b), &a);
  EXPECT_EQ(Current(), &b);

  // Code 3 with an object that is not current changes nothing.
  EXPECT_EQ(WINQDS01_SetSystemLong(3, reinterpret_cast<intptr_t>(&a)), 1);
  EXPECT_EQ(Current(), &b);
  // Removing the current host leaves the cell empty, not back on the default.
  EXPECT_EQ(WINQDS01_SetSystemLong(3, reinterpret_cast<intptr_t>(&b)), 1);
  EXPECT_EQ(Current(), nullptr);

  EXPECT_EQ(WINQDS01_SetSystemLong(2, reinterpret_cast<intptr_t>(&a)), 1);
  EXPECT_EQ(Current(), &a);
  // Printf goes only to a, the current host; b was replaced and gets nothing.
  o.Printf("to %s", "a");
  ASSERT_EQ(a.printed.size(), 1u);
  EXPECT_EQ(a.printed[0], "to a");
  EXPECT_TRUE(b.printed.empty());

  // Code 0 returns to the default at once; unknown codes do nothing.
  EXPECT_EQ(WINQDS01_SetSystemLong(0, 12345), 1);
  EXPECT_NE(dynamic_cast<IO_Enhet*>(Current()), nullptr);
  EXPECT_NE(Current(), &a);
  CqBasicAPI* def = Current();
  // Each of these codes returns 1 like the known codes but leaves the cell as it was.
  for (int code : {-5, 4, 99}) {
    EXPECT_EQ(WINQDS01_SetSystemLong(code, reinterpret_cast<intptr_t>(&a)), 1);
    EXPECT_EQ(Current(), def);
  }
}

// The host's destructor empties the cell when that host is current. API(nullptr) then brings back
// the same default object.
TEST(RootHostCell, DestroyingTheCurrentHostEmptiesTheCell) {
  HostCellGuard guard;
  HovedObjekt o;
  CqBasicAPI* def = o.API(nullptr);
  auto* host = new testsupport::CapturingHost(false);
  o.API(host);
  delete host;
  EXPECT_EQ(WINQDS01_GetSystemLong(2), 0);
  EXPECT_EQ(o.API(nullptr), def);

  // Destroying a host that is not current leaves the cell alone.
  testsupport::CapturingHost current(false);
  o.API(&current);
  // A PrintHost made and destroyed at once; it is not current, so its destructor must leave the
  // cell alone.
  delete new PrintHost();
  EXPECT_EQ(Current(), &current);
}

TEST(RootHostCell, CodeOneShowsTheValueAndChangesNothing) {
  HostCellGuard guard;
  testsupport::CaptureMessageBox boxes;
  // Made without an argument, this capturing host becomes current, as the next check shows. The
  // false form is registered by hand elsewhere.
  testsupport::CapturingHost host;
  EXPECT_EQ(WINQDS01_SetSystemLong(1, 42), 1);
  EXPECT_EQ(Current(), &host);
  ASSERT_EQ(boxes.Count(), 1u);
  // The box names the call and shows the value passed, 42; the cell keeps the host.
  EXPECT_EQ(boxes.Last().text, "WINQDS01_SetSystemLong(WINQDS01_SL_VALUENAME) == 42");
  intptr_t value = WINQDS01_GetSystemLong(1);
  EXPECT_EQ(value, reinterpret_cast<intptr_t>(&host));
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().text,
            "WINQDS01_GetSystemLong(WINQDS01_SL_VALUENAME) == " + std::to_string(value));
  EXPECT_TRUE(host.messageBoxes.empty());  // shown directly, not through the host
}

// ErrorKode(-9999) reads without storing. Any other value, 0 included, is stored, and the call
// returns the code held before. WINQDS00_ErrCode and ErrCode use the same cell.
TEST(RootLastError, StoresAnyCodeButTheReadingCode) {
  HostCellGuard guard;
  HovedObjekt o;
  // Returns the code held before, 0 here, and stores -1.
  EXPECT_EQ(o.ErrorKode(-1), 0);
  EXPECT_EQ(o.ErrorKode(-9999), -1);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), -1);
  EXPECT_EQ(o.ErrCode(-9999), -1);

  // Success never clears the cell.
  DT_Double d(1.0);
  // Init succeeds and returns 1, yet the -1 stays in the cell.
  EXPECT_EQ(d.Init(2.0), 1);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), -1);

  // 0 is a code like any other.
  EXPECT_EQ(o.ErrorKode(0), 0);
  EXPECT_EQ(o.ErrorKode(-9999), 0);
  // Stores 17 and returns the 0 before it; ErrorKode with no argument then reads the 17.
  EXPECT_EQ(WINQDS00_ErrCode(17), 0);
  EXPECT_EQ(o.ErrorKode(), 17);
}

TEST(RootMessages, RouteToTheCurrentHostWithCallersCaptionAndFlags) {
  HostCellGuard guard;
  testsupport::CapturingHost host;
  HovedObjekt o;

  // Printf returns the length of the formatted text: "a5b" is 3 characters.
  EXPECT_EQ(o.Printf("a%db", 5), 3);
  ASSERT_EQ(host.printed.size(), 1u);
  EXPECT_EQ(host.printed[0], "a5b");

  // MsgBox returns whatever answer the host gives.
  host.messageBoxAnswer = 6;
  EXPECT_EQ(o.MsgBox(7, "cap", "x%s", "y"), 6);
  ASSERT_EQ(host.messageBoxes.size(), 1u);
  EXPECT_EQ(host.messageBoxes[0].text, "xy");
  EXPECT_EQ(host.messageBoxes[0].caption, "cap");
  EXPECT_EQ(host.messageBoxes[0].flags, 7);

  // The caption-only form formats once and passes flags 1.
  EXPECT_EQ(o.MsgBox("c2", "100%% of %d", 3), 6);
  ASSERT_EQ(host.messageBoxes.size(), 2u);
  EXPECT_EQ(host.messageBoxes[1].text, "100% of 3");
  EXPECT_EQ(host.messageBoxes[1].caption, "c2");
  EXPECT_EQ(host.messageBoxes[1].flags, 1);

  // A percent sign produced by the formatting reaches the host as it is.
  o.MsgBox("c3", "%s", "50%d %s");
  EXPECT_EQ(host.messageBoxes.back().text, "50%d %s");

  // ErrBox hands the host its own fixed flags, 1048577, and returns the host's answer.
  host.errorBoxAnswer = 4;
  EXPECT_EQ(o.ErrBox("ec", "e%d", 1), 4);
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_EQ(host.errorBoxes[0].text, "e1");
  EXPECT_EQ(host.errorBoxes[0].caption, "ec");
  EXPECT_EQ(host.errorBoxes[0].flags, 1048577);

  // Error1 and Error2 go through the error box with the caption Message. They return 0 even though
  // the host answers 4.
  EXPECT_EQ(o.Error1("z %d%%", 3), 0);
  EXPECT_EQ(o.Error2("w"), 0);
  ASSERT_EQ(host.errorBoxes.size(), 3u);
  EXPECT_EQ(host.errorBoxes[1].text, "z 3%");
  EXPECT_EQ(host.errorBoxes[1].caption, "Message");
  EXPECT_EQ(host.errorBoxes[1].flags, 1048577);
  EXPECT_EQ(host.errorBoxes[2].text, "w");
}

// MsgBox with a caption only goes through the flags form of the same object.
TEST(RootMessages, CaptionFormGoesThroughTheFlagsForm) {
  // Overrides the flags form to record how the caption form calls it. The using line keeps the
  // caption overload visible, which the override alone would hide.
  class Recorder : public HovedObjekt {
   public:
    using HovedObjekt::MsgBox;
    int MsgBox(int32_t flags, const char* caption, const char* format, ...) override {
      va_list args;
      va_start(args, format);
      // Takes exactly one string argument, since the caption form should pass its already
      // formatted text behind a %s format.
      const char* text = va_arg(args, const char*);
      va_end(args);
      seen = std::string(caption) + "|" + format + "|" + text + "|" + std::to_string(flags);
      return 42;
    }
    std::string seen;
  } r;
  // "%d%%" with 5 formats to "5%". That text then reaches the flags form as the argument of "%s"
  // with flags 1, so it is never formatted a second time.
  EXPECT_EQ(r.MsgBox("cap", "%d%%", 5), 42);
  EXPECT_EQ(r.seen, "cap|%s|5%|1");
}

// Each entry point given a null format shows nothing, returns 0 and stores -2. The cell is set to
// 0 before each call so that every -2 is fresh.
TEST(RootMessages, NullFormatShowsNothingAndStoresMinusTwo) {
  HostCellGuard guard;
  testsupport::CapturingHost host;
  HovedObjekt o;
  o.ErrorKode(0);
  EXPECT_EQ(o.Printf(nullptr), 0);
  EXPECT_EQ(o.ErrorKode(-9999), -2);
  o.ErrorKode(0);
  EXPECT_EQ(o.MsgBox(1, "c", nullptr), 0);
  EXPECT_EQ(o.ErrorKode(-9999), -2);
  o.ErrorKode(0);
  EXPECT_EQ(o.MsgBox("c", nullptr), 0);
  EXPECT_EQ(o.ErrorKode(-9999), -2);
  o.ErrorKode(0);
  EXPECT_EQ(o.ErrBox("c", nullptr), 0);
  EXPECT_EQ(o.ErrorKode(-9999), -2);
  o.ErrorKode(0);
  EXPECT_EQ(o.Error1(nullptr), 0);
  EXPECT_EQ(o.ErrorKode(-9999), -2);
  // No text of any kind reached the host.
  EXPECT_EQ(host.AllShown(), "");
}

// Every entry point cuts formatted text to 511 characters: 600 y's arrive as 511.
TEST(RootMessages, FormattedTextIsCutAt511Characters) {
  HostCellGuard guard;
  testsupport::CapturingHost host;
  HovedObjekt o;
  const std::string exact(511, 'x');
  const std::string longer(600, 'y');

  o.Printf("%s", exact.c_str());
  o.Printf("%s", longer.c_str());
  // 511 x's already fill the limit, so the four characters of "tail" are dropped whole.
  o.Printf("%s%s", exact.c_str(), "tail");
  o.MsgBox(0, "c", "%s", longer.c_str());
  o.MsgBox("c", "%s", longer.c_str());
  o.ErrBox("c", "%s", longer.c_str());
  o.Error1("%s", longer.c_str());
  ASSERT_EQ(host.printed.size(), 3u);
  EXPECT_EQ(host.printed[0], exact);
  EXPECT_EQ(host.printed[1], longer.substr(0, 511));
  EXPECT_EQ(host.printed[2], exact);
  for (const auto& box : host.messageBoxes) EXPECT_EQ(box.text, longer.substr(0, 511));
  for (const auto& box : host.errorBoxes) EXPECT_EQ(box.text, longer.substr(0, 511));

  // A text without conversions goes through unchanged.
  o.Printf("plain text");
  EXPECT_EQ(host.printed.back(), "plain text");
}

// With the default IO_Enhet as host, each message becomes a box holding only the text, with
// caption Message and MB_OK. MsgBox returns 1 and the others return 0.
TEST(RootDefaultHost, ShowsOneBoxPerMessageWithTheTextAlone) {
  HostCellGuard guard;
  testsupport::CaptureMessageBox boxes;
  // Code 0 installs the default host; the value 0 is ignored.
  WINQDS01_SetSystemLong(0, 0);
  HovedObjekt o;

  EXPECT_EQ(o.MsgBox(3, "cap", "m%d", 1), 1);
  EXPECT_EQ(o.ErrBox("cap", "e"), 0);
  EXPECT_EQ(o.Printf("p"), 0);
  EXPECT_EQ(o.Error1("x"), 0);
  ASSERT_EQ(boxes.Count(), 4u);
  const char* texts[] = {"m1", "e", "p", "x"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(boxes.Boxes()[i].text, texts[i]);
    EXPECT_EQ(boxes.Boxes()[i].caption, "Message");  // caption and flags dropped
    EXPECT_EQ(boxes.Boxes()[i].flags, platform::MB_OK);
  }

  // A host that names its program shows that name as the caption.
  IO_Enhet named;
  // The stored program name then replaces Message as the box caption.
  named.API_ProgramName("Tracker");
  o.API(&named);
  o.Printf("q");
  EXPECT_EQ(boxes.Last().caption, "Tracker");
}

// Each LesTall overload leaves its number untouched, returns 1 and shows one box naming the
// overload.
TEST(RootDefaultHost, LesTallShowsItsTextAndLeavesTheNumber) {
  testsupport::CaptureMessageBox boxes;
  IO_Enhet io;
  double d = 1.5;
  float f = 2.5f;
  long l = 3;
  int i = 4;
  EXPECT_EQ(io.LesTall(&d), 1);
  EXPECT_EQ(io.LesTall(&f), 1);
  EXPECT_EQ(io.LesTall(&l), 1);
  EXPECT_EQ(io.LesTall(&i), 1);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(l, 3);
  EXPECT_EQ(i, 4);
  ASSERT_EQ(boxes.Count(), 4u);
  EXPECT_EQ(boxes.Boxes()[0].text, "IO_Enhet::LesTall( double *enDouble ) is not created yet !");
  EXPECT_EQ(boxes.Boxes()[1].text, "IO_Enhet::LesTall( float *enFloat ) is not created yet !");
  EXPECT_EQ(boxes.Boxes()[2].text, "IO_Enhet::LesTall( long int *enLongint ) is not created yet !");
  EXPECT_EQ(boxes.Boxes()[3].text, "IO_Enhet::LesTall( int *enInt ) is not created yet !");
}

// In the base class the message and error boxes print their text through API_Printf and return 1
// and 0. The other slots return 0 or the given default and change nothing.
TEST(RootBasicApi, BaseBehaviourOfEverySlot) {
  PrintHost host;
  EXPECT_EQ(host.API_MessageBox("m", "c", 5), 1);
  EXPECT_EQ(host.API_ErrorBox("e", "c", 5), 0);
  EXPECT_EQ(host.out, "me");
  double p[3] = {1, 2, 3};
  EXPECT_EQ(host.API_PickPoint(p, "a", "b", 0), 0);
  // Picking a point prints a fixed notice after the earlier "me".
  EXPECT_EQ(host.out, "meThe function is not available in current API.");
  EXPECT_EQ(host.API_TranslatePoint(p, 1, 2), 0);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[2], 3);
  EXPECT_EQ(host.API_FileDialog(1, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr), 0);
  const char* def = "default %d";
  // API_GetText returns the very default pointer it was given.
  EXPECT_EQ(host.API_GetText(3, def), def);
  CqBasicAPI plain;
  EXPECT_EQ(plain.API_Printf(nullptr), -100);
  char* none = nullptr;
  // A null buffer makes API_GetStr return 0.
  EXPECT_EQ(plain.API_GetStr(none), 0);

  EXPECT_EQ(plain.API_Flags(), 0u);
  EXPECT_EQ(plain.API_ProgramName(), nullptr);
  // Each program-info setter stores its argument and returns the stored text; a later call
  // replaces it.
  EXPECT_STREQ(plain.API_ProgramName("one"), "one");
  EXPECT_STREQ(plain.API_ProgramName("two"), "two");
  EXPECT_STREQ(plain.API_ProgramName(), "two");
  EXPECT_STREQ(plain.API_ProgramVersion("1.0"), "1.0");
  EXPECT_STREQ(plain.API_ProgramFileTime("t"), "t");
  EXPECT_STREQ(plain.API_ProgramFileName("f"), "f");

  IO_Enhet io;
  // The setter returns 512, while the getter afterwards reads the 7 just stored.
  EXPECT_EQ(io.API_Flags(7), 512u);
  EXPECT_EQ(io.API_Flags(), 7u);
  EXPECT_EQ(io.DebugMode(3), 3);
  EXPECT_EQ(io.DebugMode(), 3);
  // A null default gives an empty string from GetTekstNr, not null.
  EXPECT_STREQ(io.GetTekstNr(1, nullptr), "");
  EXPECT_STREQ(io.API_GetText(1, "d"), "d");
}

// Standard input is swapped for a pipe holding a 600-character line, a CRLF line, an empty line
// and a last line with no line end.
TEST(RootBasicApi, GetStrKeepsAt511CharactersAndDropsTheRestOfTheLine) {
  std::string input = std::string(600, 'a') + "\nsecond\r\n\nlast";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fds[1]);
  int savedIn = dup(0);
  dup2(fds[0], 0);
  close(fds[0]);
  // Drops any end-of-file state stdin kept from before, so reads start afresh.
  std::clearerr(stdin);

  CqBasicAPI api;
  // Filled with '#' so that a missing terminator would show.
  std::vector<char> buffer(512, '#');  // exactly the size the callers give
  // Of the 600 a's, 511 are kept and the terminator takes byte 512. The other 89 up to the newline
  // are thrown away, so the next call starts at "second".
  EXPECT_EQ(api.API_GetStr(buffer.data()), 1);
  EXPECT_EQ(std::string(buffer.data()), std::string(511, 'a'));
  EXPECT_EQ(api.API_GetStr(buffer.data()), 1);
  // The \r before the newline is dropped as well.
  EXPECT_STREQ(buffer.data(), "second");
  EXPECT_EQ(api.API_GetStr(buffer.data()), 1);
  EXPECT_STREQ(buffer.data(), "");
  // The last line has no newline and is still returned; the following call reaches end of input
  // and returns 0.
  EXPECT_EQ(api.API_GetStr(buffer.data()), 1);
  EXPECT_STREQ(buffer.data(), "last");
  EXPECT_EQ(api.API_GetStr(buffer.data()), 0);

  // Restores the saved standard input and clears the end-of-file state left by the last read.
  dup2(savedIn, 0);
  close(savedIn);
  std::clearerr(stdin);
}

// The host's numbered text is used only when its conversions match the default's in number and
// type; otherwise the default comes back. The host is still asked for every number.
TEST(RootNumberedTexts, HostTextOnlyWhenItsConversionsFitTheDefault) {
  HostCellGuard guard;
  testsupport::CapturingHost host;
  host.texts[5] = "Verdi %d";
  host.texts[6] = "Verdi %s";
  host.texts[7] = "Verdi %d av %d";
  host.texts[8] = "Ferdig";
  host.texts[9] = "%n";
  HovedObjekt o;
  EXPECT_STREQ(o.GetTekstNr(5, "Value %d"), "Verdi %d");
  // "%s" takes a string where the default's "%d" takes an int, so the default wins.
  EXPECT_STREQ(o.GetTekstNr(6, "Value %d"), "Value %d");
  EXPECT_STREQ(o.GetTekstNr(7, "Value %d"), "Value %d");
  EXPECT_STREQ(o.GetTekstNr(8, "Done"), "Ferdig");
  // "%n" is refused even against a default with no conversions.
  EXPECT_STREQ(o.GetTekstNr(9, "Done"), "Done");
  EXPECT_STREQ(o.GetTekstNr(10, "Missing %s"), "Missing %s");
  EXPECT_EQ(host.textRequests, (std::vector<int32_t>{5, 6, 7, 8, 9, 10}));

  // The plain interface answers with the default.
  PrintHost plain;
  o.API(&plain);
  EXPECT_STREQ(o.GetTekstNr(5, "Value %d"), "Value %d");
}

TEST(RootFormatCheck, ConversionsMustMatchInNumberAndType) {
  struct Case {
    const char* candidate;
    const char* reference;
    bool match;
  };
  // Flags, widths, precision and letters within a family (d/i, x/u, e/g/f) all match. Length
  // modifiers, positional arguments, %n, wide strings, unknown letters and a trailing % all fail.
  const Case cases[] = {
      {"%d", "%i", true},         {"%x items", "%5u", true},
      {"%5.2f", "%lf", true},     {"%e %g", "%f %G", true},
      {"%-10s|%c", "%s%c", true}, {"%*d", "%d %d", true},
      {"100%% %s", "%s", true},   {"no conversions", "none either", true},
      {"%ld", "%d", false},       {"%lld", "%ld", false},
      {"%Lf", "%f", false},       {"%s %d", "%d %s", false},
      {"%d", "%d %d", false},     {"%n", "%n", false},
      {"%1$d", "%d", false},      {"%ls", "%s", false},
      {"abc%", "abc", false},     {"%q", "", false},
      {"%p", "%p", true},         {"%p", "%s", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatConversionsMatch(c.candidate, c.reference), c.match)
        << c.candidate << " / " << c.reference;
  EXPECT_FALSE(FormatConversionsMatch(nullptr, "%d"));
  // The candidate is returned when it matches the reference; otherwise, null included, the
  // reference is returned.
  EXPECT_STREQ(FormatOrDefault("%s", "%d"), "%d");
  EXPECT_STREQ(FormatOrDefault(nullptr, "%d"), "%d");
  EXPECT_STREQ(FormatOrDefault("%i", "%d"), "%i");
  FormatArgKind kinds[4];
  // The star precision takes an int argument, so four conversions make five arguments. %hhd counts
  // as int and %zu as long long. The fifth, %p, is counted but not written to kinds.
  EXPECT_EQ(FormatConversions("%.*f %hhd %zu %p", kinds, 4), 5);
  EXPECT_EQ(kinds[0], FormatArgInt);
  EXPECT_EQ(kinds[1], FormatArgDouble);
  EXPECT_EQ(kinds[2], FormatArgInt);
  EXPECT_EQ(kinds[3], FormatArgLongLong);
}

TEST(RootDebugFile, AppendsByDebugModeWithoutLineEnd) {
  testsupport::TempDir dir;
  testsupport::CaptureMessageBox boxes;
  // The path is static, so it is read back here and restored at the end.
  std::string savedPath = IO_Enhet::DebugFile(nullptr);
  const std::string path = dir.File("TESMDEBU.ERR");
  IO_Enhet::DebugFile(path.c_str());

  IO_Enhet io;
  io.DebugMode(8);
  // Mode 8 appends the text exactly as it is.
  EXPECT_EQ(io.SkrivDebugStreng("abc"), 0);
  // Mode 12 wraps the text as DEBUG2[...] and adds CRLF.
  io.DebugMode(12);
  io.SkrivDebugStreng("def");
  // Modes -8 and 4 add nothing to the file.
  io.DebugMode(-8);
  io.SkrivDebugStreng("ghi");
  io.DebugMode(4);
  io.SkrivDebugStreng("jkl");
  io.DebugMode(8);
  io.SkrivDebugStreng(nullptr);
  // The file holds the three file writes joined, with no separators of its own.
  EXPECT_EQ(ReadAll(path), "abcDEBUG2[def]\r\nDEBUG IO_Enhet::SkrivCharStreng( NULL )");
  EXPECT_EQ(boxes.Count(), 5u);  // the text is shown in every case
  EXPECT_EQ(boxes.Boxes()[2].text, "ghi");

  // A debug file that cannot be opened is silently skipped.
  IO_Enhet::DebugFile(dir.File("missing/folder/TESMDEBU.ERR").c_str());
  EXPECT_EQ(io.SkrivDebugStreng("x"), 0);
  IO_Enhet::DebugFile(savedPath.c_str());
}

TEST(RootFileDialog, BuildsThePlatformDialogAndCopiesThePath) {
  testsupport::CaptureFileDialog dialogs;
  IO_Enhet io;
  char result[261];
  std::strcpy(result, "untouched");

  dialogs.Cancel();
  EXPECT_EQ(io.API_FileDialog(1, result, "Open", "txt", "a.txt", 0, nullptr, nullptr), 0);
  EXPECT_STREQ(result, "untouched");
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  const platform::FileDialogRequest& r = dialogs.Requests()[0];
  EXPECT_TRUE(r.open);
  EXPECT_EQ(r.title, "Open");
  EXPECT_EQ(r.defaultExt, "txt");
  EXPECT_EQ(r.initialName, "a.txt");
  EXPECT_TRUE(r.overwritePrompt);
  EXPECT_EQ(r.filter, std::string("All files (*.*)\0*.*\0\0", 21));

  dialogs.Choose("/data/track.txt");
  EXPECT_EQ(io.API_FileDialog(0, result, nullptr, nullptr, nullptr, 0,
                              "Text (*.txt)\0*.txt\0All\0*.*\0", nullptr),
            1);
  EXPECT_STREQ(result, "/data/track.txt");
  EXPECT_FALSE(dialogs.Requests()[1].open);
  EXPECT_EQ(dialogs.Requests()[1].filter, std::string("Text (*.txt)\0*.txt\0All\0*.*\0\0", 28));

  dialogs.Choose("/x");
  io.API_FileDialog(1, result, nullptr, nullptr, nullptr, 0, "Text|*.txt||", nullptr);
  EXPECT_EQ(dialogs.Requests()[2].filter, std::string("Text\0*.txt\0\0", 12));

  // No result buffer: the choice is still reported.
  dialogs.Choose("/y");
  EXPECT_EQ(io.API_FileDialog(1, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr), 1);

  // A path longer than the caller's 260 characters is refused, not cut.
  std::strcpy(result, "untouched");
  dialogs.Choose("/" + std::string(300, 'p'));
  // A slash plus 300 p's exceeds 260 characters, so the call returns 0 and copies nothing.
  EXPECT_EQ(io.API_FileDialog(1, result, nullptr, nullptr, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_STREQ(result, "untouched");
}

// ClassType(-1) reads without storing; other values set it. ClassName gives CqBaseClass while
// KlasseNavn gives HovedObjekt.
TEST(RootObjects, TypesNamesAndWords) {
  HovedObjekt o;
  EXPECT_EQ(o.ClassType(), 100);
  EXPECT_EQ(o.ClassType(5), 5);
  EXPECT_EQ(o.ClassType(-1), 5);
  EXPECT_STREQ(o.ClassName(), "CqBaseClass");
  EXPECT_EQ(o.KlasseType(), 0);
  EXPECT_STREQ(o.KlasseNavn(), "HovedObjekt");
  EXPECT_EQ(o.SkrivUtObj(), 1);

  int32_t savedPlatform = o.SystemPlattform();
  // Setters return the old value. DebugMode and DebugFuncMode read and write the same setting, and
  // both settings are restored afterwards.
  EXPECT_EQ(o.SystemPlattform(9), savedPlatform);
  EXPECT_EQ(o.SystemPlattform(), 9);
  o.SystemPlattform(savedPlatform);

  int32_t savedDebug = o.DebugFuncMode();
  EXPECT_EQ(o.DebugFuncMode(3), savedDebug);
  EXPECT_EQ(o.DebugMode(), 3);
  EXPECT_EQ(o.DebugMode(4), 3);
  EXPECT_EQ(o.DebugFuncMode(), 4);
  o.DebugFuncMode(savedDebug);
}

TEST(RootObjects, CountersShowADifference) {
  HostCellGuard guard;
  testsupport::CapturingHost host;
  HovedObjekt::NullstillObjektTellere();
  {
    HovedObjekt a;
    // The copy constructor counts too: a and copy add two created, then two deleted at the brace.
    HovedObjekt copy(a);
  }
  HovedObjekt probe;
  probe.ErrorKode(-3);
  // probe itself is alive: one more created than deleted.
  EXPECT_EQ(HovedObjekt::ObjekterOpprettet(), 3);
  EXPECT_EQ(HovedObjekt::ObjekterSlettet(), 2);
  // With unequal counts the box is shown and 0 returned, and -1 overwrites the -3 set just before.
  EXPECT_EQ(probe.VisMsgHvisObjektTellereUlike("user %s"), 0);
  EXPECT_EQ(probe.ErrorKode(-9999), -1);
  ASSERT_EQ(host.messageBoxes.size(), 1u);
  // The user text is appended as it is; its %s is not expanded.
  EXPECT_EQ(host.messageBoxes[0].text,
            "Objects created  = 3 \nObjects deleted  = 2 \nDifference       = 1\nuser %s");
  EXPECT_EQ(host.messageBoxes[0].caption, "Message");
  probe.VisMsgHvisObjektTellereUlike(nullptr);
  EXPECT_NE(host.messageBoxes[1].text.find("No usermessage."), std::string::npos);

  // Each count is printed right-aligned in a field 10 wide.
  probe.VisObjektTellere();
  ASSERT_EQ(host.printed.size(), 1u);
  EXPECT_EQ(host.printed[0],
            "\n[Obj Created=         3, Obj Deleted=         2,  Diff=         1]");

  // After zeroing, created and deleted are both 0. The box is skipped, 1 is returned and the -7
  // stays in the cell.
  HovedObjekt::NullstillObjektTellere();
  probe.ErrorKode(-7);
  EXPECT_EQ(probe.VisMsgHvisObjektTellereUlike(nullptr), 1);
  EXPECT_EQ(probe.ErrorKode(-9999), -7);
}

// Objects made and deleted on other threads, which count their own, are in
// the counts once those threads have ended; each thread's last error is its
// own.
TEST(RootObjectThreads, CountsTakeInEndedThreadsAndLastErrorsStayApart) {
  HovedObjekt::NullstillObjektTellere();
  HovedObjekt kept;
  kept.ErrorKode(-5);
  std::vector<HovedObjekt*> handedOver;
  std::vector<int> errorsSeen(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Each thread makes 1000 passing objects and one probe: 1001 created and 1001 deleted.
      for (int k = 0; k < 1000; ++k) HovedObjekt passing;
      HovedObjekt probe;
      probe.ErrorKode(-100 - t);
      std::this_thread::yield();
      errorsSeen[static_cast<size_t>(t)] = probe.ErrorKode(-9999);
      // Thread 0 adds one object that outlives the thread.
      if (t == 0) handedOver.push_back(new HovedObjekt());
    });
  for (std::thread& th : threads) th.join();
  // kept (1) + 4 × 1001 + the handed-over object (1) = 4006 created. Only the 4004 destroyed
  // inside the threads are deleted.
  EXPECT_EQ(HovedObjekt::ObjekterOpprettet(), 1 + 4 * 1001 + 1);
  EXPECT_EQ(HovedObjekt::ObjekterSlettet(), 4 * 1001);
  // An object made on one thread and deleted on another balances the counts.
  delete handedOver[0];
  EXPECT_EQ(HovedObjekt::ObjekterSlettet(), 4 * 1001 + 1);
  // Each thread read back its own -100 − t, and the main thread's -5 was not touched.
  for (int t = 0; t < 4; ++t) EXPECT_EQ(errorsSeen[static_cast<size_t>(t)], -100 - t);
  EXPECT_EQ(kept.ErrorKode(-9999), -5);
  HovedObjekt::NullstillObjektTellere();
}

TEST(RootMemory, LibraryHeapRoutines) {
  void* block = dr_get_mem(64);
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, 64);
  // Freeing a block returns 1 and freeing null returns 0; QDS00_free behaves the same on null.
  EXPECT_EQ(dr_free_mem(block), 1);
  EXPECT_EQ(dr_free_mem(nullptr), 0);
  EXPECT_EQ(QDS00_free(nullptr), 0);
  const char* text = "abc";
  // dr_strdup gives a separate copy, and QDS00_free releases it; the two families free each
  // other's blocks.
  char* copy = dr_strdup(text);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, text);
  EXPECT_STREQ(copy, "abc");
  EXPECT_EQ(QDS00_free(copy), 1);
  char* copy2 = QDS00_strdup("xyz");
  EXPECT_STREQ(copy2, "xyz");
  dr_free_mem(copy2);
  // A null source gives null, not an empty string.
  EXPECT_EQ(dr_strdup(nullptr), nullptr);
  EXPECT_EQ(WINQDS01_TRACE1("trace %d", 5), 0);
}
