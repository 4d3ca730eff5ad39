// Descriptors with emulated share modes, and the rollback journal that makes
// every flush of a word file atomic.
#include "Stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "FileIo.h"
#include "Library.h"

namespace keyedfile {
namespace {

// Share modes are kept as shared locks on four bytes far beyond any data:
// who reads, who writes, who denies reading, who denies writing. An open
// fails when what it wants is denied by, or what it denies is used by,
// another open description (another process, or another open here). Two
// more bytes are locked exclusively by the open whose changes run, from
// their beginning until they are committed or rolled back: one says that
// changes run (kChanging); the other gives the right to the journal beside
// the file (kJournal), which another open also takes for a moment, to roll
// back a killed writer's journal or to see that there is none.
constexpr off_t kLockBase = 0x7FFFFFFF00000000LL;
enum LockByte {
  kUsesRead = 0,
  kUsesWrite = 1,
  kDeniesRead = 2,
  kDeniesWrite = 3,
  kJournal = 4,
  kChanging = 5
};

struct flock ByteLock(short type, LockByte byte) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockBase + byte;
  lock.l_len = 1;
  return lock;
}

bool Taken(int fd, LockByte byte) {
  struct flock lock = ByteLock(F_WRLCK, byte);
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

bool Take(int fd, LockByte byte, short type = F_RDLCK) {
  struct flock lock = ByteLock(type, byte);
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The lock of the journal and the lock that says changes run lie side by
// side: the open whose changes ran lets both go with one call.
static_assert(kChanging == kJournal + 1);
void ReleaseBoth(int fd) {
  struct flock lock = ByteLock(F_UNLCK, kJournal);
  lock.l_len = 2;
  ::fcntl(fd, F_OFD_SETLK, &lock);
}

// How long an open waits for a lock that its holder keeps only for a
// moment (the journal's, taken to roll back a killed writer's journal or to
// look whether there is one). A holder that keeps it longer has been
// stopped (by a debugger, or a shell's job control): the waiting call then
// fails as a short write rather than waiting with it.
constexpr int64_t kLongestWaitNanos = 3'000'000'000;
// The pause between two tries, at first short, then twice as long each
// time up to the longest.
constexpr int64_t kFirstPauseNanos = 20'000, kLongestPauseNanos = 5'000'000;
constexpr int64_t kNanosPerSecond = 1'000'000'000;

int64_t MonotonicNanos() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * kNanosPerSecond + now.tv_nsec;
}

// Takes a lock that its holder keeps only for a moment, waiting for it at
// most kLongestWaitNanos; false, with errno set, when it was not had.
bool TakeWaiting(int fd, LockByte byte, short type) {
  struct flock lock = ByteLock(type, byte);
  const int64_t start = MonotonicNanos();
  for (int64_t pause = kFirstPauseNanos;; pause = std::min(2 * pause, kLongestPauseNanos)) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
    if (MonotonicNanos() - start >= kLongestWaitNanos) {
      errno = EAGAIN;
      return false;
    }
    const struct timespec nap = {static_cast<time_t>(pause / kNanosPerSecond),
                                 static_cast<long>(pause % kNanosPerSecond)};
    ::nanosleep(&nap, nullptr);
  }
}

// Takes the journal's lock, as an open does to start a journal of its own
// or to roll back one whose writer may be gone, waiting (for a moment, see
// TakeWaiting) while another open holds it when waits says so.
bool TakeJournal(int fd, short type, bool waits) {
  Io().LockingJournal(fd, waits);
  return waits ? TakeWaiting(fd, kJournal, type) : Take(fd, kJournal, type);
}

void Release(int fd, LockByte byte) {
  struct flock lock = ByteLock(F_UNLCK, byte);
  ::fcntl(fd, F_OFD_SETLK, &lock);
}

// Takes or releases the share locks of fd so that they are those of an open
// with write and share; false when one cannot be taken.
bool SetShareLocks(int fd, bool write, int share) {
  const bool wanted[] = {true, write, share == kDenyReadWrite || share == kDenyRead,
                         share == kDenyReadWrite || share == kDenyWrite};
  bool taken = true;
  for (LockByte byte : {kUsesRead, kUsesWrite, kDeniesRead, kDeniesWrite}) {
    if (wanted[byte])
      taken = Take(fd, byte) && taken;
    else
      Release(fd, byte);
  }
  return taken;
}

// An open takes its own locks before it looks at the others', so that of two
// opens at once the one that looks last sees the other.
bool ApplyShare(int fd, bool write, int share) {
  const bool denyRead = share == kDenyReadWrite || share == kDenyRead;
  const bool denyWrite = share == kDenyReadWrite || share == kDenyWrite;
  if (!SetShareLocks(fd, write, share)) return false;
  return !(Taken(fd, kDeniesRead) || (write && Taken(fd, kDeniesWrite)) ||
           (denyRead && Taken(fd, kUsesRead)) || (denyWrite && Taken(fd, kUsesWrite)));
}

// Whether an open with share lets other opens write the file.
bool AdmitsWriters(int share) { return share != kDenyReadWrite && share != kDenyWrite; }

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the descriptor fd is the file that nativePath names now.
bool Named(int fd, const std::string& nativePath) {
  struct stat held, named;
  return Io().Fstat(fd, held) == 0 && ::stat(nativePath.c_str(), &named) == 0 &&
         SameFile(held, named);
}

// The name of the file that a descriptor fd, opened by the name given,
// holds once its share locks are taken, into *file: named (FileNamed of
// given) when named gives that file; the name given when the file has no
// name left (removed while another descriptor holds it, and opened by
// /proc/self/fd/N), as every file was opened before links were followed.
// 1 then; 0 when named gives another file now, or none, so that the name
// is opened anew; -1, errno set, when named cannot be looked at: the open
// cannot go on.
int NameOfHeld(int fd, const std::string& named, const std::string& given, std::string* file) {
  struct stat held, now;
  if (Io().Fstat(fd, held) != 0) return -1;
  if (::stat(named.c_str(), &now) == 0) {
    if (SameFile(held, now)) {
      *file = named;
      return 1;
    }
  } else if (errno != ENOENT) {
    return -1;
  }
  if (held.st_nlink == 0 && ::stat(given.c_str(), &now) == 0 && SameFile(held, now)) {
    *file = given;
    return 1;
  }
  return 0;
}

// A file made by an open is its own only while, once its share locks are
// taken, it is still empty and under its name: another open may have come
// between the making and the locks, written it and gone, or put another file
// under the name. Such a file is the other's, and is left to it.
bool StillNew(int fd, const std::string& nativePath) {
  return Named(fd, nativePath) && LengthOf(fd) == 0;
}

// An open that finds, once it holds its share locks, that its descriptor is
// no longer the named file opens the name again, at most this often.
constexpr int kOpenAttempts = 8;
// The most symbolic links followed from one name, as the system follows
// them.
constexpr int kMostLinksFollowed = 40;

// The file as fd shows it now. A later change is stamped no earlier than the
// clock read before the look: a view whose last change is stamped that late
// too cannot tell a later change in that tick. A stamp in whole seconds (a
// file system that keeps no parts of seconds) stands for its whole second:
// the view is sure only once the clock has left that second.
FileView ViewOf(int fd) {
  FileView view;
  struct timespec before {};
  struct stat st;
  if (::clock_gettime(CLOCK_REALTIME_COARSE, &before) != 0 || Io().Fstat(fd, st) != 0) return view;
  view.size = st.st_size;
  view.modifiedSeconds = st.st_mtim.tv_sec;
  view.modifiedNanos = st.st_mtim.tv_nsec;
  view.changedSeconds = st.st_ctim.tv_sec;
  view.changedNanos = st.st_ctim.tv_nsec;
  const bool wholeSecond = st.st_ctim.tv_nsec == 0;
  view.unsure =
      st.st_ctim.tv_sec > before.tv_sec ||
      (st.st_ctim.tv_sec == before.tv_sec && (wholeSecond || st.st_ctim.tv_nsec >= before.tv_nsec));
  return view;
}

// Whether the file may have changed between an earlier view and now.
bool Changed(const FileView& was, const FileView& now) {
  return was.unsure || was.size != now.size || was.modifiedSeconds != now.modifiedSeconds ||
         was.modifiedNanos != now.modifiedNanos || was.changedSeconds != now.changedSeconds ||
         was.changedNanos != now.changedNanos;
}

std::string JournalPath(const std::string& nativePath) { return nativePath + ".tmkjrn"; }

std::string FolderOf(const std::string& nativePath) {
  std::size_t slash = nativePath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return nativePath.substr(0, slash);
}

// Journal: a header, then entries of old content, each with a checksum so
// that an entry cut short by a crash is recognised and ignored. The header
// holds the committed length and what proves the file the journal was made
// for: that file's device and inode, with its birth time where the file
// system keeps one, and a print of the committed file's first and last
// bytes. It also records the journal's own identity: a journal that is no
// longer the one its writer made was copied, with its file (a backup of the
// folder put back), whose identity did not go with it, and the print alone
// tells its file. The builds before wrote "TMKJRNL2" (a print only, its
// checksums FNV-1a) and "TMKJRNL1" (no print); theirs are applied as they
// applied them. Every header of the family is at least kShortestHeader bytes
// long: one that starts with the family's magic, holds that many bytes and
// is of a format this build does not know is a later build's, whole, and is
// never dropped.
constexpr char kFamily[7] = {'T', 'M', 'K', 'J', 'R', 'N', 'L'};
constexpr char kIdentified = '3', kPrinted = '2', kUnprinted = '1';
constexpr int kShortestHeader = 24;
// The formats before: the print at 16 ("TMKJRNL2"), the header's checksum
// after it, or at 16 ("TMKJRNL1").
constexpr int kOldPrintAt = 16, kOldSummed = 20, kUnprintedSummed = 16;
// This build's: the print (FastChecksum of the printed bytes) at 16, whether
// there is one at 24, the file's identity at 32 and the journal's at 64
// (device, inode, birth time in seconds and nanoseconds, whether it has
// one), the header's checksum at 96.
constexpr int kHeaderBytes = 100;
constexpr int kPrintAt = 16, kHasPrintAt = 24, kFileAt = 32, kJournalAt = 64, kSummed = 96;
static_assert(kJournalAt - kFileAt == kInodeAndBirthBytes &&
              kSummed - kJournalAt == kInodeAndBirthBytes);
constexpr int64_t kPrintedBytes = 4096;
constexpr int kEntryHead = 16;
constexpr int64_t kPiece = 512;
// The largest entry written, in pieces (1 MB); a rollback takes entries of up
// to kLargestEntry bytes.
constexpr int64_t kEntryPieces = 2048;
constexpr int32_t kLargestEntry = 1 << 24;

// A checksum that takes eight bytes a step in four independent lanes, for
// the print and the entries of this build's journals, which every small
// transaction computes over 8 KB and more: many times faster than FNV-1a,
// which takes a byte a step.
constexpr uint64_t kMixA = 0x9E3779B185EBCA87ULL, kMixB = 0xC2B2AE3D27D4EB4FULL,
                   kMixC = 0x165667B19E3779F9ULL;
uint64_t Rotated(uint64_t value, int bits) { return value << bits | value >> (64 - bits); }
uint64_t Mixed(uint64_t lane, uint64_t word) { return Rotated(lane + word * kMixB, 31) * kMixA; }
uint64_t FastChecksum(const unsigned char* data, std::size_t count, uint64_t seed = 0) {
  // The lanes are four variables, not an array, so that they stay in
  // registers.
  uint64_t first = seed + kMixA + kMixB, second = seed + kMixB, third = seed, fourth = seed - kMixA;
  const auto word = [data](std::size_t at) { return static_cast<uint64_t>(Load64(data + at)); };
  std::size_t at = 0;
  for (; at + 32 <= count; at += 32) {
    first = Mixed(first, word(at));
    second = Mixed(second, word(at + 8));
    third = Mixed(third, word(at + 16));
    fourth = Mixed(fourth, word(at + 24));
  }
  uint64_t hash =
      Rotated(first, 1) + Rotated(second, 7) + Rotated(third, 12) + Rotated(fourth, 18) + count;
  for (; at + 8 <= count; at += 8) hash = Rotated(hash ^ Mixed(0, word(at)), 27) * kMixA + kMixC;
  for (; at < count; ++at) hash = Rotated(hash ^ (data[at] * kMixC), 11) * kMixA;
  hash ^= hash >> 33;
  hash *= kMixB;
  hash ^= hash >> 29;
  hash *= kMixC;
  return hash ^ hash >> 32;
}

// How a journal's entries are summed: this build's with FastChecksum, the
// builds' before with FNV-1a.
enum class Sums { kFast, kFnv };

// The checksum of an entry: the offset and count in its head's first 12
// bytes, then its content.
uint32_t EntrySum(const unsigned char* head, const unsigned char* content, std::size_t count,
                  Sums sums) {
  if (sums == Sums::kFnv) return Checksum(content, count, Checksum(head, 12));
  return static_cast<uint32_t>(FastChecksum(content, count, FastChecksum(head, 12)));
}

// A journal's record of the file it was made for, or of itself: device,
// inode and, where the file system keeps one, birth time.
void StoreTarget(unsigned char* at, const FileIdentity& target) {
  StoreInodeAndBirth(at, target, target.born ? kBornKnown : 0);
}
FileIdentity LoadTarget(const unsigned char* at) {
  int32_t known = 0;
  return LoadInodeAndBirth(at, known);
}

// Whether the file that target describes now is the one recorded, described
// when its journal began: the same device and inode, and, where both have a
// birth time, born at the same time (a file made since may have taken the
// inode of one removed). The change time proves nothing here: the journal's
// writer changes the file after the journal began.
bool SameTarget(const FileIdentity& now, const FileIdentity& recorded) {
  return now.SameInode(recorded) && (!now.born || !recorded.born || now.BornAs(recorded));
}

// The bytes of a committed file that a journal's header vouches for: the
// first and the last kPrintedBytes (all of a shorter file), one after the
// other.
struct Printed {
  explicit Printed(int64_t committed)
      : end(committed),
        headEnd(std::min(committed, kPrintedBytes)),
        tailStart(std::max(headEnd, committed - kPrintedBytes)) {}
  std::size_t Size() const { return static_cast<std::size_t>(headEnd + (end - tailStart)); }
  // The printed bytes as the file fd holds them, bytes past its end read as
  // zeros: 0, or -1 when it cannot be read.
  int Read(int fd, std::vector<unsigned char>& bytes) const {
    bytes.assign(Size(), 0);
    const bool read = Io().Read(fd, bytes.data(), static_cast<std::size_t>(headEnd), 0) >= 0 &&
                      Io().Read(fd, bytes.data() + headEnd,
                                static_cast<std::size_t>(end - tailStart), tailStart) >= 0;
    return read ? 0 : -1;
  }
  // Puts count bytes that belong at offset of the file over the printed
  // bytes that they cover.
  void Overlay(std::vector<unsigned char>& bytes, int64_t offset, const unsigned char* data,
               int64_t count) const {
    const int64_t spans[2][3] = {{0, headEnd, 0}, {tailStart, end, headEnd}};
    for (const auto& span : spans) {
      const int64_t from = std::max(offset, span[0]), to = std::min(offset + count, span[1]);
      if (from < to)
        std::memcpy(bytes.data() + span[2] + (from - span[0]), data + (from - offset),
                    static_cast<std::size_t>(to - from));
    }
  }
  int64_t end, headEnd, tailStart;
};

// A journal's format: where its entries begin and how they are summed.
struct Format {
  int64_t headerBytes = kHeaderBytes;
  Sums sums = Sums::kFast;
};

// Calls use(offset, bytes, count) for each whole entry of the journal in
// order, up to the first one that a crash cut short. 0, or -1 when the
// journal cannot be read or use fails.
template <class Use>
int EachEntry(int journal, const Format& format, Use&& use) {
  int64_t at = format.headerBytes;
  std::vector<unsigned char> data;
  for (;;) {
    unsigned char entry[kEntryHead];
    const int64_t read = Io().Read(journal, entry, kEntryHead, at);
    if (read < 0) return -1;
    if (read != kEntryHead) return 0;
    const int64_t offset = Load64(entry);
    const int32_t count = LoadWord(entry + 8);
    if (offset < 0 || count <= 0 || count > kLargestEntry) return 0;
    data.resize(static_cast<std::size_t>(count));
    const int64_t readData = Io().Read(journal, data.data(), data.size(), at + kEntryHead);
    if (readData < 0) return -1;
    if (readData != count) return 0;
    if (EntrySum(entry, data.data(), data.size(), format.sums) !=
        static_cast<uint32_t>(LoadWord(entry + 12)))
      return 0;
    if (!use(offset, data.data(), count)) return -1;
    at += kEntryHead + count;
  }
}

// What a journal is to a file.
enum class Journal {
  kUnreadable,
  // Its header was cut short by a crash, before anything changed the file:
  // nothing to undo.
  kNothingToUndo,
  kOfThisFile,
  // Made for another file (one that a rename has since taken from this
  // one's name, or one removed): it says nothing of this file.
  kOfAnotherFile,
  // Its header is whole, of a format that a later build wrote: this build
  // cannot tell what it undoes, and leaves it to a build that can.
  kOfALaterFormat,
};

// Whether the file fd, with the journal's entries put back, has the print
// that the journal's header holds (sum: the print's checksum). 1 or 0, or
// -1 when the file or the journal cannot be read.
template <class Sum>
int PrintMatches(int fd, int journal, const Format& format, int64_t committed, Sum&& sum) {
  const Printed printed(committed);
  std::vector<unsigned char> bytes;
  if (printed.Read(fd, bytes) != 0) return -1;
  const int walked =
      EachEntry(journal, format, [&](int64_t offset, const unsigned char* data, int32_t count) {
        printed.Overlay(bytes, offset, data, count);
        return true;
      });
  if (walked != 0) return -1;
  return sum(bytes) ? 1 : 0;
}

// Reads the journal's header and tells what the journal is to the file fd,
// its committed length and its format. The file with the journal's entries
// put back is the committed file, whose print the header holds when the
// journal was made for this file.
Journal Examine(int fd, int journal, int64_t& committed, Format& format) {
  unsigned char head[kHeaderBytes] = {};
  const int64_t got = Io().Read(journal, head, kHeaderBytes, 0);
  if (got < 0) return Journal::kUnreadable;
  if (got < kShortestHeader || std::memcmp(head, kFamily, sizeof kFamily) != 0)
    return Journal::kNothingToUndo;
  committed = Load64(head + 8);
  const auto stored = [&](int at) { return static_cast<uint32_t>(LoadWord(head + at)); };
  const auto verdict = [](int matches) {
    return matches < 0   ? Journal::kUnreadable
           : matches > 0 ? Journal::kOfThisFile
                         : Journal::kOfAnotherFile;
  };
  switch (head[sizeof kFamily]) {
    case kUnprinted:
      format = Format{kShortestHeader, Sums::kFnv};
      return stored(kUnprintedSummed) == Checksum(head, kUnprintedSummed) ? Journal::kOfThisFile
                                                                          : Journal::kNothingToUndo;
    case kPrinted:
      format = Format{kShortestHeader, Sums::kFnv};
      if (stored(kOldSummed) != Checksum(head, kOldSummed)) return Journal::kNothingToUndo;
      if (committed < 0) return Journal::kOfAnotherFile;
      return verdict(PrintMatches(fd, journal, format, committed, [&](const auto& bytes) {
        return Checksum(bytes.data(), bytes.size()) == stored(kOldPrintAt);
      }));
    case kIdentified: {
      format = Format{kHeaderBytes, Sums::kFast};
      if (got < kHeaderBytes ||
          stored(kSummed) != static_cast<uint32_t>(FastChecksum(head, kSummed)))
        return Journal::kNothingToUndo;
      if (committed < 0) return Journal::kOfAnotherFile;
      // The journal its writer made, where it made it, lies beside the very
      // file it was made for; one copied with its file has the print alone.
      FileIdentity file, itself;
      if (!IdentityOf(journal, std::string(), itself) || !IdentityOf(fd, std::string(), file))
        return Journal::kUnreadable;
      const bool copied = !SameTarget(itself, LoadTarget(head + kJournalAt));
      if (!copied && !SameTarget(file, LoadTarget(head + kFileAt))) return Journal::kOfAnotherFile;
      if (LoadWord(head + kHasPrintAt) == 0)
        return copied ? Journal::kOfAnotherFile : Journal::kOfThisFile;
      return verdict(PrintMatches(fd, journal, format, committed, [&](const auto& bytes) {
        return static_cast<uint64_t>(Load64(head + kPrintAt)) ==
               FastChecksum(bytes.data(), bytes.size());
      }));
    }
    default:
      return Journal::kOfALaterFormat;
  }
}

// Puts the journal's old content back into the file, cuts it to the
// committed length and syncs it; a journal with nothing to undo, or made for
// another file, leaves the file as it is. 0; kJournalOfALaterFormat, which
// leaves the file as it is; or -1 when the journal cannot be read or a
// write, the cut or the sync failed. Unless 0, the journal is still needed.
int ApplyJournal(int fd, int journal) {
  int64_t committed = 0;
  Format format;
  const Journal found = Examine(fd, journal, committed, format);
  if (found == Journal::kOfALaterFormat) return kJournalOfALaterFormat;
  if (found != Journal::kOfThisFile) return found == Journal::kUnreadable ? -1 : 0;
  const int applied =
      EachEntry(journal, format, [&](int64_t offset, const unsigned char* data, int32_t count) {
        return Io().Write(fd, data, static_cast<std::size_t>(count), offset) == count;
      });
  if (applied != 0) return -1;
  return Io().Truncate(fd, committed) == 0 && Io().Sync(fd) == 0 ? 0 : -1;
}

// Applies the journal at path, if there is one, to the open file fd. As
// ApplyJournal.
int ApplyJournalAt(int fd, const std::string& path) {
  const int journal = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (journal < 0) return errno == ENOENT ? 0 : -1;
  const int applied = ApplyJournal(fd, journal);
  ::close(journal);
  return applied;
}

// What the journal at path is to the file fd; kNothingToUndo when there is
// none, kUnreadable when it cannot be opened.
Journal JournalAt(int fd, const std::string& path) {
  const int journal = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (journal < 0) return errno == ENOENT ? Journal::kNothingToUndo : Journal::kUnreadable;
  int64_t committed = 0;
  Format format;
  const Journal found = Examine(fd, journal, committed, format);
  ::close(journal);
  return found;
}

// Removes a journal once its file holds the last commit again. 0 or -1.
int RemoveJournal(const std::string& path) {
  if (Io().Remove(path) != 0) return errno == ENOENT ? 0 : -1;
  SyncFolder(path);
  return 0;
}

// Rolls back the journal at path into fd, whose open holds the journal's
// lock (so the journal's writer is gone), and removes it. 1 when there was
// one, 0 when there was none; when it stays, -1 (it could not be applied or
// removed) or kJournalOfALaterFormat.
int SettleJournal(int fd, const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) return 0;
  if (const int applied = ApplyJournalAt(fd, path); applied != 0) return applied;
  return RemoveJournal(path) == 0 ? 1 : -1;
}

// The file changed under the open since it last saw it: its lengths are the
// file's now (as now shows them, when it is a look at the file), and what
// it read of the file before is stale.
void SeenAnew(OpenStream& s, const FileView& now = FileView{}) {
  s.diskEnd = s.committedEnd = s.validEnd = now.size >= 0 ? now.size : LengthOf(s.fd);
  ++s.views;
}

// The open's changes are done, committed or rolled back: the file as it is
// now is what the open has seen, and another open may change it. The open
// looks at the file only when others may write it (otherwise nobody changes
// it, and its view is never asked), and not after a commit that changed the
// file (changed): a look so soon after its change could not tell a later
// change from none, and the view is unsure without it.
void LetJournalGo(OpenStream& s, bool changed = false) {
  if (!s.holdsJournal) return;
  if (s.othersMayWrite) s.view = changed ? FileView{} : ViewOf(s.fd);
  ReleaseBoth(s.fd);
  s.holdsJournal = false;
}

int StartJournal(OpenStream& s) {
  if (s.journalFd >= 0) return 0;
  // Changes begin with BeginChange, which gives them the journal.
  if (!s.holdsJournal) {
    errno = EACCES;
    return -1;
  }
  // The file this open has is the one the journal is made for; it stays the
  // same file while the open lives.
  if (!s.targetKnown) {
    if (!IdentityOf(s.fd, std::string(), s.target)) return -1;
    s.targetKnown = true;
  }
  std::string path = JournalPath(s.nativePath);
  // Nothing of the transaction has reached the file yet: the print is that
  // of the last commit. A file that cannot be read now gets a journal
  // without a print, proved by the file's identity alone.
  const Printed printed(s.committedEnd);
  std::vector<unsigned char> committed;
  const bool print = printed.Read(s.fd, committed) == 0;
  // Never a journal that another open made.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  unsigned char head[kHeaderBytes] = {};
  std::memcpy(head, kFamily, sizeof kFamily);
  head[sizeof kFamily] = kIdentified;
  Store64(head + 8, s.committedEnd);
  if (print)
    Store64(head + kPrintAt,
            static_cast<int64_t>(FastChecksum(committed.data(), committed.size())));
  StoreWord(head + kHasPrintAt, print ? 1 : 0);
  StoreTarget(head + kFileAt, s.target);
  FileIdentity itself;
  const bool identified = IdentityOf(fd, std::string(), itself);
  StoreTarget(head + kJournalAt, itself);
  StoreWord(head + kSummed, static_cast<int32_t>(FastChecksum(head, kSummed)));
  if (!identified || Io().Write(fd, head, kHeaderBytes, 0) != kHeaderBytes || Io().Sync(fd) != 0) {
    ::close(fd);
    Io().Remove(path);
    return -1;
  }
  // The journal's name must be durable too, or a power failure could lose
  // the journal of bytes that are overwritten.
  if (SyncFolder(s.nativePath) != 0) {
    ::close(fd);
    Io().Remove(path);
    return -1;
  }
  s.journalFd = fd;
  s.journalEnd = s.journalSynced = kHeaderBytes;
  return 0;
}

// Appends the entries made so far to the journal, unsynced.
int WriteUnwritten(OpenStream& s) {
  if (s.unwritten.empty()) return 0;
  if (Io().Write(s.journalFd, s.unwritten.data(), s.unwritten.size(), s.journalEnd) !=
      static_cast<int64_t>(s.unwritten.size()))
    return -1;
  s.journalEnd += static_cast<int64_t>(s.unwritten.size());
  s.unwritten.clear();
  return 0;
}

// A folder whose sync failed after a commit removed its journal is synced
// again before another commit is reported. 0 or -1.
int SyncFolderOnceMore(OpenStream& s) {
  if (!s.folderUnsynced) return 0;
  if (SyncFolder(s.nativePath) != 0) return -1;
  s.folderUnsynced = false;
  return 0;
}

}  // namespace

uint32_t Checksum(const unsigned char* data, std::size_t count, uint32_t hash) {
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

int SyncFolder(const std::string& nativePath) {
  int dir = ::open(FolderOf(nativePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  const int synced = Io().Sync(dir);
  ::close(dir);
  return synced;
}

std::string FileNamed(const std::string& nativePath) {
  std::string path = nativePath;
  for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
    struct stat st;
    // A file not made yet is named all the same; a name that cannot be
    // looked at is left to the system, which may open it all the same.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? path : nativePath;
    if (!S_ISLNK(st.st_mode)) return path;
    char to[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof to)) break;
    std::string next(to, static_cast<std::size_t>(n));
    if (next[0] != '/') next = FolderOf(path) + "/" + next;
    // The link's text is read against the real folder that holds the link,
    // as the system reads it, and its folder is taken as the system finds
    // it: the name stays no longer than the file's own real name, however
    // many links led there and however far their texts went up and down.
    const std::size_t slash = next.rfind('/');
    const std::string name = next.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") break;
    char folder[PATH_MAX];
    if (::realpath(slash == 0 ? "/" : next.substr(0, slash).c_str(), folder) == nullptr) break;
    path = (std::strcmp(folder, "/") == 0 ? std::string() : std::string(folder)) + "/" + name;
  }
  return nativePath;
}

int OpenShared(const std::string& nativePath, bool write, int share, bool create, bool exclusive,
               std::string* file) {
  int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  if (create) flags |= O_CREAT;
  if (exclusive) flags |= O_EXCL;
  for (int attempt = 1;; ++attempt) {
    // The file is opened through the name, so that the system follows its
    // links as it allows; the file that they name is what the open must
    // have, once it holds its share locks. A new file made exclusively
    // follows no link.
    const std::string named = exclusive ? nativePath : FileNamed(nativePath);
    int fd = ::open(nativePath.c_str(), flags, 0644);
    if (fd < 0) return -1;
    if (exclusive) Io().Created(nativePath);
    Io().Opened(nativePath);
    struct stat st;
    if (Io().Fstat(fd, st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      errno = EISDIR;
      return -1;
    }
    if (!ApplyShare(fd, write, share)) {
      // Even a file this open made is left: the open that refuses this one
      // has it now.
      ::close(fd);
      errno = EACCES;
      return -1;
    }
    if (exclusive && !StillNew(fd, nativePath)) {
      ::close(fd);
      errno = EEXIST;
      return -1;
    }
    if (exclusive) {
      if (file) *file = named;
      return fd;
    }
    // Until the share locks were taken nobody held this open's file: a
    // rebuild may have put another file under the name meanwhile and closed
    // this one, which nobody would ever see again, or the link that gave the
    // name may give another file by now. The name is opened anew.
    std::string held;
    const int found = NameOfHeld(fd, named, nativePath, &held);
    if (found > 0) {
      if (file) *file = held;
      return fd;
    }
    const int error = errno;
    ::close(fd);
    if (found < 0) {
      errno = error;
      return -1;
    }
    if (attempt == kOpenAttempts) {
      errno = EAGAIN;
      return -1;
    }
  }
}

OpenStream* StreamOn(int fd, const std::string& nativePath, int share) {
  auto* s = new OpenStream;
  s->fd = fd;
  s->nativePath = nativePath;
  s->othersMayWrite = AdmitsWriters(share);
  s->view = ViewOf(fd);
  s->diskEnd = s->committedEnd = s->validEnd = s->view.size >= 0 ? s->view.size : 0;
  return s;
}

bool OthersUse(int fd) { return Taken(fd, kUsesRead); }

bool OthersHoldJournal(int fd) { return Taken(fd, kJournal); }

bool HoldAlone(int fd, bool write, int share) {
  if (SetShareLocks(fd, write, kDenyReadWrite) && !OthersUse(fd)) return true;
  SetShareLocks(fd, write, share);
  return false;
}

void SetShare(OpenStream& s, bool write, int share) {
  SetShareLocks(s.fd, write, share);
  s.othersMayWrite = AdmitsWriters(share);
  s.view = ViewOf(s.fd);
}

int BeginChange(OpenStream& s, bool& stale) {
  stale = false;
  if (s.holdsJournal) return 0;
  // One open's changes at a time: another's run until they are committed or
  // rolled back.
  if (!Take(s.fd, kChanging, F_WRLCK)) {
    errno = EACCES;
    return -1;
  }
  // Whoever else holds the journal's lock now holds it only for a moment, to
  // roll back a killed writer's journal or to see that there is none; one
  // that keeps it longer is stopped, and this change fails, having changed
  // nothing.
  if (!TakeJournal(s.fd, F_WRLCK, true)) {
    Release(s.fd, kChanging);
    errno = EACCES;
    return -1;
  }
  s.holdsJournal = true;
  // A journal beside the file now is a killed writer's: the file goes back
  // to its last commit before this open changes anything. One that cannot
  // be applied (or that a later build wrote) stays, with the lock, for this
  // open's close to roll back.
  const int settled = SettleJournal(s.fd, JournalPath(s.nativePath));
  if (settled < 0) {
    s.failed = true;
    return -1;
  }
  // The transaction starts from the file as committed now: what this open
  // saw of it may predate another open's commit or rollback.
  const FileView now = s.othersMayWrite && settled == 0 ? ViewOf(s.fd) : FileView{};
  stale = settled > 0 || (s.othersMayWrite && Changed(s.view, now));
  if (stale) SeenAnew(s, now);
  return 0;
}

int BeginRebuild(OpenStream& s, bool write, bool& stale) {
  if (write) return BeginChange(s, stale);
  // An open that only reads rolls a journal back through a descriptor of its
  // own; it holds the file alone, so nobody else waits for the journal.
  const bool journal = ::access(JournalPath(s.nativePath).c_str(), F_OK) == 0;
  if (journal && RollBackFile(s.nativePath, true) != 0) return -1;
  const FileView now = s.othersMayWrite && !journal ? ViewOf(s.fd) : FileView{};
  stale = journal || (s.othersMayWrite && Changed(s.view, now));
  if (stale) SeenAnew(s, now);
  return 0;
}

bool FoundBesideChanges(OpenStream& s) {
  if (s.holdsJournal || !s.othersMayWrite) return false;
  // A journal beside the file is that of changes written in part: a running
  // writer's, or a killed writer's, which is rolled back now (where this
  // process may write the file), as an open would.
  const bool journal = ::access(JournalPath(s.nativePath).c_str(), F_OK) == 0;
  if (journal) RollBackFile(s.nativePath);
  // Otherwise, once the file is as the open last saw it (a look that could
  // tell a later change from none), nobody else has changed it since; and
  // when no other open's changes run either, what the read found is damage.
  const FileView now = ViewOf(s.fd);
  if (!journal && !Changed(s.view, now)) return Taken(s.fd, kChanging);
  SeenAnew(s, now);
  s.view = now;
  return true;
}

void CloseStream(OpenStream* s) {
  if (!s) return;
  if (s->journalFd >= 0) ::close(s->journalFd);
  CloseShared(s->fd);
  delete s;
}

void CloseShared(int fd) {
  if (fd >= 0) ::close(fd);
}

int JournalOldContent(OpenStream& s, int64_t offset, int64_t count,
                      std::span<const Stretch> replacement, bool sync) {
  const int64_t end = std::min(offset + count, s.committedEnd);
  if (offset >= end) return 0;
  std::vector<unsigned char> old;
  // The range goes in chunks of at most one entry's pieces: the old content
  // of a chunk is read once, then each stretch of its pieces that must be
  // saved becomes one entry.
  for (int64_t chunk = offset / kPiece; chunk * kPiece < end; chunk += kEntryPieces) {
    const int64_t chunkEnd = std::min(chunk + kEntryPieces, (end + kPiece - 1) / kPiece);
    int64_t first = chunk;
    while (first < chunkEnd && s.journaled.Has(first)) ++first;
    if (first == chunkEnd) continue;
    const int64_t from = first * kPiece;
    const int64_t to = std::min(chunkEnd * kPiece, s.committedEnd);
    old.assign(static_cast<std::size_t>(to - from), 0);
    // Bytes the disk did not hold read as zeros; the truncation at rollback
    // removes them again.
    if (Io().Read(s.fd, old.data(), old.size(), from) < 0) return -1;
    // A piece that the write leaves as it is, byte for byte, is not saved:
    // rewriting bytes with their own values changes nothing, so the disk
    // keeps the committed content of every piece that is not in the journal.
    auto needed = [&](int64_t piece) {
      if (s.journaled.Has(piece)) return false;
      if (replacement.empty()) return true;
      const int64_t a = std::max(piece * kPiece, offset);
      const int64_t b = std::min({(piece + 1) * kPiece, offset + count, s.committedEnd});
      // The stretches that hold bytes of [a, b), from the first that ends
      // past a.
      auto it = std::upper_bound(replacement.begin(), replacement.end(), a,
                                 [](int64_t at, const Stretch& r) { return at < r.end; });
      for (int64_t at = a; at < b && it != replacement.end(); ++it) {
        const int64_t stop = std::min(b, it->end);
        if (std::memcmp(old.data() + (at - from), it->bytes + (at - it->start),
                        static_cast<std::size_t>(stop - at)) != 0)
          return true;
        at = stop;
      }
      return false;
    };
    for (int64_t piece = first; piece < chunkEnd;) {
      if (!needed(piece)) {
        ++piece;
        continue;
      }
      const int64_t start = piece;
      while (piece < chunkEnd && needed(piece)) ++piece;
      const int64_t at = start * kPiece;
      const int64_t stop = std::min(piece * kPiece, s.committedEnd);
      if (StartJournal(s) != 0) return -1;
      const std::size_t head = s.unwritten.size();
      s.unwritten.resize(head + kEntryHead + static_cast<std::size_t>(stop - at));
      unsigned char* entry = s.unwritten.data() + head;
      std::memcpy(entry + kEntryHead, old.data() + (at - from),
                  static_cast<std::size_t>(stop - at));
      Store64(entry, at);
      StoreWord(entry + 8, static_cast<int32_t>(stop - at));
      StoreWord(entry + 12,
                static_cast<int32_t>(EntrySum(entry, entry + kEntryHead,
                                              static_cast<std::size_t>(stop - at), Sums::kFast)));
      for (int64_t p = start; p < piece; ++p) s.journaled.Add(p);
      // What waits for the sync stays within about one entry's size.
      if (s.unwritten.size() >= static_cast<std::size_t>(kEntryPieces * kPiece) &&
          WriteUnwritten(s) != 0)
        return -1;
    }
  }
  return sync ? SyncJournal(s) : 0;
}

int SyncJournal(OpenStream& s) {
  if (WriteUnwritten(s) != 0) return -1;
  if (s.journalEnd == s.journalSynced) return 0;
  if (Io().Sync(s.journalFd) != 0) return -1;
  s.journalSynced = s.journalEnd;
  return 0;
}

int JournalCommittedLength(OpenStream& s) { return StartJournal(s); }

int ClearStaleGap(OpenStream& s, int64_t start) {
  const int64_t end = std::min(start, s.diskEnd);
  if (end <= s.validEnd) return 0;
  if (JournalOldContent(s, s.validEnd, end - s.validEnd) != 0) return -1;
  constexpr std::size_t kZeros = 64 * 1024;
  static const unsigned char zeros[kZeros] = {};
  for (int64_t at = s.validEnd; at < end;) {
    const auto piece = static_cast<std::size_t>(std::min<int64_t>(end - at, kZeros));
    if (Io().Write(s.fd, zeros, piece, at) != static_cast<int64_t>(piece)) return -1;
    at += static_cast<int64_t>(piece);
  }
  s.written = true;
  s.validEnd = end;
  return 0;
}

int CommitStream(OpenStream& s) {
  if (s.failed) return -1;
  if (s.diskEnd > s.validEnd) {
    // What the cut removes is journaled first, like any old content that is
    // changed: a commit cut off after the cut leaves the whole old file.
    if (StartJournal(s) != 0 || JournalOldContent(s, s.validEnd, s.diskEnd - s.validEnd) != 0 ||
        Io().Truncate(s.fd, s.validEnd) != 0) {
      // The journal may name pieces it does not hold, or miss what the cut
      // took: these changes can only be rolled back now.
      s.failed = true;
      return -1;
    }
    s.diskEnd = s.validEnd;
  }
  // A sync that failed may have dropped what it was to write and a second
  // one may still succeed: what was written can then only be rolled back.
  if (s.journalFd < 0) {
    // Nothing to undo (committed bytes rewritten as they were), but it is
    // made durable all the same.
    if (s.written && Io().Sync(s.fd) != 0) {
      s.failed = true;
      return -1;
    }
    const bool changed = s.written;
    s.written = false;
    s.committedEnd = s.diskEnd;
    LetJournalGo(s, changed);
    return SyncFolderOnceMore(s);
  }
  if (Io().Sync(s.fd) != 0) {
    s.failed = true;
    return -1;
  }
  ::close(s.journalFd);
  s.journalFd = -1;
  if (Io().Remove(JournalPath(s.nativePath)) != 0) {
    // The journal would undo the commit at the next open: the changes can
    // only be rolled back now, and the close does that with this journal,
    // whose lock this open keeps meanwhile.
    s.failed = true;
    return -1;
  }
  LetJournalGo(s, true);
  s.journaled.Clear();
  s.unwritten.clear();
  s.journalEnd = s.journalSynced = 0;
  s.committedEnd = s.diskEnd;
  s.written = false;
  // The commit holds once the journal's removal is durable; a folder that
  // cannot be synced is reported, though the file holds the commit, and is
  // synced again before the next commit reports success.
  s.folderUnsynced = SyncFolder(s.nativePath) != 0;
  return s.folderUnsynced ? -1 : 0;
}

int RollBack(OpenStream& s) {
  if (s.journalFd >= 0) {
    ::close(s.journalFd);
    s.journalFd = -1;
  }
  // The journal is undone by the open that made it, or, when its writer was
  // killed, by whoever comes first; another open's running journal is left
  // alone, and so are bytes past the committed end that are not this open's
  // (the committed end is that of this open's transaction's start).
  const bool own = s.holdsJournal;
  if (!own && TakeJournal(s.fd, F_WRLCK, false)) s.holdsJournal = true;
  const std::string path = JournalPath(s.nativePath);
  int removed = 0;
  if (s.holdsJournal && ::access(path.c_str(), F_OK) == 0) {
    // A journal not applied is still needed: nothing more reaches the file,
    // and the lock stays with this open until its descriptor closes, when a
    // later open rolls back.
    if (ApplyJournalAt(s.fd, path) != 0) {
      s.failed = true;
      return -1;
    }
    // The file is at its last commit again; a journal that stays holds
    // that commit's bytes, and the next open puts them back once more.
    removed = RemoveJournal(path);
  } else if (own && LengthOf(s.fd) > s.committedEnd) {
    // No journal, yet the file grew: bytes past the committed end that no
    // commit took.
    if (Io().Truncate(s.fd, s.committedEnd) != 0 || Io().Sync(s.fd) != 0) {
      s.failed = true;
      return -1;
    }
  }
  LetJournalGo(s);
  s.journaled.Clear();
  s.unwritten.clear();
  s.journalEnd = s.journalSynced = 0;
  s.failed = false;
  struct stat st;
  if (Io().Fstat(s.fd, st) == 0) s.diskEnd = s.committedEnd = s.validEnd = st.st_size;
  return removed;
}

namespace {

// Rolls back the journal at path, beside the file at nativePath or beside
// another name of it, as RollBackFile does.
int RollBackJournal(const std::string& nativePath, const std::string& path, bool deniesWriting) {
  if (::access(path.c_str(), F_OK) != 0) return 0;
  // A file this process may not write is looked at through a descriptor for
  // reading: a journal that needs undoing and whose writer is gone cannot be
  // undone here.
  int fd = ::open(nativePath.c_str(), O_RDWR | O_CLOEXEC);
  const bool write = fd >= 0;
  if (!write) fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  // The journal of a writer that still runs is its own. An open that denies
  // writing has no writer beside it: the lock's holder is rolling the
  // journal back, and this open waits for it. The lock, which goes with the
  // descriptor, is held until the journal is gone, and taken before the
  // journal is looked at again: it may be gone, its writer having committed.
  // Its wait is bounded: a holder stopped there refuses this open.
  const short type = write ? F_WRLCK : F_RDLCK;
  int result = 0;
  if (TakeJournal(fd, type, deniesWriting)) {
    if (write) {
      result = std::min(SettleJournal(fd, path), 0);
    } else {
      const Journal found = JournalAt(fd, path);
      if (found == Journal::kOfALaterFormat)
        result = kJournalOfALaterFormat;
      else if (found == Journal::kOfThisFile || found == Journal::kUnreadable)
        result = -1;
    }
  } else if (deniesWriting) {
    result = -1;
  }
  ::close(fd);
  return result;
}

}  // namespace

int RollBackFile(const std::string& nativePath, bool deniesWriting) {
  return RollBackJournal(nativePath, JournalPath(nativePath), deniesWriting);
}

int RollBackBesideLink(const std::string& nativePath, const std::string& linkPath,
                       bool deniesWriting) {
  return RollBackJournal(nativePath, JournalPath(linkPath), deniesWriting);
}

int RemoveWithJournal(const std::string& nativePath) {
  if (Io().Remove(nativePath) != 0) return -1;
  const std::string journal = JournalPath(nativePath);
  if (::access(journal.c_str(), F_OK) == 0) Io().Remove(journal);
  return 0;
}

bool IsRegularFile(const std::string& nativePath) {
  struct stat st;
  return ::stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int ProbeNewFile(const std::string& nativePath) {
  // Held deny read and write while it exists, so that no open takes it
  // meanwhile; an open that took it first keeps it.
  const int fd = OpenShared(nativePath, true, kDenyReadWrite, true, true);
  if (fd < 0) {
    // A share refusal leaves the file this probe made to the open that took
    // it first: the name is taken. A refusal of the making itself (a folder
    // this user may not write) leaves no file, and no name is taken.
    const int error = errno;
    errno = error == EACCES && IsRegularFile(nativePath) ? EEXIST : error;
    return -1;
  }
  Io().Remove(nativePath);
  CloseShared(fd);
  return 0;
}

int64_t LengthOf(int fd) {
  struct stat st;
  return Io().Fstat(fd, st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

int JoinUsers(const std::string& nativePath, bool& first) {
  first = false;
  int fd = ::open(nativePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  first = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::flock(fd, LOCK_SH);
  return fd;
}

void LeaveUsers(int fd) {
  if (fd >= 0) ::close(fd);
}

int LibraryErrno(int error) {
  if (error >= 1 && error <= 34) return error;
  switch (error) {
    case EDEADLK:
      return 36;
    case ENAMETOOLONG:
      return 38;
    case ENOLCK:
      return 39;
    case ENOSYS:
      return 40;
    case ENOTEMPTY:
      return 41;
    case EILSEQ:
      return 42;
    default:
      return 1000 + error;
  }
}

const char* ErrnoName(int number) {
  static const char* const kNames[43] = {
      nullptr,   "EPERM",     "ENOENT", "ESRCH",  "EINTR",   "EIO",    "ENXIO",        "E2BIG",
      "ENOEXEC", "EBADF",     "ECHILD", "EAGAIN", "ENOMEM",  "EACCES", "EFAULT",       nullptr,
      "EBUSY",   "EEXIST",    "EXDEV",  "ENODEV", "ENOTDIR", "EISDIR", "EINVAL",       "ENFILE",
      "EMFILE",  "ENOTTY",    nullptr,  "EFBIG",  "ENOSPC",  "ESPIPE", "EROFS",        "EMLINK",
      "EPIPE",   "EDOM",      "ERANGE", nullptr,  "EDEADLK", nullptr,  "ENAMETOOLONG", "ENOLCK",
      "ENOSYS",  "ENOTEMPTY", "EILSEQ"};
  if (number >= 1 && number <= 42 && kNames[number]) return kNames[number];
  return "Unknown";
}

}  // namespace keyedfile
