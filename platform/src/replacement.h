#pragma once
// A regular file replaced whole: the new content goes to a temporary file
// beside it, which takes the old file's place only once it is whole and
// synced, so that the old file stays as it was until then, whatever
// happens. Where the temporary cannot have the old file's owner and group
// (the saver may not give a file away), it is written into the old file in
// place instead, the old bytes kept in a copy beside it until the new ones
// are whole. Two replacements of one existing file take turns: each holds
// the file's lock (flock) from before its temporary is made until its new
// bytes are in place and synced. ReplaceFileContents and the host's file
// object (CFile) both replace files this way; every call goes through the
// file-call seam.
#include <sys/stat.h>

#include <string>

namespace platform::detail {

struct Replacement {
  Replacement() = default;
  // Lets go of the replaced file, if still held: on every way out, an
  // exception's too.
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  std::string target;     // the file replaced; through a link, the file it names
  std::string folder;     // the target's folder
  std::string temporary;  // the new content until it takes the target's place
  std::string copying;    // the old bytes until they are whole in copy
  std::string copy;       // where the old bytes wait while the target is written in place
  int fd = -1;            // the temporary, open for reading and writing
  int held = -1;          // the existing target, open and locked until the replacement ends
  bool inPlace = false;   // written into the target through held, which keeps its inode
};

// The mode that a replacement takes from the file it replaces; on a new
// name, the usual one (0666 less the umask), not mkstemp's 0600.
inline constexpr mode_t kModeOfTheReplacedFile = static_cast<mode_t>(-1);

// Starts replacing path, a native name, with a fresh replacement: an
// existing regular file when existing says so, else a new name (through a
// link whose file is not made yet, the file it names). An existing file is
// opened and locked first, waiting a few seconds at most while another
// replacement holds it; once had, the file must still be the one under the
// name, else the one now there is had instead. Its status is read from the
// file so held. The temporary gets mode (kModeOfTheReplacedFile: the held
// file's), the owner and group, the access list (none when the old file has
// none, whatever the folder's default list gives) and the extended
// attributes of the file it replaces (read before the temporary is made, so
// that no allocation, which may throw, comes between its making and its
// renaming or removal); where it may not have that owner and group it is
// marked to be written in place. false, with errno set, nothing left behind
// and nothing held, when the file may not be written (EACCES, as opening it
// would say), when another replacement held it all the while (EWOULDBLOCK),
// or when no temporary can be made beside it: in a folder we may not write
// an existing file is not replaced at all, since writing it in place would
// cut it short before the new content is safe. A file system that cannot
// lock at all replaces it unlocked.
bool BeginReplacement(const std::string& path, bool existing, mode_t mode,
                      Replacement* replacement);

// Puts the temporary, written, synced and closed, in the target's place,
// and syncs the folder so that the rename outlives a power loss; then lets
// go of the target. false when the name no longer gives the file held (the
// temporary is removed, nothing is changed), when the rename fails (the
// temporary is removed, the target stays as it was), or when the folder
// cannot be synced (the new file is in place, but may not outlive a power
// loss). One marked to be written in place is copied into the file held,
// the old bytes kept meanwhile in a copy beside it: false, the old bytes
// put back and the copy and the temporary removed, when that fails or when
// the name gives another file once it is written; a kill leaves the copy.
bool PutInPlace(Replacement& replacement);

// Removes the temporary, already closed, and lets go of the target, which
// stays as it was; errno stays as it was too.
void DropReplacement(Replacement& replacement);

}  // namespace platform::detail
