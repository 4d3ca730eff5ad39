// The keyed file format at word level: the heading of a new file, a root
// split, register definitions and headings that are refused.
#include "keyed_fixture.h"

namespace {

using KeyedFormatTest = KeyedTest;

// A new file with one register of 4-byte int keys and fixed 8-byte records is read back word by
// word after its close; words are four bytes, so word 512 starts at byte 2048.
TEST_F(KeyedFormatTest, OneRegisterFileHeading) {
  const std::string path = Path("one.dat");
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 0, 8)));
    ASSERT_EQ(f.Close(), 1);
  }
  const auto bytes = Bytes(path);
  // 3072 bytes is 768 words: the 512-word heading and 256 words after it.
  ASSERT_EQ(bytes.size(), 3072u);
  const std::vector<std::pair<int, int32_t>> expected = {
      {0, 512}, {1, 0},    {20, 2}, {29, 2},         {30, 1},         {40, 2},
      {50, 12}, {60, 514}, {66, 0}, {67, 123456789}, {68, 123456789}, {69, 1},
      {70, 1},  {80, 4},   {90, 8}, {100, 8},        {512, 0},        {513, 0}};
  for (auto [word, value] : expected) {
    SCOPED_TRACE(word);
    EXPECT_EQ(WordAt(bytes, word), value);
  }
  for (int w = 110; w < 512; ++w) ASSERT_EQ(WordAt(bytes, w), 0) << w;
  // Byte 2128 is word 532; from there to the end the file is filled with '/' and '*' in turn.
  for (std::size_t i = 2128; i < bytes.size(); ++i)
    ASSERT_EQ(bytes[i], (i - 2128) % 2 == 0 ? '/' : '*') << i;
}

// A leaf holds 12 keys here, so the 13th write overflows the root leaf.
TEST_F(KeyedFormatTest, ThirteenKeysSplitTheRootLeaf) {
  const std::string path = Path("split.dat");
  int32_t rootBefore = 0;
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 0, 4)));
    for (int32_t key = 1; key <= 13; ++key) {
      ASSERT_EQ(f.Write(0, &key, &key, 4), 1);
      if (key == 1) {
        ASSERT_EQ(f.Flush(), 1);
        rootBefore = WordAt(Bytes(path), 512);
      }
    }
    ASSERT_EQ(f.Close(), 1);
  }
  const auto bytes = Bytes(path);
  const int32_t root = WordAt(bytes, 512);
  // Word 512 names the same block before and after the split, so the root keeps its address and
  // the two halves go to blocks below it.
  EXPECT_EQ(root, rootBefore);
  // K = 1, B = 12: entries of 3 words after a 3-word head.
  EXPECT_EQ(WordAt(bytes, root), 0);
  EXPECT_EQ(WordAt(bytes, root + 1), 1);
  // The 13 keys split as 1 to 6 in the left leaf, 7 raised into the root as its one entry, and 8
  // to 13 in the right leaf.
  EXPECT_EQ(WordAt(bytes, root + 3), 7);
  const int32_t left = WordAt(bytes, root + 2), right = WordAt(bytes, root + 5);
  for (auto [block, first] : {std::pair{left, 1}, std::pair{right, 8}}) {
    SCOPED_TRACE(first);
    // Each leaf's first word points back to the root, and its second word counts its six entries.
    EXPECT_EQ(WordAt(bytes, block), root);
    EXPECT_EQ(WordAt(bytes, block + 1), 6);
    EXPECT_EQ(WordAt(bytes, block + 2), 0);
    for (int e = 0; e < 6; ++e) {
      EXPECT_EQ(WordAt(bytes, block + 3 + 3 * e), first + e);
      // Each record was written equal to its key, so the record that an entry points at starts
      // with that key.
      const int32_t record = WordAt(bytes, block + 4 + 3 * e);
      EXPECT_EQ(WordAt(bytes, record), first + e);
    }
    // The zero word after the sixth entry ends the leaf.
    EXPECT_EQ(WordAt(bytes, block + 3 + 3 * 6), 0);
  }
}

TEST_F(KeyedFormatTest, RegisterDefinitions) {
  struct Case {
    int keysPerBlock, keyBytes, recordType, length, varWords;
    int32_t status, b, tableWords, declared;
  };
  // Keys per block go in as 3, 5 and 25 and come out in word 50 as 4, 6 and 20. Key sizes of 0 or
  // 81 bytes, and a table of 101 words, refuse the layout with -10.
  const Case cases[] = {
      {3, 4, 0, 8, 0, 0, 4, 0, 8},         {5, 4, 0, 8, 0, 0, 6, 0, 8},
      {25, 4, 0, 8, 0, 0, 20, 0, 8},       {12, 0, 0, 8, 0, -10, 0, 0, 0},
      {12, 81, 0, 8, 0, -10, 0, 0, 0},     {12, 8, 1, 100000, 0, 0, 12, 73, 100000},
      {12, 8, 1, 0, 10, 0, 12, 10, 12288}, {12, 8, 1, 0, 101, -10, 0, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string path = Path("def" + std::to_string(n++) + ".dat");
    CqTromakStatic f;
    ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 2, 2, -1), 1);
    CqFileLayout layout =
        OneRegister(1, c.keyBytes, c.recordType, c.length, c.keysPerBlock, c.varWords);
    // InitFile writes the heading of the file opened as new; its result is read only through
    // ErrCode.
    f.InitFile(layout);
    ASSERT_EQ(f.ErrCode(-9999), c.status);
    ASSERT_EQ(f.Close(), 1);
    if (c.status != 0) continue;
    const auto bytes = Bytes(path);
    EXPECT_EQ(WordAt(bytes, 50), c.b);
    if (c.recordType == 1) {
      // Word 90 holds the table in bytes, four per word: a table of 73 words gives 292.
      EXPECT_EQ(WordAt(bytes, 90), 4 * c.tableWords);
    }
    EXPECT_EQ(WordAt(bytes, 100), c.declared);
    EXPECT_EQ(WordAt(bytes, 66), c.recordType);
  }
}

TEST_F(KeyedFormatTest, RegisterThreeAloneAndUndefinedRegisters) {
  CqTromakStatic f;
  CqFileLayout layout;
  layout.SetRegister(3, 1, 4, 0, 4);
  ASSERT_TRUE(Create(f, Path("r3.dat"), layout));
  ASSERT_EQ(f.Close(), 1);
  // Only register 3 is defined, and word 69 reads 4 where the file of register 0 alone had 1.
  EXPECT_EQ(WordAt(Bytes(Path("r3.dat")), 69), 4);
  ASSERT_TRUE(OpenOld(f, Path("r3.dat")));
  int32_t key = 1;
  // Register 1 is below a defined one but has no definition and gives -3; register 10 gives -4.
  EXPECT_EQ(f.Write(1, &key, &key, 4), 0);
  EXPECT_EQ(f.ErrCode(-9999), -3);
  EXPECT_EQ(f.Write(10, &key, &key, 4), 0);
  EXPECT_EQ(f.ErrCode(-9999), -4);
  EXPECT_EQ(f.Write(3, &key, &key, 4), 1);
}

TEST_F(KeyedFormatTest, HeadingsOutsideWhatWritersProduceAreRefused) {
  const std::string good = Path("good.dat");
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, good, OneRegister(1, 4, 0, 8)));
  }
  const auto original = Bytes(good);
  struct Case {
    int word;
    int32_t value;
    int status;
    int word2 = 0;  // a second word changed, when not 0
    int32_t value2 = 0;
  };
  // Lengths whose word counts no 32-bit number holds: exact ones, and word
  // counts of an older heading (word 68 not set) that four bytes a word
  // would carry past 32 bits.
  const Case cases[] = {{67, 123456780, -90},
                        {67, 5, -9},
                        {69, 0, -9},
                        {69, 11, -9},
                        {80, 81, -9},
                        {80, 0, -9},
                        {50, 3, -9},
                        {50, 22, -9},
                        {60, 100, -9},
                        {0, 40, -9},
                        {90, INT32_MAX, -9},
                        {68, 0, -9, 40, 0x40000000},
                        {68, 0, -9, 30, 0x40000001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.word << " " << c.word2);
    const std::string path = Path("bad.dat");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(original.data()), original.size());
    PutWord(path, c.word, c.value);
    if (c.word2) PutWord(path, c.word2, c.value2);
    CqTromakStatic f;
    EXPECT_FALSE(OpenOld(f, path));
    EXPECT_EQ(f.ErrCode(-9999), c.status);
    EXPECT_EQ(f.IsOpen(), nullptr);
  }
}

TEST_F(KeyedFormatTest, UniqueNamesAreCreatedExclusivelyAndRemovedOnClose) {
  { std::ofstream(Path("TMPA.DAT")) << "a"; }
  { std::ofstream(Path("TMPB.DAT")) << "b"; }
  CqTromakStatic f;
  CqFileLayout layout = OneRegister(1, 4, 0, 4);
  // Mode 8 fills '#' with the first free letter: TMPA and TMPB exist, so the file is TMPC. That
  // name is made without touching the others, and it is removed at close.
  ASSERT_EQ(f.Open(Path("TMP#.DAT").c_str(), 1, 2, nullptr, 8, 2, -1, &layout), 1);
  EXPECT_EQ(std::string(f.GetFileName()), Path("TMPC.DAT"));
  EXPECT_EQ(Text(Path("TMPA.DAT")), "a");
  ASSERT_EQ(f.Close(), 1);
  EXPECT_FALSE(std::ifstream(Path("TMPC.DAT")).good());
  // A name with '#' opened in mode 2 is refused with -10.
  EXPECT_EQ(f.Open(Path("TMP#.DAT").c_str(), 2, 2, nullptr, 8, 2, -1, &layout), 0);
  EXPECT_EQ(f.ErrCode(-9999), -10);
}

TEST_F(KeyedFormatTest, ForceCloseChangesOnlyTheConsistencyWord) {
  const std::string path = Path("fc.dat");
  CqTromakStatic f;
  ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 0, 8)));
  std::vector<unsigned char> flushed;
  for (int32_t key = 1; key <= 60; ++key) {
    const int32_t record[2] = {key, -key};
    ASSERT_EQ(f.Write(0, &key, record, 8), 1);
    if (key == 30) {
      ASSERT_EQ(f.Flush(), 1);
      flushed = Bytes(path);
    }
  }
  int32_t key = 5;
  ASSERT_EQ(f.Delete(0, &key), 1);
  // Keys 31 to 60 and the delete after the flush never reach the disk. The file matches its
  // flushed state at key 30 except for word 67.
  ASSERT_EQ(f.ForceClose(), 1);
  auto after = Bytes(path);
  ASSERT_EQ(after.size(), flushed.size());
  EXPECT_EQ(WordAt(after, 67), 123456780);
  std::memcpy(after.data() + 4 * 67, flushed.data() + 4 * 67, 4);
  EXPECT_TRUE(after == flushed);
  EXPECT_FALSE(OpenOld(f, path));
  EXPECT_EQ(f.ErrCode(-9999), -90);
  // The file closed this way is refused on open with -90. Repair on the handle that failed to open
  // returns 0 with status -1.
  EXPECT_EQ(f.Repair(), 0);
  EXPECT_EQ(f.ErrCode(-9999), -1);
}

}  // namespace
