#pragma once
// The check of one replacement of a file, by ReplaceFileContents or through
// the host's file object, with each of its file calls failed in turn and the
// process killed before each.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include <platform/files.h>
#include <testsupport/fault_calls.h>

// replace writes newer over path, which holds older, and says whether it
// did. A failed call is reported and leaves no temporary; the file is the
// old one whole until the rename and the new one whole after it, whether a
// call failed or the process was killed.
inline void CheckEveryCallFailedAndKilled(const std::string& path, const std::string& older,
                                          const std::string& newer,
                                          const std::function<bool()>& replace) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(path).parent_path();
  const auto lay = [&] { ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), older, false)); };
  const auto bytes = [&] {
    std::string data;
    return platform::ReadFileContents(path.c_str(), &data) ? data : "<missing>";
  };
  const auto others = [&] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) count += entry.path() != path;
    return count;
  };
  lay();
  testsupport::FaultCalls counted;
  ASSERT_TRUE(replace());
  const int64_t calls = counted.Count();
  int64_t renamed = 0;
  for (int64_t i = 1; i <= calls; ++i)
    if (counted.Log()[i - 1].rfind("rename ", 0) == 0) renamed = i;
  ASSERT_GT(renamed, 0);
  for (int64_t at = 1; at <= calls; ++at) {
    SCOPED_TRACE(counted.Log()[at - 1]);
    for (int error : {ENOSPC, EIO}) {
      lay();
      bool done;
      {
        testsupport::FaultCalls failing(testsupport::FaultCalls::Action::kFail, at, error);
        done = replace();
      }
      EXPECT_FALSE(done);
      EXPECT_EQ(bytes(), at <= renamed ? older : newer);
      EXPECT_EQ(others(), 0);
    }
    lay();
    ASSERT_TRUE(testsupport::RunKilledAt(at, [&] { replace(); }));
    EXPECT_EQ(bytes(), at <= renamed ? older : newer);
    // A kill may leave the temporary behind.
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path() != path) fs::remove(entry.path());
  }
}
