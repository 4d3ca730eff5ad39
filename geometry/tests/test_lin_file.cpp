// LIN files: the count line, one start record per element and the end
// record of the last one, written byte for byte and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <base/Filnavn.h>
#include <geometry/CqPolyLine.h>
#include <platform/msgbox.h>
#include <platform/textconv.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/host_api.h>
#include <testsupport/tempdir.h>

#include "element_table_fixture.h"

using element_table_test::BuildRoute7;
using element_table_test::Expected;
using element_table_test::FilesIn;
using element_table_test::LastCode;
using element_table_test::RecordedName;
using element_table_test::SetCode;

namespace {

CqPolyElement* At(CqPolyLine* line, int index) {
  CqPolyElement* e = nullptr;
  line->GetIndex(&e, index);
  return e;
}

// The lines of the expected file from first to last (1-based), joined.
std::string LinesOf(const std::string& data, int first, int last) {
  std::string out;
  std::size_t pos = 0;
  for (int n = 1; n <= last && pos < data.size(); ++n) {
    const std::size_t end = data.find('\n', pos) + 1;
    if (n >= first) out += data.substr(pos, end - pos);
    pos = end;
  }
  return out;
}

std::string CountLine(int count) {
  std::string line = std::to_string(count);
  line.resize(125, ' ');
  return line + ",\r\n";
}

class LinFileTest : public ::testing::Test {
 protected:
  testsupport::CapturingHost host;
  testsupport::TempDir dir;
  testsupport::CaptureMessageBox boxes;
};

TEST_F(LinFileTest, WrittenByteForByte) {
  struct Case {
    const char* name;
    bool throughExportToFile;
  } cases[] = {{"route7", false}, {"x.lin", true}, {"y.Lin", true}, {"z.LIN", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir here;
    CqPolyLine line;
    BuildRoute7(&line);
    line.Changed(1);
    Streng name((here.Path() + "/" + c.name).c_str());
    ASSERT_EQ(c.throughExportToFile ? line.ExportToFile(&name, 1, 1) : line.Make_LIN_File(&name, 1),
              1);
    // Upper-cased, ".LIN" added when there is no extension, no side files.
    const std::set<std::string> files = FilesIn(here.Path());
    ASSERT_EQ(files.size(), 1u);
    const std::string written = *files.begin();
    EXPECT_EQ(written, platform::UpperCaseName(c.name) +
                           (std::string(c.name).find('.') == std::string::npos ? ".LIN" : ""));
    EXPECT_EQ(Les(here.Path() + "/" + written), Expected("route7.lin"));
    EXPECT_EQ(line.Changed(-1), 0);
    EXPECT_EQ(line.InitiatedFrom(nullptr, 0), CqPolyLine::kFromLinFile);
    EXPECT_EQ(RecordedName(&line), platform::UpperCaseName((here.Path() + "/" + written).c_str()));
  }
  CqPolyLine empty;
  Streng name(dir.File("e.lin").c_str());
  ASSERT_EQ(empty.Make_LIN_File(&name, 1), 1);
  EXPECT_EQ(Les(dir.File("E.LIN")), Expected("empty.lin"));
}

TEST_F(LinFileTest, ReadBack) {
  CqPolyLine written;
  BuildRoute7(&written, false, false);
  for (bool crlf : {true, false}) {
    SCOPED_TRACE(crlf);
    std::string data = Expected("route7.lin");
    if (!crlf) std::erase(data, '\r');
    Skriv(dir.File("R7.LIN"), data);
    CqPolyLine read;
    read.Changed(1);
    // The name differs from the file's in letter case only.
    Filnavn name(dir.File("r7.lin").c_str());
    ASSERT_EQ(read.InitFrom_LIN_File(&name, 0, 0, nullptr), 1);
    ASSERT_EQ(read.GetCount(), 3);
    EXPECT_EQ(read.Equal(&written, 1), 1);
    // Every element ends where the next record begins.
    EXPECT_EQ((*At(&read, 1)->EndPoint())[0], 1029.28932);
    EXPECT_EQ((*At(&read, 2)->EndPoint())[1], 2241.42136);
    EXPECT_EQ(At(&read, 2)->ElementNumber(), 3);
    EXPECT_EQ(read.Changed(-1), 0);
    EXPECT_EQ(read.InitiatedFrom(nullptr, 0), CqPolyLine::kFromLinFile);
    // The name is kept as it was passed.
    EXPECT_EQ(RecordedName(&read), dir.File("r7.lin"));
  }
  // The TXT reader takes a LIN extension in any case to the LIN reader.
  CqPolyLine read;
  Filnavn name(dir.File("r7.Lin").c_str());
  ASSERT_EQ(read.InitFrom_TXT_File(&name, 0, 0), 1);
  EXPECT_EQ(read.GetCount(), 3);
  EXPECT_EQ(read.InitiatedFrom(nullptr, 0), CqPolyLine::kFromLinFile);
  EXPECT_EQ(RecordedName(&read), platform::UpperCaseName(dir.File("r7.Lin").c_str()));
}

TEST_F(LinFileTest, CountLine) {
  const std::string route = Expected("route7.lin");
  struct Case {
    const char* what;
    std::string data;
    int result, code, count;
  } cases[] = {
      {"count 3: one element", CountLine(3) + LinesOf(route, 2, 2) + LinesOf(route, 5, 5), 1, 0, 1},
      {"count beyond the last line", CountLine(7) + LinesOf(route, 2, 5), 0, 6, 0},
      {"count 2", CountLine(2) + LinesOf(route, 2, 5), 0, -3, 0},
      {"no count", "", 0, -3, 0},
      {"a record without commas", CountLine(5) + LinesOf(route, 2, 3) + "no commas\r\n", 0, -6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Skriv(dir.File("c.lin"), c.data);
    // A failed read leaves the target as it was.
    CqPolyLine read;
    BuildRoute7(&read, false, false);
    const int before = c.result ? c.count : read.GetCount();
    Filnavn name(dir.File("c.lin").c_str());
    SetCode(777);
    EXPECT_EQ(read.InitFrom_LIN_File(&name, 0, 0, nullptr), c.result);
    EXPECT_EQ(LastCode(), c.result ? 777 : c.code);
    EXPECT_EQ(read.GetCount(), before);
    EXPECT_STREQ(read.LirumData()->c_str(), c.result ? "" : "Route 7");
  }
  EXPECT_NE(host.AllShown().find("Reading LIN file failed. Incorrect format, line nmb 4, " +
                                 dir.File("c.lin") + "\nno commas"),
            std::string::npos);
  // Through the TXT reader a failure is code 4.
  CqPolyLine read;
  Filnavn name(dir.File("c.lin").c_str());
  EXPECT_EQ(read.InitFrom_TXT_File(&name, 0, 0), 0);
  EXPECT_EQ(LastCode(), 4);
  Filnavn missing(dir.File("missing.lin").c_str());
  EXPECT_EQ(read.InitFrom_LIN_File(&missing, 0, 0, nullptr), 0);
  EXPECT_EQ(LastCode(), -2);
}

TEST_F(LinFileTest, WriterFailuresLeaveTheOldFile) {
  const std::string file = dir.File("OLD.LIN");
  Skriv(file, "old");
  Streng name(file.c_str());
  // An arc whose centre cannot be found has no LIN records.
  CqPolyLine line;
  BuildRoute7(&line, false, false);
  CqPolyElement* arc = At(&line, 1);
  arc->EndPoint(arc->StartPoint());
  EXPECT_EQ(line.Make_LIN_File(&name, 1), 0);
  EXPECT_EQ(LastCode(), 4);
  EXPECT_EQ(Les(file), "old");
  // Nor has an element holding a value that is not a number.
  CqPolyLine withNan;
  BuildRoute7(&withNan, false, false);
  DT_Double nan(std::nan(""));
  At(&withNan, 2)->EndSTA(&nan);
  EXPECT_EQ(withNan.Make_LIN_File(&name, 1), 0);
  EXPECT_EQ(LastCode(), 4);
  EXPECT_EQ(Les(file), "old");
  // Answering No: 0 without a code.
  CqPolyLine good;
  BuildRoute7(&good, false, false);
  boxes.Answer(platform::IDNO);
  SetCode(777);
  EXPECT_EQ(good.Make_LIN_File(&name, 0), 0);
  EXPECT_EQ(LastCode(), 777);
  EXPECT_EQ(Les(file), "old");
  EXPECT_EQ(boxes.Count(), 1u);
  // A cancelled dialog: code 1; a file that cannot be written: code 3.
  testsupport::CaptureFileDialog dialogs;
  dialogs.Cancel();
  EXPECT_EQ(good.Make_LIN_File(nullptr, 1), 0);
  EXPECT_EQ(LastCode(), 1);
  Streng inMissingFolder(dir.File("no/such/folder/x.lin").c_str());
  EXPECT_EQ(good.Make_LIN_File(&inMissingFolder, 1), 0);
  EXPECT_EQ(LastCode(), 3);
}

}  // namespace
