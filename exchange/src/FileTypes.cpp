// The file-type numbers and their extensions.
#include "FileTypes.h"

#include <base/Streng.h>
#include <exchange/Railex.h>
#include <geometry/PathFunctions.h>

namespace railex {

namespace {

// The extension of each type number from 1; "" for a type without one.
constexpr const char* kExtensions[] = {"SPW", "KOF", "LFT", "ALC", "CSV", "TIT", "PLD",
                                       "ZKB", "",    "PXY", "MIC", "TXT", "LIN", "DAT",
                                       "GPS", "GEO", "VER", "SPO", "PRF", "GTD", "TDT",
                                       "HDT", "UDT", "",    "XML", "",    "DXF", ""};
constexpr int kTypeCount = static_cast<int>(sizeof kExtensions / sizeof kExtensions[0]);

// The last type that a name is recognised as; DXF is never recognised.
constexpr int kLastRecognisedType = kFileXml;

// The point file types, whose loads fill the point lists.
constexpr int kPointFileTypes[] = {kFileKof, kFilePxy, kFileMic, kFileGps, kFileGtd};

const char* ExtensionOf(int type) {
  return type >= 1 && type <= kTypeCount ? kExtensions[type - 1] : "";
}

}  // namespace

bool IsPointFileType(const CString& path) {
  CString ext;
  PathExtension(path, ext);
  for (int type : kPointFileTypes)
    if (ext.CompareNoCase(ExtensionOf(type)) == 0) return true;
  return false;
}

}  // namespace railex

using railex::ExtensionOf;

bool GetFileExtFromFileType(int type, CString& ext, bool withDot) {
  ext.Empty();
  const char* known = ExtensionOf(type);
  if (known[0] == '\0') return false;
  if (withDot) ext = ".";
  ext += known;
  return true;
}

bool GetFileTypeFromFileExt(CString& path, int* type) {
  CString ext;
  PathExtension(path, ext);
  int found = railex::kFileAll;
  if (!ext.IsEmpty()) {
    for (int t = 1; t <= railex::kLastRecognisedType; ++t) {
      const char* known = ExtensionOf(t);
      if (known[0] != '\0' && ext.CompareNoCase(known) == 0) {
        found = t;
        break;
      }
    }
  }
  if (type != nullptr) *type = found;
  return found != railex::kFileAll;
}

bool GetFileTypeFromFileName(CString& path, int* type) {
  return GetFileTypeFromFileExt(path, type);
}

bool GetFileTypeFromArchive(CArchive* ar, int* type) {
  if (ar == nullptr || ar->GetFile() == nullptr) return false;
  CString name = ar->GetFile()->GetFileName();
  return GetFileTypeFromFileExt(name, type);
}

bool SetFileExtFromFileType(int type, CString& path, CString* source) {
  if (source != nullptr) path = *source;
  CString ext;
  const bool known = GetFileExtFromFileType(type, ext, true);
  PathChangeExtension(path, ext);
  return known;
}

bool SetFileExtFromFileType2(int type, Streng* path, CString* source) {
  CString text = path != nullptr ? CString(path->c_str()) : CString();
  const bool known = SetFileExtFromFileType(type, text, source);
  // Written back whole: a path is never cut to a formatting buffer's size.
  if (known && path != nullptr) path->Init(text.c_str());
  return known;
}
