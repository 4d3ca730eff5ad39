#pragma once
// One trace sink for debugger output and the debug-viewer window: off by
// default, appended to the file named by TESSMAR_TRACE when that is set,
// captured by tests through SetTraceSink.
#include <functional>
#include <string>

#include <platform/export.h>

namespace platform {

using TraceSink = std::function<void(const char* line)>;
PLATFORM_API bool TraceEnabled();
// Sends one line (no line end needed). Does nothing while tracing is off.
PLATFORM_API void Trace(const char* line);
// printf-style in the C locale, cut to 1023 characters.
PLATFORM_API void TraceF(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Installs a sink and returns the previous one; an empty sink returns to the
// environment's choice (file or off).
PLATFORM_API TraceSink SetTraceSink(TraceSink sink);

}  // namespace platform
