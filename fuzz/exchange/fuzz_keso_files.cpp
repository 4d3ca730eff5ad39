// Fuzz target for the KESO readers: the first byte picks the reader (TDT,
// HDT, UDT or GTD, the GTD with and without the height correction), the
// rest is the file. Any bytes must read without a fault, and the elements a
// TDT file gives must write again as a TDT file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <base/DT_Nodeliste.h>
#include <exchange/Keso.h>
#include <exchange/TrackDocument.h>
#include <geometry/CqPolyLine.h>
#include <platform/cfile.h>
#include <platform/files.h>

#include "fuzz_input_file.h"
#include <survey/TierTabElementSporop.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz_exchange::ScratchFile("keso");
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (!fuzz_exchange::WriteInput(path, bytes)) return 0;
  KesoFileHeader header;
  switch (data[0] % 5) {
    case 0: {
      TrackDocument doc;
      railex::ReadKesoTDT(&header, &doc.ResultAlignment, path.c_str());
      // A file of its own beside the input, removed before and after, so
      // that the writer never asks before replacing one.
      static const std::string written = path + ".tdt";
      platform::RemoveFile(written.c_str());
      railex::WriteKesoTDT(&header, &doc, written.c_str());
      platform::RemoveFile(written.c_str());
      break;
    }
    case 1: {
      DT_Nodeliste points;
      railex::ReadKesoHDT(&header, &points, path.c_str());
      break;
    }
    case 2: {
      TrackDocument doc;
      for (int i = 0; i < 3; ++i) {
        auto* e = new TierTabElementSporop();
        const DT_Double a(i * 100.0), b(i * 100.0 + 100.0);
        e->StartSTA(&a);
        e->EndSTA(&b);
        doc.ResultAlignment.AddElement(e);
      }
      railex::ReadKesoUDT(&header, &doc, path.c_str());
      break;
    }
    default: {
      CFile file;
      if (!file.Open(path.c_str(), CFile::modeRead)) return 0;
      DT_Nodeliste points;
      railex::ReadKesoGTD(&header, &file, &points, data[0] % 5 == 3 ? 0 : 1);
      break;
    }
  }
  return 0;
}
