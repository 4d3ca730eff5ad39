#pragma once
// What the requirement tests share: a server whose set the tests can read
// and set, and the folder in which the library looks for its requirement
// file, pointed at a temporary folder or at the fixtures for one test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <base/testing/raw_files.h>
#include <normcheck/CqRailReqServerBase.h>
#include <testsupport/tempdir.h>

namespace normcheck_test {

class TestServer : public CqRailReqServerBase {
 public:
  using CqRailReqServerBase::a;
  using CqRailReqServerBase::A0;
  using CqRailReqServerBase::A10;
  using CqRailReqServerBase::b;
  using CqRailReqServerBase::c;
  using CqRailReqServerBase::CantRounding;
  using CqRailReqServerBase::CqRailReqServerBase;
  using CqRailReqServerBase::dDmax;
  using CqRailReqServerBase::dImax;
  using CqRailReqServerBase::DimSpeed;
  using CqRailReqServerBase::Emax;
  using CqRailReqServerBase::ERad;
  using CqRailReqServerBase::hmax;
  using CqRailReqServerBase::Imax;
  using CqRailReqServerBase::ImaxKP;
  using CqRailReqServerBase::IRad;
  using CqRailReqServerBase::iReqType;
  using CqRailReqServerBase::IVel;
  using CqRailReqServerBase::MaxSpeedConstant;
  using CqRailReqServerBase::n;
  using CqRailReqServerBase::Variant_14;
  using CqRailReqServerBase::Variant_2;
  using CqRailReqServerBase::Vg;
  using CqRailReqServerBase::workCant1;
  using CqRailReqServerBase::workLength;
  using CqRailReqServerBase::workRadius;
  using CqRailReqServerBase::workSpeed;

  // A band table from three (bound, value) pairs.
  static void SetBands(DT_Int* bounds, DT_Int* values, std::initializer_list<int> pairs) {
    int i = 0;
    for (auto it = pairs.begin(); it != pairs.end() && i < kBands; ++i) {
      bounds[i].Init(*it++);
      values[i].Init(*it++);
    }
  }
};

// Points the requirement file's folder at folder while it lives.
class RequirementFolder {
 public:
  explicit RequirementFolder(const std::string& folder) {
    const char* old = std::getenv(kSetting);
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv(kSetting, folder.c_str(), 1);
  }
  ~RequirementFolder() {
    if (had_)
      ::setenv(kSetting, old_.c_str(), 1);
    else
      ::unsetenv(kSetting);
  }
  RequirementFolder(const RequirementFolder&) = delete;
  RequirementFolder& operator=(const RequirementFolder&) = delete;

 private:
  static constexpr const char* kSetting = "TESSMAR_JERNSERV_DIR";
  bool had_ = false;
  std::string old_;
};

// A new-track set with bands in every table.
inline void FillSet(TestServer& s) {
  s.ReqType(1);
  s.hmax.Init(150);
  s.a.Init(0.5);
  s.b.Init(0.6);
  s.c.Init(12.5);
  s.n.Init(400);
  s.Vg.Init(80);
  s.dImax.Init(55);
  s.ImaxKP.Init(130);
  TestServer::SetBands(s.IRad, s.Imax, {600, 100, 1200, 110, 9999999, 120});
  TestServer::SetBands(s.IVel, s.dDmax, {160, 46, 9999999, 55, 9999999, 55});
  TestServer::SetBands(s.ERad, s.Emax, {600, 50, 2000, 70, 9999999, 70});
  DT_Double dim(120.0);
  s.SetDimSpeed(&dim);
}

// The hand-written requirement file of the tests.
inline std::string FixtureFolder() { return std::string(TESSMAR_TESTDATA_DIR) + "/rules"; }

// A temporary folder whose requirement file holds text (LF line ends are
// written as given).
class IniFolder {
 public:
  explicit IniFolder(const std::string& text) : scope_(dir_.Path()) {
    Skriv(dir_.File("JERNSERV.INI"), text);
  }
  std::string File(const std::string& name) const { return dir_.File(name); }
  const std::string& Path() const { return dir_.Path(); }

 private:
  testsupport::TempDir dir_;
  RequirementFolder scope_;
};

}  // namespace normcheck_test
