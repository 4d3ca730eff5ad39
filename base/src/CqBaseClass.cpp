// Root classes and the process-wide cells of the library: last error, current
// host API, debug and platform words, object counters. The host API and the
// words are set from one thread at a time; the last error and the object
// counters are kept per thread, as every thread that calculates makes and
// deletes objects and sets errors.
#include <base/CqBaseClass.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "BaseInternal.h"
#include <base/CqBasicAPI.h>
#include <base/FormatCheck.h>
#include <base/HovedObjekt.h>
#include <base/WinQds.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>

namespace {

// Plain, constant-initialised cells: valid before any constructor of the
// library runs and after every destructor.
// The last error is the calling thread's, as the system's last-error cell
// always was: a calculation on one thread never reads another's.
thread_local int g_lastError = 0;
CqBasicAPI* g_currentApi = nullptr;
int32_t g_debugWord = 0;
int32_t g_platformWord = 0;

// Objects made and deleted: each thread counts its own (an increment on a
// shared cell would race, and an atomic one would make every object of a
// calculation on many threads wait for one cache line); a thread's counts
// go into the totals of ended threads when it ends. The counts themselves
// are plain cells, valid after the thread's destructors have run, since
// objects with static storage are deleted after that on the main thread.
thread_local int32_t t_created = 0;
thread_local int32_t t_deleted = 0;
std::atomic<int32_t> g_createdByEndedThreads{0};
std::atomic<int32_t> g_deletedByEndedThreads{0};

struct CountsAtThreadEnd {
  ~CountsAtThreadEnd() {
    g_createdByEndedThreads.fetch_add(t_created, std::memory_order_relaxed);
    g_deletedByEndedThreads.fetch_add(t_deleted, std::memory_order_relaxed);
    t_created = 0;
    t_deleted = 0;
  }
};
thread_local CountsAtThreadEnd t_countsAtEnd;

void CountCreated() {
  // Naming the object registers its destructor for this thread's end.
  (void)&t_countsAtEnd;
  ++t_created;
}
void CountDeleted() {
  (void)&t_countsAtEnd;
  ++t_deleted;
}
int32_t Created() { return g_createdByEndedThreads.load(std::memory_order_relaxed) + t_created; }
int32_t Deleted() { return g_deletedByEndedThreads.load(std::memory_order_relaxed) + t_deleted; }

constexpr int kReadCode = -9999;
constexpr int32_t kErrBoxFlags = 1048577;

}  // namespace

// Formats the arguments that follow format into the bounded message buffer
// text, declared here. va_start has to stand in the variadic function itself,
// so this is a macro and not a function.
#define FORMAT_VARIADIC_ARGS(text, format)                \
  char text[basetypes_detail::kMessageSize];              \
  do {                                                    \
    va_list args_;                                        \
    va_start(args_, format);                              \
    basetypes_detail::FormatMessage(text, format, args_); \
    va_end(args_);                                        \
  } while (0)

namespace basetypes_detail {

void FormatMessage(char* buf, const char* format, va_list args) {
  buf[0] = '\0';
  if (platform::VFormat(buf, kMessageSize, format, args) < 0) buf[0] = '\0';
}

const char* Caption() {
  // Reads the cell without installing the default.
  if (g_currentApi != nullptr) {
    const char* name = g_currentApi->API_ProgramName(nullptr);
    if (name != nullptr && name[0] != '\0') return name;
  }
  return "Message";
}

int ShowPlatformMessage(const char* text) {
  return platform::MessageBox(text, Caption(), platform::MB_OK);
}

}  // namespace basetypes_detail

namespace {

// Code 1 of the host API cell's calls shows the value the call saw.
void ShowCellValue(const char* call, intptr_t value) {
  char text[basetypes_detail::kMessageSize];
  platform::Format(text, sizeof text, "%s(WINQDS01_SL_VALUENAME) == %ld", call,
                   static_cast<long>(value));
  basetypes_detail::ShowPlatformMessage(text);
}

}  // namespace

// ---------------------------------------------------------------- exports

extern "C" {

BASETYPES_API int WINQDS00_ErrCode(int code) {
  if (code == kReadCode) return g_lastError;
  g_lastError = code;
  return 0;
}

BASETYPES_API intptr_t WINQDS01_GetSystemLong(int code) {
  if (code == 0 && g_currentApi == nullptr) WINQDS01_SetSystemLong(0, 0);
  intptr_t value = reinterpret_cast<intptr_t>(g_currentApi);
  if (code == 1) ShowCellValue("WINQDS01_GetSystemLong", value);
  return value;
}

BASETYPES_API int WINQDS01_SetSystemLong(int code, intptr_t value) {
  switch (code) {
    case 0:
      g_currentApi = reinterpret_cast<CqBasicAPI*>(basetypes_detail::DefaultHost());
      break;
    case 1:
      ShowCellValue("WINQDS01_SetSystemLong", value);
      break;
    case 2:
      g_currentApi = reinterpret_cast<CqBasicAPI*>(value);
      break;
    case 3:
      if (reinterpret_cast<intptr_t>(g_currentApi) == value) g_currentApi = nullptr;
      break;
    default:
      break;
  }
  return 1;
}

BASETYPES_API int WINQDS01_TRACE1(const char* /*text*/, ...) { return 0; }

BASETYPES_API void* dr_get_mem(unsigned size) { return std::malloc(size); }

BASETYPES_API int dr_free_mem(void* block) {
  if (block == nullptr) return 0;
  std::free(block);
  return 1;
}

BASETYPES_API char* dr_strdup(const char* text) {
  // A NULL text has no copy.
  if (text == nullptr) return nullptr;
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy != nullptr) std::memcpy(copy, text, n);
  return copy;
}

BASETYPES_API int QDS00_free(void* block) { return dr_free_mem(block); }

BASETYPES_API char* QDS00_strdup(const char* text) { return dr_strdup(text); }

}  // extern "C"

// ---------------------------------------------------------------- CqBaseClass

CqBaseClass::CqBaseClass() : m_classType(0) {}

CqBaseClass::~CqBaseClass() = default;

int CqBaseClass::ClassType(int type) {
  if (type != -1) m_classType = type;
  return m_classType;
}

const char* CqBaseClass::ClassName() { return "CqBaseClass"; }

int CqBaseClass::Printf(const char* format, ...) {
  if (format == nullptr) return ErrCode(-2);
  FORMAT_VARIADIC_ARGS(text, format);
  return API(nullptr)->API_Printf(text);
}

int CqBaseClass::MsgBox(int32_t flags, const char* caption, const char* format, ...) {
  if (format == nullptr) return ErrCode(-2);
  FORMAT_VARIADIC_ARGS(text, format);
  return API(nullptr)->API_MessageBox(text, caption, flags);
}

int CqBaseClass::MsgBox(const char* caption, const char* format, ...) {
  if (format == nullptr) return ErrCode(-2);
  FORMAT_VARIADIC_ARGS(text, format);
  // The formatted text is handed on as it is, never formatted again.
  return MsgBox(1, caption, "%s", text);
}

int CqBaseClass::ErrBox(const char* caption, const char* format, ...) {
  if (format == nullptr) return ErrCode(-2);
  FORMAT_VARIADIC_ARGS(text, format);
  return API(nullptr)->API_ErrorBox(text, caption, kErrBoxFlags);
}

int CqBaseClass::ErrCode(int code) { return WINQDS00_ErrCode(code); }

CqBasicAPI* CqBaseClass::API(CqBasicAPI* api) {
  if (api != nullptr) {
    CqBasicAPI* previous = g_currentApi;
    g_currentApi = api;
    return previous;
  }
  if (g_currentApi == nullptr) WINQDS01_SetSystemLong(0, 0);
  return g_currentApi;
}

int32_t CqBaseClass::SystemPlattform(int32_t value) {
  int32_t previous = g_platformWord;
  if (value != -1) g_platformWord = value;
  return previous;
}

int32_t CqBaseClass::DebugFuncMode(int32_t value) {
  int32_t previous = g_debugWord;
  if (value != -1) g_debugWord = value;
  return previous;
}

// ---------------------------------------------------------------- HovedObjekt

HovedObjekt::HovedObjekt() : CqBaseClass() {
  CountCreated();
  ClassType(100);
}

HovedObjekt::HovedObjekt(const HovedObjekt& other) : CqBaseClass(other) { CountCreated(); }

HovedObjekt::~HovedObjekt() { CountDeleted(); }

int HovedObjekt::KlasseType() const { return 0; }

const char* HovedObjekt::KlasseNavn() const { return "HovedObjekt"; }

int32_t HovedObjekt::DebugMode(int32_t value) { return DebugFuncMode(value); }

const char* HovedObjekt::GetTekstNr(int32_t number, const char* defaultText) {
  const char* text = API(nullptr)->API_GetText(number, defaultText);
  if (text == nullptr) return defaultText;
  // Callers use numbered texts as printf formats with the arguments of the
  // default text: a host text whose conversions differ would read arguments
  // that were never passed.
  if (defaultText != nullptr && text != defaultText) return FormatOrDefault(text, defaultText);
  return text;
}

int HovedObjekt::SkrivUtObj() { return 1; }

int HovedObjekt::LesCharStreng(char* buffer) { return API(nullptr)->API_GetStr(buffer); }

IO_Enhet* HovedObjekt::IOEnhet(IO_Enhet* api) {
  // Only an IO_Enhet has the IO_Enhet slots; any other host API gives NULL.
  return dynamic_cast<IO_Enhet*>(API(api));
}

int HovedObjekt::ErrorKode(int code) { return ErrCode(code); }

int HovedObjekt::Error1(const char* format, ...) {
  if (format == nullptr) return ErrCode(-2);
  FORMAT_VARIADIC_ARGS(text, format);
  ErrBox("Message", "%s", text);
  return 0;
}

int HovedObjekt::Error2(const char* format, ...) {
  if (format == nullptr) return ErrCode(-2);
  FORMAT_VARIADIC_ARGS(text, format);
  ErrBox("Message", "%s", text);
  return 0;
}

void HovedObjekt::VisObjektTellere() {
  const int32_t created = Created(), deleted = Deleted();
  Printf("\n[Obj Created=%10ld, Obj Deleted=%10ld,  Diff=%10ld]", static_cast<long>(created),
         static_cast<long>(deleted), static_cast<long>(created) - deleted);
}

int HovedObjekt::VisMsgHvisObjektTellereUlike(const char* userText) {
  const int32_t created = Created(), deleted = Deleted();
  if (created == deleted) return 1;
  MsgBox("Message", "Objects created  = %ld \nObjects deleted  = %ld \nDifference       = %ld\n%s",
         static_cast<long>(created), static_cast<long>(deleted),
         static_cast<long>(created) - deleted, userText != nullptr ? userText : "No usermessage.");
  return ErrCode(-1);
}

void HovedObjekt::NullstillObjektTellere() {
  g_createdByEndedThreads.store(0, std::memory_order_relaxed);
  g_deletedByEndedThreads.store(0, std::memory_order_relaxed);
  t_created = 0;
  t_deleted = 0;
}

int32_t HovedObjekt::ObjekterOpprettet() { return Created(); }

int32_t HovedObjekt::ObjekterSlettet() { return Deleted(); }
