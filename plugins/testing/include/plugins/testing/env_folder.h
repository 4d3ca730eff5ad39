#pragma once
// A fresh temporary folder named by an environment variable for one test
// (the registry's TESSMAR_REGISTRY_DIR, the state folder's XDG_STATE_HOME),
// with the variable's earlier value back when the object goes.
#include <testsupport/tempdir.h>

#include <cstdlib>
#include <string>

namespace plugins_testing {

class EnvFolder {
 public:
  explicit EnvFolder(const char* variable) : variable_(variable) {
    if (const char* old = std::getenv(variable)) {
      had_ = true;
      old_ = old;
    }
    ::setenv(variable, dir_.Path().c_str(), 1);
  }
  ~EnvFolder() {
    if (had_)
      ::setenv(variable_.c_str(), old_.c_str(), 1);
    else
      ::unsetenv(variable_.c_str());
  }
  EnvFolder(const EnvFolder&) = delete;
  EnvFolder& operator=(const EnvFolder&) = delete;
  const std::string& Path() const { return dir_.Path(); }

 private:
  std::string variable_;
  testsupport::TempDir dir_;
  bool had_ = false;
  std::string old_;
};

}  // namespace plugins_testing
