// The interface class: status convention, live objects, version warning,
// messages and the debug level.
#include <platform/registry.h>
#include <testsupport/capture_trace.h>

#include "Library.h"
#include "fault_io.h"
#include "keyed_fixture.h"

namespace {

using ObjectModelTest = KeyedTest;

// A plain interface object, as the base bodies answer.
class Plain : public CqTromak {
 public:
  Plain() : CqTromak() {}
};

TEST_F(ObjectModelTest, StatusConventionAndBaseBodies) {
  Plain p;
  // ErrCode hands back the stored status and stores its argument, except that -9999 only reads it:
  // here 0 comes back, then -5 twice.
  EXPECT_EQ(p.ErrCode(-5), 0);
  EXPECT_EQ(p.ErrCode(-9999), -5);
  EXPECT_EQ(p.ErrCode(-9999), -5);
  char buffer[4];
  // The base Read answers 0 and leaves the stored status at -5.
  EXPECT_EQ(p.Read(buffer, 0, 4), 0);
  EXPECT_EQ(p.ErrCode(-9999), -5);
  EXPECT_EQ(p.Connect("a", "b"), 1);
  EXPECT_EQ(p.ServerCommand(1, 2), 0);
  // After the base Connect and ServerCommand the stored status reads 1.
  EXPECT_EQ(p.ErrCode(0), 1);
}

TEST_F(ObjectModelTest, LiveObjectsInCreationOrder) {
  // The last check expects the list head to be this pointer again once the three objects are gone.
  const CqCTromakPointers* before = CqCTromakPointers::GetFirstObject();
  auto* a = new CqTromakStatic;
  auto* b = new CqTromakStatic;
  auto* c = new CqTromakStatic;
  auto order = [&] {
    std::vector<CqCTromakPointers*> seen;
    for (auto* o = CqCTromakPointers::GetFirstObject(); o; o = o->GetNextObject())
      seen.push_back(o);
    return seen;
  };
  EXPECT_EQ(order(), (std::vector<CqCTromakPointers*>{a, b, c}));
  // Deleting the middle object joins its neighbours, and the rest keep their creation order.
  delete b;
  EXPECT_EQ(order(), (std::vector<CqCTromakPointers*>{a, c}));
  delete a;
  delete c;
  EXPECT_EQ(CqCTromakPointers::GetFirstObject(), before);
}

TEST_F(ObjectModelTest, VersionWarningOnce) {
  testsupport::CaptureTrace trace;
  { CqTromakStatic older(4.1, "older"); }
  // Asking for a version older than the library's gives no box.
  EXPECT_EQ(boxes.Count(), 0u);
  { CqTromakStatic newer(4.3, "newer"); }
  { CqTromakStatic again(4.3, "newer"); }
  // Two objects asking for the same newer version give one box and one beep, so the warning is
  // shown once.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(std::count(trace.Lines().begin(), trace.Lines().end(), "MessageBeep 48"), 1);
  EXPECT_EQ(boxes.Last().caption, "TromakMT.DLL warning !");
  EXPECT_NE(boxes.Last().text.find("version 4.20 of Thursday, September 18, 2003,\nwhile your "
                                   "application requires at least version 4.30 of newer."),
            std::string::npos)
      << boxes.Last().text;
}

TEST_F(ObjectModelTest, MessagesReachTheMessageFileByLevel) {
  const std::string file = keyedfile::MessageFilePath();
  CqTromakStatic o;
  // The first message is dropped, and level 1 alone still drops kind 1. Kind 1 << 28 is written at
  // level 1, and once bit 15 is set, kind 1 is written too; every line ends in CRLF.
  o.SendMsg(1, "not written\n");
  o.SetDebugLevel(1);
  o.SendMsg(1, "still not written\n");
  o.SendMsg(1 << 28, "always %d\n", 7);
  o.SetDebugLevel(1 | 1 << 15);
  o.SendMsg(1, "now written\n");
  EXPECT_EQ(Text(file), "always 7\r\nnow written\r\n");
  // A line of 1000 characters or more is cut, the process goes on.
  const std::string longText(3000, 'x');
  o.SendMsg(1 << 28, "%s", longText.c_str());
  // Exactly 999 bytes of the 3000-character line reach the file.
  EXPECT_EQ(Text(file).size(), std::string("always 7\r\nnow written\r\n").size() + 999);
}

TEST_F(ObjectModelTest, DebugLevelFromTheRegistry) {
  CqTromakStatic o;
  // At level -1, GetDebugLevel reads -1 until a Debuglevel value appears under TROMAKServer, then
  // reads that value.
  o.SetDebugLevel(-1);
  EXPECT_EQ(o.GetDebugLevel(), -1);
  EXPECT_TRUE(platform::Registry::KeyExists(platform::Hive::ClassesRoot, "TROMAKServer"));
  platform::Registry::SetDword(platform::Hive::ClassesRoot, "TROMAKServer", "Debuglevel", 5);
  EXPECT_EQ(o.GetDebugLevel(), 5);
}

TEST_F(ObjectModelTest, TheRepairQuestionDefaultsToNo) {
  const std::string path = Path("q.dat");
  {
    CqTromakStatic f;
    ASSERT_TRUE(Create(f, path, OneRegister(1, 4, 0, 4, 4)));
    // Thirty keys at four per block need several blocks under a root.
    for (int32_t key = 1; key <= 30; ++key) ASSERT_EQ(f.Write(0, &key, &key, 4), 1);
  }
  const auto bytes = Bytes(path);
  // The root's offset is the word that word 0 points to. Copying the word at root + 2 over root +
  // 1 damages the root.
  const int32_t root = WordAt(bytes, WordAt(bytes, 0));
  PutWord(path, WordAt(bytes, root + 2), root + 1);
  const auto damaged = Bytes(path);
  CqTromakStatic f;
  // The repair box defaults to no, so the open fails with -90 and leaves the file's bytes
  // unchanged; answered yes, the next open repairs the file.
  EXPECT_EQ(f.Open(path.c_str(), 1, 6, nullptr, 1, 2, -1, nullptr), 0);
  EXPECT_EQ(f.ErrCode(-9999), -90);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().caption, "FATAL ERROR in a database (TROMAK file system)");
  EXPECT_EQ(boxes.Last().answer, platform::IDNO);
  EXPECT_TRUE(Bytes(path) == damaged);
  boxes.Answer(platform::IDYES);
  ASSERT_EQ(f.Open(path.c_str(), 1, 6, nullptr, 1, 2, -1, nullptr), 1);
  EXPECT_EQ(f.CheckFile(0), 1);
}

TEST_F(ObjectModelTest, AFailedBlockReadLeavesNoStaleBlock) {
  const std::string path = Path("stale.dat");
  CqTromakStatic f;
  ASSERT_EQ(f.OpenDF(path.c_str(), 1, nullptr, 2, 2, -1), 1);
  std::vector<unsigned char> data(6000, 'a');
  ASSERT_EQ(f.Write(data.data(), 0L, 6000L), 1);
  ASSERT_EQ(f.Flush(), 1);
  ASSERT_EQ(f.SetBufferSize(1, 2000), 1);
  // A new block past the flushed end: its eviction needs no read.
  unsigned char c = 'b';
  // Offset 8010 lies past the 6000 flushed bytes, so this block is only in the cache.
  ASSERT_EQ(f.Write(&c, 8010L, 1L), 1);
  {
    class FailingReads : public FaultIo {
     public:
      FailingReads() : FaultIo(Mode::Count, 0) {}
      int64_t Read(int, void*, std::size_t, int64_t) override {
        errno = EIO;
        return -1;
      }
    } io;
    unsigned char out[4];
    // Offset 4000 needs a block read that fails with EIO, giving status -19.
    EXPECT_EQ(f.Read(out, 4000, 4), 0);
    EXPECT_EQ(f.ErrCode(-9999), -19);
  }
  ASSERT_EQ(f.Close(), 1);
  const auto bytes = Bytes(path);
  // The close writes 'b', and the failed read left no block over the 'a' bytes at 4000.
  EXPECT_EQ(bytes[8010], 'b');
  EXPECT_EQ(bytes[4000], 'a');
  EXPECT_EQ(bytes[4001], 'a');
}

}  // namespace
