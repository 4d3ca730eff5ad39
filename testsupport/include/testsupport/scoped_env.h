#pragma once
// Environment variables for one test: ScopedEnv sets (or, with NULL, unsets)
// a variable and puts its earlier value, or its absence, back when it goes;
// EnvFolder names a fresh temporary folder by a variable (the registry's
// TESSMAR_REGISTRY_DIR, the state folder's XDG_STATE_HOME, ...).
#include <cstdlib>
#include <string>

#include <testsupport/tempdir.h>

namespace testsupport {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_.c_str(), old_.c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

class EnvFolder {
 public:
  explicit EnvFolder(const char* variable) : env_(variable, dir_.Path().c_str()) {}
  const std::string& Path() const { return dir_.Path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }

 private:
  TempDir dir_;
  ScopedEnv env_;
};

}  // namespace testsupport
