#include <platform/trace.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include <platform/files.h>
#include <platform/numfmt.h>

namespace platform {

namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
TraceSink& CurrentSink() {
  static TraceSink s;
  return s;
}

const char* TraceFile() {
  const char* f = std::getenv("TESSMAR_TRACE");
  return (f && *f) ? f : nullptr;
}

}  // namespace

bool TraceEnabled() {
  {
    std::lock_guard<std::mutex> g(Lock());
    if (CurrentSink()) return true;
  }
  return TraceFile() != nullptr;
}

void Trace(const char* line) {
  // Debugger output often carried its own line end; the sink gets the line
  // without it.
  std::string text(line ? line : "");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();

  TraceSink sink;
  {
    std::lock_guard<std::mutex> g(Lock());
    sink = CurrentSink();
  }
  if (sink) {
    sink(text.c_str());
    return;
  }
  const char* file = TraceFile();
  if (!file) return;
  // Opened for each line, appending: lines from several processes stay whole
  // and nothing is lost when the process ends without closing.
  std::lock_guard<std::mutex> g(Lock());
  std::FILE* f = OpenFile(file, "ab");
  if (!f) return;
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

void TraceF(const char* fmt, ...) {
  if (!TraceEnabled()) return;
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  int n = VFormat(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  Trace(buf);
}

TraceSink SetTraceSink(TraceSink sink) {
  std::lock_guard<std::mutex> g(Lock());
  return std::exchange(CurrentSink(), std::move(sink));
}

}  // namespace platform
