#pragma once
// Switches the process locale for one test and back. The system never calls
// setlocale itself; tests do, to prove that numbers come out the same under a
// host that set a comma-decimal locale. The comma locale's name comes from
// TESSMAR_COMMA_LOCALE (set by the test script, which generates it when
// missing).
#include <clocale>
#include <cstdlib>
#include <string>

namespace testsupport {

class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    old_ = old ? old : "C";
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, old_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

inline const char* CommaLocaleName() {
  const char* n = std::getenv("TESSMAR_COMMA_LOCALE");
  return (n && *n) ? n : "nb_NO.UTF-8";
}

}  // namespace testsupport
