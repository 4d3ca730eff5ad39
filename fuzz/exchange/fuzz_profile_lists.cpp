// Fuzz target for the profile texts of the feature-code lists: the input is
// stored as the profile entry and read back as integer codes and as code
// texts. Any bytes, empty items and numbers out of range must give lists
// without empty items.
#include <cstddef>
#include <cstdint>
#include <string>

#include <base/DT_IntListe.h>
#include <base/StrengListe.h>
#include <exchange/Railex.h>
#include <platform/appprofile.h>

#include "../../exchange/src/FeatureCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The registry is the scratch folder's, never the user's.
  static const bool ready = [] {
    platform::SetCurrentApplication("Software\\Fuzz\\Host");
    return true;
  }();
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!platform::CurrentApplication()->WriteProfileString("Settings", "Codes", text.c_str()))
    return 0;
  DT_IntListe codes(1);
  IntListeFromRegistry(&codes, "Settings", "Codes");
  StrengListe texts(1);
  railex::StrengListeFromRegistry(&texts, "Settings", "Codes");
  if (codes.Antall() != texts.Antall()) __builtin_trap();
  for (HovedObjekt* h = texts.AktiverForste(); h != nullptr; h = texts.AktiverNeste())
    if (static_cast<Streng*>(h)->GetLength() == 0) __builtin_trap();
  // What was read goes back as it would after a selection.
  IntListeToRegistry(&codes, "Settings", "Codes");
  railex::StrengListeToRegistry(&texts, "Settings", "Texts");
  return 0;
}
