#pragma once
// Registry access and the product version. Every product setting lives below
// the version key, "SOFTWARE\Ortheon\Tessmar\18.10", or "...\19.01" when the
// version switch (the DWORD "QRMConnect" of "SOFTWARE\Ortheon\Tessmar\QRMConnect"
// under the current user) is 1. The switch is read anew at every call, so
// every key path, version text and version-dependent folder follows the
// registry at the moment of the call.
#include <cstdint>
#include <string>

#include <environment/environment_export.h>
#include <platform/registry.h>

// One registry key held open for reading and writing values. Each library
// function that touches a setting makes its own object and lets it go before
// returning; the host may use the class the same way.
class ENVIRONMENT_API TsEnWinRegistry {
 public:
  // A closed object: no key, no path.
  TsEnWinRegistry();
  // A copy starts closed with an empty path, so that no two objects ever
  // share one key or one state.
  TsEnWinRegistry(const TsEnWinRegistry& other);
  // Closes this object's key and leaves it closed with an empty path.
  TsEnWinRegistry& operator=(const TsEnWinRegistry& other);
  virtual ~TsEnWinRegistry();

  // Opens an existing key; with create, makes it first when it is missing.
  bool OpenKey(platform::Hive root, std::string path, bool create);
  // Creates (or opens) the key. On the path of the last key created through
  // this object it answers true at once and touches nothing.
  bool Create(platform::Hive root, std::string path);
  // The value as text, whatever its type: its bytes up to the first zero.
  // A missing value (or no open key) gives false and leaves text unchanged.
  bool ReadString(std::string name, std::string& text);
  // The value's bytes (at most 4) into value; false on a closed object, a
  // missing value or a longer one.
  bool ReadLong(std::string name, int32_t& value);
  bool WriteString(std::string name, std::string text);
  bool WriteLong(std::string name, int32_t value);

 private:
  struct State;
  State* state_;
};

// The version switch: true only when "QRMConnect" reads exactly 1.
ENVIRONMENT_API bool TsEnQRMConnect();
// The version key: "SOFTWARE\Ortheon\Tessmar\19.01" or "...\18.10".
ENVIRONMENT_API std::string TsEnGetRegistryKey();
// The version key followed by "\Kernel Services".
ENVIRONMENT_API std::string TsEnGetRegKeyKernelServices();
// The version key, a backslash and subkey.
ENVIRONMENT_API std::string TsEnBuildRegKey(std::string subkey);
// "19.01" or "18.10", and its two numbers.
ENVIRONMENT_API std::string TsEnGetCurrentVersionNumber();
ENVIRONMENT_API int TsEnGetCurrentVersionNumberMajor();
ENVIRONMENT_API int TsEnGetCurrentVersionNumberMinor();
