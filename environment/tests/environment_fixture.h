#pragma once
// A fresh world for each environment test: its own registry, application-data
// and state folders, no common-files setting, empty caches, and an
// installation folder to place the library in.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <environment/TsEnWinRegistry.h>
#include <platform/registry.h>
#include <testsupport/scoped_env.h>
#include <testsupport/tempdir.h>

#include "environment_state.h"

namespace envtest {

inline const std::string kVersionKey = "SOFTWARE\\Ortheon\\Tessmar\\18.10";
inline const std::string kKernelKey = kVersionKey + "\\Kernel Services";
inline const std::string kModulesKey = kVersionKey + "\\Tessmar modules";

// Configuration names, domains and help-file names that would lead out of
// the folder they are joined to, or break a line: each is refused.
inline const char* const kNotSingleNames[] = {
    "..",     "../../x/outside", "..\\..\\x", "Rail/..", "Rail\\Sub", "a/b",
    "Ra..il", "Rail\n",          "Rail\r",    "\tRail",  "Rail\x1a",  "Rail\x7f"};

class EnvironmentTest : public testing::Test {
 protected:
  void SetUp() override { environment::ResetForTesting(); }
  void TearDown() override { environment::ResetForTesting(); }

  // The library in <installation>/Binaries: the installation folder is known.
  const std::string& Install() {
    std::filesystem::create_directories(install_.Path() + "/Binaries");
    environment::SetLibraryFolderForTesting(install_.Path() + "/Binaries/");
    return install_.Path();
  }
  const std::string& InstallFolder() const { return install_.Path(); }
  const std::string& DataFolder() const { return data_.Path(); }
  const std::string& StateHome() const { return state_.Path(); }

  static void SetKernel(const std::string& name, const std::string& value) {
    platform::Registry::SetString(platform::Hive::CurrentUser, kKernelKey, name, value);
  }
  static void SetKernelDword(const std::string& name, uint32_t value) {
    platform::Registry::SetDword(platform::Hive::CurrentUser, kKernelKey, name, value);
  }
  // The language code as stored, with the cache emptied so it is read anew.
  static void SetLanguage(const std::string& code) {
    SetKernel("Language", code);
    environment::Caches().languageCode.clear();
  }

  // Writes bytes to a file below folder, making the folders on the way.
  static std::string WriteFile(const std::string& folder, const std::string& name,
                               const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  testsupport::EnvFolder registry_{"TESSMAR_REGISTRY_DIR"};
  testsupport::EnvFolder data_{"XDG_DATA_HOME"};
  testsupport::EnvFolder state_{"XDG_STATE_HOME"};
  testsupport::ScopedEnv commonFiles_{"TESSMAR_COMMON_FILES_DIR", nullptr};
  testsupport::TempDir install_;
};

}  // namespace envtest
