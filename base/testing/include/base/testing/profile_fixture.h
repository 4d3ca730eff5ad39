#pragma once
// Fixture of the vertical profile tests: vertices as (chainage, height,
// radius) triples, the PELD and PRF reference files, and whole files read and
// written byte for byte through the platform's file names.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <base/QS_LinjePaalegg.h>
#include <platform/files.h>

inline std::string LesBytes(const std::string& navn) {
  std::string s;
  std::FILE* f = platform::OpenFile(navn.c_str(), "rb");
  if (!f) return "<missing>";
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

inline void SkrivBytes(const std::string& navn, const std::string& data) {
  std::FILE* f = platform::OpenFile(navn.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

// The bytes a text-mode write gives: every "\n" as CR LF.
inline std::string MedCrLf(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

// A reference file of testdata/profile.
inline std::string Fasit(const char* navn) {
  return LesBytes(std::string(TESSMAR_TESTDATA_DIR) + "/profile/" + navn);
}

struct V {
  double x, y, r;
};

inline void Fyll(QS_LinjePaalegg& p, std::initializer_list<V> v) {
  for (const V& e : v) p.LeggTil(new DT_Punkt(e.x, e.y, e.r));
}

inline std::vector<V> Punkter(QS_LinjePaalegg& p) {
  std::vector<V> r;
  for (HovedObjekt* h = p.AktiverForste(); h; h = p.AktiverNeste()) {
    const double* k = static_cast<DT_Punkt*>(h)->Get();
    r.push_back({k[0], k[1], k[2]});
  }
  return r;
}

// Reads a file of the given type (1 PELD, 2 PRF) into the profile.
inline int Les(QS_LinjePaalegg& p, const std::string& navn, int type) {
  Streng s(navn.c_str());
  return p.InitFromAsciiFile(s, type);
}
