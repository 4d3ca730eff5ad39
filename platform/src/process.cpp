/*
 * Answers questions about the running process and its console: where the executable lives, which
 * regular files in a folder carry a suffix, environment values, how many processors it may use,
 * and whether and how wide standard error is. The functions share no state and can be called in
 * any order. Text for standard error goes from Cp1252 to UTF-8 and then straight to the descriptor
 * with write, so it bypasses any stdio buffering.
 */
#include <platform/process.h>

#include <dirent.h>
#include <sched.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include <platform/textconv.h>

namespace platform {

std::string ExecutablePath() {
  std::string buffer(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink does not add a NUL, and a result that fills the whole buffer may be cut short, so
  // that case yields an empty string rather than a partial path.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return std::string();
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The trailing slash is kept: "/a/b.so" gives "/a/", and a name without a slash gives an empty
  // string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<std::string> FilesWithSuffix(const std::string& folder, const char* suffix) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  const std::size_t suffixLength = suffix ? std::char_traits<char>::length(suffix) : 0;
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // A name no longer than the suffix is skipped, so ".so" alone never counts. With no suffix,
    // only empty names are skipped. The suffix is compared without regard to case.
    if (name.size() <= suffixLength) continue;
    if (suffixLength && strcasecmp(name.c_str() + name.size() - suffixLength, suffix) != 0)
      continue;
    struct stat st;
    // stat follows links, so a link to a regular file is listed and folders are not. The names are
    // returned sorted bytewise and without the folder.
    if (stat((base + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string EnvironmentValue(const char* name) {
  const char* value = name ? std::getenv(name) : nullptr;
  return value ? value : "";
}

int ProcessorCount() {
  // The processors this process is allowed on (taskset, a container's
  // limit), not all that the machine has.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  // Used when the affinity mask cannot be read or is empty; hardware_concurrency may report 0,
  // hence the final 1.
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

int StandardErrorColumns() {
  constexpr int kDefaultColumns = 80;
  struct winsize size {};
  // Fails or reports 0 columns when standard error is not a terminal, and then 80 is used.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

void WriteStandardError(const std::string& text) {
  const std::string bytes = Cp1252ToUtf8(text);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(STDERR_FILENO, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried; any other error or a zero-byte write drops the rest
    // silently.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

bool IsSymbolicLink(const char* name) {
  struct stat st;
  return name && lstat(name, &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace platform
