/*
 * Reads which file a path or descriptor names through statx, and falls back to lstat or fstat only
 * where statx is not available. It also writes and reads the 32-byte identity record that side
 * files keep. That record holds the device, inode and birth time but no change time or length. So
 * an identity loaded from it matches through Is only when both sides know their birth time.
 */
#include "FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

#include "FileIo.h"
#include "Library.h"

namespace keyedfile {

// Resetting id first means a field the call does not fill stays at its default. For example, born
// stays false on the fallback path, which has no birth time.
bool IdentityOf(int fd, const std::string& path, FileIdentity& id) {
  id = FileIdentity{};
  struct statx sx {};
  // With an empty path, statx reads the open fd through AT_EMPTY_PATH. Otherwise it resolves path
  // from the working directory and does not follow a final symbolic link.
  const int at = path.empty() ? fd : AT_FDCWD;
  const int flags = path.empty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
  const unsigned int asked = STATX_TYPE | STATX_INO | STATX_BTIME | STATX_CTIME | STATX_SIZE;
  if (Io().Statx(at, path.c_str(), flags, asked, sx) == 0) {
    // Major goes in the high 32 bits and minor in the low 32, as in the fallback below, so both
    // paths give equal values. For example, major 8 and minor 1 give 0x0000000800000001.
    id.device = (uint64_t{sx.stx_dev_major} << 32) | sx.stx_dev_minor;
    id.inode = sx.stx_ino;
    id.regular = S_ISREG(sx.stx_mode);
    id.born = (sx.stx_mask & STATX_BTIME) != 0;
    if (id.born) {
      id.bornSeconds = sx.stx_btime.tv_sec;
      id.bornNanos = sx.stx_btime.tv_nsec;
    }
    // Change time and length are kept only when both were reported, because Is compares them
    // together.
    id.changeKnown = (sx.stx_mask & (STATX_CTIME | STATX_SIZE)) == (STATX_CTIME | STATX_SIZE);
    if (id.changeKnown) {
      id.changedSeconds = sx.stx_ctime.tv_sec;
      id.changedNanos = sx.stx_ctime.tv_nsec;
      id.length = static_cast<int64_t>(sx.stx_size);
    }
    return true;
  }
  // Only ENOSYS leads to the fallback. Any other statx failure returns false with errno left as
  // statx set it.
  if (errno != ENOSYS) return false;
  struct stat st {};
  if ((path.empty() ? Io().Fstat(fd, st) : ::lstat(path.c_str(), &st)) != 0) return false;
  id.device = (uint64_t{major(st.st_dev)} << 32) | minor(st.st_dev);
  id.inode = st.st_ino;
  id.regular = S_ISREG(st.st_mode);
  id.changeKnown = true;
  id.changedSeconds = st.st_ctim.tv_sec;
  id.changedNanos = static_cast<uint32_t>(st.st_ctim.tv_nsec);
  id.length = st.st_size;
  return true;
}

// Layout: device at 0, inode at 8, birth seconds at 16, birth nanoseconds at 24 and the known word
// at 28, which is 32 bytes. The kBornKnown bit comes from the caller's known, not from id.born.
void StoreInodeAndBirth(unsigned char* at, const FileIdentity& id, int32_t known) {
  Store64(at, static_cast<int64_t>(id.device));
  Store64(at + 8, static_cast<int64_t>(id.inode));
  Store64(at + 16, id.bornSeconds);
  StoreWord(at + 24, static_cast<int32_t>(id.bornNanos));
  StoreWord(at + 28, known);
}

// Whether born is set depends only on the kBornKnown bit of the stored word. The change time and
// length stay unknown, so Is can only match this identity by birth.
FileIdentity LoadInodeAndBirth(const unsigned char* at, int32_t& known) {
  FileIdentity id;
  id.device = static_cast<uint64_t>(Load64(at));
  id.inode = static_cast<uint64_t>(Load64(at + 8));
  id.bornSeconds = Load64(at + 16);
  id.bornNanos = static_cast<uint32_t>(LoadWord(at + 24));
  known = LoadWord(at + 28);
  id.born = (known & kBornKnown) != 0;
  return id;
}

}  // namespace keyedfile
