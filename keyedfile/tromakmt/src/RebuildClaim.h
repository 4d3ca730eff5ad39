#pragma once
// A rebuild's claim on the temporary name it builds the new file under.
#include <string>

namespace keyedfile {

// A rebuild makes the new file under a temporary name beside the old one and
// then renames it over the old one. Files of different names can share
// their temporary's name, and a rebuild cut off by a crash leaves its
// temporary behind, so the name is claimed through a mark beside it,
// "<temporary>.tmkrbd":
// - A rebuild holds an exclusive lock on the mark from before its temporary
//   exists until the rebuilt file has replaced the old one (or the rebuild
//   has given up); a mark that another process holds locked is another
//   rebuild's, running, and its name is passed over.
// - The temporary is made under the private name "<temporary>.tmkrbn",
//   recorded in the mark (device, inode and, where the file system keeps
//   one, birth time), then given its own name as a second one, without
//   replacing anything. The private name stays on it until the rebuilt file
//   has replaced the old one: since the two names exist at once, one inode
//   under both is one file, whatever times the file system keeps, and
//   nobody but a rebuild gives a file that name. Where the file system has
//   no hard links, the temporary is renamed to its own name instead, and
//   only its birth time, where there is one, tells it from a file that took
//   its inode later.
// - The rebuild holds its temporary open, deny read and write, from its
//   making until it has replaced the old file, so that no other open can
//   take it or put something else under its name meanwhile.
// - Before the rename over the old file the record also names the file that
//   the temporary replaces: once the rename may have happened, the
//   temporary is the live file, and a mark left by a crash must not take it
//   for a leftover should it come to stand under the temporary's name again.
// - Whoever holds the lock of a mark, and finds the file under the
//   temporary's name proved a leftover of a rebuild that a crash cut off
//   (the record names its inode, and the private name gives it or the
//   record names its birth time; and, for a rebuild that was about to
//   replace a file, that file still in its place, unchanged), takes it over
//   (a journal beside it rolled back, emptied). Any other file of that name is someone's own and is
//   never touched, its name passed over; a mark that proves no file there is stale and goes, and so
//   does what the private name gives then.
class TemporaryClaim {
 public:
  TemporaryClaim() = default;
  TemporaryClaim(const TemporaryClaim&) = delete;
  TemporaryClaim& operator=(const TemporaryClaim&) = delete;
  // A claim still held is abandoned.
  ~TemporaryClaim() { Abandon(); }

  // Claims the temporary name nativePath (native), which afterwards names an
  // empty file of this claim's, held open read and write, deny read and
  // write. 0; kNotWritten when the disk took no mark (full, or failing); or
  // an errno: EEXIST when the name is another running rebuild's or someone's
  // own.
  static constexpr int kNotWritten = -1;
  int Claim(const std::string& nativePath);

  // Hands the descriptor that holds the claimed temporary to the rebuild,
  // which holds the temporary from then on (share locks and all).
  int TakeFile();

  enum class Replaced {
    kDone,
    // The temporary is in place, but the folder could not be synced: a
    // power failure may bring the old file back.
    kNotDurable,
    // The rename failed: the claim is still held.
    kNotRenamed,
  };
  // Renames the claimed temporary over target (native), syncs the folder and
  // ends the claim, its mark removed; the mark records the replacement
  // first.
  Replaced Replace(const std::string& target);

  // Ends the claim: the temporary (of a rebuild that failed) and the mark
  // are removed. Nothing when no claim is held.
  void Abandon();

 private:
  void End();
  // Lets the name go, leaving the mark and the file under the name as they
  // are.
  void Leave();
  int m_markFd = -1;  // holds the mark's lock
  int m_fileFd = -1;  // holds the temporary until the rebuild takes it
  std::string m_mark;
  std::string m_path;     // the claimed temporary, while it has its name
  std::string m_private;  // its private name
  bool m_linked = false;  // the private name gives the temporary
};

}  // namespace keyedfile
