#pragma once
// Text is Windows-1252 in memory and in files; it becomes UTF-8 only where it
// leaves for the terminal or an XML library, and comes back through here.
#include <string>

#include <platform/export.h>

namespace platform {

// Every byte of Windows-1252 text as UTF-8. The five bytes that Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of
// the same value, so that nothing is lost.
PLATFORM_API std::string Cp1252ToUtf8(const std::string& text);
// UTF-8 back to Windows-1252. A character that Windows-1252 cannot hold, and
// every byte of a malformed sequence, becomes replacement ('?' by default).
PLATFORM_API std::string Utf8ToCp1252(const std::string& text, char replacement = '?');

}  // namespace platform
