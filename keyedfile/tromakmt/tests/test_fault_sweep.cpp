// A sweep of a failing disk, a kill and a power failure over every change of
// files (write, sync, cut, removal, rename, file made) that four pieces of
// work make: keyed transactions (committed by a flush, by a switch to
// write-through, and by a flush of operations written through), word-file
// transactions (changes and appends, then appends only, each committed by
// a flush), a compaction, and a compaction that takes over what a killed
// one left; each work ends with a close. Each change is cut in turn:
// - it fails (EIO; a write instead fills the disk, ENOSPC, after half of
//   it): once; or from then on, every change, or every write, cut and sync
//   of a file but a journal; and the program goes on to its end. Then the
//   file is looked at as the program left it, and after a power failure.
// - the program is cut off just before it (and once more after the last
//   change): the file is looked at as a kill leaves it and as seven kinds
//   of power failure leave it (the folder's names as they were at its last
//   sync or as they are; the contents of journals, and of other files, as
//   they were at their last sync or as they are).
// Each time the file must open without a repair, pass the check and hold,
// byte for byte, what the last commit reported as saved left, or what a
// commit that was running at the cut, or that reported a failure, leaves;
// its journal is gone after the open; the user's files beside it are as
// they were, and nothing else lies there but what a killed compaction may
// leave. Each work is swept twice: with times as the disk keeps them, and
// as a file system that keeps whole seconds and no birth times.
// TESSMAR_KEYED_CUT_EVERY=n makes each kind of cut only at every n-th
// change, each kind at other changes (the sanitizer build's sample).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <testsupport/scoped_env.h>
#include <vector>

#include "Heading.h"
#include "Library.h"
#include "fault_io.h"
#include "keyed_fixture.h"

namespace {

// The fixture's file helpers, for the sweep's own classes.
struct Folders : KeyedTest {
  using KeyedTest::Bytes;
  using KeyedTest::Files;
};
using FileBytes = std::vector<unsigned char>;
// A folder's regular files: name to bytes.
using Image = std::map<std::string, FileBytes>;

FileBytes ReadAll(int fd) {
  FileBytes bytes;
  unsigned char piece[65536];
  for (int64_t at = 0;;) {
    const ssize_t n = ::pread(fd, piece, sizeof piece, static_cast<off_t>(at));
    if (n <= 0) break;
    bytes.insert(bytes.end(), piece, piece + n);
    at += n;
  }
  return bytes;
}

FileBytes ReadPath(const std::string& path) { return Folders::Bytes(path); }

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> Listing(const std::string& folder) { return Folders::Files(folder); }

// Every file that leaves the work's folder during a run keeps a second name
// in a folder beside it until the next run starts, so that no file made
// meanwhile takes its inode. A power failure keeps the inodes of the files
// it keeps, where the sweep puts their bytes back in files made anew; on a
// file system without birth times, a journal put back on the inode of its
// writer's journal would pass for that journal, beside a file that is no
// longer its writer's.
std::string KeptFolder(const std::string& folder) { return folder + ".kept"; }
void KeepInode(const std::string& folder, const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  ::link(path.c_str(), (KeptFolder(folder) + "/" + std::to_string(st.st_ino)).c_str());
}
void ForgetKeptInodes(const std::string& folder) {
  const std::string kept = KeptFolder(folder);
  ::mkdir(kept.c_str(), 0755);
  for (const std::string& name : Listing(kept)) std::remove((kept + "/" + name).c_str());
}

// Makes folder hold image and nothing else (each file made anew).
void Restore(const std::string& folder, const Image& image) {
  for (const std::string& name : Listing(folder)) {
    KeepInode(folder, folder + "/" + name);
    std::remove((folder + "/" + name).c_str());
  }
  for (const auto& [name, bytes] : image) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
}

Image Snapshot(const std::string& folder) {
  Image image;
  for (const std::string& name : Listing(folder)) image[name] = ReadPath(folder + "/" + name);
  return image;
}

enum class Change { kWrite, kSync, kCut, kRemoval, kRename, kMade };
// What a change is made to: a journal, another file (data), the folder (its
// sync), or the names (removals, renames, files made).
enum class Target { kJournal, kData, kFolder, kNames };
struct ChangeMade {
  Change change;
  Target target;
};
enum class Cut { kFailOnce, kFullOnce, kFailForGood, kDataFailsForGood, kStop };
constexpr Cut kCuts[] = {Cut::kFailOnce, Cut::kFullOnce, Cut::kFailForGood, Cut::kDataFailsForGood,
                         Cut::kStop};
const char* Name(Cut cut) {
  switch (cut) {
    case Cut::kFailOnce:
      return "fails once (EIO)";
    case Cut::kFullOnce:
      return "fills the disk once (ENOSPC)";
    case Cut::kFailForGood:
      return "fails, and every change after it (EIO)";
    case Cut::kDataFailsForGood:
      return "fails, and every write, cut and sync of a file but a journal after it (EIO)";
    default:
      return "is cut off before it";
  }
}
bool Applies(Cut cut, ChangeMade made) {
  switch (cut) {
    case Cut::kFullOnce:
      return made.change == Change::kWrite;
    case Cut::kDataFailsForGood:
      return made.target == Target::kData;
    case Cut::kStop:
      return true;
    default:
      return made.change != Change::kMade;
  }
}

// What a power failure keeps: a bit each for the folder's names, the
// journals' contents and the other files' contents, set when they are as
// at their last sync, clear when they are as the program left them. None
// set: what a kill leaves.
enum Loss : int { kKill = 0, kNamesSynced = 1, kJournalsSynced = 2, kDataSynced = 4, kLosses = 8 };
std::string Name(int loss) {
  if (loss == kKill) return "a kill";
  std::string text = "a power failure (names";
  text += loss & kNamesSynced ? " as synced" : " as they are";
  text += loss & kJournalsSynced ? ", journals as synced" : ", journals as they are";
  text += loss & kDataSynced ? ", other files as synced)" : ", other files as they are)";
  return text;
}

// The sweep's file seam. It counts the changes of files, cuts the chosen
// one as told, and keeps what a power failure would leave of the folder:
// each file's content at its last sync and the folder's names at its last
// sync (what the folder held when the seam was made counts as synced).
// Files are told apart by an identity of their own, so that a new file on
// the inode of a removed one is another file. Syncs do nothing more: the
// seam's record of them is what a power failure keeps. Once the program is
// cut off, nothing it does reaches the files any more. Times are answered
// as the work's file system keeps them.
class CutIo : public TimesIo {
 public:
  CutIo(const std::string& folder, FileTimes times, int64_t cutAt, Cut cut)
      : TimesIo(times), m_folder(folder), m_cutAt(cutAt), m_cut(cut) {
    m_syncedNames = Names();
    for (const auto& [name, id] : m_syncedNames) m_synced[id] = ReadPath(Full(name));
    m_previous = keyedfile::SetFileIo(this);
  }
  ~CutIo() override { keyedfile::SetFileIo(m_previous); }
  CutIo(const CutIo&) = delete;
  CutIo& operator=(const CutIo&) = delete;

  int64_t WriteParts(int fd, const struct iovec* parts, int count, int64_t offset) override {
    const auto length = static_cast<int64_t>(PartsLength(parts, count));
    switch (Before(Change::kWrite, fd)) {
      case Act::kSkip:
        return length;
      case Act::kFail:
        return -1;
      case Act::kFull: {
        const int64_t half = length / 2;
        FileIo::Write(fd, Gathered(parts, count).data(), static_cast<std::size_t>(half), offset);
        errno = ENOSPC;
        return half;
      }
      default:
        return FileIo::WriteParts(fd, parts, count, offset);
    }
  }
  int Sync(int fd) override {
    return Unless(Change::kSync, fd, {}, [&] {
      struct stat st;
      if (::fstat(fd, &st) != 0) return 0;
      if (!S_ISDIR(st.st_mode))
        m_synced[IdOf(st)] = ReadAll(fd);
      else if (PathOf(fd) == m_folder)
        m_syncedNames = Names();
      return 0;
    });
  }
  int Truncate(int fd, int64_t size) override {
    return Unless(Change::kCut, fd, {}, [&] { return FileIo::Truncate(fd, size); });
  }
  int Remove(const std::string& path) override {
    return Unless(Change::kRemoval, -1, path,
                  [&] { return Replacing(path, [&] { return FileIo::Remove(path); }); });
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Unless(Change::kRename, -1, from + " to " + to,
                  [&] { return Replacing(to, [&] { return FileIo::Rename(from, to); }); });
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return Unless(Change::kRename, -1, from + " to " + to,
                  [&] { return FileIo::RenameNoReplace(from, to); });
  }
  void Created(const std::string& path) override { Before(Change::kMade, -1, path); }

  int64_t Changes() const { return m_changes; }
  bool CutOff() const { return m_dead; }
  // The kinds and descriptions of the changes made so far.
  const std::vector<ChangeMade>& Kinds() const { return m_kinds; }
  const std::vector<std::string>& Descriptions() const { return m_descriptions; }
  void Describe(bool on) { m_describe = on; }
  // What a loss left at the cut (the program cut off), or leaves now.
  const Image& AtCut(int loss) const { return m_atCut[static_cast<std::size_t>(loss)]; }
  Image Now(int loss) { return Left(loss, Names()); }

 private:
  enum class Act { kDo, kSkip, kFail, kFull };
  using FileId = int64_t;
  using NameIds = std::map<std::string, FileId>;

  Act Before(Change change, int fd, const std::string& path = {}) {
    ++m_changes;
    const ChangeMade made = {change, TargetOf(fd)};
    m_kinds.push_back(made);
    if (m_describe) m_descriptions.push_back(Describe(change, fd, path));
    if (m_dead) return Act::kSkip;
    if (m_changes == m_cutAt && Applies(m_cut, made)) {
      switch (m_cut) {
        case Cut::kStop:
          for (int loss = 0; loss < kLosses; ++loss) m_atCut.push_back(Now(loss));
          m_dead = true;
          return Act::kSkip;
        case Cut::kFullOnce:
          return Act::kFull;
        case Cut::kFailOnce:
          errno = EIO;
          return Act::kFail;
        default:
          m_failing = m_cut;
      }
    }
    if (!m_failing || !Applies(*m_failing, made)) return Act::kDo;
    errno = EIO;
    return Act::kFail;
  }
  static Target TargetOf(int fd) {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) return Target::kNames;
    if (S_ISDIR(st.st_mode)) return Target::kFolder;
    return EndsWith(PathOf(fd), ".tmkjrn") ? Target::kJournal : Target::kData;
  }
  std::string Describe(Change change, int fd, const std::string& path) const {
    static const char* const kWhat[] = {"a write to ",     "a sync of ",     "a cut of ",
                                        "the removal of ", "the rename of ", "the making of "};
    std::string name = fd >= 0 ? PathOf(fd) : path;
    for (std::size_t at; (at = name.find(m_folder + "/")) != std::string::npos;)
      name.erase(at, m_folder.size() + 1);
    if (name == m_folder) name = "the folder";
    return kWhat[static_cast<int>(change)] + name;
  }

  std::string Full(const std::string& name) const { return m_folder + "/" + name; }
  FileId IdOf(const struct stat& st) {
    const auto [it, made] = m_ids.try_emplace({st.st_dev, st.st_ino}, m_nextId);
    if (made) ++m_nextId;
    return it->second;
  }
  // The folder's names now, with the identities of their files.
  NameIds Names() {
    NameIds names;
    for (const std::string& name : Listing(m_folder)) {
      struct stat st;
      if (::lstat(Full(name).c_str(), &st) == 0) names[name] = IdOf(st);
    }
    return names;
  }
  // The change does, unless the seam skips it (0) or fails it (-1).
  int Unless(Change change, int fd, const std::string& path, const std::function<int()>& does) {
    switch (Before(change, fd, path)) {
      case Act::kSkip:
        return 0;
      case Act::kFail:
        return -1;
      default:
        return does();
    }
  }
  // A removal or a rename that takes the name path from a file: the file's
  // content then is what it holds from then on, as far as a power failure
  // can tell. Its inode stays its own for the rest of the run (KeepInode);
  // were it not kept, and no other name gave it (a rebuild's temporary has
  // two), it could be another file's later.
  int Replacing(const std::string& path, const std::function<int()>& does) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return does();
    KeepInode(m_folder, path);
    m_gone[IdOf(st)] = ReadPath(path);
    const int done = does();
    if (done == 0 && st.st_nlink <= 1) m_ids.erase({st.st_dev, st.st_ino});
    return done;
  }
  Image Left(int loss, const NameIds& current) const {
    Image image;
    for (const auto& [name, id] : (loss & kNamesSynced) != 0 ? m_syncedNames : current) {
      const bool synced =
          EndsWith(name, ".tmkjrn") ? (loss & kJournalsSynced) != 0 : (loss & kDataSynced) != 0;
      if (synced) {
        const auto it = m_synced.find(id);
        image[name] = it == m_synced.end() ? FileBytes() : it->second;
        continue;
      }
      FileBytes bytes;
      bool named = false;
      for (const auto& [now, nowId] : current)
        if (nowId == id) {
          bytes = ReadPath(Full(now));
          named = true;
          break;
        }
      if (!named) {
        const auto it = m_gone.find(id);
        if (it != m_gone.end()) bytes = it->second;
      }
      image[name] = bytes;
    }
    return image;
  }

  std::string m_folder;
  int64_t m_cutAt;
  Cut m_cut;
  keyedfile::FileIo* m_previous = nullptr;
  int64_t m_changes = 0;
  bool m_dead = false, m_describe = false;
  // Once met, a cut that fails every change it applies to from then on.
  std::optional<Cut> m_failing;
  std::vector<ChangeMade> m_kinds;
  std::vector<std::string> m_descriptions;
  std::map<std::pair<dev_t, ino_t>, FileId> m_ids;
  FileId m_nextId = 1;
  NameIds m_syncedNames;
  std::map<FileId, FileBytes> m_synced, m_gone;
  std::vector<Image> m_atCut;
};

// The seam of the next user, who opens the file after a cut: times as the
// work's file system keeps them; syncs cost nothing, as in the tests that do
// not look at durability.
class NextUserIo : public TimesIo {
 public:
  explicit NextUserIo(FileTimes times) : TimesIo(times), m_previous(keyedfile::SetFileIo(this)) {}
  ~NextUserIo() override { keyedfile::SetFileIo(m_previous); }
  NextUserIo(const NextUserIo&) = delete;
  NextUserIo& operator=(const NextUserIo&) = delete;
  int Sync(int) override { return 0; }

 private:
  keyedfile::FileIo* m_previous;
};

// A commit call of the work: the changes before and after it, and whether
// it reported the commit saved.
struct CommitCall {
  int64_t start, end;
  bool saved;
};

// What the work does, step by step; once the program is cut off it does
// nothing more.
class Steps {
 public:
  Steps(CutIo& io, const std::string& file, bool noteStates)
      : m_io(io), m_file(file), m_noteStates(noteStates) {}
  bool Going() const { return !m_io.CutOff(); }
  void Commit(const std::function<bool()>& call) {
    if (!Going()) return;
    const int64_t start = m_io.Changes();
    const bool saved = call();
    commits.push_back({start, m_io.Changes(), saved});
    if (m_noteStates) states.push_back(ReadPath(m_file));
  }
  std::vector<CommitCall> commits;
  // The file after each commit (noted in the run without cuts).
  std::vector<FileBytes> states;

 private:
  CutIo& m_io;
  std::string m_file;
  bool m_noteStates;
};

struct Work {
  std::string name;
  std::string file;  // the file worked on
  bool keyed = true;
  Image initial;                   // the folder before the work
  std::vector<std::string> users;  // a user's own files beside it
  // A rebuild's temporaries, their journals and marks begin so; empty when
  // the work makes none.
  std::string temporaries;
  // How the file system keeps the times of files.
  FileTimes times = FileTimes::kOfTheDisk;
  // Done on the folder before each run, outside the sweep's seam: what a
  // run starts from beyond the initial files, made by the library itself,
  // since a file made anew from bytes is another file to a compaction's
  // mark.
  std::function<void()> prepare;
  std::function<void(Steps&)> run;
};

constexpr int kBuffers = 4;
constexpr long kBufferBytes = 2000;
constexpr int kNumbers = 0;
constexpr int kTexts = 1;
constexpr int32_t kKeptKeys = 300;
constexpr int32_t kTextRecords = 20;
constexpr int32_t kKeyStep = 10;
constexpr long kWordFileBytes = 32 * 1024;
constexpr const char* kHeldSmall = "4";  // kilobytes: two blocks, so batches go mid-transaction

CqFileLayout Layout() {
  CqFileLayout layout;
  layout.SetRegister(kNumbers, keyedfile::kKeyInt, 4, keyedfile::kFixedRecords, 8);
  layout.SetKeysPrBlock(kNumbers, 8);
  layout.SetRegister(kTexts, keyedfile::kKeyChar, 12, keyedfile::kVariableRecords, 0);
  layout.SetVarBufferSize(kTexts, 4);
  return layout;
}

void TextKey(int32_t number, char (&key)[12]) { std::snprintf(key, sizeof key, "T%010d", number); }
std::vector<int32_t> TextRecord(int32_t number, int32_t salt) {
  return std::vector<int32_t>(static_cast<std::size_t>(3 + (number * 37 + salt) % 90),
                              number * 1000 + salt);
}

// Keyed operations of the work, the same in every run: inserts between the
// kept keys, rewrites, deletions, variable records and lookups. Each call
// is made whatever the ones before reported.
void KeyedOperations(CqTromakStatic& file, Steps& steps, uint32_t seed, int count) {
  std::mt19937 random(seed);
  for (int i = 0; i < count && steps.Going(); ++i) {
    const uint32_t what = random() % 10;
    const auto kept = static_cast<int32_t>(random() % kKeptKeys) * kKeyStep;
    const int32_t record[2] = {kept, static_cast<int32_t>(seed) + i};
    if (what < 4) {
      const int32_t key = kept + 1 + static_cast<int32_t>(random() % (kKeyStep - 1));
      file.Write(kNumbers, &key, record, 8);
    } else if (what < 6) {
      file.Write(kNumbers, &kept, record, 8);
    } else if (what < 7) {
      file.Delete(kNumbers, &kept);
    } else if (what < 9) {
      char key[12];
      const auto number = static_cast<int32_t>(random() % (2 * kTextRecords));
      TextKey(number, key);
      const std::vector<int32_t> text = TextRecord(number, static_cast<int32_t>(seed) + i);
      file.Write(kTexts, key, text.data(), static_cast<long>(4 * text.size()));
    } else {
      int32_t out[2];
      file.Get(kNumbers, &kept, out);
    }
  }
}

// The keyed file worked on: kept keys in steps of ten, some text records;
// with every fourth kept key deleted when asked, for a compaction to drop.
void MakeKeyedFile(const std::string& path, bool withDeletions) {
  CqTromakStatic file;
  CqFileLayout layout = Layout();
  ASSERT_EQ(file.Open(path.c_str(), 1, 2, nullptr, 2, 2, -1, &layout), 1);
  for (int32_t i = 0; i < kKeptKeys; ++i) {
    const int32_t key = i * kKeyStep, record[2] = {key, 1};
    ASSERT_EQ(file.Write(kNumbers, &key, record, 8), 1);
  }
  for (int32_t number = 0; number < kTextRecords; ++number) {
    char key[12];
    TextKey(number, key);
    const std::vector<int32_t> text = TextRecord(number, 0);
    ASSERT_EQ(file.Write(kTexts, key, text.data(), static_cast<long>(4 * text.size())), 1);
  }
  for (int32_t i = 0; withDeletions && i < kKeptKeys; i += 4) {
    const int32_t key = i * kKeyStep;
    ASSERT_EQ(file.Delete(kNumbers, &key), 1);
  }
  ASSERT_EQ(file.Close(), 1);
}

void MakeUsersFiles(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    std::ofstream(folder + "/" + name, std::ios::binary) << "a user's own file: " << name << "\n";
}

bool OpenKeyed(CqTromakStatic& file, const std::string& path) {
  return file.Open(path.c_str(), 1, 2, nullptr, 1, 2, -1, nullptr) == 1;
}

// Keyed transactions: one committed by a flush, one by a switch to
// write-through, a few operations written through, committed by a flush,
// and the close, which has nothing left to commit.
void KeyedTransactions(Steps& steps, const std::string& path) {
  CqTromakStatic file;
  if (file.SetBufferSize(kBuffers, kBufferBytes) != 1 || !OpenKeyed(file, path)) return;
  KeyedOperations(file, steps, 1, 40);
  steps.Commit([&] { return file.Flush() == 1; });
  KeyedOperations(file, steps, 2, 30);
  steps.Commit([&] { return file.UseBuffer(0) == 1; });
  KeyedOperations(file, steps, 3, 4);
  steps.Commit([&] { return file.Flush() == 1; });
  steps.Commit([&] { return file.Close() == 1; });
}

// Three word-file transactions, each committed by a flush (the file open
// deny none, so that a flush empties the cache): pieces changed all over the
// file and some appended, twice, then bytes appended only, more than the
// cache holds; then the close.
void WordTransactions(Steps& steps, const std::string& path) {
  CqDirectFileStatic file;
  if (file.SetBufferSize(kBuffers, kBufferBytes) != 1 ||
      file.OpenDF(path.c_str(), 1, nullptr, 1, 2, keyedfile::kDenyNone) != 1)
    return;
  std::mt19937 random(3);
  auto change = [&](int pieces, long appended) {
    for (int i = 0; i < pieces && steps.Going(); ++i) {
      const FileBytes piece(64, static_cast<unsigned char>(random()));
      file.Write(piece.data(), static_cast<long>(random() % (kWordFileBytes - 64)), 64L);
    }
    const FileBytes tail(static_cast<std::size_t>(appended), static_cast<unsigned char>(random()));
    if (steps.Going()) file.Write(tail.data(), file.GetSize(), appended);
  };
  change(24, 4096);
  steps.Commit([&] { return file.Flush() == 1; });
  change(12, 2000);
  steps.Commit([&] { return file.Flush() == 1; });
  change(0, 12000);
  steps.Commit([&] { return file.Flush() == 1; });
  steps.Commit([&] { return file.Close() == 1; });
}

void Compaction(Steps& steps, const std::string& path) {
  CqTromakStatic file;
  if (!OpenKeyed(file, path)) return;
  steps.Commit([&] { return file.Compact() == 1; });
}

// The states a check allows, as indices into the states (0: before the
// work, j: after commit call j).
using Allowed = std::set<std::size_t>;

class Sweep {
 public:
  Sweep(const std::string& folder, Work work) : m_folder(folder), m_work(std::move(work)) {}

  // Runs the work once without cuts; false when it failed.
  bool Reference(std::string& failure) {
    Start();
    CutIo io(m_folder, m_work.times, 0, Cut::kStop);
    io.Describe(true);
    Steps steps(io, Path(), true);
    m_work.run(steps);
    for (const CommitCall& call : steps.commits)
      if (!call.saved) failure = m_work.name + ": a commit failed without a cut";
    m_states = {m_work.initial[m_work.file]};
    m_states.insert(m_states.end(), steps.states.begin(), steps.states.end());
    m_kinds = io.Kinds();
    m_descriptions = io.Descriptions();
    return failure.empty();
  }
  const std::string& WorkName() const { return m_work.name; }
  int64_t Changes() const { return static_cast<int64_t>(m_kinds.size()); }
  // The first change of the run without cuts that description describes,
  // 0 when there is none.
  int64_t First(const std::string& description) const {
    const auto it = std::find(m_descriptions.begin(), m_descriptions.end(), description);
    return it == m_descriptions.end() ? 0 : it - m_descriptions.begin() + 1;
  }

  // Cuts change at with cut; empty, or what went wrong. Counts the looks
  // taken at the folder.
  std::string CutAt(int64_t at, Cut cut, int& looks) {
    Start();
    std::vector<CommitCall> commits;
    std::vector<std::pair<std::string, Image>> images;
    {
      CutIo io(m_folder, m_work.times, at, cut);
      Steps steps(io, Path(), false);
      m_work.run(steps);
      commits = steps.commits;
      if (cut == Cut::kStop) {
        // Past the last change, the program is cut off once it is done.
        for (int loss = 0; loss < kLosses; ++loss)
          images.emplace_back(Name(loss), io.CutOff() ? io.AtCut(loss) : io.Now(loss));
      } else {
        images.emplace_back("as the program left it", io.Now(kKill));
        images.emplace_back("after a power failure at the end",
                            io.Now(kNamesSynced | kJournalsSynced | kDataSynced));
      }
    }
    Allowed allowed;
    std::size_t saved = 0;
    for (std::size_t j = 0; j < commits.size(); ++j) {
      const CommitCall& call = commits[j];
      const bool returned = cut != Cut::kStop || call.end < at;
      if (returned && call.saved) saved = j + 1;
    }
    allowed.insert(saved);
    // Beside it: cut off, the commit running at the cut; otherwise each
    // commit after it, all of which reported a failure.
    for (std::size_t j = saved; j < commits.size(); ++j) {
      if (cut != Cut::kStop) {
        allowed.insert(j + 1);
      } else {
        if (commits[j].start < at) allowed.insert(j + 1);
        break;
      }
    }
    std::string failures;
    for (const auto& [what, image] : images) {
      ++looks;
      const std::string failure = Check(image, allowed, saved);
      if (!failure.empty()) failures += "\n  " + what + ": " + failure;
    }
    if (failures.empty()) return {};
    if (at > Changes()) return m_work.name + ": the end of the work" + failures;
    return m_work.name + ": " + m_descriptions[static_cast<std::size_t>(at - 1)] + " (change " +
           std::to_string(at) + ") " + Name(cut) + failures;
  }

  ChangeMade KindOf(int64_t at) const { return m_kinds[static_cast<std::size_t>(at - 1)]; }

 private:
  std::string Path() const { return m_folder + "/" + m_work.file; }
  void Start() {
    ForgetKeptInodes(m_folder);
    Restore(m_folder, m_work.initial);
    if (m_work.prepare) m_work.prepare();
  }

  // Opens the file that image leaves, as the next user does, and holds it
  // against the states allowed. Empty, or what is wrong.
  std::string Check(const Image& image, const Allowed& allowed, std::size_t saved) {
    Restore(m_folder, image);
    NextUserIo nextUser(m_work.times);
    FileBytes found;
    char text[160];
    if (m_work.keyed) {
      CqTromakStatic file;
      if (!OpenKeyed(file, Path())) {
        std::snprintf(text, sizeof text, "the file does not open (status %d)", file.ErrCode(-9999));
        return text;
      }
      found = ReadPath(Path());
      if (file.CheckFile(0) != 1) return "the file fails the check";
      if (file.Close() != 1) return "the file does not close";
    } else {
      CqDirectFileStatic file;
      if (file.OpenDF(Path().c_str(), 1, nullptr, 1, 2, -1) != 1) {
        std::snprintf(text, sizeof text, "the file does not open (status %d)", file.ErrCode(-9999));
        return text;
      }
      found = ReadPath(Path());
      if (file.Close() != 1) return "the file does not close";
    }
    std::string failure;
    bool held = false;
    for (std::size_t j : allowed) held = held || found == m_states[j];
    if (!held) {
      std::size_t other = 0;
      while (other < m_states.size() && found != m_states[other]) ++other;
      failure = other < m_states.size()
                    ? "the file holds the state after commit call " + std::to_string(other)
                    : "the file holds none of the work's states";
      failure += ", where commit call " + std::to_string(saved) + " was the last reported saved";
    }
    if (Exists(Path() + ".tmkjrn")) failure += "; its journal outlived the open";
    for (const std::string& user : m_work.users)
      if (ReadPath(m_folder + "/" + user) != m_work.initial.at(user))
        failure += "; the user's file " + user + " changed";
    for (const std::string& name : Listing(m_folder)) {
      const bool known =
          name == m_work.file ||
          std::find(m_work.users.begin(), m_work.users.end(), name) != m_work.users.end() ||
          (!m_work.temporaries.empty() && name.rfind(m_work.temporaries, 0) == 0);
      if (!known) failure += "; a file left beside it: " + name;
    }
    return failure;
  }

  std::string m_folder;
  Work m_work;
  std::vector<FileBytes> m_states;
  std::vector<ChangeMade> m_kinds;
  std::vector<std::string> m_descriptions;
};

int CutEvery() { return EnvNumber("TESSMAR_KEYED_CUT_EVERY", 1); }

// Cuts every change of the work with every kind of cut that applies to it
// (or the sample that TESSMAR_KEYED_CUT_EVERY asks for); every failure is
// reported.
void SweepAll(Sweep& sweep) {
  const int every = CutEvery();
  int runs = 0, looks = 0, failed = 0;
  std::string failures;
  // One more: the program cut off after its last change.
  for (int64_t at = 1; at <= sweep.Changes() + 1; ++at) {
    for (int k = 0; k < static_cast<int>(std::size(kCuts)); ++k) {
      const Cut cut = kCuts[k];
      const bool applies =
          at > sweep.Changes() ? cut == Cut::kStop : Applies(cut, sweep.KindOf(at));
      if (!applies || (at + k) % every != 0) continue;
      ++runs;
      const std::string failure = sweep.CutAt(at, cut, looks);
      if (!failure.empty() && ++failed <= 12) failures += "\n" + failure;
    }
  }
  std::printf("[  sweep   ] %s: %lld changes, %d cut runs, %d looks at the file\n",
              sweep.WorkName().c_str(), static_cast<long long>(sweep.Changes()), runs, looks);
  EXPECT_EQ(failed, 0) << failed << " cuts left an unsound file; the first:" << failures;
}

class FaultSweep : public KeyedTest {
 protected:
  void SetUp() override {
    KeyedTest::SetUp();
    ASSERT_EQ(::mkdir(Path("work").c_str(), 0755), 0);
    // The names the library uses and those the seam reads back are the
    // same.
    folder = std::filesystem::canonical(Path("work")).string();
  }
  // The folder of a keyed file's work: the file, a user's notes, and a
  // user's own file under the name that a compaction would take first.
  Work KeyedWork(const std::string& name, bool withDeletions) {
    Work work;
    work.name = name;
    work.file = "ORDERS1.DAT";
    work.users = {"NOTES.TXT", "ORDERS_A.DAT"};
    MakeKeyedFile(folder + "/" + work.file, withDeletions);
    MakeUsersFiles(folder, work.users);
    work.initial = Snapshot(folder);
    return work;
  }
  // Runs the work without cuts, then sweeps it, on each file system.
  void SweepOver(const Work& work) {
    for (FileTimes times : kTimes) {
      Sweep sweep(folder, Timed(work, times));
      std::string failure;
      ASSERT_TRUE(sweep.Reference(failure)) << failure;
      SweepAll(sweep);
    }
  }
  static Work Timed(Work work, FileTimes times) {
    work.times = times;
    work.name = work.name + ", times " + FileTimesText(times);
    return work;
  }
  static constexpr FileTimes kTimes[] = {FileTimes::kOfTheDisk,
                                         FileTimes::kWholeSecondsWithoutBirthTimes};
  std::string folder;
};

TEST_F(FaultSweep, KeyedTransactionsBufferedAndWrittenThrough) {
  testsupport::ScopedEnv held("TESSMAR_TROMAK_HELD_KB", kHeldSmall);
  Work work = KeyedWork("keyed transactions", false);
  const std::string path = folder + "/" + work.file;
  work.run = [path](Steps& steps) { KeyedTransactions(steps, path); };
  SweepOver(std::move(work));
}

TEST_F(FaultSweep, ThreeWordFileTransactionsThenAClose) {
  testsupport::ScopedEnv held("TESSMAR_TROMAK_HELD_KB", kHeldSmall);
  Work work;
  work.name = "word-file transactions";
  work.file = "TRACK.DAT";
  work.keyed = false;
  work.users = {"NOTES.TXT"};
  FileBytes bytes(kWordFileBytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  MakeWordFile(folder + "/" + work.file, bytes);
  MakeUsersFiles(folder, work.users);
  work.initial = Snapshot(folder);
  const std::string path = folder + "/" + work.file;
  work.run = [path](Steps& steps) { WordTransactions(steps, path); };
  SweepOver(std::move(work));
}

TEST_F(FaultSweep, ACompaction) {
  Work work = KeyedWork("a compaction", true);
  work.temporaries = "ORDERS_";
  const std::string path = folder + "/" + work.file;
  work.run = [path](Steps& steps) { Compaction(steps, path); };
  SweepOver(std::move(work));
}

// A compaction killed just before it syncs its rebuilt temporary leaves the
// temporary (under its name and its private one), the temporary's journal
// and its mark; the next compaction takes them over.
TEST_F(FaultSweep, ATakeoverOfAKilledCompaction) {
  Work untimed = KeyedWork("a takeover", true);
  untimed.temporaries = "ORDERS_";
  const std::string path = folder + "/" + untimed.file;
  untimed.run = [path](Steps& steps) { Compaction(steps, path); };
  for (FileTimes times : kTimes) {
    Work work = Timed(untimed, times);
    SCOPED_TRACE(work.name);
    int64_t killAt = 0;
    {
      Sweep compaction(folder, work);
      std::string failure;
      ASSERT_TRUE(compaction.Reference(failure)) << failure;
      killAt = compaction.First("a sync of ORDERS_B.DAT");
      ASSERT_GT(killAt, 0);
    }
    const std::string where = folder;
    work.prepare = [where, path, killAt, times] {
      CutIo killing(where, times, killAt, Cut::kStop);
      Steps steps(killing, path, false);
      Compaction(steps, path);
    };
    // What the kill leaves, and nothing more: once the program is cut off,
    // nothing it does reaches the folder.
    Restore(folder, work.initial);
    work.prepare();
    const Image left = Snapshot(folder);
    const char* const leftovers[] = {"ORDERS_B.DAT", "ORDERS_B.DAT.tmkjrn", "ORDERS_B.DAT.tmkrbd",
                                     "ORDERS_B.DAT.tmkrbn"};
    for (const char* name : leftovers)
      EXPECT_EQ(left.count(name), 1u) << name << " is not left by the killed compaction";
    EXPECT_EQ(left.size(), work.initial.size() + std::size(leftovers));
    Sweep sweep(folder, std::move(work));
    std::string failure;
    ASSERT_TRUE(sweep.Reference(failure)) << failure;
    // The run without cuts took the leftovers over: nothing else is beside
    // the file.
    EXPECT_EQ(Listing(folder).size(), 3u);
    EXPECT_EQ(sweep.First("the making of ORDERS_C.DAT.tmkrbd"), 0) << "no takeover";
    SweepAll(sweep);
  }
}

}  // namespace
