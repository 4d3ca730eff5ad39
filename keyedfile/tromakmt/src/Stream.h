#pragma once
// The open file behind a word file: its descriptor, its share locks and the
// rollback journal of the changes made since the last flush.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FileIdentity.h"

namespace keyedfile {

// Which 512-byte pieces of the committed file the journal holds: a bit each,
// as far as the last piece saved (a 48 MB file takes 12 KB).
class PieceSet {
 public:
  bool Has(int64_t piece) const {
    const auto word = static_cast<std::size_t>(piece / 64);
    return word < m_words.size() && (m_words[word] >> (piece % 64) & 1) != 0;
  }
  void Add(int64_t piece) {
    const auto word = static_cast<std::size_t>(piece / 64);
    if (word >= m_words.size()) m_words.resize(word + 1);
    m_words[word] |= uint64_t{1} << (piece % 64);
  }
  void Clear() { std::vector<uint64_t>().swap(m_words); }

 private:
  std::vector<uint64_t> m_words;
};

// What an open last saw of its file, taken while nobody could change it: its
// length and the times of its last change. A view taken in the same tick of
// the clock as that change (or on a file system that keeps whole seconds)
// could not tell a later change in that tick from none: it is unsure.
struct FileView {
  int64_t size = -1;
  int64_t modifiedSeconds = 0, modifiedNanos = 0;
  int64_t changedSeconds = 0, changedNanos = 0;
  bool unsure = true;
};

struct OpenStream {
  int fd = -1;
  std::string nativePath;
  // Length on disk at the last commit; blocks below it are journaled before
  // they are overwritten.
  int64_t committedEnd = 0;
  // Bytes of the disk file that belong to the file now; an emptied file has
  // none until they are written again, and the rest is cut at the commit.
  int64_t validEnd = 0;
  // Current length of the disk file.
  int64_t diskEnd = 0;
  int journalFd = -1;
  int64_t journalEnd = 0;
  // The file this open has, as its journals record it; taken at its first
  // journal.
  FileIdentity target;
  bool targetKnown = false;
  PieceSet journaled;  // pieces already saved
  // Entries made but not yet written to the journal: they go out together,
  // with one write, before the journal is synced.
  std::vector<unsigned char> unwritten;
  // Bytes of the journal known to be on the disk.
  int64_t journalSynced = 0;
  // A write, a journal write or a sync failed since the last commit: the
  // cache may hold half an operation and the journal may not hold what the
  // file needs, so nothing more is written to the file and these changes
  // are never committed, only rolled back.
  bool failed = false;
  // Something was written since the last commit.
  bool written = false;
  // This open's changes run, from their beginning (BeginChange) to their
  // commit or rollback: it holds the file for them, so that no other open
  // commits or rolls back meanwhile, and the journal beside the file, while
  // there is one, is its own.
  bool holdsJournal = false;
  // The share lets other opens write the file: it may change between this
  // open's transactions.
  bool othersMayWrite = false;
  // The file as this open last saw it: at its open, at the end of its last
  // transaction, or after a rebuild.
  FileView view;
  // Counts the times the file was found changed under this open: what it
  // read of the file before (its cache, its heading) is stale.
  uint64_t views = 0;
  // The folder's sync after a commit's removal of the journal failed: until
  // the folder is synced again, a power failure may bring the journal back
  // and undo that commit, so no later commit is reported before it is.
  bool folderUnsynced = false;
};

// The file that a name (a native path) gives: through a symbolic link, or a
// chain of them, the name that the last one gives, which need not exist yet
// (each relative one read against the real folder that holds its link, so
// that the name is no longer than the file's real name); the name itself
// when it is no link, or when a link cannot be read, its folder cannot be
// found or the chain does not end (an open through it then goes as the
// system takes it). Its journal lies beside that file, and a rebuild
// replaces that file, so that every name of one file through links meets
// in one journal and the links stay links.
std::string FileNamed(const std::string& nativePath);
// Opens name (a native path) with the share emulation. Returns the
// descriptor, or -1 with errno set (EACCES for a share conflict; EAGAIN
// when the name gave another file at every attempt, another open replacing
// it meanwhile; otherwise the system's cause); a refused open changes
// nothing of the file. file, when given, receives the name of the file
// opened: FileNamed of the name, which the descriptor is, checked once the
// open holds its share locks; the name itself for a file that has no name
// left (removed while held, and opened by /proc/self/fd/N).
int OpenShared(const std::string& nativePath, bool write, int share, bool create, bool exclusive,
               std::string* file = nullptr);
// A new stream on a descriptor from OpenShared with share, its lengths and
// its view those of the file.
OpenStream* StreamOn(int fd, const std::string& nativePath, int share);
void CloseStream(OpenStream* stream);
// Closes a descriptor from OpenShared, and with it its share locks.
void CloseShared(int fd);
// True when another open (of this or another process) has the file open.
bool OthersUse(int fd);
// True when another open holds the lock of the journal beside the file of
// fd: its changes run, or it holds the lock for a moment, to roll back a
// journal or to see that there is none. Tests ask it, so that an open that
// would wait for the lock is let go on only once its holder has let it go.
bool OthersHoldJournal(int fd);
// Holds the file of fd (opened with write and share) deny read and write,
// when no other open has it: true; otherwise its share stays as it was.
bool HoldAlone(int fd, bool write, int share);
// Gives the stream the share locks of an open with write and share, and the
// file as it is now for its view (a rebuild, which held the file alone, has
// put it there).
void SetShare(OpenStream& stream, bool write, int share);

// Begins a transaction, before the first change after a commit or a
// rollback (nothing when one runs): the open holds the file for its changes
// from now until it commits or rolls back, a journal beside the file (a
// killed writer's) is rolled back, and stale tells whether the file changed
// since the open last saw it. The stream's lengths are then those of the
// file, and what the open read of it before must be read anew. 0; -1 with
// errno EACCES while another open's changes run, or while another open has
// held the journal's lock for longer than a few seconds (nothing is
// changed), or after a journal that could not be rolled back or that a
// later build wrote (the stream is failed).
int BeginChange(OpenStream& stream, bool& stale);
// The same before a rebuild, which holds the file alone: a journal beside it
// is a killed writer's, and it is rolled back so that the rebuild copies
// only what was committed (an open that only reads rolls it back through a
// descriptor of its own). A writer's transaction so begun is committed by
// the rebuild's flush. 0, or -1 when the journal stays.
int BeginRebuild(OpenStream& stream, bool write, bool& stale);

// Whether what the open found amiss in the file, reading it outside its own
// changes while others may write it, may be another open's doing rather
// than damage: the file changed since the open last saw it, or another
// open's changes run, or a journal lies beside the file (that of a killed
// writer is rolled back first, as an open does). What the open read before,
// its cached blocks or its heading, is then stale: the stream's lengths and
// its view become the file's now, and its count of views goes up.
bool FoundBesideChanges(OpenStream& stream);

// Bytes about to be written over [start, end) of the file, from memory.
struct Stretch {
  int64_t start, end;
  const unsigned char* bytes;
};

// Saves the committed content of [offset, offset + count) that is not yet in
// the journal, made durable at once unless sync is false (the caller then
// calls SyncJournal before it overwrites anything). With the bytes that are
// about to be written there (replacement: stretches in address order that
// cover the range), only the pieces that they change are saved. 0 or -1
// (the disk is full).
int JournalOldContent(OpenStream& stream, int64_t offset, int64_t count,
                      std::span<const Stretch> replacement = {}, bool sync = true);
// Before the first write past the committed end in a transaction: the
// journal is started, so that its header holds the committed length for a
// rollback to cut the file back to. 0 or -1.
int JournalCommittedLength(OpenStream& stream);
// Writes the entries made since the last sync and makes the journal
// durable; nothing when there are none. 0 or -1.
int SyncJournal(OpenStream& stream);
// Before bytes are written at start: when they lie past what the file holds
// and the disk still keeps older bytes between (an emptied or new file over
// an old one), those bytes are cleared, as a file cut and then written
// further holds zeros there. 0 or -1 (the disk is full).
int ClearStaleGap(OpenStream& stream, int64_t start);
// Makes everything written durable and ends the journal. 0 or -1; a failed
// sync of the file or the folder is reported. After a failed sync of the
// file, or a journal that could not be removed, the changes can only be
// rolled back; a folder whose sync failed is synced again before a later
// commit reports success.
int CommitStream(OpenStream& stream);
// Puts back the content of the last commit from the journal beside the file
// and removes the journal; without a journal, cuts the file to the committed
// length. A journal that another open is running is left to it. 0, or -1
// when a write, the cut, the sync or the journal's removal failed: the
// journal goes only once the file durably holds the last commit again, and
// a journal not applied leaves the stream failed.
int RollBack(OpenStream& stream);
// Same for a file that is not open, or that others have open: used before an
// open. Only a journal whose writer no longer runs is rolled back, checked
// once its lock is held (a journal made for another file, which a rename
// took away from its name or which was removed, is dropped unapplied). An
// open that denies writing (deniesWriting) has no writer beside it: whoever
// holds the lock is rolling such a journal back, and it waits until that is
// done, for a few seconds at most. 0 (also when there is no journal, or a
// running writer's); or, when a journal that no writer runs is still beside
// the file (or the wait ran out), -1, or kJournalOfALaterFormat for one
// whose format this build does not know, which it never removes.
constexpr int kJournalOfALaterFormat = -2;
int RollBackFile(const std::string& nativePath, bool deniesWriting = false);
// The same for the journal that the builds before made beside linkPath, a
// symbolic link through which the file at nativePath was opened ("<link>" and
// ".tmkjrn").
int RollBackBesideLink(const std::string& nativePath, const std::string& linkPath,
                       bool deniesWriting);

// Removes a file that is done with (one deleted at its close), and then its
// journal, which a rollback that failed left and which would otherwise be
// applied to a new file of that name. 0, or -1 when the file stays.
int RemoveWithJournal(const std::string& nativePath);

// A checksum of count bytes (FNV-1a), going on from hash.
uint32_t Checksum(const unsigned char* data, std::size_t count, uint32_t hash = 2166136261u);
// Makes the names in the folder of nativePath durable (made, removed or
// renamed files): 0, or -1 when the folder cannot be opened or synced.
int SyncFolder(const std::string& nativePath);

// True when nativePath names an existing regular file.
bool IsRegularFile(const std::string& nativePath);
// Whether a new file can be made under a name: makes it exclusively and
// removes it again. 0, or -1 with errno set: EEXIST when the name is taken,
// also by the new file when another open took it first (which leaves it
// be); any other errno when no file can be made there (EACCES in a folder
// that may not be written).
int ProbeNewFile(const std::string& nativePath);
// The length of an open descriptor's file, 0 when it cannot be had.
int64_t LengthOf(int fd);

// Every process that uses the library holds a shared lock on a file while
// it runs; JoinUsers tells whether this process is the only one (first), and
// returns the descriptor to give LeaveUsers, or -1.
int JoinUsers(const std::string& nativePath, bool& first);
void LeaveUsers(int fd);

// The library's number and name of an operating system error.
int LibraryErrno(int error);
const char* ErrnoName(int number);

}  // namespace keyedfile
