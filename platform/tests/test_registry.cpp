/*
 * Exercises the file-backed registry, where each hive is a text file named after it in a folder
 * taken from an environment variable. The fixture points that variable at a fresh temporary folder
 * for every test and restores the old value afterwards. The tests check that typed values and
 * names round-trip and that key paths and value names match regardless of case. They also check
 * that keys and values list and delete, and that a damaged file is read as far as it can be.
 * FaultCalls first counts the file calls of one clean change, then fails or kills each call in
 * turn; the file must end exactly as before or as after.
 */
#include <platform/registry.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <platform/files.h>
#include <testsupport/fault_calls.h>
#include <testsupport/tempdir.h>

namespace {

using platform::Hive;
using platform::Registry;
using platform::RegType;
using testsupport::FaultCalls;

const char* const kKey = "Software\\Ortheon\\Tessmar";

// Every test gets an empty registry folder of its own.
class RegistryTest : public testing::Test {
 protected:
  // Keeps the variable's earlier value for TearDown, with had_ telling an unset variable from an
  // empty one. The folder itself is not created here.
  void SetUp() override {
    const char* old = std::getenv("TESSMAR_REGISTRY_DIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    folder_ = dir_.Path() + "/registry";
    setenv("TESSMAR_REGISTRY_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (had_)
      setenv("TESSMAR_REGISTRY_DIR", old_.c_str(), 1);
    else
      unsetenv("TESSMAR_REGISTRY_DIR");
  }
  std::string HiveFile() const { return folder_ + "/HKEY_CURRENT_USER.txt"; }
  // Puts raw bytes in place of the current-user hive file, creating the folder first, so a test
  // can start from any contents, valid or damaged.
  void WriteHive(const std::string& data) {
    std::filesystem::create_directories(folder_);
    ASSERT_TRUE(platform::ReplaceFileContents(HiveFile().c_str(), data, false));
  }

  // Forty settings, as a user's store would hold.
  static constexpr int kSettings = 40;
  static std::string SettingName(int i) { return "Setting" + std::to_string(i); }
  static std::string SettingText(int i) { return "value of setting " + std::to_string(i); }
  void FillSettings() {
    for (int i = 0; i < kSettings; ++i)
      ASSERT_TRUE(Registry::SetString(Hive::CurrentUser, kKey, SettingName(i), SettingText(i)));
  }
  // The settings that are not there as they were set.
  int LostSettings() {
    int lost = 0;
    for (int i = 0; i < kSettings; ++i) {
      std::string text;
      if (!Registry::GetString(Hive::CurrentUser, kKey, SettingName(i), text) ||
          text != SettingText(i))
        ++lost;
    }
    return lost;
  }
  std::string HiveBytes() {
    std::string bytes;
    // A missing file gives "<missing>", which differs from every hive these tests save, so a
    // deleted file fails an equality check against earlier bytes.
    return platform::ReadFileContents(HiveFile().c_str(), &bytes) ? bytes : "<missing>";
  }
  // The number of the first call of a counted change that is call.
  static int64_t CallOf(const FaultCalls& counted, const std::string& call) {
    // The log is indexed from 0, while call numbers start at 1. For a call that was never made,
    // the test is failed and 0 is returned.
    for (int64_t i = 1; i <= counted.Count(); ++i)
      if (counted.Log()[i - 1] == call) return i;
    ADD_FAILURE() << "no call " << call;
    return 0;
  }

  testsupport::TempDir dir_;
  std::string folder_;
  bool had_ = false;
  std::string old_;
};

TEST_F(RegistryTest, TypedValuesRoundTripWhateverTheyHold) {
  EXPECT_EQ(Registry::Folder(), folder_);
  const std::string texts[] = {
      "",
      "plain",
      "100%",
      "\"quoted\"",
      "[section]",
      "line\nbreak\r\n",
      std::string("nul\0inside", 10),
      "L\xF8"
      "ft \x80",
      "back\\slash",
      " lead and trail ",
      "name=value",
  };
  int i = 0;
  for (const auto& t : texts) {
    const std::string name = "Text" + std::to_string(i++);
    ASSERT_TRUE(Registry::SetString(Hive::CurrentUser, kKey, name, t));
    // The output starts non-empty, so reading the empty text must really overwrite it; the blob
    // read below starts as {9} for the same reason.
    std::string back = "x";
    ASSERT_TRUE(Registry::GetString(Hive::CurrentUser, kKey, name, back)) << name;
    EXPECT_EQ(back, t) << name;
  }
  // Names carry the same bytes as values, including the empty default name.
  for (const auto& t : texts)
    ASSERT_TRUE(Registry::SetString(Hive::CurrentUser, kKey, t, "v:" + t));
  for (const auto& t : texts) {
    std::string back;
    ASSERT_TRUE(Registry::GetString(Hive::CurrentUser, kKey, t, back));
    EXPECT_EQ(back, "v:" + t);
  }

  for (uint32_t v : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    ASSERT_TRUE(Registry::SetDword(Hive::CurrentUser, kKey, "Number", v));
    uint32_t back = 12345;
    ASSERT_TRUE(Registry::GetDword(Hive::CurrentUser, kKey, "Number", back));
    EXPECT_EQ(back, v);
  }

  std::vector<unsigned char> all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<unsigned char>(b));
  for (const auto& bytes : {std::vector<unsigned char>{}, all}) {
    ASSERT_TRUE(Registry::SetBinary(Hive::CurrentUser, kKey, "Blob", bytes));
    std::vector<unsigned char> back = {9};
    ASSERT_TRUE(Registry::GetBinary(Hive::CurrentUser, kKey, "Blob", back));
    EXPECT_EQ(back, bytes);
  }

  // Only the atomic result is left: the hive file and its lock file.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder_)) {
    const std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "HKEY_CURRENT_USER.txt" || n == "HKEY_CURRENT_USER.txt.lock") << n;
    ++entries;
  }
  EXPECT_EQ(entries, 2u);
}

TEST_F(RegistryTest, TypesAreKeptApart) {
  ASSERT_TRUE(Registry::SetString(Hive::CurrentUser, kKey, "S", "12"));
  ASSERT_TRUE(Registry::SetDword(Hive::CurrentUser, kKey, "D", 12));
  ASSERT_TRUE(Registry::SetBinary(Hive::CurrentUser, kKey, "B", {1, 2}));
  EXPECT_EQ(Registry::TypeOf(Hive::CurrentUser, kKey, "S"), RegType::String);
  EXPECT_EQ(Registry::TypeOf(Hive::CurrentUser, kKey, "D"), RegType::Dword);
  EXPECT_EQ(Registry::TypeOf(Hive::CurrentUser, kKey, "B"), RegType::Binary);
  EXPECT_EQ(Registry::TypeOf(Hive::CurrentUser, kKey, "missing"), RegType::None);
  uint32_t d = 7;
  std::string s = "keep";
  // A read of the wrong type fails and leaves the output variable as it was, 7 and "keep".
  EXPECT_FALSE(Registry::GetDword(Hive::CurrentUser, kKey, "S", d));
  EXPECT_FALSE(Registry::GetString(Hive::CurrentUser, kKey, "D", s));
  EXPECT_EQ(d, 7u);
  EXPECT_EQ(s, "keep");
  // Setting another type replaces the value.
  ASSERT_TRUE(Registry::SetDword(Hive::CurrentUser, kKey, "S", 5));
  EXPECT_EQ(Registry::TypeOf(Hive::CurrentUser, kKey, "S"), RegType::Dword);
  // Hives are separate stores.
  EXPECT_FALSE(Registry::KeyExists(Hive::LocalMachine, kKey));
  ASSERT_TRUE(Registry::SetString(Hive::LocalMachine, kKey, "S", "machine"));
  ASSERT_TRUE(Registry::GetString(Hive::LocalMachine, kKey, "S", s));
  EXPECT_EQ(s, "machine");
  // LocalMachine is a separate store: its "S" holds text, while the current-user "S" is still a
  // DWORD.
  EXPECT_EQ(Registry::TypeOf(Hive::CurrentUser, kKey, "S"), RegType::Dword);
}

TEST_F(RegistryTest, CaseInsensitiveKeepingFirstCase) {
  ASSERT_TRUE(Registry::SetString(Hive::CurrentUser, "Software\\Ortheon", "LastFile", "a"));
  // Differing case and a trailing backslash reach the same key and value, so "b" replaces "a". The
  // names keep the spelling they were first set with, as SubKeys and ValueNames show.
  ASSERT_TRUE(Registry::SetString(Hive::CurrentUser, "SOFTWARE\\ortheon\\", "LASTFILE", "b"));
  std::string v;
  // A doubled backslash still reaches the same key.
  ASSERT_TRUE(Registry::GetString(Hive::CurrentUser, "software\\\\ORTHEON", "lastfile", v));
  EXPECT_EQ(v, "b");
  EXPECT_EQ(Registry::SubKeys(Hive::CurrentUser, ""), std::vector<std::string>{"Software"});
  EXPECT_EQ(Registry::SubKeys(Hive::CurrentUser, "software"), std::vector<std::string>{"Ortheon"});
  EXPECT_EQ(Registry::ValueNames(Hive::CurrentUser, "Software\\Ortheon"),
            std::vector<std::string>{"LastFile"});
  EXPECT_TRUE(Registry::KeyExists(Hive::CurrentUser, "SOFTWARE\\ORTHEON"));
}

TEST_F(RegistryTest, KeysCreatedListedAndDeleted) {
  EXPECT_FALSE(Registry::KeyExists(Hive::CurrentUser, kKey));
  EXPECT_TRUE(Registry::SubKeys(Hive::CurrentUser, kKey).empty());
  ASSERT_TRUE(Registry::CreateKey(Hive::CurrentUser, kKey));
  // Creating an existing key succeeds, and the parent keys on the path exist afterwards.
  ASSERT_TRUE(Registry::CreateKey(Hive::CurrentUser, kKey));  // again: fine
  EXPECT_TRUE(Registry::KeyExists(Hive::CurrentUser, kKey));
  EXPECT_TRUE(Registry::KeyExists(Hive::CurrentUser, "Software\\Ortheon"));
  ASSERT_TRUE(Registry::SetDword(Hive::CurrentUser, std::string(kKey) + "\\Recent", "Count", 2));
  ASSERT_TRUE(Registry::SetDword(Hive::CurrentUser, std::string(kKey) + "\\Window", "X", 10));
  ASSERT_TRUE(Registry::SetDword(Hive::CurrentUser, std::string(kKey) + "\\Window", "Y", 20));
  EXPECT_EQ(Registry::SubKeys(Hive::CurrentUser, kKey),
            (std::vector<std::string>{"Recent", "Window"}));
  EXPECT_EQ(Registry::ValueNames(Hive::CurrentUser, std::string(kKey) + "\\Window"),
            (std::vector<std::string>{"X", "Y"}));

  // Deletion matches regardless of case. The second call fails because X is already gone, and a
  // missing key fails too.
  EXPECT_TRUE(Registry::DeleteValue(Hive::CurrentUser, std::string(kKey) + "\\window", "x"));
  EXPECT_FALSE(Registry::DeleteValue(Hive::CurrentUser, std::string(kKey) + "\\Window", "X"));
  EXPECT_FALSE(Registry::DeleteValue(Hive::CurrentUser, "No\\Such", "X"));
  EXPECT_EQ(Registry::ValueNames(Hive::CurrentUser, std::string(kKey) + "\\Window"),
            std::vector<std::string>{"Y"});

  // Deleting a key removes its subkeys and values but leaves its parent. Deleting it again fails,
  // as does deleting the root path "".
  EXPECT_TRUE(Registry::DeleteKey(Hive::CurrentUser, "software\\ORTHEON"));  // with its subkeys
  EXPECT_FALSE(Registry::KeyExists(Hive::CurrentUser, kKey));
  EXPECT_TRUE(Registry::KeyExists(Hive::CurrentUser, "Software"));
  EXPECT_FALSE(Registry::DeleteKey(Hive::CurrentUser, "Software\\Ortheon"));
  EXPECT_FALSE(Registry::DeleteKey(Hive::CurrentUser, ""));
  uint32_t d;
  EXPECT_FALSE(Registry::GetDword(Hive::CurrentUser, std::string(kKey) + "\\Window", "Y", d));
}

TEST_F(RegistryTest, DamagedFileKeepsWhatReadsAndNeverCrashes) {
  // Only "A" and "N" survive under Software\Good. Dropped are the value before any key, the
  // unterminated text, 4294967296 (past 32 bits), -1, the odd-length and non-hex blobs, the "%4"
  // text and the unknown type X. "Bytes", which follows the unclosed bracket, is not found there.
  WriteHive(
      "tessmar-registry 1\r\n"
      "S \"orphan\" \"before any key\"\n"
      "[Software\\Good]\n"
      "S \"A\" \"alpha\"\n"
      "S \"Broken\" \"no end\n"
      "D \"Big\" 4294967296\n"
      "D \"Neg\" -1\n"
      "B \"Odd\" abc\n"
      "B \"Bad\" zz\n"
      "S \"Esc\" \"%4\"\n"
      "X \"What\" 1\n"
      "D \"N\" 77\n"
      "[Software\\Bad%G1]\n"
      "S \"Lost\" \"x\"\n"
      "[Unclosed\n"
      "B \"Bytes\" 0aFF\n");
  std::string s;
  uint32_t d = 0;
  std::vector<unsigned char> b;
  EXPECT_TRUE(Registry::GetString(Hive::CurrentUser, "Software\\Good", "A", s));
  EXPECT_EQ(s, "alpha");
  EXPECT_TRUE(Registry::GetDword(Hive::CurrentUser, "Software\\Good", "N", d));
  EXPECT_EQ(d, 77u);
  EXPECT_EQ(Registry::ValueNames(Hive::CurrentUser, "Software\\Good"),
            (std::vector<std::string>{"A", "N"}));
  EXPECT_TRUE(Registry::ValueNames(Hive::CurrentUser, "").empty());
  EXPECT_FALSE(Registry::GetBinary(Hive::CurrentUser, "Software\\Good", "Bytes", b));
  // Writing rewrites the file with what could be read.
  EXPECT_TRUE(Registry::SetString(Hive::CurrentUser, "Software\\Good", "B", "beta"));
  // The values that were read survive the rewrite, so "A" is still "alpha" beside the new "B".
  EXPECT_TRUE(Registry::GetString(Hive::CurrentUser, "Software\\Good", "A", s));
  EXPECT_EQ(s, "alpha");

  // Random damage of a valid file: never a crash, and a later write works.
  ASSERT_TRUE(Registry::SetBinary(Hive::CurrentUser, kKey, "Blob", {1, 2, 3}));
  std::FILE* f = platform::OpenFile(HiveFile().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string good;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) good.append(buf, n);
  std::fclose(f);
  std::mt19937 gen(1234);
  // sizeof - 1 drops only the literal's final terminator, so the embedded \x00 can still be drawn.
  const char alphabet[] = "[]\"%\\ \n\rSDB0aF9xz\x00\xFF";
  for (int round = 0; round < 200; ++round) {
    std::string bad = good;
    const int edits = 1 + static_cast<int>(gen() % 8);
    for (int e = 0; e < edits; ++e) {
      // Each round makes 1 to 8 edits at a position in [0, size]: replace the byte there, insert
      // one, or cut the file at that point.
      const size_t at = gen() % (bad.size() + 1);
      const char c = alphabet[gen() % (sizeof alphabet - 1)];
      switch (gen() % 3) {
        case 0:
          if (at < bad.size()) bad[at] = c;
          break;
        case 1:
          bad.insert(at, 1, c);
          break;
        default:
          bad.resize(at);
          break;
      }
    }
    WriteHive(bad);
    // The results are not checked; with damaged bytes, these reads only need to finish without
    // crashing.
    Registry::SubKeys(Hive::CurrentUser, kKey);
    Registry::GetBinary(Hive::CurrentUser, kKey, "Blob", b);
    Registry::GetString(Hive::CurrentUser, "Software\\Good", "A", s);
  }
  EXPECT_TRUE(Registry::SetDword(Hive::CurrentUser, "After", "Ok", 1));
  EXPECT_TRUE(Registry::GetDword(Hive::CurrentUser, "After", "Ok", d));
  EXPECT_EQ(d, 1u);
}

// A read of the store's file that fails for any reason but its absence
// refuses the change and leaves the file as it was: taken for an empty file,
// it would be saved with the one changed value alone. So does a lock file
// that cannot be opened or locked: the change does not go ahead unlocked
// beside another writer.
TEST_F(RegistryTest, UnreadableFileOrLockRefusesTheChange) {
  FillSettings();
  const std::string before = HiveBytes();
  const std::string lock = HiveFile() + ".lock";
  // A FaultCalls with no action only records. The change below numbers its file calls and logs
  // them by name, and CallOf later finds the first open, read or lock of each file.
  FaultCalls counted;
  ASSERT_TRUE(Registry::SetString(Hive::CurrentUser, kKey, "Changed", "x"));
  // Undoes the recorded change, so every case starts from the forty settings alone.
  WriteHive(before);
  struct Case {
    std::string call;
    int error;
  } const cases[] = {
      {"open " + HiveFile(), EMFILE}, {"open " + HiveFile(), EIO}, {"open " + HiveFile(), ENOMEM},
      {"read " + HiveFile(), EIO},    {"open " + lock, EMFILE},    {"open " + lock, EACCES},
      {"lock " + lock, ENOLCK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call + ": " + std::strerror(c.error));
    bool changed;
    {
      // Fails just that numbered call, with the errno of the case, for the one change made inside
      // this scope.
      FaultCalls failing(FaultCalls::Action::kFail, CallOf(counted, c.call), c.error);
      changed = Registry::SetString(Hive::CurrentUser, kKey, "Changed", "x");
    }
    EXPECT_FALSE(changed);
    EXPECT_EQ(HiveBytes(), before);
    EXPECT_EQ(LostSettings(), 0);
  }
  // An absent file is an empty store: the first change makes it.
  std::filesystem::remove(HiveFile());
  EXPECT_TRUE(Registry::SetDword(Hive::CurrentUser, kKey, "First", 1));
}

// A change killed before each of its file calls, and each call failed in
// turn: every other setting stays, the changed one is there whole or not at
// all, a change reported done is there, and a failed one leaves no
// temporary behind.
TEST_F(RegistryTest, KilledOrFailedChangeKeepsEverySetting) {
  FillSettings();
  const std::string before = HiveBytes();
  const auto change = [] { return Registry::SetString(Hive::CurrentUser, kKey, "Changed", "x"); };
  const auto changedAsSet = [] {
    std::string text;
    return Registry::GetString(Hive::CurrentUser, kKey, "Changed", text) && text == "x";
  };
  FaultCalls counted;
  ASSERT_TRUE(change());
  // calls is the number of file calls a clean change makes, and after is the file it leaves. Every
  // faulted run must leave exactly before or exactly after.
  const int64_t calls = counted.Count();
  const std::string after = HiveBytes();
  for (int64_t at = 1; at <= calls; ++at) {
    SCOPED_TRACE(counted.Log()[at - 1]);
    for (int error : {ENOSPC, EIO}) {
      WriteHive(before);
      bool done;
      {
        FaultCalls failing(FaultCalls::Action::kFail, at, error);
        done = change();
      }
      const std::string now = HiveBytes();
      EXPECT_TRUE(now == before || now == after) << now.size() << " bytes";
      if (done) {
        EXPECT_TRUE(changedAsSet());
      }
      EXPECT_EQ(LostSettings(), 0);
      // Exactly two entries must remain, the hive file and its lock, so a failed change has
      // removed its temporary.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                              std::filesystem::directory_iterator()),
                2);
    }
    WriteHive(before);
    // RunKilledAt ends the change at call number at and must report that it ran; the file must
    // then again be whole, old or new.
    ASSERT_TRUE(testsupport::RunKilledAt(at, [&] { change(); }));
    const std::string now = HiveBytes();
    EXPECT_TRUE(now == before || now == after) << now.size() << " bytes";
    EXPECT_EQ(LostSettings(), 0);
    // A kill may leave the temporary behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.path() != HiveFile() && entry.path() != HiveFile() + ".lock")
        std::filesystem::remove(entry.path());
  }
}

TEST_F(RegistryTest, DefaultFolderFollowsXdgConfigHome) {
  // With the registry variable unset, the folder falls back to XDG_CONFIG_HOME plus an application
  // folder and "registry". TearDown restores only the registry variable, so XDG_CONFIG_HOME is put
  // back by hand at the end.
  unsetenv("TESSMAR_REGISTRY_DIR");
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string keep = oldXdg ? oldXdg : "";
  setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
  EXPECT_EQ(Registry::Folder(), dir_.Path() + "/tessmar/registry");
  EXPECT_TRUE(Registry::SetString(Hive::CurrentUser, "K", "V", "x"));
  EXPECT_TRUE(std::filesystem::exists(dir_.Path() + "/tessmar/registry/HKEY_CURRENT_USER.txt"));
  if (oldXdg)
    setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
