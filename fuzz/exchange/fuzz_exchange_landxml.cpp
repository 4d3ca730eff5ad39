// Bytes as a LandXML file through both imports: the alignment import with
// its profiles and cant, and the point import. The names the readers look
// for come from a dictionary beside this file, used unless the run names
// another.
#include <base/DT_Nodeliste.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPointList.h>
#include <survey/TraceDebug.h>

#include "LandXmlImEx.h"
#include "fuzz_input_file.h"

namespace {
std::vector<std::string> g_arguments;
std::vector<char*> g_argv;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  platform::SetMessageBoxHandler([](const char*, const char*, unsigned) { return platform::IDOK; });
  TraceDebugSwitch(0);
  bool hasDictionary = false;
  for (int i = 0; i < *argc; ++i) {
    g_arguments.emplace_back((*argv)[i]);
    if (std::strncmp((*argv)[i], "-dict=", 6) == 0) hasDictionary = true;
  }
  if (!hasDictionary) {
    g_arguments.insert(g_arguments.begin() + 1, std::string("-dict=") + LANDXML_FUZZ_DICTIONARY);
    for (std::string& a : g_arguments) g_argv.push_back(a.data());
    g_argv.push_back(nullptr);
    *argc = static_cast<int>(g_arguments.size());
    *argv = g_argv.data();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string& path = fuzz_exchange::ScratchFile("landxml");
  if (!fuzz_exchange::WriteInput(path, bytes)) return 0;
  {
    CqSporopElementList horizontal(1);
    DT_Nodeliste vertical(1);
    LandXmlImEx document;
    document.ImportLandXmlAlignment(path.c_str(), &horizontal, &vertical);
  }
  {
    CqSporopPointList points(1);
    LandXmlImEx document;
    document.ImportLandXmlPoints(path.c_str(), &points);
  }
  return 0;
}
