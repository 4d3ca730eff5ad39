#pragma once
// A regular file replaced whole: the new content goes to a temporary file
// beside it, which takes the old file's place only once it is whole and
// synced, so that the old file stays as it was until then, whatever
// happens. ReplaceFileContents and the host's file object (CFile) both
// replace files this way; every call goes through the file-call seam.
#include <sys/stat.h>

#include <string>

namespace platform::detail {

struct Replacement {
  std::string target;     // the file replaced; through a link, the file it names
  std::string folder;     // the target's folder
  std::string temporary;  // the new content until it takes the target's place
  int fd = -1;            // the temporary, open for reading and writing
};

// Starts replacing path, a native name: an existing regular file when
// existing holds its status, else a new name. The temporary gets mode and,
// where the system allows, the owner and group, the access list and the
// extended attributes of the file it replaces (read before the temporary
// is made, so that no allocation, which may throw, comes between its making
// and its renaming or removal).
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
// not outlive a power loss).
bool PutInPlace(const Replacement& replacement);

// Removes the temporary, already closed: the target stays as it was.
void DropTemporary(const Replacement& replacement);

}  // namespace platform::detail
