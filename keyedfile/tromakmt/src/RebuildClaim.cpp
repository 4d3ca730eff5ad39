// The claim of a rebuild's temporary name: the mark beside it, its lock and
// its record of the temporary.
#include "RebuildClaim.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstring>
#include <vector>

#include "FileIdentity.h"
#include "FileIo.h"
#include "Library.h"
#include "Stream.h"

namespace keyedfile {
namespace {

constexpr const char* kMarkSuffix = ".tmkrbd";
constexpr const char* kPrivateSuffix = ".tmkrbn";
// Between the open of a mark and its lock, the mark's holder may remove it
// and another rebuild make a new one: the open is tried again, this often.
constexpr int kLockAttempts = 8;

// The mark's record: a tag, the temporary's identity, a checksum; once the
// rebuild is about to put the temporary in place of its target (its tag
// says so), also the target's own identity and name. A record cut short by
// a crash, or a mark of an older build (empty, or a record without change
// times), names no file.
struct Record {
  FileIdentity temporary;
  bool replacing = false;
  FileIdentity replaced;
  std::string target;
};
constexpr char kRecordTag[8] = {'T', 'M', 'K', 'R', 'B', 'D', '0', '3'};
constexpr char kReplacingTag[8] = {'T', 'M', 'K', 'R', 'B', 'D', '0', '4'};
constexpr std::size_t kTagBytes = 8;
// An identity: device, inode, birth time (seconds, nanoseconds), what is
// known of it, change time (seconds, nanoseconds), length.
constexpr std::size_t kIdentityBytes = 52;
constexpr std::size_t kRecordBytes = kTagBytes + kIdentityBytes + 4;
// A replacing record: tag, two identities, the target's length and name.
constexpr std::size_t kReplacingHead = kTagBytes + 2 * kIdentityBytes + 4;
constexpr std::size_t kLongestRecord = kReplacingHead + PATH_MAX + 4;
// The bit of an identity's word of what is known that says it has a change
// time and a length; kBornKnown says it has a birth time.
constexpr int32_t kChangeKnown = 2;

void StoreIdentity(unsigned char* at, const FileIdentity& id) {
  StoreInodeAndBirth(at, id, (id.born ? kBornKnown : 0) | (id.changeKnown ? kChangeKnown : 0));
  Store64(at + kInodeAndBirthBytes, id.changedSeconds);
  StoreWord(at + kInodeAndBirthBytes + 8, static_cast<int32_t>(id.changedNanos));
  Store64(at + kInodeAndBirthBytes + 12, id.length);
}

FileIdentity LoadIdentity(const unsigned char* at) {
  int32_t known = 0;
  FileIdentity id = LoadInodeAndBirth(at, known);
  id.changeKnown = (known & kChangeKnown) != 0;
  id.changedSeconds = Load64(at + kInodeAndBirthBytes);
  id.changedNanos = static_cast<uint32_t>(LoadWord(at + kInodeAndBirthBytes + 8));
  id.length = Load64(at + kInodeAndBirthBytes + 12);
  return id;
}

int WriteRecord(int markFd, const Record& record) {
  std::vector<unsigned char> bytes(record.replacing ? kReplacingHead + record.target.size() + 4
                                                    : kRecordBytes);
  std::memcpy(bytes.data(), record.replacing ? kReplacingTag : kRecordTag, kTagBytes);
  StoreIdentity(bytes.data() + kTagBytes, record.temporary);
  if (record.replacing) {
    StoreIdentity(bytes.data() + kTagBytes + kIdentityBytes, record.replaced);
    StoreWord(bytes.data() + kReplacingHead - 4, static_cast<int32_t>(record.target.size()));
    std::memcpy(bytes.data() + kReplacingHead, record.target.data(), record.target.size());
  }
  const std::size_t summed = bytes.size() - 4;
  StoreWord(bytes.data() + summed, static_cast<int32_t>(Checksum(bytes.data(), summed)));
  // Durable before the temporary takes its name (or the target's), so that
  // the name never holds a file of a rebuild's that its mark does not name
  // as it is.
  if (Io().Write(markFd, bytes.data(), bytes.size(), 0) != static_cast<int64_t>(bytes.size()) ||
      Io().Sync(markFd) != 0)
    return -1;
  return 0;
}

bool ReadRecord(int markFd, Record& record) {
  std::vector<unsigned char> bytes(kLongestRecord);
  const int64_t got = Io().Read(markFd, bytes.data(), bytes.size(), 0);
  if (got < static_cast<int64_t>(kRecordBytes)) return false;
  record = Record{};
  std::size_t length = kRecordBytes;
  if (std::memcmp(bytes.data(), kReplacingTag, kTagBytes) == 0) {
    if (got < static_cast<int64_t>(kReplacingHead)) return false;
    const int32_t targetBytes = LoadWord(bytes.data() + kReplacingHead - 4);
    if (targetBytes < 0 || targetBytes > PATH_MAX) return false;
    length = kReplacingHead + static_cast<std::size_t>(targetBytes) + 4;
    record.replacing = true;
  } else if (std::memcmp(bytes.data(), kRecordTag, kTagBytes) != 0) {
    return false;
  }
  if (got < static_cast<int64_t>(length) ||
      static_cast<uint32_t>(LoadWord(bytes.data() + length - 4)) !=
          Checksum(bytes.data(), length - 4))
    return false;
  record.temporary = LoadIdentity(bytes.data() + kTagBytes);
  if (record.replacing) {
    record.replaced = LoadIdentity(bytes.data() + kTagBytes + kIdentityBytes);
    record.target.assign(reinterpret_cast<const char*>(bytes.data()) + kReplacingHead,
                         length - kReplacingHead - 4);
  }
  return true;
}

// Whether the target that record names is still the file that the
// rebuild was about to replace, unchanged: the rename over it never
// happened.
bool TargetInPlace(const Record& record) {
  FileIdentity target;
  return IdentityOf(-1, record.target, target) && target.Is(record.replaced);
}

// Whether the rebuild that record describes was about to replace its
// target and the rename may have happened, judged by names that exist at
// once: the target's name no longer gives the file the rebuild replaced.
// Changes committed to the target since leave it the same file (they are
// made in place); only a rename over it, or the user's own hand, gives the
// name another.
bool RenameMayHaveHappened(const Record& record) {
  FileIdentity target;
  return record.replacing &&
         !(IdentityOf(-1, record.target, target) && target.SameInode(record.replaced));
}

// Whether file, under a temporary's name, is the leftover of a rebuild that
// a crash cut off: record names its inode, and
// - the private name beside it still gives that inode (the two exist at
//   once, so one inode is one file, and the private name kept the inode
//   from being freed and taken by another file since the record was made),
//   and, where record says that the rebuild was about to replace its
//   target, the target's name still gives the file it replaces: the rename,
//   which would have given it the temporary, never took place, whatever
//   has been committed to the target since. (Right after the rename the
//   private name still gives the rebuilt file for a moment; should a crash
//   leave it so, and the rebuilt file then come back under the temporary's
//   name, the target's name gives it no more.)
// - or, where the file system has no hard links, the file was born when
//   record says, and a target that record names is still in place,
//   unchanged: once the rename may have happened, the file under the
//   temporary's name may be the rebuilt file come back, or someone's own.
// record is null for a mark without a record (an older build's, or cut
// short), which proves nothing.
bool ProvesLeftover(const FileIdentity& file, const std::string& privatePath,
                    const Record* record) {
  if (!record || !file.regular || !file.SameInode(record->temporary)) return false;
  FileIdentity linked;
  if (IdentityOf(-1, privatePath, linked) && linked.SameInode(file))
    return !RenameMayHaveHappened(*record);
  if (record->replacing && !TargetInPlace(*record)) return false;
  return file.BornAs(record->temporary);
}

// Removes the file of the private name beside a temporary: what a rebuild
// left there that no temporary of this claim's keeps.
void RemoveStray(const std::string& privatePath) {
  FileIdentity stray;
  if (IdentityOf(-1, privatePath, stray)) Io().Remove(privatePath);
}

// Takes an exclusive lock on the whole mark, without waiting: 0, or an
// errno (EAGAIN when another open holds a lock on it).
int LockExclusive(int fd) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  return errno == EACCES ? EAGAIN : errno;
}

// Makes a new file at path, held open read and write, deny read and write:
// its descriptor in fd and its identity in id. 0, or an errno (EEXIST when
// the name is taken, EACCES when another open took the new file before it
// was held: it is that open's then).
int MakeHeld(const std::string& path, int& fd, FileIdentity& id) {
  fd = OpenShared(path, true, kDenyReadWrite, true, true);
  if (fd < 0) return errno;
  if (IdentityOf(fd, std::string(), id)) return 0;
  const int error = errno;
  Io().Remove(path);
  CloseShared(fd);
  fd = -1;
  return error;
}

// Opens the leftover at path, held as a new temporary is, and empties it,
// a journal beside it rolled back first, once the proof holds for the file
// opened (a file held open keeps its inode): its descriptor in fd. 0, or an
// errno (EACCES when another open has it; EEXIST when the name gives
// another file by now), or kNotWritten when it cannot be emptied.
int HoldLeftover(const std::string& path, const std::string& privatePath, const Record* record,
                 int& fd) {
  fd = OpenShared(path, true, kDenyReadWrite, false, false);
  if (fd < 0) return errno;
  FileIdentity opened;
  int error = 0;
  if (!IdentityOf(fd, std::string(), opened) || !ProvesLeftover(opened, privatePath, record)) {
    error = EEXIST;
  } else {
    RollBackFile(path);
    if (LengthOf(fd) != 0 && Io().Truncate(fd, 0) != 0) error = TemporaryClaim::kNotWritten;
  }
  if (error != 0) {
    CloseShared(fd);
    fd = -1;
  }
  return error;
}

// Gives the file at from the second name to, never replacing: 0, or an
// errno (EEXIST when to is taken).
int Link(const std::string& from, const std::string& to) {
  return Io().Link(from, to) == 0 ? 0 : errno;
}

// Passes the hold of a temporary just made, and given its own name as a
// second one, from the private name's descriptor fd to one of its own name,
// which the rebuild writes through: 0, the new descriptor in fd; or an errno
// (EEXIST when another open came between before the new descriptor had its
// share locks, and took the file, wrote it or put another under the name:
// it is that open's), fd then -1.
int HoldUnderItsName(const std::string& path, const FileIdentity& made, int& fd) {
  CloseShared(fd);
  fd = OpenShared(path, true, kDenyReadWrite, false, false);
  FileIdentity held;
  if (fd >= 0 && IdentityOf(fd, std::string(), held) && held.SameInode(made) && LengthOf(fd) == 0)
    return 0;
  const int error = fd < 0 && errno != EACCES ? errno : EEXIST;
  CloseShared(fd);
  fd = -1;
  return error;
}

// Whether link(2) failed because the file system, or a policy over it,
// will not give a file a second name (some FUSE file systems and security
// modules answer EACCES; a file with all the names it may have, EMLINK),
// rather than because the disk fails or is full.
bool CannotLink(int error) {
  return error == EACCES || error == EMLINK || error == EPERM || error == ENOSYS ||
         error == ENOTSUP || error == EOPNOTSUPP || error == EXDEV;
}

bool CannotRenameWithoutReplacing(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

}  // namespace

int TemporaryClaim::Claim(const std::string& nativePath) {
  Abandon();
  const std::string mark = nativePath + kMarkSuffix;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    if (attempt == kLockAttempts) return EEXIST;
    fd = ::open(mark.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      Io().Created(mark);
    } else if (errno == EEXIST) {
      fd = ::open(mark.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) continue;
    }
    if (fd < 0) return errno;
    const int locked = LockExclusive(fd);
    if (locked != 0) {
      ::close(fd);
      return locked == EAGAIN ? EEXIST : locked;
    }
    // Only the mark under the name counts: its holder may have removed the
    // one opened here before the lock was had.
    FileIdentity opened, named;
    if (!IdentityOf(fd, std::string(), opened) || !IdentityOf(-1, mark, named) ||
        !opened.SameInode(named)) {
      ::close(fd);
      fd = -1;
    }
  }
  m_markFd = fd;
  m_mark = mark;
  m_private = nativePath + kPrivateSuffix;

  Record recorded;
  const Record* record = ReadRecord(fd, recorded) ? &recorded : nullptr;
  FileIdentity present;
  if (IdentityOf(-1, nativePath, present)) {
    if (!ProvesLeftover(present, m_private, record)) {
      // Someone's own file: nothing proves it a leftover. What the private
      // name gives is no temporary's any more.
      RemoveStray(m_private);
      End();
      return EEXIST;
    }
    // What a rebuild cut off by a crash left: taken over and emptied.
    const int error = HoldLeftover(nativePath, m_private, record, m_fileFd);
    if (error == EACCES) {
      // Another open has it: whatever it is, it is left as it is.
      Leave();
      return EEXIST;
    }
    if (error != 0) {
      End();
      return error;
    }
    m_path = nativePath;
    // The private name gives it from now on, if it did not (a leftover
    // that its birth time proved); the mark names it as this claim's
    // temporary, as it is now that it is emptied, whatever it was to
    // replace before.
    Record taken;
    FileIdentity linked;
    if (!IdentityOf(m_fileFd, std::string(), taken.temporary)) {
      Abandon();
      return kNotWritten;
    }
    m_linked = IdentityOf(-1, m_private, linked) && linked.SameInode(taken.temporary);
    if (!m_linked) {
      RemoveStray(m_private);
      m_linked = Link(nativePath, m_private) == 0;
    }
    if (WriteRecord(fd, taken) != 0) {
      Abandon();
      return kNotWritten;
    }
    return 0;
  }
  if (errno != ENOENT) {
    const int error = errno;
    End();
    return error;
  }

  // A new temporary: made under the private name (what a rebuild left
  // there goes first) and recorded, then given its own name as a second
  // one, which fails rather than replace a file that someone made there
  // meanwhile. It is held from its making.
  RemoveStray(m_private);
  Record made;
  int error = MakeHeld(m_private, m_fileFd, made.temporary);
  if (error == 0 && WriteRecord(fd, made) != 0) error = kNotWritten;
  if (error != 0) {
    if (m_fileFd >= 0) Io().Remove(m_private);
    End();
    return error;
  }
  error = Link(m_private, nativePath);
  if (error == 0) {
    Io().Created(nativePath);
    m_linked = true;
    error = HoldUnderItsName(nativePath, made.temporary, m_fileFd);
    if (error == 0) {
      m_path = nativePath;
      return 0;
    }
    // Another open has the temporary, or put a file under its name: that is
    // its own. A temporary that no descriptor could be had for is nobody's,
    // and goes.
    if (error != EEXIST) Io().Remove(nativePath);
    End();
    return error;
  }
  if (!CannotLink(error)) {
    Io().Remove(m_private);
    End();
    return error;
  }
  // A file system without hard links: the temporary is renamed to its own
  // name, and only its birth time, where the file system keeps one, proves
  // a leftover.
  if (Io().RenameNoReplace(m_private, nativePath) == 0) {
    m_path = nativePath;
    return 0;
  }
  error = errno;
  if (!CannotRenameWithoutReplacing(error)) {
    Io().Remove(m_private);
    End();
    return error;
  }
  // Nor can it rename without replacing: the temporary is made under its
  // own name. The record goes first, since the file it names is removed and
  // a later file could take its inode; a crash between the making and the
  // new record leaves a temporary that no mark names, whose name is lost to
  // rebuilds but which is never taken for someone's file.
  if (Io().Truncate(fd, 0) != 0 || Io().Sync(fd) != 0 || Io().Remove(m_private) != 0) {
    End();
    return kNotWritten;
  }
  CloseShared(m_fileFd);
  m_fileFd = -1;
  error = MakeHeld(nativePath, m_fileFd, made.temporary);
  if (error != 0) {
    End();
    // A file that another open took as soon as it was made is its own.
    return error == EACCES ? EEXIST : error;
  }
  m_path = nativePath;
  if (WriteRecord(fd, made) != 0) {
    Abandon();
    return kNotWritten;
  }
  return 0;
}

int TemporaryClaim::TakeFile() {
  const int fd = m_fileFd;
  m_fileFd = -1;
  return fd;
}

TemporaryClaim::Replaced TemporaryClaim::Replace(const std::string& target) {
  // From the rename on the temporary is the live file: a mark that a crash
  // leaves must take it for a leftover only while the target is still the
  // file it replaces.
  Record record;
  record.replacing = true;
  record.target = target;
  if (!IdentityOf(-1, m_path, record.temporary) || !IdentityOf(-1, target, record.replaced) ||
      record.target.size() > PATH_MAX || WriteRecord(m_markFd, record) != 0)
    return Replaced::kNotRenamed;
  if (Io().Rename(m_path, target) != 0) return Replaced::kNotRenamed;
  // The temporary is the file now. Its private name goes, before the
  // folder's sync that makes both changes durable; the mark goes once they
  // are. A private name that cannot be removed still gives the live file:
  // the mark stays then, its record saying that the target was being
  // replaced, so that no rebuild takes the file for a leftover should it
  // come to stand under the temporary's name.
  m_path.clear();
  const bool unlinked = !m_linked || Io().Remove(m_private) == 0;
  m_linked = false;
  const bool durable = SyncFolder(target) == 0;
  if (unlinked)
    End();
  else
    Leave();
  return durable ? Replaced::kDone : Replaced::kNotDurable;
}

void TemporaryClaim::Abandon() {
  // The temporary's name goes before its private one, which proves a
  // leftover as long as the other stays.
  if (!m_path.empty()) Io().Remove(m_path);
  m_path.clear();
  End();
}

void TemporaryClaim::End() {
  if (m_markFd >= 0) {
    if (m_linked) Io().Remove(m_private);
    // Removed while still locked: a rebuild that opened it meanwhile finds
    // it gone once it has the lock, and opens the name anew.
    Io().Remove(m_mark);
  }
  Leave();
}

void TemporaryClaim::Leave() {
  // Callers remove the temporary's name first, so that no other open takes
  // the file between.
  CloseShared(m_fileFd);
  m_fileFd = -1;
  m_linked = false;
  if (m_markFd >= 0) ::close(m_markFd);
  m_markFd = -1;
  m_mark.clear();
  m_private.clear();
}

}  // namespace keyedfile
