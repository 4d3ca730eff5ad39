// File names: splitting, joining, part replacement, existence and creation
// probes on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <base/CqBasicAPI.h>
#include <base/Filnavn.h>
#include <platform/msgbox.h>
#include <base/testing/raw_files.h>
#include <testsupport/tempdir.h>
#include <testsupport/capture_msgbox.h>

namespace {

// Checks the exact name through access, with no case folding, so it sees what is really on disk.
bool Finnes(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

struct SplittCase {
  const char* full;
  const char* drive;
  const char* path;
  const char* name;
  const char* ext;
};

// Splitt takes the drive as everything up to the first colon, "NET:" too. The path keeps its drive
// and its final separator, and the extension starts at the last dot, so "FILE.TAR.GZ" splits into
// "FILE.TAR" and ".GZ". A lone "A" yields no parts.
TEST(Filnavn, SplitsDrivePathNameAndExtension) {
  const SplittCase cases[] = {
      {"C:\\DIR\\SUB\\FILE.TXT", "C:", "C:\\DIR\\SUB\\", "FILE", ".TXT"},
      {"FILE.TAR.GZ", "", "", "FILE.TAR", ".GZ"},
      {"C:\\DIR.X\\FILE", "C:", "C:\\DIR.X\\", "FILE", ""},
      {"A", "", "", "", ""},
      {"", "", "", "", ""},
      {".PROFILE", "", "", "", ".PROFILE"},
      {"D:/DATA/X.KOF", "D:", "D:/DATA/", "X", ".KOF"},
      {"C:FILE.TXT", "C:", "C:", "FILE", ".TXT"},
      {"/home/u/a.b.txt", "", "/home/u/", "a.b", ".txt"},
      {"DIR\\", "", "DIR\\", "", ""},
      {"NET:\\X\\Y.Z", "NET:", "NET:\\X\\", "Y", ".Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full);
    Filnavn f(c.full);
    Streng d, p, n, e;
    EXPECT_EQ(f.Splitt(&d, &p, &n, &e), 1);
    EXPECT_STREQ(d.Get(), c.drive);
    EXPECT_STREQ(p.Get(), c.path);
    EXPECT_STREQ(n.Get(), c.name);
    EXPECT_STREQ(e.Get(), c.ext);
    EXPECT_STREQ(f.Get(), c.full);  // splitting never changes the name
  }
}

struct JoinCase {
  const char* drive;
  const char* path;
  const char* name;
  const char* ext;
  const char* full;
};

// SettSammen drops the path's own drive and puts the given drive first. It then adds a backslash
// after the path unless the path already ends in one, so "D:/DATA/" becomes "D:/DATA/\". With no
// name or extension the final backslash goes, giving "C:\A"; NULL parts count as empty.
TEST(Filnavn, JoinsPartsDroppingTheDriveOfThePath) {
  const JoinCase cases[] = {
      {"C:", "C:\\DIR\\SUB\\", "FILE", ".TXT", "C:\\DIR\\SUB\\FILE.TXT"},
      {"D:", "D:\\X", "F", ".Y", "D:\\X\\F.Y"},
      {"", "D:\\X", "F", ".Y", "\\X\\F.Y"},
      {"C:", "C:\\A\\", "", "", "C:\\A"},
      {"", "", "F", ".Y", "F.Y"},
      {"D:", "D:/DATA/", "X", ".KOF", "D:/DATA/\\X.KOF"},
      {nullptr, nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full);
    Filnavn f("old");
    Streng d(c.drive), p(c.path), n(c.name), e(c.ext);
    EXPECT_EQ(f.SettSammen(c.drive ? &d : nullptr, c.path ? &p : nullptr, c.name ? &n : nullptr,
                           c.ext ? &e : nullptr),
              1);
    EXPECT_STREQ(f.Get(), c.full);
  }
}

// Unlike Splitt, Path gives the path without its final backslash. Ext adds a missing dot and an
// empty one removes the extension; an empty Navn removes both the name and the extension.
TEST(Filnavn, PartOperationsRebuildTheFullName) {
  Filnavn f("C:\\DIR\\SUB\\FILE.TXT");
  EXPECT_STREQ(f.Path()->Get(), "C:\\DIR\\SUB");
  EXPECT_STREQ(f.Drive()->Get(), "C:");
  EXPECT_STREQ(f.Navn()->Get(), "FILE");
  EXPECT_STREQ(f.Ext()->Get(), ".TXT");
  EXPECT_STREQ(f.PathNavnUtenExt()->Get(), "C:\\DIR\\SUB\\FILE");

  Filnavn a("C:\\A\\B.DAT");
  a.Ext("TIT");
  EXPECT_STREQ(a.Get(), "C:\\A\\B.TIT");
  a.Ext(".X");
  EXPECT_STREQ(a.Get(), "C:\\A\\B.X");
  a.Ext("");
  EXPECT_STREQ(a.Get(), "C:\\A\\B");

  Filnavn b("C:\\A\\B.DAT");
  Streng empty("");
  b.Navn(&empty);
  EXPECT_STREQ(b.Get(), "C:\\A");
  EXPECT_STREQ(b.Ext()->Get(), "");

  Filnavn c("C:\\A\\B.DAT");
  Streng ne("NEW.TXT");
  EXPECT_STREQ(c.NavnExt(&ne)->Get(), "NEW.TXT");
  EXPECT_STREQ(c.Get(), "C:\\A\\NEW.TXT");

  Filnavn d("D:/DATA/X.KOF");
  d.Ext("KOF");
  EXPECT_STREQ(d.Get(), "D:/DATA/\\X.KOF");  // only a final "\" counts when joining
  Streng e("E:");
  d.Drive(&e);
  EXPECT_STREQ(d.Get(), "E:/DATA/\\X.KOF");
  Streng newPath("F:\\P\\");
  // Path replaces the folder but keeps the drive set before, so "F:\P\" gives "E:\P\X.KOF".
  d.Path(&newPath);
  EXPECT_STREQ(d.Get(), "E:\\P\\X.KOF");
}

TEST(Filnavn, HandlesNamesOfAnyLength) {
  // Far beyond the 512-character work buffer the parts were once split in.
  std::string dir(3000, 'd');
  std::string name = "C:\\" + dir + "\\" + std::string(2000, 'n') + ".EXT";
  Filnavn f(name.c_str());
  Streng d, p, n, e;
  f.Splitt(&d, &p, &n, &e);
  // 3 + 3000 + 1 is "C:\", the folder and the final backslash.
  EXPECT_EQ(p.Lengde(), 3 + 3000 + 1);
  EXPECT_EQ(n.Lengde(), 2000);
  EXPECT_STREQ(e.Get(), ".EXT");
  f.Ext("X");
  // Replacing ".EXT" with ".X" shortens the name by 2.
  EXPECT_EQ(f.Lengde(), static_cast<int>(name.size()) - 2);
  EXPECT_EQ(f.PathNavnUtenExt()->Lengde(), 3 + 3000 + 1 + 2000);
}

TEST(Filnavn, InitUniktNavnIsNotProvided) {
  Filnavn f("X");
  Streng s;
  EXPECT_EQ(f.InitUniktNavn(&s), 0);
}

TEST(Filnavn, FilenFinnesAndLovligOnRealFiles) {
  testsupport::TempDir dir;
  Skriv(dir.File("data.txt"), "x");

  // FilenFinnes(0) reports without a message, and a name that differs only in case still finds the
  // file.
  EXPECT_EQ(Filnavn(dir.File("data.txt").c_str()).FilenFinnes(0), 1);
  EXPECT_EQ(Filnavn(dir.File("missing.txt").c_str()).FilenFinnes(0), 0);
  // A name that differs from the file on disk only in case finds it.
  EXPECT_EQ(Filnavn(dir.File("DATA.TXT").c_str()).FilenFinnes(0), 1);
  EXPECT_EQ(Filnavn(dir.File("Data.Txt").c_str()).Lovlig(), 1);

  // A new name in an existing folder is usable; the probe leaves nothing.
  Filnavn fresh(dir.File("new.txt").c_str());
  // Lovlig probes by creating the file and removes it again only when it created it, so neither
  // spelling is left behind.
  EXPECT_EQ(fresh.Lovlig(), 1);
  EXPECT_FALSE(Finnes(dir.File("new.txt")));
  EXPECT_FALSE(Finnes(dir.File("NEW.TXT")));

  // A missing folder: not usable, and nothing is created.
  Filnavn bad(dir.File("nodir/x.txt").c_str());
  EXPECT_EQ(bad.Lovlig(), 0);
  EXPECT_FALSE(Finnes(dir.File("nodir")));
  EXPECT_FALSE(Finnes(dir.File("NODIR")));

  // An existing file is never removed by the probe.
  EXPECT_EQ(Filnavn(dir.File("data.txt").c_str()).Lovlig(), 1);
  EXPECT_TRUE(Finnes(dir.File("data.txt")));
}

TEST(Filnavn, KanBrukesRemovesOnlyWhatItCreated) {
  testsupport::TempDir dir;
  const std::string existing = dir.File("keep.txt");
  Skriv(existing, "keep");
  ::chmod(existing.c_str(), 0);  // even unreadable, it is found and kept
  // An existing file gives 1 and stays, a new name gives 1 and leaves no file, and NULL or an
  // empty name gives 0.
  EXPECT_EQ(Filnavn::KanBrukes(existing.c_str()), 1);
  EXPECT_TRUE(Finnes(existing));
  EXPECT_EQ(Filnavn::KanBrukes(dir.File("probe.txt").c_str()), 1);
  EXPECT_FALSE(Finnes(dir.File("probe.txt")));
  EXPECT_EQ(Filnavn::KanBrukes(nullptr), 0);
  EXPECT_EQ(Filnavn::KanBrukes(""), 0);
}

}  // namespace

namespace {

// Answers text number 5000 with the given text and every other number as IO_Enhet does.
class TekstVert : public IO_Enhet {
 public:
  explicit TekstVert(const char* text) : text_(text) {}
  const char* GetTekstNr(int32_t number, const char* defaultText) override {
    return number == 5000 ? text_ : IO_Enhet::GetTekstNr(number, defaultText);
  }

 private:
  const char* text_;
};

// With "Fila %s finnes ikke" the name fills the %s. "Feil %d %n" is shown as written, with the
// name after a space, and an empty text shows only the name. The %d inside the name is never
// expanded.
TEST(Filnavn, MissingFileMessageUsesTheHostTextSafely) {
  testsupport::CaptureMessageBox shown;
  const struct {
    const char* host;
    const char* expected;
  } cases[] = {{"Fila %s finnes ikke", "Fila /nowhere/x%d.txt finnes ikke"},
               {"Feil %d %n", "Feil %d %n /nowhere/x%d.txt"},
               {"", "/nowhere/x%d.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    TekstVert host(c.host);
    Filnavn f("/nowhere/x%d.txt");
    f.API(&host);
    shown.Clear();
    EXPECT_EQ(f.FilenFinnes(1), 0);
    ASSERT_EQ(shown.Count(), 1u);
    EXPECT_EQ(shown.Last().text, c.expected);
    shown.Clear();
    // With 0 the check shows no message.
    EXPECT_EQ(f.FilenFinnes(0), 0);
    EXPECT_EQ(shown.Count(), 0u);
  }
}

}  // namespace
