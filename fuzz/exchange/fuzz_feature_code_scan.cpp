// Fuzz target for the feature-code scan of a survey file: the first byte
// picks a KOF or a MIC file, the rest is its contents. Lines of any length,
// control bytes, missing line ends and numbers out of range must end in a
// list of codes; every code is offered once.
#include <cstddef>
#include <cstdint>
#include <string>

#include <base/DT_IntListe.h>
#include <platform/cfile.h>
#include <platform/files.h>

#include "../../exchange/src/FeatureCodes.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string kof = fuzzing::ScratchPath("codes.kof");
  static const std::string mic = fuzzing::ScratchPath("codes.mic");
  if (size == 0) return 0;
  const std::string& path = (data[0] & 1) ? mic : kof;
  const std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!platform::ReplaceFileContents(path.c_str(), contents, false)) return 0;
  CFile file;
  if (!file.Open(path.c_str(), CFile::modeRead)) return 0;
  CArchive ar(&file, CArchive::load);
  DT_IntListe unplaced(1), centre(1), left(1), right(1), known(1);
  known.LeggTil(new DT_Int(5));
  railex::ScanFileFeatureCodes(&ar, &unplaced, &centre, &left, &right, &known, &known, &known);
  DT_IntListe unknown(1);
  railex::CollectUnknownFeatureCodes(&ar, &unknown, &known, &known, &known);
  if (unknown.Antall() != unplaced.Antall()) __builtin_trap();
  return 0;
}
