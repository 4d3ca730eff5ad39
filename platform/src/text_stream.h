#pragma once
// Text-mode files: an ordinary FILE* (glibc fopencookie) over a real file
// descriptor, translating line ends as the Windows run-time did.
#include <cstdio>
#include <string>

namespace platform::detail {

struct OpenMode {
  int flags = 0;     // open(2) flags, without O_CLOEXEC
  bool text = true;  // "t", or no "b"
  bool read = false;
  bool write = false;
  bool append = false;
  std::string stdioMode;  // the mode for fdopen/fopencookie: "r", "w+", "a", ...
};

// Reads a C mode ("r", "wb", "a+t", "r+b", "wx", ...). Characters that the
// Windows run-time knew but that change nothing here ("c", "n", "S", "R",
// "T", "D", "N", a ",ccs=" tail) are ignored. False for a mode that starts
// with anything but r, w or a, or asks for both "b" and "t".
bool ParseMode(const char* mode, OpenMode& out);

// Wraps fd (opened with m.flags) in a text-mode FILE*; the FILE* owns fd from
// then on. NULL on failure, fd still the caller's.
std::FILE* OpenTextStream(int fd, const OpenMode& m);

}  // namespace platform::detail
