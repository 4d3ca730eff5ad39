#pragma once
// Parts of a file path on the platform's string class. '/' and '\' both
// separate folders. Built into every deliverable that uses them (the
// alignment geometry library and the engine adapter's users); not exported.
#include <platform/cstring.h>

// out := the text before the last separator, with the separator when
// keepSeparator is not 0; empty when the path has no separator.
void PathDirectory(const CString& path, CString& out, int keepSeparator);
// out := the text after the last separator, or the whole path.
void PathFileName(const CString& path, CString& out);
// out := the text after the last '.' of the file-name part, upper-cased;
// empty when the file name has no '.'. A '.' in a folder name is not an
// extension. Returns out.
CString& PathExtension(const CString& path, CString& out);
// path := its folder with separator, its file name up to the file name's
// last '.', then '.' and the extension when the extension is not empty (an
// extension that starts with '.' keeps its own). An empty or NULL extension
// removes the old one with its '.'.
void PathChangeExtension(CString& path, const char* extension);
