// The host's file and archive objects: opening to read or create, path and
// name, size, lines without their line ends, the archive letting go of its
// file, and the text-mode stream over a duplicate descriptor.
#include <platform/cfile.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <platform/files.h>
#include <testsupport/tempdir.h>

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<std::string> Lines(CArchive& ar) {
  std::vector<std::string> out;
  CString line;
  while (ar.ReadString(line)) out.emplace_back(line.c_str());
  return out;
}

TEST(CFileTest, OpensToReadWithPathNameAndSize) {
  testsupport::TempDir dir;
  const std::string path = dir.File("Line.KOF");
  WriteBytes(path, "abc\r\n");
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(std::string(file.GetFilePath()), path);
  EXPECT_EQ(std::string(file.GetFileName()), "Line.KOF");
  EXPECT_EQ(file.GetLength(), 5u);
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.GetLength(), CFile::kNoLength);
  // The path stays for the host to read after the close.
  EXPECT_EQ(std::string(file.GetFileName()), "Line.KOF");

  // A Windows-style name: the name part follows the last backslash.
  CFile backslashed;
  const std::string windowsName = dir.Path() + "\\Survey.kof";
  ASSERT_TRUE(backslashed.Open(windowsName.c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(std::string(backslashed.GetFileName()), "Survey.kof");
  EXPECT_TRUE(platform::PathExists(dir.File("Survey.kof").c_str()));
}

TEST(CFileTest, MissingFileFailsAndCreateMakesAnEmptyFile) {
  testsupport::TempDir dir;
  CFile file;
  EXPECT_FALSE(file.Open(dir.File("absent.txt").c_str(), CFile::modeRead));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.OpenTextStream(), nullptr);

  WriteBytes(dir.File("old.txt"), "old contents");
  ASSERT_TRUE(file.Open(dir.File("old.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(file.GetLength(), 0u);
  std::fputs("new", file.Stream());
  EXPECT_EQ(file.GetLength(), 3u);
  file.Close();
  std::string data;
  ASSERT_TRUE(platform::ReadFileContents(dir.File("old.txt").c_str(), &data));
  EXPECT_EQ(data, "new");
}

TEST(CArchiveTest, ReadsLinesWithoutTheirLineEnds) {
  testsupport::TempDir dir;
  const std::string path = dir.File("points.txt");
  // CR LF and LF line ends, an empty line, a lone CR kept inside a line and a
  // last line without a line end.
  WriteBytes(path, "one\r\ntwo\n\r\nthr\ree\r\nlast");
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  CArchive ar(&file, CArchive::load);
  EXPECT_TRUE(ar.IsLoading());
  EXPECT_FALSE(ar.IsStoring());
  EXPECT_EQ(Lines(ar), (std::vector<std::string>{"one", "two", "", "thr\ree", "last"}));
  CString line("stale");
  EXPECT_FALSE(ar.ReadString(line));
  EXPECT_TRUE(line.IsEmpty());
}

TEST(CArchiveTest, CloseLetsGoOfTheFileAndStoreModeReadsNothing) {
  testsupport::TempDir dir;
  const std::string path = dir.File("a.txt");
  WriteBytes(path, "x\n");
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  CArchive store(&file, CArchive::store);
  EXPECT_TRUE(store.IsStoring());
  CString line;
  EXPECT_FALSE(store.ReadString(line));

  CArchive ar(&file, CArchive::load);
  EXPECT_EQ(ar.GetFile(), &file);
  ar.Close();
  EXPECT_EQ(ar.GetFile(), nullptr);
  EXPECT_FALSE(ar.ReadString(line));
  // The file itself is still open and readable.
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(std::fgetc(file.Stream()), 'x');
}

TEST(CFileTest, TextStreamStartsWhereTheFileStandsAndLeavesItOpen) {
  testsupport::TempDir dir;
  const std::string path = dir.File("g.gtd");
  WriteBytes(path, "head\r\nline 1\r\nline 2\r\n");
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  CArchive ar(&file, CArchive::load);
  CString first;
  ASSERT_TRUE(ar.ReadString(first));
  EXPECT_EQ(std::string(first), "head");

  std::FILE* text = file.OpenTextStream();
  ASSERT_NE(text, nullptr);
  char buffer[64];
  ASSERT_NE(std::fgets(buffer, sizeof buffer, text), nullptr);
  EXPECT_STREQ(buffer, "line 1\n");
  ASSERT_NE(std::fgets(buffer, sizeof buffer, text), nullptr);
  EXPECT_STREQ(buffer, "line 2\n");
  EXPECT_EQ(std::fgets(buffer, sizeof buffer, text), nullptr);
  std::fclose(text);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.GetLength(), 22u);
}

}  // namespace
