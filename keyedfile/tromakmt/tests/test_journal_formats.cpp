// Journals that this build did not write: those of the builds before it,
// which are applied as those builds applied them; one of a later format,
// which this build cannot read and which is therefore never dropped; and
// headers cut short by a crash, which undo nothing.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Heading.h"
#include "Library.h"
#include "Stream.h"
#include "keyed_fixture.h"
#include "shared_files.h"

namespace {

using namespace shared_files;
using JournalFormatsTest = KeyedTest;

constexpr int32_t kCommitted = 1;

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The formats of the builds before this one: a header of 24 bytes (the
// magic, the committed length, then a checksum of what comes before it; the
// second format has the checksum of the committed file's first and last
// 4 KB before that), then entries of old content (offset, count, checksum
// of the two and the content, content). Checksums are 32-bit FNV-1a.
constexpr int kOldHeaderBytes = 24;
constexpr int64_t kPrinted = 4096;

std::vector<unsigned char> OldHeader(char version, int64_t committed, uint32_t print) {
  std::vector<unsigned char> head(kOldHeaderBytes, 0);
  const char magic[8] = {'T', 'M', 'K', 'J', 'R', 'N', 'L', version};
  std::memcpy(head.data(), magic, 8);
  keyedfile::Store64(head.data() + 8, committed);
  const std::size_t summed = version == '1' ? 16 : 20;
  if (version != '1') keyedfile::StoreWord(head.data() + 16, static_cast<int32_t>(print));
  keyedfile::StoreWord(head.data() + summed,
                       static_cast<int32_t>(keyedfile::Checksum(head.data(), summed)));
  return head;
}

void AddOldEntry(std::vector<unsigned char>& journal, int64_t offset,
                 const std::vector<unsigned char>& content) {
  unsigned char entry[16];
  keyedfile::Store64(entry, offset);
  keyedfile::StoreWord(entry + 8, static_cast<int32_t>(content.size()));
  uint32_t sum = keyedfile::Checksum(entry, 12);
  sum = keyedfile::Checksum(content.data(), content.size(), sum);
  keyedfile::StoreWord(entry + 12, static_cast<int32_t>(sum));
  journal.insert(journal.end(), entry, entry + 16);
  journal.insert(journal.end(), content.begin(), content.end());
}

// The print of the second format: the checksum of a file's first and last
// 4 KB (all of a shorter file).
uint32_t OldPrint(const std::vector<unsigned char>& file) {
  const auto size = static_cast<int64_t>(file.size());
  const int64_t headEnd = std::min(size, kPrinted);
  const int64_t tailStart = std::max(headEnd, size - kPrinted);
  uint32_t sum = keyedfile::Checksum(file.data(), static_cast<std::size_t>(headEnd));
  return keyedfile::Checksum(file.data() + tailStart, static_cast<std::size_t>(size - tailStart),
                             sum);
}

// A word file committed as 16 KB of 'c'; a writer of an earlier build then
// changed its first 512 bytes and added 1,000 bytes, its journal beside the
// file, and was killed. The next open applies a journal of the first format
// (which proves no file), and one of the second format whose print is that
// of the file; one of the second format made for another file (its print
// that of other bytes) is removed unapplied.
TEST_F(JournalFormatsTest, JournalsOfTheBuildsBeforeAreAppliedAsThoseBuildsDid) {
  constexpr long kCommittedBytes = 16384, kChanged = 512, kAdded = 1000;
  struct Case {
    const char* what;
    char version;
    bool ofThisFile;
  };
  for (const Case& c : {Case{"the first format", '1', true}, Case{"the second format", '2', true},
                        Case{"the second format, made for another file", '2', false}}) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("words.dat");
    const std::vector<unsigned char> committed(kCommittedBytes, 'c');
    std::vector<unsigned char> killed = committed;
    std::fill(killed.begin(), killed.begin() + kChanged, 'k');
    killed.insert(killed.end(), kAdded, 'k');
    WriteFile(path, killed);
    const std::vector<unsigned char> other(kCommittedBytes, 'o');
    std::vector<unsigned char> journal =
        OldHeader(c.version, kCommittedBytes, OldPrint(c.ofThisFile ? committed : other));
    AddOldEntry(journal, 0,
                std::vector<unsigned char>(committed.begin(), committed.begin() + kChanged));
    WriteFile(path + ".tmkjrn", journal);

    CqDirectFileStatic f;
    ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 1, 2, -1), 1);
    ASSERT_EQ(f.Close(), 1);
    EXPECT_TRUE(Bytes(path) == (c.ofThisFile ? committed : killed));
    EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"words.dat"});
  }
}

// A journal of a later format (its header whole, its magic one this build
// does not know) lies beside a sound keyed file. This build cannot tell
// what it would undo: every open, and every change, compaction and close of
// an open made before it came, is refused or fails as a short write (-18),
// and the file and the journal stay as they are, byte for byte. A header
// that a crash cut short, of any format, undoes nothing: the next open
// removes it and goes on.
TEST_F(JournalFormatsTest, AJournalOfALaterFormatIsNeverDropped) {
  constexpr int32_t kKeys = 300, kKey = 5, kChanged = 999;
  constexpr std::size_t kLaterHeaderBytes = 64;
  const std::string path = Path("later.dat"), journalPath = path + ".tmkjrn";
  const Records committed = MakeKeyed(path, kKeys, kCommitted);
  const std::vector<unsigned char> file = Bytes(path);
  std::vector<unsigned char> later(kLaterHeaderBytes + 100, 0x3C);
  std::memcpy(later.data(), "TMKJRNL9", 8);

  CqTromakStatic early;  // an open made before the journal came
  ASSERT_TRUE(OpenWriter(early, path, keyedfile::kDenyNone));
  WriteFile(journalPath, later);
  EXPECT_EQ(early.Write(0, &kKey, &kChanged, 4), 0);
  EXPECT_EQ(early.ErrCode(-9999), keyedfile::kShortWrite);
  EXPECT_EQ(early.Compact(), 0);
  EXPECT_EQ(early.ErrCode(-9999), keyedfile::kShortWrite);
  EXPECT_EQ(early.Close(), 0);
  EXPECT_EQ(early.ErrCode(-9999), keyedfile::kShortWrite);
  struct Open {
    const char* what;
    int mode, access, share;
  };
  CqFileLayout layout = IntKeys();
  for (const Open& o : {Open{"a writer, deny none", 1, 2, keyedfile::kDenyNone},
                        Open{"a writer, deny write", 1, 2, keyedfile::kDenyWrite},
                        Open{"a reader", 1, 0, keyedfile::kDenyNone},
                        Open{"an open as new", 2, 2, keyedfile::kDenyNone}}) {
    SCOPED_TRACE(o.what);
    CqTromakStatic f;
    EXPECT_EQ(f.Open(path.c_str(), 1, 2, nullptr, o.mode, o.access, o.share, &layout), 0);
    EXPECT_EQ(f.ErrCode(-9999), keyedfile::kShortWrite);
    CqDirectFileStatic words;
    EXPECT_EQ(words.OpenDF(path.c_str(), 1, nullptr, o.mode, o.access, o.share), 0);
    EXPECT_EQ(words.ErrCode(-9999), keyedfile::kShortWrite);
  }
  EXPECT_TRUE(Bytes(path) == file);
  EXPECT_TRUE(Bytes(journalPath) == later);
  EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"later.dat", "later.dat.tmkjrn"}));

  struct CutShort {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  const auto head = [](const char* magic, std::size_t size) {
    std::vector<unsigned char> bytes(size, 0);
    std::memcpy(bytes.data(), magic, std::min<std::size_t>(size, 8));
    return bytes;
  };
  for (const CutShort& c : {CutShort{"in its magic", head("TMKJRNL9", 5)},
                            CutShort{"a later format's, short of the shortest header",
                                     head("TMKJRNL9", kOldHeaderBytes - 1)},
                            CutShort{"this build's, short of its header", head("TMKJRNL3", 40)},
                            CutShort{"nothing but zeros", std::vector<unsigned char>(40, 0)}}) {
    SCOPED_TRACE(c.what);
    WriteFile(journalPath, c.bytes);
    EXPECT_TRUE(ReadAll(path) == committed);
    EXPECT_TRUE(Bytes(path) == file);
    EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"later.dat"});
  }
}

}  // namespace
