// The help configuration lines (WikiCfg, language mapping, exceptions,
// defaults) and the version line from any bytes, and registry values of any
// bytes read as text and as a number: nothing may crash, read past a value
// or invent text.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <environment/TsEnWinRegistry.h>
#include <platform/files.h>
#include <platform/registry.h>

#include "help_config.h"
#include "text_helpers.h"
#include "version_line.h"

using platform::Hive;
using platform::Registry;

namespace {

constexpr char kKey[] = "Fuzz";
constexpr size_t kValueBytes = 16;

// Never destroyed, so that the clean-up at exit can still name it.
const std::string& Folder() {
  static const std::string* folder = [] {
    std::string tmpl = platform::TempFolder() + "/tessmar-fuzz-env-XXXXXX";
    const char* made = mkdtemp(tmpl.data());
    auto* f = new std::string(made ? made : "/tmp");
    setenv("TESSMAR_REGISTRY_DIR", f->c_str(), 1);
    std::atexit([] {
      const std::string& dir = Folder();
      unlink((dir + "/HKEY_CURRENT_USER.txt").c_str());
      unlink((dir + "/HKEY_CURRENT_USER.txt.lock").c_str());
      rmdir(dir.c_str());
    });
    return f;
  }();
  return *folder;
}

void CheckRegistryValue(const std::vector<unsigned char>& bytes) {
  if (!Registry::SetBinary(Hive::CurrentUser, kKey, "Value", bytes)) return;
  TsEnWinRegistry registry;
  if (!registry.OpenKey(Hive::CurrentUser, kKey, false)) __builtin_trap();
  std::string text = "unchanged";
  if (!registry.ReadString("Value", text)) __builtin_trap();
  // The bytes up to the first zero, never more than the value holds.
  if (text.size() > bytes.size() || text.find('\0') != std::string::npos) __builtin_trap();
  for (size_t i = 0; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) != bytes[i]) __builtin_trap();
  int32_t number = 0;
  if (registry.ReadLong("Value", number) != (bytes.size() <= 4)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)Folder();
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    lines.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  // The first line names what the others are asked for: a topic, a code.
  const std::string key = environment::UpperCase(lines.front());
  const int topic = environment::LeadingNumber(lines.front());

  for (const std::string& line : lines) {
    std::string page;
    int chmTopic = 0;
    std::string chmName;
    environment::WikiPageOfTopic(line, topic, &page);
    environment::WikiPageOfChmTopic(line, topic, key, &page);
    if (environment::ChmTopicOfWikiTopic(line, topic, &chmTopic, &chmName) && chmName.empty())
      __builtin_trap();
    if (environment::CleanConfigLine(line, true).find_first_of(" \t\r\n/") != std::string::npos)
      __builtin_trap();
    const environment::VersionNumbers numbers = environment::ParseVersionLine(line);
    if (numbers.featurePack < -256 || numbers.featurePack > 256 || numbers.update < -256 ||
        numbers.update > 256)
      __builtin_trap();
  }
  environment::WikiLanguageOfMapping(lines, key);
  const environment::DomainException exception = environment::ExceptionOfDomain(lines, key, key);
  if (exception.chm && !exception.language.empty()) __builtin_trap();
  environment::DefaultChmNameOf(lines, key);

  // Registry writes go to a file: only short inputs make a value, so that
  // the fuzzer spends most of its time on the line readers.
  if (size <= kValueBytes) CheckRegistryValue(std::vector<unsigned char>(data, data + size));
  return 0;
}
