// PELD and PRF profile files of QS_LinjePaalegg.
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <base/B_Linje2.h>
#include <base/DT_PointList.h>
#include <base/Filnavn.h>
#include <base/QS_LinjePaalegg.h>
#include <base/TekstFil.h>
#include <platform/numfmt.h>

using namespace geomhelp;

namespace {

// The code of a profile file from which no vertex was read.
constexpr int kIngenPunkt = -3;

// "%d %lf %lf %lf %lf %lf" in the C locale: the number of values read.
int LesPrfFelt(const char* s, int* k, double v[5]) {
  const char* slutt = s;
  const long n = platform::ParseLong(s, &slutt);
  if (slutt == s) return 0;
  *k = n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
  return 1 + platform::ScanDoubles(slutt, v, 5);
}

// A record line made ready for reading: trimmed, commas turned into blanks.
std::string KlarPrfLinje(const std::string& raa) {
  Streng s(static_cast<const char*>(nullptr));
  s.Init(raa.c_str());
  s.FjernBlanke(1, 1);
  s.ByttAlleAmedB(',', ' ');
  return std::string(s.Get());
}

DT_Punkt* NyttPunkt(double x, double y, double z) { return new DT_Punkt(x, y, z); }

const double* Pkt0(HovedObjekt* h) { return static_cast<DT_Punkt*>(h)->Get(); }

}  // namespace

int QS_LinjePaalegg::InitFromAsciiFile(Streng& filnavn, int filtype) {
  TekstFil fil(filnavn.Get());
  // A name that cannot be opened for reading (a folder, a file without read
  // access) is as missing as one that does not exist.
  if (!fil.Finnes(0) || !fil.LukkOpp("rt")) return ErrorKode(-2);
  // The whole file is read first; a look-ahead at the next line is then a
  // look at the next element instead of a seek in a text-mode stream.
  std::vector<std::string> linjer;
  Streng linje(static_cast<const char*>(nullptr));
  while (fil.LesNesteLinje(&linje, nullptr, 0)) linjer.emplace_back(linje.Get());
  fil.LukkIgjen();
  if (!linjer.empty() && filtype != 1 && filtype != 2) return ErrorKode(-1);
  const int forAntall = Antall();
  const int resultat = linjer.empty() ? 1
                       : filtype == 1 ? LesPeld(filnavn.Get(), linjer)
                                      : LesPrf(filnavn.Get(), linjer);
  if (!resultat) return 0;
  // A file that gave no vertex (empty, or lines that are not ended by a line
  // feed) is no profile: not a success.
  if (Antall() == forAntall) return ErrorKode(kIngenPunkt);
  return resultat;
}

int QS_LinjePaalegg::LesPeld(const char* navn, const std::vector<std::string>& linjer) {
  for (size_t i = 0; i < linjer.size(); ++i) {
    const int linjeNr = static_cast<int>(i) + 1;
    if (linjeNr <= 5) continue;  // four free texts and the chainage range
    Streng s(static_cast<const char*>(nullptr));
    s.Init(linjer[i].c_str());
    s.FjernBlanke(1, 1);
    if (s.Lengde() == 0) continue;
    double v[3];
    // Read in double precision: single precision lost the fourth decimal of
    // chainages above 10 km.
    if (platform::ScanDoubles(s.Get(), v, 3) < 3) {
      Error1(
          "Error importing PELD-file:\n\nUnable to read line %d in \"%s\".\n\n[%s]\n\nThe format "
          "of a "
          "PELD-line should be:\n\nProfile  Height  Radius    (all decimal numbers).",
          linjeNr, navn, s.Get());
      return ErrorKode(-3);
    }
    LeggTil(NyttPunkt(v[0], v[1], v[2]));
  }
  return CheckCurve();
}

int QS_LinjePaalegg::LesPrf(const char* navn, const std::vector<std::string>& linjer) {
  int antall = -1;  // no count line read yet
  B_Linje2 L(nullptr, nullptr);
  bool forrigeVarKurve = false;
  bool harSiste = false, sisteLagtTil = false;
  double siste[2] = {0.0, 0.0};
  for (size_t i = 0; i < linjer.size(); ++i) {
    const int linjeNr = static_cast<int>(i) + 1;
    const std::string s = KlarPrfLinje(linjer[i]);
    if (s.empty()) continue;
    int k = 0;
    double v[5] = {0, 0, 0, 0, 0};
    const int n = LesPrfFelt(s.c_str(), &k, v);
    if (n == 1) {
      antall = k;
      continue;
    }
    // A CR inside a line ends no record: records run together by lone CRs
    // are one line that cannot be read.
    if (n != 6 || linjer[i].find('\r') != std::string::npos) {
      Error1("Error importing PRF-file:\n\nUnable to read line %d in \"%s\".\n\n[%s].", linjeNr,
             navn, linjer[i].c_str());
      return ErrorKode(-3);
    }
    const double stasjon = v[0], hoyde = v[1], stigning = v[2], radius = v[3], lengde = v[4];
    sisteLagtTil = false;
    harSiste = true;
    siste[0] = stasjon;
    siste[1] = hoyde;
    L.StartPunkt(L.SluttPunkt());
    L.SluttPunkt()->Init(stasjon, hoyde, 0.0);
    if (k == 1 || linjeNr == antall) {
      LeggTil(NyttPunkt(stasjon, hoyde, 0.0));
      sisteLagtTil = true;
      forrigeVarKurve = false;
    } else if (geomhelp::Lik(radius, 0.0, 1e-9)) {
      // A straight that does not start at the end of a curve starts at a
      // vertex without curve: keep that vertex. A record without length is
      // no element at all.
      if (!forrigeVarKurve && !geomhelp::Lik(lengde, 0.0, 1e-9)) {
        LeggTil(NyttPunkt(stasjon, hoyde, 0.0));
        sisteLagtTil = true;
      }
      forrigeVarKurve = false;
    } else {
      int k2 = 0;
      double w[5] = {0, 0, 0, 0, 0};
      if (i + 1 >= linjer.size() || LesPrfFelt(KlarPrfLinje(linjer[i + 1]).c_str(), &k2, w) != 6)
        return ErrorKode(-4);
      const double* st = L.StartPunkt()->Get();
      L.SluttPunkt()->Init(st[0] + 1.0, st[1] + stigning, st[2]);
      DT_Punkt P(w[0], w[1], 0.0);
      DT_Punkt P2(w[0] + 1.0, w[1] + w[2], 0.0);
      B_Linje M(&P, &P2);
      DT_Punkt kryss(P);
      if (L.SkjaeringMed(&M, &kryss, 1)) P.Init(kryss.Get()[0], kryss.Get()[1], kryss.Get()[2]);
      P.Init(P.Get()[0], P.Get()[1], std::fabs(radius));
      LeggTil(NyttPunkt(P.Get()[0], P.Get()[1], P.Get()[2]));
      forrigeVarKurve = true;
    }
  }
  // Without a count line no record was known to be the last one: the last
  // record of the file is the last vertex.
  if (antall < 0 && harSiste && !sisteLagtTil) LeggTil(NyttPunkt(siste[0], siste[1], 0.0));
  return CheckCurve();
}

int QS_LinjePaalegg::CreateAsciiFile(TekstFil* fil) {
  if (!CheckCurve()) return 0;
  if (!fil) return ErrorKode(-1);
  if (Antall() < 1) return ErrorKode(-1);
  // Nothing written is no success: the file must be open and take every line.
  if (!fil->Peker()) return ErrorKode(-2);
  Streng* ext = fil->FilNavn(nullptr)->Ext(static_cast<const Streng*>(nullptr));
  const bool prf = ext && ext->Lik(".PRF", 0, 0);
  const int ok = prf ? SkrivPrf(fil) : SkrivPeld(fil);
  if (!ok) return 0;
  if (std::fflush(fil->Peker()) != 0 || std::ferror(fil->Peker())) return ErrorKode(-3);
  return 1;
}

int QS_LinjePaalegg::SkrivPeld(TekstFil* fil) {
  char buf[256];
  platform::Format(buf, sizeof buf, "\n\n\n\n%.4f 10.0 %.4f", Pkt0(Forste())[0], Pkt0(Siste())[0]);
  if (!fil->LeggTilLinje(buf)) return ErrorKode(-3);
  for (HovedObjekt* h = AktiverForste(); h; h = AktiverNeste()) {
    const double* p = Pkt0(h);
    platform::Format(buf, sizeof buf, "\n%.4f %.4f %.4f", p[0], p[1], p[2]);
    if (!fil->LeggTilLinje(buf)) return ErrorKode(-3);
  }
  return 1;
}

int QS_LinjePaalegg::SkrivPrf(TekstFil* fil) {
  std::vector<DT_Punkt*> v;
  for (HovedObjekt* h = AktiverForste(); h; h = AktiverNeste())
    v.push_back(static_cast<DT_Punkt*>(h));
  DT_PointList punkter(1);
  // For every record point that starts a straight: the grade of the vertex
  // leg it lies on (NaN for the others). A straight between two curves that
  // touch has no length, and its own two points give no grade.
  std::vector<double> benGrad;
  auto gradMellom = [](DT_Punkt* a, DT_Punkt* b) {
    B_Linje l(a, b);
    return l.StigningsTall(1.0, 1)->Get();
  };
  DT_Punkt Q(v.front());
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    DT_Punkt* V = v[i];
    DT_Punkt* N = v[i + 1];
    B_Linje l1(V, &Q), l2(V, N);
    DT_Double R(V->Get()[2]);
    punkter.LeggTil(NyttPunkt(Q.Get()[0], Q.Get()[1], 0.0));
    benGrad.push_back(gradMellom(v[i - 1], V));
    DT_Double vinkel(0.0);
    const int r = CalculateTangPoints(l1, l2, R, &vinkel);
    const double* t1 = l1.SluttPunkt()->Get();
    const double* t2 = l2.SluttPunkt()->Get();
    // A curve without length (a vertex without radius in parabolic mode)
    // would give a record of no length with an "infinite" grade: such a
    // vertex is written as a vertex without curve.
    if (r == 0 || !(t2[0] - t1[0] > 1e-9)) {
      Q.Init(static_cast<const DT_Punkt*>(V));
    } else {
      const double s =
          l2.StigningsTall(1.0, 1)->Get() > l1.StigningsTall(1.0, 0)->Get() ? 1.0 : -1.0;
      punkter.LeggTil(NyttPunkt(t1[0], t1[1], std::fabs(R.Get()) * s));
      benGrad.push_back(std::nan(""));
      Q.Init(static_cast<const DT_Punkt*>(l2.SluttPunkt()));
    }
    Q.Init(Q.Get()[0], Q.Get()[1], 0.0);
  }
  punkter.LeggTil(new DT_Punkt(&Q));
  benGrad.push_back(v.size() >= 2 ? gradMellom(v[v.size() - 2], v.back()) : std::nan(""));
  punkter.LeggTil(new DT_Punkt(v.back()));
  benGrad.push_back(std::nan(""));

  std::vector<DT_Punkt*> q;
  for (HovedObjekt* h = punkter.AktiverForste(); h; h = punkter.AktiverNeste())
    q.push_back(static_cast<DT_Punkt*>(h));
  const int n = static_cast<int>(q.size());
  char buf[512];
  Streng telle(static_cast<const char*>(nullptr));
  platform::Format(buf, sizeof buf, "%d", n + 1);
  telle.Init(buf);
  telle.FyllBlankeTilLengdeEr(125, 1);
  telle.Add(",\n");
  if (!fil->LeggTilLinje(&telle)) return ErrorKode(-3);
  double g = 0.0;
  int nr = 1;
  for (int j = 1; j < n; ++j) {
    const double* p = q[j - 1]->Get();
    const double* qq = q[j]->Get();
    double kolonne = g;
    B_Linje seg(q[j - 1], q[j]);
    g = seg.StigningsTall(1.0, 1)->Get();
    // A straight of (next to) no length between touching curves: its grade is
    // that of its vertex leg, which the reader needs for both curves.
    if (geomhelp::Lik(p[2], 0.0, 1e-9) && std::fabs(qq[0] - p[0]) <= 0.0001 &&
        std::isfinite(benGrad[j - 1]))
      g = benGrad[j - 1];
    if (geomhelp::Lik(p[2], 0.0, 1e-9)) kolonne = g;
    platform::Format(
        buf, sizeof buf,
        "%d,%12.4f,%12.4f,%11.6f,%12.4f,%10.4f,   0.000000,   0.000000,     0.0000,     0.0000,    "
        "         ,\n",
        nr, p[0], p[1], kolonne, p[2], qq[0] - p[0]);
    if (!fil->LeggTilLinje(buf)) return ErrorKode(-3);
    ++nr;
    if (nr == n) {
      platform::Format(
          buf, sizeof buf,
          "%d,%12.4f,%12.4f,   0.000000,      0.0000,    0.0000,   0.000000,   0.000000,     "
          "0.0000,     0.0000,             ,\n",
          nr, qq[0], qq[1]);
      if (!fil->LeggTilLinje(buf)) return ErrorKode(-3);
    }
  }
  return 1;
}
