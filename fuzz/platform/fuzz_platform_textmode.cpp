// Text-mode reading of any file: the lines must be the file's bytes with the
// CR of each CR LF pair dropped, up to a Ctrl-Z, and every position that
// ftell gave must lead back to the same line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include <platform/files.h>

#include "scratch_folder.h"

namespace {

// Plain write: the fuzzer needs no fsync.
bool Put(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = platform::OpenFile(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

namespace {

const std::string& File() {
  static const std::string file = fuzzing::ScratchPath("text.txt");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  if (!Put(File(), data, size)) return 0;

  std::string expected;
  for (size_t i = 0; i < raw.size() && raw[i] != '\x1A'; ++i)
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) expected += raw[i];

  std::FILE* f = platform::OpenFile(File().c_str(), "r");
  if (!f) __builtin_trap();
  std::vector<long> starts;
  std::vector<std::string> lines;
  std::string all;
  char buf[64];
  for (;;) {
    const long at = std::ftell(f);
    if (!std::fgets(buf, sizeof buf, f)) break;
    // fgets stops at a NUL byte only in what it returns; take what it read.
    starts.push_back(at);
    lines.emplace_back(buf);
    all += buf;
  }
  // Lines holding NUL bytes cannot be compared through fgets; the rest can.
  if (raw.find('\0') == std::string::npos && all != expected) __builtin_trap();
  for (size_t i = 0; i < starts.size(); ++i) {
    if (std::fseek(f, starts[i], SEEK_SET) != 0) __builtin_trap();
    if (!std::fgets(buf, sizeof buf, f) || lines[i] != buf) __builtin_trap();
  }
  std::fclose(f);
  return 0;
}
