// Reading requirement sets from the requirement file and from a custom file
// and section, and the INI reader under it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "CqIniFile.h"
#include "RulesInternal.h"
#include "normcheck_test.h"
#include <testsupport/capture_msgbox.h>

using normcheck_test::FixtureFolder;
using normcheck_test::IniFolder;
using normcheck_test::RequirementFolder;
using normcheck_test::TestServer;

namespace {

constexpr char kMissingText[] =
    "Could not locate the JERNSERV.INI file!\nCalculations will not be correct!";

// The keys every set needs, in reading order, for sets built in a test.
const char* const kRequiredLines[] = {"hmax=150",     "a=0.5",      "b=0.6",    "c=12.5",
                                      "n=400",        "Vg=80",      "dImax=55", "Imax=600 100",
                                      "dDmax=160 46", "Emax=600 50"};

// Every required line but the one at index skip.
std::string RequiredKeys(int skip = -1) {
  std::string text;
  for (int i = 0; i < static_cast<int>(std::size(kRequiredLines)); ++i)
    if (i != skip) text += std::string(kRequiredLines[i]) + "\n";
  return text;
}

void ExpectBands(const DT_Int* bounds, const DT_Int* values,
                 std::initializer_list<std::pair<int, int>> expected) {
  int i = 0;
  for (const auto& [bound, value] : expected) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bounds[i].Get(), bound);
    EXPECT_EQ(values[i].Get(), value);
    ++i;
  }
}

}  // namespace

TEST(RequirementSets, ReadsEveryKeyOfTheFixture) {
  RequirementFolder folder(FixtureFolder());
  testsupport::CaptureMessageBox boxes;
  TestServer s;
  ASSERT_EQ(s.ReadRequirements(1), 1);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(s.iReqType.Get(), 1);
  EXPECT_DOUBLE_EQ(s.MaxSpeedConstant.Get(), 0.291);
  EXPECT_EQ(s.hmax.Get(), 150);
  EXPECT_DOUBLE_EQ(s.a.Get(), 0.5);
  EXPECT_DOUBLE_EQ(s.b.Get(), 0.6);
  EXPECT_DOUBLE_EQ(s.c.Get(), 12.5);
  EXPECT_EQ(s.n.Get(), 400);
  EXPECT_EQ(s.Vg.Get(), 80);
  EXPECT_EQ(s.dImax.Get(), 55);
  EXPECT_EQ(s.ImaxKP.Get(), 130);
  EXPECT_EQ(s.GetCantRounding(), 10);
  ExpectBands(s.IRad, s.Imax, {{600, 100}, {1200, 110}, {9999999, 110}});
  ExpectBands(s.IVel, s.dDmax, {{160, 46}, {9999999, 55}, {9999999, 55}});
  ExpectBands(s.ERad, s.Emax, {{600, 50}, {2000, 70}, {9999999, 70}});

  // Type 2 has no CantRounding (back to 5) and no ImaxKP (kept); its
  // one-pair Imax line leaves the third entry as it was.
  ASSERT_EQ(s.ReadRequirements(2), 1);
  EXPECT_EQ(s.GetCantRounding(), 5);
  EXPECT_EQ(s.ImaxKP.Get(), 130);
  ExpectBands(s.IRad, s.Imax, {{800, 100}, {9999999, 100}, {9999999, 110}});
  ExpectBands(s.IVel, s.dDmax, {{120, 56}, {200, 70}, {9999999, 70}});

  // Three pairs, and a fractional bound that is truncated.
  ASSERT_EQ(s.ReadRequirements(4), 1);
  ExpectBands(s.IRad, s.Imax, {{300, 70}, {600, 90}, {9999999, 110}});
  ASSERT_EQ(s.ReadRequirements(6), 1);
  EXPECT_EQ(s.IRad[0].Get(), 150);
  EXPECT_EQ(s.Imax[0].Get(), 120);
}

TEST(RequirementSets, TypeCodes) {
  RequirementFolder folder(FixtureFolder());
  TestServer fresh;
  EXPECT_EQ(fresh.ReadRequirements(-1), -1);
  EXPECT_EQ(fresh.iReqType.Get(), -1);

  struct Case {
    int type;
    int result;
  } cases[] = {{7, -2}, {999, -3}, {11, -2}, {0, -2}, {8, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    testsupport::CaptureMessageBox boxes;
    TestServer s;
    EXPECT_EQ(s.ReadRequirements(c.type), c.result);
    EXPECT_EQ(s.iReqType.Get(), c.type);
  }

  // Reading the stored type again.
  TestServer s(3);
  EXPECT_EQ(s.ReadRequirements(-1), 1);
  EXPECT_EQ(s.Vg.Get(), 70);
}

TEST(RequirementSets, CustomFileAndSection) {
  testsupport::TempDir dir;
  Skriv(dir.File("own.ini"), "[Line 7]\r\n" + RequiredKeys() + "hmax=99\r\n");
  // The library's own file does not exist in this folder.
  RequirementFolder folder(dir.Path());
  testsupport::CaptureMessageBox boxes;
  TestServer s;
  EXPECT_EQ(s.SetFileAndSection(nullptr, "x"), 0);
  EXPECT_EQ(s.SetFileAndSection("x", nullptr), 0);
  EXPECT_EQ(s.iReqType.Get(), -1);
  std::string name = dir.File("own.ini");
  ASSERT_EQ(s.SetFileAndSection(name.c_str(), "Line 7"), 1);
  EXPECT_EQ(s.iReqType.Get(), 999);
  EXPECT_EQ(s.ReadRequirements(999), 1);
  EXPECT_EQ(s.hmax.Get(), 150);  // only the first entry of a key counts
  EXPECT_EQ(boxes.Count(), 0u);

  // The names are the library's: another server reads them too.
  TestServer other;
  EXPECT_EQ(other.ReadRequirements(999), 1);

  // Type -1 uses the library's own file name, and 999 has no section there.
  EXPECT_EQ(s.ReadRequirements(-1), -2);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, kMissingText);
  EXPECT_EQ(s.iReqType.Get(), 999);
}

TEST(RequirementSets, MissingFileWarnsAndReadsNothing) {
  testsupport::TempDir dir;
  RequirementFolder folder(dir.Path());
  testsupport::CaptureMessageBox boxes;
  TestServer fresh;
  EXPECT_EQ(fresh.ReadRequirements(-1), -1);
  EXPECT_EQ(boxes.Count(), 1u);

  TestServer s;
  s.hmax.Init(77);
  EXPECT_EQ(s.ReadRequirements(1), -3);
  EXPECT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().text, kMissingText);
  EXPECT_EQ(s.hmax.Get(), 77);
  EXPECT_EQ(s.iReqType.Get(), 1);
}

TEST(RequirementSets, FileNameCaseDoesNotMatter) {
  testsupport::TempDir dir;
  Skriv(dir.File("jernserv.ini"), "[New tracks normal]\n" + RequiredKeys());
  RequirementFolder folder(dir.Path());
  testsupport::CaptureMessageBox boxes;
  TestServer s;
  EXPECT_EQ(s.ReadRequirements(1), 1);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(RequirementSets, LinesOfTheFile) {
  struct Case {
    const char* name;
    std::string text;
    int result;
    int hmax;
  } cases[] = {
      {"duplicate section: a key only in the second copy is missing",
       "[New tracks normal]\nhmax=120\n[Other]\n[New tracks normal]\n" + RequiredKeys(), -3, 120},
      {"blank before the equals sign belongs to the key", "[New tracks normal]\nhmax =120\n", -3,
       0},
      {"comments, leading blanks and CR LF",
       "; heading\r\n   [New tracks normal]\r\n  ; hmax=1\r\n   hmax=  140\r\n" + RequiredKeys(), 1,
       140},
      {"a key stops at the next section", "[New tracks normal]\n[Next]\nhmax=1\n" + RequiredKeys(),
       -3, 0},
      {"section names and keys keep their case", "[new tracks normal]\n" + RequiredKeys(), -3, 0},
      {"a line without equals sign, or with it first, is no entry",
       "[New tracks normal]\nhmax\n=hmax=4\n" + RequiredKeys(), 1, 150},
      {"a line over 510 characters is one line: its tail is no entry",
       "[New tracks normal]\n" + std::string(510, 'x') + "hmax=130\n" + RequiredKeys(), 1, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniFolder ini(c.text);
    testsupport::CaptureMessageBox boxes;
    TestServer s;
    EXPECT_EQ(s.ReadRequirements(1), c.result);
    EXPECT_EQ(s.hmax.Get(), c.hmax);
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

TEST(RequirementSets, BandLines) {
  struct Case {
    const char* line;
    std::pair<int, int> rows[3];
  } cases[] = {
      {"800 100", {{800, 100}, {9999999, 100}, {3, 3}}},
      {"300 70 600 90", {{300, 70}, {600, 90}, {9999999, 90}}},
      {"150.7 80 -20.9 5 7 8", {{150, 80}, {-20, 5}, {7, 8}}},
      {"800", {{1, 1}, {2, 2}, {3, 3}}},
      {"", {{1, 1}, {2, 2}, {3, 3}}},
      {"300 70 600", {{300, 70}, {9999999, 70}, {3, 3}}},
      // A field that an int cannot hold ends the scan there.
      {"1e12 70", {{1, 1}, {2, 2}, {3, 3}}},
      {"300 70 1e40 90", {{300, 70}, {9999999, 70}, {3, 3}}},
      {"300 99999999999 600 90", {{1, 1}, {2, 2}, {3, 3}}},
      {"nan 70", {{1, 1}, {2, 2}, {3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    IniFolder ini(std::string("[New tracks normal]\n") + "Imax=" + c.line + "\n" + RequiredKeys());
    TestServer s;
    TestServer::SetBands(s.IRad, s.Imax, {1, 1, 2, 2, 3, 3});
    // The fixture's own Imax line comes later and is not read.
    EXPECT_EQ(s.ReadRequirements(1), 1);
    ExpectBands(s.IRad, s.Imax, {c.rows[0], c.rows[1], c.rows[2]});
  }
}

TEST(RequirementSets, AKeyMissingStopsTheRead) {
  // Each required key missing in turn: the read stops at it, and the keys
  // before it keep their new values.
  for (int skip = 0; skip < static_cast<int>(std::size(kRequiredLines)); ++skip) {
    SCOPED_TRACE(kRequiredLines[skip]);
    IniFolder ini("[New tracks normal]\n" + RequiredKeys(skip));
    TestServer s;
    EXPECT_EQ(s.ReadRequirements(1), -3);
    EXPECT_EQ(s.hmax.Get(), skip == 0 ? 0 : 150);
    EXPECT_DOUBLE_EQ(s.a.Get(), skip <= 1 ? 0.0 : 0.5);
  }
}

// A byte-order mark before the first section does not hide it, and a long
// value is read whole, not as a value and a line of its tail.
TEST(IniFile, ByteOrderMarkAndLongLines) {
  testsupport::TempDir dir;
  const std::string longValue(600, '7');
  Skriv(dir.File("b.ini"), "\xEF\xBB\xBF[S]\r\nk=" + longValue + "\r\n[T]\r\nk=t\r\n");
  CqIniFile ini(dir.File("b.ini").c_str());
  Streng section("S"), key("k"), def("d"), out;
  ASSERT_EQ(ini.GetPrivateProfileString(&section, &key, &def, &out, nullptr), 1);
  EXPECT_EQ(std::string(out.Get()), longValue);
  Streng t("T");
  ASSERT_EQ(ini.GetPrivateProfileString(&t, &key, &def, &out, nullptr), 1);
  EXPECT_STREQ(out.Get(), "t");
}

TEST(IniFile, LookupCodesAndTheWriteSlot) {
  testsupport::TempDir dir;
  Skriv(dir.File("a.ini"), "[S]\nk=v\nempty=\n");
  CqIniFile ini(dir.File("a.ini").c_str());
  Streng section("S"), key("k"), def("d"), out;
  EXPECT_EQ(ini.GetPrivateProfileString(nullptr, &key, &def, &out, nullptr), 0);
  EXPECT_EQ(ini.ErrorKode(), CqIniFile::kMissingArgument);
  ASSERT_EQ(ini.GetPrivateProfileString(&section, &key, &def, &out, nullptr), 1);
  EXPECT_STREQ(out.Get(), "v");
  Streng emptyKey("empty");
  ASSERT_EQ(ini.GetPrivateProfileString(&section, &emptyKey, &def, &out, nullptr), 1);
  EXPECT_STREQ(out.Get(), "");
  Streng none("none");
  EXPECT_EQ(ini.GetPrivateProfileString(&section, &none, &def, &out, nullptr), 0);
  EXPECT_STREQ(out.Get(), "d");

  // The lines are read once: a changed file is not seen.
  Skriv(dir.File("a.ini"), "[S]\nk=new\n");
  ASSERT_EQ(ini.GetPrivateProfileString(&section, &key, &def, &out, nullptr), 1);
  EXPECT_STREQ(out.Get(), "v");

  CqIniFile missing(dir.File("none.ini").c_str());
  EXPECT_EQ(missing.GetPrivateProfileString(&section, &key, &def, &out, nullptr), 0);
  EXPECT_EQ(missing.ErrorKode(), CqIniFile::kNotOpened);
  // A file name given with the first lookup takes the place of the old one.
  Streng other(dir.File("a.ini").c_str());
  EXPECT_EQ(missing.GetPrivateProfileString(&section, &key, &def, &out, &other), 1);

  testsupport::CaptureMessageBox boxes;
  boxes.Answer(platform::IDCANCEL);
  Streng value("x");
  EXPECT_EQ(ini.WritePrivateProfileString(&section, &key, &value, nullptr), platform::IDCANCEL);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().caption, "Warning");
  EXPECT_EQ(boxes.Last().text, "WritePrivateProfileString:Function not implemented");
  EXPECT_EQ(boxes.Last().flags, 1048577u);
  EXPECT_EQ(Les(dir.File("a.ini")), "[S]\nk=new\n");
}

TEST(RequirementSets, CopiesCarryEveryValue) {
  RequirementFolder folder(FixtureFolder());
  TestServer s;
  ASSERT_EQ(s.ReadRequirements(1), 1);
  s.SetCantBase(1435);
  s.SetEquilibriumConstant(12.5);
  TestServer copy(s);
  EXPECT_EQ(copy.hmax.Get(), 150);
  EXPECT_EQ(copy.Imax[1].Get(), 110);
  EXPECT_EQ(copy.GetCantBase(), 1435);
  EXPECT_DOUBLE_EQ(copy.GetEquilibriumConstant(), 12.5);
  TestServer assigned;
  assigned = s;
  EXPECT_EQ(assigned.GetCantRounding(), 10);
  EXPECT_EQ(assigned.GetCantBase(), 1435);

  // A new server holds the construction values.
  TestServer fresh(4);
  EXPECT_EQ(fresh.iReqType.Get(), 4);
  EXPECT_EQ(fresh.GetCantRounding(), 5);
  EXPECT_EQ(fresh.GetCantBase(), 1505);
  EXPECT_DOUBLE_EQ(fresh.GetEquilibriumConstant(), 11.8);
  EXPECT_DOUBLE_EQ(fresh.MaxSpeedConstant.Get(), 0.291);
  DT_Int vg(5);
  EXPECT_EQ(fresh.GetVg(nullptr), 0);
  EXPECT_EQ(fresh.GetVg(&vg), 1);
  EXPECT_EQ(vg.Get(), 0);
}

TEST(RequirementSets, FolderOfTheLibraryUnlessASettingNamesOne) {
  {
    RequirementFolder folder("/some/where");
    EXPECT_EQ(normcheck::RequirementFolder(), "/some/where/");
  }
  // Without the setting: the folder of the file that holds the library's
  // code, here the test program itself.
  const char* saved = std::getenv("TESSMAR_JERNSERV_DIR");
  const std::string old = saved ? saved : "";
  ::unsetenv("TESSMAR_JERNSERV_DIR");
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(std::filesystem::canonical(normcheck::RequirementFolder()).string() + "/",
            self.substr(0, self.rfind('/') + 1));
  if (saved) ::setenv("TESSMAR_JERNSERV_DIR", old.c_str(), 1);
}
