// The engine adapter: handing over input, testing result pairs, message
// texts and listed messages, runs against the real engine, runs over files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <base/StrengListe.h>
#include <engine/testing/zolk_engine.h>
#include <geometry/CqZolk_DLL.h>
#include <platform/files.h>
#include <platform/numfmt.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/host_api.h>
#include <testsupport/tempdir.h>

namespace {

// One 25-column result field holding exactly the given text.
std::string Field(const std::string& value) {
  // The value is right-aligned in 16 columns, then zeros fill to 25. "1.000000000" gets 5 spaces
  // and 9 zeros.
  return std::string(16 > value.size() ? 16 - value.size() : 0, ' ') + value +
         std::string(25 - (value.size() > 16 ? value.size() : 16), '0');
}
// %.9f gives the nine decimals the 25-column fields are built around.
std::string Field(double v) { return Field(platform::FormatString("%.9f", v)); }

// The two result records of an element: number, stations, points.
std::vector<std::string> Pair(double number, double s0, double s1, double x1, double y1, double x2,
                              double y2) {
  // The first record holds the element number and start station, with four zero fields. The second
  // holds both points and the end station.
  return {"10" + Field(number) + Field(s0) + Field(0.0) + Field(0.0) + Field(0.0) + Field(0.0),
          "10" + Field(x1) + Field(y1) + Field(x2) + Field(y2) + Field(s1) + Field(0.0)};
}

std::vector<std::string> Lines(StrengListe& list) {
  std::vector<std::string> out;
  for (HovedObjekt* o = list.AktiverForste(); o; o = list.AktiverNeste())
    out.push_back(static_cast<Streng*>(o)->c_str());
  return out;
}

void Fill(StrengListe& list, const std::vector<std::string>& lines) {
  // The list is emptied first, so the list holds only the given lines.
  list.SlettAlleIListen(1);
  for (const std::string& l : lines) list.LeggTilStreng(l.c_str());
}

// Feeds result records straight into the adapter, without the engine.
struct Feed {
  CqZolk_DLL adapter;
  StrengListe results{1};
  Feed() {
    adapter.ResultLines(&results);
    // A run over no input resets the pair test and calls the engine once.
    StrengListe none(1);
    adapter.InputLines(&none);
    // An empty input list makes Run end on its first read.
    adapter.Run();
  }
  void Send(const std::vector<std::string>& records) {
    for (const std::string& r : records) {
      // OnZolkNwst takes a writable char*, so each record is copied into a NUL-ended buffer.
      std::vector<char> buf(r.begin(), r.end());
      buf.push_back('\0');
      adapter.OnZolkNwst(buf.data());
    }
  }
  int Kind() {
    int element = 0, kind = 0, message = 0;
    // GetStatus fills only the pointers given; Element passes null for the rest.
    adapter.GetStatus(&element, &kind, &message);
    return kind;
  }
  int Element() {
    int element = 0;
    adapter.GetStatus(&element, nullptr, nullptr);
    return element;
  }
};

}  // namespace

TEST(ZolkAdapterInput, EmptyListEndsAtOnce) {
  CqZolk_DLL adapter;
  StrengListe input(1);
  adapter.InputLines(&input);
  char buf[210];
  std::strcpy(buf, "untouched");
  int end = 0;
  adapter.OnZolkNrsi(buf, &end);
  // An empty list sets the end flag on the first call and leaves the buffer as it was.
  EXPECT_EQ(end, 1);
  EXPECT_STREQ(buf, "untouched");
  // No list held or no buffer: nothing happens.
  CqZolk_DLL none;
  end = 7;
  none.OnZolkNrsi(buf, &end);
  EXPECT_EQ(end, 7);
  adapter.OnZolkNrsi(nullptr, &end);
  EXPECT_EQ(end, 7);
}

TEST(ZolkAdapterInput, LinesUpTo209CharactersPassAndLongerOnesFailTheRun) {
  CqZolk_DLL adapter;
  StrengListe input(1);
  // The 210-byte buffer holds at most 209 characters plus the NUL.
  const std::string fits(209, 'a');
  const std::string tooLong(210, 'b');
  Fill(input, {fits, tooLong, "02 1"});
  adapter.InputLines(&input);
  char buf[210];
  int end = -1;
  adapter.OnZolkNrsi(buf, &end);
  EXPECT_EQ(std::string(buf), fits);
  EXPECT_EQ(end, 0);
  // The overlong line is handed over as an empty string with end 0, so the engine still reads the
  // lines after it; only the status records the failure.
  adapter.OnZolkNrsi(buf, &end);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(end, 0);
  adapter.OnZolkNrsi(buf, &end);
  EXPECT_STREQ(buf, "02 1");
  EXPECT_EQ(end, 1);  // the last line carries the end flag
  int kind = 0;
  EXPECT_EQ(adapter.GetStatus(nullptr, &kind, nullptr), 1);
  EXPECT_EQ(kind, CqZolk_DLL::kFailureInputTooLong);
}

TEST(ZolkAdapterResults, PairsAreTestedAndStoredWithCode11) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> pairs;
    int kind;
    int element;
  };
  const std::string star(16, '*');
  std::vector<std::string> starred = Pair(2, 10, 20, 10, 0, 20, 0);
  // Asterisks fill x1's 16 value columns in the second record.
  starred[1].replace(2 + 25, 16, star);
  std::vector<std::string> nan = Pair(2, 10, 20, 10, 0, 20, 0);
  // "nan" lands 13 columns into the field after the start station in the first record.
  nan[0].replace(2 + 2 * 25 + 13, 3, "nan");
  std::vector<std::string> shortPair = Pair(2, 10, 20, 10, 0, 20, 0);
  // The second record is cut to its code and four fields, dropping the end station and the last
  // field.
  shortPair[1].resize(2 + 4 * 25);
  const std::vector<Case> cases = {
      {"good", {Pair(1, 0, 10, 0, 0, 10, 0), Pair(2, 10, 20, 10, 0, 20, 0)}, 0, 9999},
      {"asterisks", {Pair(1, 0, 10, 0, 0, 10, 0), starred}, 1, 2},
      {"nan", {Pair(1, 0, 10, 0, 0, 10, 0), nan}, 1, 2},
      {"negative number", {Pair(1, 0, 10, 0, 0, 10, 0), Pair(-7, 10, 20, 10, 0, 20, 0)}, 2, 7},
      {"equal stations", {Pair(1, 0, 10, 0, 0, 10, 0), Pair(2, 10, 10, 10, 0, 20, 0)}, 3, 2},
      {"decreasing then increasing",
       {Pair(1, 20, 10, 0, 0, 10, 0), Pair(2, 10, 30, 10, 0, 20, 0)},
       3,
       2},
      {"decreasing throughout",
       {Pair(1, 20, 10, 0, 0, 10, 0), Pair(2, 10, 0, 10, 0, 20, 0)},
       0,
       9999},
      {"start off by 1e-9",
       {Pair(1, 0, 10, 0, 0, 1, 0), Pair(2, 10, 20, 1.000000001, 0, 20, 0)},
       4,
       2},
      {"fewer than six fields", {Pair(1, 0, 10, 0, 0, 10, 0), shortPair}, 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Feed f;
    for (const auto& p : c.pairs) f.Send(p);
    // A later pair after a failure is stored but not tested.
    f.Send(Pair(-3, 0, 0, 5, 5, 5, 5));
    // Pairs are tested until one fails. In the good cases the trailing pair numbered -3 therefore
    // fails as a negative number, kind 2. After an earlier failure the kind stays, because the
    // trailing pair is not tested.
    EXPECT_EQ(f.Kind(), c.kind == 0 ? 2 : c.kind);
    if (c.kind != 0) {
      // The failing pair's number is reported: -7 as 7, and 9999 when nothing failed. A gap of
      // 1e-9 between an end and the next start already fails as kind 4. Falling stations pass, but
      // only if they fall throughout.
      EXPECT_EQ(f.Element(), c.element);
      EXPECT_EQ(f.adapter.GetStatus(nullptr, nullptr, nullptr), 1);
    }
    const std::vector<std::string> stored = Lines(f.results);
    // Every record, failing and trailing ones included, is kept with its code 10 changed to 11.
    ASSERT_EQ(stored.size(), 2 * c.pairs.size() + 2);
    for (const std::string& s : stored) EXPECT_EQ(s.substr(0, 2), "11");
  }
}

TEST(ZolkAdapterText, TextsComeFromTheHostAndListedMessagesAreNotedFirst) {
  testsupport::CapturingHost host;
  host.texts[32120] = std::string(79, 'x');
  host.texts[32159] = std::string(80, 'y');
  host.texts[32162] = "NULLTXT";
  host.texts[40001] = ".M40001 (' A TEXT')";
  struct Case {
    int number;
    int status;
    const char* text;  // NULL: buffer untouched
    int noted;
  };
  const std::string x79(79, 'x');
  // 79 characters fit the 80-byte buffer with its NUL, but 80 do not, and that buffer is left
  // unchanged with status -1. NULLTXT counts as no text. The 3212x-3216x numbers shown are noted
  // as the message whatever their text; 40001 and 40002 are not. 40001's text loses its leading
  // dot.
  const Case cases[] = {
      {32120, 0, x79.c_str(), 32120},      {32159, -1, nullptr, 32159},
      {32162, -1, nullptr, 32162},         {32165, -1, nullptr, 32165},  // no text at all
      {40001, 0, "M40001 (' A TEXT')", 0}, {40002, -1, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    CqZolk_DLL adapter;
    char buf[80];
    std::strcpy(buf, "before");
    int number = c.number;
    int status = 99;
    adapter.OnZolkText(&number, buf, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_STREQ(buf, c.text ? c.text : "before");
    int message = -1;
    // GetStatus returns 0 here even when a message was noted.
    EXPECT_EQ(adapter.GetStatus(nullptr, nullptr, &message), 0);
    EXPECT_EQ(message, c.noted);
  }
  CqZolk_DLL adapter;
  int status = 5;
  int number = 32120;
  // A null buffer gives status -1.
  adapter.OnZolkText(&number, nullptr, &status);
  EXPECT_EQ(status, -1);
}

namespace {

struct EngineRun : ::testing::Test {
  testsupport::CapturingHost host;
  CqZolk_DLL adapter;
  StrengListe input{1}, results{1}, report{1};
  void SetUp() override {
    // The engine's numbered texts are loaded into the host, so messages the engine asks for
    // resolve.
    ASSERT_TRUE(testsupport::LoadNumberedTexts(testsupport::ZolkTextFile(), host.texts));
    adapter.InputLines(&input);
    adapter.ResultLines(&results);
    adapter.ReportLines(&report);
  }
  static std::vector<std::string> Straight() {
    std::vector<std::string> in =
        testsupport::ZolkDataSet(testsupport::ZolkHeldElement(1, 0, 0, 0, 5000, 3000, 5100, 3100));
    // The data set ends with the closing record 90.
    in.push_back("90 ZOLK-SLUT");
    return in;
  }
};

}  // namespace

TEST_F(EngineRun, AGoodRunStoresPairsAndReport) {
  Fill(input, Straight());
  EXPECT_EQ(adapter.Run(), 1);
  const std::vector<std::string> r = Lines(results);
  // One element gives one result pair, so two records.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].substr(0, 2), "11");
  EXPECT_FALSE(Lines(report).empty());
  int element = 0, kind = -1, message = -1;
  EXPECT_EQ(adapter.GetStatus(&element, &kind, &message), 0);
  // As in the pair tests, 9999 stands when no pair failed.
  EXPECT_EQ(element, 9999);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(message, 0);
  // A second run starts afresh: lists emptied, input rewound.
  EXPECT_EQ(adapter.Run(), 1);
  // 2 and not 4, because the second run empties the results first.
  EXPECT_EQ(Lines(results).size(), 2u);
}

TEST_F(EngineRun, AListedMessageFailsTheRunWithOrWithoutItsText) {
  std::vector<std::string> in = Straight();
  in.erase(in.begin());  // no record 90 first: message 32120
  for (bool withText : {true, false}) {
    SCOPED_TRACE(withText);
    // The second pass drops the text, checking that the message is still noted by its number
    // alone.
    if (!withText) host.texts.erase(32120);
    Fill(input, in);
    EXPECT_EQ(adapter.Run(), 0);
    int kind = -1, message = 0;
    EXPECT_EQ(adapter.GetStatus(nullptr, &kind, &message), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(message, 32120);
  }
}

namespace {

// Runs in a fresh folder, as the file names of a run over files are
// relative to the working folder.
struct InFolder {
  testsupport::TempDir dir;
  std::string previous;
  InFolder() {
    char buf[4096];
    // If the working folder cannot be read, "/" is restored afterwards.
    previous = getcwd(buf, sizeof buf) ? buf : "/";
    EXPECT_EQ(chdir(dir.Path().c_str()), 0);
  }
  ~InFolder() { EXPECT_EQ(chdir(previous.c_str()), 0); }
};

std::string ReadAll(const std::string& name) {
  std::string all;
  // ReadAll returns an empty string if the file cannot be opened.
  if (std::FILE* f = platform::OpenFile(name.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
    std::fclose(f);
  }
  return all;
}

}  // namespace

TEST_F(EngineRun, RunFilesAsksForALineNumberAndWritesElementAndResultFiles) {
  InFolder folder;
  std::string text;
  for (const std::string& l : Straight()) text += l + "\n";
  ASSERT_TRUE(platform::ReplaceFileContents("ZOLK-123.ZKB", text, true));
  testsupport::CaptureMessageBox boxes;
  // host.lines supplies the answer to the line-number prompt.
  host.lines = {"1234"};
  EXPECT_EQ(adapter.RunFiles(1, 1), 1);
  EXPECT_TRUE(boxes.Saw("Beregning ok"));
  const std::string tit = ReadAll("ZOLK-123.TIT");
  // Each of the two records is a 2-character code, six 11-column fields and CRLF, 70 bytes, so 140
  // in all.
  ASSERT_EQ(tit.size(), 2u * (2 + 6 * 11 + 2));
  EXPECT_EQ(tit.substr(0, 2), "10");
  EXPECT_EQ(tit.substr(2, 11), "      1.000");  // element number
  EXPECT_EQ(tit.substr(2 + 6 * 11, 2), "\r\n");
  EXPECT_NE(ReadAll("ZOLK-123.RES").find("\r\n"), std::string::npos);
  // The lists of that run are not held any longer.
  EXPECT_EQ(adapter.ResultLines(), nullptr);
  EXPECT_EQ(adapter.ReportLines(), nullptr);

  // A missing input file is named in a box, and nothing runs.
  host.lines = {"77"};
  EXPECT_EQ(adapter.RunFiles(1, 0), 0);
  EXPECT_TRUE(boxes.Saw("Finner ikke filen ZOLK-77.ZKB"));
  // Without a line number the names come from file dialogs.
  {
    // Three dialogs are answered in order: input, element table, report. The element table must
    // match the numbered run's.
    testsupport::CaptureFileDialog dialogs;
    dialogs.Choose(folder.dir.File("zolk-123.txt"));
    dialogs.Choose(folder.dir.File("out.tit"));
    dialogs.Choose(folder.dir.File("out.res"));
    EXPECT_EQ(adapter.RunFiles(0, 0), 1);
    ASSERT_EQ(dialogs.Requests().size(), 3u);
    EXPECT_EQ(ReadAll(folder.dir.File("out.tit")), tit);
  }
  // Cancelled answers give 0 at once.
  host.lines.clear();
  EXPECT_EQ(adapter.RunFiles(1, 0), 0);
  EXPECT_EQ(adapter.RunFiles(0, 0), 0);  // the file dialog is cancelled
  // A null file name gives 0.
  EXPECT_EQ(adapter.LoadInputFile(nullptr), 0);
}
