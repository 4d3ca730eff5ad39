#pragma once
// The registry: a store kept in files, one per hive, under the folder named
// by TESSMAR_REGISTRY_DIR (default $XDG_CONFIG_HOME/tessmar/registry). Keys
// and value names are compared without regard to case; values are typed;
// every change is written atomically.
#include <cstdint>
#include <string>
#include <vector>

#include <platform/export.h>

namespace platform {

enum class Hive { CurrentUser, LocalMachine, ClassesRoot, Users };
enum class RegType { None, String, Dword, Binary };

class PLATFORM_API Registry {
 public:
  // key: backslash-separated path below the hive, e.g. "Software\\Ortheon\\Tessmar".
  static bool SetString(Hive hive, const std::string& key, const std::string& name,
                        const std::string& value);
  static bool SetDword(Hive hive, const std::string& key, const std::string& name, uint32_t value);
  static bool SetBinary(Hive hive, const std::string& key, const std::string& name,
                        const std::vector<unsigned char>& value);
  static bool GetString(Hive hive, const std::string& key, const std::string& name,
                        std::string& value);
  static bool GetDword(Hive hive, const std::string& key, const std::string& name, uint32_t& value);
  static bool GetBinary(Hive hive, const std::string& key, const std::string& name,
                        std::vector<unsigned char>& value);
  static RegType TypeOf(Hive hive, const std::string& key, const std::string& name);
  static bool KeyExists(Hive hive, const std::string& key);
  static bool CreateKey(Hive hive, const std::string& key);
  static bool DeleteValue(Hive hive, const std::string& key, const std::string& name);
  static bool DeleteKey(Hive hive, const std::string& key);  // with its subkeys
  static std::vector<std::string> SubKeys(Hive hive, const std::string& key);
  static std::vector<std::string> ValueNames(Hive hive, const std::string& key);
  // The folder in use (from the environment at each call).
  static std::string Folder();
};

}  // namespace platform
