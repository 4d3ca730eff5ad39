#pragma once
// Which file a name or a descriptor gives, as the file system tells it, and
// its record in the library's side files: the journal beside a file, and a
// rebuild's mark beside its temporary.
#include <cstddef>
#include <cstdint>
#include <string>

namespace keyedfile {

// Which file a name gives: device and inode; and, since a new file may take
// the inode of one removed before it, the birth time where the file system
// keeps one, and the time of the last change and the length.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t bornSeconds = 0;
  uint32_t bornNanos = 0;
  bool born = false;
  int64_t changedSeconds = 0;
  uint32_t changedNanos = 0;
  bool changeKnown = false;
  int64_t length = 0;
  bool regular = false;

  // Two files that exist at once are the same when they have one inode
  // (an open file's inode is nobody else's while it is open).
  bool SameInode(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
  // Whether this file, as it is now, is the one that recorded describes,
  // taken earlier, by what the file system keeps: the same inode, born at
  // the same time. Without birth times nothing proves it: a file made since
  // may have taken the inode of a removed one.
  bool BornAs(const FileIdentity& recorded) const {
    return SameInode(recorded) && born && recorded.born && bornSeconds == recorded.bornSeconds &&
           bornNanos == recorded.bornNanos;
  }
  // Whether this file is the one that recorded describes, as a file that
  // nobody has changed since: born at the same time, or, where either has
  // no birth time, changed last at the same time and as long (a file made
  // since, or changed since, has a later change time, in a later tick of
  // the clock that stamps it).
  bool Is(const FileIdentity& recorded) const {
    if (!SameInode(recorded)) return false;
    if (born && recorded.born) return BornAs(recorded);
    return changeKnown && recorded.changeKnown && changedSeconds == recorded.changedSeconds &&
           changedNanos == recorded.changedNanos && length == recorded.length;
  }
};

// The identity of the file at path, a link not followed; with path empty,
// of the open file fd. False, with errno set, when there is none.
bool IdentityOf(int fd, const std::string& path, FileIdentity& id);

// A side file's record of an identity begins with the device, the inode,
// the birth time in seconds and nanoseconds, and a word of what is known
// (kBornKnown, and bits of the side file's own): this many bytes.
constexpr std::size_t kInodeAndBirthBytes = 32;
constexpr int32_t kBornKnown = 1;
void StoreInodeAndBirth(unsigned char* at, const FileIdentity& id, int32_t known);
// The identity that such a record holds, and its word of what is known.
FileIdentity LoadInodeAndBirth(const unsigned char* at, int32_t& known);

}  // namespace keyedfile
