// The host's file and archive objects: opening to read or create, path and
// name, size, lines without their line ends, the archive letting go of its
// file, and the text-mode stream over a duplicate descriptor.
#include <platform/cfile.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <platform/files.h>
#include <testsupport/fault_calls.h>
#include <testsupport/tempdir.h>

#include "replacement_faults.h"

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string ReadBytes(const std::string& path) {
  std::string data;
  return platform::ReadFileContents(path.c_str(), &data) ? data : "<missing>";
}

std::size_t CountEntries(const std::string& folder) {
  std::size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++n;
  }
  return n;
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

// An existing file opened to be made anew stays as it was while the file
// is open, and is replaced whole by what was written when it is closed,
// keeping its mode. Through a link, the file it names is replaced and the
// link stays.
TEST(CFileTest, CreateOverAnExistingFileReplacesItWhenClosed) {
  testsupport::TempDir dir;
  const std::string path = dir.File("Track.SPW"), link = dir.File("link.spw");
  ASSERT_EQ(symlink("Track.SPW", link.c_str()), 0);
  for (const std::string& name : {path, link}) {
    SCOPED_TRACE(name);
    WriteBytes(path, "old contents");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    CFile file;
    ASSERT_TRUE(file.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(file.GetLength(), 0u);
    std::fputs("new", file.Stream());
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(ReadBytes(path), "old contents");
    EXPECT_FALSE(LockIsFree(path)) << "another save would not wait";
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(LockIsFree(path));
    EXPECT_EQ(ReadBytes(path), "new");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(CountEntries(dir.Path()), 2u);
  }
}

// A replacement dropped leaves the file as it was, and to the next save at
// once; a file that replaces nothing (a new name, a file opened without
// modeCreate) has none to drop.
TEST(CFileTest, DroppedReplacementLeavesTheFileAsItWas) {
  testsupport::TempDir dir;
  const std::string path = dir.File("project.spw");
  WriteBytes(path, "old contents");
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  std::fputs("never kept", file.Stream());
  EXPECT_TRUE(file.DropReplacement());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(LockIsFree(path));
  EXPECT_EQ(ReadBytes(path), "old contents");
  EXPECT_EQ(CountEntries(dir.Path()), 1u);

  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeWrite));
  EXPECT_FALSE(file.DropReplacement());
  EXPECT_TRUE(file.IsOpen());
  const std::string fresh = dir.File("new.spw");
  ASSERT_TRUE(file.Open(fresh.c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_FALSE(file.DropReplacement());
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadBytes(fresh), "");
}

// A replacement marked to keep the old file when left empty is dropped at
// its Close when nothing was written into it, and put in place when
// something was; a file that replaces nothing is not marked.
TEST(CFileTest, AReplacementMarkedToKeepTheOldFileIsDroppedWhenLeftEmpty) {
  testsupport::TempDir dir;
  const std::string path = dir.File("points.pxy");
  for (bool written : {false, true}) {
    SCOPED_TRACE(written ? "written" : "left empty");
    WriteBytes(path, "old contents");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_TRUE(file.KeepOldFileIfLeftEmpty());
    EXPECT_TRUE(file.IsOpen());
    if (written) std::fputs("new", file.Stream());
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(LockIsFree(path));
    EXPECT_EQ(ReadBytes(path), written ? "new" : "old contents");
    EXPECT_EQ(CountEntries(dir.Path()), 1u);
  }
  const std::string fresh = dir.File("new.pxy");
  CFile file;
  ASSERT_TRUE(file.Open(fresh.c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_FALSE(file.KeepOldFileIfLeftEmpty());
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadBytes(fresh), "");
}

// Each file call of a replacement through the host's file failed in turn,
// and the process killed before each: the file is the old one whole until
// the rename and the new one whole after it; Open or Close reports the
// failure, and no temporary is left.
TEST(CFileTest, FailedOrKilledReplacementNeverTearsTheFile) {
  testsupport::TempDir dir;
  const std::string path = dir.File("survey.kof");
  const std::string older(4000, 'o'), newer(9000, 'n');
  const auto replace = [&] {
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) return false;
    std::fwrite(newer.data(), 1, newer.size(), file.Stream());
    return file.Close();
  };
  CheckEveryCallFailedAndKilled(path, older, newer, replace);
}

// A replacement is dropped only while an exception thrown past the host's
// code unwinds past the file object: the old file stays whole. A file
// object simply left to its destructor, as hosts leave it, is closed and
// put in place, as a Close would; so is one opened and destroyed while an
// exception was already on its way (in a destructor that runs during
// unwinding), since no exception is thrown past it. Either way the next
// save has the file at once.
TEST(CFileTest, TheDestructorDropsAReplacementOnlyWhileAnExceptionUnwindsPastIt) {
  testsupport::TempDir dir;
  const std::string path = dir.File("survey.kof");
  const std::string older(4000, 'o'), newer(2000, 'n');
  // What the host does with the file: opens it over the old one, writes
  // and leaves it, without a Close.
  bool opened = false;
  const auto writeAndLeave = [&] {
    CFile file;
    opened = file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    if (opened) std::fwrite(newer.data(), 1, newer.size(), file.Stream());
  };
  // Runs the host's code in the destructor of an object thrown past.
  struct DuringUnwinding {
    std::function<void()> body;
    ~DuringUnwinding() { body(); }
  };
  struct Case {
    const char* what;
    std::function<void()> run;
    bool putInPlace;
  };
  const Case cases[] = {
      {"left to its destructor", writeAndLeave, true},
      {"an exception thrown past it",
       [&] {
         try {
           CFile file;
           opened = file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite);
           if (opened) std::fwrite(newer.data(), 1, newer.size(), file.Stream());
           // As the host's own code may: no code of ours throws.
           throw std::runtime_error("the host gave up");
         } catch (const std::runtime_error&) {
         }
       },
       false},
      {"opened and left while another exception unwinds",
       [&] {
         try {
           DuringUnwinding unwinding{writeAndLeave};
           throw std::runtime_error("the host gave up elsewhere");
         } catch (const std::runtime_error&) {
         }
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, older);
    opened = false;
    c.run();
    EXPECT_TRUE(opened);
    const std::string now = ReadBytes(path);
    EXPECT_TRUE(now == (c.putInPlace ? newer : older))
        << "the file holds " << now.size() << " bytes";
    EXPECT_EQ(CountEntries(dir.Path()), 1u);
    EXPECT_TRUE(LockIsFree(path));
  }
}

// A replacement that could not be put in place is never taken for an
// empty file, and is reported by the close that failed and by every later
// one; a reopen, whose close of the earlier file failed, opens nothing and
// says so. The old file stays whole, no temporary is left, and the next
// save has the file at once.
TEST(CFileTest, AFailedCloseIsReportedByEveryLaterClose) {
  testsupport::TempDir dir;
  const std::string path = dir.File("survey.kof"), other = dir.File("other.kof");
  const std::string older(4000, 'o'), newer(2000, 'n');
  const auto open = [&](CFile& file) {
    WriteBytes(path, older);
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    std::fwrite(newer.data(), 1, newer.size(), file.Stream());
  };
  // The host measures what it wrote, then closes the file or opens another.
  uint64_t length = 0;
  bool closed = false;
  const auto close = [&](CFile& file, bool reopen) {
    length = file.GetLength();
    closed = reopen ? file.Open(other.c_str(), CFile::modeCreate | CFile::modeWrite) : file.Close();
  };
  std::vector<std::string> log;
  {
    CFile file;
    open(file);
    testsupport::FaultCalls counted;
    close(file, false);
    log = counted.Log();
    ASSERT_TRUE(closed);
    ASSERT_EQ(length, newer.size());
  }
  for (const testsupport::CloseFailure& failure : testsupport::kCloseFailures) {
    for (bool reopen : {false, true}) {
      SCOPED_TRACE(std::string(failure.what) + (reopen ? ", closed by a reopen" : ""));
      CFile file;
      open(file);
      ASSERT_TRUE(testsupport::RunWithFailure(failure, log, [&] { close(file, reopen); }));
      EXPECT_NE(length, 0u);
      EXPECT_FALSE(closed);
      EXPECT_FALSE(file.IsOpen());
      EXPECT_FALSE(file.Close()) << "a later close";
      EXPECT_FALSE(file.Close()) << "a close after that";
      const std::string now = ReadBytes(path);
      EXPECT_TRUE(now == older) << "the file holds " << now.size() << " bytes";
      EXPECT_EQ(CountEntries(dir.Path()), 1u);
      EXPECT_TRUE(LockIsFree(path));
      // Opened again, the object starts afresh.
      ASSERT_TRUE(file.Open(other.c_str(), CFile::modeCreate | CFile::modeWrite));
      EXPECT_TRUE(file.Close());
      std::filesystem::remove(other);
    }
  }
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
