#pragma once
// Helpers that many of the base type tests use: the shared tolerances, the
// last stored error code, a recorder of message boxes, a point check and
// objects that count their change hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <base/DT_Punkt.h>
#include <base/WinQds.h>
#include <platform/msgbox.h>

constexpr double kEps = 1e-9;
constexpr double kPi = 3.14159265358979323846;

// The process-wide last error code, read without changing it.
inline int SisteKode() { return WINQDS00_ErrCode(-9999); }

// Records the text of every message box for one test and answers each with
// 1; the previous handler comes back when the object goes.
struct Meldinger {
  std::vector<std::string> tekster;
  platform::MessageBoxHandler gammel;
  Meldinger() {
    gammel = platform::SetMessageBoxHandler([this](const char* t, const char*, unsigned) {
      tekster.emplace_back(t ? t : "");
      return 1;
    });
  }
  ~Meldinger() { platform::SetMessageBoxHandler(gammel); }
  Meldinger(const Meldinger&) = delete;
  Meldinger& operator=(const Meldinger&) = delete;
};

inline void ForventPunkt(DT_Punkt* p, double x, double y, double z, double tol = kEps) {
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->Get()[0], x, tol);
  EXPECT_NEAR(p->Get()[1], y, tol);
  EXPECT_NEAR(p->Get()[2], z, tol);
}

// A Base that counts how often its change hook ran.
template <class Base>
class Counting : public Base {
 public:
  using Base::Base;
  int hooks = 0;

 protected:
  void UtforEtterInit() override { ++hooks; }
};
