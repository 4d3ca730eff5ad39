// The scratch folder that every fuzz target works in: what the libraries
// write by default lands inside it, and it is gone once the program ends,
// whichever way libFuzzer or a sanitizer ends it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <platform/files.h>
#include <platform/registry.h>
#include <testsupport/tempdir.h>

#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

bool Inside(const std::string& path) { return path.rfind(fuzzing::ScratchFolder() + "/", 0) == 0; }

TEST(ScratchFolder, HoldsWhatTheLibrariesWriteByDefault) {
  ASSERT_TRUE(fs::is_directory(fuzzing::ScratchFolder()));
  const std::string unique = platform::MakeUniqueFile("", "scratch");
  EXPECT_TRUE(Inside(unique)) << unique;
  std::remove(unique.c_str());
  const char* engineFolder = std::getenv("TESMTMP");
  ASSERT_NE(engineFolder, nullptr);
  for (const std::string& folder :
       {platform::TempFolder() + "/", platform::StateFolder(), platform::ConfigFolder(),
        platform::AppDataFolder(), platform::Registry::Folder(), std::string(engineFolder) + "/"})
    EXPECT_TRUE(Inside(folder)) << folder;
}

TEST(ScratchFolder, RemovesATreeWithoutFollowingLinks) {
  testsupport::TempDir outside;  // outside the tree removed
  std::ofstream(outside.File("kept")) << "kept";
  const std::string tree = fuzzing::ScratchPath("tree");
  fs::create_directories(tree + "/a/b/c");
  // More entries than one read of a folder returns.
  for (int i = 0; i < 300; ++i)
    std::ofstream(tree + "/a/entry-with-a-long-name-" + std::to_string(i)) << i;
  std::ofstream(tree + "/a/b/c/deep") << "deep";
  fs::create_directory_symlink(outside.Path(), tree + "/a/link");
  fs::create_directory_symlink(outside.Path(), tree + "/link");

  EXPECT_FALSE(fuzzing::RemoveTree((tree + "/link").c_str()));
  EXPECT_TRUE(fuzzing::RemoveTree(tree.c_str()));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(outside.File("kept")));
}

// How a fuzz target's process may end after it has written into its folder.
struct Ending {
  const char* name;
  std::function<void()> end;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

class ScratchFolderDeathTest : public testing::TestWithParam<Ending> {};

// The ending runs in a fresh process, which makes its folder inside this
// one's (its temporary folder) and names it in a file beside it.
TEST_P(ScratchFolderDeathTest, IsRemovedWhenTheProgramEnds) {
  if (std::string(GetParam().name) == "AddressSanitizerReport" && !UnderAddressSanitizer())
    GTEST_SKIP() << "not built with AddressSanitizer";
  const std::string named = fuzzing::ScratchPath("child-folder");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        const std::string& own = fuzzing::ScratchFolder();
        fs::create_directories(own + "/state/tessmar");
        std::ofstream(own + "/state/tessmar/file") << "written";
        std::ofstream(fs::path(own).parent_path() / "child-folder") << own;
        GetParam().end();
        std::exit(1);
      },
      "");
  std::ifstream in(named);
  const std::string childFolder{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(fs::path(childFolder).parent_path(), fs::path(fuzzing::ScratchFolder()));
  EXPECT_FALSE(fs::exists(childFolder));
  std::remove(named.c_str());
}

// Writes past a block, which AddressSanitizer reports.
void OverflowABlock() {
  std::vector<char> bytes(4);
  volatile size_t past = bytes.size();
  bytes.data()[past] = 1;
}

const Ending kEndings[] = {
    // A normal end, and a target that exits.
    {"Exit", [] { std::exit(3); }},
    // libFuzzer's end on a finding, a timeout, an out-of-memory or an
    // interrupt.
    {"QuickExit", [] { std::_Exit(77); }},
    {"AddressSanitizerReport", OverflowABlock},
};

INSTANTIATE_TEST_SUITE_P(Endings, ScratchFolderDeathTest, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
