// One file, several opens: a writer killed in the middle of its changes while
// a reader keeps the file open, the next writer then; two writers at once; an
// open that the share modes refuse; opens beside a process stopped while it
// holds the journal's lock. One file, several names: symbolic links, a long
// chain of them, and the name of a descriptor that holds a removed file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <testsupport/as_user.h>
#include <testsupport/scoped_env.h>
#include <vector>

#include "Heading.h"
#include "Library.h"
#include "Stream.h"
#include "fault_io.h"
#include "keyed_fixture.h"
#include "shared_files.h"

namespace {

using namespace shared_files;
using SharedWritersTest = KeyedTest;

constexpr int32_t kCommittedKeys = 3000;
constexpr int32_t kUncommittedKeys = 1000;
constexpr int32_t kCommitted = 1, kUncommitted = 2, kNextWriters = 3;
constexpr int32_t kNextWritersKey = 50000;

// The committed file: every key below kCommittedKeys holds kCommitted.
Records MakeCommitted(const std::string& path) {
  Records records = MakeKeyed(path, kCommittedKeys, kCommitted);
  EXPECT_EQ(records.size(), static_cast<std::size_t>(kCommittedKeys));
  return records;
}

// A child process that opens path for writing with share, changes every
// committed record and adds more, through a cache small enough that the
// changes reach the file under a journal, then says so on the pipe and waits
// to be killed.
pid_t StartKilledWriter(const std::string& path, int share, int& ready) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    CqTromakStatic f;
    if (!OpenWriter(f, path, share) ||
        !WriteKeys(f, 0, kCommittedKeys + kUncommittedKeys, kUncommitted))
      _exit(1);
    const char done = 'w';
    if (::write(ends[1], &done, 1) != 1) _exit(1);
    for (;;) ::pause();
  }
  ::close(ends[1]);
  ready = ends[0];
  return pid;
}

// A writer killed in the middle of its changes, while a reader (deny none)
// has the file open: the next writer finds the dead writer's journal,
// whether it comes after the death (the dead writer denied writing) or
// while the writer still runs (both deny none). Its changes either go
// through once the dead writer's are undone, or fail; the file then holds
// the committed records and, when the next writer's close said so, its own;
// nothing of the dead writer's.
TEST_F(SharedWritersTest, AKilledWritersChangesNeverOutliveItWhileAReaderHasTheFile) {
  testsupport::ScopedEnv heldNone("TESSMAR_TROMAK_HELD_KB", "0");
  for (bool killedFirst : {true, false}) {
    SCOPED_TRACE(killedFirst ? "the next writer comes after the death"
                             : "the next writer comes while the first runs");
    const std::string path = Path("shared.dat");
    std::remove(path.c_str());
    Records expected = MakeCommitted(path);
    const std::vector<unsigned char> committed = Bytes(path);
    CqTromakStatic reader;
    ASSERT_EQ(reader.Open(path.c_str(), 1, 2, nullptr, 1, 0, keyedfile::kDenyNone, nullptr), 1);
    const int share = killedFirst ? keyedfile::kDenyWrite : keyedfile::kDenyNone;
    int ready = -1;
    const pid_t pid = StartKilledWriter(path, share, ready);
    ASSERT_GT(pid, 0);
    char done = 0;
    ASSERT_EQ(::read(ready, &done, 1), 1) << "the first writer failed";
    ::close(ready);
    auto kill = [&] {
      ::kill(pid, SIGKILL);
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    };
    if (killedFirst) kill();
    ASSERT_TRUE(Bytes(path) != committed) << "nothing of the first writer reached the file";
    ASSERT_TRUE(std::ifstream(path + ".tmkjrn").good());

    CqTromakStatic next;
    ASSERT_EQ(next.Open(path.c_str(), 1, 2, nullptr, 1, 2, share, nullptr), 1);
    const bool written = next.Write(0, &kNextWritersKey, &kNextWriters, 4) == 1;
    const bool closed = next.Close() == 1;
    if (!killedFirst) kill();
    ASSERT_EQ(reader.Close(), 1);
    if (written && closed) expected[kNextWritersKey] = kNextWriters;
    ExpectHolds(path, expected, kUncommitted);
    EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"shared.dat"});
  }
}

// A writer that had the file open (deny none) before another writer
// committed and was then killed in its next changes: its first change of the
// file finds the killed writer's journal and rolls it back. Its close keeps
// the killed writer's commit, which came after this open read the file, and
// nothing of what followed it; its own change when it reports it done.
TEST_F(SharedWritersTest, AWriterThatFindsAKilledWritersJournalKeepsThatWritersCommit) {
  testsupport::ScopedEnv heldNone("TESSMAR_TROMAK_HELD_KB", "0");
  constexpr int32_t kAddedKeys = 500;
  const std::string path = Path("shared.dat");
  Records expected = MakeCommitted(path);
  CqTromakStatic reader;
  ASSERT_EQ(reader.Open(path.c_str(), 1, 2, nullptr, 1, 0, keyedfile::kDenyNone, nullptr), 1);
  int go[2], done[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Adds records and commits them, then changes every record and is
    // killed before it commits again.
    char order = 0;
    CqTromakStatic f;
    if (!OpenWriter(f, path, keyedfile::kDenyNone) || ::read(go[0], &order, 1) != 1 ||
        !WriteKeys(f, kCommittedKeys, kCommittedKeys + kAddedKeys, kCommitted) || f.Flush() != 1 ||
        !WriteKeys(f, 0, kCommittedKeys + kAddedKeys + kUncommittedKeys, kUncommitted))
      _exit(1);
    if (::write(done[1], "w", 1) != 1) _exit(1);
    for (;;) ::pause();
  }
  ::close(go[0]);
  ::close(done[1]);
  CqTromakStatic next;
  ASSERT_EQ(next.Open(path.c_str(), 1, 2, nullptr, 1, 2, keyedfile::kDenyNone, nullptr), 1);
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  char changed = 0;
  ASSERT_EQ(::read(done[0], &changed, 1), 1) << "the first writer failed";
  ::close(go[1]);
  ::close(done[0]);
  ::kill(pid, SIGKILL);
  ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
  for (int32_t key = kCommittedKeys; key < kCommittedKeys + kAddedKeys; ++key)
    expected[key] = kCommitted;

  const bool written = next.Write(0, &kNextWritersKey, &kNextWriters, 4) == 1;
  const bool closed = next.Close() == 1;
  ASSERT_EQ(reader.Close(), 1);
  if (written && closed) expected[kNextWritersKey] = kNextWriters;
  const Records found = ReadAll(path);
  EXPECT_EQ(found.size(), expected.size());
  EXPECT_TRUE(found == expected);
  EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"shared.dat"});
}

// A program that may only read the file (another user's, say) opens it
// while a writer's journal lies beside it: the journal is the running
// writer's, not one to roll back, and the reader's open goes ahead. One whose
// writer is gone, which such a reader cannot undo, refuses its open until
// someone who may write the file has rolled it back.
TEST_F(SharedWritersTest, AReaderThatMayNotWriteTheFileLeavesARunningWritersJournalAlone) {
  testsupport::ScopedEnv heldNone("TESSMAR_TROMAK_HELD_KB", "0");
  const std::string path = Path("shared.dat");
  Records expected = MakeCommitted(path);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // Whether an ordinary user's open of the file (deny none) goes ahead.
  auto opensAsOrdinaryUser = [&] {
    return testsupport::AsUser(testsupport::kOrdinaryUser, testsupport::kOrdinaryGroup, {}, [&] {
      CqTromakStatic f;
      return f.Open(path.c_str(), 1, 2, nullptr, 1, 0, keyedfile::kDenyNone, nullptr) == 1 ? 1 : 0;
    });
  };
  // Changes every committed record to value, under a journal.
  auto change = [&](CqTromakStatic& f, int32_t value) {
    return OpenWriter(f, path, keyedfile::kDenyNone) && WriteKeys(f, 0, kCommittedKeys, value);
  };
  CqTromakStatic writer;
  ASSERT_TRUE(change(writer, kNextWriters));
  ASSERT_TRUE(std::ifstream(path + ".tmkjrn").good());
  EXPECT_EQ(opensAsOrdinaryUser(), 1);
  ASSERT_EQ(writer.Close(), 1);
  for (auto& [key, record] : expected) record = kNextWriters;

  // A writer that is gone, its journal left (its descriptors closed without
  // a rollback, as a kill leaves them).
  const pid_t gone = ::fork();
  if (gone == 0) {
    CqTromakStatic dead;
    _exit(change(dead, kUncommitted) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(gone, &status, 0), gone);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(std::ifstream(path + ".tmkjrn").good());
  EXPECT_EQ(opensAsOrdinaryUser(), 0);
  EXPECT_TRUE(ReadAll(path) == expected);  // rolled back by one who may
  EXPECT_EQ(opensAsOrdinaryUser(), 1);
}

// A writer (deny none) that opened the file by name changes it under its
// journal and is killed.
void KillAWriterInItsChanges(const std::string& name) {
  int ready = -1;
  const pid_t killed = StartKilledWriter(name, keyedfile::kDenyNone, ready);
  ASSERT_GT(killed, 0);
  char done = 0;
  ASSERT_EQ(::read(ready, &done, 1), 1) << "the killed writer failed";
  ::close(ready);
  ::kill(killed, SIGKILL);
  ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
}

// The same, its journal left beside the file.
void LeaveAKilledWritersJournal(const std::string& path) {
  KillAWriterInItsChanges(path);
  ASSERT_TRUE(std::ifstream(path + ".tmkjrn").good());
}

// One file under several names: "data/REAL.DAT"; beside it "data/SAME.DAT",
// a symbolic link to "REAL.DAT"; above it "LINK.DAT", a link to
// "data/REAL.DAT", and "CHAIN.DAT", a link by its full name to "LINK.DAT".
class LinkedNames {
 public:
  explicit LinkedNames(const testsupport::TempDir& dir)
      : top(dir.Path()), data(dir.File("data")), real(data + "/REAL.DAT") {
    EXPECT_EQ(::mkdir(data.c_str(), 0755), 0);
    EXPECT_EQ(::symlink("REAL.DAT", Name("SAME.DAT").c_str()), 0);
    EXPECT_EQ(::symlink("data/REAL.DAT", Name("LINK.DAT").c_str()), 0);
    EXPECT_EQ(::symlink(Name("LINK.DAT").c_str(), Name("CHAIN.DAT").c_str()), 0);
  }
  // The full name of one of the names above.
  std::string Name(const std::string& name) const {
    return name == "SAME.DAT" || name == "REAL.DAT" ? data + "/" + name : top + "/" + name;
  }
  // Every link is still a link, and nothing but the file and the links lie
  // in the two folders (files: the names in a folder).
  void ExpectNothingElse(std::vector<std::string> (*files)(const std::string&)) const {
    for (const char* link : {"SAME.DAT", "LINK.DAT", "CHAIN.DAT"}) {
      struct stat st {};
      EXPECT_TRUE(::lstat(Name(link).c_str(), &st) == 0 && S_ISLNK(st.st_mode))
          << link << " is no longer a link";
    }
    EXPECT_EQ(files(top), (std::vector<std::string>{"CHAIN.DAT", "LINK.DAT", "data"}));
    EXPECT_EQ(files(data), (std::vector<std::string>{"REAL.DAT", "SAME.DAT"}));
  }

  const std::string top, data, real;
};

// A writer that opened the file by one name (deny none) is killed in the
// middle of its changes; the file is then read, and changed by another
// writer, by another name: through a symbolic link, or a chain of them, the
// one file that the link names, with one journal beside it. The reader sees
// none of the killed writer's changes, the other writer's commit stays
// whatever name opens the file next, and the links stay links.
TEST_F(SharedWritersTest, AFileOpenedThroughASymbolicLinkHasOneJournalWhateverNameOpensIt) {
  testsupport::ScopedEnv heldNone("TESSMAR_TROMAK_HELD_KB", "0");
  const LinkedNames names(dir);
  struct Row {
    const char* writers;
    const char* others;
  };
  for (const Row row :
       {Row{"SAME.DAT", "REAL.DAT"}, Row{"REAL.DAT", "LINK.DAT"}, Row{"CHAIN.DAT", "SAME.DAT"}}) {
    SCOPED_TRACE(testing::Message()
                 << "the killed writer opened " << row.writers << ", the others " << row.others);
    std::remove(names.real.c_str());
    Records expected = MakeCommitted(names.real);
    KillAWriterInItsChanges(names.Name(row.writers));
    if (HasFatalFailure()) return;
    EXPECT_TRUE(std::ifstream(names.real + ".tmkjrn").good()) << "no journal beside the file";

    const std::string others = names.Name(row.others);
    ExpectHolds(others, expected, kUncommitted);
    CqTromakStatic next;
    ASSERT_TRUE(OpenWriter(next, others, keyedfile::kDenyNone));
    EXPECT_EQ(next.Write(0, &kNextWritersKey, &kNextWriters, 4), 1);
    EXPECT_EQ(next.Flush(), 1) << "status " << next.ErrCode(-9999);
    EXPECT_EQ(next.Close(), 1);
    expected[kNextWritersKey] = kNextWriters;
    for (const char* name : {"SAME.DAT", "LINK.DAT", "CHAIN.DAT", "REAL.DAT"}) {
      SCOPED_TRACE(testing::Message() << "read by " << name);
      ExpectHolds(names.Name(name), expected, kUncommitted);
    }
    names.ExpectNothingElse(Files);
  }
}

// A journal that the builds before left beside the name the file was
// opened by, a symbolic link ("LINK.DAT.tmkjrn"), is rolled back by the next
// open through that link, a reader's or a writer's, and goes.
TEST_F(SharedWritersTest, AJournalOfTheBuildsBeforeBesideALinkIsRolledBackThroughIt) {
  testsupport::ScopedEnv heldNone("TESSMAR_TROMAK_HELD_KB", "0");
  const LinkedNames names(dir);
  const std::string link = names.Name("LINK.DAT");
  for (int access : {0, 2}) {
    SCOPED_TRACE(access == 2 ? "a writer's open" : "a reader's open");
    std::remove(names.real.c_str());
    const Records expected = MakeCommitted(names.real);
    LeaveAKilledWritersJournal(names.real);
    // Where the builds before put it: the journal itself, not a copy.
    ASSERT_EQ(std::rename((names.real + ".tmkjrn").c_str(), (link + ".tmkjrn").c_str()), 0);
    CqTromakStatic f;
    ASSERT_EQ(f.Open(link.c_str(), 1, 2, nullptr, 1, access, keyedfile::kDenyNone, nullptr), 1);
    EXPECT_FALSE(std::ifstream(link + ".tmkjrn").good());
    EXPECT_EQ(f.Close(), 1);
    ExpectHolds(names.real, expected, kUncommitted);
    names.ExpectNothingElse(Files);
  }
}

// A symbolic link that names a file not made yet, in a folder that exists:
// a keyed file made new through it (mode new), and a word file opened old,
// else new, through it, are that file; what they write is there, and the
// link stays a link.
TEST_F(SharedWritersTest, AFileMadeThroughALinkToNoFileYetIsTheFileTheLinkNames) {
  const std::string data = Path("data");
  ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
  for (const bool keyed : {true, false}) {
    SCOPED_TRACE(keyed ? "a keyed file, made new" : "a word file, opened old, else new");
    const std::string link = Path("NEW.DAT"), real = data + "/NEW.DAT";
    std::remove(link.c_str());
    std::remove(real.c_str());
    ASSERT_EQ(::symlink("data/NEW.DAT", link.c_str()), 0);
    if (keyed) {
      CqTromakStatic f;
      CqFileLayout layout = IntKeys();
      ASSERT_EQ(f.Open(link.c_str(), 1, 2, nullptr, 2, 2, -1, &layout), 1) << f.ErrCode(-9999);
      EXPECT_EQ(f.Write(0, &kNextWritersKey, &kNextWriters, 4), 1);
      EXPECT_EQ(f.Close(), 1);
      EXPECT_TRUE(ReadAll(real) == (Records{{kNextWritersKey, kNextWriters}}));
    } else {
      CqDirectFileStatic f;
      ASSERT_EQ(f.OpenDF(link.c_str(), 1, nullptr, 4, 2, -1), 1) << f.ErrCode(-9999);
      EXPECT_EQ(f.Write("words", 0L, 5L), 1);
      EXPECT_EQ(f.Close(), 1);
      EXPECT_EQ(Text(real).substr(0, 5), "words");
    }
    struct stat st {};
    EXPECT_TRUE(::lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"NEW.DAT", "data"}));
    EXPECT_EQ(Files(data), std::vector<std::string>{"NEW.DAT"});
  }
}

// Reads the file by name, opened with share, as a child's exit code: 0 when
// it holds expected, the open's status when the open fails, and
// kReadOtherwise when it holds anything else.
constexpr int kReadOtherwise = 250;
int ReadAsExitCode(const std::string& name, int share, const Records& expected) {
  CqTromakStatic f;
  if (f.Open(name.c_str(), 1, 2, nullptr, 1, 0, share, nullptr) != 1)
    return f.ErrCode(-9999) & 0xFF;
  Records found;
  int32_t key = 0, record = 0;
  for (long got = f.GetFirst(0, &key, &record); got > 0; got = f.GetNext(0, &key, &record))
    found[key] = record;
  return f.Close() == 1 && found == expected ? 0 : kReadOtherwise;
}

// A file some 3,000 characters of folders deep, reached from a short name
// in the test's folder by two relative links: "TOP" names "<deep>/L2", and
// "L2" names the file by going up every folder ("../" each) and the whole
// way down again. Each link's text is shorter than a name may be; joined to
// the folder that holds the link, the second is longer.
class DeepChain {
 public:
  static constexpr int kDepth = 31;
  DeepChain(const std::string& top, const std::string& name) : deepest(top) {
    std::string down;
    for (int level = 0; level < kDepth; ++level) {
      const std::string folder = std::string(96, 'f') + std::to_string(10 + level);
      down += folder + "/";
      deepest += "/" + folder;
      EXPECT_EQ(::mkdir(deepest.c_str(), 0755), 0);
    }
    file = deepest + "/" + name;
    std::string up;
    for (int level = 0; level < kDepth; ++level) up += "../";
    EXPECT_EQ(::symlink((up + down + name).c_str(), (deepest + "/L2").c_str()), 0);
    EXPECT_EQ(::symlink((down + "L2").c_str(), (top + "/TOP").c_str()), 0);
    shortName = top + "/TOP";
  }
  std::string deepest, file, shortName;
};

// A keyed file, and a word file, reached by a chain of relative links as
// above: the system opens the short name, and so does the library: a
// reader reads the file, a writer's commit lands in it, a word file's write
// lands in it, and nothing is left beside it; as root and as another user,
// owner of the file and of its folder.
TEST_F(SharedWritersTest, AFileReachedByALongChainOfRelativeLinksOpensByTheShortName) {
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  constexpr int32_t kWrittenKey = 5;
  for (const bool root : {true, false}) {
    for (const bool keyed : {true, false}) {
      SCOPED_TRACE(std::string(keyed ? "a keyed file" : "a word file") +
                   (root ? ", by root" : ", by another user"));
      testsupport::TempDir top;
      ASSERT_EQ(::chmod(top.Path().c_str(), 0755), 0);
      const DeepChain chain(top.Path(), keyed ? "REAL.DAT" : "WORDS.DAT");
      Records expected;
      // The library takes names of at most 260 characters: the file is made
      // under a short one and moved.
      if (keyed) {
        expected = MakeCommitted(top.File("MADE.DAT"));
        ASSERT_EQ(std::rename(top.File("MADE.DAT").c_str(), chain.file.c_str()), 0);
      } else {
        std::ofstream(chain.file) << "....... and more";
      }
      ASSERT_EQ(::access(chain.shortName.c_str(), F_OK), 0) << "the system does not open it";
      if (geteuid() == 0) {
        ASSERT_EQ(::chown(chain.file.c_str(), testsupport::kOrdinaryUser, 0), 0);
        ASSERT_EQ(::chown(chain.deepest.c_str(), testsupport::kOrdinaryUser, 0), 0);
      }
      // Each step's status when it fails, as the exit code; 0 when all went.
      constexpr int kNotCommitted = 251;
      const auto use = [&] {
        const std::string& name = chain.shortName;
        if (!keyed) {
          CqDirectFileStatic f;
          if (f.OpenDF(name.c_str(), 1, nullptr, 1, 2, -1) != 1) return f.ErrCode(-9999) & 0xFF;
          return f.Write("words", 0L, 5L) == 1 && f.Close() == 1 ? 0 : kNotCommitted;
        }
        if (const int read = ReadAsExitCode(name, -1, expected); read != 0) return read;
        CqTromakStatic f;
        if (!OpenWriter(f, name, keyedfile::kDenyNone)) return f.ErrCode(-9999) & 0xFF;
        return f.Write(0, &kWrittenKey, &kNextWriters, 4) == 1 && f.Flush() == 1 && f.Close() == 1
                   ? 0
                   : kNotCommitted;
      };
      EXPECT_EQ(root ? use()
                     : testsupport::AsUser(testsupport::kOrdinaryUser, testsupport::kOrdinaryGroup,
                                           {}, use),
                0);
      EXPECT_EQ(Files(chain.deepest),
                (std::vector<std::string>{"L2", keyed ? "REAL.DAT" : "WORDS.DAT"}));
      ASSERT_EQ(std::rename(chain.file.c_str(), top.File("BACK.DAT").c_str()), 0);
      if (keyed) {
        expected[kWrittenKey] = kNextWriters;
        EXPECT_TRUE(ReadAll(top.File("BACK.DAT")) == expected);
      } else {
        EXPECT_EQ(Text(top.File("BACK.DAT")).substr(0, 16), "words.. and more");
      }
    }
  }
}

// A file removed while a descriptor holds it has no name left; the system
// still opens it by /proc/self/fd/N, and so does a reader, whatever it
// shares, as root and as another user.
TEST_F(SharedWritersTest, AReaderOpensAFileRemovedWhileHeldByItsDescriptorsName) {
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string path = Path("p.dat");
  const Records expected = MakeCommitted(path);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const int held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::unlink(path.c_str()), 0);
  const std::string name = "/proc/self/fd/" + std::to_string(held);
  for (const bool root : {true, false}) {
    for (const int share : {-1, static_cast<int>(keyedfile::kDenyNone)}) {
      SCOPED_TRACE(testing::Message()
                   << (root ? "by root" : "by another user") << ", share " << share);
      const auto read = [&] { return ReadAsExitCode(name, share, expected); };
      EXPECT_EQ(root ? read()
                     : testsupport::AsUser(testsupport::kOrdinaryUser, testsupport::kOrdinaryGroup,
                                           {}, read),
                0);
    }
  }
  ::close(held);
  EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{});
}

// A seam under which the program stops (SIGSTOP, as a debugger or a shell's
// job control stops it) at its first read or look at a file after it came to
// take the journal's lock, having told the parent: it holds the lock, once
// it took it, until it is continued. In place for good, in a child.
class StoppedHoldingTheJournal : public NoSyncIo {
 public:
  explicit StoppedHoldingTheJournal(Child& parent) : m_parent(parent) {
    keyedfile::SetFileIo(this);
  }
  void LockingJournal(int, bool) override { m_armed = !m_stopped; }
  int64_t Read(int fd, void* buffer, std::size_t count, int64_t offset) override {
    Stop();
    return FileIo::Read(fd, buffer, count, offset);
  }
  int Fstat(int fd, struct stat& result) override {
    Stop();
    return FileIo::Fstat(fd, result);
  }
  int Statx(int dirFd, const char* path, int flags, unsigned int mask,
            struct statx& result) override {
    Stop();
    return FileIo::Statx(dirFd, path, flags, mask, result);
  }

 private:
  void Stop() {
    if (!m_armed) return;
    m_armed = false;
    m_stopped = true;
    if (!m_parent.Tell('h')) _exit(1);
    ::raise(SIGSTOP);
  }
  Child& m_parent;
  bool m_armed = false, m_stopped = false;
};

// Where the stopped process holds the journal's lock: in the close of an
// open (deny none) that changed nothing, which looks whether a journal lies
// beside the file; or in an open (a reader, deny none) that rolls back a
// killed writer's journal.
enum class Holds { kClosingWithoutChanges, kOpeningBesideAKilledWritersJournal };
const char* NameOf(Holds holds) {
  return holds == Holds::kClosingWithoutChanges
             ? "stopped in a close without changes"
             : "stopped in an open beside a killed writer's journal";
}

// A process S that holds the journal's lock of path, where holds says, and
// is stopped there; a process of its own continues it should the test wait
// far longer than an open waits for the lock, so that a wait without bound
// shows as a failed test, not a hung one.
class StoppedHolder {
 public:
  StoppedHolder(const std::string& path, Holds holds)
      : m_holder([&](Child& parent) {
          StoppedHoldingTheJournal io(parent);
          CqTromakStatic f;
          const int access = holds == Holds::kClosingWithoutChanges ? 2 : 0;
          if (f.Open(path.c_str(), 1, 2, nullptr, 1, access, keyedfile::kDenyNone, nullptr) != 1)
            _exit(1);
          if (holds == Holds::kClosingWithoutChanges && !parent.Tell('o')) _exit(1);
          if (f.Close() != 1 || !parent.Tell('d')) _exit(1);
          parent.Await();
          _exit(0);
        }) {}
  ~StoppedHolder() {
    if (m_watchdog) m_watchdog->Kill();
    if (m_holder.Pid() > 0) ::kill(m_holder.Pid(), SIGCONT);
  }
  StoppedHolder(const StoppedHolder&) = delete;
  StoppedHolder& operator=(const StoppedHolder&) = delete;

  // Waits until S holds the lock and is stopped; true when it does.
  bool Stopped(Holds holds) {
    if (holds == Holds::kClosingWithoutChanges && m_holder.Await() != 'o') return false;
    if (m_holder.Await() != 'h') return false;
    int status = 0;
    if (::waitpid(m_holder.Pid(), &status, WUNTRACED) != m_holder.Pid() || !WIFSTOPPED(status))
      return false;
    const pid_t stopped = m_holder.Pid();
    m_watchdog = std::make_unique<Child>([stopped](Child&) {
      // It holds none of the test's files, whose share locks would outlive
      // their closes while it lives.
      ::close_range(3, ~0U, 0);
      ::sleep(kWatchdogSeconds);
      ::kill(stopped, SIGCONT);
    });
    return true;
  }
  // Continues S and lets it end its close or its open; true when it did.
  bool Continue() {
    const bool continuedInTime =
        m_watchdog && m_watchdog->Pid() > 0 && ::waitpid(m_watchdog->Pid(), nullptr, WNOHANG) == 0;
    ::kill(m_holder.Pid(), SIGCONT);
    return m_holder.Await() == 'd' && m_holder.Tell('e') && m_holder.Wait() == 0 && continuedInTime;
  }

 private:
  static constexpr unsigned kWatchdogSeconds = 30;
  Child m_holder;
  std::unique_ptr<Child> m_watchdog;
};

// True when another open holds the journal's lock of path.
bool JournalLocked(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool locked = fd >= 0 && keyedfile::OthersHoldJournal(fd);
  ::close(fd);
  return locked;
}

// A process holds the journal's lock, as an open does for a moment, and is
// stopped there. A writer (deny none) that writes and flushes meanwhile
// waits for the lock only so long: its write or its flush fails as a short
// write (-18) and changes nothing; once the stopped process has gone on,
// the writer's write and flush go through.
TEST_F(SharedWritersTest, AWriterWaitsForAStoppedHolderOfTheJournalsLockOnlySoLong) {
  testsupport::ScopedEnv heldNone("TESSMAR_TROMAK_HELD_KB", "0");
  for (const Holds holds :
       {Holds::kClosingWithoutChanges, Holds::kOpeningBesideAKilledWritersJournal}) {
    SCOPED_TRACE(NameOf(holds));
    const std::string path = Path("shared.dat");
    std::remove(path.c_str());
    Records expected = MakeCommitted(path);
    CqTromakStatic writer;
    ASSERT_TRUE(OpenWriter(writer, path, keyedfile::kDenyNone));
    if (holds == Holds::kOpeningBesideAKilledWritersJournal) LeaveAKilledWritersJournal(path);
    StoppedHolder holder(path, holds);
    ASSERT_TRUE(holder.Stopped(holds));
    ASSERT_TRUE(JournalLocked(path));
    const std::vector<unsigned char> before = Bytes(path);
    const bool written = writer.Write(0, &kNextWritersKey, &kNextWriters, 4) == 1;
    EXPECT_EQ(written ? writer.Flush() : 0, 0);
    EXPECT_EQ(writer.ErrCode(-9999), keyedfile::kShortWrite);
    EXPECT_TRUE(Bytes(path) == before);
    EXPECT_TRUE(writer.IsOpen());

    ASSERT_TRUE(holder.Continue()) << "the writer waited until the stopped process went on";
    EXPECT_EQ(writer.Write(0, &kNextWritersKey, &kNextWriters, 4), 1);
    EXPECT_EQ(writer.Flush(), 1) << "status " << writer.ErrCode(-9999);
    EXPECT_EQ(writer.Close(), 1);
    expected[kNextWritersKey] = kNextWriters;
    ExpectHolds(path, expected, kUncommitted);
    EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"shared.dat"});
  }
}

// The same for an open that denies writing, which waits while another open
// rolls back a killed writer's journal: beside one stopped there, it is
// refused with a short write (-18) and changes nothing, the journal left
// for whoever goes on with it; once that one has, the open goes through.
TEST_F(SharedWritersTest, AnOpenThatDeniesWritingWaitsForAStoppedRollbackOnlySoLong) {
  testsupport::ScopedEnv heldNone("TESSMAR_TROMAK_HELD_KB", "0");
  constexpr Holds kHolds = Holds::kOpeningBesideAKilledWritersJournal;
  const std::string path = Path("shared.dat");
  const Records expected = MakeCommitted(path);
  LeaveAKilledWritersJournal(path);
  const std::vector<unsigned char> killedFile = Bytes(path), journal = Bytes(path + ".tmkjrn");
  StoppedHolder holder(path, kHolds);
  ASSERT_TRUE(holder.Stopped(kHolds));
  {
    CqTromakStatic denying;
    EXPECT_EQ(denying.Open(path.c_str(), 1, 2, nullptr, 1, 0, keyedfile::kDenyWrite, nullptr), 0);
    EXPECT_EQ(denying.ErrCode(-9999), keyedfile::kShortWrite);
  }
  EXPECT_TRUE(Bytes(path) == killedFile);
  EXPECT_TRUE(Bytes(path + ".tmkjrn") == journal);

  ASSERT_TRUE(holder.Continue()) << "the open waited until the stopped process went on";
  CqTromakStatic denying;
  EXPECT_EQ(denying.Open(path.c_str(), 1, 2, nullptr, 1, 0, keyedfile::kDenyWrite, nullptr), 1);
  EXPECT_EQ(denying.Close(), 1);
  ExpectHolds(path, expected, kUncommitted);
}

// An open that another open's share refuses, or whose own share refuses
// another's use, fails with the share status (13) and leaves the file as it
// was, byte for byte: an open as new does not cut the file first.
TEST_F(SharedWritersTest, AnOpenThatASharesRefusesChangesNothing) {
  const std::string path = Path("held.dat");
  MakeCommitted(path);
  const std::vector<unsigned char> committed = Bytes(path);
  CqFileLayout layout = IntKeys();
  struct Holder {
    int access, share;
  };
  for (const Holder holder : {Holder{2, keyedfile::kDenyReadWrite},
                              Holder{0, keyedfile::kDenyWrite}, Holder{2, keyedfile::kDenyNone}}) {
    SCOPED_TRACE(testing::Message()
                 << "held with access " << holder.access << ", share " << holder.share);
    CqTromakStatic held;
    ASSERT_EQ(held.Open(path.c_str(), 1, 2, nullptr, 1, holder.access, holder.share, nullptr), 1);
    for (int mode : {1, 2, 4}) {
      SCOPED_TRACE(testing::Message() << "opened with mode " << mode);
      // A share that the holder's use refuses (deny read and write) or one
      // that refuses the holder's.
      CqTromakStatic other;
      const int share = holder.share == keyedfile::kDenyNone ? keyedfile::kDenyReadWrite : -1;
      EXPECT_EQ(other.Open(path.c_str(), 1, 2, nullptr, mode, 2, share, &layout), 0);
      EXPECT_EQ(other.ErrCode(-9999), 13);
      CqDirectFileStatic word;
      EXPECT_EQ(word.OpenDF(path.c_str(), 1, nullptr, mode, 2, share), 0);
      EXPECT_EQ(word.ErrCode(-9999), 13);
      EXPECT_TRUE(Bytes(path) == committed);
    }
    ASSERT_EQ(held.Close(), 1);
    EXPECT_TRUE(Bytes(path) == committed);
  }
}

// A file made under a unique name: between its making and its share locks,
// a user opens that name as new and keeps it open. The unique open passes
// over the name and the user's file stays, whole.
TEST_F(SharedWritersTest, AFileMadeUnderAUniqueNameIsNeverRemovedUnderAnotherOpen) {
  const std::string users = Path("TMPA.DAT");
  CqFileLayout layout = IntKeys();
  CqTromakStatic user, unique;
  int userOpened = -1;
  {
    HookIo hook;
    hook.created = [&](const std::string& path) {
      if (userOpened < 0 && EndsWith(path, "/TMPA.DAT"))
        userOpened = user.Open(users.c_str(), 1, 2, nullptr, 2, 2, -1, &layout);
    };
    ASSERT_EQ(unique.Open(Path("TMP#.DAT").c_str(), 1, 2, nullptr, 8, 2, -1, &layout), 1);
  }
  ASSERT_EQ(userOpened, 1);
  EXPECT_TRUE(EndsWith(unique.GetFileName(), "TMPB.DAT")) << unique.GetFileName();
  ASSERT_EQ(user.Write(0, &kNextWritersKey, &kNextWriters, 4), 1);
  EXPECT_EQ(user.Close(), 1);
  EXPECT_EQ(unique.Close(), 1);
  EXPECT_TRUE(ReadAll(users) == (Records{{kNextWritersKey, kNextWriters}}));
  EXPECT_EQ(Files(dir.Path()), std::vector<std::string>{"TMPA.DAT"});
}

}  // namespace
