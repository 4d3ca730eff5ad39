/*
 * Makes a uniquely named scratch directory under the system temp directory and removes it,
 * contents included, when destroyed.
 */
#include <testsupport/tempdir.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testsupport {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tessmar-test-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  // If mkdtemp fails the path stays empty, so the destructor removes nothing.
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  if (!path_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
}

std::string TempDir::File(const std::string& name) const { return path_ + "/" + name; }

}  // namespace testsupport
