// The root classes of the keyed file library: allocation, the live-object
// list, the interface's base bodies, messages and the debug level.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <keyedfile/CqTromak.h>
#include <platform/files.h>
#include <platform/module.h>
#include <platform/msgbox.h>
#include <platform/registry.h>
#include <platform/trace.h>
#include <string>

#include "Library.h"

namespace keyedfile {

// -1 means no unit is current; SendMsg adds a unit prefix only when the value is zero or more.
int32_t& CurrentUnit() {
  static int32_t unit = -1;
  return unit;
}

std::string MessageFilePath() { return platform::StateFolder() + "/tmkmsg.tmp"; }
std::string OpenFileListPath() { return platform::StateFolder() + "/tmkopfil.tmp"; }

// Only records the beep type in the trace; no sound is made.
void Beep(unsigned type) { platform::TraceF("MessageBeep %u", type); }

namespace {

constexpr const char* kDebugKey = "TROMAKServer";
constexpr const char* kDebugValue = "Debuglevel";
// Size of SendMsg's line buffer; longer messages are truncated by vsnprintf.
constexpr int kMessageLimit = 1000;
// Size of the buffers for GiveMessage and the version warning; text beyond it is truncated.
constexpr int kFormatBuffer = 512;
// A message level with this bit is sent whatever the debug level is. A debug level with kBitToFile
// set has its messages appended to the message file.
constexpr long kBitAlways = 1L << 28;
constexpr long kBitToFile = 1L << 15;
// The optional add-on told of every destroyed object: named by this setting
// (an absolute path), loaded once; nothing is loaded without it.
constexpr const char* kAddOnSetting = "TESSMAR_TROMAK_ADDON";
constexpr const char* kAddOnFunction = "_CqTromakDestructed@4";

// Makes sure the version warning is shown at most once per process.
bool g_versionWarned = false;

using AddOnFunction = void (*)(void*);

// The lookup happens only on the first call, and its result is cached for every later call. A
// relative path, a module that fails to load or a missing symbol leaves the result null; the
// module is freed when its symbol is missing and stays loaded when the symbol is found.
[[maybe_unused]] AddOnFunction AddOn() {
  static bool looked = false;
  static AddOnFunction function = nullptr;
  if (looked) return function;
  looked = true;
  const char* path = std::getenv(kAddOnSetting);
  if (!path || path[0] != '/') return nullptr;
  platform::ModuleHandle module = platform::LoadModule(path);
  if (!module) return nullptr;
  function = reinterpret_cast<AddOnFunction>(platform::ModuleSymbol(module, kAddOnFunction));
  if (!function) platform::FreeModule(module);
  return function;
}

}  // namespace
}  // namespace keyedfile

using namespace keyedfile;

void* CqCreationOperators::operator new(std::size_t size) {
  // Asking for at least one byte means a zero size still gets a distinct block. Running out of
  // memory aborts the process instead of throwing.
  void* p = std::malloc(size ? size : 1);
  if (!p) std::abort();
  return p;
}
// The file and line arguments are ignored.
void* CqCreationOperators::operator new(std::size_t size, const char*, int) {
  return operator new(size);
}
void CqCreationOperators::operator delete(void* p) { std::free(p); }
void CqCreationOperators::operator delete(void* p, const char*, int) { std::free(p); }
void CqCreationOperators::SaveCTromakObjectInformation(void*, int) {}

// Head of the list of live objects, in the order they were created.
CqCTromakPointers* CqCTromakPointers::m_pFirst = nullptr;

// New objects are appended at the tail, which is reached by walking the whole list.
CqCTromakPointers::CqCTromakPointers() {
  if (!m_pFirst) {
    m_pFirst = this;
  } else {
    CqCTromakPointers* last = m_pFirst;
    while (last->m_pNext) last = last->m_pNext;
    last->m_pNext = this;
  }
  SaveCTromakObjectInformation(this, 0);
}

CqCTromakPointers::~CqCTromakPointers() {
  // Walks the links until it finds the one pointing at this object and redirects it past the
  // object; an object not in the list leaves the list unchanged.
  CqCTromakPointers** link = &m_pFirst;
  while (*link && *link != this) link = &(*link)->m_pNext;
  if (*link) *link = m_pNext;
}

const char* CqCTromakPointers::GetFileName() { return nullptr; }
CqCTromakPointers* CqCTromakPointers::GetFirstObject() { return m_pFirst; }
CqCTromakPointers* CqCTromakPointers::GetNextObject() { return m_pNext; }

CqTromak::CqTromak(double version, const char* versionText) {
  SaveCTromakObjectInformation(this, 1);
  // Warns when the application asks for a newer version than this library has. For example, an
  // application asking for 2.10 from a 2.00 library triggers the warning, and later mismatches
  // stay silent.
  if (version > kTromakVersion && !g_versionWarned) {
    g_versionWarned = true;
    Beep(platform::MB_ICONEXCLAMATION);
    char text[kFormatBuffer];
    std::snprintf(text, sizeof text,
                  "Your %s.DLL is of version %3.2lf of %s,\nwhile your application requires "
                  "at least version %3.2lf of %s.\nYour application may malfunction with this "
                  "\"old\" DLL.",
                  kBuildName, kTromakVersion, kTromakVersionText, version,
                  versionText ? versionText : "");
    const std::string caption = std::string(kBuildName) + ".DLL warning !";
    platform::MessageBox(text, caption.c_str(), platform::MB_ICONEXCLAMATION);
  }
}

CqTromak::~CqTromak() {
#ifndef TROMAK_OLDER_BUILD
  // Every destroyed object is passed to the add-on, if one is loaded.
  if (AddOnFunction f = AddOn()) f(this);
#endif
}

const char* CqTromak::GetFileName() { return nullptr; }
int CqTromak::CheckErrorDF(int, int, int) { return 0; }
int CqTromak::CheckError(int, int, int) { return 0; }

int CqTromak::GiveMessage(const char* text, const char* caption, unsigned type) {
  // Boxes with the hand icon are traced as a beep first.
  if (type & platform::MB_ICONHAND) Beep(platform::MB_ICONHAND);
  return platform::MessageBox(text, caption, type);
}

int CqTromak::GiveMessage(const char* caption, unsigned type, const char* format, ...) {
  char text[kFormatBuffer];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return GiveMessage(text, caption, type);
}

// The default button is No, so Repair runs only when Yes is explicitly chosen.
void CqTromak::GiveFileErrorMessage() {
  const char* name = GetFileName();
  // A headless run answers with the default button; the rebuild can drop
  // damaged subtrees, so it is only done when asked for.
  int answer = GiveMessage(
      "FATAL ERROR in a database (TROMAK file system)",
      platform::MB_YESNO | platform::MB_ICONHAND | platform::MB_DEFBUTTON2,
      "An error has occured in your TROMAK database '%s'.\nIf you have a copy of your database "
      "please replace this file.\nIf you don't have a copy, you might want the program to try to "
      "repair it for you.\nBEWARE! Some file errors makes the file useless even after it has "
      "been \"repaired\".\n\nRepair file ?",
      name ? name : "");
  if (answer == platform::IDYES) Repair();
}

long CqTromak::GetDebugLevel() {
  // A level that is not negative, set by SetDebugLevel, is used without looking in the registry.
  if (m_debugLevel >= 0) return m_debugLevel;
  using platform::Hive;
  using platform::Registry;
  // A missing key is created. If it can be neither found nor created, the stored negative level is
  // returned.
  if (!Registry::KeyExists(Hive::ClassesRoot, kDebugKey) &&
      !Registry::CreateKey(Hive::ClassesRoot, kDebugKey))
    return m_debugLevel;
  uint32_t value = 0;
  // The registry value is returned but not stored, so every call reads the registry again while
  // the level is negative. A value above the int32 range becomes negative.
  if (Registry::GetDword(Hive::ClassesRoot, kDebugKey, kDebugValue, value))
    return static_cast<int32_t>(value);
  return m_debugLevel;
}

void CqTromak::SetDebugLevelOnServer() {}
int CqTromak::FindFile(const char*, int, const char*, int, char*) { return 0; }
int CqTromak::OpenDF(const char*, int, const char*, int, int, int) { return 0; }
int CqTromak::SetBufferSize(int, long) { return 0; }
int CqTromak::Read(void*, long, long) { return 0; }
int CqTromak::ReadWord(void*, long, long) { return 0; }
int CqTromak::Write(int, const void*, const void*, long) { return 0; }
int CqTromak::Write(const void*, long, long) { return 0; }
int CqTromak::WriteWord(long, long) { return 0; }
int CqTromak::WriteWord(const void*, long, long) { return 0; }
int CqTromak::Copy(CqTromak*, long, long, long) { return 0; }
void* CqTromak::IsOpen() { return nullptr; }
int CqTromak::Close() { return 0; }
int CqTromak::ForceClose() { return 0; }
int CqTromak::Flush() { return 0; }
int CqTromak::UseBuffer(int) { return 0; }
int CqTromak::GetFileAccess() { return 0; }
int CqTromak::GetShare() { return 0; }
long CqTromak::GetSize() { return 0; }
int CqTromak::Empty(int) { return 0; }
int CqTromak::Empty() { return 0; }
int CqTromak::UseExactSize(int) { return 0; }
int CqTromak::CanUpdate() { return 0; }
int CqTromak::IsUpdated() { return m_updated; }
int CqTromak::bftxdi(const char*, const char*, int, int, int, int, const char*) { return 0; }
int CqTromak::bf2sdi(const char*, int, int, int, int, const char*) { return 0; }
int CqTromak::bop2rn(const char*, const char*, const char*, const char*) { return 0; }
int CqTromak::bop2di(const char*, const char*, const char*) { return 0; }
int CqTromak::SetExtraVarRecSpace(int) { return 0; }
int CqTromak::GetRecordType(int) { return 0; }
long CqTromak::GetRecordCount(int) { return 0; }
int CqTromak::Open(const char*, int, int, const char*, int, int, int, CqFileLayout*) { return 0; }
int CqTromak::InitFile(CqFileLayout&) { return 0; }
int CqTromak::InitRegister(int, CqFileLayout&) { return 0; }
int CqTromak::GetFileLayout(CqFileLayout*) { return 0; }
int CqTromak::SetFileLayout(CqFileLayout&) { return 0; }
int CqTromak::Move(int, const void*) { return 0; }
int CqTromak::MoveFirst(int, void*) { return 0; }
int CqTromak::MoveLast(int, void*) { return 0; }
int CqTromak::MoveNext(int, void*) { return 0; }
int CqTromak::MovePrev(int, void*) { return 0; }
long CqTromak::GetFirst(int, void*, void*) { return 0; }
long CqTromak::GetNext(int, void*, void*) { return 0; }
long CqTromak::GetPrev(int, void*, void*) { return 0; }
long CqTromak::GetLast(int, void*, void*) { return 0; }
long CqTromak::GetCurr(int, void*, void*) { return 0; }
long CqTromak::Get(int, const void*, void*) { return 0; }
long CqTromak::GetRecordPointer(int) { return 0; }
long CqTromak::GetRecordLength(int) { return 0; }
int CqTromak::GetKeyLength(int) { return 0; }
int CqTromak::CheckFile(int) { return 0; }
int CqTromak::Repair() { return 0; }
int CqTromak::Compact() { return 0; }
int CqTromak::Connect(const char*, const char*) { return 1; }
int CqTromak::ServerCommand(int, long) { return 0; }
int CqTromak::IsBOF(int) { return 0; }
int CqTromak::IsEOF(int) { return 0; }
int CqTromak::Delete(int, const void*) { return 0; }
int CqTromak::IsDeleted(int, const void*) { return 0; }
int CqTromak::Undelete(int, const void*) { return 0; }

// -9999 reads the status without changing it. Any other code is stored and turned into 1 for 0
// (success) and 0 for anything else; for example, ErrCode(-5) stores -5 and returns 0.
int CqTromak::ErrCode(int code) {
  if (code == -9999) return m_status;
  m_status = code;
  return code == 0 ? 1 : 0;
}

int CqTromak::SetDebugLevel(long level) {
  // A negative level makes GetDebugLevel go back to the registry.
  m_debugLevel = static_cast<int32_t>(level);
  SetDebugLevelOnServer();
  return ErrCode(0);
}

long CqTromak::GetServerObject() { return m_serverObject; }
int CqTromak::GetErrorText(const char*, long, const char*, long*, long) { return 0; }

void CqTromak::SendMsg(int level, const char* format, ...) {
  long debug = 0;
  // Without kBitAlways, a message goes out only when its level shares a bit with the debug level.
  // For example, a level of 0x4 with a debug level of 0x8004 passes, and because bit 15 (0x8000)
  // is set it is also written to the file.
  if (!(level & kBitAlways)) {
    debug = GetDebugLevel();
    if (!(debug & level)) return;
  } else {
    debug = GetDebugLevel();
  }
  char prefix[32] = "";
  const int unit = CurrentUnit();
  // A leading newline is dropped from the format; it becomes the unit prefix when a unit is
  // current, or stays a newline when none is.
  if (format[0] == '\n') {
    ++format;
    if (unit >= 0)
      std::snprintf(prefix, sizeof prefix, "(Unit:%2i) ", unit);
    else
      std::strcpy(prefix, "\n");
  } else if (unit >= 0) {
    std::snprintf(prefix, sizeof prefix, "(Unit:%2i) ", unit);
  }
  // A line is cut below the limit rather than ending the process.
  char line[kMessageLimit];
  const int used = static_cast<int>(std::strlen(prefix));
  // The prefix is copied together with its terminator, so the line is a valid string even if
  // formatting writes nothing.
  std::memcpy(line, prefix, used + 1);
  va_list args;
  va_start(args, format);
  std::vsnprintf(line + used, sizeof line - used, format, args);
  va_end(args);
  // The line is appended to the message file only for an always-sent level or a debug level with
  // the file bit set.
  if ((level & kBitAlways) || (debug & kBitToFile)) DumpMsg(line);
}

// Each message opens, appends to and closes the file; when the file cannot be opened, the message
// is lost without any error.
void CqTromak::DumpMsg(const char* text) {
  std::FILE* f = platform::OpenFile(MessageFilePath().c_str(), "at");
  if (!f) return;
  std::fputs(text, f);
  std::fclose(f);
}

// Reverses the byte order of each 4-byte word. For example, bytes 01 02 03 04 become 04 03 02 01.
// Each word is read in full before it is written, so source and target may be the same buffer.
void CqTromak::TurnBytes(const void* source, void* target, long wordCount) {
  const auto* s = static_cast<const unsigned char*>(source);
  auto* t = static_cast<unsigned char*>(target);
  for (long i = 0; i < wordCount; ++i) {
    unsigned char w[4] = {s[4 * i + 3], s[4 * i + 2], s[4 * i + 1], s[4 * i]};
    std::memcpy(t + 4 * i, w, 4);
  }
}
