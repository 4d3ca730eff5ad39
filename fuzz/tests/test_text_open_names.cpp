// The names that fuzz_text_open gives the opens never lead out of the folder
// it empties after each input, whatever the input: not as given, not with
// the last character replaced as search rule 2 does, and not below a line of
// the directory file as search rule 3 puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "text_open_name.h"

namespace {

const std::string kFolder = "/tmp/fuzz_text_open-a1B2c3";

// The name as the opens copy it: as far as the length given goes, up to the
// first NUL or blank.
std::string NameSeen(const fuzzkeyed::OpenName& name) {
  if (name.length <= 0) return "";
  std::string seen = name.text.substr(0, static_cast<size_t>(name.length));
  return seen.substr(0, seen.find_first_of(std::string(" \0", 2)));
}

// "\\" is a separator for every name that reaches the system.
bool InsideFolder(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::string normal = std::filesystem::path(path).lexically_normal().string();
  return normal.rfind(fuzzkeyed::OpensFolder(kFolder) + "/", 0) == 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(c);
  }
  return lines;
}

TEST(TextOpenNames, EveryLengthByteKeepsTheNameInsideTheFolder) {
  const std::string work = fuzzkeyed::WorkFolder(kFolder);
  ASSERT_TRUE(fuzzkeyed::NamesStayWhole(work));
  const std::string dots = "..";
  const std::vector<std::string> parts = {
      "", "a", ".", dots, "two words", std::string(300, 'n'), std::string("x\0y", 3)};
  const std::string directory = fuzzkeyed::DirectoryText(work, "\n.\n..\nsub");
  for (const std::string& part : parts) {
    for (int byte = 0; byte < 256; ++byte) {
      const fuzzkeyed::OpenName name =
          fuzzkeyed::MakeOpenName(work, part, static_cast<int8_t>(byte));
      const std::string seen = NameSeen(name);
      SCOPED_TRACE("part \"" + part + "\", length byte " + std::to_string(byte) + ": \"" + seen +
                   "\"");
      if (!seen.empty()) {
        EXPECT_TRUE(InsideFolder(seen));
        for (char last = '1'; last <= '5'; ++last)
          EXPECT_TRUE(InsideFolder(seen.substr(0, seen.size() - 1) + last));
      }
      for (const std::string& line : Lines(directory))
        EXPECT_TRUE(InsideFolder(line + "\\" + seen));
    }
  }
}

// The directory file's reader takes a line into 1024 bytes, its line end and
// a NUL included: a longer line would come back in pieces, the later ones
// not below the work folder.
TEST(TextOpenNames, EveryDirectoryLineIsBelowTheWorkFolder) {
  constexpr size_t kLongestLineRead = 1022;
  const std::string work = fuzzkeyed::WorkFolder(kFolder);
  const std::string lines = std::string(2500, 'a') + "\r..\n\nb";
  for (const std::string& line : Lines(fuzzkeyed::DirectoryText(work, lines))) {
    EXPECT_EQ(line.rfind(work, 0), 0u) << line.substr(0, 40);
    EXPECT_LE(line.size(), kLongestLineRead);
  }
}

// The opens end a name at a blank and take "*" for one, so a work folder
// with either would let them cut the name inside its path.
TEST(TextOpenNames, AWorkFolderWithABlankOrAStarIsRefused) {
  EXPECT_FALSE(fuzzkeyed::NamesStayWhole("/tmp/my files/fuzz_text_open-a1B2c3/opens/work/"));
  EXPECT_FALSE(fuzzkeyed::NamesStayWhole("/tmp/*/fuzz_text_open-a1B2c3/opens/work/"));
  EXPECT_FALSE(fuzzkeyed::NamesStayWhole("/" + std::string(250, 'd') + "/opens/work/"));
}

}  // namespace
