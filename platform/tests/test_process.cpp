#include <platform/process.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <testsupport/tempdir.h>

#include <cstdio>

TEST(Process, ExecutablePathNamesThisProgram) {
  const std::string path = platform::ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.find("platform_tests"), std::string::npos) << path;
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
