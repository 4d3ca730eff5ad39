/*
 * Keeps a file name as its own text and splits it into drive, path, name and extension on demand.
 * Each part accessor first re-splits the current text into the member parts through SplittIntern,
 * and a setter changes one part and rebuilds the whole text through SettSammen and Bygg, so the
 * members only mirror the text. The probes ask the file system whether a name exists or could be
 * created, and LesNavn and FilenFinnes go through the host API for a dialog and a message.
 */
#include <base/Filnavn.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <base/CqBasicAPI.h>
#include <base/FormatCheck.h>
#include <platform/files.h>
#include <platform/textconv.h>

namespace {

bool ErSkille(char c) { return c == '\\' || c == '/'; }

struct Deler {
  std::string drive, path, navn, ext;
};

// Cuts from the end: the extension is the last "." with no separator after it, the name runs after
// the last "\", "/" or ":" above index 0, and the path is all before that, drive and trailing
// separator included. "C:\DIR\FIL.TXT" gives "C:", "C:\DIR\", "FIL" and ".TXT"; a text of one
// character or none gives four empty parts.
Deler SplittTekst(const std::string& full) {
  Deler d;
  std::string w = full;
  if (w.size() <= 1) return d;
  // Extension: the last "." after the last separator.
  for (size_t i = w.size(); i-- > 0;) {
    if (ErSkille(w[i])) break;
    if (w[i] == '.') {
      d.ext = w.substr(i);
      w.resize(i);
      break;
    }
  }
  // Name: after the last separator or ":" found at an index above 0.
  size_t cut = std::string::npos;
  for (size_t i = w.size(); i-- > 1;) {
    if (w[i] == '\\' || w[i] == ':' || w[i] == '/') {
      cut = i;
      break;
    }
  }
  if (cut == std::string::npos) {
    d.navn = w;
    w.clear();
  } else {
    d.navn = w.substr(cut + 1);
    w.resize(cut + 1);
  }
  d.path = w;
  const size_t colon = w.find(':');
  if (colon != std::string::npos) d.drive = w.substr(0, colon + 1);
  return d;
}

// A path ending in "\" keeps it before a name and loses it before none, a path without one gets
// one before a name, and everything up to the first ":" of the path is dropped so the drive comes
// only from d. "C:", "C:\DIR\", "FIL", ".TXT" give "C:\DIR\FIL.TXT" again.
std::string SettSammenTekst(const char* d, const char* p, const char* n, const char* e) {
  std::string path = p ? p : "";
  const std::string name = n ? n : "";
  if (!path.empty() && path.back() == '\\') {
    if (name.empty()) path.pop_back();
  } else if (!name.empty() && !path.empty()) {
    path += '\\';
  }
  const size_t colon = path.find(':');
  if (colon != std::string::npos) path.erase(0, colon + 1);
  return std::string(d ? d : "") + path + name + (e ? e : "");
}

// A missing part reads as empty text.
const char* Tekst(const Streng* s) { return s ? const_cast<Streng*>(s)->Get() : ""; }

}  // namespace

Filnavn::Filnavn(const Streng* other) : Streng(other) {}
Filnavn::Filnavn(const char* text) : Streng(text) {}
Filnavn::Filnavn(const Filnavn& other)
    : Streng(other),
      m_drive(other.m_drive),
      m_path(other.m_path),
      m_navn(other.m_navn),
      m_ext(other.m_ext),
      m_arbeid(other.m_arbeid) {}
Filnavn& Filnavn::operator=(const Filnavn& other) {
  if (this != &other) {
    Streng::operator=(other);
    m_drive = other.m_drive;
    m_path = other.m_path;
    m_navn = other.m_navn;
    m_ext = other.m_ext;
    m_arbeid = other.m_arbeid;
  }
  return *this;
}
Filnavn::~Filnavn() = default;

// Overwrites all four parts from the current text, so a part edited by hand without a rebuild is
// lost here.
void Filnavn::SplittIntern() {
  const Deler d = SplittTekst(str());
  m_drive = d.drive.c_str();
  m_path = d.path.c_str();
  m_navn = d.navn.c_str();
  m_ext = d.ext.c_str();
}

void Filnavn::Bygg(const char* d, const char* p, const char* n, const char* e) {
  const std::string full = SettSammenTekst(d, p, n, e);
  Init(full.c_str());
}

int Filnavn::Splitt(Streng* drive, Streng* path, Streng* name, Streng* ext) {
  SplittIntern();
  if (drive) drive->Init(m_drive.Get());
  if (path) path->Init(m_path.Get());
  if (name) name->Init(m_navn.Get());
  if (ext) ext->Init(m_ext.Get());
  return 1;
}

int Filnavn::SettSammen(const Streng* drive, const Streng* path, const Streng* name,
                        const Streng* ext) {
  // Copies first: an argument may be one of this object's own parts.
  const std::string d = Tekst(drive), p = Tekst(path), n = Tekst(name), e = Tekst(ext);
  Bygg(d.c_str(), p.c_str(), n.c_str(), e.c_str());
  return 1;
}

// A given drive replaces the old one and the text is rebuilt; the member itself is returned, and
// the next accessor call rewrites it.
Streng* Filnavn::Drive(const Streng* drive) {
  SplittIntern();
  if (drive) {
    m_drive.Init(Tekst(drive));
    SettSammen(&m_drive, &m_path, &m_navn, &m_ext);
  }
  return &m_drive;
}

Streng* Filnavn::Path(const Streng* path) {
  SplittIntern();
  if (path) {
    m_path.Init(Tekst(path));
    SettSammen(&m_drive, &m_path, &m_navn, &m_ext);
  }
  // The check and the delete act on the returned part after the rebuild, so the full text keeps
  // its separator: "C:\DIR\FIL" answers "C:\DIR".
  if (m_path.Lengde() > 0 && m_path.Get(-1) == '\\') m_path.Delete(-1);
  return &m_path;
}

Streng* Filnavn::Navn(const Streng* name) {
  SplittIntern();
  if (name) {
    m_navn.Init(Tekst(name));
    // An emptied name takes the extension with it, so no bare extension is left.
    if (m_navn.Lengde() == 0) m_ext.Empty();
    SettSammen(&m_drive, &m_path, &m_navn, &m_ext);
  }
  return &m_navn;
}

Streng* Filnavn::Ext(const char* ext) {
  SplittIntern();
  if (ext) {
    // A bare "TXT" gets its dot, ".TXT" and "" are taken as they stand, and "" removes the
    // extension.
    if (ext[0] != '\0' && ext[0] != '.') {
      m_ext.Init(".");
      m_ext.Add(ext);
    } else {
      m_ext.Init(ext);
    }
    SettSammen(&m_drive, &m_path, &m_navn, &m_ext);
  }
  return &m_ext;
}

Streng* Filnavn::Ext(const Streng* ext) {
  if (ext) return Ext(static_cast<const char*>(Tekst(ext)));
  SplittIntern();
  return &m_ext;
}

// The new text goes in as the name with an empty extension and is re-split, so its own "." becomes
// the extension; the answer lives in m_arbeid, which PathNavnUtenExt also writes.
Streng* Filnavn::NavnExt(const Streng* nameExt) {
  SplittIntern();
  if (nameExt) {
    const std::string ne = Tekst(nameExt);
    Bygg(m_drive.Get(), m_path.Get(), ne.c_str(), "");
    SplittIntern();
  }
  m_arbeid.Init(m_navn.Get());
  m_arbeid.Add(m_ext.Get());
  return &m_arbeid;
}

Streng* Filnavn::PathNavnUtenExt() {
  SplittIntern();
  m_arbeid.Init(m_path.Get());
  m_arbeid.Add(m_navn.Get());
  return &m_arbeid;
}

// A readable name counts as present, and so does one refused with EACCES; any other failure or an
// empty native path answers 0.
int Filnavn::FilenFinnesNavn(const char* name) {
  if (!name || !*name) return 0;
  const std::string native = platform::NativePath(name);
  if (native.empty()) return 0;
  if (::access(native.c_str(), R_OK) == 0) return 1;
  return errno == EACCES ? 1 : 0;
}

// An existing name is usable; otherwise the name is tried by creating the file, which is then
// removed again.
int Filnavn::KanBrukes(const char* name) {
  if (!name || !*name) return 0;
  const std::string native = platform::NativePath(name);
  if (native.empty()) return 0;
  if (::access(native.c_str(), F_OK) == 0) return 1;
  // O_EXCL makes the create fail rather than open a file that appeared after the access check.
  const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    // Somebody else made it in the meantime: the name is usable, and the
    // file is not ours to remove.
    return errno == EEXIST ? 1 : 0;
  }
  // Removed only while the name still names the file this probe made.
  struct stat made, now;
  const bool same = ::fstat(fd, &made) == 0 && ::lstat(native.c_str(), &now) == 0 &&
                    made.st_dev == now.st_dev && made.st_ino == now.st_ino;
  ::close(fd);
  if (same) ::unlink(native.c_str());
  return 1;
}

int Filnavn::Lovlig() {
  const std::string upper = platform::UpperCaseName(str().c_str());
  if (FilenFinnesNavn(upper.c_str())) return 1;
  return KanBrukes(upper.c_str());
}

int Filnavn::InitUniktNavn(Streng*) {
  return Error1("%s", "Filnavn::InitUniktNavn\n Function is not working in ADS.\n Contact KZ.");
}

int Filnavn::LesNavn(const char* title, int mode, const char* extList) {
  // Mode bit 1 set asks dialog kind 0, clear asks kind 1; bit 32 set gives flags 0, clear gives 2.
  const int open = (mode & 1) ? 0 : 1;
  const uint32_t flags = (mode & 32) ? 0u : 2u;
  std::string filter;
  const char* filterArg = nullptr;
  if (extList) {
    filter = "*.";
    // Each ";" starts a new pattern: "TXT;DOC" becomes "*.TXT;*.DOC", and the NUL added below plus
    // the string's own terminator end the list.
    for (const char* p = extList; *p; ++p) {
      if (*p == ';')
        filter += ";*.";
      else
        filter += *p;
    }
    // The filter is a list of NUL-ended texts that ends with an empty one.
    filter += '\0';
    filterArg = filter.c_str();
  }
  SplittIntern();
  const std::string ext = m_ext.Get();
  const std::string initial = PathNavnUtenExt()->Get();
  // The host writes at most a full platform path (260 characters and the
  // terminator); the buffer is larger and is ended explicitly all the same.
  std::vector<char> result(4096, '\0');
  CqBasicAPI* api = API();
  if (!api) return 0;
  const int r = api->API_FileDialog(open, result.data(), title, ext.c_str(), initial.c_str(), flags,
                                    filterArg, nullptr);
  result.back() = '\0';
  if (r == 0) return 0;
  Init(platform::UpperCaseName(result.data()).c_str());
  SplittIntern();
  return 1;
}

int Filnavn::FilenFinnes(int showMessage) {
  if (FilenFinnesNavn(str().c_str())) return 1;
  if (showMessage) {
    // The host's own text is fetched unfiltered (there is no default text to
    // measure it against) and used as a format only with exactly one text
    // conversion for the name.
    CqBasicAPI* api = API();
    const char* t = api ? api->API_GetText(5000, nullptr) : nullptr;
    const std::string name = str();
    if (!t || !*t) {
      Error1("%s", name.c_str());
    } else if (FormatConversionsMatch(t, "%s")) {
      // The host's text has exactly the one text conversion for the name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
      Error1(t, name.c_str());
#pragma GCC diagnostic pop
    } else {
      // A host text with other conversions is printed as plain text beside the name.
      Error1("%s %s", t, name.c_str());
    }
  }
  return 0;
}
