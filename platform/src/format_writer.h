#pragma once
// The C-locale printf of the platform layer: numbers written with
// std::to_chars, byte for byte what the C library's printf gives in the C
// locale, without switching the thread's locale for every call.
#include <cstdarg>
#include <cstddef>

namespace platform::detail {

// vsnprintf in the C locale, the same bytes and the same result, for every
// format but those with positional arguments, wide characters or the
// conversions the C library adds (%m, %C, %S): for those refused is set and
// nothing is promised of buf or of the arguments' pointers (%n).
int WriteFormat(char* buf, std::size_t size, const char* fmt, va_list ap, bool* refused);

// vsnprintf under the C locale of the calling thread: the way for what the
// writer does not take, and the reference its tests compare with.
int CLocaleVFormat(char* buf, std::size_t size, const char* fmt, va_list ap);

}  // namespace platform::detail
