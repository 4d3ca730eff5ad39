#pragma once
// The debug-window tracer (see debug_window_tracer.cpp).
#include <cstdarg>

namespace survan {
// The longest text the tracer sends.
constexpr int kDebugOutBufferLength = 1024;
}  // namespace survan

void TraceDebugOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceDebugOutV(const char* format, va_list ap);
void SendToDebugOutWindow(char* text);
// The tracer's process-wide switch: -1 reads, any other value sets.
int TraceDebugOutSwitch(int value = -1);
