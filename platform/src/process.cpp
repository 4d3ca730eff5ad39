#include <platform/process.h>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace platform {

std::string ExecutablePath() {
  std::string buffer(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return std::string();
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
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
    if (name.size() <= suffixLength) continue;
    if (suffixLength && strcasecmp(name.c_str() + name.size() - suffixLength, suffix) != 0)
      continue;
    struct stat st;
    if (stat((base + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool IsSymbolicLink(const char* name) {
  struct stat st;
  return name && lstat(name, &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace platform
