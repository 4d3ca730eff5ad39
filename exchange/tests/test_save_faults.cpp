// A project saved over an earlier one, killed before each of its file calls,
// failed at each of them in turn and out of memory at each of its
// allocations: every file of the save is its old content or its new one,
// whole, and the project is never lost; a failed call leaves no temporary
// file behind. A store that refuses its type leaves the host's file as it
// was, and one whose host file cannot be put in place says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <platform/clock.h>
#include <testsupport/capture_clock.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/dialog_runner.h>
#include <testsupport/fault_calls.h>

#include "dispatch_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The test program's own operator new: while a thread has it armed, it
// counts that thread's allocations and fails the chosen one, as a process
// that has run out of memory would (the throwing forms throw, the others
// give NULL). Otherwise it allocates as the usual one does.
namespace {

thread_local bool tArmed = false;
thread_local int64_t tAllocations = 0;
thread_local int64_t tFailAt = 0;

// NULL for the allocation that is to fail, and when there is no memory.
void* AllocateOrNull(std::size_t size) {
  if (tArmed && ++tAllocations == tFailAt) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* Allocate(std::size_t size) {
  if (void* p = AllocateOrNull(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace exchange_test {
namespace {

namespace fs = std::filesystem;
using testsupport::FaultCalls;

// This thread's allocations counted while the object lives, the at-th of
// them failed (none when at is 0). What the code under test leaks when an
// allocation fails is not what the tests look at: the leak checker does not
// count it.
class FailingAllocation {
 public:
  explicit FailingAllocation(int64_t at) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    tAllocations = 0;
    tFailAt = at;
    tArmed = true;
  }
  ~FailingAllocation() {
    tArmed = false;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
  int64_t Count() const { return tAllocations; }
};

// The files of a folder by name, with their bytes.
using Files = std::map<std::string, std::string>;

Files Snapshot(const std::string& folder) {
  Files files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string bytes;
    platform::ReadFileContents(entry.path().c_str(), &bytes);
    files[entry.path().filename().string()] = bytes;
  }
  return files;
}

// The folder holds files and nothing else (written plainly: a test's
// fixture needs no sync).
void Restore(const std::string& folder, const Files& files) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  for (const auto& [name, bytes] : files) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << name;
  }
}

// What is wrong with the folder after a save that was killed or failed, ""
// when nothing is: a file of the save that is neither its old content nor
// its new one, a file of the old save gone, or a file left that neither save
// has, but for a temporary that a kill left, or whose removal failed.
std::string Damage(const std::string& folder, const Files& before, const Files& after,
                   const std::string& struck, bool killed) {
  const Files now = Snapshot(folder);
  std::string damage;
  for (const auto& [name, bytes] : now) {
    const auto old = before.find(name);
    const auto made = after.find(name);
    if (old == before.end() && made == after.end()) {
      const bool removalFailed = struck == "remove " + folder + "/" + name;
      if (name[0] != '.' || !(killed || removalFailed)) damage += " left " + name + ";";
    } else if ((old == before.end() || old->second != bytes) &&
               (made == after.end() || made->second != bytes)) {
      damage += " torn " + name + " (" + std::to_string(bytes.size()) + " bytes);";
    }
  }
  for (const auto& [name, bytes] : before)
    if (now.count(name) == 0) damage += " lost " + name + ";";
  return damage;
}

// The user's file before a save over it.
const std::string kOlderFile = "old content of the user's file, 41 bytes.";

struct SaveCase {
  const char* what;
  int type;
  bool throughArchive;  // Serialize with an archive, or KelvaroSave
};

// What failing a save's allocations in turn met: how many allocations the
// save makes, how many saves the exception ended, and how many of them left
// the folder wrong.
struct AllocationRun {
  int64_t allocations = 0;
  int thrown = 0;
  int damaged = 0;
};

class SaveFaultTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    // The real LandXML export, so that every writer of the store is there.
    railex::SetLandXmlWriter(nullptr);
  }

  // The host's save of the document over the project file of the folder.
  void Save(const SaveCase& c) {
    CFile host;
    if (!host.Open(project_.c_str(), CFile::modeCreate | CFile::modeWrite)) return;
    if (c.throughArchive) {
      CArchive ar(&host, CArchive::store);
      Serialize(&ar, &doc_, c.type, 0, 0, kRailway);
    } else {
      KelvaroSave(&host, &doc_, c.type, 0, 0, kRailway);
    }
  }

  // The folder after an old save and after the new one over it, the folder
  // laid out as after the old one, and the file calls of the new one.
  std::vector<std::string> SaveOldAndNew(const SaveCase& c, Files* before, Files* after) {
    doc_.ProjectText1 = "old project";
    Save(c);
    *before = Snapshot(dir_.Path());
    doc_.ProjectText1 = "new project";
    Save(c);
    *after = Snapshot(dir_.Path());
    EXPECT_NE(before->at(kProject), after->at(kProject));
    Restore(dir_.Path(), *before);
    FaultCalls counted;
    Save(c);
    return counted.Log();
  }

  // The host's save that a failed allocation may end: caught inside, the
  // host returns from within the file's scope, as a host that handles its
  // own failures does.
  void SaveCatching(const SaveCase& c, bool caughtInside, int* thrown) {
    if (!caughtInside) {
      try {
        Save(c);
      } catch (const std::bad_alloc&) {
        ++*thrown;
      }
      return;
    }
    try {
      CFile host;
      if (!host.Open(project_.c_str(), CFile::modeCreate | CFile::modeWrite)) return;
      try {
        if (c.throughArchive) {
          CArchive ar(&host, CArchive::store);
          Serialize(&ar, &doc_, c.type, 0, 0, kRailway);
        } else {
          KelvaroSave(&host, &doc_, c.type, 0, 0, kRailway);
        }
      } catch (const std::bad_alloc&) {
        ++*thrown;
        return;
      }
    } catch (const std::bad_alloc&) {
      // The host's own Open ran out of memory.
      ++*thrown;
    }
  }

  // Fails each of the first `limit` allocations of the save in turn (every
  // one when limit is 0).
  AllocationRun FailEachAllocation(const SaveCase& c, bool caughtInside, int64_t limit = 0) {
    AllocationRun run;
    doc_.ProjectText1 = "old project";
    Save(c);
    const Files before = Snapshot(dir_.Path());
    doc_.ProjectText1 = "new project";
    Save(c);
    const Files after = Snapshot(dir_.Path());
    Restore(dir_.Path(), before);
    {
      FailingAllocation counted(0);
      SaveCatching(c, caughtInside, &run.thrown);
      run.allocations = counted.Count();
    }
    EXPECT_EQ(run.thrown, 0);
    const int64_t last = limit > 0 && limit < run.allocations ? limit : run.allocations;
    for (int64_t at = 1; at <= last; ++at) {
      Restore(dir_.Path(), before);
      {
        FailingAllocation failing(at);
        SaveCatching(c, caughtInside, &run.thrown);
      }
      const std::string damage = Damage(dir_.Path(), before, after, "", false);
      if (!damage.empty() && ++run.damaged <= 5)
        ADD_FAILURE() << "allocation " << at << " of " << run.allocations << " failed:" << damage;
    }
    return run;
  }

  // The user's file before a save over it, alone in the folder.
  void LayOlderFile() { Restore(dir_.Path(), Files{{kProject, kOlderFile}}); }
  void ExpectOlderFileAlone() {
    const Files now = Snapshot(dir_.Path());
    EXPECT_EQ(now, (Files{{kProject, kOlderFile}}))
        << now.size() << " files, the user's of "
        << (now.count(kProject) ? now.at(kProject).size() : 0) << " bytes";
  }

  static constexpr unsigned char kRailway = 1;
  static constexpr const char* kProject = "project.SPW";
  const std::string project_ = dir_.File(kProject);
  testsupport::CaptureClock clock_{platform::DateTime{2024, 5, 17, 9, 30, 0}};
  testsupport::CaptureMessageBox boxes_;
  testsupport::ScriptedDialogRunner runner_;
};

const SaveCase kSaves[] = {
    {"project file through Serialize", railex::kFileSpw, true},
    {"every file through KelvaroSave", railex::kFileAll, false},
};

// A full disk fails a write (ENOSPC), a failing disk any call (EIO): the
// save's handling of a failed call does not depend on its error.
int ErrorOf(const std::string& call) { return call.rfind("write ", 0) == 0 ? ENOSPC : EIO; }

TEST_F(SaveFaultTest, EachFileCallKilledOrFailedLeavesTheProjectWhole) {
  for (const SaveCase& c : kSaves) {
    SCOPED_TRACE(c.what);
    Files before, after;
    const std::vector<std::string> calls = SaveOldAndNew(c, &before, &after);
    int damaged = 0;
    const auto note = [&](const std::string& what, std::size_t at, const std::string& damage) {
      if (!damage.empty() && ++damaged <= 5)
        ADD_FAILURE() << what << " call " << at << " of " << calls.size() << " (" << calls[at - 1]
                      << "):" << damage;
    };
    for (std::size_t at = 1; at <= calls.size(); ++at) {
      Restore(dir_.Path(), before);
      ASSERT_TRUE(testsupport::RunKilledAt(static_cast<int64_t>(at), [&] { Save(c); })) << at;
      note("killed before", at, Damage(dir_.Path(), before, after, "", true));

      Restore(dir_.Path(), before);
      const int error = ErrorOf(calls[at - 1]);
      std::string struck;
      {
        FaultCalls failing(FaultCalls::Action::kFail, static_cast<int64_t>(at), error);
        Save(c);
        struck = failing.Struck();
      }
      note(std::string(std::strerror(error)) + " at", at,
           Damage(dir_.Path(), before, after, struck, false));
    }
    EXPECT_EQ(damaged, 0) << "of " << 2 * calls.size() << " kills and failures";
  }
}

// Memory running out at any allocation of a project save, the exception
// thrown past the host's code: the project is its old content or its new
// one, whole, and nothing is left beside it.
TEST_F(SaveFaultTest, AnAllocationThatFailsAnywhereLeavesTheProjectWhole) {
  const SaveCase c{"project file through KelvaroSave", railex::kFileSpw, false};
  const AllocationRun run = FailEachAllocation(c, false);
  ASSERT_GT(run.allocations, 0);
  EXPECT_EQ(run.damaged, 0) << "of " << run.allocations << " allocations, " << run.thrown
                            << " thrown";
  EXPECT_GT(run.thrown, 0);
}

// The same where the host catches the failure within the host file's scope
// and leaves the file to its destructor, which then sees no exception on
// its way: the save drops the host file's replacement before its exception
// leaves it, so the project stays whole whoever catches.
TEST_F(SaveFaultTest, AnAllocationThatFailsWhereTheHostCatchesItLeavesTheProjectWhole) {
  const SaveCase cases[] = {
      {"project file through KelvaroSave", railex::kFileSpw, false},
      {"project file through Serialize", railex::kFileSpw, true},
      {"every file through KelvaroSave", railex::kFileAll, false},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every allocation of the project saves; the first ones of a save of
    // every file, which come before and while the store lets go of the
    // host's file, as the later ones are its writers'.
    constexpr int64_t kFirstOfEveryFile = 60;
    const AllocationRun run =
        FailEachAllocation(c, true, c.type == railex::kFileAll ? kFirstOfEveryFile : 0);
    EXPECT_EQ(run.damaged, 0) << "of " << run.allocations << " allocations, " << run.thrown
                              << " thrown";
    EXPECT_GT(run.thrown, 0);
  }
}

// A store that refuses its type, or that has no document, leaves the user's
// file as it was, content and all, when the host closes it, and says
// nothing; the host's file is left open for the host to close.
TEST_F(SaveFaultTest, ARefusedStoreLeavesTheUsersFileAsItWas) {
  ASSERT_EQ(kOlderFile.size(), 41u);
  struct Case {
    const char* what;
    int type;
    bool document;
  };
  const Case cases[] = {
      {"PXY", railex::kFilePxy, true},          {"MIC", railex::kFileMic, true},
      {"GPS", railex::kFileGps, true},          {"SPO", railex::kFileSpo, true},
      {"no document", railex::kFileSpw, false},
  };
  for (const Case& c : cases) {
    for (bool throughArchive : {true, false}) {
      SCOPED_TRACE(std::string(c.what) +
                   (throughArchive ? " through Serialize" : " through KelvaroSave"));
      LayOlderFile();
      testsupport::CaptureMessageBox boxes;
      CFile host;
      ASSERT_TRUE(host.Open(project_.c_str(), CFile::modeCreate | CFile::modeWrite));
      TrackDocument* doc = c.document ? &doc_ : nullptr;
      if (throughArchive) {
        CArchive ar(&host, CArchive::store);
        Serialize(&ar, doc, c.type, 0, 0, kRailway);
        EXPECT_EQ(ar.GetFile(), &host);
      } else {
        KelvaroSave(&host, doc, c.type, 0, 0, kRailway);
      }
      EXPECT_TRUE(host.IsOpen());
      EXPECT_TRUE(host.Close());
      ExpectOlderFileAlone();
      EXPECT_EQ(boxes.Count(), 0u);
    }
  }
}

// A store that only closes the host's file, which replaces the user's and
// cannot be put in place: the failure is shown, naming the file, as the
// writers' are, and the host's own close reports it too. What the host
// wrote is never taken for nothing written; the user's file stays whole.
TEST_F(SaveFaultTest, AHostFileThatCannotBePutInPlaceIsShownAndReported) {
  const std::string written(2000, 'n');
  const auto open = [&](CFile& host) {
    LayOlderFile();
    ASSERT_TRUE(host.Open(project_.c_str(), CFile::modeCreate | CFile::modeWrite));
    std::fwrite(written.data(), 1, written.size(), host.Stream());
  };
  std::vector<std::string> calls;
  {
    CFile host;
    open(host);
    FaultCalls counted;
    KelvaroSave(&host, &doc_, railex::kFilePrf, 0, 0, kRailway);
    calls = counted.Log();
    ASSERT_EQ(Snapshot(dir_.Path()), (Files{{kProject, written}}));
  }
  for (const testsupport::CloseFailure& failure : testsupport::kCloseFailures) {
    SCOPED_TRACE(failure.what);
    testsupport::CaptureMessageBox boxes;
    CFile host;
    open(host);
    ASSERT_TRUE(testsupport::RunWithFailure(
        failure, calls, [&] { KelvaroSave(&host, &doc_, railex::kFilePrf, 0, 0, kRailway); }));
    EXPECT_FALSE(host.Close());
    ExpectOlderFileAlone();
    std::vector<std::string> texts;
    for (const auto& box : boxes.Boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, std::vector<std::string>{"Write file failed:\n" + project_});
  }
}

}  // namespace
}  // namespace exchange_test
