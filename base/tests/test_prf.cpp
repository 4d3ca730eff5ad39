/*
 * Tests the PRF form of the profile, which has a count line and one comma-separated record per
 * element, read back through Les with type 2. Written bytes are matched against stored expected
 * files. Read-back vertices are compared within a tolerance, because the file keeps four decimals
 * and a curved vertex must be rebuilt from its records. Failures give 0 with a SisteKode code, and
 * a malformed line also gives one captured message.
 */
#include <gtest/gtest.h>

#include <cmath>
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
#include <testsupport/tempdir.h>

namespace {

// Every file of these tests is PRF.
int Les(QS_LinjePaalegg& p, const std::string& navn) { return ::Les(p, navn, 2); }

// Every call writes to the same PROFIL.PRF, so later reads of that name in a test see the last
// write.
std::string Skriv(QS_LinjePaalegg& p, const testsupport::TempDir& dir, const char* modus = "wb") {
  const std::string navn = dir.File("PROFIL.PRF");
  {
    TekstFil f(navn.c_str());
    EXPECT_EQ(f.LukkOpp(modus), 1);
    EXPECT_EQ(p.CreateAsciiFile(&f), 1);
  }
  return LesBytes(navn);
}

// An ASSERT here aborts only this helper, not the calling test, when the sizes differ.
void ForventPunkter(const std::vector<V>& v, std::initializer_list<V> fasit, double tol = kEps) {
  ASSERT_EQ(v.size(), fasit.size());
  size_t i = 0;
  for (const V& f : fasit) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(v[i].x, f.x, tol);
    EXPECT_NEAR(v[i].y, f.y, tol);
    EXPECT_NEAR(v[i].r, f.r, tol);
    ++i;
  }
}

// Modes(1, 3) changes the curve records, so the same three vertices give a second expected file.
TEST(Prf, SkrivesByteForByte) {
  testsupport::TempDir dir;
  QS_LinjePaalegg p;
  Fyll(p, {{0, 0, 0}, {100, 1, 5000}, {200, 0, 0}});
  EXPECT_EQ(Skriv(p, dir), Fasit("tre_punkter_sirkel.prf"));
  EXPECT_EQ(Skriv(p, dir, "wt"), MedCrLf(Fasit("tre_punkter_sirkel.prf")));
  p.Modes(1, 3);
  EXPECT_EQ(Skriv(p, dir), Fasit("tre_punkter_parabel.prf"));
}

// The parabola file brings back the middle vertex exactly, with r 5000.25. The circle file keeps r
// at 5000 but moves the vertex to (99.99875, 0.9999875).
TEST(Prf, LesesTilbakeOgsaaFraCrLf) {
  testsupport::TempDir dir;
  for (bool crlf : {false, true}) {
    SCOPED_TRACE(crlf);
    const std::string navn = dir.File("INN.PRF");
    const std::string par = Fasit("tre_punkter_parabel.prf");
    SkrivBytes(navn, crlf ? MedCrLf(par) : par);
    QS_LinjePaalegg p;
    EXPECT_EQ(Les(p, navn), 1);
    ForventPunkter(Punkter(p), {{0, 0, 0}, {100, 1, 5000.25}, {200, 0, 0}});

    const std::string sir = Fasit("tre_punkter_sirkel.prf");
    SkrivBytes(navn, crlf ? MedCrLf(sir) : sir);
    QS_LinjePaalegg q;
    EXPECT_EQ(Les(q, navn), 1);
    ForventPunkter(Punkter(q), {{0, 0, 0}, {99.99875, 0.9999875, 5000}, {200, 0, 0}});
  }
}

TEST(Prf, RundturBeholderPunktUtenKurve) {
  testsupport::TempDir dir;
  for (int modus : {0, 1}) {
    SCOPED_TRACE(modus);
    QS_LinjePaalegg p;
    p.Modes(modus, 3);
    Fyll(p, {{0, 0, 0}, {100, 1, 0}, {200, 0, 5000}, {300, 1, 0}, {400, 1.5, 0}, {500, 0, 0}});
    const std::string tekst = Skriv(p, dir);
    // No element without length, no "infinite" grade.
    EXPECT_EQ(tekst.find("999999999"), std::string::npos);
    // The zero-grade field pair may appear at most once: find and rfind must return the same
    // position.
    EXPECT_EQ(tekst.find(",    0.0000,   0.000000"), tekst.rfind(",    0.0000,   0.000000"));
    QS_LinjePaalegg q;
    EXPECT_EQ(Les(q, dir.File("PROFIL.PRF")), 1);
    // The file holds four decimals: a circle's vertex comes back within
    // about 1e-3 (as the three-vertex example shows), a parabola's exactly.
    const double r = modus ? std::sqrt(50.0 * 50.0 + 5000.0 * 5000.0) : 5000.0;
    ForventPunkter(Punkter(q),
                   {{0, 0, 0}, {100, 1, 0}, {200, 0, r}, {300, 1, 0}, {400, 1.5, 0}, {500, 0, 0}},
                   modus ? 1e-4 : 2e-3);
  }
}

// Records 2 and 3 both sit at (100, 1), and record 2 carries grade 999999999. They read back as a
// single vertex at (100, 1) with r 0.
TEST(Prf, EldreFilMedElementUtenLengde) {
  testsupport::TempDir dir;
  const std::string hale = "   0.000000,   0.000000,     0.0000,     0.0000,             ,\n";
  const std::string fil =
      std::string("5") + std::string(124, ' ') + ",\n" +
      "1,      0.0000,      0.0000,   0.010000,      0.0000,  100.0000," + hale +
      "2,    100.0000,      1.0000,999999999.000000,      0.0000,    0.0000," + hale +
      "3,    100.0000,      1.0000,  -0.010000,      0.0000,  100.0000," + hale +
      "4,    200.0000,      0.0000,   0.000000,      0.0000,    0.0000," + hale;
  const std::string navn = dir.File("GAMMEL.PRF");
  SkrivBytes(navn, fil);
  QS_LinjePaalegg p;
  EXPECT_EQ(Les(p, navn), 1);
  ForventPunkter(Punkter(p), {{0, 0, 0}, {100, 1, 0}, {200, 0, 0}});
}

TEST(Prf, ToPunkterOgLesefeil) {
  testsupport::TempDir dir;
  QS_LinjePaalegg p;
  Fyll(p, {{0, 0, 300}, {100, 2, 0}});
  const std::string tekst = Skriv(p, dir);
  const std::string hale = "   0.000000,   0.000000,     0.0000,     0.0000,             ,\n";
  EXPECT_EQ(tekst, std::string("3") + std::string(124, ' ') + ",\n" +
                       "1,      0.0000,      0.0000,   0.000000,    300.0000,  100.0000," + hale +
                       "2,    100.0000,      2.0000,   0.000000,      0.0000,    0.0000," + hale);

  testsupport::CaptureMessageBox m;
  const std::string navn = dir.File("FEIL.PRF");
  SkrivBytes(navn, "3,\n1, 0, 0, 0.01, 0, 10,\n2, 10, 0.1, 7\n3, 20, 0.2, 0, 0, 0,\n");
  QS_LinjePaalegg q;
  EXPECT_EQ(Les(q, navn), 0);
  EXPECT_EQ(SisteKode(), -3);
  EXPECT_EQ(q.Antall(), 1);
  ASSERT_EQ(m.Count(), 1u);
  EXPECT_EQ(m.Boxes()[0].text, "Error importing PRF-file:\n\nUnable to read line 3 in \"" + navn +
                                   "\".\n\n[2, 10, 0.1, 7].");

  // A curve record whose next line is not a record: -4 without a message.
  SkrivBytes(navn,
             "4,\n1, 0, 0, 0.01, 0, 10,\n2, 10, 0.1, 0.01, -500, 10,\n\n4, 30, 0, 0, 0, 0,\n");
  QS_LinjePaalegg r;
  EXPECT_EQ(Les(r, navn), 0);
  EXPECT_EQ(SisteKode(), -4);
  EXPECT_EQ(m.Count(), 1u);
}

// One vertex is written as PELD writes it: a record from the vertex to
// itself (no chainage extent, so the grade of such a segment) and the final
// record with the same vertex.
TEST(Prf, EttPunkt) {
  testsupport::TempDir dir;
  QS_LinjePaalegg p;
  Fyll(p, {{50, 3, 0}});
  const std::string hale = "   0.000000,   0.000000,     0.0000,     0.0000,             ,\n";
  EXPECT_EQ(Skriv(p, dir),
            std::string("3") + std::string(124, ' ') + ",\n" +
                "1,     50.0000,      3.0000,999999999.000000,      0.0000,    "
                "0.0000," +
                hale + "2,     50.0000,      3.0000,   0.000000,      0.0000,    0.0000," + hale);
}

TEST(Prf, KurverSomBeroererHverandre) {
  // The tangent points of the two curves meet at 150: the straight between
  // them has no length and must carry the grade of its leg, not 999999999.
  testsupport::TempDir dir;
  QS_LinjePaalegg p;
  p.Modes(1, 3);
  Fyll(p, {{0, 0, 0}, {100, 1, 5000}, {200, 0, 5000}, {300, 1, 0}});
  const std::string tekst = Skriv(p, dir);
  EXPECT_EQ(tekst.find("999999999"), std::string::npos);
  QS_LinjePaalegg q;
  EXPECT_EQ(Les(q, dir.File("PROFIL.PRF")), 1);
  // Both curve vertices come back with the same r, about 5000.25, as in the round-trip test.
  const double r = std::sqrt(50.0 * 50.0 + 5000.0 * 5000.0);
  ForventPunkter(Punkter(q), {{0, 0, 0}, {100, 1, r}, {200, 0, r}, {300, 1, 0}}, 1e-4);
}

TEST(Prf, FilUtenTellelinje) {
  testsupport::TempDir dir;
  const std::string par = Fasit("tre_punkter_parabel.prf");
  const std::string navn = dir.File("UTEN.PRF");
  // Cutting everything up to the first newline removes the count line, and the records alone still
  // read back.
  SkrivBytes(navn, par.substr(par.find('\n') + 1));
  QS_LinjePaalegg p;
  EXPECT_EQ(Les(p, navn), 1);
  ForventPunkter(Punkter(p), {{0, 0, 0}, {100, 1, 5000.25}, {200, 0, 0}});
}

}  // namespace
