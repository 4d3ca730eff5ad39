/*
 * Tests the PELD text form of a profile: QS_LinjePaalegg::CreateAsciiFile writes it into a
 * TekstFil, and the Les helper with type 1 reads it back. Each test makes its files in a TempDir.
 * Written bytes are compared with a stored expected file. Each call's 1 or 0 result is checked
 * together with the code SisteKode reports right after it. Read errors also raise a message box,
 * which a CaptureMessageBox made before the failing call counts and records.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <base/QS_LinjePaalegg.h>
#include <base/TekstFil.h>
#include <base/WinQds.h>
#include <base/testing/profile_fixture.h>
#include "test_helpers.h"
#include <testsupport/capture_msgbox.h>
#include <testsupport/locale.h>
#include <testsupport/tempdir.h>

namespace {

// Each pass reuses and overwrites the same file. The test expects TekstFil in mode "wt" to write
// the same text with CRLF line ends, so the stored expectation has LF only.
TEST(Peld, SkrivesByteForByte) {
  testsupport::TempDir dir;
  QS_LinjePaalegg p;
  Fyll(p, {{0, 0, 0}, {100, 1, 5000}, {200, 0, 0}});
  for (const char* modus : {"wb", "wt"}) {
    SCOPED_TRACE(modus);
    const std::string navn = dir.File("PROFIL.TXT");
    {
      TekstFil f(navn.c_str());
      ASSERT_EQ(f.LukkOpp(modus), 1);
      EXPECT_EQ(p.CreateAsciiFile(&f), 1);
    }
    const std::string fasit = Fasit("tre_punkter.peld");
    EXPECT_EQ(LesBytes(navn), std::string(modus) == "wt" ? MedCrLf(fasit) : fasit);
  }
  // Only a name ending in ".PRF" exactly selects PRF.
  const std::string liten = dir.File("profil.prf");
  {
    // A TekstFil built with no name gets one through FilNavn. The lowercase ".prf" name still
    // yields PELD bytes, and after success the code left is 3.
    TekstFil f(nullptr);
    f.FilNavn(liten.c_str());
    ASSERT_EQ(f.LukkOpp("wb"), 1);
    EXPECT_EQ(p.CreateAsciiFile(&f), 1);
    EXPECT_EQ(SisteKode(), 3);
  }
  EXPECT_EQ(LesBytes(liten), Fasit("tre_punkter.peld"));
}

// Both the LF and the CRLF form must give the same three vertices. V's x, y and r match the
// Profile, Height and Radius columns named in the error text below.
TEST(Peld, LesesTilbakeOgsaaFraCrLf) {
  testsupport::TempDir dir;
  const std::string fasit = Fasit("tre_punkter.peld");
  for (const std::string& innhold : {fasit, MedCrLf(fasit)}) {
    const std::string navn = dir.File("INN.PELD");
    SkrivBytes(navn, innhold);
    QS_LinjePaalegg p;
    EXPECT_EQ(Les(p, navn, 1), 1);
    const std::vector<V> v = Punkter(p);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].x, 100.0);
    EXPECT_EQ(v[1].y, 1.0);
    EXPECT_EQ(v[1].r, 5000.0);
    EXPECT_EQ(v[2].x, 200.0);
  }
}

TEST(Peld, TallLesesIDobbelPresisjon) {
  testsupport::TempDir dir;
  const std::string navn = dir.File("PRESIS.PELD");
  // Numbers in the header are ignored, blank lines skipped, trailing text too.
  SkrivBytes(navn,
             "1 2 3\n4 5 6\n\n7 8 9\n12345.6789 10.0 22345.6789\n\n12345.6789 101.2345 0\n   \n"
             "22345.6789 99.5 0.0 kommentar\n");
  // The first five lines never give a vertex: the fifth, "12345.6789 10.0 22345.6789", belongs to
  // the header just as "0 10 1" does in Lesefeil. Only the lines after it are read.
  QS_LinjePaalegg p;
  EXPECT_EQ(Les(p, navn, 1), 1);
  const std::vector<V> v = Punkter(p);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].x, 12345.6789);  // not 12345.6787109375
  EXPECT_EQ(v[0].y, 101.2345);
  EXPECT_EQ(v[1].x, 22345.6789);
}

TEST(Peld, Lesefeil) {
  testsupport::TempDir dir;
  const std::string navn = dir.File("FEIL.PELD");
  SkrivBytes(navn, "\n\n\n\n0 10 1\n0 0 0\n10 abc 0\n20 0 0\n");
  QS_LinjePaalegg p;
  testsupport::CaptureMessageBox m;
  EXPECT_EQ(Les(p, navn, 1), 0);
  EXPECT_EQ(SisteKode(), -3);
  EXPECT_EQ(p.Antall(), 1);  // what was read before stays
  ASSERT_EQ(m.Count(), 1u);
  EXPECT_EQ(m.Boxes()[0].text,
            "Error importing PELD-file:\n\nUnable to read line 7 in \"" + navn +
                "\".\n\n[10 abc 0]\n\nThe format of a PELD-line should be:\n\nProfile  Height  "
                "Radius    (all decimal numbers).");

  // A file that cannot be opened gives -2. Type 3 fails with -1 even though the file is valid, so
  // the type is checked before the file is used.
  EXPECT_EQ(Les(p, dir.File("FINNES_IKKE.PELD"), 1), 0);
  EXPECT_EQ(SisteKode(), -2);
  EXPECT_EQ(Les(p, navn, 3), 0);
  EXPECT_EQ(SisteKode(), -1);

  // Curves that overlap: the file is read completely, with the message.
  const std::string overlapp = dir.File("OVERLAPP.PELD");
  SkrivBytes(overlapp, "\n\n\n\n0 10 300\n0 0 0\n100 1 6000\n200 0 5000\n300 1 0\n");
  QS_LinjePaalegg q;
  // Under Modes(1, 3), radii 6000 and 5000 on vertices 100 apart give curves that overlap. All
  // four vertices are still stored, but the result is 0 and one more message is captured.
  q.Modes(1, 3);
  EXPECT_EQ(Les(q, overlapp, 1), 0);
  EXPECT_EQ(q.Antall(), 4);
  EXPECT_EQ(m.Count(), 2u);

  // A height beyond the double range is no number.
  const std::string stor = dir.File("STOR.PELD");
  // 1e999 overflows a double, so it is refused like "abc": code -3, the one earlier vertex kept,
  // and a third message.
  SkrivBytes(stor, "\n\n\n\n0 10 10\n0 0 0\n10 1e999 0\n");
  QS_LinjePaalegg r;
  EXPECT_EQ(Les(r, stor, 1), 0);
  EXPECT_EQ(SisteKode(), -3);
  EXPECT_EQ(r.Antall(), 1);
  EXPECT_EQ(m.Count(), 3u);
}

// Files that give no vertex are no profile: a name that cannot be opened is
// missing (-2); an empty file or one whose lines end in CR alone reads
// nothing and fails with -3.
TEST(Peld, FilUtenPunktErIngenSuksess) {
  testsupport::TempDir dir;
  QS_LinjePaalegg p;
  const std::string mappe = dir.File("MAPPE.PELD");
  // A directory under a .PELD name cannot be read as a file and is reported like a missing one.
  ASSERT_EQ(::mkdir(mappe.c_str(), 0700), 0);
  EXPECT_EQ(Les(p, mappe, 1), 0);
  EXPECT_EQ(SisteKode(), -2);

  const std::string lukket = dir.File("LUKKET.PELD");
  SkrivBytes(lukket, "\n\n\n\n0 10 1\n0 0 0\n1 0 0\n");
  ASSERT_EQ(::chmod(lukket.c_str(), 0), 0);
  if (::access(lukket.c_str(), R_OK) != 0) {  // root reads it all the same
    EXPECT_EQ(Les(p, lukket, 1), 0);
    EXPECT_EQ(SisteKode(), -2);
  }

  const std::string tom = dir.File("TOM.PELD");
  SkrivBytes(tom, "");
  const std::string cr = dir.File("CR.PELD");
  SkrivBytes(cr, "\r\r\r\r0.0000 10.0 200.0000\r0.0000 0.0000 0.0000\r200.0000 0.0000 0.0000");
  const std::string crPrf = dir.File("CR.PRF");
  // The PRF count line is the count, 124 spaces and a comma, the same shape the writer produces.
  SkrivBytes(crPrf, std::string("3") + std::string(124, ' ') + ",\r" +
                        "1,      0.0000,      0.0000,   0.000000,      0.0000,  200.0000,   "
                        "0.000000,   0.000000,     0.0000,     0.0000,             ,\r" +
                        "2,    200.0000,      0.0000,   0.000000,      0.0000,    0.0000,   "
                        "0.000000,   0.000000,     0.0000,     0.0000,             ,\r");
  const std::string bareAntall = dir.File("ANTALL.PRF");
  SkrivBytes(bareAntall, "3,\n");
  // Each case gives the file, the read type (1 for PELD, 2 for PRF) and the number of messages it
  // must raise.
  struct Fall {
    std::string navn;
    int type;
    size_t meldinger;
  };
  // Records run together by lone CRs are one unreadable line (the PRF
  // message); the other files simply hold no vertex.
  for (const Fall& f : {Fall{tom, 1, 0}, Fall{tom, 2, 0}, Fall{cr, 1, 0}, Fall{crPrf, 2, 1},
                        Fall{bareAntall, 2, 0}}) {
    SCOPED_TRACE(f.navn + " type " + std::to_string(f.type));
    QS_LinjePaalegg q;
    testsupport::CaptureMessageBox m;
    EXPECT_EQ(Les(q, f.navn, f.type), 0);
    EXPECT_EQ(q.Antall(), 0);
    EXPECT_EQ(SisteKode(), -3);
    EXPECT_EQ(m.Count(), f.meldinger);
  }
}

// Failed writes return 0 with distinct codes: -1 for no file object or a profile with no vertex,
// -2 for a TekstFil never opened, and -3 for a file opened for reading or one whose writes fail.
TEST(Peld, SkrivefeilErIngenSuksess) {
  testsupport::TempDir dir;
  QS_LinjePaalegg p;
  Fyll(p, {{0, 0, 0}, {100, 1, 0}});
  EXPECT_EQ(p.CreateAsciiFile(nullptr), 0);
  EXPECT_EQ(SisteKode(), -1);
  TekstFil lukket(dir.File("LUKKET.TXT").c_str());
  EXPECT_EQ(p.CreateAsciiFile(&lukket), 0);
  EXPECT_EQ(SisteKode(), -2);

  const std::string navn = dir.File("LESBAR.TXT");
  SkrivBytes(navn, "x");
  TekstFil lesbar(navn.c_str());
  ASSERT_EQ(lesbar.LukkOpp("rb"), 1);
  EXPECT_EQ(p.CreateAsciiFile(&lesbar), 0);
  EXPECT_EQ(SisteKode(), -3);

  // /dev/full opens but fails every write for lack of space, so the error shows up only while
  // writing.
  if (platform::PathExists("/dev/full")) {
    TekstFil full("/dev/full");
    if (full.LukkOpp("wb")) {
      EXPECT_EQ(p.CreateAsciiFile(&full), 0);
      EXPECT_EQ(SisteKode(), -3);
    }
  }

  QS_LinjePaalegg tom;
  TekstFil f(dir.File("TOM.TXT").c_str());
  ASSERT_EQ(f.LukkOpp("wb"), 1);
  EXPECT_EQ(tom.CreateAsciiFile(&f), 0);
  EXPECT_EQ(SisteKode(), -1);

  // Overlapping curves: nothing is written.
  QS_LinjePaalegg o;
  o.Modes(1, 3);
  Fyll(o, {{0, 0, 0}, {100, 1, 6000}, {200, 0, 5000}, {300, 1, 0}});
  testsupport::CaptureMessageBox m;
  const std::string onavn = dir.File("O.TXT");
  {
    TekstFil of(onavn.c_str());
    ASSERT_EQ(of.LukkOpp("wb"), 1);
    EXPECT_EQ(o.CreateAsciiFile(&of), 0);
  }
  // The file was opened and closed but must stay empty, so the overlap is found before any byte is
  // written.
  EXPECT_EQ(LesBytes(onavn), "");
  EXPECT_EQ(m.Count(), 1u);
}

// Under a locale whose decimal separator is a comma, neither the written bytes nor the parsed
// values may change. The test is skipped when no such locale is installed.
TEST(Peld, KommaLokaleEndrerIngenting) {
  testsupport::ScopedLocale lokale(testsupport::CommaLocaleName());
  if (!lokale.ok()) GTEST_SKIP() << "no comma locale";
  testsupport::TempDir dir;
  QS_LinjePaalegg p;
  Fyll(p, {{0, 0, 0}, {100, 1, 5000}, {200, 0, 0}});
  const std::string navn = dir.File("KOMMA.TXT");
  {
    TekstFil f(navn.c_str());
    ASSERT_EQ(f.LukkOpp("wb"), 1);
    EXPECT_EQ(p.CreateAsciiFile(&f), 1);
  }
  EXPECT_EQ(LesBytes(navn), Fasit("tre_punkter.peld"));
  QS_LinjePaalegg q;
  EXPECT_EQ(Les(q, navn, 1), 1);
  ASSERT_EQ(q.Antall(), 3);
  EXPECT_EQ(Punkter(q)[1].y, 1.0);
}

}  // namespace
