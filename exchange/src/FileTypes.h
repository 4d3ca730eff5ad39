#pragma once
// File types by extension, beside the exported file-type functions.
#include <platform/cstring.h>

namespace railex {

// True when the extension of path is that of a point file (KOF, PXY, MIC,
// GPS, GTD), compared without regard to case.
bool IsPointFileType(const CString& path);

}  // namespace railex
