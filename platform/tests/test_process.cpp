/*
 * Checks the process helpers: the running program's path and its folder, listing a folder's
 * regular files by suffix, telling symbolic links apart, reading environment variables, the
 * processor count, and how standard error behaves when captured into a file.
 */
#include <platform/process.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <testsupport/scoped_env.h>
#include <testsupport/tempdir.h>

#include <cstdio>
#include <string>

TEST(Process, ExecutablePathNamesThisProgram) {
  const std::string path = platform::ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.find("platform_tests"), std::string::npos) << path;
  // FolderOf keeps the trailing separator, since adding the file name gives the path back. A name
  // with no folder gives "".
  EXPECT_EQ(platform::FolderOf(path) + "platform_tests", path);
  EXPECT_EQ(platform::FolderOf("plain"), "");
}

TEST(Process, FilesWithSuffixAreSortedRegularFilesOnly) {
  testsupport::TempDir dir;
  for (const char* name : {"b.so", "A.SO", "c.txt", "a.so"}) {
    std::FILE* f = std::fopen(dir.File(name).c_str(), "w");
    std::fclose(f);
  }
  mkdir(dir.File("folder.so").c_str(), 0700);
  const std::vector<std::string> names = platform::FilesWithSuffix(dir.Path(), ".so");
  // The suffix matches regardless of case, so "A.SO" is listed, and uppercase sorts before
  // lowercase. The directory "folder.so" and "c.txt" are left out, and a missing folder yields an
  // empty list.
  EXPECT_EQ(names, (std::vector<std::string>{"A.SO", "a.so", "b.so"}));
  EXPECT_TRUE(platform::FilesWithSuffix(dir.File("missing"), ".so").empty());
}

TEST(Process, SymbolicLinksAreToldApart) {
  testsupport::TempDir dir;
  std::FILE* f = std::fopen(dir.File("real").c_str(), "w");
  std::fclose(f);
  ASSERT_EQ(symlink(dir.File("real").c_str(), dir.File("link").c_str()), 0);
  EXPECT_TRUE(platform::IsSymbolicLink(dir.File("link").c_str()));
  EXPECT_FALSE(platform::IsSymbolicLink(dir.File("real").c_str()));
  EXPECT_FALSE(platform::IsSymbolicLink(dir.File("missing").c_str()));
  EXPECT_FALSE(platform::IsSymbolicLink(nullptr));
}

TEST(Process, EnvironmentValueIsEmptyWhenUnset) {
  {
    testsupport::ScopedEnv set("TESSMAR_PROCESS_TEST", "4 runs");
    EXPECT_EQ(platform::EnvironmentValue("TESSMAR_PROCESS_TEST"), "4 runs");
  }
  testsupport::ScopedEnv unset("TESSMAR_PROCESS_TEST", nullptr);
  EXPECT_EQ(platform::EnvironmentValue("TESSMAR_PROCESS_TEST"), "");
  EXPECT_EQ(platform::EnvironmentValue(nullptr), "");
  EXPECT_GE(platform::ProcessorCount(), 1);
}

// Standard error taken into a file is no terminal; what is written there
// arrives as UTF-8.
TEST(Process, StandardErrorInAFileIsNoTerminalAndGetsUtf8) {
  testing::internal::CaptureStderr();
  const bool terminal = platform::StandardErrorIsTerminal();
  platform::WriteStandardError("\rL\xF8p 50%");
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(terminal);
  // The single byte 0xF8 arrives as the pair 0xC3 0xB8, while the carriage return, the percent
  // sign and the ASCII text pass through unchanged.
  EXPECT_EQ(written, "\rL\xC3\xB8p 50%");
  EXPECT_GE(platform::StandardErrorColumns(), 1);
}
