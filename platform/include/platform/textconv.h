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

// The system's upper case of one Windows-1252 character: a to z, and the
// five letters ae, o slash, a ring, a umlaut and o umlaut (230, 248, 229,
// 228, 246 become 198, 216, 197, 196, 214); every other byte is unchanged.
PLATFORM_API char UpperCase1252(char c);
// True when text holds a byte above 127 and every such byte belongs to a
// well-formed UTF-8 sequence: a name that came from the file system or a
// terminal rather than Windows-1252 text. NULL is not UTF-8.
PLATFORM_API bool IsUtf8Text(const char* text);
// A file name upper-cased as the system compares names: Windows-1252 text
// with UpperCase1252; UTF-8 text in its ASCII letters only, so that its
// other bytes stay the name they are. NULL gives "".
PLATFORM_API std::string UpperCaseName(const char* name);

}  // namespace platform
