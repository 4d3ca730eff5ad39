#include <platform/files.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <platform/cfile.h>
#include <platform/textconv.h>
#include <testsupport/as_user.h>
#include <testsupport/fault_calls.h>
#include <testsupport/scoped_env.h>
#include <testsupport/tempdir.h>

#include "access_lists.h"
#include "replacement_faults.h"

namespace {

using platform::NativePath;
using platform::OpenFile;

using testsupport::AsUser;
using testsupport::kOrdinaryGroup;
using testsupport::kOrdinaryUser;
using testsupport::ScopedEnv;

std::string ReadBytes(const std::string& path) {
  std::FILE* f = OpenFile(path.c_str(), "rb");
  if (!f) return "<missing>";
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

void WriteBytes(const std::string& path, const std::string& data) {
  std::FILE* f = OpenFile(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size());
  ASSERT_EQ(std::fclose(f), 0);
}

// Writes exactly the name given, bypassing NativePath.
void RawWrite(const std::string& path, const std::string& data) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fd);
}

std::string ReadText(const std::string& path, const char* mode = "r") {
  std::FILE* f = OpenFile(path.c_str(), mode);
  if (!f) return "<missing>";
  std::string s;
  int c;
  while ((c = std::fgetc(f)) != EOF) s += static_cast<char>(c);
  std::fclose(f);
  return s;
}

TEST(NativePath, SeparatorsAndDriveLetters) {
  ScopedEnv c("TESSMAR_DRIVE_C", nullptr);
  ScopedEnv d("TESSMAR_DRIVE_D", "/mnt/survey/");
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"C:\\data\\a.txt", "/data/a.txt"},
      {"c:\\data\\a.txt", "/data/a.txt"},
      {"C:a.txt", "a.txt"},
      {"D:\\proj\\x.dat", "/mnt/survey/proj/x.dat"},
      {"d:x.dat", "/mnt/survey/x.dat"},
      {"sub\\dir/file.txt", "sub/dir/file.txt"},
      {"/abs/unix", "/abs/unix"},
      {"", ""},
  };
  for (const auto& k : cases) EXPECT_EQ(NativePath(k.in), k.out) << k.in;
  EXPECT_EQ(NativePath(nullptr), "");
}

TEST(NativePath, MatchesExistingComponentsWithoutRegardToCase) {
  testsupport::TempDir dir;
  const std::string t = dir.Path();
  std::filesystem::create_directories(t + "/Survey/Track A");
  WriteBytes(t + "/Survey/Track A/Points.TXT", "x");
  struct Case {
    std::string in;
    std::string out;
  } const cases[] = {
      {t + "/Survey/Track A/Points.TXT", t + "/Survey/Track A/Points.TXT"},
      {t + "\\survey\\TRACK a\\points.txt", t + "/Survey/Track A/Points.TXT"},
      {t + "/SURVEY/track a", t + "/Survey/Track A"},
      // A new last component keeps the case given.
      {t + "/survey/New.Txt", t + "/Survey/New.Txt"},
      // Nothing below a missing component is searched.
      {t + "/missing/points.txt", t + "/missing/points.txt"},
  };
  for (const auto& k : cases) EXPECT_EQ(NativePath(k.in.c_str()), k.out) << k.in;

  EXPECT_TRUE(platform::PathExists((t + "\\SURVEY\\track a\\POINTS.txt").c_str()));
  EXPECT_FALSE(platform::PathExists((t + "/survey/nope.txt").c_str()));
  EXPECT_FALSE(platform::PathExists(nullptr));
  EXPECT_EQ(ReadBytes(t + "/SURVEY/TRACK A/POINTS.TXT"), "x");

  // A folder holding two names that differ only in case picks one the same
  // way every time.
  // (Made directly: through OpenFile the second name would find the first.)
  RawWrite(t + "/Survey/dup.txt", "1");
  RawWrite(t + "/Survey/DUP.txt", "2");
  EXPECT_EQ(NativePath((t + "/survey/Dup.TXT").c_str()), t + "/Survey/DUP.txt");

  EXPECT_EQ(
      platform::RenameFile((t + "/survey/dup.txt").c_str(), (t + "/SURVEY/renamed.txt").c_str()),
      0);
  EXPECT_EQ(ReadBytes(t + "/Survey/renamed.txt"), "1");
  EXPECT_EQ(platform::RemoveFile((t + "/survey/RENAMED.TXT").c_str()), 0);
  EXPECT_FALSE(platform::PathExists((t + "/Survey/renamed.txt").c_str()));
  EXPECT_NE(platform::RemoveFile((t + "/Survey/renamed.txt").c_str()), 0);
}

// Names fold as the system's upper case of Windows-1252 (the Norwegian
// letters included); UTF-8 names fold in ASCII only; every case-insensitive
// spelling of a folder is tried until the rest of the path is found.
TEST(NativePath, FoldsWindows1252AndTriesEverySpelling) {
  testsupport::TempDir dir;
  const std::string t = dir.Path();
  RawWrite(t + "/h\xF8yde.prf", "x");
  RawWrite(t + "/\xE4\xB8\xAD.txt", "x");
  std::filesystem::create_directories(t + "/Case");
  std::filesystem::create_directories(t + "/case/sub");
  RawWrite(t + "/case/sub/x.txt", "x");
  struct Case {
    std::string in;
    std::string out;
  } const cases[] = {
      {t + "/H\xD8YDE.PRF", t + "/h\xF8yde.prf"},
      {t + "/h\xD8yde.PRF", t + "/h\xF8yde.prf"},
      {t + "/\xE4\xB8\xAD.TXT", t + "/\xE4\xB8\xAD.txt"},
      // Windows-1252 folding of UTF-8 bytes would find another name.
      {t + "/\xC4\xB8\xAD.txt", t + "/\xC4\xB8\xAD.txt"},
      {t + "/CASE/SUB/X.TXT", t + "/case/sub/x.txt"},
      {t + "/Case/sub/x.txt", t + "/case/sub/x.txt"},
      // Found nowhere: the first spelling, the rest as given.
      {t + "/CASE/New.txt", t + "/Case/New.txt"},
  };
  for (const auto& k : cases) EXPECT_EQ(NativePath(k.in.c_str()), k.out) << k.in;

  EXPECT_EQ(platform::UpperCase1252('\xE6'), '\xC6');
  EXPECT_EQ(platform::UpperCase1252('\xE9'), '\xE9');  // e acute is not folded
  EXPECT_EQ(platform::UpperCase1252('z'), 'Z');
  EXPECT_TRUE(platform::IsUtf8Text("h\xC3\xB8yde"));
  EXPECT_FALSE(platform::IsUtf8Text("h\xF8yde"));
  EXPECT_FALSE(platform::IsUtf8Text("plain"));
  EXPECT_FALSE(platform::IsUtf8Text("\xC3"));          // cut short
  EXPECT_FALSE(platform::IsUtf8Text("\xC0\x80"));      // overlong
  EXPECT_FALSE(platform::IsUtf8Text("\xED\xA0\x80"));  // surrogate
  EXPECT_EQ(platform::UpperCaseName("h\xF8yde.prf"), "H\xD8YDE.PRF");
  EXPECT_EQ(platform::UpperCaseName("h\xC3\xB8yde.prf"), "H\xC3\xB8YDE.PRF");
  EXPECT_EQ(platform::UpperCaseName(nullptr), "");
}

TEST(TextMode, WritingTurnsNewlineIntoCrLf) {
  testsupport::TempDir dir;
  const std::string p = dir.File("out.txt");
  std::FILE* f = OpenFile(p.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("line 1\n", f);
  std::fprintf(f, "%d\n\n", 2);
  std::fputc('\n', f);
  std::fputs("end", f);
  ASSERT_EQ(std::fclose(f), 0);
  EXPECT_EQ(ReadBytes(p), "line 1\r\n2\r\n\r\n\r\nend");
  EXPECT_EQ(ReadText(p), "line 1\n2\n\n\nend");
  EXPECT_EQ(ReadText(p, "rt"), "line 1\n2\n\n\nend");
  EXPECT_EQ(ReadText(p, "rb"), "line 1\r\n2\r\n\r\n\r\nend");

  // "wt" is text mode too; "wb" keeps bytes.
  f = OpenFile(p.c_str(), "wt");
  ASSERT_NE(f, nullptr);
  std::fputs("a\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadBytes(p), "a\r\n");
}

TEST(TextMode, ReadingDropsCrOfPairsOnly) {
  testsupport::TempDir dir;
  const std::string p = dir.File("in.txt");
  struct Case {
    std::string raw;
    std::string text;
  } const cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb\r", "a\rb\r"},  // lone CRs stay, also at the end
      {"\r\r\n\n\r", "\r\n\n\r"},
      {"\n\r\n", "\n\n"},
      {"", ""},
      {std::string("x\0\r\ny", 5), std::string("x\0\ny", 4)},
      {"ab\r\n\x1Ajunk\r\n", "ab\n"},  // Ctrl-Z ends the input
      {"a\r\x1A", "a\r"},
  };
  for (const auto& c : cases) {
    WriteBytes(p, c.raw);
    EXPECT_EQ(ReadText(p), c.text);
    EXPECT_EQ(ReadText(p, "rb"), c.raw);
  }
  // Ctrl-Z stays the end after EOF is seen; the position stays on it.
  WriteBytes(p,
             "ab\r\n\x1A"
             "cd");
  std::FILE* f = OpenFile(p.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buf[16];
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 3u);
  EXPECT_EQ(std::fgetc(f), EOF);
  EXPECT_EQ(std::ftell(f), 4);
  std::fclose(f);
}

// Lines of every length so that CR LF pairs fall across every buffer edge.
std::string MakeCrLfLines(int count, std::vector<long>* offsets = nullptr,
                          std::vector<std::string>* lines = nullptr) {
  std::string raw;
  for (int i = 0; i < count; ++i) {
    if (offsets) offsets->push_back(static_cast<long>(raw.size()));
    std::string line =
        std::to_string(i) + ":" + std::string(static_cast<size_t>(i * 7 % 97), 'a' + i % 26);
    if (i % 13 == 0) line += '\r';  // a lone CR inside some lines
    if (lines) lines->push_back(line + "\n");
    raw += line + "\r\n";
  }
  return raw;
}

std::string DropCrOfPairs(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i)
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) out += raw[i];
  return out;
}

TEST(TextMode, PairsAcrossBufferBoundariesWithEveryReadFunction) {
  testsupport::TempDir dir;
  const std::string p = dir.File("big.txt");
  const std::string raw = MakeCrLfLines(3000);
  WriteBytes(p, raw);
  const std::string expected = DropCrOfPairs(raw);

  EXPECT_EQ(ReadText(p), expected);  // fgetc

  std::FILE* f = OpenFile(p.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string viaFgets;
  char line[64];  // shorter than some lines
  while (std::fgets(line, sizeof line, f)) viaFgets += line;
  std::fclose(f);
  EXPECT_EQ(viaFgets, expected);

  for (size_t block : {size_t(1), size_t(4095), size_t(8192), size_t(100000)}) {
    f = OpenFile(p.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string viaFread;
    std::vector<char> buf(block);
    size_t n;
    while ((n = std::fread(buf.data(), 1, block, f)) > 0) viaFread.append(buf.data(), n);
    EXPECT_TRUE(std::feof(f));
    std::fclose(f);
    EXPECT_EQ(viaFread, expected) << "block " << block;
  }

  // A pair split exactly at the first buffer edge.
  std::string edge(8191, 'e');
  edge += "\r\nz";
  WriteBytes(p, edge);
  EXPECT_EQ(ReadText(p), std::string(8191, 'e') + "\nz");
}

TEST(TextMode, TellAndSeekUseFileOffsets) {
  testsupport::TempDir dir;
  const std::string p = dir.File("pos.txt");
  std::vector<long> offsets;
  std::vector<std::string> lines;
  const std::string raw = MakeCrLfLines(1500, &offsets, &lines);
  WriteBytes(p, raw);

  std::FILE* f = OpenFile(p.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buf[256];
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(std::ftell(f), offsets[i]) << "line " << i;
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    ASSERT_EQ(std::string(buf), lines[i]);
  }
  EXPECT_EQ(std::ftell(f), static_cast<long>(raw.size()));

  // Back to remembered positions in any order.
  std::mt19937 gen(7);
  std::vector<size_t> order(lines.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), gen);
  for (size_t k = 0; k < 300; ++k) {
    const size_t i = order[k];
    ASSERT_EQ(std::fseek(f, offsets[i], SEEK_SET), 0);
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    ASSERT_EQ(std::string(buf), lines[i]) << "line " << i;
    ASSERT_EQ(std::ftell(f),
              i + 1 < offsets.size() ? offsets[i + 1] : static_cast<long>(raw.size()));
  }

  // SEEK_CUR with 0 and fflush keep the place; SEEK_END and rewind.
  ASSERT_EQ(std::fseek(f, offsets[10], SEEK_SET), 0);
  ASSERT_EQ(std::fgetc(f), '1');
  ASSERT_EQ(std::fseek(f, 0, SEEK_CUR), 0);
  EXPECT_EQ(std::ftell(f), offsets[10] + 1);
  EXPECT_EQ(std::fgetc(f), '0');
  EXPECT_EQ(std::fflush(f), 0);
  EXPECT_EQ(std::fgetc(f), ':');
  ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(f), static_cast<long>(raw.size()));
  EXPECT_EQ(std::fgetc(f), EOF);
  std::rewind(f);
  EXPECT_EQ(std::ftell(f), 0);
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  EXPECT_EQ(std::string(buf), lines[0]);
  fpos_t pos;
  ASSERT_EQ(std::fgetpos(f, &pos), 0);
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  ASSERT_EQ(std::fsetpos(f, &pos), 0);
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  EXPECT_EQ(std::string(buf), lines[1]);
  std::fclose(f);
}

TEST(TextMode, UngetcAndMixedWriteSeekRead) {
  testsupport::TempDir dir;
  const std::string p = dir.File("mix.txt");
  std::FILE* f = OpenFile(p.c_str(), "w+");
  ASSERT_NE(f, nullptr);
  std::vector<long> starts;
  for (int i = 0; i < 2000; ++i) {
    starts.push_back(std::ftell(f));
    std::fprintf(f, "row %d\n", i);
  }
  // Back into what was just written, without closing.
  char buf[32];
  for (int i : {1999, 0, 1000, 1234, 1}) {
    ASSERT_EQ(std::fseek(f, starts[static_cast<size_t>(i)], SEEK_SET), 0);
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    EXPECT_EQ(std::string(buf), "row " + std::to_string(i) + "\n");
  }
  // Overwrite one row in place and read on across it.
  ASSERT_EQ(std::fseek(f, starts[500], SEEK_SET), 0);
  std::fputs("ROW 500\n", f);
  ASSERT_EQ(std::fseek(f, starts[499], SEEK_SET), 0);
  std::string three;
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    three += buf;
  }
  EXPECT_EQ(three, "row 499\nROW 500\nrow 501\n");

  // ungetc of the character just read keeps ftell right.
  ASSERT_EQ(std::fseek(f, starts[7], SEEK_SET), 0);
  ASSERT_EQ(std::fgets(buf, 5, f), buf);  // "row "
  const int c = std::fgetc(f);
  EXPECT_EQ(c, '7');
  EXPECT_EQ(std::ftell(f), starts[7] + 5);
  EXPECT_EQ(std::ungetc(c, f), c);
  EXPECT_EQ(std::ftell(f), starts[7] + 4);
  EXPECT_EQ(std::fgetc(f), '7');
  EXPECT_EQ(std::fgetc(f), '\n');
  EXPECT_EQ(std::ftell(f), starts[8]);
  std::fclose(f);
}

TEST(TextMode, TellWhileWritingCountsTheCrs) {
  testsupport::TempDir dir;
  const std::string p = dir.File("w.txt");
  std::FILE* f = OpenFile(p.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("ab\n", f);
  EXPECT_EQ(std::ftell(f), 4);
  std::fputs("c\n\n", f);
  EXPECT_EQ(std::ftell(f), 9);
  std::fflush(f);
  EXPECT_EQ(std::ftell(f), 9);
  std::fclose(f);
  EXPECT_EQ(ReadBytes(p), "ab\r\nc\r\n\r\n");
}

TEST(TextMode, AppendAndUpdateModes) {
  testsupport::TempDir dir;
  const std::string p = dir.File("u.txt");
  WriteBytes(p, "x\r\n");

  std::FILE* f = OpenFile(p.c_str(), "a");
  ASSERT_NE(f, nullptr);
  std::fputs("y\n", f);
  EXPECT_EQ(std::ftell(f), 6);
  std::fclose(f);
  EXPECT_EQ(ReadBytes(p), "x\r\ny\r\n");

  // "a+" reads from the start and still appends every write.
  f = OpenFile(p.c_str(), "a+");
  ASSERT_NE(f, nullptr);
  char buf[16];
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "x\n");
  std::fseek(f, 0, SEEK_SET);
  std::fputs("z\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadBytes(p), "x\r\ny\r\nz\r\n");

  // "r+": read a line, seek (as C requires between reading and writing),
  // overwrite in place.
  f = OpenFile(p.c_str(), "r+");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  ASSERT_EQ(std::fseek(f, 0, SEEK_CUR), 0);
  std::fputs("Y\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadBytes(p), "x\r\nY\r\nz\r\n");

  // "w+": truncate, write, read back.
  f = OpenFile(p.c_str(), "w+");
  ASSERT_NE(f, nullptr);
  std::fputs("l1\nl2\n", f);
  std::rewind(f);
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "l1\n");
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "l2\n");
  EXPECT_EQ(std::fgets(buf, sizeof buf, f), nullptr);
  std::fclose(f);
  EXPECT_EQ(ReadBytes(p), "l1\r\nl2\r\n");
}

TEST(OpenFile, ModesAndFailures) {
  testsupport::TempDir dir;
  const std::string p = dir.File("m.txt");
  EXPECT_EQ(OpenFile(p.c_str(), "r"), nullptr);  // missing
  EXPECT_EQ(OpenFile(p.c_str(), "q"), nullptr);
  EXPECT_EQ(OpenFile(p.c_str(), "rbt"), nullptr);
  EXPECT_EQ(OpenFile(nullptr, "r"), nullptr);
  EXPECT_EQ(OpenFile(p.c_str(), nullptr), nullptr);
  EXPECT_EQ(OpenFile("", "w"), nullptr);
  EXPECT_EQ(OpenFile(dir.Path().c_str(), "r"), nullptr);  // a folder
  EXPECT_EQ(OpenFile(dir.Path().c_str(), "rb"), nullptr);
  std::FILE* f = OpenFile(p.c_str(), "wx");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(OpenFile(p.c_str(), "wx"), nullptr);  // exists already
  // Windows-only mode letters are accepted and ignored.
  f = OpenFile(p.c_str(), "wcN");
  ASSERT_NE(f, nullptr);
  std::fputs("q\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadBytes(p), "q\r\n");
  // Reading a write-only text stream fails cleanly.
  f = OpenFile(p.c_str(), "a");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), EOF);
  std::fclose(f);
}

TEST(Folders, UniqueFilesAndPerUserFolders) {
  testsupport::TempDir dir;
  const std::string a = platform::MakeUniqueFile(dir.Path().c_str(), "undo");
  const std::string b = platform::MakeUniqueFile(dir.Path().c_str(), "undo");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(dir.Path() + "/undo", 0), 0u);
  EXPECT_TRUE(platform::PathExists(a.c_str()));
  EXPECT_EQ(ReadBytes(a), "");
  EXPECT_EQ(platform::MakeUniqueFile(dir.Path().c_str(), "../evil"), "");
  EXPECT_EQ(platform::MakeUniqueFile((dir.Path() + "/missing").c_str(), "x"), "");

  {
    ScopedEnv tmp("TMPDIR", (dir.Path() + "/").c_str());
    EXPECT_EQ(platform::TempFolder(), dir.Path());
    const std::string c = platform::MakeUniqueFile("", "t");
    EXPECT_EQ(c.rfind(dir.Path() + "/t", 0), 0u);
  }
  {
    ScopedEnv tmp("TMPDIR", nullptr);
    EXPECT_EQ(platform::TempFolder(), "/tmp");
  }
  {
    ScopedEnv state("XDG_STATE_HOME", (dir.Path() + "/state").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (dir.Path() + "/config").c_str());
    EXPECT_EQ(platform::StateFolder(), dir.Path() + "/state/tessmar");
    EXPECT_EQ(platform::ConfigFolder(), dir.Path() + "/config/tessmar");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/state/tessmar"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/config/tessmar"));
    EXPECT_EQ(platform::StateSubfolder("temp"), dir.Path() + "/state/tessmar/temp");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/state/tessmar/temp"));
    for (const char* bad : {"", "..", "a/b", "a\\b"}) {
      SCOPED_TRACE(bad);
      EXPECT_EQ(platform::StateSubfolder(bad), "");
    }
    EXPECT_EQ(platform::StateSubfolder(nullptr), "");
  }
  {
    ScopedEnv home("HOME", dir.Path().c_str());
    ScopedEnv state("XDG_STATE_HOME", "relative/ignored");
    EXPECT_EQ(platform::StateFolder(), dir.Path() + "/.local/state/tessmar");
  }
  {
    ScopedEnv home("HOME", dir.Path().c_str());
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(platform::AppDataFolder(), dir.Path() + "/.local/share");
    ScopedEnv relative("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(platform::AppDataFolder(), dir.Path() + "/.local/share");
    ScopedEnv absolute("XDG_DATA_HOME", (dir.Path() + "/data/").c_str());
    EXPECT_EQ(platform::AppDataFolder(), dir.Path() + "/data");
    // Named, not made: what lives below it is made by whoever owns it.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/data"));
  }
  // Any folder setting: only an absolute one counts.
  for (const char* value : {"", "relative", "./x", "../x", "~/x", "C:\\x"}) {
    SCOPED_TRACE(value);
    ScopedEnv setting("TESSMAR_TEST_FOLDER", value);
    EXPECT_EQ(platform::AbsoluteFolderSetting("TESSMAR_TEST_FOLDER"), "");
  }
  ScopedEnv unset("TESSMAR_TEST_FOLDER", nullptr);
  EXPECT_EQ(platform::AbsoluteFolderSetting("TESSMAR_TEST_FOLDER"), "");
  EXPECT_EQ(platform::AbsoluteFolderSetting(nullptr), "");
  ScopedEnv absolute("TESSMAR_TEST_FOLDER", "/x/y/");
  EXPECT_EQ(platform::AbsoluteFolderSetting("TESSMAR_TEST_FOLDER"), "/x/y/");
}

size_t CountEntries(const std::string& folder) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    (void)e;
    ++n;
  }
  return n;
}

TEST(ReplaceFileContents, WritesNewAndReplacesAtomically) {
  testsupport::TempDir dir;
  const std::string p = dir.File("Settings.txt");
  const mode_t oldMask = umask(027);
  EXPECT_TRUE(platform::ReplaceFileContents(p.c_str(), "a\nb\n", true));
  umask(oldMask);
  EXPECT_EQ(ReadBytes(p), "a\r\nb\r\n");
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // a new file: 0666 less the umask
  chmod(p.c_str(), 0604);
  // Through a Windows-style name, in binary.
  EXPECT_TRUE(
      platform::ReplaceFileContents((dir.Path() + "\\SETTINGS.TXT").c_str(), "x\ny", false));
  EXPECT_EQ(ReadBytes(p), "x\ny");
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);      // kept from the file replaced
  EXPECT_EQ(CountEntries(dir.Path()), 1u);  // no temporary file left

  EXPECT_FALSE(platform::ReplaceFileContents((dir.Path() + "/missing/x.txt").c_str(), "x", false));
  EXPECT_FALSE(platform::ReplaceFileContents(nullptr, "x", false));
  // A folder in the way: nothing replaced, nothing left behind.
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_FALSE(platform::ReplaceFileContents(dir.File("folder").c_str(), "x", false));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
  EXPECT_EQ(CountEntries(dir.Path()), 2u);
}

// Permissions come from the file named for them, a link keeps naming the
// file that was replaced, and the bytes read back are the bytes written.
TEST(ReplaceFileContents, PermissionsFromAndLinks) {
  testsupport::TempDir dir;
  const std::string src = dir.File("src.bin"), dst = dir.File("dst.bin"), link = dir.File("ln");
  WriteBytes(src, "s");
  chmod(src.c_str(), 0604);
  ASSERT_TRUE(platform::ReplaceFileContents(dst.c_str(), std::string("a\0\x1A\r\n", 5), false,
                                            src.c_str()));
  struct stat st;
  ASSERT_EQ(stat(dst.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
  std::string back;
  ASSERT_TRUE(platform::ReadFileContents(dst.c_str(), &back));
  EXPECT_EQ(back, std::string("a\0\x1A\r\n", 5));

  ASSERT_EQ(symlink("dst.bin", link.c_str()), 0);
  ASSERT_TRUE(platform::ReplaceFileContents(link.c_str(), "new", false));
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadBytes(dst), "new");
  EXPECT_EQ(CountEntries(dir.Path()), 3u);

  EXPECT_FALSE(platform::ReadFileContents(dir.File("missing").c_str(), &back));
  EXPECT_EQ(back, "");
  EXPECT_FALSE(platform::ReadFileContents(dir.Path().c_str(), &back));  // a folder
  EXPECT_FALSE(platform::ReadFileContents(src.c_str(), nullptr));
}

TEST(ReplaceFileContents, FailedWriteLeavesOldFileUntouched) {
  testsupport::TempDir dir;
  const std::string p = dir.File("track.dat");
  WriteBytes(p, "old contents");
  // A file size limit makes the write fail part way (EFBIG), as a full disk
  // would.
  struct sigaction ignore {
  }, oldAction{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &oldAction);
  rlimit oldLimit{};
  getrlimit(RLIMIT_FSIZE, &oldLimit);
  rlimit small = oldLimit;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = platform::ReplaceFileContents(p.c_str(), std::string(100000, 'n'), false);
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  sigaction(SIGXFSZ, &oldAction, nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadBytes(p), "old contents");
  EXPECT_EQ(CountEntries(dir.Path()), 1u);
}

// What cannot be renamed over is written where it is: a FIFO (directly and
// through a link) keeps being a FIFO and its reader gets the data.
TEST(ReplaceFileContents, FifoAndLinkToOneAreWrittenInPlace) {
  testsupport::TempDir dir;
  const std::string fifo = dir.File("result.pipe"), link = dir.File("result.lnk");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("result.pipe", link.c_str()), 0);
  for (const std::string& name : {fifo, link}) {
    SCOPED_TRACE(name);
    // The reader is there first (a non-blocking open needs no writer), so
    // the write neither blocks nor finds nobody listening.
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const bool ok = platform::ReplaceFileContents(name.c_str(), "a\nb", true);
    std::string got;
    char buf[256];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    close(fd);
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, "a\r\nb");
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(CountEntries(dir.Path()), 2u);  // no temporary file left
  }
}

// In a folder we may not write, an existing file is not replaced, even one
// we may write: written in place, it would be cut short before the new
// content is safe. A new name there fails too. Run in a child process that
// is not root, since root may write any folder.
TEST(ReplaceFileContents, ExistingFileInReadOnlyFolderIsLeftAsItWas) {
  testsupport::TempDir dir;
  const std::string folder = dir.File("locked"), p = folder + "/result.txt";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  WriteBytes(p, "old contents");
  ASSERT_EQ(chmod(p.c_str(), 0646), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  const int refused = AsUser(kOrdinaryUser, kOrdinaryGroup, {}, [&] {
    int code = 0;
    if (platform::ReplaceFileContents(p.c_str(), "x\ny", true)) code |= 1;
    if (platform::ReplaceFileContents((folder + "/new.txt").c_str(), "n", false)) code |= 2;
    CFile file;
    if (file.Open(p.c_str(), CFile::modeCreate | CFile::modeWrite)) code |= 4;
    return code;
  });
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(ReadBytes(p), "old contents");
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0646u);
  EXPECT_EQ(CountEntries(folder), 1u);
}

// A file that may not be written (0444) is not replaced, though its folder
// may be written: opening it for writing would be refused, and so is its
// replacement, through either door. Root may write it.
TEST(ReplaceFileContents, ReadOnlyFileIsLeftAsItWas) {
  testsupport::TempDir dir;
  const std::string folder = dir.File("shared"), p = folder + "/survey.kof";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  WriteBytes(p, "protected");
  // Not root, the test's user saves a read-only file of its own.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(p.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
  }
  ASSERT_EQ(chmod(p.c_str(), 0444), 0);
  const int refused = AsUser(kOrdinaryUser, kOrdinaryGroup, {}, [&] {
    int code = 0;
    if (platform::ReplaceFileContents(p.c_str(), "changed", false)) code |= 1;
    if (errno != EACCES) code |= 2;
    CFile file;
    if (file.Open(p.c_str(), CFile::modeCreate | CFile::modeWrite)) code |= 4;
    return code;
  });
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(ReadBytes(p), "protected");
  EXPECT_EQ(CountEntries(folder), 1u);
  if (geteuid() == 0) {
    EXPECT_TRUE(platform::ReplaceFileContents(p.c_str(), "by root", false));
    EXPECT_EQ(ReadBytes(p), "by root");
  }
}

// The file keeps the owner and group of the one it replaces: an
// administrator's save gives the new file back to its owner; a member of
// the file's group, who may not give a file away, saves it in place.
TEST(ReplaceFileContents, KeepsOwnerAndGroupWhereAllowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make files of other users";
  constexpr uid_t kOwner = 4444, kSaver = 4545;
  constexpr gid_t kShared = 4242, kSaversOwn = 4646;
  testsupport::TempDir dir;
  const std::string folder = dir.File("shared"), p = folder + "/track.tit";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  WriteBytes(p, "old");
  ASSERT_EQ(chown(p.c_str(), kOwner, kShared), 0);
  ASSERT_EQ(chmod(p.c_str(), 0664), 0);
  struct stat st;

  ASSERT_TRUE(platform::ReplaceFileContents(p.c_str(), "by root", false));
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOwner);
  EXPECT_EQ(st.st_gid, kShared);
  EXPECT_EQ(st.st_mode & 07777, 0664u);

  EXPECT_EQ(AsUser(kSaver, kSaversOwn, {kShared},
                   [&] {
                     return platform::ReplaceFileContents(p.c_str(), "by a member", false) ? 0 : 1;
                   }),
            0);
  EXPECT_EQ(ReadBytes(p), "by a member");
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOwner);
  EXPECT_EQ(st.st_gid, kShared);
  EXPECT_EQ(st.st_mode & 07777, 0664u);

  // The host's file object replaces a file the same way.
  CFile file;
  ASSERT_TRUE(file.Open(p.c_str(), CFile::modeCreate | CFile::modeWrite));
  std::fputs("through the host", file.Stream());
  ASSERT_TRUE(file.Close());
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOwner);
  EXPECT_EQ(st.st_gid, kShared);
}

// A replaced file keeps its access list and the user's extended attributes,
// through either door: a user whom the list lets write the file may still
// write it after a save.
TEST(ReplaceFileContents, KeepsTheAccessListAndTheUsersAttributes) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run a child as the user the list names";
  constexpr uid_t kListedUser = 1000;
  constexpr gid_t kListedUsersGroup = 1000;
  testsupport::TempDir dir;
  const std::string folder = dir.File("shared"), p = folder + "/track.tit";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  const std::string list = AccessListGranting(kListedUser), origin = "survey of 2024";
  const auto mayWrite = [&] {
    return AsUser(kListedUser, kListedUsersGroup, {}, [&] {
             const int fd = open(p.c_str(), O_WRONLY | O_CLOEXEC);
             if (fd < 0) return 1;
             close(fd);
             return 0;
           }) == 0;
  };
  struct Door {
    const char* what;
    std::function<bool()> save;
  };
  const Door doors[] = {
      {"ReplaceFileContents",
       [&] { return platform::ReplaceFileContents(p.c_str(), "new", false); }},
      {"the host's file",
       [&] {
         CFile file;
         if (!file.Open(p.c_str(), CFile::modeCreate | CFile::modeWrite)) return false;
         std::fputs("new", file.Stream());
         return file.Close();
       }},
  };
  for (const Door& door : doors) {
    SCOPED_TRACE(door.what);
    std::filesystem::remove(p);
    WriteBytes(p, "old");
    ASSERT_EQ(chmod(p.c_str(), 0660), 0);
    const int listed = setxattr(p.c_str(), kAccessList, list.data(), list.size(), 0);
    if (listed != 0 && errno == ENOTSUP) GTEST_SKIP() << "the file system keeps no access lists";
    ASSERT_EQ(listed, 0) << errno;
    ASSERT_EQ(setxattr(p.c_str(), "user.origin", origin.data(), origin.size(), 0), 0) << errno;
    ASSERT_TRUE(mayWrite()) << "the list does not let the user write the file";
    ASSERT_TRUE(door.save());
    EXPECT_EQ(ReadBytes(p), "new");
    EXPECT_TRUE(mayWrite());
    EXPECT_EQ(Attribute(p, kAccessList), list);
    EXPECT_EQ(Attribute(p, "user.origin"), origin);
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
  }
}

// Where the file system has no extended attributes, or refuses to let one
// be read or set, the replaced file goes without it, as it goes without an
// owner it may not have; any other failure to carry over a user's attribute
// fails the save and leaves the old file as it was.
TEST(ReplaceFileContents, AnAttributeThatIsRefusedIsLeftOutAndAFailedOneFailsTheSave) {
  testsupport::TempDir dir;
  const std::string p = dir.File("track.dat"), origin = "survey of 2024";
  const auto lay = [&] {
    WriteBytes(p, "old");
    return setxattr(p.c_str(), "user.origin", origin.data(), origin.size(), 0);
  };
  const int laid = lay();
  if (laid != 0 && errno == ENOTSUP) GTEST_SKIP() << "the file system keeps no extended attributes";
  ASSERT_EQ(laid, 0) << errno;
  std::vector<std::string> log;
  {
    testsupport::FaultCalls counted;
    ASSERT_TRUE(platform::ReplaceFileContents(p.c_str(), "new", false));
    log = counted.Log();
  }
  struct Case {
    const char* call;
    int error;
    bool saved;
  };
  const Case cases[] = {
      {"listxattr ", ENOTSUP, true}, {"listxattr ", EIO, false}, {"getxattr ", EACCES, true},
      {"getxattr ", EIO, false},     {"setxattr ", EPERM, true}, {"setxattr ", EOPNOTSUPP, true},
      {"setxattr ", ENOSPC, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + std::strerror(c.error));
    const int64_t at = testsupport::FirstCallStartingWith(log, c.call);
    ASSERT_GT(at, 0);
    ASSERT_EQ(lay(), 0) << errno;
    bool saved = false;
    {
      testsupport::FaultCalls failing(testsupport::FaultCalls::Action::kFail, at, c.error);
      saved = platform::ReplaceFileContents(p.c_str(), "new", false);
    }
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(ReadBytes(p), c.saved ? "new" : "old");
    EXPECT_EQ(Attribute(p, "user.origin"), c.saved ? "<none>" : origin);
    EXPECT_EQ(CountEntries(dir.Path()), 1u);
  }
}

// Every call of a replacement failed in turn, and the process killed
// before each: a failure is reported and leaves no temporary; the file is
// the old one whole until the rename, the new one whole after it. A failed
// sync of the folder is reported too: the rename may not outlive a power
// loss. A folder that cannot be synced at all (EINVAL) is no failure.
TEST(ReplaceFileContents, EveryFailedCallIsReportedAndNoneTearsTheFile) {
  testsupport::TempDir dir;
  const std::string p = dir.File("track.dat");
  const std::string older(4000, 'o'), newer(5000, 'n');
  CheckEveryCallFailedAndKilled(
      p, older, newer, [&] { return platform::ReplaceFileContents(p.c_str(), newer, false); });
  testsupport::FaultCalls counted;
  ASSERT_TRUE(platform::ReplaceFileContents(p.c_str(), newer, false));
  // The folder's sync, after the temporary's.
  const std::vector<std::string>& log = counted.Log();
  const int64_t folderSynced =
      std::find(log.begin(), log.end(), "sync " + dir.Path()) - log.begin() + 1;
  ASSERT_LE(folderSynced, counted.Count());
  WriteBytes(p, older);
  {
    testsupport::FaultCalls unsyncable(testsupport::FaultCalls::Action::kFail, folderSynced,
                                       EINVAL);
    EXPECT_TRUE(platform::ReplaceFileContents(p.c_str(), newer, false));
    EXPECT_EQ(unsyncable.Struck(), "sync " + dir.Path());
  }
}

// Lines come whole however long they are, the CR of CR LF goes, a last
// line without its end counts, and a UTF-8 byte-order mark at the start is
// no part of the first line.
TEST(ReadTextLines, WholeLinesWithoutByteOrderMark) {
  testsupport::TempDir dir;
  const std::string longLine = std::string(505, ' ') + "598000.0 0.0 0.0";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"long line", "1 2 3\r\n" + longLine + "\r\n4 5 6", {"1 2 3", longLine, "4 5 6"}},
      {"byte-order mark", "\xEF\xBB\xBF[Section]\nkey=1\n", {"[Section]", "key=1"}},
      {"mark alone", "\xEF\xBB\xBF", {}},
      {"mark only at the start",
       "a\n\xEF\xBB\xBF"
       "b\n\n",
       {"a",
        "\xEF\xBB\xBF"
        "b",
        ""}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string p = dir.File("lines.txt");
    WriteBytes(p, c.bytes);
    std::vector<std::string> lines{"stale"};
    ASSERT_TRUE(platform::ReadTextLines(p.c_str(), &lines));
    EXPECT_EQ(lines, c.lines);
  }
  std::vector<std::string> lines{"stale"};
  EXPECT_FALSE(platform::ReadTextLines(dir.File("missing").c_str(), &lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(platform::ReadTextLines(dir.Path().c_str(), &lines));
  EXPECT_FALSE(platform::ReadTextLines(dir.File("x").c_str(), nullptr));
}

}  // namespace
