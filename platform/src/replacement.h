#pragma once
// A regular file replaced whole: the new content goes to a temporary file
// beside it, which takes the old file's place only once it is whole and
// synced, so that the old file stays as it was until then, whatever
// happens. Where the temporary cannot have the old file's owner and group
// (the saver may not give a file away), it is written into the old file in
// place instead, the old bytes kept in a copy beside it until the new ones
// are whole. ReplaceFileContents and the host's file object (CFile) both
// replace files this way; every call goes through the file-call seam.
#include <sys/stat.h>

#include <string>

namespace platform::detail {

struct Replacement {
  std::string target;     // the file replaced; through a link, the file it names
  std::string folder;     // the target's folder
  std::string temporary;  // the new content until it takes the target's place
  std::string copying;    // the old bytes until they are whole in copy
  std::string copy;       // where the old bytes wait while the target is written in place
  int fd = -1;            // the temporary, open for reading and writing
  bool inPlace = false;   // written into the target, which keeps its inode
};

// Starts replacing path, a native name: an existing regular file when
// existing holds its status, else a new name (through a link whose file is
// not made yet, the file it names). The temporary gets mode, the owner and
// group, the access list (none when the old file has none, whatever the
// folder's default list gives) and the extended attributes of the file it
// replaces (read before the temporary is made, so that no allocation, which
// may throw, comes between its making and its renaming or removal); where
// it may not have that owner and group it is marked to be written in place.
// false, with errno set and nothing left behind, when the file may not be
// written (EACCES, as opening it would say), or when no temporary can be
// made beside it: in a folder we may not write an existing file is not
// replaced at all, since writing it in place would cut it short before the
// new content is safe.
bool BeginReplacement(const std::string& path, const struct stat* existing, mode_t mode,
                      Replacement* replacement);

// Puts the temporary, written, synced and closed, in the target's place,
// and syncs the folder so that the rename outlives a power loss. false when
// the rename fails (the temporary is removed, the target stays as it was),
// or when the folder cannot be synced (the new file is in place, but may
// not outlive a power loss). One marked to be written in place is copied
// into the target, the old bytes kept meanwhile in a copy beside it: false,
// the old bytes put back and the copy and the temporary removed, when that
// fails; a kill leaves the copy.
bool PutInPlace(Replacement& replacement);

// Removes the temporary, already closed: the target stays as it was.
void DropTemporary(const Replacement& replacement);

}  // namespace platform::detail
