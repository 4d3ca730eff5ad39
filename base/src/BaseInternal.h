#pragma once
// Helpers shared by the sources of the base type library; not exported.
#include <cstdarg>
#include <cstddef>

class IO_Enhet;

namespace basetypes_detail {

// Size of the message buffers: at most 511 characters and the terminator.
constexpr std::size_t kMessageSize = 512;

// printf-style in the C locale into buf (kMessageSize), cut, never overrun.
void FormatMessage(char* buf, const char* format, va_list args);

// The caption of the library's own message boxes: the program name of the
// current host API when set, otherwise "Message".
const char* Caption();

// A modal platform message box with OK, shown directly (not through the
// host API). Returns the box's answer.
int ShowPlatformMessage(const char* text);

// The library's default host API object (constructed on first need).
IO_Enhet* DefaultHost();

}  // namespace basetypes_detail
