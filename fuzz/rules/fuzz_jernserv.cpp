// Reads arbitrary bytes as the requirement file: every requirement type
// from the library's own file name, and a custom section of the same file
// as a custom requirement file; then the report of what was read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <normcheck/CqRailReqServerBase.h>
#include <platform/msgbox.h>

#include "scratch_folder.h"

namespace {

// The requirement files' folder: the scratch folder itself.
const std::string& Folder() {
  static const std::string& folder = []() -> const std::string& {
    ::setenv("TESSMAR_JERNSERV_DIR", fuzzing::ScratchFolder().c_str(), 1);
    platform::SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    return fuzzing::ScratchFolder();
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/JERNSERV.INI";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  CqRailReqServerBase server;
  for (int type : {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) server.ReadRequirements(type);
  server.SetFileAndSection(path.c_str(), "Custom");
  server.ReadRequirements(CqRailReqServerBase::kCustomType);
  Streng report((Folder() + "/REPORT.TXT").c_str());
  server.Write(&report);
  return 0;
}
