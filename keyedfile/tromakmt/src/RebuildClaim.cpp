// The claim of a rebuild's temporary name: the mark beside it, its lock and
// its record of the temporary.
#include "RebuildClaim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// Which file a name gives: device and inode, and the birth time where the
// file system keeps one, so that a file that takes the inode of a removed
// one is not taken for it.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t bornSeconds = 0;
  uint32_t bornNanos = 0;
  bool born = false;
  bool regular = false;

  bool SameFile(const FileIdentity& other) const {
    if (device != other.device || inode != other.inode) return false;
    return !born || !other.born ||
           (bornSeconds == other.bornSeconds && bornNanos == other.bornNanos);
  }
};

// The identity of the file at path, a link not followed; with path empty,
// of the open file fd. False, with errno set, when there is none.
bool IdentityOf(int fd, const std::string& path, FileIdentity& id) {
  id = FileIdentity{};
  struct statx sx {};
  const int at = path.empty() ? fd : AT_FDCWD;
  const int flags = path.empty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
  if (::statx(at, path.c_str(), flags, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) == 0) {
    id.device = (uint64_t{sx.stx_dev_major} << 32) | sx.stx_dev_minor;
    id.inode = sx.stx_ino;
    id.regular = S_ISREG(sx.stx_mode);
    id.born = (sx.stx_mask & STATX_BTIME) != 0;
    if (id.born) {
      id.bornSeconds = sx.stx_btime.tv_sec;
      id.bornNanos = sx.stx_btime.tv_nsec;
    }
    return true;
  }
  if (errno != ENOSYS) return false;
  struct stat st {};
  if ((path.empty() ? ::fstat(fd, &st) : ::lstat(path.c_str(), &st)) != 0) return false;
  id.device = (uint64_t{major(st.st_dev)} << 32) | minor(st.st_dev);
  id.inode = st.st_ino;
  id.regular = S_ISREG(st.st_mode);
  return true;
}

// The mark's record of the temporary: a tag, the identity, a checksum. A
// record cut short by a crash, or a mark of an older build (empty), names
// no file.
constexpr char kRecordTag[8] = {'T', 'M', 'K', 'R', 'B', 'D', '0', '1'};
constexpr std::size_t kRecordBytes = 44;
constexpr int32_t kBornKnown = 1;

int WriteRecord(int markFd, const FileIdentity& id) {
  unsigned char record[kRecordBytes] = {};
  std::memcpy(record, kRecordTag, sizeof kRecordTag);
  Store64(record + 8, static_cast<int64_t>(id.device));
  Store64(record + 16, static_cast<int64_t>(id.inode));
  Store64(record + 24, id.bornSeconds);
  StoreWord(record + 32, static_cast<int32_t>(id.bornNanos));
  StoreWord(record + 36, id.born ? kBornKnown : 0);
  StoreWord(record + 40, static_cast<int32_t>(Checksum(record, 40)));
  // Durable before the temporary takes its name, so that the name never
  // holds a file of a rebuild's that its mark does not name.
  if (Io().Write(markFd, record, kRecordBytes, 0) != static_cast<int64_t>(kRecordBytes) ||
      Io().Sync(markFd) != 0)
    return -1;
  return 0;
}

bool ReadRecord(int markFd, FileIdentity& id) {
  unsigned char record[kRecordBytes];
  if (Io().Read(markFd, record, kRecordBytes, 0) != static_cast<int64_t>(kRecordBytes) ||
      std::memcmp(record, kRecordTag, sizeof kRecordTag) != 0 ||
      static_cast<uint32_t>(LoadWord(record + 40)) != Checksum(record, 40))
    return false;
  id = FileIdentity{};
  id.device = static_cast<uint64_t>(Load64(record + 8));
  id.inode = static_cast<uint64_t>(Load64(record + 16));
  id.bornSeconds = Load64(record + 24);
  id.bornNanos = static_cast<uint32_t>(LoadWord(record + 32));
  id.born = LoadWord(record + 36) == kBornKnown;
  return true;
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

// Opens the leftover at path that a mark names, held as a new temporary is,
// and empties it, a journal beside it rolled back first: its descriptor in
// fd. 0, or an errno (EACCES when another open has it; EEXIST when the name
// gives another file by now), or kNotWritten when it cannot be emptied.
int HoldLeftover(const std::string& path, const FileIdentity& recorded, int& fd) {
  fd = OpenShared(path, true, kDenyReadWrite, false, false);
  if (fd < 0) return errno;
  FileIdentity opened;
  int error = 0;
  if (!IdentityOf(fd, std::string(), opened) || !opened.SameFile(recorded)) {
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
        !opened.SameFile(named)) {
      ::close(fd);
      fd = -1;
    }
  }
  m_markFd = fd;
  m_mark = mark;

  FileIdentity recorded, present;
  const bool hasRecord = ReadRecord(fd, recorded);
  if (IdentityOf(-1, nativePath, present)) {
    if (!present.regular || !hasRecord || !present.SameFile(recorded)) {
      // Someone's own file: the mark names nothing under the name.
      End();
      return EEXIST;
    }
    // What a rebuild cut off by a crash left: taken over and emptied.
    const int error = HoldLeftover(nativePath, recorded, m_fileFd);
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
    return 0;
  }
  if (errno != ENOENT) {
    const int error = errno;
    End();
    return error;
  }

  // A new temporary: made under the private name (what a claim cut off
  // before it named its temporary left there goes first), recorded, then
  // given its name, which fails rather than replace a file that someone
  // made there meanwhile. It is held from its making.
  const std::string made = nativePath + kPrivateSuffix;
  FileIdentity id;
  if (::access(made.c_str(), F_OK) == 0) Io().Remove(made);
  int error = MakeHeld(made, m_fileFd, id);
  if (error == 0 && WriteRecord(fd, id) != 0) error = kNotWritten;
  if (error != 0) {
    if (m_fileFd >= 0) Io().Remove(made);
    End();
    return error;
  }
  if (Io().RenameNoReplace(made, nativePath) == 0) {
    m_path = nativePath;
    return 0;
  }
  error = errno;
  if (!CannotRenameWithoutReplacing(error)) {
    Io().Remove(made);
    End();
    return error;
  }
  // A file system that cannot rename without replacing: the temporary is
  // made under its own name. The record goes first, since the file it names
  // is removed and a later file could take its inode; a crash between the
  // making and the new record leaves a temporary that no mark names, whose
  // name is lost to rebuilds but which is never taken for someone's file.
  if (Io().Truncate(fd, 0) != 0 || Io().Sync(fd) != 0 || Io().Remove(made) != 0) {
    End();
    return kNotWritten;
  }
  CloseShared(m_fileFd);
  m_fileFd = -1;
  error = MakeHeld(nativePath, m_fileFd, id);
  if (error != 0) {
    End();
    // A file that another open took as soon as it was made is its own.
    return error == EACCES ? EEXIST : error;
  }
  m_path = nativePath;
  if (WriteRecord(fd, id) != 0) {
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
  if (Io().Rename(m_path, target) != 0) return Replaced::kNotRenamed;
  // The temporary is the file now; the mark goes once that is durable.
  m_path.clear();
  const bool durable = SyncFolder(target) == 0;
  End();
  return durable ? Replaced::kDone : Replaced::kNotDurable;
}

void TemporaryClaim::Abandon() {
  if (!m_path.empty()) Io().Remove(m_path);
  m_path.clear();
  End();
}

void TemporaryClaim::End() {
  if (m_markFd >= 0) {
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
  if (m_markFd >= 0) ::close(m_markFd);
  m_markFd = -1;
  m_mark.clear();
}

}  // namespace keyedfile
