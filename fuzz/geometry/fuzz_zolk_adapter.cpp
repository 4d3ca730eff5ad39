// Fuzz target for the engine adapter and the segment side file: the input's
// lines go through the adapter's callbacks as input lines (handed over into
// the engine's 210-byte record) and as result records (the pair test), then
// GetStatus; and the whole input is read as the SEG side file of a small
// alignment. No engine run: what is tested is the reading of outside text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <base/StrengListe.h>
#include <geometry/CqZOLK_Calculation.h>
#include <geometry/CqZolk_DLL.h>
#include <platform/files.h>

#include "scratch_folder.h"

namespace {

std::vector<std::string> SplitLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else if (c != '\0') {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

void Adapter(const std::vector<std::string>& lines) {
  CqZolk_DLL adapter;
  StrengListe input(1), results(1), report(1);
  for (const std::string& l : lines) input.LeggTilStreng(l.c_str());
  adapter.InputLines(&input);
  adapter.ResultLines(&results);
  adapter.ReportLines(&report);
  char record[210];
  int end = 0;
  for (size_t k = 0; k <= lines.size(); ++k) adapter.OnZolkNrsi(record, &end);
  for (const std::string& l : lines) {
    // The engine sends at most 152 characters and a NUL.
    char buf[153];
    const size_t n = l.size() < 152 ? l.size() : 152;
    std::memcpy(buf, l.data(), n);
    buf[n] = '\0';
    adapter.OnZolkNwst(buf);
    adapter.OnZolkNwsr(buf);
  }
  int element = 0, kind = 0, message = 0;
  adapter.GetStatus(&element, &kind, &message);
}

void SideFile(const uint8_t* data, size_t size) {
  // The side file is found beside the table, by the table's name.
  static const std::string side = fuzzing::ScratchPath("fuzzseg.SEG");
  static const std::string table = fuzzing::ScratchPath("fuzzseg.TIT");
  if (!platform::ReplaceFileContents(side.c_str(),
                                     std::string(reinterpret_cast<const char*>(data), size), false))
    return;
  CqPolyLine alignment(1);
  for (int k = 0; k < 4; ++k) {
    auto* e = new CqPolyElement();
    e->ElementNummer(k + 1);
    alignment.AddElement(e);
  }
  CqZOLK_Calculation calc(&alignment);
  Filnavn name(table.c_str());
  calc.GetSegmentListeFraFil(&name, nullptr);
  calc.HuskSegmentListe(nullptr);
  calc.OpprettSegmentListe(nullptr);
  calc.LagZOLKInn(1, 1, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Adapter(SplitLines(data, size));
  SideFile(data, size);
  return 0;
}
