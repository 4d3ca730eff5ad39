#pragma once
// The debug-window tracer: printf-style trace lines for the debug viewer,
// which the platform trace sink stands for. A text longer than the
// 1024-character buffer is dropped whole. Survan exports nothing of it;
// other deliverables build it in (survan_debug_out_tracer), and since it
// also defines the survey model's TraceDebug, such a deliverable takes it
// in place of the debugger-output routine.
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
