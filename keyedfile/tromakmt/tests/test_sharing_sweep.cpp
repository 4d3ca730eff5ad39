// A sweep of one file that two or three opens share: in this process and in
// child processes driven step by step over pipes, a keyed file or a plain
// word file, deny none and deny write, readers and writers. Each seed draws
// a schedule: which open takes the next step (an open, by the file's name or
// through a symbolic link to it from another folder, a read, a write, a
// keyed insert, rewrite or deletion, a flush, an emptying, a close or a
// compaction), and, at every call of the file seam that a step makes (a
// write, a sync, a cut, a removal, a rename, a file made, an open between
// its open(2) and its share locks, an open about to take the journal's
// lock), whether the step goes on, whether other opens take steps first,
// whether a sync fails, or whether the child is killed there. A child is
// also killed between its steps. An open that would wait for the journal's
// lock while another open, stopped at a seam call, holds it for a moment
// goes on only once that open has let it go. The schedule leans towards the
// moments where opens meet: a compaction while another open is on its way
// in, a writer's flush while another open waits inside its open or stands
// at the journal's lock, a compaction or an emptying beside a killed
// writer's journal, a flush right after an emptying or a failed flush.
// A model of the committed file is the oracle. After every step a copy of
// the file and its journal, opened as the next user of a crashed system
// would open it (the journal rolled back), must pass the check and hold the
// last commit, or what a commit then running, killed, or reporting a
// failure may have left. A commit reported as done holds every change that
// its open reported as made since its last commit, on top of the last
// commit, and nothing that another open has not committed. A writer that no
// other writer, kill or failed sync of its own has met since it opened
// never has a change refused, and an open is refused only by a share that
// refuses it or a journal that a failing disk keeps. In the end the file,
// opened as the next user opens it, holds the last commit, with no journal
// left; a keyed file is compacted once more, which takes over what killed
// compactions left, and nothing but the file is left in its folder, nothing
// but the link, still a link, in the link's.
// A second run of seeds does the same on a file system that keeps whole
// seconds and no birth times.
// TESSMAR_KEYED_SHARING_SEEDS sets how many seeds run (1 .. n), and
// TESSMAR_KEYED_SHARING_WHOLE_SECOND_SEEDS how many of them run again in
// whole seconds; TESSMAR_KEYED_SHARING_SEED=n runs seed n alone in each and
// prints its steps.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <keyedfile/testing/keyed_model.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <testsupport/scoped_env.h>
#include <vector>

#include "Heading.h"
#include "Library.h"
#include "Stream.h"
#include "fault_io.h"
#include "keyed_fixture.h"

namespace {

using keyedfile::model::CompareFile;
using keyedfile::model::Content;
using keyedfile::model::Entry;
using keyedfile::model::Key;
using keyedfile::model::RecordBytes;

constexpr const char* kSeedsSetting = "TESSMAR_KEYED_SHARING_SEEDS";
constexpr const char* kWholeSecondSeedsSetting = "TESSMAR_KEYED_SHARING_WHOLE_SECOND_SEEDS";
constexpr const char* kSeedSetting = "TESSMAR_KEYED_SHARING_SEED";
constexpr int kDefaultSeeds = 800;
constexpr int kDefaultWholeSecondSeeds = 200;
// Steps a seed's schedule takes at its top; steps taken while an open in
// this process waits at a seam call come on top of them, up to the most.
constexpr int kTopSteps = 60;
constexpr int kMostSteps = 160;
// How deep steps nest inside opens of this process that wait at a seam call.
constexpr int kDeepestNesting = 2;
// Failures reported in full; the rest by their seeds.
constexpr int kFailuresShown = 6;
// Steps before a failure that its report repeats.
constexpr std::size_t kTraceShown = 24;
// Records that differ from the model that a failure names.
constexpr int kDifferencesShown = 4;

constexpr const char* kFileName = "SHARED.DAT";
// A symbolic link to the file, in a folder beside the file's, and what it
// holds.
constexpr const char* kLinkName = "LINKED.DAT";
constexpr const char* kLinkTarget = "../work/SHARED.DAT";
constexpr const char* kJournalTail = ".tmkjrn";
constexpr int kRegister = 0;
constexpr int kRecordBytes = 8;
constexpr int kKeysPerBlock = 8;
constexpr int32_t kKeyStep = 10;
constexpr int kFewestKeys = 200;
constexpr int kMoreKeys = 150;
constexpr long kWordFileBytes = 8192;
constexpr long kMoreWordFileKilobytes = 8;
constexpr long kKilobyte = 1024;
constexpr int kLongestRead = 256;
constexpr int kLongestShortWrite = 200;
constexpr int kLongestLongWrite = 3000;
constexpr int kWhereBytes = 160;
// Changed blocks held back from the file (TESSMAR_TROMAK_HELD_KB): none or
// a few, so that they reach the file, under the journal, in the middle of
// a transaction.
constexpr const char* kNoneHeldKilobytes = "0";
constexpr const char* kFewHeldKilobytes = "4";

// The open arguments.
constexpr int kByName = 1;
constexpr int kKindKeyed = 2;
constexpr int kModeOld = 1;
constexpr int kModeNew = 2;
constexpr int kAccessWrite = 2;
constexpr int kAccessRead = 0;
constexpr int kDefaultShare = -1;
constexpr int kShareRefused = 13;  // EACCES
// A byte of the model that no step wrote: a gap that a write past the end
// left, which the file may fill with anything.
constexpr int kAnyByte = -1;

// Chances of the schedule, per thousand.
constexpr uint32_t kPerMille = 1000;
// A seed's file and opens.
constexpr uint32_t kKeyedFiles = 700, kThreeOpens = 500, kWriters = 500, kSharesDenyNone = 700,
                   kChildren = 600, kNoneHeld = 500;
// An open opens the file through the link. (Drawn from a generator of its
// own, so that the schedules of the seeds stay as they were before opens
// through the link came in: such an open makes the same calls of the seam.)
constexpr uint32_t kThroughLink = 333;
// A keyed write rewrites a live key (else a key of any); a read takes a key
// the open wrote itself; a word-file write is long, an append.
constexpr uint32_t kRewrites = 500, kOwnKeyReads = 333, kLongWrites = 250, kAppends = 400;
// At a seam call: a kill, a failed sync, other opens' steps first.
constexpr uint32_t kKillInCommit = 60, kKillElsewhere = 15;
constexpr uint32_t kFailSyncInCommit = 100, kFailSyncElsewhere = 30;
constexpr uint32_t kWaitAtOpened = 600, kWaitAtJournalLock = 700, kWaitInOpen = 400,
                   kWaitInOpenPastJournalLock = 700, kWaitElsewhere = 80;
// Steps that others take while an open of this process waits: 1 .. this.
constexpr uint32_t kMostStepsWhileWaiting = 3;

// Weights of the next step.
constexpr uint32_t kOpenWeight = 5, kReaderReadWeight = 12, kReadWeight = 6, kCloseWeight = 3,
                   kReaderCloseWeight = 5, kWriteWeight = 14, kFlushWeight = 6, kDeleteWeight = 3,
                   kCompactWeight = 1, kEmptyWeight = 3;
constexpr uint32_t kGoOnWeight = 8, kKillWaitingWeight = 3, kKillIdleWeight = 2;
// The leans: while another open waits inside its open, writers write and
// flush this many times as often, and flush more yet while a reader's open
// has come to the journal's lock; an open flushes soon after it emptied
// the file or after a failed flush; while another open stands between
// open(2) and its locks, the others close and compact; beside a killed
// writer's journal, an open alone with no changes compacts and an open
// empties; beside a journal, a reader opens.
constexpr uint32_t kLeanWhileOpening = 4;
constexpr uint32_t kFlushAfterEmptying = 40, kFlushAfterFailure = 18, kFlushWhileReaderLocks = 24;
constexpr uint32_t kCloseBesideUnlockedOpen = 9, kCompactBesideUnlockedOpen = 20;
constexpr uint32_t kCompactBesideDeadJournal = 8, kEmptyBesideDeadJournal = 40;
constexpr uint32_t kReaderOpenBesideJournal = 15;

// Where a step may stop while other opens take steps.
enum class Point : int32_t {
  kOpened,             // an open has its descriptor, not yet its share locks
  kLockingJournal,     // an open is about to take the journal's lock, if it is free
  kWaitingForJournal,  // an open is about to take it, waiting while another holds it
  kMade,               // a file made
  kWrite,
  kSync,
  kCut,
  kRemoval,
  kRename,
};

std::string PointText(Point point, const std::string& where) {
  switch (point) {
    case Point::kOpened:
      return "the open of " + where + " between open(2) and its share locks";
    case Point::kLockingJournal:
      return "the taking of the lock of " + where + "'s journal";
    case Point::kWaitingForJournal:
      return "the wait for the lock of " + where + "'s journal";
    case Point::kMade:
      return "the making of " + where;
    case Point::kWrite:
      return "a write to " + where;
    case Point::kSync:
      return "a sync of " + where;
    case Point::kCut:
      return "a cut of " + where;
    case Point::kRemoval:
      return "the removal of " + where;
    default:
      return "the rename of " + where;
  }
}

enum class Answer : int32_t { kGoOn, kFail };

// The sweep's file seam: each call is first put to ask, which may let other
// opens take steps, kill the process, or answer that the call fails (EIO),
// having done nothing. Nothing is synced: a kill loses nothing the system
// holds, and the sweep makes no power failure. Times are answered as the
// seed's file system keeps them.
class SweepIo : public TimesIo {
 public:
  using Ask = std::function<Answer(Point, const std::string&)>;
  SweepIo(const std::string& folder, FileTimes times, Ask ask)
      : TimesIo(times), m_folder(folder), m_ask(std::move(ask)) {
    m_previous = keyedfile::SetFileIo(this);
  }
  ~SweepIo() override { keyedfile::SetFileIo(m_previous); }
  SweepIo(const SweepIo&) = delete;
  SweepIo& operator=(const SweepIo&) = delete;

  int64_t WriteParts(int fd, const struct iovec* parts, int count, int64_t offset) override {
    if (FailsAt(Point::kWrite, PathOf(fd))) return -1;
    return FileIo::WriteParts(fd, parts, count, offset);
  }
  int Sync(int fd) override { return FailsAt(Point::kSync, PathOf(fd)) ? -1 : 0; }
  int Truncate(int fd, int64_t size) override {
    if (FailsAt(Point::kCut, PathOf(fd))) return -1;
    return FileIo::Truncate(fd, size);
  }
  int Remove(const std::string& path) override {
    if (FailsAt(Point::kRemoval, path)) return -1;
    return FileIo::Remove(path);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (FailsAt(Point::kRename, from + " to " + to)) return -1;
    return FileIo::Rename(from, to);
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    if (FailsAt(Point::kRename, from + " to " + to)) return -1;
    return FileIo::RenameNoReplace(from, to);
  }
  void Created(const std::string& path) override { FailsAt(Point::kMade, path); }
  void Opened(const std::string& path) override { FailsAt(Point::kOpened, path); }
  void LockingJournal(int fd, bool waits) override {
    FailsAt(waits ? Point::kWaitingForJournal : Point::kLockingJournal, PathOf(fd));
  }

 private:
  bool FailsAt(Point point, std::string name) {
    for (std::size_t at; (at = name.find(m_folder + "/")) != std::string::npos;)
      name.erase(at, m_folder.size() + 1);
    if (name == m_folder) name = "the folder";
    if (m_ask(point, name) != Answer::kFail) return false;
    errno = EIO;
    return true;
  }

  std::string m_folder;
  Ask m_ask;
  keyedfile::FileIo* m_previous = nullptr;
};

enum class Op : int32_t { kOpen, kClose, kRead, kWrite, kDelete, kFlush, kEmpty, kCompact };

const char* Name(Op op) {
  static const char* const kNames[] = {"Open",   "Close", "Read",  "Write",
                                       "Delete", "Flush", "Empty", "Compact"};
  return kNames[static_cast<int>(op)];
}

bool Commits(Op op) { return op == Op::kFlush || op == Op::kClose || op == Op::kCompact; }

// A step for an open: keyed steps name a key (and a write's record value),
// word-file steps a stretch (and the seed of a write's bytes).
struct Command {
  Op op = Op::kOpen;
  int32_t key = 0;
  int32_t value = 0;
  int32_t length = 0;
  int64_t offset = 0;
  uint32_t seed = 0;
};

// What a step's call gave: its result, the status left, whether the object
// still has its file, and the bytes a read delivered.
struct Outcome {
  long result = 0;
  int status = 0;
  bool open = false;
  std::vector<unsigned char> bytes;
};

// What a child says on its pipe: that it stands at a point and waits for
// the answer, or that its step is done.
struct Message {
  int32_t done = 0;
  Point point = Point::kWrite;
  int32_t result = 0;
  int32_t status = 0;
  int32_t open = 0;
  int32_t length = 0;
  unsigned char bytes[kLongestRead] = {};
  char where[kWhereBytes] = {};
};
static_assert(sizeof(Message) <= PIPE_BUF, "a message must reach the pipe in one piece");

bool ReadWhole(int fd, void* data, std::size_t count) {
  auto* at = static_cast<char*>(data);
  while (count > 0) {
    const ssize_t n = ::read(fd, at, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteWhole(int fd, const void* data, std::size_t count) {
  const auto* at = static_cast<const char*>(data);
  while (count > 0) {
    const ssize_t n = ::write(fd, at, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

enum class FileKind { kKeyed, kWord };

// The fixture's file helpers, for the sweep's own classes.
struct Folders : KeyedTest {
  using KeyedTest::Bytes;
  using KeyedTest::Files;
};

// How an open takes the file.
struct Spec {
  bool writer = true;
  int share = keyedfile::kDenyNone;
  bool child = false;
  bool throughLink = false;
};

// The word file's cache of an open: buffer count and bytes per buffer.
struct CacheSize {
  int buffers;
  long bytes;
};

std::unique_ptr<CqDirectFileStatic> MakeObject(FileKind kind, CacheSize cache) {
  std::unique_ptr<CqDirectFileStatic> object;
  if (kind == FileKind::kKeyed)
    object = std::make_unique<CqTromakStatic>();
  else
    object = std::make_unique<CqDirectFileStatic>();
  object->SetBufferSize(cache.buffers, cache.bytes);
  // A word file holds exactly the bytes written, so that the model knows
  // its length.
  if (kind == FileKind::kWord) object->UseExactSize(1);
  return object;
}

std::vector<unsigned char> Record(int32_t key, int32_t value) {
  std::vector<unsigned char> record(kRecordBytes);
  keyedfile::StoreWord(record.data(), key);
  keyedfile::StoreWord(record.data() + 4, value);
  return record;
}

std::vector<unsigned char> WrittenBytes(uint32_t seed, int32_t length) {
  std::vector<unsigned char> bytes = RecordBytes(seed, length);
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

// Does command on the open's object.
Outcome Perform(CqDirectFileStatic& file, FileKind kind, const Spec& spec, const Command& c,
                const std::string& path) {
  auto* keyed = dynamic_cast<CqTromakStatic*>(&file);
  Outcome out;
  const int access = spec.writer ? kAccessWrite : kAccessRead;
  switch (c.op) {
    case Op::kOpen:
      out.result = kind == FileKind::kKeyed
                       ? keyed->Open(path.c_str(), kByName, kKindKeyed, nullptr, kModeOld, access,
                                     spec.share, nullptr)
                       : file.OpenDF(path.c_str(), kByName, nullptr, kModeOld, access, spec.share);
      break;
    case Op::kClose:
      out.result = file.Close();
      break;
    case Op::kFlush:
      out.result = file.Flush();
      break;
    case Op::kEmpty:
      out.result = file.Empty();
      break;
    case Op::kCompact:
      out.result = keyed->Compact();
      break;
    case Op::kDelete:
      out.result = keyed->Delete(kRegister, &c.key);
      break;
    case Op::kWrite:
      if (kind == FileKind::kKeyed) {
        const std::vector<unsigned char> record = Record(c.key, c.value);
        out.result = keyed->Write(kRegister, &c.key, record.data(), kRecordBytes);
      } else {
        const std::vector<unsigned char> bytes = WrittenBytes(c.seed, c.length);
        out.result = file.Write(bytes.data(), static_cast<long>(c.offset), c.length);
      }
      break;
    case Op::kRead:
      if (kind == FileKind::kKeyed) {
        out.bytes.resize(kRecordBytes);
        out.result = keyed->Get(kRegister, &c.key, out.bytes.data());
      } else {
        out.bytes.resize(static_cast<std::size_t>(c.length));
        out.result = file.Read(out.bytes.data(), static_cast<long>(c.offset), c.length);
      }
      break;
  }
  out.status = file.ErrCode(-9999);
  out.open = file.IsOpen() != nullptr;
  return out;
}

// Closes every descriptor the child took over from the parent but its two
// pipe ends: the parent's opens of the file keep their locks only while
// their descriptions are open, and a child must not hold them.
void CloseInherited(int keepIn, int keepOut) {
  std::vector<int> inherited;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
      const int fd = std::atoi(e->d_name);
      if (e->d_name[0] != '.' && fd > 2 && fd != own && fd != keepIn && fd != keepOut)
        inherited.push_back(fd);
    }
    ::closedir(d);
  }
  for (int fd : inherited) ::close(fd);
}

// A child: does the commands it reads one after another, telling the parent
// of every seam call and waiting for its answer. It never returns: it is
// killed, or ends when its command pipe closes.
[[noreturn]] void Child(FileKind kind, const Spec& spec, CacheSize cache, FileTimes times,
                        const std::string& folder, const std::string& path, int commands,
                        int messages) {
  CloseInherited(commands, messages);
  SweepIo io(folder, times, [&](Point point, const std::string& where) {
    Message m;
    m.point = point;
    std::snprintf(m.where, sizeof m.where, "%s", where.c_str());
    Answer answer = Answer::kGoOn;
    if (!WriteWhole(messages, &m, sizeof m) || !ReadWhole(commands, &answer, sizeof answer))
      _exit(2);
    return answer;
  });
  std::unique_ptr<CqDirectFileStatic> object = MakeObject(kind, cache);
  for (;;) {
    Command c;
    if (!ReadWhole(commands, &c, sizeof c)) _exit(0);
    const Outcome out = Perform(*object, kind, spec, c, path);
    Message m;
    m.done = 1;
    m.result = static_cast<int32_t>(out.result);
    m.status = out.status;
    m.open = out.open ? 1 : 0;
    m.length = static_cast<int32_t>(std::min<std::size_t>(out.bytes.size(), kLongestRead));
    std::copy_n(out.bytes.begin(), m.length, m.bytes);
    if (!WriteWhole(messages, &m, sizeof m)) _exit(2);
  }
}

// A change an open reported as made: a keyed record written or marked
// deleted, bytes written at an offset, or the file emptied.
struct Change {
  enum Kind { kPut, kMark, kBytes, kEmpty } kind = kPut;
  Key key;
  std::vector<unsigned char> bytes;
  int64_t offset = 0;
};

// What the file holds, as the model knows it: a keyed file's records, or a
// word file's bytes (kAnyByte where a gap may hold anything).
struct State {
  Content keyed{{keyedfile::kKeyInt}};
  std::vector<int> bytes;
};

State Applied(const State& base, const std::vector<Change>& changes) {
  State state = base;
  for (const Change& change : changes) {
    switch (change.kind) {
      case Change::kPut:
        state.keyed[kRegister][change.key] = Entry{change.bytes, false};
        break;
      case Change::kMark: {
        auto it = state.keyed[kRegister].find(change.key);
        if (it != state.keyed[kRegister].end()) it->second.deleted = true;
        break;
      }
      case Change::kBytes: {
        const auto offset = static_cast<std::size_t>(change.offset);
        if (offset > state.bytes.size()) state.bytes.resize(offset, kAnyByte);
        if (offset + change.bytes.size() > state.bytes.size())
          state.bytes.resize(offset + change.bytes.size());
        std::copy(change.bytes.begin(), change.bytes.end(), state.bytes.begin() + change.offset);
        break;
      }
      case Change::kEmpty:
        state.bytes.clear();
        break;
    }
  }
  return state;
}

State Rebuilt(State state) {
  state.keyed.DropDeleted();
  return state;
}

// Where the word file's bytes first differ from a state's, or -1.
long FirstDifference(const std::vector<unsigned char>& found, const std::vector<int>& bytes) {
  const std::size_t common = std::min(found.size(), bytes.size());
  for (std::size_t i = 0; i < common; ++i)
    if (bytes[i] != kAnyByte && bytes[i] != found[i]) return static_cast<long>(i);
  return found.size() == bytes.size() ? -1 : static_cast<long>(common);
}

// One open of the file, in this process or in a child.
struct Actor {
  char name = 'A';
  Spec spec;
  std::unique_ptr<CqDirectFileStatic> object;  // the open in this process
  pid_t pid = -1;
  int commands = -1, messages = -1;
  bool open = false;
  // The step under way: the child waits at a point for its answer (parked),
  // or the open in this process waits at one while other opens take steps
  // (paused), or its call runs on the stack.
  std::optional<Command> running;
  bool parked = false, paused = false;
  Point at = Point::kWrite;
  // Its step came to the taking of the journal's lock; and has gone on
  // past it since. For a moment: a take of an open that holds the lock only
  // for a moment, to roll back a journal whose writer is gone or to see that
  // there is none, not the beginning of its own changes.
  bool lockAsked = false, lockTaken = false, forAMoment = false;
  std::vector<Change> pending;
  // A call of this open failed since it opened; and whether another writer,
  // a kill or a failed sync of its own could have been the cause.
  bool failed = false, excused = false;
  bool flushFailed = false;
  // Its transaction emptied the file beside a killed writer's journal; it
  // committed while a reader's open, having seen its journal, stood at the
  // journal's lock.
  bool emptiesBesideDeadJournal = false, committedBesideReader = false;
  // The commits made when its view of the file was taken (its open, its
  // last commit).
  int64_t viewCommits = 0;
  // Its transaction; and the transactions of others that had changes under
  // way when it read.
  int64_t transaction = 0;
  std::set<int64_t> readBeside;

  std::string Describe() const {
    std::string text(1, name);
    text += spec.child ? " (child, " : " (here, ";
    text += spec.writer ? "writer, " : "reader, ";
    text += spec.share == keyedfile::kDenyWrite ? "deny write" : "deny none";
    text += spec.throughLink ? ", through the link)" : ")";
    return text;
  }
  bool Busy() const { return running.has_value(); }
  bool Waits() const { return parked || paused; }
  // Its step may hold the journal's lock for a moment while it waits: any
  // open that would wait for the lock would wait for this step.
  bool MayHoldJournalForAMoment() const { return lockTaken && forAMoment; }
  // It waits where its step would wait for the journal's lock.
  bool WaitsForJournal() const { return Waits() && at == Point::kWaitingForJournal; }
};

// How often the schedule met the moments that the sweep is for, over every
// seed.
struct Reached {
  // Transactions rolled back after another open's commit; records added on
  // a view older than another open's commit; commits after a read beside
  // changes later rolled back.
  int staleRollbacks = 0, staleInserts = 0, dirtyCommits = 0;
  // Compactions while another open stood between open(2) and its locks;
  // compactions with no changes of their own beside a killed writer's
  // journal.
  int opensAcross = 0, compactsBeside = 0;
  // Changes, flushes and closes of a lone writer after it committed while
  // a reader's open, having seen its journal, stood at the journal's lock.
  int readersAcross = 0;
  // Flushes and closes of a word file emptied beside a killed writer's
  // journal.
  int emptiesBeside = 0;
  int kills = 0, failedSyncs = 0, waits = 0, steps = 0, checks = 0;
  // Reads of a reader that reported damage of a sound file.
  int readerDamage = 0;
};

// One seed's run.
class Sharing {
 public:
  Sharing(uint32_t seed, FileTimes times, const std::string& folder, const std::string& linkFolder,
          const std::string& checkFolder, bool verbose, Reached& reached)
      : m_seed(seed),
        m_random(seed),
        m_times(times),
        m_folder(folder),
        m_path(folder + "/" + kFileName),
        m_linkFolder(linkFolder),
        m_link(linkFolder + "/" + kLinkName),
        m_checkFolder(checkFolder),
        m_verbose(verbose),
        m_reached(reached) {}

  // Empty, or what went wrong first.
  std::string Run() {
    Setup();
    {
      testsupport::ScopedEnv held("TESSMAR_TROMAK_HELD_KB", m_heldKilobytes);
      SweepIo io(m_folder, m_times,
                 [this](Point point, const std::string& where) { return AtPoint(point, where); });
      for (auto& actor : m_actors)
        if (!actor.spec.child) actor.object = MakeObject(m_kind, m_cache);
      Trace("seed " + std::to_string(m_seed) + ": " + Layout());
      Check();
      Steps(kTopSteps);
      Finish();
      End();
    }
    return m_failure;
  }

 private:
  uint32_t Below(uint32_t bound) {
    return bound <= 1 ? 0 : std::uniform_int_distribution<uint32_t>(0, bound - 1)(m_random);
  }
  bool Chance(uint32_t perMille) { return Below(kPerMille) < perMille; }

  std::string Layout() const {
    std::string text = m_kind == FileKind::kKeyed ? "a keyed file" : "a word file";
    text += ", cache " + std::to_string(m_cache.buffers) + " x " + std::to_string(m_cache.bytes);
    text += ", held " + std::string(m_heldKilobytes) + " KB, times " + FileTimesText(m_times) +
            "; opens";
    for (const Actor& actor : m_actors) text += " " + actor.Describe();
    return text;
  }

  void Setup() {
    m_kind = Chance(kKeyedFiles) ? FileKind::kKeyed : FileKind::kWord;
    static const CacheSize kCaches[] = {{4, 2000}, {2, 4096}, {3, 2000}};
    m_cache = kCaches[Below(std::size(kCaches))];
    m_heldKilobytes = Chance(kNoneHeld) ? kNoneHeldKilobytes : kFewHeldKilobytes;
    const int count = Chance(kThreeOpens) ? 3 : 2;
    std::mt19937 names(~m_seed);
    for (int i = 0; i < count; ++i) {
      Actor actor;
      actor.name = static_cast<char>('A' + i);
      actor.spec.writer = i == 0 || Chance(kWriters);
      actor.spec.share = Chance(kSharesDenyNone) ? keyedfile::kDenyNone : keyedfile::kDenyWrite;
      actor.spec.child = Chance(kChildren);
      actor.spec.throughLink = names() % kPerMille < kThroughLink;
      m_actors.push_back(std::move(actor));
    }
    for (const std::string& folder : {m_folder, m_linkFolder})
      for (const std::string& name : Folders::Files(folder))
        std::filesystem::remove(folder + "/" + name);
    if (::symlink(kLinkTarget, m_link.c_str()) != 0) Fail("the link could not be made");
    if (m_kind == FileKind::kKeyed) {
      CqTromakStatic file;
      CqFileLayout layout;
      layout.SetRegister(kRegister, keyedfile::kKeyInt, 4, keyedfile::kFixedRecords, kRecordBytes);
      layout.SetKeysPrBlock(kRegister, kKeysPerBlock);
      bool made = file.Open(m_path.c_str(), kByName, kKindKeyed, nullptr, kModeNew, kAccessWrite,
                            kDefaultShare, &layout) == 1;
      const int keys = kFewestKeys + static_cast<int>(Below(kMoreKeys));
      for (int32_t i = 0; i < keys; ++i) {
        const int32_t key = i * kKeyStep;
        const std::vector<unsigned char> record = Record(key, 0);
        made = made && file.Write(kRegister, &key, record.data(), kRecordBytes) == 1;
        m_committed.keyed[kRegister][Key{key}] = Entry{record, false};
      }
      if (file.Close() != 1 || !made) Fail("the keyed file could not be made");
      m_keySpace = static_cast<uint32_t>(2 * keys * kKeyStep);
    } else {
      const long length =
          kWordFileBytes + kKilobyte * static_cast<long>(Below(kMoreWordFileKilobytes));
      std::vector<unsigned char> bytes = WrittenBytes(m_seed, static_cast<int32_t>(length));
      CqDirectFileStatic file;
      const bool made = file.OpenDF(m_path.c_str(), kByName, nullptr, kModeNew, kAccessWrite,
                                    kDefaultShare) == 1 &&
                        file.Write(bytes.data(), 0L, length) == 1;
      if (file.Close() != 1 || !made) Fail("the word file could not be made");
      m_committed.bytes.assign(bytes.begin(), bytes.end());
    }
  }

  void Trace(const std::string& text) {
    const std::string line = std::string(2 * static_cast<std::size_t>(m_depth), ' ') + text;
    m_trace.push_back(line);
    if (m_verbose) std::printf("  %s\n", line.c_str());
  }

  void Fail(const std::string& what) {
    if (!m_failure.empty()) return;
    std::string text = "seed " + std::to_string(m_seed) + ", step " + std::to_string(m_step) +
                       ": " + what + "\n  (" + Layout() + ")\n  the steps up to it:";
    const std::size_t first = m_trace.size() > kTraceShown ? m_trace.size() - kTraceShown : 0;
    for (std::size_t i = first; i < m_trace.size(); ++i) text += "\n    " + m_trace[i];
    m_failure = text;
    if (m_verbose) std::printf("  FAILED: %s\n", what.c_str());
  }
  bool Failed() const { return !m_failure.empty(); }

  // ---- the schedule ----

  // Takes up to count steps; fewer when none can be taken or the run failed.
  void Steps(int count) {
    for (int i = 0; i < count && !Failed() && m_step < kMostSteps; ++i) {
      if (!OneStep()) return;
      Check();
    }
  }

  struct Choice {
    Actor* actor;
    enum Kind { kStep, kResume, kKill } kind;
    Op op;
    uint32_t weight;
  };

  bool AnyWaitsAt(Point point) const {
    for (const Actor& a : m_actors)
      if (a.Waits() && a.at == point) return true;
    return false;
  }
  // A reader's open stands at the journal's lock, having seen a journal
  // beside the file.
  bool ReaderAtJournalLock() const {
    for (const Actor& a : m_actors)
      if (!a.spec.writer && a.Waits() && a.running && a.running->op == Op::kOpen &&
          (a.at == Point::kLockingJournal || a.at == Point::kWaitingForJournal))
        return true;
    return false;
  }
  bool AnyWaitsInOpen() const {
    for (const Actor& a : m_actors)
      if (a.Waits() && a.running && a.running->op == Op::kOpen && a.at != Point::kOpened)
        return true;
    return false;
  }
  bool OthersBusy(const Actor& me) const {
    for (const Actor& a : m_actors)
      if (&a != &me && a.Busy()) return true;
    return false;
  }
  bool OthersOpen(const Actor& me) const {
    for (const Actor& a : m_actors)
      if (&a != &me && (a.open || a.Busy())) return true;
    return false;
  }
  bool JournalBeside() const { return Exists(m_path + kJournalTail); }
  // Whether an open holds the journal's lock now: an open that waits for it
  // would wait until its holder, stopped at a seam call, goes on.
  bool JournalLocked() const {
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = keyedfile::OthersHoldJournal(fd);
    ::close(fd);
    return locked;
  }
  // An open of this process stops at a seam call while it may hold the
  // journal's lock for a moment: no open of this process takes a step then,
  // since one that came to wait for the lock would wait on the same stack as
  // its holder, for good.
  bool HereHoldsJournal() const {
    for (const Actor& a : m_actors)
      if (a.paused && a.MayHoldJournalForAMoment()) return true;
    return false;
  }
  // Whether the waiting step of a may go on now.
  bool MayGoOn(const Actor& a) const { return !a.WaitsForJournal() || !JournalLocked(); }
  // A journal lies beside the file that, as far as the sweep can tell, a
  // killed writer left: a writer was killed since a check last found none,
  // and no other open that lives has changes under way or a failed
  // transaction, whose journal it could be.
  bool DeadJournal(const Actor& me) const {
    if (!m_deadJournal || !JournalBeside()) return false;
    for (const Actor& a : m_actors)
      if (&a != &me && a.spec.writer && (a.open || a.Busy()) && (!a.pending.empty() || a.failed))
        return false;
    return true;
  }
  static bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }

  void AddSteps(std::vector<Choice>& choices, Actor& a) {
    auto add = [&](Op op, uint32_t weight) { choices.push_back({&a, Choice::kStep, op, weight}); };
    if (!a.open) {
      add(Op::kOpen, !a.spec.writer && JournalBeside() ? kReaderOpenBesideJournal : kOpenWeight);
      return;
    }
    const bool unlocked = AnyWaitsAt(Point::kOpened);
    if (m_kind == FileKind::kKeyed) {
      uint32_t compact = kCompactWeight;
      if (unlocked)
        compact = kCompactBesideUnlockedOpen;
      else if (!OthersOpen(a) && a.pending.empty() && DeadJournal(a))
        compact = kCompactBesideDeadJournal;
      add(Op::kCompact, compact);
    }
    if (!a.spec.writer) {
      add(Op::kRead, kReaderReadWeight);
      add(Op::kClose, kReaderCloseWeight);
      return;
    }
    const uint32_t lean = AnyWaitsInOpen() ? kLeanWhileOpening : 1;
    const bool emptied = !a.pending.empty() && a.pending.back().kind == Change::kEmpty;
    add(Op::kWrite, kWriteWeight * lean);
    add(Op::kRead, kReadWeight);
    add(Op::kFlush, lean * (ReaderAtJournalLock() ? kFlushWhileReaderLocks
                            : emptied             ? kFlushAfterEmptying
                            : a.flushFailed       ? kFlushAfterFailure
                                                  : kFlushWeight));
    add(Op::kClose, unlocked ? kCloseBesideUnlockedOpen : kCloseWeight);
    if (m_kind == FileKind::kKeyed) {
      add(Op::kDelete, kDeleteWeight);
    } else {
      add(Op::kEmpty, DeadJournal(a) ? kEmptyBesideDeadJournal : kEmptyWeight);
    }
  }

  bool OneStep() {
    std::vector<Choice> choices;
    const bool hereHolds = HereHoldsJournal();
    for (Actor& a : m_actors) {
      if (a.paused) continue;  // its call waits on the stack below
      if (a.parked) {
        if (MayGoOn(a)) choices.push_back({&a, Choice::kResume, Op::kOpen, kGoOnWeight});
        choices.push_back({&a, Choice::kKill, Op::kOpen, kKillWaitingWeight});
        continue;
      }
      if (a.Busy()) continue;
      if (hereHolds && !a.spec.child) continue;
      AddSteps(choices, a);
      if (a.spec.child && a.open)
        choices.push_back({&a, Choice::kKill, Op::kOpen, kKillIdleWeight});
    }
    uint32_t total = 0;
    for (const Choice& c : choices) total += c.weight;
    if (total == 0) return false;
    uint32_t pick = Below(total);
    const Choice* chosen = &choices.front();
    for (const Choice& c : choices) {
      if (pick < c.weight) {
        chosen = &c;
        break;
      }
      pick -= c.weight;
    }
    ++m_step;
    ++m_reached.steps;
    Actor& a = *chosen->actor;
    switch (chosen->kind) {
      case Choice::kResume:
        Trace(std::string(1, a.name) + " goes on");
        Continue(a, Answer::kGoOn);
        break;
      case Choice::kKill:
        Trace(std::string(1, a.name) + " is killed" + (a.parked ? " there" : " between its steps"));
        Kill(a);
        break;
      default:
        Start(a, MakeCommand(a, chosen->op));
    }
    return true;
  }

  // The model's view of an open: the last commit with its own changes.
  State View(const Actor& a) const { return Applied(m_committed, a.pending); }

  Command MakeCommand(Actor& a, Op op) {
    Command c;
    c.op = op;
    if (op == Op::kOpen || op == Op::kClose || op == Op::kFlush || op == Op::kEmpty ||
        op == Op::kCompact)
      return c;
    const State view = View(a);
    if (m_kind == FileKind::kKeyed) {
      std::vector<int32_t> live;
      for (const auto& [key, entry] : view.keyed[kRegister])
        if (!entry.deleted) live.push_back(key[0]);
      auto liveKey = [&] {
        return live.empty() ? static_cast<int32_t>(Below(m_keySpace))
                            : live[Below(static_cast<uint32_t>(live.size()))];
      };
      std::vector<int32_t> own;
      for (const Change& change : a.pending)
        if (change.kind == Change::kPut) own.push_back(change.key[0]);
      if (op == Op::kWrite) {
        c.key = Chance(kRewrites) ? liveKey() : static_cast<int32_t>(Below(m_keySpace));
        c.value = ++m_values;
      } else if (op == Op::kDelete) {
        c.key = liveKey();
      } else if (!own.empty() && Chance(kOwnKeyReads)) {
        c.key = own[Below(static_cast<uint32_t>(own.size()))];
      } else {
        c.key = Chance(kRewrites) ? liveKey() : static_cast<int32_t>(Below(m_keySpace));
      }
      return c;
    }
    const auto size = static_cast<uint32_t>(view.bytes.size());
    if (op == Op::kWrite) {
      c.length = 1 + static_cast<int32_t>(
                         Below(Chance(kLongWrites) ? kLongestLongWrite : kLongestShortWrite));
      c.offset = size == 0 || Chance(kAppends) ? size : Below(size);
      c.seed = static_cast<uint32_t>(++m_values);
    } else {
      c.offset = size == 0 ? 0 : Below(size);
      c.length = 1 + static_cast<int32_t>(Below(kLongestRead));
    }
    return c;
  }

  std::string Describe(const Command& c) const {
    std::string text = Name(c.op);
    char args[96] = {};
    if (m_kind == FileKind::kKeyed && (c.op == Op::kRead || c.op == Op::kDelete))
      std::snprintf(args, sizeof args, " key %d", c.key);
    else if (m_kind == FileKind::kKeyed && c.op == Op::kWrite)
      std::snprintf(args, sizeof args, " key %d value %d", c.key, c.value);
    else if (c.op == Op::kRead || c.op == Op::kWrite)
      std::snprintf(args, sizeof args, " %d bytes at %lld", c.length,
                    static_cast<long long>(c.offset));
    return text + args;
  }

  // ---- running steps ----

  void Spawn(Actor& a) {
    int commands[2], messages[2];
    if (::pipe(commands) != 0 || ::pipe(messages) != 0) {
      Fail("no pipes for a child");
      return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(commands[1]);
      ::close(messages[0]);
      Child(m_kind, a.spec, m_cache, m_times, m_folder, NameOf(a), commands[0], messages[1]);
    }
    ::close(commands[0]);
    ::close(messages[1]);
    if (pid < 0) {
      ::close(commands[1]);
      ::close(messages[0]);
      Fail("no child process");
      return;
    }
    a.pid = pid;
    a.commands = commands[1];
    a.messages = messages[0];
  }

  void Reap(Actor& a) {
    if (a.pid > 0) {
      ::close(a.commands);
      ::close(a.messages);
      ::waitpid(a.pid, nullptr, 0);
    }
    a.pid = -1;
    a.commands = a.messages = -1;
  }

  void Start(Actor& a, const Command& c) {
    Trace(std::string(1, a.name) + ": " + Describe(c));
    if (DeadJournal(a)) {
      if (c.op == Op::kCompact && a.pending.empty()) ++m_reached.compactsBeside;
      if (c.op == Op::kEmpty) a.emptiesBesideDeadJournal = true;
    }
    if ((c.op == Op::kFlush || c.op == Op::kClose) && a.emptiesBesideDeadJournal && HasEmpty(a) &&
        !a.failed)
      ++m_reached.emptiesBeside;
    a.running = c;
    a.lockAsked = a.lockTaken = a.forAMoment = false;
    if (!a.spec.child) {
      m_here.push_back(&a);
      const Outcome out = Perform(*a.object, m_kind, a.spec, c, NameOf(a));
      m_here.pop_back();
      a.running.reset();
      Done(a, c, out);
      return;
    }
    if (a.pid < 0) Spawn(a);
    if (Failed()) return;
    if (!WriteWhole(a.commands, &c, sizeof c)) {
      Fail(std::string("child ") + a.name + " took no command");
      return;
    }
    Serve(a);
  }

  void Continue(Actor& a, Answer answer) {
    a.parked = false;
    if (!WriteWhole(a.commands, &answer, sizeof answer)) {
      Fail(std::string("child ") + a.name + " took no answer");
      return;
    }
    Serve(a);
  }

  // Reads a child's messages until its step is done, it parks or is killed.
  void Serve(Actor& a) {
    for (;;) {
      Message m;
      if (!ReadWhole(a.messages, &m, sizeof m)) {
        Fail(std::string("child ") + a.name + " ended in its step");
        return;
      }
      if (m.done) {
        Outcome out;
        out.result = m.result;
        out.status = m.status;
        out.open = m.open != 0;
        out.bytes.assign(m.bytes, m.bytes + m.length);
        const Command c = *a.running;
        a.running.reset();
        Done(a, c, out);
        return;
      }
      NotePoint(a, m.point);
      // The lock is held by an open stopped at a seam call: the child would
      // wait for it there, and so it waits here until the lock is free.
      const bool blocked = m.point == Point::kWaitingForJournal && JournalLocked();
      switch (blocked ? Blocked() : Decide(a, m.point, false)) {
        case Decision::kKill:
          Trace(std::string(1, a.name) + " is killed at " + PointText(m.point, m.where));
          Kill(a);
          return;
        case Decision::kWait:
          Trace(std::string(1, a.name) + " waits at " + PointText(m.point, m.where));
          ++m_reached.waits;
          a.parked = true;
          a.at = m.point;
          return;
        default: {
          const Answer answer = Failing(a, m.point, m.where) ? Answer::kFail : Answer::kGoOn;
          if (!WriteWhole(a.commands, &answer, sizeof answer)) {
            Fail(std::string("child ") + a.name + " took no answer");
            return;
          }
        }
      }
    }
  }

  void NotePoint(Actor& a, Point point) {
    a.lockTaken = a.lockTaken || a.lockAsked;
    if (point != Point::kLockingJournal && point != Point::kWaitingForJournal) return;
    a.lockAsked = true;
    // An open, or a compaction that only reads, takes the lock to roll back
    // a journal and lets it go; a change takes it, waiting, for its
    // transaction; any other take is for a moment too (a close).
    const Op op = a.running ? a.running->op : Op::kOpen;
    a.forAMoment = a.forAMoment || point == Point::kLockingJournal || op == Op::kOpen ||
                   (op == Op::kCompact && !a.spec.writer);
  }

  enum class Decision { kGoOn, kWait, kKill };

  // A child that would wait for the journal's lock while another open holds
  // it: it waits at the seam call, or is killed there.
  Decision Blocked() {
    if (Failed() || m_finishing || m_draining || !Chance(kKillElsewhere)) return Decision::kWait;
    return Decision::kKill;
  }

  Decision Decide(Actor& a, Point point, bool here) {
    if (Failed() || m_finishing || m_draining) return Decision::kGoOn;
    const bool committing = a.running && Commits(a.running->op);
    if (!here && Chance(committing ? kKillInCommit : kKillElsewhere)) return Decision::kKill;
    uint32_t wait = kWaitElsewhere;
    if (point == Point::kOpened)
      wait = kWaitAtOpened;
    else if (point == Point::kLockingJournal || point == Point::kWaitingForJournal)
      wait = kWaitAtJournalLock;
    else if (a.running && a.running->op == Op::kOpen)
      wait = a.lockTaken ? kWaitInOpenPastJournalLock : kWaitInOpen;
    if (here && m_depth >= kDeepestNesting) return Decision::kGoOn;
    if (Chance(wait)) return Decision::kWait;
    return Decision::kGoOn;
  }

  // Whether the seam call at point fails: syncs only, sometimes.
  bool Failing(Actor& a, Point point, const std::string& where) {
    if (point != Point::kSync || Failed() || m_finishing) return false;
    const bool committing = a.running && Commits(a.running->op);
    if (!Chance(committing ? kFailSyncInCommit : kFailSyncElsewhere)) return false;
    Trace(std::string(1, a.name) + ": " + PointText(point, where) + " fails (EIO)");
    ++m_reached.failedSyncs;
    a.excused = true;
    m_failedSyncs = true;
    return true;
  }

  // The seam's question in this process: the open whose call it is may let
  // others take steps first.
  Answer AtPoint(Point point, const std::string& where) {
    if (m_here.empty() || m_here.back() == nullptr) return Answer::kGoOn;
    Actor& a = *m_here.back();
    NotePoint(a, point);
    if (Decide(a, point, true) == Decision::kWait) {
      Trace(std::string(1, a.name) + " waits at " + PointText(point, where));
      ++m_reached.waits;
      a.paused = true;
      a.at = point;
      ++m_depth;
      Steps(1 + static_cast<int>(Below(kMostStepsWhileWaiting)));
      --m_depth;
      a.paused = false;
      Trace(std::string(1, a.name) + " goes on");
    }
    if (point == Point::kWaitingForJournal) FreeJournal(a);
    return Failing(a, point, where) ? Answer::kFail : Answer::kGoOn;
  }

  // The open of this process a is about to wait for the journal's lock,
  // which only a child stopped at a seam call can hold: no open of this
  // process that holds it waits below (none takes a step then). The
  // children that wait go on, one after another, until the lock is free.
  void FreeJournal(Actor& a) {
    m_draining = true;
    while (JournalLocked()) {
      Actor* holder = nullptr;
      for (Actor& c : m_actors)
        if (c.parked && !c.WaitsForJournal()) {
          holder = &c;
          break;
        }
      if (!holder) {
        // Nothing can free the lock: the wait would last for good, and the
        // sweep ends here rather than hang.
        Fail(std::string(1, a.name) + " would wait for the journal's lock, which no open that " +
             "goes on holds");
        std::fprintf(stderr, "%s\n", m_failure.c_str());
        std::abort();
      }
      Trace(std::string(1, holder->name) + " goes on before " + a.name);
      Continue(*holder, Answer::kGoOn);
      Check();
    }
    m_draining = false;
  }

  void Kill(Actor& a) {
    ++m_reached.kills;
    ::kill(a.pid, SIGKILL);
    Reap(a);
    const bool wasOpen = a.open || a.Busy();
    if (a.running && Commits(a.running->op)) AllowRunning(a, m_extras);
    if (a.spec.writer && wasOpen) {
      if (!a.pending.empty()) RolledBack(a);
      for (Actor& other : m_actors) other.excused = true;
      m_writersGone = true;
      m_deadJournal = m_deadJournal || JournalBeside();
    }
    a.running.reset();
    a.parked = false;
    a.open = false;
    a.pending.clear();
  }

  // ---- the model ----

  // A transaction of a ended without its commit.
  void RolledBack(Actor& a) {
    if (m_commits > a.viewCommits) ++m_reached.staleRollbacks;
    m_rolledBack.insert(a.transaction);
  }

  void NewTransaction(Actor& a) {
    a.emptiesBesideDeadJournal = false;
    a.transaction = ++m_transactions;
    a.readBeside.clear();
    a.viewCommits = m_commits;
  }

  // What a commit that a may have running (or killed, or failed) leaves.
  void AllowRunning(const Actor& a, std::vector<State>& states) const {
    states.push_back(View(a));
    if (a.running && a.running->op == Op::kCompact) states.push_back(Rebuilt(View(a)));
  }

  void Committed(Actor& a) {
    for (int64_t other : a.readBeside)
      if (m_rolledBack.count(other)) {
        ++m_reached.dirtyCommits;
        break;
      }
    Adopt(View(a));
    a.pending.clear();
    ++m_commits;
    NewTransaction(a);
  }

  // A call of a writer's transaction failed: only the first failure is
  // judged; the transaction may be dead after it.
  void Judge(Actor& a, Op op, const Outcome& out) {
    if (a.failed) return;
    a.failed = true;
    if (a.excused || WriterOnItsWayIn(a)) return;
    Fail(std::string(1, a.name) + "'s " + Name(op) + " was refused (status " +
         std::to_string(out.status) +
         ") though no other writer had the file since it opened, no journal of a writer that is "
         "gone was left to roll back and no sync of its own failed");
  }

  // Another writer's open under way past its share locks: it may hold the
  // file for a change of its own already (a keyed file's open rewrites a
  // word of it when its length is no whole number of kilobytes).
  bool WriterOnItsWayIn(const Actor& a) const {
    for (const Actor& b : m_actors)
      if (&b != &a && b.spec.writer && b.running && b.running->op == Op::kOpen &&
          !(b.Waits() && b.at == Point::kOpened))
        return true;
    return false;
  }

  // Another open that would refuse a's open by its share, or whose use a's
  // share refuses: open, or on its way with its locks (past open(2)), or
  // holding the file alone for a compaction.
  bool ShareConflict(const Actor& a) const {
    for (const Actor& b : m_actors) {
      if (&b == &a) continue;
      const bool opening = b.running && b.running->op == Op::kOpen;
      const bool holds = b.open || (opening && !(b.Waits() && b.at == Point::kOpened));
      if (!holds) continue;
      if (b.running && b.running->op == Op::kCompact) return true;
      if (a.spec.writer && b.spec.share == keyedfile::kDenyWrite) return true;
      if (a.spec.share == keyedfile::kDenyWrite && b.spec.writer) return true;
    }
    return false;
  }

  void Done(Actor& a, const Command& c, const Outcome& out) {
    Trace(std::string(1, a.name) + ": " + Describe(c) + " gave " + std::to_string(out.result) +
          (out.status != 0 ? " (status " + std::to_string(out.status) + ")" : ""));
    if (Failed()) return;
    const bool writer = a.spec.writer;
    if (writer && !a.excused && a.committedBesideReader && out.result == 1 && c.op != Op::kOpen &&
        c.op != Op::kRead && c.op != Op::kCompact) {
      ++m_reached.readersAcross;
      a.committedBesideReader = false;
    }
    switch (c.op) {
      case Op::kOpen:
        if (out.result == 1) {
          a.open = true;
          a.pending.clear();
          a.failed = a.flushFailed = a.committedBesideReader = false;
          NewTransaction(a);
          // The journal of a writer that is gone may still lie beside the
          // file, or be rolled back by another open under way, which holds
          // the journal's lock meanwhile.
          a.excused = writer && m_writersGone && (JournalBeside() || OthersBusy(a));
          if (writer) {
            for (Actor& other : m_actors) {
              if (&other == &a || !(other.open || other.Busy())) continue;
              if (other.spec.writer) a.excused = true;
              other.excused = true;
            }
          }
          return;
        }
        if (out.status == kShareRefused && !ShareConflict(a))
          Fail(std::string(1, a.name) + "'s open was refused (13) though no open held the file " +
               "in a share that refuses it");
        else if (out.status == keyedfile::kShortWrite && !m_failedSyncs && !m_writersGone)
          Fail(std::string(1, a.name) +
               "'s open was refused (-18) though no writer was gone and no sync failed that could "
               "keep a journal from being rolled back");
        else if (out.status != kShareRefused && out.status != keyedfile::kShortWrite)
          Fail(std::string(1, a.name) + "'s open failed with status " + std::to_string(out.status));
        return;
      case Op::kClose:
        if (writer) {
          if (out.result == 1) {
            Committed(a);
          } else {
            NoteFailedCommit(a);
            if (!a.pending.empty()) RolledBack(a);
            Judge(a, c.op, out);
            // A rollback that failed leaves the journal for the next open.
            m_writersGone = m_writersGone || JournalBeside();
          }
        }
        a.open = false;
        a.pending.clear();
        return;
      case Op::kFlush:
        if (!writer) return;
        if (out.result == 1) {
          Committed(a);
          a.committedBesideReader = ReaderAtJournalLock();
        } else {
          NoteFailedCommit(a);
          a.flushFailed = true;
          Judge(a, c.op, out);
        }
        break;
      case Op::kCompact:
        if (out.result == 1) {
          if (AnyWaitsAt(Point::kOpened)) ++m_reached.opensAcross;
          Committed(a);
          Adopt(Rebuilt(m_committed));
        } else if (out.status != kShareRefused) {
          // The flush before the rebuild may have committed the changes,
          // and the rebuilt file may be in place.
          m_extras.push_back(View(a));
          m_extras.push_back(Rebuilt(View(a)));
        }
        break;
      case Op::kWrite:
      case Op::kDelete:
      case Op::kEmpty:
        if (out.result == 1) {
          Accepted(a, c);
        } else if (!(c.op == Op::kDelete && out.status == keyedfile::kKeyNotFound)) {
          Judge(a, c.op, out);
        }
        break;
      case Op::kRead:
        Read(a, c, out);
        break;
    }
    if (a.open && !out.open) {
      // The object lost its file (a forced close): its changes are gone.
      Trace(std::string(1, a.name) + " lost its file");
      if (writer) {
        NoteFailedCommit(a);
        if (!a.pending.empty()) RolledBack(a);
        m_writersGone = m_writersGone || JournalBeside();
      }
      a.open = false;
      a.pending.clear();
    }
  }

  static bool HasEmpty(const Actor& a) {
    return std::any_of(a.pending.begin(), a.pending.end(),
                       [](const Change& c) { return c.kind == Change::kEmpty; });
  }

  void NoteFailedCommit(const Actor& a) { m_extras.push_back(View(a)); }

  // a's change went through, so a holds the file for its changes: another
  // open's changes are in the file as committed, since until they are
  // committed or rolled back that open holds the file. Its commit has let
  // the file go and only syncs the folder or looks for a journal at its
  // close still, or its call reported that the folder's sync failed once
  // the commit had let the file go. They are the last commit from now on,
  // whatever that open's calls report.
  void CommittedBeforeItsReport(const Actor& a) {
    for (Actor& other : m_actors) {
      if (&other == &a || other.pending.empty()) continue;
      Adopt(View(other));
      other.pending.clear();
      ++m_commits;
    }
  }

  void Accepted(Actor& a, const Command& c) {
    CommittedBeforeItsReport(a);
    Change change;
    if (m_kind == FileKind::kKeyed) {
      change.key = Key{c.key};
      if (c.op == Op::kDelete) {
        change.kind = Change::kMark;
      } else {
        change.kind = Change::kPut;
        change.bytes = Record(c.key, c.value);
        m_writes[c.value] = {a.name, m_step, a.transaction};
        if (View(a).keyed[kRegister].count(change.key) == 0 && m_commits > a.viewCommits)
          ++m_reached.staleInserts;
      }
    } else if (c.op == Op::kEmpty) {
      change.kind = Change::kEmpty;
    } else {
      change.kind = Change::kBytes;
      change.offset = c.offset;
      change.bytes = WrittenBytes(c.seed, c.length);
      if (c.offset >= static_cast<int64_t>(View(a).bytes.size()) && m_commits > a.viewCommits)
        ++m_reached.staleInserts;
    }
    a.pending.push_back(std::move(change));
  }

  void Read(Actor& a, const Command& c, const Outcome& out) {
    const bool found = m_kind == FileKind::kKeyed ? out.result > 0 : out.result == 1;
    if (found) {
      for (const Actor& other : m_actors)
        if (&other != &a && !other.pending.empty()) a.readBeside.insert(other.transaction);
    }
    if (m_kind == FileKind::kKeyed) {
      if (found || out.status == keyedfile::kKeyNotFound) return;
    } else if (found || out.status == keyedfile::kPastEnd || out.status == keyedfile::kOutside) {
      return;
    }
    if (a.spec.writer)
      Judge(a, c.op, out);
    else if (out.status == keyedfile::kDamaged)
      ++m_reached.readerDamage;
  }

  // ---- checks ----

  // The states the file may hold now.
  std::vector<State> Allowed() const {
    std::vector<State> states = {m_committed};
    states.insert(states.end(), m_extras.begin(), m_extras.end());
    for (const Actor& a : m_actors)
      if (a.running && Commits(a.running->op)) AllowRunning(a, states);
    return states;
  }

  // A copy of the file and its journal, opened as the next user of a
  // crashed system would open it, against the states it may hold.
  void Check() {
    if (Failed()) return;
    if (!JournalBeside()) m_deadJournal = false;
    ++m_reached.checks;
    namespace fs = std::filesystem;
    const std::string copy = m_checkFolder + "/" + kFileName;
    fs::remove(copy);
    fs::remove(copy + kJournalTail);
    std::error_code error;
    fs::copy_file(m_path, copy, error);
    if (error) {
      Fail("the file is gone");
      return;
    }
    if (JournalBeside()) fs::copy_file(m_path + kJournalTail, copy + kJournalTail, error);
    m_here.push_back(nullptr);
    std::string difference = Observe(copy, Allowed());
    m_here.pop_back();
    if (!difference.empty()) Fail(difference);
  }

  // Opens path (rolling its journal back), checks it and finds the state it
  // holds among states, which becomes the last commit. Empty, or what
  // differs.
  std::string Observe(const std::string& path, const std::vector<State>& states) {
    char text[256];
    if (m_kind == FileKind::kKeyed) {
      CqTromakStatic file;
      if (file.Open(path.c_str(), kByName, kKindKeyed, nullptr, kModeOld, kAccessWrite,
                    kDefaultShare, nullptr) != 1) {
        std::snprintf(text, sizeof text, "the file does not open (status %d)", file.ErrCode(-9999));
        return text;
      }
      if (file.CheckFile(0) != 1) {
        std::snprintf(text, sizeof text, "the file fails its check (status %d)",
                      file.ErrCode(-9999));
        return text;
      }
      std::string first;
      for (const State& state : states) {
        const std::string difference = CompareFile(file, state.keyed);
        if (difference.empty()) {
          Adopt(state);
          m_extras.clear();
          return {};
        }
        if (first.empty()) first = difference;
      }
      return NoneHeld(states.size()) + "; against the last commit: " + Differences(file, first);
    }
    CqDirectFileStatic file;
    if (file.OpenDF(path.c_str(), kByName, nullptr, kModeOld, kAccessWrite, kDefaultShare) != 1) {
      std::snprintf(text, sizeof text, "the file does not open (status %d)", file.ErrCode(-9999));
      return text;
    }
    file.Close();
    const std::vector<unsigned char> found = Folders::Bytes(path);
    for (const State& state : states) {
      if (FirstDifference(found, state.bytes) < 0) {
        Adopt(state);
        m_extras.clear();
        return {};
      }
    }
    std::snprintf(text, sizeof text,
                  ": it holds %zu bytes, the last commit %zu, the first differing at byte %ld",
                  found.size(), m_committed.bytes.size(),
                  FirstDifference(found, m_committed.bytes));
    return NoneHeld(states.size()) + text;
  }

  static std::string NoneHeld(std::size_t states) {
    if (states == 1) return "the file is not the last commit";
    const std::string others =
        states == 2 ? "the state" : "any of the " + std::to_string(states - 1) + " states";
    return "the file is neither the last commit nor " + others +
           " that a commit running, killed or reporting a failure may leave";
  }

  // The last commit is state; its records' values count as committed.
  void Adopt(const State& state) {
    m_committed = state;
    for (const auto& [key, entry] : m_committed.keyed[kRegister])
      m_committedValues.insert(keyedfile::LoadWord(entry.record.data() + 4));
  }

  // Where a record's value comes from.
  std::string Origin(int32_t value) const {
    if (value == 0) return "its first value";
    const auto it = m_writes.find(value);
    if (it == m_writes.end()) return "a value no open wrote";
    const char* fate = m_committedValues.count(value)               ? ", committed"
                       : m_rolledBack.count(it->second.transaction) ? ", rolled back"
                                                                    : ", not committed";
    return std::string("written by ") + it->second.actor + " in step " +
           std::to_string(it->second.step) + fate;
  }

  // The live records in which the open file differs from the last commit,
  // the first few of them; what CompareFile found when they are the same.
  std::string Differences(CqTromakStatic& file, const std::string& compared) const {
    std::map<int32_t, int32_t> found, expected;
    int32_t key = 0;
    unsigned char record[kRecordBytes];
    for (long got = file.GetFirst(kRegister, &key, record); got > 0;
         got = file.GetNext(kRegister, &key, record))
      found[key] = keyedfile::LoadWord(record + 4);
    for (const auto& [k, entry] : m_committed.keyed[kRegister])
      if (!entry.deleted) expected[k[0]] = keyedfile::LoadWord(entry.record.data() + 4);
    std::set<int32_t> keys;
    for (const auto& [k, v] : found) keys.insert(k);
    for (const auto& [k, v] : expected) keys.insert(k);
    std::string text;
    int differing = 0;
    for (int32_t k : keys) {
      const auto f = found.find(k), e = expected.find(k);
      if (f != found.end() && e != expected.end() && f->second == e->second) continue;
      if (++differing > kDifferencesShown) continue;
      text += "\n    key " + std::to_string(k);
      if (f == found.end())
        text += " is missing; the last commit holds value " + std::to_string(e->second) + " (" +
                Origin(e->second) + ")";
      else if (e == expected.end())
        text += " holds value " + std::to_string(f->second) + " (" + Origin(f->second) +
                "), which no commit holds";
      else
        text += " holds value " + std::to_string(f->second) + " (" + Origin(f->second) +
                "); the last commit value " + std::to_string(e->second) + " (" + Origin(e->second) +
                ")";
    }
    if (differing == 0) return compared;
    return std::to_string(differing) + " of its live records differ:" + text;
  }

  // Lets every waiting step go on to its end and closes every open; then
  // the next user opens the file.
  void Finish() {
    m_finishing = true;
    while (!Failed()) {
      // One that waits for the journal's lock goes on once its holder has.
      Actor* next = nullptr;
      for (Actor& a : m_actors)
        if (a.parked && MayGoOn(a)) {
          next = &a;
          break;
        }
      if (!next) break;
      Trace(std::string(1, next->name) + " goes on");
      Continue(*next, Answer::kGoOn);
      Check();
    }
    for (const Actor& a : m_actors)
      if (a.parked) Fail(std::string(1, a.name) + " waits for the journal's lock for good");
    for (Actor& a : m_actors)
      if (!Failed() && a.open) {
        Start(a, MakeCommand(a, Op::kClose));
        Check();
      }
    if (Failed()) return;
    m_here.push_back(nullptr);
    const std::string difference = Observe(m_path, Allowed());
    m_here.pop_back();
    if (!difference.empty()) {
      Fail("opened at the end: " + difference);
    } else if (JournalBeside()) {
      Fail("a journal is left beside the file at the end");
    } else {
      TakeOverLeftovers();
    }
  }

  // A compaction of the keyed file at the end takes over what killed
  // compactions left beside it and keeps the last commit; nothing but the
  // file is left in its folder.
  void TakeOverLeftovers() {
    m_here.push_back(nullptr);
    if (m_kind == FileKind::kKeyed) {
      CqTromakStatic file;
      const bool compacted = file.Open(m_path.c_str(), kByName, kKindKeyed, nullptr, kModeOld,
                                       kAccessWrite, kDefaultShare, nullptr) == 1 &&
                             file.Compact() == 1;
      const int status = file.ErrCode(-9999);
      file.Close();
      if (!compacted) {
        Fail("a compaction at the end fails (status " + std::to_string(status) + ")");
      } else {
        const std::string difference = Observe(m_path, {Rebuilt(m_committed)});
        if (!difference.empty()) Fail("compacted at the end: " + difference);
      }
    }
    m_here.pop_back();
    std::string left;
    for (const std::string& name : Folders::Files(m_folder))
      if (name != kFileName) left += " " + name;
    for (const std::string& name : Folders::Files(m_linkFolder))
      if (name != kLinkName) left += " " + name + " (beside the link)";
    if (!Failed() && !left.empty()) Fail("files are left beside the file at the end:" + left);
    struct stat st {};
    if (!Failed() && (::lstat(m_link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)))
      Fail("the link is no longer a link at the end");
  }

  // Ends the children and closes the opens of this process.
  void End() {
    m_finishing = true;
    for (Actor& a : m_actors) {
      if (a.pid > 0 && (Failed() || a.parked)) ::kill(a.pid, SIGKILL);
      Reap(a);
      a.object.reset();
    }
  }

  uint32_t m_seed;
  std::mt19937 m_random;
  FileTimes m_times;
  // The name an open opens the file by.
  const std::string& NameOf(const Actor& a) const { return a.spec.throughLink ? m_link : m_path; }

  std::string m_folder, m_path, m_linkFolder, m_link, m_checkFolder;
  bool m_verbose;
  Reached& m_reached;
  FileKind m_kind = FileKind::kKeyed;
  CacheSize m_cache = {4, 2000};
  const char* m_heldKilobytes = "0";
  uint32_t m_keySpace = 1;
  std::vector<Actor> m_actors;
  // Opens of this process whose calls run, innermost last; null while the
  // sweep looks at the file itself.
  std::vector<Actor*> m_here;
  int m_depth = 0;
  bool m_finishing = false;
  // Children go on, with no waits, to free the journal's lock for an open of
  // this process.
  bool m_draining = false;
  int m_step = 0;
  int32_t m_values = 0;
  State m_committed;
  // States that calls of the last step that were killed or reported a
  // failure may have left.
  std::vector<State> m_extras;
  int64_t m_commits = 0, m_transactions = 0;
  std::set<int64_t> m_rolledBack;
  // Who wrote each record value, in which step; and the values that a
  // commit has held.
  struct Written {
    char actor;
    int step;
    int64_t transaction;
  };
  std::map<int32_t, Written> m_writes;
  std::set<int32_t> m_committedValues;
  // A sync failed; a writer was killed or closed with its journal left.
  bool m_failedSyncs = false, m_writersGone = false;
  // A killed writer's journal lies beside the file (as far as the sweep
  // knows: until a check finds none).
  bool m_deadJournal = false;
  std::vector<std::string> m_trace;
  std::string m_failure;
};

class SharingSweep : public KeyedTest {
 protected:
  // Runs the seeds that seedsSetting asks for (or the one that
  // TESSMAR_KEYED_SHARING_SEED names) on a file system that keeps times so.
  void Sweep(FileTimes times, const char* seedsSetting, int defaultSeeds) {
    ASSERT_EQ(::mkdir(Path("work").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Path("names").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Path("check").c_str(), 0755), 0);
    // The library's names and those the seam reads back are the same.
    const std::string folder = std::filesystem::canonical(Path("work")).string();
    const std::string names = std::filesystem::canonical(Path("names")).string();
    const std::string check = std::filesystem::canonical(Path("check")).string();
    const int one = EnvNumber(kSeedSetting, 0);
    const int seeds = one > 0 ? 1 : EnvNumber(seedsSetting, defaultSeeds);
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    Reached reached;
    std::vector<uint32_t> failing;
    std::string reports;
    for (int i = 0; i < seeds; ++i) {
      const auto seed = static_cast<uint32_t>(one > 0 ? one : i + 1);
      Sharing run(seed, times, folder, names, check, one > 0, reached);
      const std::string failure = run.Run();
      if (failure.empty()) continue;
      failing.push_back(seed);
      if (failing.size() <= kFailuresShown) reports += "\n" + failure;
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
    std::printf(
        "[ sharing  ] %d seeds, times %s: %d steps, %d checks, %d waits at seam calls, %d kills, "
        "%d failed syncs\n[ sharing  ] reached: %d rollbacks after another open's commit; %d "
        "records added on an older view; %d commits after a read beside changes later rolled "
        "back; %d compactions while an open stood before its locks; %d compactions beside a "
        "killed writer's journal; %d changes, flushes and closes of a lone writer after its "
        "commit while a reader's open stood at the journal's lock; %d flushes and closes of a "
        "file emptied beside a killed writer's journal\n[ sharing  ] %d reads of a reader "
        "reported damage of a sound file\n",
        seeds, FileTimesText(times), reached.steps, reached.checks, reached.waits, reached.kills,
        reached.failedSyncs, reached.staleRollbacks, reached.staleInserts, reached.dirtyCommits,
        reached.opensAcross, reached.compactsBeside, reached.readersAcross, reached.emptiesBeside,
        reached.readerDamage);
    std::string seedList;
    for (uint32_t seed : failing) seedList += " " + std::to_string(seed);
    EXPECT_TRUE(failing.empty())
        << failing.size() << " of " << seeds
        << " seeds left a file that differs from its commits, or failed a call without a cause "
           "(times "
        << FileTimesText(times) << "); seeds:" << seedList << "\nreplay one with " << kSeedSetting
        << "=n" << reports;
  }
};

TEST_F(SharingSweep, OpensSharingAFileKeepEveryCommitAndFailOnlyWithACause) {
  Sweep(FileTimes::kOfTheDisk, kSeedsSetting, kDefaultSeeds);
}

// Where times are whole seconds, an open cannot tell by them whether the
// file changed within the second, and a rebuild cannot tell its temporary
// by them; without birth times, nor by its birth.
TEST_F(SharingSweep, OnAFileSystemOfWholeSecondsWithoutBirthTimesToo) {
  Sweep(FileTimes::kWholeSecondsWithoutBirthTimes, kWholeSecondSeedsSetting,
        kDefaultWholeSecondSeeds);
}

}  // namespace
