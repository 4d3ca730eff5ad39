// File-type numbers and extensions, both ways, and the extension changes.
#include <gtest/gtest.h>

#include <string>

#include <base/Streng.h>
#include <exchange/Railex.h>
#include <platform/cfile.h>
#include <testsupport/tempdir.h>

#include "FileTypes.h"

namespace {

// The extension of every type number; "" where there is none.
const char* const kTable[] = {"",    "SPW", "KOF", "LFT", "ALC", "CSV", "TIT", "PLD", "ZKB", "",
                              "PXY", "MIC", "TXT", "LIN", "DAT", "GPS", "GEO", "VER", "SPO", "PRF",
                              "GTD", "TDT", "HDT", "UDT", "",    "XML", "",    "DXF", ""};

// Type numbers 0 to 29 are checked against kTable. 29 lies one past the table's last entry, so it
// must give no extension and false, just like the empty entries 0, 9, 24, 26 and 28.
TEST(FileTypesTest, EveryNumberToItsExtensionAndBack) {
  for (int type = 0; type <= 29; ++type) {
    SCOPED_TRACE(type);
    const std::string expected = type <= 28 ? kTable[type] : "";
    // ext starts out as "stale". The expectations then show that a type without an extension
    // overwrites it with "" and does not leave it as it was.
    CString ext("stale");
    EXPECT_EQ(GetFileExtFromFileType(type, ext, false), !expected.empty());
    EXPECT_EQ(std::string(ext), expected);
    // With the last argument true, the same extension comes back with a leading dot, e.g. type 13
    // gives ".LIN". An empty entry still gives "" and no lone dot.
    EXPECT_EQ(GetFileExtFromFileType(type, ext, true), !expected.empty());
    EXPECT_EQ(std::string(ext), expected.empty() ? "" : "." + expected);
    if (expected.empty()) continue;

    // Back from a name in lower case; DXF is never recognised.
    CString lower(("D:\\jobs\\line." + expected).c_str());
    // The table holds upper case, so lowering the name makes the lookup back prove that it ignores
    // case.
    lower.MakeLower();
    int found = -1;
    // Type 27 has "DXF" in the table, but both lookups back reject it. They return false and
    // report 9, as for any unknown extension.
    const bool recognised = type != 27;
    EXPECT_EQ(GetFileTypeFromFileExt(lower, &found), recognised);
    // found starts at -1 so that a 9 here shows the lookup wrote its failure value and did not
    // leave the variable untouched.
    EXPECT_EQ(found, recognised ? type : 9);
    found = -1;
    EXPECT_EQ(GetFileTypeFromFileName(lower, &found), recognised);
    EXPECT_EQ(found, recognised ? type : 9);
  }
  CString ext;
  EXPECT_TRUE(GetFileExtFromFileType(7, ext, true));
  EXPECT_EQ(std::string(ext), ".PLD");
}

// Only the text after the last dot of the name counts. A dot in a folder ("D:\\jobs.kof\\survey"),
// an empty name and a trailing dot all give 9. "two.kof.spw" gives 1 (SPW), and "Xml" after a
// folder "v1.2" gives 25.
TEST(FileTypesTest, NamesWithoutAKnownExtensionGiveNine) {
  const struct {
    const char* path;
    int type;
  } cases[] = {
      {"D:\\jobs\\line.kof", 2},
      {"survey.dxf", 9},
      {"D:\\jobs\\survey", 9},
      {"D:\\jobs.kof\\survey", 9},
      {"/data/v1.2/track.Xml", 25},
      {"", 9},
      {"trailing.", 9},
      {"two.kof.spw", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CString path(c.path);
    int type = -1;
    EXPECT_EQ(GetFileTypeFromFileExt(path, &type), c.type != 9);
    EXPECT_EQ(type, c.type);
  }
}

// KOF, PXY, MIC, GPS and GTD count as point files in any case. A bare "kof" without a dot is not
// read as an extension.
TEST(FileTypesTest, PointFileTypes) {
  for (const char* name : {"a.KOF", "a.pxy", "a.Mic", "a.gps", "a.GTD"})
    EXPECT_TRUE(railex::IsPointFileType(name)) << name;
  for (const char* name : {"a.spw", "a.xml", "a", "kof"})
    EXPECT_FALSE(railex::IsPointFileType(name)) << name;
}

TEST(FileTypesTest, ArchiveTypeComesFromItsFileName) {
  testsupport::TempDir dir;
  CFile file;
  ASSERT_TRUE(file.Open(dir.File("Survey.Mic").c_str(), CFile::modeCreate | CFile::modeWrite));
  CArchive ar(&file, CArchive::store);
  int type = -1;
  // The archive's file name decides: "Survey.Mic" gives 11, the MIC entry.
  EXPECT_TRUE(GetFileTypeFromArchive(&ar, &type));
  EXPECT_EQ(type, 11);
  // Without a file the type is left alone.
  ar.Close();
  type = -1;
  // After Close the archive has no file, so the call fails and type keeps its -1.
  EXPECT_FALSE(GetFileTypeFromArchive(&ar, &type));
  EXPECT_EQ(type, -1);
  EXPECT_FALSE(GetFileTypeFromArchive(nullptr, &type));
}

TEST(FileTypesTest, SetFileExtFromFileType) {
  const struct {
    int type;
    const char* source;
    const char* result;
    bool known;
  } cases[] = {
      {3, "C:\\a\\b.KOF", "C:\\a\\b.LFT", true}, {2, "C:\\a\\b", "C:\\a\\b.KOF", true},
      {9, "C:\\a\\b.KOF", "C:\\a\\b", false},    {13, "D:\\a\\track.spw", "D:\\a\\track.LIN", true},
      {6, "C:\\a.d\\b", "C:\\a.d\\b.TIT", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    CString source(c.source);
    CString path("ignored");
    // path's "ignored" is replaced by source with its extension changed. Type 9 has none, so
    // "C:\\a\\b.KOF" loses its extension and the call returns false. The dot in "a.d" is not an
    // extension, so ".TIT" is appended.
    EXPECT_EQ(SetFileExtFromFileType(c.type, path, &source), c.known);
    EXPECT_EQ(std::string(path), c.result);
    // Without a source the path itself changes.
    CString same(c.source);
    EXPECT_EQ(SetFileExtFromFileType(c.type, same, nullptr), c.known);
    EXPECT_EQ(std::string(same), c.result);
  }
}

TEST(FileTypesTest, StrengVariantWritesBackOnlyOnSuccess) {
  Streng path("C:\\a\\b.KOF");
  EXPECT_TRUE(SetFileExtFromFileType2(22, &path, nullptr));
  EXPECT_EQ(std::string(path.c_str()), "C:\\a\\b.HDT");
  // Type 24 has no extension: unlike the CString form, this variant returns false and leaves the
  // path as "C:\\a\\b.HDT".
  EXPECT_FALSE(SetFileExtFromFileType2(24, &path, nullptr));
  EXPECT_EQ(std::string(path.c_str()), "C:\\a\\b.HDT");
  CString source("x.spw");
  // A source replaces the whole path, so "C:\\a\\b.HDT" becomes "x.XML".
  EXPECT_TRUE(SetFileExtFromFileType2(25, &path, &source));
  EXPECT_EQ(std::string(path.c_str()), "x.XML");
}

TEST(FileTypesTest, StrengVariantKeepsALongPathWhole) {
  // A path longer than the string's formatting buffer (511 characters) was
  // cut when written back, naming another file.
  const std::string folder = "/data/" + std::string(600, 'd') + "/";
  // The path is 6 + 600 + 1 + 9 = 616 characters, well over the 511 of the buffer.
  Streng path((folder + "track.kof").c_str());
  ASSERT_TRUE(SetFileExtFromFileType2(3, &path, nullptr));
  EXPECT_EQ(std::string(path.c_str()), folder + "track.LFT");
}

}  // namespace
