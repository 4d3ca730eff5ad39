// Files: opening, positions, times, copying, deletion, name parts and the
// open-file table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <base/Fil.h>
#include <base/WinQds.h>
#include <base/testing/raw_files.h>
#include <testsupport/host_api.h>
#include <testsupport/tempdir.h>

namespace {

// Sets both the access and the modification time of path to t; the test fails when utimes does.
void SettTid(const std::string& path, time_t t) {
  struct timeval tv[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimes(path.c_str(), tv), 0);
}

int SisteFeil() { return WINQDS00_ErrCode(-9999); }

// NyereEnn gives 1 only when the own file is newer. An older own file gives 0 with -2, the own
// name -3, a missing own file -4 and NULL -1. A missing other file counts as older.
TEST(Fil, NyereEnnCodes) {
  testsupport::TempDir dir;
  const std::string a = dir.File("a.txt"), b = dir.File("b.txt");
  Skriv(a, "a");
  Skriv(b, "b");
  SettTid(a, 2000000000);
  SettTid(b, 1000000000);
  Fil fa(a.c_str()), fb(b.c_str());

  EXPECT_EQ(fa.NyereEnn(&fb), 1);
  EXPECT_EQ(fb.NyereEnn(&fa), 0);
  EXPECT_EQ(SisteFeil(), -2);
  Streng own(a.c_str());
  EXPECT_EQ(fa.NyereEnn(&own), 0);
  EXPECT_EQ(SisteFeil(), -3);
  Streng missing(dir.File("missing.txt").c_str());
  EXPECT_EQ(fa.NyereEnn(&missing), 1);  // nothing to be older than
  Fil gone(dir.File("gone.txt").c_str());
  EXPECT_EQ(gone.NyereEnn(&fa), 0);
  EXPECT_EQ(SisteFeil(), -4);
  EXPECT_EQ(fa.NyereEnn(static_cast<Streng*>(nullptr)), 0);
  EXPECT_EQ(SisteFeil(), -1);
  EXPECT_EQ(fa.NyereEnn(static_cast<Fil*>(nullptr)), 0);
  EXPECT_EQ(SisteFeil(), -1);
}

// A file object upper-cases its name: a Windows-1252 name on disk is found
// through the same folding, and a UTF-8 name keeps its bytes beyond ASCII.
TEST(Fil, NamesFoldAsWindows1252OrStayUtf8) {
  testsupport::TempDir dir;
  const std::string latin = dir.File("h\xF8yde.prf");     // "hoyde" with o slash, Windows-1252
  const std::string utf8 = dir.File("\xE4\xB8\xAD.txt");  // a CJK character
  Skriv(latin, "1");
  Skriv(utf8, "2");
  struct Case {
    std::string name;
    const char* bytes;
  } const cases[] = {
      {latin, "1"},
      {dir.File("H\xD8YDE.PRF"), "1"},
      {utf8, "2"},
  };
  // Each of the three names must reach a file and read its first byte, including the upper-case
  // spelling of the Windows-1252 one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fil f(c.name.c_str());
    EXPECT_EQ(f.Finnes(0), 1);
    ASSERT_EQ(f.LukkOpp("rb"), 1);
    EXPECT_EQ(std::fgetc(f.Peker()), c.bytes[0]);
  }
  Fil u(utf8.c_str());
  // The last seven bytes are the three-byte character and ".TXT": the ASCII extension is
  // upper-cased while the bytes above ASCII keep their values.
  EXPECT_EQ(std::string(u.NavnExt()).substr(u.FilNavn(nullptr)->str().size() - 7),
            "\xE4\xB8\xAD.TXT");
}

TEST(Fil, KopierTilReplacesTheTargetAndKeepsBytes) {
  testsupport::TempDir dir;
  const std::string src = dir.File("src.bin"), dst = dir.File("dst.bin");
  // The explicit length 20 keeps the NUL and the bytes after it, where a C-string constructor
  // would stop. The data holds CR LF, a lone LF, NUL and 0xFF.
  std::string data("line 1\r\nline 2\n\0\xFF end", 20);
  Skriv(src, data);
  // The target is longer than the source, so a copy that did not truncate it would leave an old
  // tail, which the byte compare below catches.
  Skriv(dst, "old contents that are longer than the new ones, to be replaced");
  ::chmod(src.c_str(), 0640);
  Fil f(src.c_str());
  EXPECT_EQ(f.KopierTil(dst.c_str()), 1);
  EXPECT_EQ(Les(dst), data);
  struct stat st;
  ASSERT_EQ(::stat(dst.c_str(), &st), 0);
  // The copy carries the source's permission bits, 0640.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Into a missing folder: fails, creates nothing.
  EXPECT_EQ(f.KopierTil(dir.File("nodir/x.bin").c_str()), 0);
  Fil none(dir.File("none.bin").c_str());
  EXPECT_EQ(none.KopierTil(dst.c_str()), 0);
  // A failed copy from a missing source leaves the earlier target bytes in place.
  EXPECT_EQ(Les(dst), data);
  EXPECT_EQ(f.KopierTil(nullptr), 0);
}

TEST(Fil, SlettClosesAndDeletes) {
  testsupport::TempDir dir;
  const std::string p = dir.File("x.txt");
  Skriv(p, "x");
  Fil f(p.c_str());
  ASSERT_EQ(f.LukkOpp("r"), 1);
  // Slett closes the open stream before deleting, so Peker is NULL after it. A second Slett finds
  // nothing and gives 0, and an empty folder is neither deleted nor counted as success.
  EXPECT_EQ(f.Slett(), 1);
  EXPECT_EQ(f.Peker(), nullptr);
  EXPECT_NE(::access(p.c_str(), F_OK), 0);
  EXPECT_EQ(f.Slett(), 0);
  ASSERT_EQ(::mkdir(dir.File("EMPTY").c_str(), 0755), 0);
  Fil folder(dir.File("EMPTY").c_str());
  EXPECT_EQ(folder.Slett(), 0);
  EXPECT_EQ(::access(dir.File("EMPTY").c_str(), F_OK), 0);
}

TEST(Fil, OpenCloseAndPositions) {
  testsupport::TempDir dir;
  const std::string p = dir.File("pos.bin");
  Skriv(p, "0123456789");
  Fil f(p.c_str());
  int64_t pos = -1;
  int32_t off = 4;
  // While the file is closed, GetPos, SetPos and LukkIgjen all give 0.
  EXPECT_EQ(f.GetPos(&pos), 0);  // closed
  EXPECT_EQ(f.SetPos(&off, 0), 0);
  EXPECT_EQ(f.LukkIgjen(), 0);
  ASSERT_EQ(f.LukkOpp("rb"), 1);
  std::FILE* stream = f.Peker();
  // Already open: the mode is not applied, the stream stays.
  EXPECT_EQ(f.LukkOpp("wt"), 1);
  EXPECT_EQ(f.Peker(), stream);
  EXPECT_EQ(f.GetPos(nullptr), 0);
  EXPECT_EQ(f.SetPos(nullptr, 0), 0);
  // The second SetPos argument is the origin: 0 the start, 1 the current position, 2 the end, and
  // any other value gives 0. Seeking to 0 + 4 reads '4' and leaves position 5, then 5 + 2 reads
  // '7', then 10 - 2 reads '8'.
  EXPECT_EQ(f.SetPos(&off, 0), 1);
  EXPECT_EQ(std::fgetc(f.Peker()), '4');
  EXPECT_EQ(f.GetPos(&pos), 1);
  EXPECT_EQ(pos, 5);
  off = 2;
  EXPECT_EQ(f.SetPos(&off, 1), 1);
  EXPECT_EQ(std::fgetc(f.Peker()), '7');
  off = -2;
  EXPECT_EQ(f.SetPos(&off, 2), 1);
  EXPECT_EQ(std::fgetc(f.Peker()), '8');
  EXPECT_EQ(f.SetPos(&off, 7), 0);
  EXPECT_EQ(f.LukkIgjen(), 1);
  // A missing file does not open.
  Fil m(dir.File("missing").c_str());
  EXPECT_EQ(m.LukkOpp(nullptr), 0);
  // A mode longer than the 19 characters an fopen mode may have is cut.
  EXPECT_EQ(f.LukkOpp("rbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"), 1);
}

TEST(Fil, GetTimeKindsAndTextForms) {
  testsupport::TempDir dir;
  const std::string p = dir.File("t.txt");
  Skriv(p, "t");
  struct tm lt = {};
  // tm_year counts from 1900 and tm_mon from 0, so GetTime below reports the year as 101 + 1900
  // and the month as 2 + 1. tm_isdst -1 lets mktime decide on daylight saving.
  lt.tm_year = 101;
  lt.tm_mon = 2;
  lt.tm_mday = 7;
  lt.tm_hour = 9;
  lt.tm_min = 5;
  lt.tm_sec = 3;
  lt.tm_isdst = -1;
  const time_t t = std::mktime(&lt);
  SettTid(p, t);
  Fil f(p.c_str());

  // h100 starts at 9, so the check below shows that GetTime sets the hundredths to 0.
  unsigned d = 0, mo = 0, y = 0, h100 = 9, s = 0, mi = 0, h = 0;
  // The last argument chooses the time: 0 modification, 1 access, 2 creation. Any other kind gives
  // -102, a NULL output -103 and a missing file -101.
  EXPECT_EQ(f.GetTime(&d, &mo, &y, &h100, &s, &mi, &h, 0), 1);
  EXPECT_EQ(d, 7u);
  EXPECT_EQ(mo, 3u);
  EXPECT_EQ(y, 2001u);
  EXPECT_EQ(h100, 0u);
  EXPECT_EQ(h, 9u);
  EXPECT_EQ(mi, 5u);
  EXPECT_EQ(s, 3u);
  EXPECT_EQ(f.GetTime(&d, &mo, &y, &h100, &s, &mi, &h, 1), 1);  // access time
  EXPECT_EQ(y, 2001u);
  EXPECT_EQ(f.GetTime(&d, &mo, &y, &h100, &s, &mi, &h, 2), 1);  // creation time
  EXPECT_EQ(f.GetTime(&d, &mo, &y, &h100, &s, &mi, &h, 3), 0);
  EXPECT_EQ(SisteFeil(), -102);
  EXPECT_EQ(f.GetTime(nullptr, &mo, &y, &h100, &s, &mi, &h, 0), 0);
  EXPECT_EQ(SisteFeil(), -103);
  Fil m(dir.File("missing").c_str());
  EXPECT_EQ(m.GetTime(&d, &mo, &y, &h100, &s, &mi, &h, 0), 0);
  EXPECT_EQ(SisteFeil(), -101);

  // Format 0 has no leading zeros and the full year. Formats 1 and 2 write the year as tm_year
  // holds it, 101, and differ only in the spaces before the time. Format 3 is the time alone and 4
  // the date alone.
  const struct {
    int format;
    const char* text;
  } forms[] = {{0, "7/3-2001  09:05:03"},
               {1, "07.03.101  09:05:03"},
               {2, "07.03.101 09:05:03"},
               {3, "09:05:03"},
               {4, "07.03.101"}};
  for (const auto& c : forms) {
    Streng out;
    EXPECT_EQ(f.GetTime(&out, c.format, 0), 1);
    EXPECT_STREQ(out.Get(), c.text);
  }
  Streng out("keep");
  // An unknown format gives -2 and leaves the output untouched; a missing file gives -1.
  EXPECT_EQ(f.GetTime(&out, 5, 0), 0);
  EXPECT_EQ(SisteFeil(), -2);
  EXPECT_STREQ(out.Get(), "keep");
  EXPECT_EQ(m.GetTime(&out, 0, 0), 0);
  EXPECT_EQ(SisteFeil(), -1);
}

TEST(Fil, NameIsUpperCasedAndSplitIntoParts) {
  // The constructor upper-cases the name, and Path has no final backslash.
  Fil f("c:\\dir\\sub\\file.txt");
  EXPECT_STREQ(f.NavnExt(), "C:\\DIR\\SUB\\FILE.TXT");
  EXPECT_STREQ(f.Path(), "C:\\DIR\\SUB");
  EXPECT_STREQ(f.Navn(), "FILE");
  EXPECT_STREQ(f.Ext(), ".TXT");
  EXPECT_STREQ(f.NavnUtenExt(), "C:\\DIR\\SUB\\FILE");

  // Ext runs from the first dot of the name part, ".TAR.GZ", while NavnUtenExt of "FILE.TAR.GZ" is
  // "FILE.TAR". A colon splits like a backslash, so "A:B" has path "A". In ".PROFILE" the whole
  // name is the extension, and NavnUtenExt keeps it.
  const struct {
    const char* name;
    const char* path;
    const char* navn;
    const char* ext;
    const char* utenExt;
  } cases[] = {
      {"FILE.TAR.GZ", "", "FILE", ".TAR.GZ", "FILE.TAR"},
      {"C:\\DIR.X\\FILE", "C:\\DIR.X", "FILE", "", "C:\\DIR.X\\FILE"},
      {".PROFILE", "", "", ".PROFILE", ".PROFILE"},
      {"A:B", "A", "B", "", "A:B"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fil g(c.name);
    EXPECT_STREQ(g.Path(), c.path);
    EXPECT_STREQ(g.Navn(), c.navn);
    EXPECT_STREQ(g.Ext(), c.ext);
    EXPECT_STREQ(g.NavnUtenExt(), c.utenExt);
  }

  // FilNavn sets the name unchanged (not upper-cased).
  f.FilNavn("d:\\x\\y.dat");
  EXPECT_STREQ(f.NavnExt(), "d:\\x\\y.dat");
  EXPECT_STREQ(f.FilNavn()->Get(), "d:\\x\\y.dat");

  // Names far beyond the 127 characters the parts were once cut to.
  std::string longName = "C:\\" + std::string(400, 'P') + "\\" + std::string(300, 'N') + ".EXT";
  Fil l(longName.c_str());
  EXPECT_EQ(std::string(l.Path()).size(), 403u);
  EXPECT_EQ(std::string(l.Navn()).size(), 300u);
  EXPECT_STREQ(l.Ext(), ".EXT");
  EXPECT_EQ(std::string(l.NavnUtenExt()).size(), longName.size() - 4);
}

// Both name dialogs start on the file's extension and name without extension
// and take the chosen name; a cancelled dialog keeps the name.
TEST(Fil, NameDialogsTakeTheChosenName) {
  // Records each dialog call as open|title|default extension|initial name|flags|filter, with "-"
  // for a NULL filter. An empty answer cancels with 0; otherwise the answer is copied into result.
  class DialogHost : public testsupport::CapturingHost {
   public:
    int API_FileDialog(int open, char* result, const char* title, const char* defaultExt,
                       const char* initialName, uint32_t flags, const char* filter,
                       void*) override {
      seen.push_back(std::to_string(open) + "|" + title + "|" + defaultExt + "|" + initialName +
                     "|" + std::to_string(flags) + "|" + (filter ? filter : "-"));
      if (answer.empty()) return 0;
      std::strcpy(result, answer.c_str());
      return 1;
    }
    std::vector<std::string> seen;
    std::string answer;
  } host;

  Fil f("c:\\dir\\file.txt");
  EXPECT_EQ(f.LesNyttNavn("Save", 0, 0, "Text|*.txt||"), 0);
  EXPECT_STREQ(f.FilNavn()->Get(), "C:\\DIR\\FILE.TXT");
  host.answer = "D:\\NEW\\OUT.DAT";
  EXPECT_EQ(f.LesNyttNavn("Save"), 1);
  EXPECT_STREQ(f.FilNavn()->Get(), "D:\\NEW\\OUT.DAT");
  host.answer = "E:\\IN.TXT";
  EXPECT_EQ(f.LesEksNavn("Open", "Text|*.txt||"), 1);
  EXPECT_STREQ(f.FilNavn()->Get(), "E:\\IN.TXT");
  host.answer.clear();
  EXPECT_EQ(f.LesEksNavn("Open"), 0);
  EXPECT_STREQ(f.FilNavn()->Get(), "E:\\IN.TXT");
  // The save dialog gets open 0 and flags 3, the open dialog open 1 and flags 1. Each starts from
  // the name current at the time, so the third call starts from D:\NEW\OUT.
  const std::vector<std::string> expected = {
      "0|Save|.TXT|C:\\DIR\\FILE|3|Text|*.txt||",
      "0|Save|.TXT|C:\\DIR\\FILE|3|-",
      "1|Open|.DAT|D:\\NEW\\OUT|1|Text|*.txt||",
      "1|Open|.TXT|E:\\IN|1|-",
  };
  EXPECT_EQ(host.seen, expected);
}

TEST(Fil, NamesTempNamesAndProbes) {
  testsupport::TempDir dir;
  Fil f;
  // SetNavn checks that the name can be created, and the probe file is removed again.
  EXPECT_EQ(f.SetNavn(dir.File("new.txt").c_str()), 1);
  EXPECT_NE(::access(dir.File("new.txt").c_str(), F_OK), 0);  // probed, not left
  // A folder that does not exist fails, leaves the name empty and creates no folder.
  EXPECT_EQ(f.SetNavn(dir.File("nodir/x.txt").c_str()), 0);
  EXPECT_STREQ(f.NavnExt(), "");
  EXPECT_NE(::access(dir.File("nodir").c_str(), F_OK), 0);
  EXPECT_EQ(f.SetNavn(nullptr), 0);

  Fil t1, t2;
  // Two temporary names differ, and each file exists on disk until Slett removes it.
  ASSERT_EQ(t1.SetTempNavn(), 1);
  ASSERT_EQ(t2.SetTempNavn(), 1);
  EXPECT_STRNE(t1.NavnExt(), t2.NavnExt());
  EXPECT_EQ(t1.Finnes(0), 1);  // made atomically: the name is taken
  EXPECT_EQ(t1.Slett(), 1);
  EXPECT_EQ(t2.Slett(), 1);
  Fil t3;
  // A given temporary name is kept as written, not upper-cased.
  EXPECT_EQ(t3.SetTempNavn(dir.File("given.txt").c_str()), 1);
  EXPECT_STREQ(t3.NavnExt(), dir.File("given.txt").c_str());
}

struct Samler : CqListBoxTarget {
  std::vector<std::string> names;
  int AddString(const char* text) override {
    names.emplace_back(text);
    return 0;
  }
};

// The second argument chooses the action: 1 adds, 0 tests, 2 removes and 9 fills the list box.
// Names compare without case, and each is listed as it was first added.
TEST(Fil, OpenFileListComparesWithoutCase) {
  EXPECT_EQ(WINQDS01_OpenFileList("c:\\a.txt", 1, nullptr), 1);
  EXPECT_EQ(WINQDS01_OpenFileList("C:\\A.TXT", 0, nullptr), 1);
  EXPECT_EQ(WINQDS01_OpenFileList("C:\\B.TXT", 0, nullptr), 0);
  EXPECT_EQ(WINQDS01_OpenFileList("c:\\b.txt", 1, nullptr), 1);
  Samler box;
  EXPECT_EQ(WINQDS01_OpenFileList(nullptr, 9, &box), 1);
  ASSERT_EQ(box.names.size(), 2u);
  EXPECT_EQ(box.names[0], "c:\\a.txt");
  EXPECT_EQ(box.names[1], "c:\\b.txt");
  EXPECT_EQ(WINQDS01_OpenFileList("C:\\A.TXT", 2, nullptr), 1);
  // Removing the same name again finds nothing and gives 0.
  EXPECT_EQ(WINQDS01_OpenFileList("C:\\A.TXT", 2, nullptr), 0);
  EXPECT_EQ(WINQDS01_OpenFileList("c:\\b.txt", 2, nullptr), 1);
  // A NULL name to test and an unknown action 3 both give 0.
  EXPECT_EQ(WINQDS01_OpenFileList(nullptr, 0, nullptr), 0);
  EXPECT_EQ(WINQDS01_OpenFileList("x", 3, nullptr), 0);

  // A name longer than a slot is refused, never cut or overrun.
  const std::string longName(600, 'L');
  EXPECT_EQ(WINQDS01_OpenFileList(longName.c_str(), 1, nullptr), 0);
  // 511 characters fit in a slot. Added, found and removed, it leaves the table empty again.
  EXPECT_EQ(WINQDS01_OpenFileList(longName.substr(0, 511).c_str(), 1, nullptr), 1);
  EXPECT_EQ(WINQDS01_OpenFileList(longName.substr(0, 511).c_str(), 0, nullptr), 1);
  EXPECT_EQ(WINQDS01_OpenFileList(longName.substr(0, 511).c_str(), 2, nullptr), 1);

  // 100 slots: the 101st name does not fit.
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(WINQDS01_OpenFileList(("f" + std::to_string(i)).c_str(), 1, nullptr), 1);
  // With the table empty, the 100 names fill every slot, so one more is refused. The loop after
  // removes them by their upper-case spelling.
  EXPECT_EQ(WINQDS01_OpenFileList("one-too-many", 1, nullptr), 0);
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(WINQDS01_OpenFileList(("F" + std::to_string(i)).c_str(), 2, nullptr), 1);
}

}  // namespace
