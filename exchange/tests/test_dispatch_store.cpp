// The store of Serialize and KelvaroSave: which writers run for a type, in
// which order, into which files; the host's file closed and removed when
// empty; the failures that are shown and those that are not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <base/Streng.h>
#include <geometry/SegmentType.h>
#include <platform/clock.h>
#include <platform/dialog.h>
#include <platform/file_calls.h>
#include <testsupport/as_user.h>
#include <testsupport/capture_clock.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/dialog_runner.h>
#include <testsupport/failing_writes.h>
#include <testsupport/scoped_env.h>

#include "dispatch_fixture.h"
#include "exchange_file_helpers.h"

namespace exchange_test {
namespace {

using Steps = std::vector<std::string>;

const Steps kAllPlain = {"SPW", "KOF", "TIT", "PLD", "ZKB", "TDT", "HDT", "UDT", "XML"};
const Steps kAllRailway = {"SPW", "KOF", "LFT", "ALC", "CSV", "TIT", "PLD",
                           "ZKB", "GEO", "VER", "TDT", "HDT", "UDT", "XML"};
const char* const kEveryExtension[] = {"SPW", "KOF", "LFT", "ALC", "CSV", "TIT",
                                       "PLD", "ZKB", "TXT", "LIN", "DAT", "GEO",
                                       "VER", "TDT", "HDT", "UDT", "XML"};

using DispatchStoreTest = DispatchTest;

TEST_F(DispatchStoreTest, AllTypesRunEveryWriterInOrder) {
  struct Case {
    unsigned char railwayMode;
    const Steps& expected;
  };
  for (const Case& c : {Case{0, kAllPlain}, Case{1, kAllRailway}}) {
    SCOPED_TRACE(static_cast<int>(c.railwayMode));
    steps_.clear();
    xmlCalls_.clear();
    testsupport::TempDir folder;
    testsupport::CaptureMessageBox boxes;
    testsupport::ScriptedDialogRunner runner;
    CFile host;
    const std::string path = OpenHostIn(folder, host);
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc_, railex::kFileAll, 0, 0, c.railwayMode);

    EXPECT_EQ(steps_, c.expected);
    for (const char* ext : kEveryExtension) {
      SCOPED_TRACE(ext);
      const bool expected =
          std::find(c.expected.begin(), c.expected.end(), ext) != c.expected.end();
      EXPECT_EQ(Exists(WithExt(path, ext)), expected);
    }
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    // The section is asked for once; the empty host file is gone, the
    // archive let go of it.
    EXPECT_EQ(runner.shown.size(), 1u);
    EXPECT_FALSE(host.IsOpen());
    EXPECT_EQ(ar.GetFile(), nullptr);
    ASSERT_EQ(xmlCalls_.size(), 1u);
    EXPECT_EQ(xmlCalls_[0].first, &doc_);
    EXPECT_EQ(xmlCalls_[0].second, WithExt(path, "XML"));
    EXPECT_EQ(state().CurrentDocument, &doc_);
    EXPECT_EQ(state().RailwayMode, c.railwayMode);
  }
}

TEST_F(DispatchStoreTest, KesoTypeWritesTheThreeKesoFilesWithoutSection) {
  testsupport::ScriptedDialogRunner runner;
  CFile host;
  const std::string path = OpenHost(host);
  CArchive ar(&host, CArchive::store);
  Serialize(&ar, &doc_, railex::kFileKeso, 0, 0, 1);
  EXPECT_EQ(steps_, (Steps{"TDT", "HDT", "UDT"}));
  for (const char* ext : {"TDT", "HDT", "UDT"}) EXPECT_TRUE(Exists(WithExt(path, ext))) << ext;
  EXPECT_TRUE(runner.shown.empty());
  EXPECT_FALSE(Exists(path));
}

TEST_F(DispatchStoreTest, SingleTypesRunTheirOwnWriter) {
  struct Case {
    int type;
    unsigned char railwayMode;
    Steps expected;
  };
  const Case cases[] = {
      {railex::kFileSpw, 0, {"SPW"}}, {railex::kFileKof, 0, {"KOF"}},
      {railex::kFileLft, 1, {"LFT"}}, {railex::kFileLft, 0, {}},
      {railex::kFileTxt, 1, {"TXT"}}, {railex::kFileDat, 0, {"DAT"}},
      {railex::kFileVer, 1, {"VER"}}, {railex::kFileXml, 0, {"XML"}},
      {railex::kFileUdt, 0, {"UDT"}}, {railex::kFileZkb, 0, {"ZKB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    steps_.clear();
    testsupport::TempDir folder;
    CFile host;
    const std::string path = OpenHostIn(folder, host);
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc_, c.type, 0, 0, c.railwayMode);
    EXPECT_EQ(steps_, c.expected);
    for (const std::string& ext : c.expected) EXPECT_TRUE(Exists(WithExt(path, ext.c_str())));
  }
}

TEST_F(DispatchStoreTest, LineFileIsNamedFromTheHostPath) {
  std::filesystem::create_directory(dir_.File("a"));
  testsupport::ScopedEnv drive("TESSMAR_DRIVE_D", dir_.Path().c_str());
  CFile host;
  ASSERT_TRUE(host.Open("D:\\a\\track.spw", CFile::modeCreate | CFile::modeWrite));
  CArchive ar(&host, CArchive::store);
  Serialize(&ar, &doc_, railex::kFileLin, 0, 0, 0);
  EXPECT_EQ(names_, (Steps{"D:\\a\\track.LIN"}));
  EXPECT_TRUE(Exists(dir_.File("a/track.LIN")));
  EXPECT_FALSE(Exists(dir_.File("a/track.spw")));
}

TEST_F(DispatchStoreTest, CancelledSectionWritesNothing) {
  testsupport::CaptureMessageBox boxes;
  testsupport::ScriptedDialogRunner runner;
  runner.answers.push_back(platform::kIdCancel);
  CFile host;
  const std::string path = OpenHost(host);
  CArchive ar(&host, CArchive::store);
  {
    // Nothing could have been written: the user chose not to, and hears
    // nothing more of it.
    testsupport::FailingWrites fullDisk;
    Serialize(&ar, &doc_, railex::kFileKof, 0, 0, 0);
  }
  EXPECT_EQ(runner.shown.size(), 1u);
  EXPECT_TRUE(steps_.empty());
  EXPECT_FALSE(Exists(WithExt(path, "KOF")));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_FALSE(Exists(path));
}

TEST_F(DispatchStoreTest, ReadOnlyTypesLeaveTheHostFileAlone) {
  for (int type : std::initializer_list<int>{railex::kFilePxy, railex::kFileMic, railex::kFileGps,
                                             railex::kFileSpo}) {
    SCOPED_TRACE(type);
    CFile host;
    const std::string path = OpenHost(host);
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc_, type, 0, 0, 1);
    EXPECT_TRUE(host.IsOpen());
    EXPECT_EQ(ar.GetFile(), &host);
    EXPECT_TRUE(steps_.empty());
    EXPECT_EQ(host.GetLength(), 0u);
  }
}

TEST_F(DispatchStoreTest, TypesWithoutWriterOnlyCloseTheHostFile) {
  for (int type :
       std::initializer_list<int>{railex::kFilePrf, railex::kFileGtd, railex::kFileNone,
                                  railex::kFileDxf, railex::kFileGtdHeights, 0, -1, 29, 1000}) {
    SCOPED_TRACE(type);
    // A new host file left empty goes; one with something in it stays.
    for (bool empty : {true, false}) {
      CFile host;
      const std::string path = OpenHost(host);
      if (!empty) std::fputs("kept", host.Stream());
      CArchive ar(&host, CArchive::store);
      Serialize(&ar, &doc_, type, 0, 0, 1);
      EXPECT_FALSE(host.IsOpen());
      EXPECT_EQ(Exists(path), !empty);
      platform::RemoveFile(path.c_str());
    }
    // An existing file made anew with nothing written into it ends as a
    // new one does: no writer writes its name, and it goes.
    const std::string path = dir_.File("track.spw");
    ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), "old project", false));
    CFile host;
    OpenHost(host);
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc_, type, 0, 0, 1);
    EXPECT_FALSE(host.IsOpen());
    EXPECT_TRUE(host.Close());
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
    EXPECT_TRUE(steps_.empty());
  }
}

// The files of a folder by name, with their bytes; a link by name, with
// what it names.
std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    if (entry.is_symlink())
      files[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      files[name] = FileBytes(entry.path().string());
  }
  return files;
}

// A save over an existing file into which the host wrote nothing ends as
// the same save to a new name ends: the file goes when no writer of the
// store writes its name (no writer for the type, or nothing to write), and
// holds what its writer wrote when one does. Nothing is shown, and the
// host's close says all went well.
TEST_F(DispatchStoreTest, AnEmptySaveOverAFileEndsAsTheSameSaveToANewName) {
  testsupport::CaptureClock clock{platform::DateTime{2024, 5, 17, 9, 30, 0}};
  railex::SetLandXmlWriter(nullptr);
  TrackDocument empty;
  struct Case {
    const char* what;
    int type;
    TrackDocument* doc;
    const char* host;
  };
  const Case cases[] = {
      {"no writer", railex::kFilePrf, &doc_, "track.PRF"},
      {"TXT of an alignment without elements", railex::kFileTxt, &empty, "track.TXT"},
      {"KESO TDT of an empty document", railex::kFileTdt, &empty, "track.TDT"},
      {"LandXML of an empty document", railex::kFileXml, &empty, "track.XML"},
      {"the project, whose writer writes the name", railex::kFileSpw, &doc_, "track.SPW"},
      {"TXT of an alignment", railex::kFileTxt, &doc_, "track.TXT"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> afterNewName;
    for (bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (existing ? ", over a file" : ", to a new name"));
      testsupport::TempDir folder;
      testsupport::CaptureMessageBox boxes;
      if (existing) WriteBytes(folder.File(c.host), "old content of the file");
      CFile host;
      OpenHostIn(folder, host, c.host);
      KelvaroSave(&host, c.doc, c.type, 0, 0, 0);
      EXPECT_TRUE(host.Close());
      EXPECT_EQ(boxes.Count(), 0u);
      const std::map<std::string, std::string> files = Files(folder.Path());
      if (!existing) {
        afterNewName = files;
      } else {
        EXPECT_EQ(files, afterNewName);
      }
    }
  }
}

// The removal seam of the tests below: every removal of one name fails,
// as on a failing disk; the others go through.
class FailingRemovalOf : public platform::FileCalls {
 public:
  explicit FailingRemovalOf(std::string path)
      : path_(std::move(path)), previous_(platform::SetFileCalls(this)) {}
  ~FailingRemovalOf() override { platform::SetFileCalls(previous_); }
  FailingRemovalOf(const FailingRemovalOf&) = delete;
  FailingRemovalOf& operator=(const FailingRemovalOf&) = delete;
  int Remove(const std::string& path) override {
    if (path != path_) return previous_->Remove(path);
    errno = EIO;
    return -1;
  }

 private:
  std::string path_;
  platform::FileCalls* previous_;
};

// A save that is to leave no file under the host's name (nothing to write)
// and cannot remove it says so, as a host's file that cannot be written
// does: "Write file failed" and its name, the host's own Close false, and
// the file as it was. Here a member of the file's group in a folder where
// only owners remove their files, and root whose removals fail.
TEST_F(DispatchStoreTest, AnEmptySaveWhoseFileCannotBeRemovedSaysSo) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make the files of other users";
  constexpr uid_t kOwner = 1002, kMember = 1000;
  constexpr gid_t kSharedGroup = 100;
  constexpr mode_t kStickyFolder = 01775, kShared = 0660;
  TrackDocument empty;
  struct Case {
    const char* what;
    int type;
    const char* host;
    bool existing;  // the host's file is there before the save
    bool member;    // saved by a member of the group; else by root, its removals failing
  };
  const Case cases[] = {
      {"KESO TDT of an empty document, by a member", railex::kFileTdt, "OLD.TDT", true, true},
      {"TXT of an alignment without elements, by a member", railex::kFileTxt, "OLD.TXT", true,
       true},
      {"KESO TDT of an empty document, by root", railex::kFileTdt, "OLD.TDT", true, false},
      {"TXT of an alignment without elements, by root", railex::kFileTxt, "OLD.TXT", true, false},
      {"no writer, to a new name, by root", railex::kFilePrf, "NEW.PRF", false, false},
  };
  const std::string older = "old content of the file";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    const std::string folder = dir.File("shared"), path = folder + "/" + c.host;
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ASSERT_EQ(chown(folder.c_str(), 0, kSharedGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), kStickyFolder), 0);
    if (c.existing) {
      WriteBytes(path, older);
      ASSERT_EQ(chown(path.c_str(), kOwner, kSharedGroup), 0);
      ASSERT_EQ(chmod(path.c_str(), kShared), 0);
    }
    // What the save met, as bits: the child's assertions do not reach the
    // parent.
    constexpr int kOpened = 1, kClosed = 2, kShown = 4;
    const auto save = [&] {
      testsupport::CaptureMessageBox boxes;
      CFile host;
      int met = 0;
      if (host.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) {
        met |= kOpened;
        KelvaroSave(&host, &empty, c.type, 0, 0, 0);
        if (host.Close()) met |= kClosed;
      }
      std::vector<std::string> texts;
      for (const auto& box : boxes.Boxes()) texts.push_back(box.text);
      if (texts == std::vector<std::string>{"Write file failed:\n" + path}) met |= kShown;
      return met;
    };
    int met = 0;
    if (c.member) {
      met = testsupport::AsUser(kMember, kMember, {kSharedGroup}, save);
    } else {
      FailingRemovalOf failing(path);
      met = save();
    }
    EXPECT_EQ(met, kOpened | kShown);
    if (c.existing) {
      EXPECT_EQ(Files(folder), (std::map<std::string, std::string>{{c.host, older}}));
    } else {
      // Made by the host's open, the empty file stays where it could not go.
      EXPECT_EQ(Files(folder), (std::map<std::string, std::string>{{c.host, ""}}));
    }
  }
}

// What lies under a name, as lstat shows it: its kind, and for a device
// which one.
struct NodeUnder {
  mode_t kind = 0;
  dev_t device = 0;
  bool operator==(const NodeUnder&) const = default;
  friend void PrintTo(const NodeUnder& node, std::ostream* out) {
    switch (node.kind) {
      case 0:
        *out << "nothing";
        break;
      case S_IFREG:
        *out << "a regular file";
        break;
      case S_IFLNK:
        *out << "a symbolic link";
        break;
      case S_IFIFO:
        *out << "a FIFO";
        break;
      case S_IFCHR:
        *out << "character device ";
        break;
      case S_IFBLK:
        *out << "block device ";
        break;
      default:
        *out << "kind " << node.kind;
        break;
    }
    if (node.device != 0) *out << major(node.device) << ":" << minor(node.device);
  }
};
NodeUnder NodeAt(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return {};
  const mode_t kind = st.st_mode & S_IFMT;
  return {kind, S_ISCHR(kind) || S_ISBLK(kind) ? st.st_rdev : 0};
}

// A save over a host file that is no regular file (a device, a FIFO, or a
// link to one), into which the host wrote nothing, leaves the node as it
// is: only a regular file goes when no writer writes its name, as a save
// to a new name leaves none. A writer that writes the name writes into the
// device. The host's Close says all went well and nothing is shown, for
// root (who may remove any node) and for another user in a folder of his
// own.
TEST_F(DispatchStoreTest, AnEmptySaveLeavesADeviceOrAFifoUnderTheNameAsItIs) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make device nodes";
  constexpr uid_t kOtherUser = 1000;
  constexpr gid_t kOtherGroup = 1000;
  const dev_t kNullDevice = makedev(1, 3);
  // A loop device, where the machine has one, as a block device: nothing
  // is ever written into it.
  struct stat loop {};
  const bool block = stat("/dev/loop0", &loop) == 0 && S_ISBLK(loop.st_mode);
  TrackDocument empty;
  enum class Kind { kNull, kLinkToNull, kFifo, kLinkToFifo, kBlock };
  struct Case {
    const char* what;
    Kind kind;
    int type;
    TrackDocument* doc;
    const char* host;  // the name the host saves to
  };
  const Case cases[] = {
      {"the null device, KESO TDT of an empty document", Kind::kNull, railex::kFileTdt, &empty,
       "NODE.TDT"},
      {"the null device, no writer", Kind::kNull, railex::kFilePrf, &doc_, "NODE.PRF"},
      {"the null device, the project, whose writer writes the name", Kind::kNull, railex::kFileSpw,
       &doc_, "NODE.SPW"},
      {"a link to the null device, KESO TDT of an empty document", Kind::kLinkToNull,
       railex::kFileTdt, &empty, "NODE.TDT"},
      {"a link to the null device, the project", Kind::kLinkToNull, railex::kFileSpw, &doc_,
       "NODE.SPW"},
      {"a FIFO, KESO TDT of an empty document", Kind::kFifo, railex::kFileTdt, &empty, "NODE.TDT"},
      {"a FIFO, no writer", Kind::kFifo, railex::kFilePrf, &doc_, "NODE.PRF"},
      {"a link to a FIFO, no writer", Kind::kLinkToFifo, railex::kFilePrf, &doc_, "NODE.PRF"},
      {"a block device, KESO TDT of an empty document", Kind::kBlock, railex::kFileTdt, &empty,
       "NODE.TDT"},
      {"a block device, no writer", Kind::kBlock, railex::kFilePrf, &doc_, "NODE.PRF"},
  };
  for (const Case& c : cases) {
    if (c.kind == Kind::kBlock && !block) continue;
    for (const bool root : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (root ? ", by root" : ", by another user"));
      testsupport::TempDir dir;
      ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
      const std::string folder = dir.File("own");
      ASSERT_TRUE(std::filesystem::create_directory(folder));
      ASSERT_EQ(chown(folder.c_str(), kOtherUser, kOtherGroup), 0);
      const bool linked = c.kind == Kind::kLinkToNull || c.kind == Kind::kLinkToFifo;
      const std::string host = folder + "/" + c.host, node = linked ? folder + "/node" : host;
      const bool fifo = c.kind == Kind::kFifo || c.kind == Kind::kLinkToFifo;
      const dev_t device = c.kind == Kind::kBlock ? loop.st_rdev : kNullDevice;
      ASSERT_EQ(mknod(node.c_str(),
                      (fifo                     ? S_IFIFO
                       : c.kind == Kind::kBlock ? S_IFBLK
                                                : S_IFCHR) |
                          0666,
                      fifo ? 0 : device),
                0);
      ASSERT_EQ(chmod(node.c_str(), 0666), 0);
      if (linked) {
        ASSERT_EQ(symlink("node", host.c_str()), 0);
      }
      const NodeUnder nodeBefore = NodeAt(node), hostBefore = NodeAt(host);

      // What the save met, as bits: a child's assertions do not reach the
      // parent.
      constexpr int kOpened = 1, kClosed = 2, kShown = 4;
      const auto save = [&] {
        // The host's open of a FIFO for writing waits for a reader.
        const int reader = fifo ? open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        testsupport::CaptureMessageBox boxes;
        CFile file;
        int met = 0;
        if (file.Open(host.c_str(), CFile::modeCreate | CFile::modeWrite)) {
          met |= kOpened;
          KelvaroSave(&file, c.doc, c.type, 0, 0, 0);
          if (file.Close()) met |= kClosed;
        }
        if (boxes.Count() != 0) met |= kShown;
        if (reader >= 0) close(reader);
        return met;
      };
      const int met = root ? save() : testsupport::AsUser(kOtherUser, kOtherGroup, {}, save);
      EXPECT_EQ(met, kOpened | kClosed);
      EXPECT_EQ(NodeAt(host), hostBefore);
      EXPECT_EQ(NodeAt(node), nodeBefore);
    }
  }
}

// A save through a link whose file is not made yet writes the file the
// link names and keeps the link, as a save through a link to a file does;
// one that ends with no file leaves none where the link points. Where the
// link's folder is missing the host's file cannot be opened, and nothing
// is made.
TEST_F(DispatchStoreTest, ASaveThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
  struct Case {
    const char* what;
    int type;
    const char* linkTo;
    const char* before;  // what the file the link names holds; none when null
    bool opened;
    bool named;  // the file the link names is there after the save
  };
  const Case cases[] = {
      {"a project, its file not made yet", railex::kFileSpw, "there/P.SPW", nullptr, true, true},
      {"no writer, its file not made yet", railex::kFilePrf, "there/P.SPW", nullptr, true, false},
      {"no writer, its file there", railex::kFilePrf, "there/P.SPW", "old", true, false},
      {"a project, its folder missing", railex::kFileSpw, "gone/P.SPW", nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir folder;
    testsupport::CaptureMessageBox boxes;
    ASSERT_TRUE(std::filesystem::create_directory(folder.File("there")));
    ASSERT_EQ(symlink(c.linkTo, folder.File("P.SPW").c_str()), 0);
    if (c.before != nullptr) WriteBytes(folder.File(c.linkTo), c.before);
    doc_.ProjectText1 = "through the link";
    CFile host;
    EXPECT_EQ(host.Open(folder.File("P.SPW").c_str(), CFile::modeCreate | CFile::modeWrite),
              c.opened);
    if (c.opened) KelvaroSave(&host, &doc_, c.type, 0, 0, 0);
    EXPECT_TRUE(host.Close());
    EXPECT_EQ(boxes.Count(), 0u);
    std::map<std::string, std::string> expected = {{"P.SPW", std::string("-> ") + c.linkTo},
                                                   {"there", ""}};
    std::map<std::string, std::string> files = Files(folder.Path());
    files["there"] = "";
    if (c.named) {
      ASSERT_EQ(files.count(c.linkTo), 1u);
      expected[c.linkTo] = files[c.linkTo];
      EXPECT_EQ(LoadedProjectName(folder.File("P.SPW")), "through the link");
    }
    EXPECT_EQ(files, expected);
  }
}

// A project saved over an existing one keeps its name as the user spelt
// it ("lower.spw", not the writer's "lower.SPW", which names a new one), and
// only the new project is there.
TEST_F(DispatchStoreTest, SavingOverAProjectKeepsItsSpelling) {
  const auto save = [this](const char* project) {
    doc_.ProjectText1 = project;
    CFile host;
    OpenHost(host, "lower.spw");
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc_, railex::kFileSpw, 0, 0, 0);
  };
  const auto names = [this] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      found.push_back(entry.path().filename().string());
    return found;
  };
  save("first");
  EXPECT_EQ(names(), std::vector<std::string>{"lower.SPW"});
  std::filesystem::rename(dir_.File("lower.SPW"), dir_.File("lower.spw"));
  save("second");
  EXPECT_EQ(names(), std::vector<std::string>{"lower.spw"});
  EXPECT_EQ(LoadedProjectName(dir_.File("lower.spw")), "second");
}

TEST_F(DispatchStoreTest, WithoutDocumentOrFileNothingHappens) {
  CFile host;
  const std::string path = OpenHost(host);
  CArchive ar(&host, CArchive::store);
  Serialize(&ar, nullptr, railex::kFileAll, 0, 0, 0);
  EXPECT_TRUE(host.IsOpen());
  EXPECT_EQ(state().CurrentDocument, nullptr);
  KelvaroSave(nullptr, &doc_, railex::kFileAll, 0, 0, 0);
  // A file object never opened has no path to name the files after.
  CFile unopened;
  KelvaroSave(&unopened, &doc_, railex::kFileAll, 0, 0, 0);
  Serialize(nullptr, &doc_, railex::kFileAll, 0, 0, 0);
  EXPECT_TRUE(steps_.empty());
  EXPECT_TRUE(Exists(path));
}

// A writer whose file cannot be made (a folder stands in its place) shows
// its message, and the next writer runs. A failed project file is shown
// too: nothing else would say that the project was not saved.
TEST_F(DispatchStoreTest, FailedWritersShowTheirMessagesAndTheNextRuns) {
  testsupport::CaptureMessageBox boxes;
  CFile host;
  const std::string path = OpenHost(host);
  for (const char* ext : {"SPW", "KOF", "LFT", "ALC", "CSV", "TIT", "PLD", "ZKB", "GEO", "VER"})
    std::filesystem::create_directory(WithExt(path, ext));
  CArchive ar(&host, CArchive::store);
  Serialize(&ar, &doc_, railex::kFileAll, 0, 0, 1);
  EXPECT_EQ(steps_, kAllRailway);
  std::vector<std::string> texts;
  for (const auto& box : boxes.Boxes()) {
    texts.push_back(box.text);
    EXPECT_EQ(box.flags, platform::MB_OK);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Write SPW failed",
                       "Write KOF failed",
                       "[::Serialize] Writing LFT",
                       "::Serialize] aTrackoutServer.WriteALC() failed.",
                       "[::Serialize] Writing CSV",
                       "Write TIT failed:\n" + WithExt(path, "TIT"),
                       "Write PELD failed",
                       "Write ZOLK failed",
                       "::Serialize] aTrackoutServer.WriteWinALC_GEO() failed.",
                       "::Serialize] aTrackoutServer.WriteWinALC_VER() failed.",
                   }));
  for (const char* ext : {"TDT", "HDT", "UDT", "XML"})
    EXPECT_TRUE(Exists(WithExt(path, ext))) << ext;
}

// When no byte can be written (a full disk), each writer of the store shows
// one message, in the order of the writers, and leaves no file behind; when
// the disk takes them, every file is there and nothing is shown. The
// LandXML step is the real export here.
TEST_F(DispatchStoreTest, EveryWriterThatCannotWriteItsFileSaysSoOnce) {
  // A writer's message and the extension of its file; the message names
  // that file after its text, or (the older messages) is the text alone.
  struct Failure {
    const char* ext;
    const char* text;
    bool namesFile = true;
  };
  struct Case {
    int type;
    unsigned char railwayMode;
    std::vector<Failure> failures;
  };
  const Failure tdt{"TDT", "Write KESO TDT failed"}, hdt{"HDT", "Write KESO HDT failed"},
      udt{"UDT", "Write KESO UDT failed"}, xml{"XML", "Write LandXML failed"},
      tit{"TIT", "Write TIT failed"};
  const Case cases[] = {
      {railex::kFileTit, 0, {tit}},
      {railex::kFileLin, 0, {{"LIN", "Write LIN failed"}}},
      {railex::kFileDat, 0, {{"DAT", "Write DAT failed"}}},
      {railex::kFileTxt, 0, {{"TXT", "Write TXT failed"}}},
      {railex::kFileTdt, 0, {tdt}},
      {railex::kFileHdt, 0, {hdt}},
      {railex::kFileUdt, 0, {udt}},
      {railex::kFileKeso, 0, {tdt, hdt, udt}},
      {railex::kFileXml, 0, {xml}},
      {railex::kFileAll,
       1,
       {{"SPW", "Write SPW failed", false},
        {"KOF", "Write KOF failed", false},
        {"LFT", "[::Serialize] Writing LFT", false},
        {"ALC", "::Serialize] aTrackoutServer.WriteALC() failed.", false},
        {"CSV", "[::Serialize] Writing CSV", false},
        tit,
        {"PLD", "Write PELD failed", false},
        {"ZKB", "Write ZOLK failed", false},
        {"GEO", "::Serialize] aTrackoutServer.WriteWinALC_GEO() failed.", false},
        {"VER", "::Serialize] aTrackoutServer.WriteWinALC_VER() failed.", false},
        tdt,
        hdt,
        udt,
        xml}},
  };
  // The fixture puts its recording writer back afterwards.
  railex::SetLandXmlWriter(nullptr);
  // Something for the ZOLK files to hold: an empty file is written even on a
  // full disk.
  doc_.ZolkCalculation.zolkINN()->LeggTil(new Streng("90 ZOLK-2101"));
  doc_.ZolkCalculation.zolkRES()->LeggTil(new Streng("report"));
  for (const Case& c : cases) {
    for (const bool diskFull : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "type " << c.type << (diskFull ? ", disk full" : ""));
      testsupport::TempDir folder;
      testsupport::CaptureMessageBox boxes;
      CFile host;
      const std::string path = OpenHostIn(folder, host);
      CArchive ar(&host, CArchive::store);
      {
        std::optional<testsupport::FailingWrites> fullDisk;
        if (diskFull) fullDisk.emplace();
        Serialize(&ar, &doc_, c.type, 0, 0, c.railwayMode);
      }
      std::vector<std::string> texts, expected;
      for (const auto& box : boxes.Boxes()) {
        texts.push_back(box.text);
        EXPECT_EQ(box.flags, platform::MB_OK);
        EXPECT_EQ(box.caption, "");
      }
      for (const Failure& f : c.failures) {
        const std::string file = WithExt(path, f.ext);
        expected.push_back(f.namesFile ? std::string(f.text) + ":\n" + file : f.text);
        EXPECT_EQ(Exists(file), !diskFull) << f.ext;
      }
      if (diskFull) {
        EXPECT_EQ(texts, expected);
        // Nothing half-written or temporary is left behind.
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
      } else {
        EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
      }
    }
  }
}

// A user who keeps an existing KESO file hears nothing more of it, even on a
// full disk; the file that was to be replaced and could not be is shown.
TEST_F(DispatchStoreTest, AKeptFileIsNoFailure) {
  testsupport::CaptureMessageBox boxes;
  CFile host;
  const std::string path = OpenHost(host);
  for (const char* ext : {"TDT", "HDT", "UDT"})
    ASSERT_TRUE(platform::ReplaceFileContents(WithExt(path, ext).c_str(), "old", false));
  // Keep the TDT file, replace the HDT file (which fails: OK), keep the UDT
  // file.
  boxes.Answer({platform::IDNO, platform::IDYES, platform::IDOK, platform::IDNO});
  CArchive ar(&host, CArchive::store);
  {
    testsupport::FailingWrites fullDisk;
    Serialize(&ar, &doc_, railex::kFileKeso, 0, 0, 0);
  }
  std::vector<unsigned> flags;
  for (const auto& box : boxes.Boxes()) flags.push_back(box.flags);
  const unsigned question = platform::MB_YESNO | platform::MB_ICONQUESTION;
  EXPECT_EQ(flags, (std::vector<unsigned>{question, question, platform::MB_OK, question}));
  ASSERT_EQ(boxes.Count(), 4u);
  EXPECT_EQ(boxes.Boxes()[2].text, "Write KESO HDT failed:\n" + WithExt(path, "HDT"));
  std::string kept;
  for (const char* ext : {"TDT", "HDT", "UDT"}) {
    ASSERT_TRUE(platform::ReadFileContents(WithExt(path, ext).c_str(), &kept)) << ext;
    EXPECT_EQ(kept, "old") << ext;
  }
}

// A KESO file saved over itself: the user chose to replace it when the host
// asked for the name, and is not asked again; the old file stays until the
// new one replaces it. Another KESO file of the store that exists is asked
// about as before.
TEST_F(DispatchStoreTest, AKesoFileSavedOverItselfIsReplacedWithoutASecondQuestion) {
  testsupport::CaptureMessageBox boxes;
  const std::string path = dir_.File("track.tdt");
  ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), "old", false));
  ASSERT_TRUE(platform::ReplaceFileContents(WithExt(path, "HDT").c_str(), "old", false));
  CFile host;
  OpenHost(host, "track.tdt");
  CArchive ar(&host, CArchive::store);
  boxes.Answer({platform::IDNO});
  Serialize(&ar, &doc_, railex::kFileKeso, 0, 0, 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().caption, "Export KESO HDT");
  std::string content;
  ASSERT_TRUE(platform::ReadFileContents(path.c_str(), &content));
  EXPECT_NE(content, "old");
  EXPECT_FALSE(content.empty());
  ASSERT_TRUE(platform::ReadFileContents(WithExt(path, "HDT").c_str(), &content));
  EXPECT_EQ(content, "old");
}

// The element table's side file goes with the table: when it cannot be
// written the step says so, naming that file.
TEST_F(DispatchStoreTest, AFailedSideFileOfTheElementTableIsShown) {
  testsupport::CaptureMessageBox boxes;
  CFile host;
  const std::string path = OpenHost(host);
  // The project file carries each element's segment type; the table's SEG
  // file writes them beside it.
  CqPolyElement* first = doc_.ResultAlignment.HeadElem();
  first->PrivateData(new SegmentType("Fast"));
  first->AutoDeletePrivData(1);
  std::filesystem::create_directory(WithExt(path, "SEG"));
  CArchive ar(&host, CArchive::store);
  Serialize(&ar, &doc_, railex::kFileTit, 0, 0, 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Write TIT failed:\n" + WithExt(path, "SEG"));
  EXPECT_EQ(boxes.Last().flags, platform::MB_OK);
  EXPECT_TRUE(Exists(WithExt(path, "TIT")));
}

TEST_F(DispatchStoreTest, ProjectFileCanGoToTheDocumentImage) {
  CFile host;
  const std::string path = OpenHost(host);
  CArchive ar(&host, CArchive::store);
  Serialize(&ar, &doc_, railex::kFileSpw, 1, 0, 0);
  EXPECT_FALSE(Exists(WithExt(path, "SPW")));
  EXPECT_GT(doc_.SpwImage.Antall(), 0);
}

TEST_F(DispatchStoreTest, KelvaroSaveStoresAsSerializeAndKeepsTheRailwayMode) {
  testsupport::CaptureMessageBox boxes;
  CFile host;
  // Not named .spw: the project file written beside it would answer for it.
  const std::string path = OpenHost(host, "track.host");
  state().RailwayMode = 0;
  KelvaroSave(&host, &doc_, railex::kFileAll, 0, 1, 1);
  EXPECT_EQ(steps_, kAllRailway);
  EXPECT_FALSE(host.IsOpen());
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(state().RailwayMode, 0);
  EXPECT_EQ(state().CurrentDocument, &doc_);
  EXPECT_EQ(boxes.Count(), 0u);

  // Refused types leave the file open, as a store through an archive does.
  CFile other;
  OpenHost(other, "other.spw");
  KelvaroSave(&other, &doc_, railex::kFileMic, 0, 0, 1);
  EXPECT_TRUE(other.IsOpen());
}

}  // namespace
}  // namespace exchange_test
