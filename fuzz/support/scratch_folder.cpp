#include "scratch_folder.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The settings the libraries take their default folders from, and where each
// points inside the scratch folder ("" for the folder itself).
struct FolderSetting {
  const char* variable;
  const char* below;
};
constexpr FolderSetting kFolderSettings[] = {
    {"TMPDIR", ""},
    {"TESMTMP", ""},
    {"XDG_STATE_HOME", "/state"},
    {"XDG_CONFIG_HOME", "/config"},
    {"XDG_DATA_HOME", "/data"},
    {"TESSMAR_REGISTRY_DIR", "/registry"},
};
constexpr size_t kSettings = sizeof kFolderSettings / sizeof kFolderSettings[0];

// "<process id>:<folder>": the folder that the process with that id made
// before it started itself again with the settings in its environment.
constexpr char kOwnerSetting[] = "TESSMAR_FUZZ_SCRATCH";

// What the removal may meet: the libraries make a few levels of folders at
// most, and each level takes one buffer of the stack, which is small in a
// signal handler.
constexpr int kDeepestFolder = 16;
constexpr size_t kEntryBufferBytes = 1024;
// Passes over one folder: a file made while it is emptied (by another
// thread, before the process ends) is taken by the next pass.
constexpr int kPasses = 3;

// The folder's path in a plain buffer and its owner: read by the clean-up at
// exit and in signal handlers, when no string may be touched. A child
// process inherits both but removes nothing.
char g_folder[4096];
pid_t g_owner = 0;
std::atomic<bool> g_removed{false};
// Set when the process could not start itself again: the settings are then
// made once the C library is up.
bool g_settingsPending = false;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool EmptyFolder(int folder, int depthLeft);

bool RemoveEntry(int folder, const char* name, int depthLeft) {
  if (unlinkat(folder, name, 0) == 0) return true;
  if (errno != EISDIR || depthLeft == 0) return false;
  const int below = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (below < 0) return false;
  EmptyFolder(below, depthLeft - 1);
  close(below);
  return unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

// Removes everything in the open folder; true when it is empty.
bool EmptyFolder(int folder, int depthLeft) {
  for (int pass = 0; pass < kPasses; ++pass) {
    if (lseek(folder, 0, SEEK_SET) != 0) return false;
    bool found = false, failed = false;
    alignas(dirent64) char buffer[kEntryBufferBytes];
    for (;;) {
      const ssize_t got = getdents64(folder, buffer, sizeof buffer);
      if (got < 0) return false;
      if (got == 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        at += entry->d_reclen;
        if (IsDotOrDotDot(entry->d_name)) continue;
        found = true;
        if (!RemoveEntry(folder, entry->d_name, depthLeft)) failed = true;
      }
    }
    if (!found) return true;
    if (failed) return false;
  }
  return false;
}

void RemoveScratchFolder() {
  if (g_folder[0] == '\0' || getpid() != g_owner) return;
  if (g_removed.exchange(true)) return;
  fuzzing::RemoveTree(g_folder);
}

// Whether an environment's entry ("NAME=value") sets name.
bool IsSetting(const char* entry, const char* name) {
  const size_t length = std::strlen(name);
  return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

// The value of name in an environment, or null.
const char* Setting(char** environment, const char* name) {
  for (char** entry = environment; entry && *entry; ++entry)
    if (IsSetting(*entry, name)) return *entry + std::strlen(name) + 1;
  return nullptr;
}

// The folder named for this process by the environment it was started with
// again, when it is still this user's folder.
bool AdoptFolder(char** environment) {
  const char* owned = Setting(environment, kOwnerSetting);
  if (!owned) return false;
  char* rest = nullptr;
  const long owner = std::strtol(owned, &rest, 10);
  if (owner != getpid() || *rest != ':') return false;
  struct stat made;
  if (lstat(rest + 1, &made) != 0 || !S_ISDIR(made.st_mode) || made.st_uid != geteuid())
    return false;
  const size_t length = std::strlen(rest + 1);
  if (length >= sizeof g_folder) return false;
  std::memcpy(g_folder, rest + 1, length + 1);
  return true;
}

// The program's name, which the folder's name starts with.
const char* ProgramName(const char* path) {
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  const char* name = slash ? slash + 1 : path;
  return name && name[0] ? name : "fuzz";
}

void MakeFolder(const char* program, const char* temp) {
  // Below the temporary folder as the platform layer finds it.
  const int length = std::snprintf(g_folder, sizeof g_folder, "%s/%s-XXXXXX",
                                   temp && temp[0] == '/' ? temp : "/tmp", program);
  if (length < 0 || static_cast<size_t>(length) >= sizeof g_folder || !mkdtemp(g_folder)) {
    std::fprintf(stderr, "%s: cannot make a scratch folder %s: %s\n", program, g_folder,
                 std::strerror(errno));
    std::abort();
  }
}

char* Joined(const char* name, const char* value, const char* below) {
  const size_t size = std::strlen(name) + std::strlen(value) + std::strlen(below) + 2;
  char* entry = static_cast<char*>(std::malloc(size));
  if (entry) std::snprintf(entry, size, "%s=%s%s", name, value, below);
  return entry;
}

// Starts this program again with the settings in its environment, so that
// every library already finds them as it is loaded; returns only when that
// failed.
void StartAgainInFolder(char** argv, char** environment) {
  size_t kept = 0;
  for (char** entry = environment; entry && *entry; ++entry) ++kept;
  char** changed = static_cast<char**>(std::calloc(kept + kSettings + 2, sizeof(char*)));
  if (!changed) return;
  size_t n = 0;
  for (char** entry = environment; entry && *entry; ++entry) {
    bool replaced = IsSetting(*entry, kOwnerSetting);
    for (const FolderSetting& s : kFolderSettings)
      replaced = replaced || IsSetting(*entry, s.variable);
    if (!replaced) changed[n++] = *entry;
  }
  const size_t madeFrom = n;
  for (const FolderSetting& s : kFolderSettings)
    changed[n++] = Joined(s.variable, g_folder, s.below);
  char owner[32];
  std::snprintf(owner, sizeof owner, "%ld:", static_cast<long>(getpid()));
  changed[n++] = Joined(kOwnerSetting, owner, g_folder);
  bool complete = true;
  for (size_t i = madeFrom; i < n; ++i) complete = complete && changed[i];
  if (complete) execve("/proc/self/exe", argv, changed);
  for (size_t i = madeFrom; i < n; ++i) std::free(changed[i]);
  std::free(changed);
}

// Runs before any library's initializer (an executable's preinit functions
// do), as a library may take a folder from the settings as it is loaded: the
// keyed file library takes its state folder. The C library is not set up
// yet and would drop settings made here, so the process starts itself again
// with them. Plain buffers and the C library only.
void StartInScratchFolder(int, char** argv, char** environment) {
  if (!AdoptFolder(environment)) {
    MakeFolder(ProgramName(argv ? argv[0] : nullptr), Setting(environment, "TMPDIR"));
    if (argv) StartAgainInFolder(argv, environment);
    g_settingsPending = true;
  }
  g_owner = getpid();
  std::atexit(RemoveScratchFolder);
}

__attribute__((section(".preinit_array"),
               used)) void (*const g_startInScratchFolder)(int, char**,
                                                           char**) = StartInScratchFolder;

// Where the process could not start again, the settings hold from here on
// (a library that took a folder as it was loaded has taken the user's).
void MakePendingSettings() {
  if (!g_settingsPending) return;
  g_settingsPending = false;
  for (const FolderSetting& s : kFolderSettings)
    setenv(s.variable, (std::string(g_folder) + s.below).c_str(), 1);
}

[[maybe_unused]] const bool g_pendingSettingsMade = (MakePendingSettings(), true);

}  // namespace

namespace fuzzing {

const std::string& ScratchFolder() {
  // Never destroyed: a target may still name it while the program ends.
  static const std::string* const folder = [] {
    // Made at start in every program; this one was not started so.
    if (g_folder[0] == '\0') {
      StartInScratchFolder(0, nullptr, environ);
      MakePendingSettings();
    }
    return new std::string(g_folder);
  }();
  return *folder;
}

std::string ScratchPath(const char* name) { return ScratchFolder() + "/" + name; }

bool RemoveTree(const char* path) {
  const int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return false;
  const bool emptied = EmptyFolder(folder, kDeepestFolder);
  close(folder);
  return emptied && rmdir(path) == 0;
}

}  // namespace fuzzing

// libFuzzer ends a run on a finding, a timeout, an out-of-memory, a leak or
// an interrupt with _Exit, which runs no exit handlers; the fuzz targets are
// linked with --wrap=_Exit so that its calls come here first.
extern "C" [[noreturn]] void __real__Exit(int status);
extern "C" [[noreturn]] void __wrap__Exit(int status) {
  RemoveScratchFolder();
  __real__Exit(status);
}

// AddressSanitizer calls this hook when it reports an error, before it ends
// the process; the builds here never recover from one. Visible, so that a
// sanitizer runtime in a shared library finds it too.
extern "C" __attribute__((visibility("default"))) void __asan_on_error() { RemoveScratchFolder(); }
