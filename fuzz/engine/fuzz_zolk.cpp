// Fuzz target for the alignment calculation engine: the input is split into
// lines and fed as ZOLK input records (data-set headers, element records,
// options), so that the readers, the classification and every element
// driver run on arbitrary numbers. Each run must end, stay inside the
// engine's tables and return.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <engine/zolkdll.h>

namespace {

class Feeder : public CqZolkDLL {
 public:
  std::vector<std::string> lines;
  size_t next = 0;
  void OnZolkNrsi(char* record, int* end) override {
    if (next < lines.size()) {
      const std::string& l = lines[next++];
      const size_t n = l.size() < 210 ? l.size() : 210;
      std::memcpy(record, l.data(), n);
      record[n] = '\0';
      *end = 0;
    } else {
      record[0] = '\0';
      *end = 1;
    }
  }
  void OnZolkNwst(char*) override {}
  void OnZolkNwsr(char*) override {}
  void OnZolkText(int* number, char* text, int* status) override {
    // A few formats with values, so that the message writer runs as well.
    if (*number % 3 == 0) {
      std::strcpy(text, "       (4F12.3)");
      *status = 0;
    } else {
      text[0] = '\0';
      *status = 1;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Feeder feeder;
  std::string line;
  for (size_t k = 0; k < size && feeder.lines.size() < 4000; ++k) {
    const char c = static_cast<char>(data[k]);
    if (c == '\n') {
      feeder.lines.push_back(line);
      line.clear();
    } else if (c != '\0' && line.size() < 300) {
      line.push_back(c);
    }
  }
  if (!line.empty()) feeder.lines.push_back(line);
  feeder.ZolkStart();
  return 0;
}
