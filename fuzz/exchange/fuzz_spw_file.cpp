// Fuzz target for the project file reader: the input is read as a project
// file (first segment, last segment, and the undo that steps back and
// rewrites the file) and as the document's own line list. Any bytes must
// read without a fault, and what was read must write again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <exchange/SpwFile.h>
#include <exchange/TrackDocument.h>
#include <platform/files.h>

#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz_exchange::ScratchFile("project");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!fuzz_exchange::WriteInput(path, bytes)) return 0;
  CqSPW_File file(path.c_str());
  TrackDocument doc;
  doc.ZolkCalculation.RefTiTab(&doc.InputAlignment);
  file.Read(&doc, false, false, true);
  file.Read(&doc, true, true, true);
  file.Read(&doc, true, false, true);  // undo: rewrites the file

  // The same text as the document's own lines.
  TrackDocument image;
  image.ZolkCalculation.RefTiTab(&image.InputAlignment);
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    image.SpwImage.LeggTilStreng(bytes.substr(start, end - start).c_str());
    start = end + 1;
  }
  // A marker after the text, so that the undo has a segment to remove.
  image.SpwImage.LeggTilStreng("@@DATA_SEGMENT_");
  file.Read(&image, true, false, false);
  file.Read(&image, false, false, false);
  file.Write(&image, true, false);
  return 0;
}
