// Opening files from text definitions: status, access and share texts, the
// numbered variants of a name and the directory file.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <keyedfile/CqTromakStatic.h>
#include <platform/files.h>
#include <string>

#include "Heading.h"
#include "Library.h"

using namespace keyedfile;

namespace keyedfile {

// Process-wide flag, zero until a caller sets it through the returned reference; when nonzero,
// bop2di checks each file it opens, and bftxdi ORs it into the flags it passes to Open for files
// that are not of kind 1.
int32_t& CheckFlag() {
  static int32_t flag = 0;
  return flag;
}

// Compares at most count characters, upper-casing text but not word, so word must be given in
// capitals; when either string ends first, the match holds only if both end together. For example,
// "old" matches "OLD" with count 3, "OLDER" matches because only 3 characters are compared, and
// "OL" fails at the third character.
bool StartsWithWord(const char* text, const char* word, std::size_t count) {
  if (!text) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] == '\0' || word[i] == '\0') return text[i] == word[i];
    if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return true;
}

// A nonempty setting overrides the platform's configuration folder; an empty one counts as unset.
std::string DirectoryFileFolder() {
  const char* folder = std::getenv("TESSMAR_PEVRIK_FOLDER");
  if (folder && folder[0]) return folder;
  return platform::ConfigFolder();
}

// A null or unrecognised status, "UNKNOWN" included, gives 4.
int ModeOf(const char* status) {
  if (StartsWithWord(status, "OLD", 3)) return 1;
  if (StartsWithWord(status, "NEW", 3)) return 2;
  return 4;
}

// Any text beginning with "WX", "WRITE", "DIRECT" or "READWRITE" asks for read-write access (2);
// "READ", null and every other text give read-only access (0).
int AccessOf(const char* access) {
  return (StartsWithWord(access, "READWRITE", 9) || StartsWithWord(access, "WRITE", 5) ||
          StartsWithWord(access, "DIRECT", 6) || StartsWithWord(access, "WX", 2))
             ? 2
             : 0;
}

// Gives -1 for a null or unrecognised text, which is passed on to the open as it is.
int ShareOf(const char* share) {
  if (StartsWithWord(share, "DENYRW", 6)) return kDenyReadWrite;
  if (StartsWithWord(share, "DENYWR", 6)) return kDenyWrite;
  if (StartsWithWord(share, "DENYRD", 6)) return kDenyRead;
  if (StartsWithWord(share, "DENYNO", 6)) return kDenyNone;
  return -1;
}

}  // namespace keyedfile

namespace {

constexpr int kAccessReadWrite = 2;
// A name of this length or longer is refused as a bad argument before anything is opened.
constexpr std::size_t kPathLimit = 260;
constexpr const char* kDirectoryFile = "PEVRIK.DIR";
// fgets splits a longer line across several reads, so such a line counts as more than one line of
// the file.
constexpr int kMaxDirectoryLine = 1024;

// Line i (from 1) of the directory file, without its line end; false when
// the file has fewer lines. opened is false when no directory file exists.
bool DirectoryLine(int i, std::string& line, bool& opened) {
  // The current folder is searched first and the configuration folder second. Each call reopens
  // the file and reads from its start.
  std::FILE* f = platform::OpenFile(kDirectoryFile, "rt");
  if (!f) f = platform::OpenFile((DirectoryFileFolder() + "/" + kDirectoryFile).c_str(), "rt");
  opened = f != nullptr;
  if (!f) return false;
  char buffer[kMaxDirectoryLine];
  bool found = false;
  for (int n = 1; n <= i; ++n) {
    if (!std::fgets(buffer, sizeof buffer, f)) break;
    if (n == i) {
      found = true;
      line = buffer;
    }
  }
  std::fclose(f);
  if (found && !line.empty() && line.back() == '\n') line.pop_back();
  return found;
}

}  // namespace

// The texts are mapped to numbers, with exact sizing turned off, before the open.
int CqTromakStatic::bop2rn(const char* name, const char* status, const char* access,
                           const char* share) {
  UseExactSize(0);
  return OpenDF(name, 1, nullptr, ModeOf(status), AccessOf(access), ShareOf(share));
}

int CqTromakStatic::bop2di(const char* name, const char* access, const char* share) {
  if (!bop2rn(name, "OLD", access, share)) return 0;
  if (!ReadHeading()) {
    // The status is read before Close, and set again afterwards, so that Close cannot replace the
    // error that caused the failure.
    const int status = ErrCode(-9999);
    Close();
    return ErrCode(status);
  }
  if (CheckFlag() != 0 && !CheckFile(0)) GiveFileErrorMessage();
  // Re-stores the current status and turns it into 1 for success or 0 for failure.
  return ErrCode(ErrCode(-9999));
}

int CqTromakStatic::bf2sdi(const char* name, int type, int kind, int search, int mode,
                           const char* share) {
  // Kind 0 closes the open file instead of opening one.
  if (kind == 0) {
    if (!CheckError(0, 0, 0)) return 0;
    Close();
    return ErrCode(kOk);
  }
  // Without an access or status text for these values nothing is opened.
  if ((type != 1 && type != 2) || (kind != 1 && kind != 2) || mode < 1 || mode > 3)
    return ErrCode(kBadArgument);
  if (!name || std::strlen(name) >= kPathLimit) return ErrCode(kBadArgument);
  std::string path = name;
  const char* access = kind == 1 ? "READ" : "WRITE";
  const char* status = mode == 1 ? "OLD" : mode == 2 ? "NEW" : "UNKNOWN";
  // Each trial opens the name and closes it at once; it only tells whether the name can be opened.
  auto trial = [&](const std::string& p) {
    if (!bop2rn(p.c_str(), status, access, share)) return false;
    Close();
    return true;
  };
  // Tries the name, then the name with its last character replaced by '1' through '5', stopping at
  // the first that opens. For example, DATA0 is followed by DATA1 up to DATA5.
  if (search == 2) {
    bool ok = trial(path);
    for (char c = '1'; !ok && c <= '5'; ++c) {
      if (!path.empty()) path.back() = c;
      ok = trial(path);
    }
  } else if (search == 3) {
    for (int i = 1;; ++i) {
      std::string line;
      bool opened = false;
      if (!DirectoryLine(i, line, opened)) {
        if (!opened) return ErrCode(kNoDirectoryFile);
        // With the status unknown (mode 3), the whole list of folders is searched again as though
        // the status were NEW.
        if (mode == 3) return bf2sdi(name, type, kind, search, 2, share);
        // Every folder of the list was tried: nothing was found.
        return ErrCode(kNotOpen);
      }
      // Adds a backslash unless the folder already ends in one or in a drive colon. For example,
      // "C:" gives "C:NAME" and "data" gives "data\NAME".
      if (line.empty() || (line.back() != '\\' && line.back() != ':')) line += '\\';
      line += name;
      if (line.size() >= kPathLimit) continue;
      if (trial(line)) {
        path = line;
        break;
      }
    }
  } else if (search != 0) {
    // Any other nonzero search makes a single trial and ignores its result; the open below decides
    // the outcome.
    trial(path);
  }
  if (IsOpen() && GetFileAccess() == kind) return ErrCode(kOk);
  if (m_headingState != kNoHeading && IsOpen()) Close();
  // The file found is reopened as OLD, with type 2 also reading its heading.
  const int result =
      type == 1 ? bop2rn(path.c_str(), "OLD", access, share) : bop2di(path.c_str(), access, share);
  if (result) return ErrCode(kOk);
  const int code = ErrCode(-9999);
  if (IsOpen()) Close();
  return ErrCode(code);
}

int CqTromakStatic::bftxdi(const char* envVar, const char* name, int fileKind, int access,
                           int search, int mode, const char* share) {
  if (access == 0) {
    if (!CheckError(0, 0, 0)) return 0;
    Close();
    return ErrCode(kOk);
  }
  // A search rule the function does not know opens nothing: refused.
  if (search < 0 || search > 3) return ErrCode(kBadArgument);
  if (!name || std::strlen(name) >= kPathLimit) return ErrCode(kBadArgument);
  const int modeValue = mode == 1 ? 1 : mode == 2 ? 2 : 4;
  // Access 1 means read-only (0); any other nonzero access means read-write.
  const int accessValue = access == 1 ? 0 : kAccessReadWrite;
  const int shareValue = ShareOf(share);
  // Search 3 (how 2) is the only case that passes envVar. Files that are not of kind 1 always open
  // with mode 1 and with CheckFlag's bits.
  auto attempt = [&](const std::string& path, int how, int openMode) {
    if (fileKind == 1)
      return Open(path.c_str(), how, 1, how == 2 ? envVar : nullptr, openMode, accessValue,
                  shareValue, nullptr);
    return Open(path.c_str(), how, CheckFlag() | 2, how == 2 ? envVar : nullptr, 1, accessValue,
                shareValue, nullptr);
  };
  std::string path = name;
  switch (search) {
    case 0:
      // Already open with the access asked for: nothing to do.
      if (IsOpen() && GetFileAccess() == accessValue) return ErrCode(kOk);
      if (IsOpen()) Close();
      // Search 0 ignores the mode it is given and opens with mode 1.
      attempt(path, 1, 1);
      break;
    case 1:
      attempt(path, 1, modeValue);
      break;
    case 2: {
      bool ok = attempt(path, 1, modeValue);
      // Only four numbered variants are tried here, '1' through '4', where bf2sdi tries five.
      for (char c = '1'; !ok && c <= '4'; ++c) {
        if (!path.empty()) path.back() = c;
        ok = attempt(path, 1, modeValue);
      }
      break;
    }
    default:
      attempt(path, 2, modeValue);
      break;
  }
  // The status of the last attempt is read before UseExactSize, so that call cannot change what is
  // returned.
  const int code = ErrCode(-9999);
  UseExactSize(0);
  return ErrCode(code);
}
