// Fuzz target for the point-file loads of Serialize: the first byte picks
// KOF, PXY, MIC or GPS (its value modulo 4) and whether the feature-code
// selection is cancelled (its bit 2), the rest is the file. The selection is
// scripted (codes 1 left, 2 right, 3 centre), every load is completed to a
// centre line, and the lists are emptied after each input. Any bytes must
// load without a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include <base/DT_IntListe.h>
#include <exchange/Railex.h>
#include <platform/cfile.h>

#include "FeatureCodes.h"
#include "fuzz_input_file.h"

namespace {

constexpr int kTypes[] = {railex::kFileKof, railex::kFilePxy, railex::kFileMic, railex::kFileGps};

constexpr uint8_t kCancelBit = 4;
bool g_cancel = false;

railex::FeatureCodeDialogAnswer PlaceCodes(railex::FeatureCodeDialogRequest& r) {
  if (r.left != nullptr) r.left->LeggTil(new DT_Int(1));
  if (r.right != nullptr) r.right->LeggTil(new DT_Int(2));
  if (r.centre != nullptr) r.centre->LeggTil(new DT_Int(3));
  railex::FeatureCodeDialogAnswer answer;
  answer.ok = !g_cancel;
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (railex::SetFeatureCodeDialog(PlaceCodes), true);
  (void)installed;
  const std::string& path = fuzz_exchange::ScratchFile("points");
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (!fuzz_exchange::WriteInput(path, bytes)) return 0;
  CFile file;
  if (!file.Open(path.c_str(), CFile::modeRead)) return 0;
  CArchive ar(&file, CArchive::load);
  g_cancel = (data[0] & kCancelBit) != 0;
  constexpr unsigned char kShowDialog = 1;
  Serialize(&ar, nullptr, kTypes[data[0] % 4], 0, kShowDialog, 0);
  railex_ClearCoordinateLists();
  railex_ClearFeatureCodesLists();
  return 0;
}
