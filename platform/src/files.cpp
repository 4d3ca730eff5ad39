#include <platform/files.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <platform/file_calls.h>
#include <platform/textconv.h>

#include "replacement.h"
#include "text_stream.h"

namespace platform {

namespace {

bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Every entry of folder whose name equals name without regard to case (as
// UpperCaseName folds them), the exact name first when it is there, then the
// others sorted by bytes, so the order does not depend on how the folder
// happens to list them.
std::vector<std::string> MatchesNoCase(const std::string& folder, const std::string& name) {
  std::vector<std::string> out;
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return out;
  const std::string key = UpperCaseName(name.c_str());
  bool exact = false;
  while (dirent* e = readdir(d)) {
    if (name == e->d_name) {
      exact = true;
      continue;
    }
    if (UpperCaseName(e->d_name) == key) out.emplace_back(e->d_name);
  }
  closedir(d);
  std::sort(out.begin(), out.end());
  if (exact) out.insert(out.begin(), name);
  return out;
}

// Resolves the components comps[i...] below out (which ends in "/" or is
// empty). Each component is tried in every case-insensitive spelling the
// folder holds, in MatchesNoCase's order; the first under which the whole
// rest exists wins. When none does, the first spelling is kept, and from the
// first component that is not there at all the rest keeps the case given.
// True when the whole path exists.
bool ResolveNoCase(const std::vector<std::string>& comps, std::size_t i, const std::string& out,
                   std::string* result) {
  if (i == comps.size()) {
    *result = out;
    return true;
  }
  const std::string& comp = comps[i];
  const bool last = i + 1 == comps.size();
  const std::string sep = last ? "" : "/";
  if (comp.empty() || comp == "." || comp == "..") {
    return ResolveNoCase(comps, i + 1, out + comp + sep, result);
  }
  const std::vector<std::string> matches = MatchesNoCase(out.empty() ? "." : out, comp);
  if (matches.empty()) {
    std::string rest = out;
    for (std::size_t k = i; k < comps.size(); ++k)
      rest += comps[k] + (k + 1 < comps.size() ? "/" : "");
    *result = rest;
    return false;
  }
  std::string first;
  for (std::size_t m = 0; m < matches.size(); ++m) {
    std::string r;
    if (ResolveNoCase(comps, i + 1, out + matches[m] + sep, &r)) {
      *result = r;
      return true;
    }
    if (m == 0) first = r;
  }
  *result = first;
  return false;
}

std::string HomeFolder() {
  const char* h = std::getenv("HOME");
  if (h && *h) return h;
  passwd pw{};
  passwd* found = nullptr;
  char buf[4096];
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback below the home folder.
std::string XdgFolder(const char* var, const char* fallback) {
  const std::string folder = AbsoluteFolderSetting(var);
  return folder.empty() ? HomeFolder() + "/" + fallback : folder;
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  std::string cur;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    cur = path.substr(0, slash);
    if (!cur.empty() && !Exists(cur)) {
      if (mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    pos = slash + 1;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string StripTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// The most links followed from one name, as the system follows them.
constexpr int kMaxLinksFollowed = 40;

// The name that path stands for: through a symbolic link, or a chain of
// them, the name that the last one gives, which need not exist yet (each
// relative one read from its link's folder). false, errno set (ELOOP for a
// chain that does not end), when a link cannot be read.
bool FollowLinks(std::string path, std::string* named) {
  for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *named = path;
      return true;
    }
    char to[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), to, sizeof to - 1);
    if (n <= 0) return false;
    std::string next(to, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    path = next;
  }
  errno = ELOOP;
  return false;
}

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = CurrentFileCalls().Write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// The process's umask, read without changing it: umask() can only be read by
// setting it, which would briefly give files that other threads create
// meanwhile the wrong permissions.
mode_t CurrentUmask() {
  const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n > 0) {
      buf[n] = '\0';
      const char* u = std::strstr(buf, "\nUmask:");
      if (u) {
        u += 8;
        while (*u == ' ' || *u == '\t') ++u;
        mode_t m = 0;
        int digits = 0;
        for (; *u >= '0' && *u <= '7' && digits < 4; ++u, ++digits)
          m = static_cast<mode_t>(m * 8 + (*u - '0'));
        if (digits > 0) return m & 0777;
      }
    }
  }
  return 022;
}

}  // namespace

std::string NativePath(const char* name) {
  if (!name) return std::string();
  std::string p(name);
  std::replace(p.begin(), p.end(), '\\', '/');

  // A drive letter is mapped by TESSMAR_DRIVE_X, or dropped so that the path
  // stays as given below it ("C:/data" -> "/data", "C:a.txt" -> "a.txt").
  if (p.size() >= 2 && p[1] == ':' &&
      ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    char var[] = "TESSMAR_DRIVE_X";
    var[sizeof var - 2] = static_cast<char>(p[0] >= 'a' ? p[0] - 'a' + 'A' : p[0]);
    std::string rest = p.substr(2);
    const char* root = std::getenv(var);
    if (root && *root) {
      std::string r = StripTrailingSlashes(root);
      if (r == "/") r.clear();
      while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
      p = r + "/" + rest;
    } else {
      p = rest;
    }
  }
  if (p.empty() || Exists(p)) return p;

  // Walk the components: each one is matched without regard to case, and
  // every spelling the folder holds is tried in turn. The first component
  // that is not there at all ends the search; it and the rest keep the case
  // given, so a new file gets the name the caller chose.
  const bool absolute = p[0] == '/';
  std::vector<std::string> comps;
  std::size_t pos = absolute ? 1 : 0;
  while (pos <= p.size()) {
    std::size_t slash = p.find('/', pos);
    if (slash == std::string::npos) slash = p.size();
    comps.push_back(p.substr(pos, slash - pos));
    pos = slash + 1;
  }
  std::string out;
  ResolveNoCase(comps, 0, absolute ? "/" : "", &out);
  return out;
}

std::FILE* OpenFile(const char* name, const char* mode) {
  if (!name || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  detail::OpenMode m;
  if (!detail::ParseMode(mode, m)) {
    errno = EINVAL;
    return nullptr;
  }
  const std::string path = NativePath(name);
  if (path.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  const int fd = open(path.c_str(), m.flags | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  // A folder is not a file, as on Windows.
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    errno = EISDIR;
    return nullptr;
  }
  std::FILE* f = m.text ? detail::OpenTextStream(fd, m) : fdopen(fd, m.stdioMode.c_str());
  if (!f) {
    const int e = errno;
    close(fd);
    errno = e;
  }
  return f;
}

bool PathExists(const char* name) {
  if (!name || !*name) return false;
  struct stat st;
  return stat(NativePath(name).c_str(), &st) == 0;
}

int RemoveFile(const char* name) {
  if (!name) {
    errno = EINVAL;
    return -1;
  }
  return CurrentFileCalls().Remove(NativePath(name));
}

int RemoveFileKeepingLinks(const char* name) {
  if (!name) {
    errno = EINVAL;
    return -1;
  }
  std::string named;
  if (!FollowLinks(NativePath(name), &named)) return -1;
  // Only a regular file is what a save makes and may take away again: a
  // device, a FIFO or a socket under the name is where a save writes in
  // place, and stays (root removing /dev/null would break the system).
  struct stat st;
  if (lstat(named.c_str(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) return 0;
  return CurrentFileCalls().Remove(named);
}

int RenameFile(const char* from, const char* to) {
  if (!from || !to) {
    errno = EINVAL;
    return -1;
  }
  return CurrentFileCalls().Rename(NativePath(from), NativePath(to));
}

std::string TempFolder() {
  const char* t = std::getenv("TMPDIR");
  if (t && t[0] == '/') return StripTrailingSlashes(t);
  return "/tmp";
}

std::string StateFolder() {
  const std::string f = XdgFolder("XDG_STATE_HOME", ".local/state") + "/tessmar";
  MakeFolders(f);
  return f;
}

std::string StateSubfolder(const char* name) {
  const std::string n = name ? name : "";
  if (n.empty() || n == "." || n == ".." || n.find('/') != std::string::npos ||
      n.find('\\') != std::string::npos)
    return std::string();
  const std::string f = StateFolder() + "/" + n;
  return MakeFolders(f) ? f : std::string();
}

std::string ConfigFolder() {
  const std::string f = XdgFolder("XDG_CONFIG_HOME", ".config") + "/tessmar";
  MakeFolders(f);
  return f;
}

std::string AbsoluteFolderSetting(const char* name) {
  const char* value = name ? std::getenv(name) : nullptr;
  return value && value[0] == '/' ? value : std::string();
}

std::string AppDataFolder() {
  return StripTrailingSlashes(XdgFolder("XDG_DATA_HOME", ".local/share"));
}

std::string MakeUniqueFile(const char* folder, const char* prefix) {
  const std::string pre = prefix ? prefix : "";
  // The prefix names a file, never a way into another folder.
  if (pre.find('/') != std::string::npos || pre.find('\\') != std::string::npos)
    return std::string();
  std::string dir = (folder && *folder) ? NativePath(folder) : TempFolder();
  dir = StripTrailingSlashes(dir);
  std::string tmpl = (dir == "/" ? "" : dir) + "/" + pre + "XXXXXX";
  const int fd = mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return std::string();
  close(fd);
  return tmpl;
}

namespace {

// The bytes to write: in text mode "\n" becomes CR LF, as a Windows text file.
std::string FileBytes(const std::string& data, bool textMode) {
  if (!textMode) return data;
  std::string out;
  out.reserve(data.size() + data.size() / 16);
  for (char c : data) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Opens path as a plain "w" open does and writes bytes into it: the way to
// reach what cannot be renamed over (a device, a FIFO, a link to one). Only
// a regular file is synced; a pipe or terminal has nothing to sync.
bool WriteInPlace(const std::string& path, const std::string& bytes) {
  FileCalls& calls = CurrentFileCalls();
  const int fd = calls.Open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st;
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  if (ok && regular) ok = calls.Sync(fd) == 0;
  if (calls.Close(fd) != 0) ok = false;
  return ok;
}

// Whether the temporary could be given the owner and group of the file it
// replaces.
enum class Ownership {
  kGiven,
  kRefused,  // the saver may not give a file away: the file is written in place
  kFailed,
};

// Gives the temporary the owner and group of the file it replaces. One who
// may not give a file away (EPERM: not root, and so not the file's owner,
// or not a member of its group), or whose system cannot name that owner
// (EINVAL), is refused: renamed over the file, the temporary would take it
// from its owner or its group. Done before the mode is set, since a change
// of owner clears the set-id bits.
Ownership TakeOwner(int fd, const struct stat& existing) {
  if (CurrentFileCalls().ChangeOwner(fd, existing.st_uid, existing.st_gid) == 0)
    return Ownership::kGiven;
  return errno == EPERM || errno == EINVAL ? Ownership::kRefused : Ownership::kFailed;
}

// The access list of a file, which the system keeps as an extended
// attribute, and the user's own attributes: carried over to a file's
// replacement unless the system refuses them.
constexpr const char* kAccessListAttribute = "system.posix_acl_access";
constexpr const char* kUserAttributePrefix = "user.";
// The one attribute never carried over: a grant of privileges belongs to
// the content it was given for, not to whatever replaces it.
constexpr const char* kCapabilitiesAttribute = "security.capability";
// The room first offered for a file's attribute names and for one value,
// and how often a read is tried again with more room while the attributes
// grow under it.
constexpr std::size_t kAttributeRoom = 1024;
constexpr int kAttributeReadTries = 4;

// A file system without extended attributes, or a refusal to read or set
// one: the temporary goes without it, as it goes without an owner that it
// may not have.
bool AttributeNotAllowed(int error) {
  return error == ENOTSUP || error == EOPNOTSUPP || error == EPERM || error == EACCES;
}

// Reads into buffer through read (a call that answers the size it needs when
// given no room, as listxattr and getxattr do), giving it more room while
// what it reads does not fit. The size read, or -1 with errno set.
template <typename Read>
ssize_t ReadAttributeData(std::vector<char>& buffer, Read read) {
  for (int tries = 0; tries < kAttributeReadTries; ++tries) {
    const ssize_t n = read(buffer.data(), buffer.size());
    if (n >= 0 || errno != ERANGE) return n;
    const ssize_t needed = read(nullptr, 0);
    if (needed < 0) return -1;
    buffer.resize(static_cast<std::size_t>(needed) + kAttributeRoom);
  }
  errno = ERANGE;
  return -1;
}

// One extended attribute of a file, read to be given to its replacement.
struct Attribute {
  std::string name;
  std::vector<char> value;
  bool kept;  // the access list or a user's own: its loss fails the replacement
};

// Reads the extended attributes of the file to be replaced, before its
// temporary is made (no allocation is to come between the temporary's
// making and its removal): its access list and the user's own attributes, and any
// other that the system lets us read. A file system without them, or a
// refusal, leaves them out; any other failure with the access list or a
// user's attribute fails the replacement, as a failed change of owner does.
bool ReadAttributes(const std::string& target, std::vector<Attribute>* attributes) {
  FileCalls& calls = CurrentFileCalls();
  std::vector<char> names(kAttributeRoom);
  const ssize_t listed = ReadAttributeData(names, [&](char* room, std::size_t size) {
    return calls.ListAttributes(target, room, size);
  });
  if (listed < 0) return AttributeNotAllowed(errno);
  const std::size_t end = static_cast<std::size_t>(listed);
  for (std::size_t at = 0; at < end;) {
    Attribute a;
    a.name.assign(names.data() + at, strnlen(names.data() + at, end - at));
    at += a.name.size() + 1;
    if (a.name.empty() || a.name == kCapabilitiesAttribute) continue;
    a.kept = a.name == kAccessListAttribute || a.name.rfind(kUserAttributePrefix, 0) == 0;
    a.value.resize(kAttributeRoom);
    const ssize_t size = ReadAttributeData(a.value, [&](char* room, std::size_t roomSize) {
      return calls.GetAttribute(target, a.name.c_str(), room, roomSize);
    });
    if (size < 0) {
      // One removed since the list was read (ENODATA) is no longer the file's.
      if (errno != ENODATA && a.kept && !AttributeNotAllowed(errno)) return false;
      continue;
    }
    a.value.resize(static_cast<std::size_t>(size));
    attributes->push_back(std::move(a));
  }
  return true;
}

// Gives the temporary the attributes read: those the system refuses it go,
// as for reading them. *listGiven says whether the access list was among
// those given.
bool GiveAttributes(int fd, const std::vector<Attribute>& attributes, bool* listGiven) {
  FileCalls& calls = CurrentFileCalls();
  *listGiven = false;
  for (const Attribute& a : attributes) {
    if (calls.SetAttribute(fd, a.name.c_str(), a.value.data(), a.value.size()) == 0) {
      if (a.name == kAccessListAttribute) *listGiven = true;
    } else if (a.kept && !AttributeNotAllowed(errno)) {
      return false;
    }
  }
  return true;
}

// The permissions of a file that mkostemp makes: the owner's alone.
constexpr mode_t kTemporaryMode = S_IRUSR | S_IWUSR;

// A folder's default access list comes into every file made in it, the
// temporary too. A replacement of a file without a list of its own is to
// have none, or it would let in whom the old file kept out (and keep out
// its group): the temporary is given a list that says no more than its
// mode, which the system keeps as no list at all. A file system without
// access lists has none to drop.
bool DropInheritedAccessList(int fd) {
  struct Entry {
    uint16_t tag;
    mode_t shift;  // of the entry's permission bits in the mode
  };
  constexpr Entry kEntries[] = {{ACL_USER_OBJ, 6}, {ACL_GROUP_OBJ, 3}, {ACL_OTHER, 0}};
  constexpr uint32_t kVersion = POSIX_ACL_XATTR_VERSION;
  constexpr uint32_t kNoId = static_cast<uint32_t>(ACL_UNDEFINED_ID);
  constexpr std::size_t kEntrySize = 8;
  char list[sizeof kVersion + std::size(kEntries) * kEntrySize];
  std::memcpy(list, &kVersion, sizeof kVersion);
  char* at = list + sizeof kVersion;
  for (const Entry& e : kEntries) {
    const uint16_t permissions = static_cast<uint16_t>((kTemporaryMode >> e.shift) & 07);
    std::memcpy(at, &e.tag, 2);
    std::memcpy(at + 2, &permissions, 2);
    std::memcpy(at + 4, &kNoId, 4);
    at += kEntrySize;
  }
  if (CurrentFileCalls().SetAttribute(fd, kAccessListAttribute, list, sizeof list) == 0)
    return true;
  return errno == ENOTSUP || errno == EOPNOTSUPP;
}

// The folder opened and synced, so that the names made or changed in it
// outlive a power loss. A folder that cannot be synced at all (EINVAL, as
// on some file systems) has nothing to report.
bool SyncFolder(const std::string& folder) {
  FileCalls& calls = CurrentFileCalls();
  const int fd = calls.Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool synced = calls.Sync(fd) == 0 || errno == EINVAL;
  const bool closed = calls.Close(fd) == 0;
  return synced && closed;
}

// The old bytes of a file written in place wait in a copy beside it, named
// after the file with this and six characters more, until the new bytes are
// whole: a kill leaves them there for the user to take back.
constexpr const char* kCopyOfOldBytes = ".old-";
// How much of a file one read and one write of a copy take.
constexpr std::size_t kCopyBlock = 65536;

// Every byte from the descriptor from, read to its end, written to to.
bool CopyBytes(int from, int to) {
  FileCalls& calls = CurrentFileCalls();
  char block[kCopyBlock];
  for (;;) {
    const ssize_t n = calls.Read(from, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    if (!WriteAll(to, block, static_cast<std::size_t>(n))) return false;
  }
}

// Closes each descriptor that is open after work that went as ok says: a
// close that fails fails the work too, though one of a file only read loses
// nothing, as every failed call is heard. errno is that of the first failure.
bool ClosedAfter(bool ok, std::initializer_list<int> descriptors) {
  FileCalls& calls = CurrentFileCalls();
  int e = errno;
  for (const int fd : descriptors) {
    if (fd >= 0 && calls.Close(fd) != 0 && ok) {
      ok = false;
      e = errno;
    }
  }
  errno = e;
  return ok;
}

// The bytes of the file from written over the start of the file held,
// which keeps its inode, cut to their length and synced. The file keeps its
// old bytes until the first write reaches it.
bool CopyInto(const std::string& from, int held) {
  FileCalls& calls = CurrentFileCalls();
  const int in = calls.Open(from, O_RDONLY | O_CLOEXEC, 0);
  if (in < 0) return false;
  bool ok = lseek(held, 0, SEEK_SET) == 0 && CopyBytes(in, held);
  if (ok) {
    const off_t end = lseek(held, 0, SEEK_CUR);
    ok = end >= 0 && ftruncate(held, end) == 0;
  }
  return ClosedAfter(ok && calls.Sync(held) == 0, {in});
}

// The length of the unique part at the end of a name that mkostemp makes.
constexpr std::size_t kUniquePart = 6;

// Copies the old bytes of the file a replacement is written into to the
// copy that keeps them meanwhile: first under a temporary name, which a
// kill may leave as it leaves any temporary, then, whole and synced, under
// the copy's own name, so that a file under that name always holds the old
// bytes whole. The copy's name takes the temporary's unique part, and is
// never one that exists (EEXIST). false, nothing left, when it fails.
bool KeepCopyOfOldBytes(detail::Replacement& r) {
  FileCalls& calls = CurrentFileCalls();
  const int copy = calls.MakeUnique(r.copying);
  if (copy < 0) return false;
  bool ok = ClosedAfter(
      lseek(r.held, 0, SEEK_SET) == 0 && CopyBytes(r.held, copy) && calls.Sync(copy) == 0, {copy});
  int e = errno;
  std::copy(r.copying.end() - kUniquePart, r.copying.end(), r.copy.end() - kUniquePart);
  struct stat st;
  if (ok && lstat(r.copy.c_str(), &st) == 0) {
    ok = false;
    e = EEXIST;
  }
  if (!ok || calls.Rename(r.copying, r.copy) != 0) {
    if (ok) e = errno;
    calls.Remove(r.copying);
    errno = e;
    return false;
  }
  if (!SyncFolder(r.folder)) {
    e = errno;
    calls.Remove(r.copy);
    errno = e;
    return false;
  }
  return true;
}

// What a save reports (errno) when the file it holds is no longer the one
// under the name it saves: another program removed the file, or put
// another in its place, meanwhile.
constexpr int kNoLongerUnderTheName = ESTALE;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name a replacement saves still gives the file it holds (a new
// name holds none: nothing to tell). false, errno set, when not.
bool StillUnderTheName(const detail::Replacement& r) {
  if (r.held < 0) return true;
  struct stat held, named;
  if (fstat(r.held, &held) != 0 || stat(r.target.c_str(), &named) != 0) return false;
  if (SameFile(held, named)) return true;
  errno = kNoLongerUnderTheName;
  return false;
}

// Removes the temporary of a replacement that failed; errno stays that of
// the failure.
void RemoveTemporary(const detail::Replacement& r) {
  const int e = errno;
  CurrentFileCalls().Remove(r.temporary);
  errno = e;
}

// Writes a replacement into the file it replaces, which keeps its inode
// and so its owner, group, mode, access list, attributes and other names:
// the old bytes go first to a copy beside it, synced, then the new ones
// into the file. A failure puts the old bytes back from the copy; a kill
// leaves them in the copy. The copy and the temporary go once it is done.
// Bytes that went into a file that is no longer under the name (another
// program removed it, or put another in its place, meanwhile) are no save:
// the old bytes go back into it, and the save fails.
bool WriteInPlaceKeepingACopy(detail::Replacement& r) {
  FileCalls& calls = CurrentFileCalls();
  bool ok = KeepCopyOfOldBytes(r);
  if (ok) {
    ok = CopyInto(r.temporary, r.held) && StillUnderTheName(r);
    const int e = errno;
    // Put back, the old bytes need their copy no more; else it stays, the
    // one place that holds them.
    if (ok || CopyInto(r.copy, r.held)) calls.Remove(r.copy);
    errno = e;
  }
  RemoveTemporary(r);
  return ok;
}

// How long a save waits for the file it replaces while another save holds
// it. A save holds the file from before its temporary is made until its
// new bytes are in place and synced (the host's file from its Open to its
// Close): one that holds it longer has been stopped (by a debugger, or a
// shell's job control) or hangs, and the waiting save then fails rather
// than waiting with it.
constexpr std::chrono::seconds kLongestWaitForTheFile{5};
// The pause between two tries, at first short, then twice as long each
// time up to the longest.
constexpr std::chrono::milliseconds kFirstPause{1}, kLongestPause{50};

// The tries of one save to have its file, up to kLongestWaitForTheFile in
// all.
class WaitForTheFile {
 public:
  // Pauses before the next try; false, errno EWOULDBLOCK, once the wait is
  // over.
  bool Pause() {
    if (!Left()) return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        pause_, deadline_ - std::chrono::steady_clock::now()));
    pause_ = std::min<std::chrono::steady_clock::duration>(2 * pause_, kLongestPause);
    return true;
  }
  // false, errno EWOULDBLOCK, once the wait is over.
  bool Left() const {
    if (std::chrono::steady_clock::now() < deadline_) return true;
    errno = EWOULDBLOCK;
    return false;
  }

 private:
  std::chrono::steady_clock::time_point deadline_ =
      std::chrono::steady_clock::now() + kLongestWaitForTheFile;
  std::chrono::steady_clock::duration pause_ = kFirstPause;
};

// A file system that cannot lock at all (some shares): a save there goes
// on unlocked, as it went before saves took turns; refused, every save on
// it would fail.
bool LockingUnsupported(int error) {
  return error == ENOLCK || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS ||
         error == EINVAL;
}

// Takes the exclusive lock on fd, trying again while another holds it, as
// long as wait allows. true also where the file system cannot lock.
bool TakeLock(int fd, WaitForTheFile& wait) {
  for (;;) {
    if (CurrentFileCalls().Lock(fd, LOCK_EX | LOCK_NB) == 0 || LockingUnsupported(errno))
      return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || !wait.Pause()) return false;
  }
}

// Opens the existing file target to hold it while it is replaced: to lock
// it, to read its old bytes and to write the new ones in place. For
// reading and writing (a lock that a share emulates with byte-range locks
// needs a file open for writing), for writing alone when it may not be
// read, and for reading alone while a running program keeps it from being
// written (ETXTBSY), which a rename replaces all the same. Never emptied,
// and never waiting at the open for a lease that another holds
// (EWOULDBLOCK: the caller tries again).
int OpenToHold(const std::string& target) {
  FileCalls& calls = CurrentFileCalls();
  constexpr int kHow = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const bool readable = faccessat(AT_FDCWD, target.c_str(), R_OK, AT_EACCESS) == 0;
  int fd = calls.Open(target, (readable ? O_RDWR : O_WRONLY) | kHow, 0);
  if (fd < 0 && errno == ETXTBSY) fd = calls.Open(target, O_RDONLY | kHow, 0);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Holds the existing file under r.target, locked, in r.held, and reads its
// status into *status; see BeginReplacement. A file that another save
// replaced while this one waited for it is no longer under the name: the
// one now there is held instead.
bool HoldTheFile(detail::Replacement& r, struct stat* status) {
  FileCalls& calls = CurrentFileCalls();
  WaitForTheFile wait;
  for (;;) {
    // A file we may not write is not replaced, as opening it for writing
    // would be refused: its folder deciding instead would bypass the user's
    // protection of the file.
    if (faccessat(AT_FDCWD, r.target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    const int fd = OpenToHold(r.target);
    if (fd < 0) {
      if (errno == EWOULDBLOCK && wait.Pause()) continue;
      return false;
    }
    struct stat named;
    bool ok = TakeLock(fd, wait) && fstat(fd, status) == 0;
    if (ok && !S_ISREG(status->st_mode)) {
      ok = false;
      errno = kNoLongerUnderTheName;
    }
    if (ok && stat(r.target.c_str(), &named) != 0) ok = false;
    if (ok && SameFile(*status, named)) {
      r.held = fd;
      return true;
    }
    const int e = errno;
    calls.Close(fd);
    errno = e;
    if (!ok || !wait.Left()) return false;
  }
}

// Lets go of the file a replacement holds, and so of its lock. A close that
// fails loses nothing: bytes written through it were synced, and the sync
// said how that went.
void LetGo(detail::Replacement& r) {
  if (r.held < 0) return;
  const int e = errno;
  CurrentFileCalls().Close(r.held);
  r.held = -1;
  errno = e;
}

}  // namespace

namespace detail {

Replacement::~Replacement() { LetGo(*this); }

bool BeginReplacement(const std::string& path, bool existing, mode_t mode,
                      Replacement* replacement) {
  Replacement& r = *replacement;
  r.target = path;
  // Through a link, the file it names is replaced and the link stays; one
  // whose file is not made yet names it all the same.
  char real[PATH_MAX];
  if (realpath(path.c_str(), real))
    r.target = real;
  else if (!FollowLinks(path, &r.target))
    return false;
  const std::size_t slash = r.target.rfind('/');
  r.folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : r.target.substr(0, slash));
  const std::string base = slash == std::string::npos ? r.target : r.target.substr(slash + 1);
  if (base.empty()) {
    errno = EISDIR;
    return false;
  }
  // The file is held before anything is read from it or made beside it, so
  // that another save of it is either done by then or waits until this one
  // is done.
  struct stat status {};
  if (existing && !HoldTheFile(r, &status)) return false;
  if (mode == kModeOfTheReplacedFile)
    mode = existing ? status.st_mode & 07777 : 0666 & ~CurrentUmask();
  std::vector<Attribute> attributes;
  if (existing && !ReadAttributes(r.target, &attributes)) {
    LetGo(r);
    return false;
  }
  FileCalls& calls = CurrentFileCalls();
  const std::string beside = (r.folder == "/" ? "" : r.folder) + "/";
  r.temporary = beside + "." + base + ".XXXXXX";
  if (existing) {
    r.copying = r.temporary;
    r.copy = beside + base + kCopyOfOldBytes + "XXXXXX";
  }
  r.fd = calls.MakeUnique(r.temporary);
  if (r.fd < 0) {
    LetGo(r);
    return false;
  }
  // A temporary that cannot have the old file's owner holds the new bytes
  // until they are written into the file in place: it keeps the saver's
  // owner and mkostemp's mode, the saver's alone. The mode comes last: a
  // change of owner clears the set-id bits, and an access list sets the
  // group's.
  bool ok = true;
  if (existing) {
    const Ownership owner = TakeOwner(r.fd, status);
    r.inPlace = owner == Ownership::kRefused;
    bool listGiven = false;
    ok = owner != Ownership::kFailed &&
         (r.inPlace || GiveAttributes(r.fd, attributes, &listGiven)) &&
         (listGiven || DropInheritedAccessList(r.fd));
  }
  if (!ok || (!r.inPlace && calls.ChangeMode(r.fd, mode) != 0)) {
    const int e = errno;
    calls.Close(r.fd);
    r.fd = -1;
    DropReplacement(r);
    errno = e;
    return false;
  }
  return true;
}

bool PutInPlace(Replacement& replacement) {
  FileCalls& calls = CurrentFileCalls();
  bool ok = StillUnderTheName(replacement);
  if (!ok) {
    RemoveTemporary(replacement);
  } else if (replacement.inPlace) {
    ok = WriteInPlaceKeepingACopy(replacement);
  } else if (calls.Rename(replacement.temporary, replacement.target) != 0) {
    RemoveTemporary(replacement);
    ok = false;
  } else {
    // The rename itself made durable.
    ok = SyncFolder(replacement.folder);
  }
  LetGo(replacement);
  return ok;
}

void DropReplacement(Replacement& replacement) {
  RemoveTemporary(replacement);
  LetGo(replacement);
}

}  // namespace detail

bool ReplaceFileContents(const char* name, const std::string& data, bool textMode,
                         const char* permissionsFrom) {
  if (!name || !*name) return false;
  const std::string path = NativePath(name);
  if (path.empty()) return false;
  // Only a regular file can be replaced by renaming: a device, a FIFO or a
  // link to one (/dev/stderr) is written where it is, as the user asked,
  // and never swapped for a regular file. A folder is not a file.
  struct stat target;
  const bool exists = stat(path.c_str(), &target) == 0;
  if (exists && S_ISDIR(target.st_mode)) return false;
  if (exists && !S_ISREG(target.st_mode)) return WriteInPlace(path, FileBytes(data, textMode));

  // The new file takes the permissions asked for or those of the one it
  // replaces; a new name gets the usual ones (0666 less the umask), not
  // mkstemp's 0600.
  struct stat st;
  mode_t perm = detail::kModeOfTheReplacedFile;
  if (permissionsFrom && *permissionsFrom && stat(NativePath(permissionsFrom).c_str(), &st) == 0)
    perm = st.st_mode & 07777;
  // The bytes are made before the temporary: nothing may fail between its
  // making and its removal or renaming.
  const std::string bytes = FileBytes(data, textMode);
  detail::Replacement replacement;
  if (!detail::BeginReplacement(path, exists, perm, &replacement)) return false;
  FileCalls& calls = CurrentFileCalls();
  bool ok = WriteAll(replacement.fd, bytes.data(), bytes.size());
  if (ok) ok = calls.Sync(replacement.fd) == 0;
  if (calls.Close(replacement.fd) != 0) ok = false;
  if (!ok) {
    detail::DropReplacement(replacement);
    return false;
  }
  return detail::PutInPlace(replacement);
}

bool ReadTextLines(const char* name, std::vector<std::string>* lines) {
  if (!lines) return false;
  lines->clear();
  std::FILE* f = OpenFile(name, "rt");
  if (!f) return false;
  std::string data;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return false;
  static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  std::size_t pos = data.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  while (pos < data.size()) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    lines->emplace_back(data, pos, end - pos);
    pos = end + 1;
  }
  return true;
}

bool ReadFileContents(const char* name, std::string* data) {
  if (!data) return false;
  data->clear();
  if (!name) {
    errno = EINVAL;
    return false;
  }
  const std::string path = NativePath(name);
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  FileCalls& calls = CurrentFileCalls();
  const int fd = calls.Open(path, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  // A folder is not a file, as on Windows.
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (ok && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    ok = false;
  }
  char buf[65536];
  while (ok) {
    const ssize_t n = calls.Read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    data->append(buf, static_cast<std::size_t>(n));
  }
  const int e = errno;
  calls.Close(fd);
  if (!ok) {
    data->clear();
    errno = e;
  }
  return ok;
}

}  // namespace platform
