// Text files: reading lines in pieces, flags, CR LF, lists, numbered lines
// and the safe rewrite of SlettLinje.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include <base/StrengListe.h>
#include <base/TekstFil.h>
#include <base/testing/raw_files.h>
#include <testsupport/tempdir.h>

namespace {

std::set<std::string> Filer(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.insert(n);
  }
  ::closedir(d);
  return names;
}

std::vector<std::string> AlleLinjer(TekstFil& f, int flags = 0) {
  std::vector<std::string> lines;
  Streng s;
  while (f.LesNesteLinje(&s, nullptr, flags)) lines.emplace_back(s.Get());
  return lines;
}

TEST(TekstFil, LongLinesComeInPiecesOf510) {
  testsupport::TempDir dir;
  const std::string p = dir.File("long.txt");
  Skriv(p, std::string(600, 'x') + "\nnext\n");
  TekstFil f(p.c_str());
  Streng s;
  ASSERT_EQ(f.LesNesteLinje(&s), 1);
  EXPECT_EQ(s.Lengde(), 510);
  ASSERT_EQ(f.LesNesteLinje(&s), 1);
  EXPECT_EQ(s.Lengde(), 90);
  ASSERT_EQ(f.LesNesteLinje(&s), 1);
  EXPECT_STREQ(s.Get(), "next");
  EXPECT_EQ(f.LesNesteLinje(&s), 0);
  EXPECT_STREQ(s.Get(), "next");  // untouched at the end
  EXPECT_EQ(f.LesNesteLinje(nullptr), 0);
}

TEST(TekstFil, FormatAndCommentFlags) {
  testsupport::TempDir dir;
  const std::string p = dir.File("flags.txt");
  Skriv(p, "ABC // note\nA\nA\n100% // x // y\n");
  TekstFil f(p.c_str());
  Streng s;
  ASSERT_EQ(f.LesNesteLinje(&s, nullptr, TekstFil::KuttKommentar), 1);
  EXPECT_STREQ(s.Get(), "ABC ");
  ASSERT_EQ(f.LesNesteLinje(&s, "%s-X", 0), 1);
  EXPECT_STREQ(s.Get(), "A-X");
  ASSERT_EQ(f.LesNesteLinje(&s, "%s-X", TekstFil::UtenFormat), 1);
  EXPECT_STREQ(s.Get(), "A");
  // A line is never a format: its "%" stays as it is.
  ASSERT_EQ(f.LesNesteLinje(&s, nullptr, TekstFil::KuttKommentar | 1 | 2), 1);
  EXPECT_STREQ(s.Get(), "100% ");
}

TEST(TekstFil, CrLfFileReadsLikeLfFile) {
  testsupport::TempDir dir;
  Skriv(dir.File("crlf.txt"), "one\r\ntwo\r\n\r\nlast");
  Skriv(dir.File("lf.txt"), "one\ntwo\n\nlast");
  TekstFil a(dir.File("crlf.txt").c_str()), b(dir.File("lf.txt").c_str());
  const auto la = AlleLinjer(a), lb = AlleLinjer(b);
  EXPECT_EQ(la, lb);
  EXPECT_EQ(la, (std::vector<std::string>{"one", "two", "", "last"}));
}

TEST(TekstFil, InitListeOpenAndClosedStates) {
  testsupport::TempDir dir;
  const std::string p = dir.File("three.txt");
  Skriv(p, "a\r\nb\r\nc\r\n");
  {
    TekstFil f(p.c_str());
    StrengListe list;
    ASSERT_EQ(f.InitListe(&list), 1);
    EXPECT_EQ(list.Antall(), 3);
    EXPECT_EQ(f.Peker(), nullptr);  // closed before, closed again
    Streng* s = nullptr;
    ASSERT_EQ(list.GetIndex(&s, 2), 1);
    EXPECT_STREQ(s->Get(), "c");
  }
  {
    TekstFil f(p.c_str());
    ASSERT_EQ(f.LukkOpp("rt"), 1);
    Streng first;
    ASSERT_EQ(f.LesNesteLinje(&first), 1);
    StrengListe list;
    ASSERT_EQ(f.InitListe(&list), 1);
    EXPECT_EQ(list.Antall(), 2);    // the rest of the file
    ASSERT_NE(f.Peker(), nullptr);  // open before: stays open, at its end
    EXPECT_EQ(std::fgetc(f.Peker()), EOF);
  }
  TekstFil missing(dir.File("missing.txt").c_str());
  StrengListe list;
  EXPECT_EQ(missing.InitListe(&list), 0);
  EXPECT_EQ(missing.InitListe(nullptr), 0);
}

TEST(TekstFil, WritingAddsNoLineEndButListsGetCrLf) {
  testsupport::TempDir dir;
  const std::string p = dir.File("OUT.TXT");
  {
    TekstFil f(p.c_str());
    EXPECT_EQ(f.LeggTilLinje("abc"), 0);  // not open
    ASSERT_EQ(f.LukkOpp("wt"), 1);
    EXPECT_EQ(f.LeggTilLinje("abc"), 1);
    Streng s("def");
    EXPECT_EQ(f.LeggTilLinje(&s), 1);
    EXPECT_EQ(f.LeggTilLinje(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(f.LeggTilLinje(static_cast<Streng*>(nullptr)), 0);
    StrengListe list;
    list.LeggTilStreng("x");
    list.LeggTilStreng("y");
    EXPECT_EQ(f.LeggTilListe(&list), 1);
    EXPECT_EQ(list.Aktiv(), nullptr);  // the cursor went past the last one
    EXPECT_EQ(f.LeggTilListe(nullptr), 0);
  }
  EXPECT_EQ(Les(p), "abcdefx\r\ny\r\n");
}

TEST(TekstFil, WriteBufferIsAppendedByTheDestructor) {
  testsupport::TempDir dir;
  const std::string p = dir.File("buf.txt");
  Skriv(p, "start\r\n");
  {
    TekstFil f(p.c_str());
    EXPECT_EQ(f.GetBufferStorrelse(), 0);
    EXPECT_EQ(f.Buffer(), nullptr);
    EXPECT_EQ(f.SetBufferStorrelse(100), 1);
    EXPECT_EQ(f.GetBufferStorrelse(), 100);
    f.Buffer()->Add("more\n");
  }
  EXPECT_EQ(Les(p), "start\r\nmore\r\n");
  {
    TekstFil f(p.c_str());
    f.SetBufferStorrelse(10);  // empty buffer: nothing is written
  }
  EXPECT_EQ(Les(p), "start\r\nmore\r\n");
}

TEST(TekstFil, GetLinje) {
  testsupport::TempDir dir;
  const std::string p = dir.File("three.txt");
  Skriv(p, "a\nb\nc\n");
  TekstFil f(p.c_str());
  Streng* s = f.GetLinje(2);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->Get(), "b");
  delete s;
  Streng next;
  ASSERT_EQ(f.LesNesteLinje(&next), 1);  // open, after that line
  EXPECT_STREQ(next.Get(), "c");
  EXPECT_EQ(f.GetLinje(4), nullptr);
  EXPECT_EQ(f.GetLinje(0), nullptr);
  TekstFil missing(dir.File("missing.txt").c_str());
  EXPECT_EQ(missing.GetLinje(1), nullptr);
}

TEST(TekstFil, SlettLinjeRewritesInPlace) {
  testsupport::TempDir dir;
  const std::string p = dir.File("abc.txt");
  Skriv(p, "a\r\nb\r\nc\r\n");
  ::chmod(p.c_str(), 0640);
  TekstFil f(p.c_str());
  ASSERT_EQ(f.LukkOpp("rt"), 1);
  EXPECT_EQ(f.SlettLinje(2), 1);
  EXPECT_EQ(f.Peker(), nullptr);
  EXPECT_EQ(Les(p), "a\r\nc\r\n");
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Lines are pieces of 510: deleting the first piece of a long line.
  Skriv(p, std::string(600, 'x') + "\ny\n");
  EXPECT_EQ(f.SlettLinje(1), 1);
  EXPECT_EQ(Les(p), std::string(90, 'x') + "\ny\n");  // each line keeps its own ending
  // No temporary file is left behind.
  EXPECT_EQ(Filer(dir.Path()), std::set<std::string>{"abc.txt"});
}

// Only the deleted line goes: a Ctrl-Z or a NUL byte in a kept line, lone
// CRs and a last line without line feed stay byte for byte.
TEST(TekstFil, SlettLinjeKeepsEveryOtherByte) {
  testsupport::TempDir dir;
  const std::string p = dir.File("bytes.txt");
  const std::string a(
      "a\x1A"
      "after\r\n",
      9),
      b("b\0c\n", 4), c("lone\rcr\r\n"), d("last");
  struct Case {
    int number;
    std::string left;
  } const cases[] = {
      {1, b + c + d}, {2, a + c + d}, {3, a + b + d}, {4, a + b + c}, {5, a + b + c + d},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.number);
    Skriv(p, a + b + c + d);
    TekstFil f(p.c_str());
    EXPECT_EQ(f.SlettLinje(k.number), 1);
    EXPECT_EQ(Les(p), k.left);
  }
}

TEST(TekstFil, SlettLinjeFailureLeavesTheFile) {
  testsupport::TempDir dir;
  // A missing file: nothing is created.
  TekstFil missing(dir.File("missing.txt").c_str());
  EXPECT_EQ(missing.SlettLinje(1), 0);
  EXPECT_TRUE(Filer(dir.Path()).empty());
  // A name that opens but cannot be read (a folder): the read fails, the
  // folder and its contents stay, and no temporary file is left.
  ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
  Skriv(dir.File("sub/inner.txt"), "keep");
  TekstFil folder(dir.File("sub").c_str());
  EXPECT_EQ(folder.SlettLinje(1), 0);
  EXPECT_EQ(Les(dir.File("sub/inner.txt")), "keep");
  EXPECT_EQ(Filer(dir.Path()), std::set<std::string>{"sub"});
}

}  // namespace
