// Crash safety of a keyed file. A child process works on one keyed file,
// segment after segment: inserts at random places between the keys,
// rewrites, deletions and lookups, each segment closed by a commit (a flush,
// a close and reopen, a switch to write-through, or a compaction). The
// child is killed with SIGKILL at a random moment in the middle of its
// operations, of a flush-type commit or of a compaction: half of the time
// by the parent after a random delay into that phase, half of the time by
// itself, at a random change of a file within it, just before or just after
// the change. After each kill the parent opens the file again, as the next
// user would, and the file must hold exactly what the last commit that
// returned left, or what the commit then running leaves: every register,
// every record, every deletion mark, nothing more. When the kill left a
// journal, the recovery itself is crashed first: a process that opens the
// file is killed at a random change of its rollback. One file takes every
// kill, as on a user's machine, and it is many times the size of the cache,
// so that between commits evicted blocks overwrite committed ones; every
// other round of kills holds back only a few changed blocks, so that they
// go to the file, journaled, in the middle of the operations.
// TESSMAR_KEYED_KILLS sets the number of kills (scripts/keyed_crash.sh runs
// many), TESSMAR_KEYED_SEED the seed of the work.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <keyedfile/testing/keyed_model.h>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Heading.h"
#include "Library.h"
#include "fault_io.h"
#include "keyed_fixture.h"

namespace {

using keyedfile::model::Content;
using keyedfile::model::Entry;
using keyedfile::model::Key;
using keyedfile::model::RecordBytes;
using keyedfile::model::SeededChoices;
using Clock = std::chrono::steady_clock;

using CrashSafetyTest = KeyedTest;

constexpr int kDefaultKills = 36;
constexpr uint32_t kDefaultSeed = 1;

// Register 0: int keys and fixed records of 8 bytes, the bulk of the file.
// Register 1: char keys and variable records of up to a few kilobytes,
// whose rewrites make their chains grow.
constexpr int kNumbers = 0;
constexpr int kTexts = 1;
constexpr int kNumberKeysPerBlock = 8;
constexpr int kTextKeyBytes = 12;
constexpr int kTableWords = 4;
// Two packets at most, whatever the words (the table holds four); most are
// much shorter.
constexpr long kLongestText = 4000;
// The live records each register settles at: a file of some 700 KB, nine
// times the default cache (10 blocks of 8 KB), so that a segment's
// operations turn the cache over dozens of times.
constexpr long kNumbersHeld = 9000;
constexpr long kTextsHeld = 450;
// The first segment, done by the parent, fills the file to most of that.
constexpr int kBuildOperations = 7500;
constexpr int kFewestOperations = 150;
constexpr int kMoreOperations = 450;
// A child that has run this many segments unkilled waits for its kill.
constexpr int kMostSegments = 100;
constexpr int kDefaultShare = -1;
constexpr const char* kFileName = "crash.dat";
// The parent's cache when it checks the file after a kill.
constexpr int kCheckBuffers = 32;
constexpr long kCheckBufferBytes = 65536;

CqFileLayout Layout() {
  CqFileLayout layout;
  layout.SetRegister(kNumbers, keyedfile::kKeyInt, 4, keyedfile::kFixedRecords, 8);
  layout.SetKeysPrBlock(kNumbers, kNumberKeysPerBlock);
  layout.SetRegister(kTexts, keyedfile::kKeyChar, kTextKeyBytes, keyedfile::kVariableRecords, 0);
  layout.SetVarBufferSize(kTexts, kTableWords);
  return layout;
}

Content EmptyContent() { return Content({keyedfile::kKeyInt, keyedfile::kKeyChar}); }

enum class CommitKind : int32_t { kFlush, kClose, kWriteThrough, kCompact };

const char* Name(CommitKind kind) {
  switch (kind) {
    case CommitKind::kFlush:
      return "flush";
    case CommitKind::kClose:
      return "close";
    case CommitKind::kWriteThrough:
      return "write-through";
    default:
      return "compact";
  }
}

// Where a kill can land.
enum Phase { kOperations, kFlushing, kCompacting, kPhases };
const char* const kPhaseNames[kPhases] = {"operations", "flush-type commits", "compactions"};

Phase PhaseOf(CommitKind kind) { return kind == CommitKind::kCompact ? kCompacting : kFlushing; }

struct Operation {
  enum Kind { kWrite, kDelete, kLookup } kind = kLookup;
  int reg = 0;
  Key key;
  std::vector<unsigned char> record;
  long length = 0;
};

// Segment number of the work. Its operations and its commit come from a
// generator seeded by the seed and the number, and from the content as the
// operations before left it (the live keys only, not the deletion marks
// that a compaction drops), so that the content after any commit follows
// from the one before without a file.
class Segment {
 public:
  Segment(uint32_t seed, int number, const Content& content)
      : m_choices(seed * 0x9E3779B1u ^ static_cast<uint32_t>(number) * 0x85EBCA6Bu),
        m_build(number == 0) {
    static const CommitKind kCommits[] = {CommitKind::kFlush,        CommitKind::kFlush,
                                          CommitKind::kFlush,        CommitKind::kFlush,
                                          CommitKind::kClose,        CommitKind::kClose,
                                          CommitKind::kWriteThrough, CommitKind::kWriteThrough,
                                          CommitKind::kCompact,      CommitKind::kCompact};
    // Deny read and write (the cache outlives a flush) or deny none (a flush
    // empties it).
    m_share = m_choices.Below(2) != 0 ? keyedfile::kDenyNone : kDefaultShare;
    m_commit = m_build ? CommitKind::kClose
                       : kCommits[m_choices.Below(static_cast<uint32_t>(std::size(kCommits)))];
    m_left = m_build ? kBuildOperations
                     : kFewestOperations + static_cast<int>(m_choices.Below(kMoreOperations));
    m_live[kNumbers] = content.CountLive(kNumbers);
    m_live[kTexts] = content.CountLive(kTexts);
  }

  CommitKind Commit() const { return m_commit; }
  int Share() const { return m_share; }

  // The next operation; false after the last.
  bool Next(const Content& content, Operation& op) {
    if (m_left == 0) return false;
    --m_left;
    op.reg = m_choices.Below(20) == 0 ? kTexts : kNumbers;
    enum { kLook, kInsert, kRewrite, kRemove } what = kInsert;
    if (!m_build) {
      const bool growing = m_live[op.reg] < (op.reg == kTexts ? kTextsHeld : kNumbersHeld);
      const uint32_t draw = m_choices.Below(100);
      what = draw < 25                      ? kLook
             : draw < (growing ? 65u : 50u) ? kInsert
             : draw < (growing ? 85u : 70u) ? kRewrite
                                            : kRemove;
    }
    std::optional<Key> live;
    if (what == kRewrite || what == kRemove || (what == kLook && m_choices.Below(2) != 0))
      live = LiveKey(content, op.reg);
    op.key = live ? *live : RandomKey(op.reg);
    if (what == kLook) {
      op.kind = Operation::kLookup;
    } else if (what == kRemove && live) {
      op.kind = Operation::kDelete;
    } else {
      op.kind = Operation::kWrite;
      const uint32_t seed = m_choices.Below(1u << 30) + 1;
      op.length = op.reg == kNumbers ? 8 : TextLength();
      op.record = RecordBytes(seed, op.length);
    }
    return true;
  }

  // Makes op part of content, once the file has done it.
  void Apply(const Operation& op, Content& content) {
    if (op.kind == Operation::kLookup) return;
    const bool wasLive = content.Live(op.reg, op.key) != nullptr;
    Entry& entry = content[op.reg][op.key];
    if (op.kind == Operation::kDelete) {
      entry.deleted = true;
      --m_live[op.reg];
      return;
    }
    entry = Entry{op.record, false};
    if (!wasLive) ++m_live[op.reg];
  }

 private:
  Key RandomKey(int reg) {
    if (reg == kNumbers) return {static_cast<int32_t>(m_choices.Below(1u << 31)) - (1 << 30)};
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    char bytes[kTextKeyBytes];
    for (char& c : bytes) c = kLetters[m_choices.Below(sizeof kLetters - 1)];
    Key key(kTextKeyBytes / 4);
    std::memcpy(key.data(), bytes, sizeof bytes);
    return key;
  }
  // The first live key from a random one on, round the end.
  std::optional<Key> LiveKey(const Content& content, int reg) {
    const auto& records = content[reg];
    auto it = records.lower_bound(RandomKey(reg));
    for (std::size_t i = 0; i < records.size(); ++i, ++it) {
      if (it == records.end()) it = records.begin();
      if (!it->second.deleted) return it->first;
    }
    return std::nullopt;
  }
  long TextLength() {
    const uint32_t size = m_choices.Below(10);
    const uint32_t bound = size < 4 ? 64 : size < 8 ? 800 : kLongestText + 1;
    return static_cast<long>(m_choices.Below(bound));
  }

  SeededChoices m_choices;
  bool m_build;
  int m_share = kDefaultShare;
  CommitKind m_commit = CommitKind::kFlush;
  int m_left = 0;
  long m_live[2] = {};
};

// Runs the operations of segment number on content alone; returns the
// commit that closes them.
CommitKind RunOperations(uint32_t seed, int number, Content& content) {
  Segment segment(seed, number, content);
  Operation op;
  while (segment.Next(content, op)) segment.Apply(op, content);
  return segment.Commit();
}

bool HasDeletionMarks(const Content& content) {
  for (int reg = 0; reg < content.Registers(); ++reg)
    if (static_cast<long>(content[reg].size()) != content.CountLive(reg)) return true;
  return false;
}

// Does op on the file and holds what a lookup finds against content.
// Empty, or what went wrong.
std::string Perform(CqTromakStatic& file, const Operation& op, const Content& content) {
  char text[200];
  switch (op.kind) {
    case Operation::kWrite:
      if (file.Write(op.reg, op.key.data(), op.record.data(), op.length) == 1) return {};
      std::snprintf(text, sizeof text, "register %d: a write of %ld bytes failed (status %d)",
                    op.reg, op.length, file.ErrCode(-9999));
      return text;
    case Operation::kDelete:
      if (file.Delete(op.reg, op.key.data()) == 1) return {};
      std::snprintf(text, sizeof text, "register %d: a deletion failed (status %d)", op.reg,
                    file.ErrCode(-9999));
      return text;
    default:
      break;
  }
  static std::vector<unsigned char> buffer(kLongestText + 64);
  const bool variable = op.reg == kTexts;
  long got = file.Get(op.reg, op.key.data(), variable ? nullptr : buffer.data());
  if (variable && file.ErrCode(-9999) == 0)
    got = file.GetCurrBounded(op.reg, nullptr, buffer.data(), static_cast<long>(buffer.size()));
  const Entry* entry = content.Live(op.reg, op.key);
  if (!entry ? got == 0 && file.ErrCode(-9999) == keyedfile::kKeyNotFound
             : got == static_cast<long>(entry->record.size()) && file.ErrCode(-9999) == 0 &&
                   std::equal(entry->record.begin(), entry->record.end(), buffer.begin()))
    return {};
  std::snprintf(text, sizeof text, "register %d: a lookup gave %ld bytes (status %d), the model %s",
                op.reg, got, file.ErrCode(-9999), entry ? "holds another record" : "holds none");
  return text;
}

bool OpenKeyed(CqTromakStatic& file, const std::string& path, int share) {
  return file.Open(path.c_str(), 1, 2, nullptr, 1, 2, share, nullptr) == 1;
}

// What the child tells the parent, one report per write on the pipe.
enum Event : int32_t { kOperationsStart, kCommitStart, kCommitDone, kFailed, kIdle };

struct Report {
  int32_t event = -1;
  int32_t segment = 0;
  CommitKind commit = CommitKind::kFlush;
  // The phase that just ended (operations at a commit's start, the commit
  // at its end): its changes of files and its length.
  int32_t changes = 0;
  int64_t micros = 0;
  // At a commit's end: the file's length.
  int64_t length = 0;
  char text[224] = {};
};
static_assert(sizeof(Report) <= PIPE_BUF, "a report must reach the pipe in one piece");

// A rebuild's temporary (or its journal, its mark, or the private name it
// is made under): "crash_" and a capital letter, then ".dat"; the letter,
// or 0 for any other name.
char TemporaryLetter(const std::string& name) {
  const std::string stem = "crash_";
  if (name.size() < stem.size() + 5 || name.compare(0, stem.size(), stem) != 0) return 0;
  const char letter = name[stem.size()];
  const std::string rest = name.substr(stem.size() + 1);
  const bool ours =
      rest == ".dat" || rest == ".dat.tmkjrn" || rest == ".dat.tmkrbd" || rest == ".dat.tmkrbn";
  return letter >= 'A' && letter <= 'Z' && ours ? letter : 0;
}

// The order of changes that lets a commit survive the loss of what was
// written and not synced, held against the changes as they are made: the
// old content of committed bytes, and the committed length, lie in a
// durable journal (written and synced, its folder synced since it was made)
// before those bytes change or anything is written past that length;
// a file is synced before its journal is removed; and a commit that
// returned leaves no journal and nothing unsynced, its journal's removal
// (or, for a compaction, the rename of the rebuilt file) synced in the
// folder. A kill loses nothing that the page cache holds, so
// only this order shows what a power failure would do. Files are told
// apart by name: a journal is its file's name with ".tmkjrn"; a rebuild's
// temporary holds nothing that a commit keeps until it has replaced the
// file.
class WriteAheadOrder {
 public:
  // Empty, or the first breach.
  const std::string& Breach() const { return m_breach; }

  // Before a write of count bytes from offset on, or (no bytes) a cut to
  // offset. Rewriting committed bytes with the values they hold changes
  // nothing and needs no journal.
  void BeforeChange(int fd, int64_t offset, const void* bytes = nullptr, std::size_t count = 0) {
    const std::string path = PathOf(fd);
    if (IsJournal(path)) {
      if (m_liveJournals.insert(path).second) m_unsyncedEntries.insert(path);
      m_unsyncedJournals.insert(path);
      return;
    }
    DataFile& data = Data(fd);
    // A rebuild's mark is no data: its record holds nothing of a commit.
    if (IsMark(path)) return;
    const char* what = nullptr;
    if (offset < data.committed && !(bytes && Holds(fd, offset, bytes, count, data.committed)))
      what = "committed bytes of ";
    else if (count > 0 && offset + static_cast<int64_t>(count) > data.committed)
      what = "bytes past the committed end of ";
    if (what) {
      const std::string journal = path + kJournal;
      if (!Exists(journal))
        Note(what + path + " changed with no journal");
      else if (m_unsyncedJournals.count(journal))
        Note(what + path + " changed before their journal was synced");
      else if (m_unsyncedEntries.count(journal))
        Note(what + path + " changed before the journal's folder was synced");
    }
    data.unsynced = true;
  }
  // After a write or a cut: the size the file has now.
  void AfterChange(int fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && !IsJournal(PathOf(fd))) m_data[Id(st)].size = st.st_size;
  }

  void AfterSync(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return;
    const std::string path = PathOf(fd);
    if (S_ISDIR(st.st_mode)) {
      std::erase_if(m_unsyncedEntries,
                    [&](const std::string& j) { return j.substr(0, j.rfind('/')) == path; });
    } else if (IsJournal(path)) {
      m_unsyncedJournals.erase(path);
    } else {
      DataFile& data = Data(fd);
      data.unsynced = false;
      // Without a journal a sync commits what the file holds.
      if (!Exists(path + kJournal)) data.committed = st.st_size;
    }
  }

  void BeforeRemove(const std::string& path) {
    if (!IsJournal(path)) return;
    const std::string file = path.substr(0, path.size() - std::strlen(kJournal));
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && m_data[Id(st)].unsynced)
      Note("the journal of " + file + " was removed before the file was synced");
  }
  // After a journal's removal: a commit or a rollback is done.
  void AfterRemove(const std::string& path) {
    if (!IsJournal(path)) return;
    m_liveJournals.erase(path);
    m_unsyncedJournals.erase(path);
    m_unsyncedEntries.insert(path);
    struct stat st;
    const std::string file = path.substr(0, path.size() - std::strlen(kJournal));
    if (::stat(file.c_str(), &st) == 0) m_data[Id(st)].committed = st.st_size;
  }

  // After a rename to path: the folder holds a change to sync.
  void AfterRename(const std::string& path) { m_unsyncedEntries.insert(path); }

  // After a commit of the file at path returned.
  void Committed(const std::string& path) {
    struct stat st;
    if (Exists(path + kJournal))
      Note("a commit of " + path + " returned with its journal in place");
    else if (m_unsyncedEntries.count(path + kJournal))
      Note("a commit of " + path + " returned before its journal's removal was synced");
    else if (m_unsyncedEntries.count(path))
      Note("a compaction of " + path + " returned before its rename was synced");
    else if (::stat(path.c_str(), &st) == 0 && m_data[Id(st)].unsynced)
      Note("a commit of " + path + " returned with unsynced changes");
  }

 private:
  static constexpr const char* kJournal = ".tmkjrn";
  struct DataFile {
    int64_t committed = -1;
    int64_t size = -1;  // after the last change seen
    bool unsynced = false;
  };
  using FileId = std::pair<dev_t, ino_t>;

  static FileId Id(const struct stat& st) { return {st.st_dev, st.st_ino}; }
  // True when the file holds bytes at offset already, as far as end.
  static bool Holds(int fd, int64_t offset, const void* bytes, std::size_t count, int64_t end) {
    const auto length = static_cast<std::size_t>(std::min<int64_t>(offset + count, end) - offset);
    std::vector<unsigned char> held(length);
    return ::pread(fd, held.data(), length, offset) == static_cast<ssize_t>(length) &&
           std::memcmp(held.data(), bytes, length) == 0;
  }
  static bool IsMark(const std::string& path) { return EndsWith(path, ".tmkrbd"); }
  static bool IsJournal(const std::string& path) { return EndsWith(path, kJournal); }
  static bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }
  // A file met the first time holds what its last commit left. Every
  // change goes through the seam, so a file whose size is not the one the
  // last change left is another file under a number used before (a
  // temporary made anew): it is met the first time.
  DataFile& Data(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    DataFile& data = m_data[Id(st)];
    if (data.size != st.st_size) {
      const std::string path = PathOf(fd);
      const bool temporary = TemporaryLetter(path.substr(path.rfind('/') + 1)) != 0;
      data = DataFile{temporary ? 0 : st.st_size, st.st_size, false};
    }
    return data;
  }
  void Note(const std::string& breach) {
    if (m_breach.empty()) m_breach = breach;
  }

  std::map<FileId, DataFile> m_data;
  std::set<std::string> m_liveJournals;
  // Journals written since their last sync; journals made or removed, and
  // files renamed to, since their folder's last sync.
  std::set<std::string> m_unsyncedJournals, m_unsyncedEntries;
  std::string m_breach;
};

// The seam of a process that works on the file: holds the changes of files
// (writes, syncs, cuts, removals, renames and files made) to the write-ahead
// order and counts
// them; in an exact kill the process raises SIGKILL on itself at the chosen
// one of those made while the seam is armed, just before or just after
// making it. A breach of the order goes to onBreach at once, before any
// kill. Syncs do nothing more: a killed process loses nothing it has
// written, the page cache keeps it, so here they would prove nothing and
// cost much.
class KillingIo : public keyedfile::FileIo {
 public:
  KillingIo(int64_t killAt, bool before, std::function<void(const std::string&)> onBreach = {})
      : m_killAt(killAt), m_before(before), m_onBreach(std::move(onBreach)) {}

  int64_t WriteParts(int fd, const struct iovec* parts, int count, int64_t offset) override {
    const std::vector<unsigned char> bytes = Gathered(parts, count);
    m_order.BeforeChange(fd, offset, bytes.data(), bytes.size());
    Before();
    const int64_t done = FileIo::WriteParts(fd, parts, count, offset);
    m_order.AfterChange(fd);
    After();
    return done;
  }
  int Sync(int fd) override {
    Before();
    m_order.AfterSync(fd);
    After();
    return 0;
  }
  int Truncate(int fd, int64_t size) override {
    m_order.BeforeChange(fd, size);
    Before();
    const int done = FileIo::Truncate(fd, size);
    m_order.AfterChange(fd);
    After();
    return done;
  }
  int Remove(const std::string& path) override {
    m_order.BeforeRemove(path);
    Before();
    const int done = FileIo::Remove(path);
    if (done == 0) m_order.AfterRemove(path);
    After();
    return done;
  }
  int Rename(const std::string& from, const std::string& to) override {
    Before();
    const int done = FileIo::Rename(from, to);
    if (done == 0) m_order.AfterRename(to);
    After();
    return done;
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    Before();
    const int done = FileIo::RenameNoReplace(from, to);
    After();
    return done;
  }
  // A file made is a change of its folder.
  void Created(const std::string&) override {
    Before();
    After();
  }

  void Arm(bool on) { m_armed = on && m_killAt > 0; }
  int64_t Changes() const { return m_changes; }
  WriteAheadOrder& Order() { return m_order; }

 private:
  void Before() {
    Check();
    ++m_changes;
    if (m_armed && ++m_armedChanges == m_killAt && m_before) raise(SIGKILL);
  }
  void After() {
    Check();
    if (m_armed && m_armedChanges == m_killAt && !m_before) raise(SIGKILL);
  }
  void Check() {
    if (!m_order.Breach().empty() && m_onBreach) m_onBreach(m_order.Breach());
  }

  int64_t m_killAt;
  bool m_before;
  std::function<void(const std::string&)> m_onBreach;
  bool m_armed = false;
  int64_t m_changes = 0;
  int64_t m_armedChanges = 0;
  WriteAheadOrder m_order;
};

struct ChildPlan {
  uint32_t seed = 0;
  int first = 1;  // the first segment it works on
  // An exact kill: the phase the seam is armed in and the change it kills
  // at (0: none).
  Phase armed = kOperations;
  int64_t killAt = 0;
  bool before = false;
  // The memory for changed blocks held back after a commit (the setting, in
  // kilobytes): the default, which the file never fills between commits, or
  // a few blocks' worth, so that held blocks go to the file many times in a
  // segment and kills land in those writes too.
  const char* heldKilobytes = nullptr;
};

int64_t MicrosSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// The child: goes on with the work from content, the content of the file
// at path (its own copy of the parent's), and reports each phase on out.
// It never returns: it is killed, or ends with _exit after reporting a
// failure, so that nothing of the test framework runs in it.
[[noreturn]] void Child(const std::string& path, Content& content, const ChildPlan& plan, int out) {
  auto send = [&](Event event, int segment, CommitKind kind, int64_t changes, int64_t micros,
                  const std::string& text = {}) {
    Report report;
    report.event = event;
    report.segment = segment;
    report.commit = kind;
    report.changes = static_cast<int32_t>(changes);
    report.micros = micros;
    struct stat st;
    if (event == kCommitDone && ::stat(path.c_str(), &st) == 0) report.length = st.st_size;
    std::snprintf(report.text, sizeof report.text, "%s", text.c_str());
    if (::write(out, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(3);
  };
  auto fail = [&](int segment, const std::string& text) {
    send(kFailed, segment, CommitKind::kFlush, 0, 0,
         "segment " + std::to_string(segment) + ": " + text);
    _exit(1);
  };
  if (plan.heldKilobytes) ::setenv("TESSMAR_TROMAK_HELD_KB", plan.heldKilobytes, 1);
  int number = plan.first;
  KillingIo io(plan.killAt, plan.before, [&](const std::string& breach) { fail(number, breach); });
  keyedfile::SetFileIo(&io);
  CqTromakStatic file;
  bool writeThrough = false;
  for (; number < plan.first + kMostSegments; ++number) {
    Segment segment(plan.seed, number, content);
    if (!file.IsOpen() && !OpenKeyed(file, path, segment.Share()))
      fail(number, "the file did not open (status " + std::to_string(file.ErrCode(-9999)) + ")");
    Clock::time_point start = Clock::now();
    int64_t changes = io.Changes();
    send(kOperationsStart, number, segment.Commit(), 0, 0);
    io.Arm(plan.armed == kOperations);
    Operation op;
    while (segment.Next(content, op)) {
      const std::string failure = Perform(file, op, content);
      if (!failure.empty()) fail(number, failure);
      segment.Apply(op, content);
    }
    // A segment after a switch to write-through goes back to the cache
    // before its own commit.
    if (writeThrough && file.UseBuffer(2) != 1) fail(number, "the cache was not taken up again");
    writeThrough = false;
    io.Arm(false);
    const CommitKind kind = segment.Commit();
    send(kCommitStart, number, kind, io.Changes() - changes, MicrosSince(start));
    start = Clock::now();
    changes = io.Changes();
    io.Arm(plan.armed == PhaseOf(kind));
    int done = 0;
    switch (kind) {
      case CommitKind::kFlush:
        done = file.Flush();
        break;
      case CommitKind::kClose:
        done = file.Close();
        break;
      case CommitKind::kWriteThrough:
        done = file.UseBuffer(0);
        writeThrough = true;
        break;
      case CommitKind::kCompact:
        done = file.Compact();
        break;
    }
    io.Arm(false);
    if (done != 1)
      fail(number, std::string("the ") + Name(kind) + " failed (status " +
                       std::to_string(file.ErrCode(-9999)) + ")");
    io.Order().Committed(path);
    if (!io.Order().Breach().empty()) fail(number, io.Order().Breach());
    if (kind == CommitKind::kCompact) content.DropDeleted();
    send(kCommitDone, number, kind, io.Changes() - changes, MicrosSince(start));
  }
  send(kIdle, number - 1, CommitKind::kFlush, 0, 0);
  for (;;) pause();
}

// The mean length and number of changes of each phase, from the children's
// reports.
struct Estimates {
  double micros[kPhases] = {};
  double changes[kPhases] = {};
  int samples[kPhases] = {};
  void Note(Phase phase, int64_t us, int64_t count) {
    const int n = ++samples[phase];
    micros[phase] += (static_cast<double>(us) - micros[phase]) / n;
    changes[phase] += (static_cast<double>(count) - changes[phase]) / n;
  }
};

// A kill timed by the parent: after the given occurrence of the phase has
// begun, at the given fraction of its mean length.
struct Timing {
  Phase phase;
  int occurrence;
  double fraction;
};

struct Watched {
  bool reported = false;
  Report last;                   // the last report before the kill
  int64_t committedLength = -1;  // the file's length at the last commit that returned
  std::string failure;
};

bool Begins(const Report& report, Phase phase) {
  if (phase == kOperations) return report.event == kOperationsStart;
  return report.event == kCommitStart && PhaseOf(report.commit) == phase;
}

// Reads the child's reports until its end, learning the phases' lengths,
// and kills it when timing says so, when it waits idle, or when it falls
// silent.
Watched Watch(pid_t pid, int in, const Timing* timing, Estimates& estimates) {
  constexpr auto kSilence = std::chrono::seconds(120);
  Watched watched;
  // The moment of a timed kill; the epoch while none is set.
  Clock::time_point deadline{};
  const auto unset = Clock::time_point{};
  int begun = 0;
  bool killed = false;
  for (;;) {
    const auto wait = deadline != unset ? std::max(deadline - Clock::now(), Clock::duration::zero())
                                        : std::chrono::duration_cast<Clock::duration>(kSilence);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    timespec limit{static_cast<time_t>(nanos / 1000000000), static_cast<long>(nanos % 1000000000)};
    pollfd ready{in, POLLIN, 0};
    const int n = ppoll(&ready, 1, &limit, nullptr);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (deadline == unset && watched.failure.empty())
        watched.failure = "the child fell silent (or the pipe failed)";
      kill(pid, SIGKILL);
      killed = true;
      deadline = unset;
      if (n < 0) break;
      continue;
    }
    Report report;
    std::size_t got = 0;
    while (got < sizeof report) {
      const ssize_t r = ::read(in, reinterpret_cast<char*>(&report) + got, sizeof report - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    if (got < sizeof report) break;  // the child is gone
    switch (report.event) {
      case kFailed:
        watched.failure = report.text;
        continue;
      case kIdle:
        kill(pid, SIGKILL);
        killed = true;
        break;
      case kCommitStart:
        estimates.Note(kOperations, report.micros, report.changes);
        break;
      case kCommitDone:
        estimates.Note(PhaseOf(report.commit), report.micros, report.changes);
        watched.committedLength = report.length;
        break;
      default:
        break;
    }
    watched.reported = true;
    watched.last = report;
    if (timing && !killed && deadline == unset && Begins(report, timing->phase) &&
        ++begun >= timing->occurrence && estimates.samples[timing->phase] > 0) {
      const auto delay = std::chrono::duration<double, std::micro>(timing->fraction *
                                                                   estimates.micros[timing->phase]);
      deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(delay);
    }
  }
  return watched;
}

// A crash in the recovery: a process opens the file, which rolls back the
// journal a kill left, and is killed at the given change of the rollback,
// just before or after it. kKilled, or how the process ended otherwise.
constexpr int kKilled = -1;
int CrashRecovery(const std::string& path, int64_t killAt, bool before) {
  const pid_t pid = ::fork();
  if (pid < 0) return errno;
  if (pid == 0) {
    KillingIo io(killAt, before, [](const std::string& breach) {
      std::fprintf(stderr, "the rollback broke the write-ahead order: %s\n", breach.c_str());
      _exit(2);
    });
    keyedfile::SetFileIo(&io);
    io.Arm(true);
    CqTromakStatic file;
    _exit(OpenKeyed(file, path, kDefaultShare) ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return errno;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? kKilled : status;
}

// The changes a whole rollback of the journal beside path makes: counted
// on a copy of the file and its journal at copy; breach receives a breach
// of the write-ahead order.
int64_t RollbackChanges(const std::string& path, const std::string& copy, std::string& breach) {
  namespace fs = std::filesystem;
  const auto overwrite = fs::copy_options::overwrite_existing;
  fs::copy_file(path, copy, overwrite);
  fs::copy_file(path + ".tmkjrn", copy + ".tmkjrn", overwrite);
  KillingIo counter(0, false);
  keyedfile::FileIo* previous = keyedfile::SetFileIo(&counter);
  int64_t changes = 0;
  {
    CqTromakStatic file;
    if (OpenKeyed(file, copy, kDefaultShare)) changes = counter.Changes();
  }
  keyedfile::SetFileIo(previous);
  breach = counter.Order().Breach();
  fs::remove(copy);
  fs::remove(copy + ".tmkjrn");
  return changes;
}

// Where the kills landed, and what they left.
struct Tally {
  int landed[kPhases][2] = {};   // [phase][exact]
  int planned[kPhases][2] = {};  // [target][exact]
  int newer[kPhases] = {};       // kills in a commit that left its content
  int flushedNotRebuilt = 0;     // compactions killed between their flush and the rename
  int afterCommit = 0;           // kills between a commit's return and the next operations
  int idle = 0;
  int journals = 0;  // kills that left a journal
  int repairs = 0;
  int leftovers = 0;  // rebuilds' temporaries in the folder at the end
  int mostLeftovers = 0;
};

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

int64_t LengthOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

TEST_F(CrashSafetyTest, AKilledProcessLeavesTheLastCommitOrTheRunningOneWhole) {
  const int kills = EnvNumber("TESSMAR_KEYED_KILLS", kDefaultKills);
  const auto seed = static_cast<uint32_t>(EnvNumber("TESSMAR_KEYED_SEED", kDefaultSeed));
  // The library's names and those the seam reads back are the same.
  ASSERT_EQ(::mkdir(Path("work").c_str(), 0755), 0);
  const std::string folder = std::filesystem::canonical(Path("work")).string();
  const std::string path = folder + "/" + kFileName;
  SCOPED_TRACE(testing::Message() << "seed " << seed);

  // Segment 0, done here: the file is made and filled, and closed.
  Content committed = EmptyContent();
  {
    CqTromakStatic file;
    ASSERT_TRUE(Create(file, path, Layout()));
    Segment segment(seed, 0, committed);
    Operation op;
    while (segment.Next(committed, op)) {
      const std::string failure = Perform(file, op, committed);
      ASSERT_TRUE(failure.empty()) << failure;
      segment.Apply(op, committed);
    }
    ASSERT_EQ(file.Close(), 1);
  }
  int at = 0;  // the segment whose commit the file holds
  // Its length.
  int64_t committedLength = LengthOf(path);

  Estimates estimates;
  Tally tally;
  std::mt19937 random(seed);
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE(testing::Message() << "kill " << kill << " after segment " << at);
    const auto target = static_cast<Phase>(kill % kPhases);
    const bool exact = (kill / kPhases) % 2 == 0;
    ++tally.planned[target][exact];
    ChildPlan plan;
    plan.seed = seed;
    plan.first = at + 1;
    plan.heldKilobytes = (kill / (2 * kPhases)) % 2 == 0 ? nullptr : "32";
    Timing timing{target, 1, 0};
    if (exact) {
      plan.armed = target;
      const double mean = estimates.samples[target] > 0 ? estimates.changes[target] : 20;
      plan.killAt =
          1 + static_cast<int64_t>(random() % std::max<uint32_t>(1, static_cast<uint32_t>(mean)));
      plan.before = random() % 2 == 0;
    } else {
      timing.occurrence = target == kCompacting ? 1 : 1 + static_cast<int>(random() % 2);
      timing.fraction = std::uniform_real_distribution<double>(0, 1)(random);
    }

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeEnds[0]);
      Child(path, committed, plan, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    const Watched watched = Watch(pid, pipeEnds[0], exact ? nullptr : &timing, estimates);
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(watched.failure.empty()) << watched.failure;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended otherwise than by the kill, status " << status;

    // The commits that returned, on the content alone.
    const Report& last = watched.last;
    const bool committing = watched.reported && last.event == kCommitStart;
    const int through = !watched.reported                              ? at
                        : committing || last.event == kOperationsStart ? last.segment - 1
                                                                       : last.segment;
    for (int number = at + 1; number <= through; ++number)
      if (RunOperations(seed, number, committed) == CommitKind::kCompact) committed.DropDeleted();
    at = through;
    if (watched.committedLength >= 0) committedLength = watched.committedLength;
    const Phase landed = committing ? PhaseOf(last.commit) : kOperations;
    ++tally.landed[landed][exact];
    tally.afterCommit += watched.reported && last.event == kCommitDone;
    tally.idle += watched.reported && last.event == kIdle;

    // A journal left by the kill is rolled back by the next open, which is
    // itself cut short first, at a random one of the rollback's changes
    // (a write per entry of the journal, a cut, syncs and the journal's
    // removal).
    if (Exists(path + ".tmkjrn")) {
      ++tally.journals;
      std::string breach;
      const int64_t changes = RollbackChanges(path, Path("rollback.dat"), breach);
      ASSERT_TRUE(breach.empty()) << "the rollback broke the write-ahead order: " << breach;
      ASSERT_GT(changes, 0) << "a copy of the file and its journal did not open";
      const int64_t killAt = 1 + static_cast<int64_t>(random() % static_cast<uint64_t>(changes));
      ASSERT_EQ(CrashRecovery(path, killAt, random() % 2 == 0), kKilled)
          << "the recovery's open ended otherwise than by the kill";
    }

    // The next user opens the file: what is left of the journal is rolled
    // back; a file marked for repair is repaired, as the library's callers
    // do.
    CqTromakStatic file;
    // A cache that holds the whole file: the check reads it all, many times.
    ASSERT_EQ(file.SetBufferSize(kCheckBuffers, kCheckBufferBytes), 1);
    bool repaired = false;
    if (!OpenKeyed(file, path, kDefaultShare)) {
      ASSERT_EQ(file.ErrCode(-9999), keyedfile::kDamaged) << "the file did not open";
      ASSERT_EQ(file.Open(path.c_str(), 1, 1, nullptr, 1, 2, kDefaultShare, nullptr), 1);
      ASSERT_EQ(file.Repair(), 1);
      repaired = true;
      ++tally.repairs;
    }
    EXPECT_FALSE(Exists(path + ".tmkjrn")) << "the journal outlived the open";
    ASSERT_EQ(file.CheckFile(0), 1) << "status " << file.ErrCode(-9999);

    // The file holds the last commit's content, or, when a commit was
    // running, what that commit leaves: a compaction killed after its flush
    // and before the rename leaves its content with the deletion marks.
    std::string differences;
    auto holds = [&](const char* what) {
      if (repaired) committed.DropDeleted();
      const std::string difference = CompareFile(file, committed);
      if (!difference.empty())
        differences += std::string("\n  ") + what + " content: " + difference;
      return difference.empty();
    };
    bool held = holds("the last commit's");
    if (!held && committing) {
      at = last.segment;
      RunOperations(seed, at, committed);
      if (last.commit == CommitKind::kCompact && HasDeletionMarks(committed) &&
          holds("the compaction's flushed")) {
        ++tally.flushedNotRebuilt;
        held = true;
      } else {
        if (last.commit == CommitKind::kCompact) committed.DropDeleted();
        held = holds("the running commit's");
      }
      tally.newer[landed] += held;
    }
    ASSERT_TRUE(held) << "the file holds no content it may hold after a kill in "
                      << kPhaseNames[landed] << " of segment " << last.segment << differences;
    // Killed outside a commit, the file is the last commit's, its length
    // too: nothing written past the committed end outlives the kill.
    if (!committing && !repaired) {
      ASSERT_EQ(LengthOf(path), committedLength) << "a kill in " << kPhaseNames[landed];
    }
    ASSERT_EQ(file.Close(), 1);
    committedLength = LengthOf(path);

    // Beside the file only what a killed rebuild left may lie, and no more
    // than one rebuild's: the next rebuild takes it over.
    std::set<char> letters;
    for (const std::string& name : Files(folder)) {
      if (name == kFileName) continue;
      const char letter = TemporaryLetter(name);
      ASSERT_NE(letter, 0) << "a file the library should not leave: " << name;
      letters.insert(letter);
    }
    const int leftovers = static_cast<int>(letters.size());
    ASSERT_LE(leftovers, 1) << "the temporaries of killed rebuilds pile up";
    tally.leftovers = leftovers;
    tally.mostLeftovers = std::max(tally.mostLeftovers, leftovers);
  }

  // Every exact kill landed in the phase it was aimed at; the timed ones
  // land where the child happened to be.
  for (int phase = 0; phase < kPhases; ++phase) {
    EXPECT_EQ(tally.landed[phase][1], tally.planned[phase][1]) << kPhaseNames[phase];
    if (kills >= kPhases) {
      EXPECT_GT(tally.landed[phase][1], 0) << kPhaseNames[phase];
    }
  }
  std::printf("[   kills  ] %d kills, seed %u, %d segments:", kills, seed, at);
  for (int phase = 0; phase < kPhases; ++phase)
    std::printf(" %s %d exact + %d timed (%d left the running commit's content);",
                kPhaseNames[phase], tally.landed[phase][1], tally.landed[phase][0],
                tally.newer[phase]);
  std::printf(
      " %d just after a commit, %d idle; %d compactions killed between flush and rename;"
      " %d left a journal (its rollback killed in turn); %d repairs; rebuild temporaries:"
      " %d at the end, %d at most\n",
      tally.afterCommit, tally.idle, tally.flushedNotRebuilt, tally.journals, tally.repairs,
      tally.leftovers, tally.mostLeftovers);
}

}  // namespace
