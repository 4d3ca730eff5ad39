// The host API interface and the library's default host API.
#include <base/CqBasicAPI.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "BaseInternal.h"
#include <base/WinQds.h>
#include <platform/files.h>
#include <platform/msgbox.h>

namespace {

constexpr std::size_t kLineSize = 512;      // API_GetStr: 511 characters and NUL
constexpr std::size_t kPathSize = 261;      // file dialog result: 260 and NUL
constexpr std::size_t kFilterLimit = 8192;  // longest caller filter list read

// Replaces a stored copy when text is given; returns the stored text.
const char* StoreText(char*& slot, const char* text) {
  if (text != nullptr) {
    char* copy = QDS00_strdup(text);
    QDS00_free(slot);
    slot = copy;
  }
  return slot;
}

// The default host API lives in static storage: constructed when the library
// is loaded (or on first need, should another library's static constructor
// ask earlier), destroyed when it is unloaded. Destroying it removes it from
// the current-host cell. Should anything ask for it after that, it is made
// again and then left alone.
alignas(IO_Enhet) unsigned char g_defaultStorage[sizeof(IO_Enhet)];
IO_Enhet* g_default = nullptr;

struct DefaultHostLifetime {
  DefaultHostLifetime() { basetypes_detail::DefaultHost(); }
  ~DefaultHostLifetime() {
    if (g_default != nullptr) {
      IO_Enhet* object = g_default;
      g_default = nullptr;
      object->~IO_Enhet();
    }
  }
};
DefaultHostLifetime g_defaultLifetime;

std::string& DebugFileSetting() {
  static std::string* name = new std::string();  // never destroyed: usable at exit
  return *name;
}

}  // namespace

namespace basetypes_detail {

IO_Enhet* DefaultHost() {
  if (g_default == nullptr) g_default = new (g_defaultStorage) IO_Enhet();
  return g_default;
}

}  // namespace basetypes_detail

// ---------------------------------------------------------------- CqBasicAPI

CqBasicAPI::CqBasicAPI(uint32_t flags)
    : m_programFileName(nullptr),
      m_programVersion(nullptr),
      m_programFileTime(nullptr),
      m_programName(nullptr),
      m_flags(flags) {}

CqBasicAPI::~CqBasicAPI() {
  QDS00_free(m_programFileName);
  QDS00_free(m_programVersion);
  QDS00_free(m_programFileTime);
  QDS00_free(m_programName);
  m_programFileName = m_programVersion = m_programFileTime = m_programName = nullptr;
  WINQDS01_SetSystemLong(3, reinterpret_cast<intptr_t>(this));
}

int CqBasicAPI::API_MessageBox(const char* text, const char* /*caption*/, int32_t /*flags*/) {
  API_Printf(text);
  return 1;
}

int CqBasicAPI::API_ErrorBox(const char* text, const char* /*caption*/, int32_t /*flags*/) {
  API_Printf(text);
  return 0;
}

int CqBasicAPI::API_Printf(const char* text) {
  if (text == nullptr) return -100;
  std::size_t n = std::strlen(text);
  std::size_t written = std::fwrite(text, 1, n, stdout);
  std::fflush(stdout);
  return static_cast<int>(written);
}

int CqBasicAPI::API_GetStr(char* buffer) {
  if (buffer == nullptr) return 0;
  // The caller's buffer holds 512 characters: keep at most 511 and drop the
  // rest of a longer line.
  std::size_t n = 0;
  bool any = false;
  int c;
  while ((c = std::getc(stdin)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (n < kLineSize - 1) buffer[n++] = static_cast<char>(c);
  }
  if (n > 0 && buffer[n - 1] == '\r' && c == '\n') --n;  // a CR LF line end
  buffer[n] = '\0';
  if (!any) return 0;  // end of input or a read error
  return std::ferror(stdin) ? 0 : 1;
}

int CqBasicAPI::API_FileDialog(int, char*, const char*, const char*, const char*, uint32_t,
                               const char*, void*) {
  return 0;
}

const char* CqBasicAPI::API_GetText(int32_t /*number*/, const char* defaultText) {
  return defaultText;
}

int CqBasicAPI::API_PickPoint(double* /*point*/, const char*, const char*, uint32_t) {
  API_MessageBox("The function is not available in current API.", "CqBasicAPI::API_PickPoint", 0);
  return 0;
}

int CqBasicAPI::API_TranslatePoint(double* /*point*/, int, int) {
  WINQDS01_TRACE1("CqBasicAPI::API_TranslatePoint - Not available in current API !");
  return 0;
}

uint32_t CqBasicAPI::API_Flags(uint32_t flags) {
  uint32_t previous = m_flags;
  if (flags != 0xFFFFFFFFu) m_flags = flags;
  return previous;
}

const char* CqBasicAPI::API_ProgramFileName(const char* text) {
  return StoreText(m_programFileName, text);
}
const char* CqBasicAPI::API_ProgramFileTime(const char* text) {
  return StoreText(m_programFileTime, text);
}
const char* CqBasicAPI::API_ProgramVersion(const char* text) {
  return StoreText(m_programVersion, text);
}
const char* CqBasicAPI::API_ProgramName(const char* text) { return StoreText(m_programName, text); }

// ---------------------------------------------------------------- IO_Enhet

IO_Enhet::IO_Enhet() : CqBasicAPI(512), m_debugMode(0) {}

IO_Enhet::~IO_Enhet() = default;

int IO_Enhet::API_Printf(const char* text) { return SkrivCharStreng(text); }

const char* IO_Enhet::API_GetText(int32_t number, const char* defaultText) {
  return GetTekstNr(number, defaultText);
}

int IO_Enhet::KlasseType() const { return 1; }

const char* IO_Enhet::KlasseNavn() const { return "IO_Enhet"; }

const char* IO_Enhet::GetTekstNr(int32_t /*number*/, const char* defaultText) {
  return defaultText != nullptr ? defaultText : "";
}

int IO_Enhet::SkrivCharStreng(const char* text) {
  const char* name = API_ProgramName(nullptr);
  platform::MessageBox(text, name != nullptr && name[0] != '\0' ? name : "Message",
                       platform::MB_OK);
  return 0;
}

const char* IO_Enhet::DebugFile(const char* path) {
  std::string& name = DebugFileSetting();
  if (path != nullptr) name = path;
  if (name.empty()) name = platform::StateFolder() + "/TESMDEBU.ERR";
  return name.c_str();
}

int IO_Enhet::SkrivDebugStreng(const char* text) {
  if (m_debugMode > 0 && (m_debugMode & 8) != 0) {
    std::FILE* f = platform::OpenFile(DebugFile(nullptr), "a");
    if (f != nullptr) {
      if (text == nullptr) {
        std::fputs("\nDEBUG IO_Enhet::SkrivCharStreng( NULL )", f);
      } else if ((m_debugMode & 4) != 0) {
        std::fputs("DEBUG2[", f);
        std::fputs(text, f);
        std::fputs("]", f);
      } else {
        std::fputs(text, f);
      }
      std::fclose(f);
    }
  }
  return SkrivCharStreng(text);
}

int IO_Enhet::LesCharStreng(char* buffer) { return API_GetStr(buffer); }

int IO_Enhet::LesTall(double* /*value*/) {
  return API_MessageBox("IO_Enhet::LesTall( double *enDouble ) is not created yet !", "Message", 0);
}

int IO_Enhet::LesTall(float* /*value*/) {
  return API_MessageBox("IO_Enhet::LesTall( float *enFloat ) is not created yet !", "Message", 0);
}

int IO_Enhet::LesTall(long* /*value*/) {
  return API_MessageBox("IO_Enhet::LesTall( long int *enLongint ) is not created yet !", "Message",
                        0);
}

int IO_Enhet::LesTall(int* /*value*/) {
  return API_MessageBox("IO_Enhet::LesTall( int *enInt ) is not created yet !", "Message", 0);
}

int32_t IO_Enhet::DebugMode(int32_t value) {
  if (value != -1) m_debugMode = value;
  return m_debugMode;
}

int IO_Enhet::API_FileDialog(int open, char* result, const char* title, const char* defaultExt,
                             const char* initialName, uint32_t /*flags*/, const char* filter,
                             void* /*parentWindow*/) {
  platform::FileDialogRequest request;
  request.open = open != 0;
  request.overwritePrompt = true;
  if (title != nullptr) request.title = title;
  if (defaultExt != nullptr) request.defaultExt = defaultExt;
  if (initialName != nullptr) request.initialName = initialName;
  if (filter == nullptr) {
    request.filter = std::string("All files (*.*)") + '\0' + "*.*" + '\0' + '\0';
  } else if (std::strchr(filter, '|') != nullptr) {
    // The "description|pattern|...||" form of the class library's dialogs.
    std::string list(filter);
    while (!list.empty() && list.back() == '|') list.pop_back();
    for (char& c : list)
      if (c == '|') c = '\0';
    request.filter = list + '\0' + '\0';
  } else {
    // Pairs of NUL-ended texts up to an empty one. A description left
    // without a pattern is taken as its own pattern.
    std::size_t len = 0;
    std::size_t last = 0;
    int texts = 0;
    while (len < kFilterLimit) {
      std::size_t n = std::strlen(filter + len);
      if (n == 0) break;
      last = len;
      len += n + 1;
      ++texts;
    }
    std::string list(filter, len);
    if (texts % 2 == 1) list += std::string(filter + last) + '\0';
    request.filter = list + '\0';
  }
  std::string path;
  if (!platform::FileDialog(request, path)) return 0;
  if (result != nullptr) {
    if (path.size() >= kPathSize) {
      // The caller's buffer holds 260 characters: a longer path is refused
      // rather than cut into another file's name.
      WINQDS00_ErrCode(-2);
      return 0;
    }
    std::memcpy(result, path.c_str(), path.size() + 1);
  }
  return 1;
}
