#pragma once
// A temporary folder that also holds the per-user state and the registry for
// one test, and small helpers to build keyed files and look at their bytes.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <keyedfile/CqTromakStatic.h>
#include <string>
#include <testsupport/capture_msgbox.h>
#include <testsupport/tempdir.h>
#include <vector>

#include "FileIo.h"

// A positive whole number from the environment variable name (the size of
// a randomised test's run), fallback when it is unset or not one.
inline int EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return static_cast<int>(fallback);
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 && value < INT_MAX ? static_cast<int>(value)
                                                      : static_cast<int>(fallback);
}

// Syncs cost much and prove nothing outside the tests of durability, which
// put their own seam in place.
class NoSyncIo : public keyedfile::FileIo {
 public:
  int Sync(int) override { return 0; }
};

// Makes path a word file that holds bytes, committed by its close.
inline void MakeWordFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  CqDirectFileStatic f;
  ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 2, 2, -1), 1);
  ASSERT_EQ(f.Write(bytes.data(), 0L, static_cast<long>(bytes.size())), 1);
  ASSERT_EQ(f.Close(), 1);
}

class KeyedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_STATE_HOME", (dir.Path() + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir.Path() + "/config").c_str(), 1);
    setenv("TESSMAR_REGISTRY_DIR", (dir.Path() + "/registry").c_str(), 1);
    previousIo_ = keyedfile::SetFileIo(&noSync_);
  }
  void TearDown() override { keyedfile::SetFileIo(previousIo_); }

  std::string Path(const std::string& name) const { return dir.File(name); }

  static std::vector<unsigned char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> bytes(
        static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  static int32_t WordAt(const std::vector<unsigned char>& bytes, std::size_t word) {
    int32_t v = 0;
    if (4 * word + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + 4 * word, 4);
    return v;
  }
  static void PutWord(const std::string& path, std::size_t word, int32_t value) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(4 * word));
    f.write(reinterpret_cast<const char*>(&value), 4);
  }
  // The names in folder, sorted; the fixture's own folders are left out.
  static std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name[0] != '.' && name != "config" && name != "state" && name != "registry")
          names.push_back(name);
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A layout of one register.
  static CqFileLayout OneRegister(int keyType, int keyBytes, int recordType, int recordBytes,
                                  int keysPerBlock = 12, int varBufferWords = 0) {
    CqFileLayout layout;
    layout.SetRegister(0, keyType, keyBytes, recordType, recordBytes);
    layout.SetKeysPrBlock(0, keysPerBlock);
    layout.SetVarBufferSize(0, varBufferWords);
    return layout;
  }

  // Creates a new keyed file on file (mode new, read/write).
  static bool Create(CqTromakStatic& file, const std::string& path, CqFileLayout layout) {
    return file.Open(path.c_str(), 1, 2, nullptr, 2, 2, -1, &layout) == 1;
  }
  static bool OpenOld(CqTromakStatic& file, const std::string& path, int access = 2) {
    return file.Open(path.c_str(), 1, 2, nullptr, 1, access, -1, nullptr) == 1;
  }

  NoSyncIo noSync_;
  keyedfile::FileIo* previousIo_ = nullptr;
  testsupport::TempDir dir;
  testsupport::CaptureMessageBox boxes;
};
