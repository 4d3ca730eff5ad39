// The help configuration lines (WikiCfg, language mapping, exceptions,
// defaults) and the version line from any bytes, registry values of any
// bytes read as text and as a number, and the checks on names, log texts,
// web addresses and placeholders: nothing may crash, read past a value or
// invent text; a name that passes leads nowhere outside its folder, a log
// text stays one line, and a value put into a built name is never expanded
// again.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <environment/TsEnPaths.h>
#include <environment/TsEnWinRegistry.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/registry.h>

#include "help_config.h"
#include "text_helpers.h"
#include "version_line.h"

using platform::Hive;
using platform::Registry;

namespace {

constexpr char kKey[] = "Fuzz";
constexpr size_t kValueBytes = 16;
constexpr char kKernelKey[] = "SOFTWARE\\Ortheon\\Tessmar\\18.10\\Kernel Services";
// The configuration and the language code read like a placeholder, so that
// a name built with them shows whether a value is expanded again.
constexpr char kPlaceholderValue[] = "<TEMP>";
// Names built per input: each reads the registry's file.
constexpr size_t kBuiltNames = 8;

// The registry, the state and the data folders of the run, in a folder of
// its own below the temporary folder (the scratch folder, removed at exit),
// with a name that no text holds by chance.
const std::string& Folder() {
  static const std::string* folder = [] {
    std::string tmpl = platform::TempFolder() + "/tessmar-fuzz-env-XXXXXX";
    if (!mkdtemp(tmpl.data())) __builtin_trap();
    auto* f = new std::string(tmpl);
    for (const char* variable : {"TESSMAR_REGISTRY_DIR", "XDG_STATE_HOME", "XDG_DATA_HOME"})
      setenv(variable, f->c_str(), 1);
    platform::SetMessageBoxHandler([](const char*, const char*, unsigned) { return 0; });
    Registry::SetString(Hive::CurrentUser, kKernelKey, "Current Config", kPlaceholderValue);
    Registry::SetString(Hive::CurrentUser, kKernelKey, "Language", kPlaceholderValue);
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

// A name that passes, joined to a folder as every name reaches the system
// ("\\" a separator), names that folder or one entry of it.
void CheckName(const std::string& name) {
  if (!environment::CheckSingleName(name, "fuzzed name")) return;
  if (std::any_of(name.begin(), name.end(), environment::IsControlCharacter)) __builtin_trap();
  std::string joined = "/base/" + name;
  std::replace(joined.begin(), joined.end(), '\\', '/');
  const std::filesystem::path inside =
      std::filesystem::path(joined).lexically_normal().lexically_relative("/base");
  if (inside.empty() || *inside.begin() == ".." || std::distance(inside.begin(), inside.end()) > 1)
    __builtin_trap();
}

// Every control character becomes a blank; nothing else changes.
void CheckOneLine(const std::string& text) {
  const std::string line = environment::OneLine(text);
  if (line.size() != text.size()) __builtin_trap();
  for (size_t i = 0; i < line.size(); ++i)
    if (environment::IsControlCharacter(line[i]) ||
        (line[i] != text[i] && !environment::IsControlCharacter(text[i])))
      __builtin_trap();
}

void CheckWebAddress(const std::string& address) {
  if (!environment::IsWebAddress(address)) return;
  const std::string upper = environment::UpperCase(address);
  if (upper.rfind("HTTP://", 0) != 0 && upper.rfind("HTTPS://", 0) != 0) __builtin_trap();
  if (address.find_first_of(" \"'") != std::string::npos ||
      std::any_of(address.begin(), address.end(), environment::IsControlCharacter))
    __builtin_trap();
}

// The configuration and the language code are "<TEMP>": the temporary folder
// comes only from a "<TEMP>" that the text itself holds, or from a text that
// names the run's folder (in any case: names are matched so).
void CheckBuiltName(const std::string& text, int flags) {
  static const std::string temp = TsEnGetTempPath();
  static const std::string runFolderUpper =
      environment::UpperCase(std::filesystem::path(Folder()).filename().string());
  const std::string built = TsEnBuildFilename(text, 0, flags);
  const std::string textUpper = environment::UpperCase(text);
  if (textUpper.find(kPlaceholderValue) == std::string::npos &&
      textUpper.find(runFolderUpper) == std::string::npos && built.find(temp) != std::string::npos)
    __builtin_trap();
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
    CheckName(line);
    CheckOneLine(line);
    CheckWebAddress(line);
  }
  for (size_t i = 0; i < lines.size() && i < kBuiltNames; ++i)
    CheckBuiltName(lines[i], static_cast<int>(i % 4));
  environment::WikiLanguageOfMapping(lines, key);
  const environment::DomainException exception = environment::ExceptionOfDomain(lines, key, key);
  if (exception.chm && !exception.language.empty()) __builtin_trap();
  environment::DefaultChmNameOf(lines, key);

  // Registry writes go to a file: only short inputs make a value, so that
  // the fuzzer spends most of its time on the line readers.
  if (size <= kValueBytes) CheckRegistryValue(std::vector<unsigned char>(data, data + size));
  return 0;
}
