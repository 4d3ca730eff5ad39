/*
 * Checks the module loader from end to end: loading a built test shared object, resolving and
 * calling its exported functions, and freeing it. It also checks that each failure leaves a
 * readable reason in LastModuleError. The loader must refuse a module file or folder that another
 * user or group can rewrite, and must find a Windows-style path regardless of case. The last test
 * maps a function address back to the folder of the module that holds it.
 */
#include <platform/module.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <platform/files.h>
#include <testsupport/tempdir.h>

namespace {

using platform::FreeModule;
using platform::LastModuleError;
using platform::LoadModule;
using platform::ModuleSymbol;

using IntFn = int (*)();

TEST(Module, LoadCallAndFree) {
  EXPECT_STREQ(platform::ModuleSuffix(), ".so");
  platform::ModuleHandle m = LoadModule(PLATFORM_TESTMODULE_PATH);
  ASSERT_NE(m, nullptr) << LastModuleError();
  auto answer = reinterpret_cast<IntFn>(ModuleSymbol(m, "testmodule_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  auto next = reinterpret_cast<IntFn>(ModuleSymbol(m, "testmodule_next"));
  ASSERT_NE(next, nullptr);
  // testmodule_next keeps a counter inside the loaded module, so two calls give 1 and then 2 while
  // the handle stays loaded.
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(next(), 2);

  EXPECT_EQ(ModuleSymbol(m, "no_such_symbol"), nullptr);
  // A failed lookup leaves an error text that names the symbol that was asked for.
  EXPECT_NE(LastModuleError().find("no_such_symbol"), std::string::npos);
  EXPECT_EQ(ModuleSymbol(m, nullptr), nullptr);
  EXPECT_EQ(ModuleSymbol(nullptr, "testmodule_answer"), nullptr);
  EXPECT_TRUE(FreeModule(m));
  // Freeing a null handle reports failure instead of succeeding silently.
  EXPECT_FALSE(FreeModule(nullptr));
}

TEST(Module, FailuresSayWhy) {
  EXPECT_EQ(LoadModule(nullptr), nullptr);
  EXPECT_EQ(LoadModule(""), nullptr);
  testsupport::TempDir dir;
  const std::string missing = dir.File("missing.so");
  EXPECT_EQ(LoadModule(missing.c_str()), nullptr);
  EXPECT_NE(LastModuleError().find("missing.so"), std::string::npos);

  // Not a shared object at all.
  const std::string junk = dir.File("junk.so");
  FILE* f = platform::OpenFile(junk.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // These bytes are not a shared object, so the load fails after the file is found; the error text
  // must still be non-empty.
  std::fputs("not an ELF file", f);
  std::fclose(f);
  EXPECT_EQ(LoadModule(junk.c_str()), nullptr);
  EXPECT_FALSE(LastModuleError().empty());
}

TEST(Module, RefusesCodeOthersCanChange) {
  testsupport::TempDir dir;
  const std::string sub = dir.Path() + "/plugins";
  std::filesystem::create_directory(sub);
  const std::string copy = sub + "/Plugin.so";
  std::filesystem::copy_file(PLATFORM_TESTMODULE_PATH, copy);
  chmod(sub.c_str(), 0755);
  chmod(copy.c_str(), 0755);

  // Through a Windows-style name, found without regard to case.
  platform::ModuleHandle m = LoadModule((dir.Path() + "\\PLUGINS\\plugin.so").c_str());
  // Backslashes become folder separators, and "PLUGINS/plugin.so" matches "plugins/Plugin.so" on
  // disk.
  ASSERT_NE(m, nullptr) << LastModuleError();
  FreeModule(m);

  // 0757 lets others write the file itself, so the load is refused and the reason mentions another
  // user.
  chmod(copy.c_str(), 0757);
  EXPECT_EQ(LoadModule(copy.c_str()), nullptr);
  EXPECT_NE(LastModuleError().find("another user"), std::string::npos);
  chmod(copy.c_str(), 0755);
  // A folder that everyone can write lets others swap the file, so the refusal names the folder.
  chmod(sub.c_str(), 0777);
  EXPECT_EQ(LoadModule(copy.c_str()), nullptr);
  EXPECT_NE(LastModuleError().find("folder"), std::string::npos);
  chmod(sub.c_str(), 01777);  // sticky, like /tmp: others cannot replace our file
  m = LoadModule(copy.c_str());
  EXPECT_NE(m, nullptr) << LastModuleError();
  if (m) FreeModule(m);

  // Group-writable is fine for our own primary group (umask 002), not for
  // another group.
  chmod(sub.c_str(), 0755);
  chmod(copy.c_str(), 0775);
  m = LoadModule(copy.c_str());
  EXPECT_NE(m, nullptr) << LastModuleError();
  if (m) FreeModule(m);
  // chown to another group succeeds only if this user belongs to it, so the refusal is checked
  // only when the change took effect.
  if (chown(copy.c_str(), static_cast<uid_t>(-1), getegid() + 1) == 0) {
    EXPECT_EQ(LoadModule(copy.c_str()), nullptr);
  }
}

}  // namespace

TEST(Module, FolderOfAnAddress) {
  platform::ModuleHandle m = platform::LoadModule(PLATFORM_TESTMODULE_PATH);
  ASSERT_NE(m, nullptr);
  void* fn = platform::ModuleSymbol(m, "testmodule_answer");
  ASSERT_NE(fn, nullptr);
  const std::string path = PLATFORM_TESTMODULE_PATH;
  // The result keeps the trailing slash; for example "/x/lib/m.so" gives "/x/lib/".
  EXPECT_EQ(platform::ModuleFolderOf(fn), path.substr(0, path.rfind('/') + 1));
  EXPECT_TRUE(platform::FreeModule(m));
  // A null address belongs to no module and yields an empty string.
  EXPECT_EQ(platform::ModuleFolderOf(nullptr), "");
}
