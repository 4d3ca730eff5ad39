// Fuzz target for the text-driven opens: a directory file and the texts and
// numbers of bf2sdi and bftxdi, all from the input, in the scratch folder.
// Names and directory lines are made so that nothing is made outside the
// folder's "opens" (text_open_name.h), which is emptied after each input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <keyedfile/TromakUnits.h>

#include "fuzz_folder.h"
#include "text_open_name.h"

namespace {

const std::string& Folder() {
  static const std::string& folder = []() -> const std::string& {
    const std::string& f = fuzzkeyed::QuietFolder(1);
    if (!fuzzkeyed::NamesStayWhole(fuzzkeyed::WorkFolder(f))) {
      std::fprintf(stderr, "fuzz_text_open: the opens would cut names inside %s\n", f.c_str());
      std::abort();
    }
    setenv("TESSMAR_PEVRIK_FOLDER", (f + "/config").c_str(), 1);
    std::filesystem::create_directories(f + "/config");
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = Folder();
  if (size < 8) return 0;
  const bool useBftxdi = data[0] & 1;
  int32_t type = data[1] % 4, kind = data[2] % 4, search = static_cast<int8_t>(data[3]) % 5;
  int32_t mode = data[4] % 5, access = data[5] % 3;
  const size_t nameLength = std::min<size_t>(data[6], size - 8);
  const std::string work = fuzzkeyed::WorkFolder(folder);
  // An existing folder among the names tried.
  std::filesystem::create_directories(work + "sub");
  const fuzzkeyed::OpenName name = fuzzkeyed::MakeOpenName(
      work, fuzzkeyed::WithoutSeparators(data + 8, nameLength), static_cast<int8_t>(data[7]));
  const std::string directory = fuzzkeyed::DirectoryText(
      work, fuzzkeyed::WithoutSeparators(data + 8 + nameLength, size - 8 - nameLength));
  {
    std::FILE* f = std::fopen((folder + "/config/PEVRIK.DIR").c_str(), "wb");
    if (f) {
      std::fwrite(directory.data(), 1, directory.size(), f);
      std::fclose(f);
    }
  }
  std::string buffer = name.text;
  buffer.resize(name.text.size() + 4, '\0');
  int32_t unit = 40, status = 0;
  const int32_t length = name.length;
  if (useBftxdi) {
    bftxdi(&unit, "FUZZ_UNSET_VARIABLE", 19, buffer.data(), length, &kind, &access, &search, &mode,
           "DENYNO", 6, &status);
  } else {
    bf2sdi(&unit, buffer.data(), length, &type, &kind, &search, &mode, "", 0, &status);
  }
  int32_t all = -1;
  bclodi(&all);
  std::error_code ec;
  std::filesystem::remove_all(fuzzkeyed::OpensFolder(folder), ec);
  return 0;
}
