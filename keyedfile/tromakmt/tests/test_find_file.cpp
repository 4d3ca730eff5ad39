// Finding a name that may be new along the folders of an environment
// variable: a folder where the user may not make a file is passed over, and
// only a file that another open holds there stops the search.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <testsupport/as_user.h>
#include <testsupport/scoped_env.h>

#include "Heading.h"
#include "Library.h"
#include "fault_io.h"
#include "keyed_fixture.h"

namespace {

using FindFileTest = KeyedTest;

constexpr const char* kFoldersVariable = "KEYED_TEST_FOLDERS";
constexpr const char* kName = "ORDERS.DAT";

// The ways of looking a name up that may make a new file: the search alone
// (kind 2), and the opens of a word file as new, old else new, and deleted
// at its close, and of a keyed file as new.
enum class Lookup { kFindFile, kOpenNew, kOpenOldElseNew, kOpenDeletedAtClose, kOpenKeyedNew };

// Where a lookup along the variable's folders put the name.
constexpr int kInSecondFolder = 0;
constexpr int kInFirstFolder = 1;
constexpr int kNowhere = 2;
// An open that failed with a positive status answers this plus the status.
constexpr int kOpenFailed = 100;

int LookUp(Lookup lookup, const std::string& first, const std::string& second) {
  if (lookup == Lookup::kFindFile) {
    CqDirectFileStatic f;
    char out[260];
    if (!f.FindFile(kName, 2, kFoldersVariable, 2, out)) return kNowhere;
    const std::string found = out;
    return found == second + "\\" + kName  ? kInSecondFolder
           : found == first + "\\" + kName ? kInFirstFolder
                                           : kNowhere;
  }
  CqTromakStatic f;
  CqFileLayout layout;
  layout.SetRegister(0, keyedfile::kKeyInt, 4, keyedfile::kFixedRecords, 4);
  int opened = 0;
  switch (lookup) {
    case Lookup::kOpenNew:
      opened = f.OpenDF(kName, 2, kFoldersVariable, 2, 2, -1);
      break;
    case Lookup::kOpenOldElseNew:
      opened = f.OpenDF(kName, 2, kFoldersVariable, 4, 2, -1);
      break;
    case Lookup::kOpenDeletedAtClose:
      opened = f.OpenDF(kName, 2, kFoldersVariable, 8, 2, -1);
      break;
    default:
      opened = f.Open(kName, 2, 2, kFoldersVariable, 2, 2, -1, &layout);
      break;
  }
  if (!opened) {
    const int status = f.ErrCode(-9999);
    return status > 0 && status < 150 ? kOpenFailed + status : kNowhere;
  }
  auto holds = [](const std::string& folder) {
    return ::access((folder + "/" + kName).c_str(), F_OK) == 0;
  };
  const int where = holds(second) ? kInSecondFolder : holds(first) ? kInFirstFolder : kNowhere;
  f.Close();
  return where;
}

// An ordinary user looks up a new name along two folders, the first of which
// only root may write: the name goes to the second, whatever the lookup.
// Then the first may be written, but the new file that a search makes there
// is taken by another open before the search holds it: that file is in use,
// and the search ends there.
TEST_F(FindFileTest, OnlyAFileInUseStopsTheSearchForANewName) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run a lookup as an ordinary user";
  const std::string first = Path("readonly"), second = Path("writable");
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(first.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(second.c_str(), 0755), 0);
  ASSERT_EQ(::chown(second.c_str(), testsupport::kOrdinaryUser, testsupport::kOrdinaryGroup), 0);
  testsupport::ScopedEnv folders(kFoldersVariable, (first + ";" + second).c_str());
  for (Lookup lookup : {Lookup::kFindFile, Lookup::kOpenNew, Lookup::kOpenOldElseNew,
                        Lookup::kOpenDeletedAtClose, Lookup::kOpenKeyedNew}) {
    SCOPED_TRACE(testing::Message() << "lookup " << static_cast<int>(lookup));
    std::remove((second + "/" + kName).c_str());
    EXPECT_EQ(testsupport::AsUser(testsupport::kOrdinaryUser, testsupport::kOrdinaryGroup, {},
                                  [&] { return LookUp(lookup, first, second); }),
              kInSecondFolder);
    EXPECT_EQ(Files(first), std::vector<std::string>{});
  }

  ASSERT_EQ(::chmod(first.c_str(), 0777), 0);
  std::remove((second + "/" + kName).c_str());
  const std::string taken = first + "/" + kName;
  CqDirectFileStatic other;
  HookIo hook;
  hook.created = [&](const std::string& made) {
    if (made == taken && !other.IsOpen()) {
      ASSERT_EQ(other.OpenDF(taken.c_str(), 1, nullptr, 1, 2, keyedfile::kDenyReadWrite), 1);
    }
  };
  EXPECT_EQ(LookUp(Lookup::kFindFile, first, second), kInFirstFolder);
  EXPECT_TRUE(other.IsOpen());
  EXPECT_EQ(Files(second), std::vector<std::string>{});
}

}  // namespace
