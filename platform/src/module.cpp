#include <platform/module.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <platform/files.h>

namespace platform {

namespace {

thread_local std::string g_lastError;

// Writable by someone other than its owner: by others, or by a group other
// than our own primary group (with per-user groups and umask 002, our own
// files are group-writable, and that group is only us).
bool OthersCanWrite(const struct stat& st) {
  if (st.st_mode & S_IWOTH) return true;
  return (st.st_mode & S_IWGRP) && st.st_gid != getegid();
}

// Code is loaded only from a file and a folder that no other user can
// change: owned by us or by root and writable by no one else (a sticky
// folder such as /tmp is fine for the folder, as long as the file is ours).
bool SafeToLoad(const std::string& path, std::string& why) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    why = "cannot load module " + path + ": no such file";
    return false;
  }
  const uid_t me = geteuid();
  if ((st.st_uid != me && st.st_uid != 0) || OthersCanWrite(st)) {
    why = "refusing to load module " + path + ": the file can be changed by another user";
    return false;
  }
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  struct stat ds;
  if (stat(dir.c_str(), &ds) != 0) {
    why = "cannot load module " + path + ": no such folder";
    return false;
  }
  if ((ds.st_uid != me && ds.st_uid != 0) || (OthersCanWrite(ds) && !(ds.st_mode & S_ISVTX))) {
    why = "refusing to load module " + path + ": its folder can be changed by another user";
    return false;
  }
  return true;
}

}  // namespace

const char* ModuleSuffix() { return ".so"; }

ModuleHandle LoadModule(const char* path) {
  if (!path || !*path) {
    g_lastError = "no module name given";
    return nullptr;
  }
  std::string native = NativePath(path);
  // A name with a folder is checked before anything of it runs; a bare name
  // is left to the dynamic loader's own (system) search.
  if (native.find('/') != std::string::npos) {
    std::string why;
    if (!SafeToLoad(native, why)) {
      g_lastError = why;
      return nullptr;
    }
  }
  dlerror();
  void* h = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    g_lastError = e ? e : ("cannot load module " + native);
  }
  return h;
}

void* ModuleSymbol(ModuleHandle module, const char* name) {
  if (!module || !name) {
    g_lastError = "no module or no symbol name given";
    return nullptr;
  }
  dlerror();
  void* s = dlsym(module, name);
  if (!s) {
    const char* e = dlerror();
    g_lastError = e ? e : (std::string("symbol ") + name + " is NULL");
  }
  return s;
}

bool FreeModule(ModuleHandle module) {
  if (!module) return false;
  if (dlclose(module) != 0) {
    const char* e = dlerror();
    g_lastError = e ? e : "cannot unload module";
    return false;
  }
  return true;
}

std::string LastModuleError() { return g_lastError; }

std::string ModuleFolderOf(const void* address) {
  Dl_info info{};
  if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
    return std::string();
  std::string file = info.dli_fname;
  // The program itself can come back as a bare name: the loader found it
  // through the search path, so its real place is asked of the process.
  if (file.find('/') == std::string::npos) {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    file.assign(buf, static_cast<std::size_t>(n));
  }
  return file.substr(0, file.rfind('/') + 1);
}

}  // namespace platform
