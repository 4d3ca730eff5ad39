// The exported wrapper class, the bridges to its callbacks and the small
// system routines of the engine sources.
#include "zolk_wrapper.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <platform/files.h>
#include "zolk_storage.h"
#include <engine/zolkdll.h>

namespace {

// The object whose callbacks the engine calls, one per thread: an object
// made or started on one thread never takes over the callbacks of a run on
// another.
thread_local CqZolkDLL* g_current = nullptr;

}  // namespace

CqZolkDLL::CqZolkDLL() : m_private(new unsigned char[1]()) { g_current = this; }

CqZolkDLL::CqZolkDLL(const CqZolkDLL&) : m_private(new unsigned char[1]()) {}

CqZolkDLL& CqZolkDLL::operator=(const CqZolkDLL&) { return *this; }

CqZolkDLL::~CqZolkDLL() {
  // Only the current object's going away leaves the engine without a
  // target; destroying a copy or an older object must not cut off the
  // object that is still running.
  if (g_current == this) g_current = nullptr;
  delete[] m_private;
}

void CqZolkDLL::OnZolkNrsi(char*, int*) {}
void CqZolkDLL::OnZolkNwst(char*) {}
void CqZolkDLL::OnZolkNwsr(char*) {}
void CqZolkDLL::OnZolkText(int*, char*, int*) {}

void CqZolkDLL::ZolkStart() {
  g_current = this;
  zolk::ZolkRunEngine();
}

namespace zolk {

CqZolkDLL* CurrentWrapper() { return g_current; }

void ZolkCallNrsi(char* buf, int32_t, int32_t& end) {
  if (!g_current) {
    // Without a target there is no input: say so, instead of delivering
    // blank records for ever.
    buf[0] = '\0';
    end = 1;
    return;
  }
  int flag = end;
  g_current->OnZolkNrsi(buf, &flag);
  end = flag;
}

void ZolkCallNwst(char* buf, int32_t) {
  if (g_current) g_current->OnZolkNwst(buf);
}

void ZolkCallNwsr(char* buf, int32_t) {
  if (g_current) g_current->OnZolkNwsr(buf);
}

void ZolkCallText(int32_t number, char* buf, int32_t len, int32_t& status) {
  // The callee writes into a buffer with room to spare that keeps its text
  // between calls (a callee that writes nothing leaves the previous text);
  // at most 79 characters of it are taken.
  thread_local char text[512];
  if (!g_current) return;
  int n = number;
  int st = status;
  g_current->OnZolkText(&n, text, &st);
  status = st;
  const int32_t maxTake = len - 1 < 79 ? len - 1 : 79;
  ZolkToPaddedText(text, buf, len, maxTake);
}

// ---- System routines -------------------------------------------------------

// The copy replaces the destination whole, as every rewritten file is
// replaced: a copy that fails part way (a full disk) leaves the
// destination as it was, and a file copied onto itself keeps its bytes.
int32_t ZolkCopyFile(const char* from, const char* to, const int32_t& failIfExists) {
  if (failIfExists && platform::PathExists(to)) return EEXIST;
  std::string bytes;
  errno = 0;
  if (!platform::ReadFileContents(from, &bytes)) return errno ? errno : ENOENT;
  errno = 0;
  if (!platform::ReplaceFileContents(to, bytes, false)) return errno ? errno : EIO;
  return 0;
}

void ZolkDeleteFiles(const char* pattern, int32_t, int16_t& result) {
  result = -1;
  std::string pat = pattern ? pattern : "";
  while (!pat.empty() && pat.back() == ' ') pat.pop_back();
  const size_t slash = pat.find_last_of("\\/");
  const std::string dirPart = slash == std::string::npos ? std::string() : pat.substr(0, slash + 1);
  const std::string namePat = slash == std::string::npos ? pat : pat.substr(slash + 1);
  const std::string native = platform::NativePath(dirPart.empty() ? "." : dirPart.c_str());
  DIR* dir = opendir(native.c_str());
  if (!dir) return;
  bool any = false;
  int16_t failed = 0;
  while (dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (fnmatch(namePat.c_str(), e->d_name, FNM_CASEFOLD) != 0) continue;
    any = true;
    const std::string full = dirPart + e->d_name;
    if (platform::RemoveFile(full.c_str()) != 0 && failed == 0) failed = -1;
  }
  closedir(dir);
  if (any) result = failed;
}

void ZolkRenameFile(const char* from, int32_t, const char* to, int32_t, int16_t& result) {
  result = platform::RenameFile(from, to) == 0 ? 0 : -1;
}

void ZolkGetEnv(const char* name, int32_t lenName, char* value, int32_t lenValue, int32_t& count) {
  std::string n(name ? name : "", 0, lenName > 0 ? static_cast<size_t>(lenName) : 0);
  const size_t nul = n.find('\0');
  if (nul != std::string::npos) n.resize(nul);
  while (!n.empty() && n.back() == ' ') n.pop_back();
  const char* v = std::getenv(n.c_str());
  if (!v) {
    count = 0;
    return;
  }
  int32_t k = 0;
  for (; k < lenValue && v[k] != '\0'; ++k) value[k] = v[k];
  count = k;
  for (int32_t j = k; j < lenValue; ++j) value[j] = ' ';
}

void ZolkGetEnvInPlace(char* buf, int32_t len, int32_t& count) {
  std::string name(buf, static_cast<size_t>(len > 0 ? len : 0));
  ZolkGetEnv(name.c_str(), len, buf, len, count);
}

void ZolkGetDatePacked(int16_t& year, int16_t& monthDay) {
  const std::time_t now = std::time(nullptr);
  std::tm tmv{};
  localtime_r(&now, &tmv);
  year = static_cast<int16_t>(tmv.tm_year + 1900);
  monthDay = static_cast<int16_t>((tmv.tm_mon + 1) * 256 + tmv.tm_mday);
}

void ZolkGetTime(int16_t& hourMinute, int16_t& secondHundredths) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm tmv{};
  const std::time_t secs = tv.tv_sec;
  localtime_r(&secs, &tmv);
  hourMinute = static_cast<int16_t>(tmv.tm_hour * 256 + tmv.tm_min);
  secondHundredths = static_cast<int16_t>(tmv.tm_sec * 256 + (tv.tv_usec / 1000) / 10);
}

}  // namespace zolk
