#include <environment/TsEnWinRegistry.h>

#include <cstring>
#include <vector>

#include "registry_keys.h"
#include "text_helpers.h"

using platform::Hive;
using platform::Registry;
using platform::RegType;

namespace {

// A DWORD's bytes as the registry holds them: little-endian.
constexpr std::size_t kDwordBytes = 4;

// The bytes a value holds, as a reader of its raw data sees them: a text
// with its terminating zero, a DWORD as four little-endian bytes.
bool ValueBytes(Hive hive, const std::string& key, const std::string& name,
                std::vector<unsigned char>* bytes) {
  bytes->clear();
  switch (Registry::TypeOf(hive, key, name)) {
    case RegType::String: {
      std::string text;
      if (!Registry::GetString(hive, key, name, text)) return false;
      bytes->assign(text.begin(), text.end());
      bytes->push_back(0);
      return true;
    }
    case RegType::Dword: {
      uint32_t number = 0;
      if (!Registry::GetDword(hive, key, name, number)) return false;
      for (std::size_t i = 0; i < kDwordBytes; ++i)
        bytes->push_back(static_cast<unsigned char>(number >> (8 * i)));
      return true;
    }
    case RegType::Binary:
      return Registry::GetBinary(hive, key, name, *bytes);
    case RegType::None:
      break;
  }
  return false;
}

}  // namespace

struct TsEnWinRegistry::State {
  bool open = false;
  Hive hive = Hive::CurrentUser;
  std::string openKey;      // the key the object reads and writes
  std::string createdPath;  // the path of the last key made by Create
  // Closing cannot fail in the file-backed registry.
  void Close() {
    open = false;
    openKey.clear();
    createdPath.clear();
  }
};

TsEnWinRegistry::TsEnWinRegistry() : state_(new State) {}

TsEnWinRegistry::TsEnWinRegistry(const TsEnWinRegistry&) : state_(new State) {}

TsEnWinRegistry& TsEnWinRegistry::operator=(const TsEnWinRegistry& other) {
  if (this != &other) state_->Close();
  return *this;
}

TsEnWinRegistry::~TsEnWinRegistry() { delete state_; }

bool TsEnWinRegistry::OpenKey(Hive root, std::string path, bool create) {
  if (Registry::KeyExists(root, path)) {
    // The path of the last created key stays as it was.
    state_->open = true;
    state_->hive = root;
    state_->openKey = path;
    return true;
  }
  if (!create || !Create(root, path)) return false;
  return OpenKey(root, path, false);
}

bool TsEnWinRegistry::Create(Hive root, std::string path) {
  if (path == state_->createdPath) return true;
  state_->Close();
  if (!Registry::CreateKey(root, path)) return false;
  state_->open = true;
  state_->hive = root;
  state_->openKey = path;
  state_->createdPath = path;
  return true;
}

bool TsEnWinRegistry::ReadString(std::string name, std::string& text) {
  if (!state_->open) return false;
  std::vector<unsigned char> bytes;
  if (!ValueBytes(state_->hive, state_->openKey, name, &bytes)) return false;
  // A value that is not text gives its bytes up to the first zero, never
  // more than it holds.
  std::size_t length = 0;
  while (length < bytes.size() && bytes[length] != 0) ++length;
  text.assign(reinterpret_cast<const char*>(bytes.data()), length);
  return true;
}

bool TsEnWinRegistry::ReadLong(std::string name, int32_t& value) {
  if (!state_->open) return false;
  std::vector<unsigned char> bytes;
  if (!ValueBytes(state_->hive, state_->openKey, name, &bytes)) return false;
  if (bytes.size() > kDwordBytes) return false;
  // As the registry's reader: the bytes it holds land in the first bytes of
  // the output (on a little-endian machine, as on the original platform).
  uint32_t number = static_cast<uint32_t>(value);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    number &= ~(0xFFu << (8 * i));
    number |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  }
  value = static_cast<int32_t>(number);
  return true;
}

bool TsEnWinRegistry::WriteString(std::string name, std::string text) {
  if (!state_->open) return false;
  // The stored text ends at its first zero, as a registry text does.
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return Registry::SetString(state_->hive, state_->openKey, name, text);
}

bool TsEnWinRegistry::WriteLong(std::string name, int32_t value) {
  if (!state_->open) return false;
  return Registry::SetDword(state_->hive, state_->openKey, name, static_cast<uint32_t>(value));
}

bool TsEnQRMConnect() {
  TsEnWinRegistry registry;
  int32_t value = 0;
  return registry.OpenKey(Hive::CurrentUser, environment::kVersionSwitchKey, false) &&
         registry.ReadLong(environment::kVersionSwitchValue, value) && value == 1;
}

std::string TsEnGetCurrentVersionNumber() {
  return TsEnQRMConnect() ? environment::kSwitchedVersion : environment::kDefaultVersion;
}

std::string TsEnGetRegistryKey() {
  return std::string(environment::kProductKey) + "\\" + TsEnGetCurrentVersionNumber();
}

std::string TsEnBuildRegKey(std::string subkey) { return TsEnGetRegistryKey() + "\\" + subkey; }

std::string TsEnGetRegKeyKernelServices() {
  return TsEnBuildRegKey(environment::kKernelServicesSubkey);
}

int TsEnGetCurrentVersionNumberMajor() {
  return environment::LeadingNumber(TsEnGetCurrentVersionNumber());
}

int TsEnGetCurrentVersionNumberMinor() {
  const std::string version = TsEnGetCurrentVersionNumber();
  const std::size_t point = version.find('.');
  return point == std::string::npos ? 0 : environment::LeadingNumber(version.substr(point + 1));
}

namespace environment {

bool ReadKernelServicesString(Hive root, const std::string& name, std::string* text) {
  TsEnWinRegistry registry;
  return registry.OpenKey(root, TsEnGetRegKeyKernelServices(), false) &&
         registry.ReadString(name, *text);
}

bool ReadKernelServicesLong(const std::string& name, int32_t* value) {
  TsEnWinRegistry registry;
  return registry.OpenKey(Hive::CurrentUser, TsEnGetRegKeyKernelServices(), false) &&
         registry.ReadLong(name, *value);
}

}  // namespace environment
