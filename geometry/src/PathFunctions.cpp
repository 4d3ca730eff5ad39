/*
 * Splits a path at its last '/' or '\' into folder and file name, reads an upper-cased extension,
 * and replaces an extension; PathChangeExtension joins the folder, with its separator, to the
 * stripped name.
 */
#include <geometry/PathFunctions.h>

namespace {

// Index of the last '/' or '\', -1 when there is none.
int LastSeparator(const CString& path) {
  const int slash = path.ReverseFind('/');
  const int backslash = path.ReverseFind('\\');
  // ReverseFind gives -1 for a missing character, so the result is -1 only when neither separator
  // is there.
  return slash > backslash ? slash : backslash;
}

}  // namespace

void PathDirectory(const CString& path, CString& out, int keepSeparator) {
  const int sep = LastSeparator(path);
  // keepSeparator keeps the trailing separator; a path with no separator gives an empty folder.
  out = sep < 0 ? CString() : path.Left(keepSeparator != 0 ? sep + 1 : sep);
}

// With no separator the index is -1 and Mid(0) gives the whole path.
void PathFileName(const CString& path, CString& out) { out = path.Mid(LastSeparator(path) + 1); }

CString& PathExtension(const CString& path, CString& out) {
  CString name;
  PathFileName(path, name);
  // Only the file name is searched, so a dot in a folder name is not taken for an extension;
  // "a.tar.gz" gives "GZ".
  const int dot = name.ReverseFind('.');
  out = dot < 0 ? CString() : name.Mid(dot + 1);
  out.MakeUpper();
  return out;
}

void PathChangeExtension(CString& path, const char* extension) {
  CString folder;
  CString name;
  PathDirectory(path, folder, 1);
  PathFileName(path, name);
  const int dot = name.ReverseFind('.');
  if (dot >= 0) name = name.Left(dot);
  CString result = folder + name;
  if (extension != nullptr && extension[0] != '\0') {
    // A null or empty extension just strips the old one; a missing leading dot is added, so
    // "d/f.txt" with "dat" gives "d/f.dat".
    if (extension[0] != '.') result += '.';
    result += extension;
  }
  path = result;
}
