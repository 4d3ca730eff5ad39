#include <base/Fil.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <base/CqBasicAPI.h>
#include <platform/files.h>
#include <platform/numfmt.h>
#include <platform/textconv.h>

namespace {

bool ErSkilleEllerKolon(char c) { return c == ':' || c == '\\' || c == '/'; }

// Position of the last separator of the full name, at an index above 0.
size_t SisteSkille(const std::string& full) {
  for (size_t i = full.size(); i-- > 1;)
    if (ErSkilleEllerKolon(full[i])) return i;
  return std::string::npos;
}

// Start of the file-name part (after the last "\", "/" or ":").
size_t NavnStart(const std::string& full) {
  for (size_t i = full.size(); i-- > 0;)
    if (ErSkilleEllerKolon(full[i])) return i + 1;
  return 0;
}

std::string BlankeTilNull(std::string s) {
  for (char& c : s)
    if (c == ' ') c = '0';
  return s;
}

}  // namespace

// A UTF-8 name keeps its bytes beyond ASCII: upper-casing them as
// Windows-1252 would make another name.
Fil::Fil(const char* name) : m_fp(nullptr), m_navn(name) {
  if (name)
    m_navn.Init(platform::UpperCaseName(name).c_str());
  else
    m_navn.UpStr();
}

Fil::~Fil() { LukkIgjen(); }

int Fil::KlasseType() const { return -1; }
const char* Fil::KlasseNavn() const { return "Fil"; }

int Fil::LukkOpp(const char* mode) {
  if (m_fp) return 1;
  // An fopen mode holds at most 19 characters; a longer one is cut.
  char m[20];
  std::snprintf(m, sizeof m, "%s", mode ? mode : "r");
  m_fp = platform::OpenFile(m_navn.Get(), m);
  return m_fp ? 1 : 0;
}

int Fil::LukkIgjen() {
  if (!m_fp) return 0;
  std::fclose(m_fp);
  m_fp = nullptr;
  return 1;
}

int Fil::GetPos(int64_t* pos) {
  if (!pos || !m_fp) return 0;
  const off_t p = ::ftello(m_fp);
  if (p < 0) return 0;
  *pos = static_cast<int64_t>(p);
  return 1;
}

int Fil::SetPos(const int32_t* offset, int origin) {
  if (!offset || !m_fp) return 0;
  int whence;
  switch (origin) {
    case 0:
      whence = SEEK_SET;
      break;
    case 1:
      whence = SEEK_CUR;
      break;
    case 2:
      whence = SEEK_END;
      break;
    default:
      return 0;
  }
  return ::fseeko(m_fp, static_cast<off_t>(*offset), whence) == 0 ? 1 : 0;
}

int Fil::FilTid(const char* name, int kind, uint32_t* out) {
  int code = 0;
  if (!out)
    code = -3;
  else if (!name)
    code = -4;
  else if (kind < 0 || kind > 2)
    code = -2;
  if (code) {
    ErrorKode(code);
    return code;
  }
  const std::string native = platform::NativePath(name);
  struct statx sx;
  if (native.empty() ||
      ::statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    ErrorKode(-1);
    return -1;
  }
  int64_t t;
  if (kind == 0)
    t = sx.stx_mtime.tv_sec;
  else if (kind == 1)
    t = sx.stx_atime.tv_sec;
  else
    t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
  *out = static_cast<uint32_t>(t);
  return 0;
}

int Fil::NyereEnn(const Streng* name) {
  if (!name) return ErrorKode(-1);
  uint32_t mine = 0, other = 0;
  if (FilTid(m_navn.Get(), 0, &mine) != 0) return ErrorKode(-4);
  const int c = FilTid(const_cast<Streng*>(name)->Get(), 0, &other);
  if (c != 0) return c == -1 ? 1 : ErrorKode(-5);
  if (mine == other) return ErrorKode(-3);
  if (mine < other) return ErrorKode(-2);
  return 1;
}

int Fil::NyereEnn(Fil* other) {
  if (!other) return ErrorKode(-1);
  return NyereEnn(&other->m_navn);
}

int Fil::Slett() {
  LukkIgjen();
  // A file is deleted, never a folder that happens to carry the name (the
  // C library's remove would take an empty one).
  struct stat st;
  const std::string native = platform::NativePath(m_navn.Get());
  if (native.empty() || ::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return ::unlink(native.c_str()) == 0 ? 1 : 0;
}

int Fil::KopierTil(const char* target, int) {
  if (!target || !*target) return 0;
  if (m_fp) std::fflush(m_fp);
  // The copy takes the source's permissions, as a file copy does.
  std::string data;
  if (!platform::ReadFileContents(m_navn.Get(), &data)) return 0;
  return platform::ReplaceFileContents(target, data, false, m_navn.Get()) ? 1 : 0;
}

int Fil::Lovlig_Filnavn() {
  if (Finnes(0)) return 1;
  return Filnavn::KanBrukes(m_navn.Get());
}

Filnavn* Fil::FilNavn(const char* text) {
  if (text) m_navn.Init(text);
  return &m_navn;
}

int Fil::SetNavn(const char* text) {
  m_fp = nullptr;
  if (!text) {
    m_navn.Empty();
    return 0;
  }
  m_navn.Init(text);
  if (Lovlig_Filnavn()) return 1;
  m_navn.Empty();
  return 0;
}

int Fil::SetTempNavn(const char* text) {
  if (text) return SetNavn(text);
  // A fresh name is taken by creating the file atomically: no other caller
  // can be handed the same name.
  const std::string name = platform::MakeUniqueFile("", "tessmar-");
  if (name.empty()) {
    m_fp = nullptr;
    m_navn.Empty();
    return 0;
  }
  return SetNavn(name.c_str());
}

int Fil::Finnes(int showMessage) { return m_navn.FilenFinnes(showMessage); }

const char* Fil::NavnExt() { return m_navn.Get(); }

const char* Fil::Path() {
  static std::string buf;
  const std::string full = m_navn.str();
  const size_t s = SisteSkille(full);
  buf = s == std::string::npos ? std::string() : full.substr(0, s);
  return buf.c_str();
}

// The extension is looked for in the file-name part only, so a "." in a
// folder name does not make the rest of the path an extension.
const char* Fil::Ext() {
  static std::string buf;
  const std::string full = m_navn.str();
  const size_t dot = full.find('.', NavnStart(full));
  buf = dot == std::string::npos ? std::string() : full.substr(dot);
  return buf.c_str();
}

const char* Fil::Navn() {
  static std::string buf;
  const std::string full = m_navn.str();
  const size_t s = SisteSkille(full);
  const size_t start = s == std::string::npos ? 0 : s + 1;
  const size_t dot = full.find('.', NavnStart(full));
  const size_t end = dot == std::string::npos ? full.size() : dot;
  buf = end > start ? full.substr(start, end - start) : std::string();
  return buf.c_str();
}

const char* Fil::NavnUtenExt() {
  static std::string buf;
  const std::string full = m_navn.str();
  const size_t ns = NavnStart(full);
  const size_t dot = full.rfind('.');
  buf = (dot != std::string::npos && dot > 0 && dot >= ns) ? full.substr(0, dot) : full;
  return buf.c_str();
}

namespace {

// The host's file dialog of the kind (0 a new file, 1 an existing one) with
// its flags, started on the file's extension and name without extension; the
// chosen name becomes navn, the name of fil. 1, or 0 when cancelled or
// without a host API.
int LesNavnFraDialog(Fil& fil, Filnavn& navn, int kind, int flags, const char* title,
                     const char* filter) {
  const std::string ext = fil.Ext();
  const std::string initial = navn.PathNavnUtenExt()->Get();
  // The host writes at most a full platform path; the buffer is larger and
  // is ended explicitly all the same.
  std::vector<char> result(4096, '\0');
  CqBasicAPI* api = fil.API();
  if (!api) return 0;
  const int r = api->API_FileDialog(kind, result.data(), title, ext.c_str(), initial.c_str(), flags,
                                    filter, nullptr);
  result.back() = '\0';
  if (r == 0) return 0;
  navn.Init(result.data());
  return 1;
}

}  // namespace

int Fil::LesNyttNavn(const char* title, int, int, const char* filter) {
  return LesNavnFraDialog(*this, m_navn, 0, 3, title, filter);
}

int Fil::LesEksNavn(const char* title, const char* filter) {
  return LesNavnFraDialog(*this, m_navn, 1, 1, title, filter);
}

int Fil::GetTime(unsigned* day, unsigned* month, unsigned* year, unsigned* hundredths,
                 unsigned* second, unsigned* minute, unsigned* hour, int kind) {
  uint32_t t = 0;
  int c = 0;
  if (!day || !month || !year || !hundredths || !second || !minute || !hour) {
    ErrorKode(-3);
    c = -3;
  } else {
    c = FilTid(m_navn.Get(), kind, &t);
  }
  if (c != 0) return ErrorKode(c - 100);
  const time_t tt = static_cast<time_t>(t);
  struct tm tmv;
  if (!::localtime_r(&tt, &tmv)) return ErrorKode(-101);
  *day = static_cast<unsigned>(tmv.tm_mday);
  *month = static_cast<unsigned>(tmv.tm_mon + 1);
  *year = static_cast<unsigned>(tmv.tm_year + 1900);
  *hundredths = 0;
  *second = static_cast<unsigned>(tmv.tm_sec);
  *minute = static_cast<unsigned>(tmv.tm_min);
  *hour = static_cast<unsigned>(tmv.tm_hour);
  return 1;
}

int Fil::GetTime(Streng* text, int format, int kind) {
  if (!text) return ErrorKode(-1);
  unsigned d = 0, mo = 0, y = 0, h100 = 0, s = 0, mi = 0, h = 0;
  if (!GetTime(&d, &mo, &y, &h100, &s, &mi, &h, kind)) return ErrorKode(-1);
  const std::string tid = BlankeTilNull(platform::FormatString("%2u:%2u:%2u", h, mi, s));
  const std::string dato = BlankeTilNull(platform::FormatString("%2u.%2u.%2u", d, mo, y - 1900));
  std::string r;
  switch (format) {
    case 0:
      r = platform::FormatString("%u/%u-%u  %s", d, mo, y, tid.c_str());
      break;
    case 1:
      r = dato + "  " + tid;
      break;
    case 2:
      r = dato + " " + tid;
      break;
    case 3:
      r = tid;
      break;
    case 4:
      r = dato;
      break;
    default:
      return ErrorKode(-2);
  }
  text->Init(r.c_str());
  return 1;
}

// ---------------------------------------------------------------------------
// Open-file table.

CqListBoxTarget::~CqListBoxTarget() = default;

namespace {

constexpr int kSlots = 100;
constexpr int kSlotChars = 512;
char g_openFiles[kSlots][kSlotChars];

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool LikUtenKasus(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (Fold(*a) != Fold(*b)) return false;
    if (!*a) return true;
  }
}

}  // namespace

extern "C" int WINQDS01_OpenFileList(const char* name, int mode, CqListBoxTarget* listBox) {
  if (listBox) {
    for (int i = 0; i < kSlots; ++i)
      if (g_openFiles[i][0]) listBox->AddString(g_openFiles[i]);
    return 1;
  }
  if (!name) return 0;
  switch (mode) {
    case 0:
      for (int i = 0; i < kSlots; ++i)
        if (g_openFiles[i][0] && LikUtenKasus(g_openFiles[i], name)) return 1;
      return 0;
    case 1: {
      // A name that does not fit a slot is refused rather than cut, so that
      // a look-up never matches a different, truncated name.
      if (std::strlen(name) >= static_cast<size_t>(kSlotChars)) return 0;
      for (int i = 0; i < kSlots; ++i) {
        if (!g_openFiles[i][0]) {
          std::memcpy(g_openFiles[i], name, std::strlen(name) + 1);
          return 1;
        }
      }
      return 0;
    }
    case 2:
      for (int i = 0; i < kSlots; ++i) {
        if (g_openFiles[i][0] && LikUtenKasus(g_openFiles[i], name)) {
          g_openFiles[i][0] = '\0';
          return 1;
        }
      }
      return 0;
    default:
      return 0;
  }
}
