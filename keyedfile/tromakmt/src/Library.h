#pragma once
// Process-wide cells and services of the keyed file library that several of
// its sources share.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace keyedfile {

// The unit of the unit-numbered function now running, -1 between calls.
int32_t& CurrentUnit();

// The message file and the open-file list, in the per-user state folder.
std::string MessageFilePath();
std::string OpenFileListPath();

// A warning or error sound; goes to the trace sink as "MessageBeep <type>".
void Beep(unsigned type);

// Little-endian 32-bit words in byte buffers; inline, since every key
// block and record passes through them.
inline int32_t LoadWord(const void* bytes) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  uint32_t v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  int32_t out;
  std::memcpy(&out, &v, 4);
  return out;
}

inline void StoreWord(void* bytes, int32_t value) {
  uint32_t v;
  std::memcpy(&v, &value, 4);
  auto* b = static_cast<unsigned char*>(bytes);
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
  b[2] = uint8_t(v >> 16);
  b[3] = uint8_t(v >> 24);
}

// Little-endian 64-bit values, as two words, low word first.
inline void Store64(void* bytes, int64_t value) {
  StoreWord(bytes, static_cast<int32_t>(value & 0xFFFFFFFF));
  StoreWord(static_cast<unsigned char*>(bytes) + 4, static_cast<int32_t>(value >> 32));
}

inline int64_t Load64(const void* bytes) {
  return static_cast<int64_t>(static_cast<uint32_t>(LoadWord(bytes))) |
         (static_cast<int64_t>(LoadWord(static_cast<const unsigned char*>(bytes) + 4)) << 32);
}

// Library codes of the status convention.
enum Status : int {
  kOk = 0,
  kNotOpen = -1,
  kAlreadyOpen = -2,
  kUndefinedRegister = -3,
  kBadRegister = -4,
  kKeyNotFound = -5,
  kBeforeFirst = -6,
  kAfterLast = -7,
  kNoCurrent = -8,
  kBadHeading = -9,
  kBadDefinition = -10,
  kNeedWrite = -11,
  kNoVariable = -13,
  kNoMemory = -14,
  kNoDirectoryFile = -16,
  kShortWrite = -18,
  kOutside = -19,
  kPastEnd = -20,
  kDamaged = -90,
  // Repair rebuilt the file but left out records it could not read.
  kRecordsLeftOut = -91,
  kBadArgument = -99,
};

// Share modes of an open.
enum Share : int { kDenyReadWrite = 16, kDenyWrite = 32, kDenyRead = 48, kDenyNone = 64 };

}  // namespace keyedfile

namespace keyedfile {

// The check flag of the unit functions: read by the text-driven opens.
int32_t& CheckFlag();

// Compares the first count characters of text with word without regard to
// case.
bool StartsWithWord(const char* text, const char* word, std::size_t count);

// Where the directory file is looked for after the current folder: the
// folder named by TESSMAR_PEVRIK_FOLDER, else the configuration folder.
std::string DirectoryFileFolder();

// Values of the open texts: status "OLD" 1, "NEW" 2, else 4; access 2 for
// the write texts, else 0; share 16, 32, 48, 64 or -1.
int ModeOf(const char* status);
int AccessOf(const char* access);
int ShareOf(const char* share);

}  // namespace keyedfile

namespace keyedfile {

// What loading the library into a process does: the first load removes the
// message file and the open-file list.
void LibraryAttached();
int32_t& AttachCount();
// The same for the older build.
void OlderBuildStarted();
void OlderBuildEnded();

// The name of this build in its warning, and the version its unit objects
// are made with.
#ifdef TROMAK_OLDER_BUILD
inline constexpr const char* kBuildName = "CTromak";
inline constexpr double kUnitVersion = 3.2;
inline constexpr const char* kUnitVersionText = "Wednesday, November 3, 1999";
#else
inline constexpr const char* kBuildName = "TromakMT";
inline constexpr double kUnitVersion = 4.2;
inline constexpr const char* kUnitVersionText = "Thursday, September 18, 2003";
#endif

}  // namespace keyedfile

namespace keyedfile {
// The last report line that bfeldi composed.
std::string& LastReportLine();
}  // namespace keyedfile
