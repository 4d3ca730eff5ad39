#pragma once
// Loadable modules over dlopen (RTLD_NOW | RTLD_LOCAL), dlsym and dlclose.
#include <string>

#include <platform/export.h>

namespace platform {

using ModuleHandle = void*;
// The platform's suffix of a loadable module: ".so".
PLATFORM_API const char* ModuleSuffix();
// NULL when the module cannot be loaded; LastModuleError tells why.
PLATFORM_API ModuleHandle LoadModule(const char* path);
PLATFORM_API void* ModuleSymbol(ModuleHandle module, const char* name);
PLATFORM_API bool FreeModule(ModuleHandle module);
PLATFORM_API std::string LastModuleError();
// The folder, with its final "/", of the loaded file (library or program)
// that holds address: a library finds files installed beside itself this
// way. "" when the address lies in no loaded file.
PLATFORM_API std::string ModuleFolderOf(const void* address);

}  // namespace platform
