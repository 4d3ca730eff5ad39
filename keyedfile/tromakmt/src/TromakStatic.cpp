// The keyed file: its heading, registers, open, close and forced close.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <keyedfile/CqTromakStatic.h>
#include <platform/files.h>
#include <string>

#include "BeginChange.h"
#include "FileBuffers.h"
#include "Heading.h"
#include "Library.h"
#include "Stream.h"

using namespace keyedfile;

namespace {
// The value of m_access that allows writing; the checks against it below decide whether an open
// may rewrite heading words.
constexpr int kAccessReadWrite = 2;
// Open mode bits: Open needs at least one of them set, and it tries an existing file first when
// kModeOld or kModeOldElseNew is set.
constexpr int kModeOld = 1;
constexpr int kModeNew = 2;
constexpr int kModeOldElseNew = 4;
constexpr int kModeUnique = 8;
// Bit of Open's kind argument that runs CheckFile(0) once an existing file's heading has been
// read.
constexpr int kKindCheck = 4;
// Highest letter that the unique-name search steps the last '#' up to before it gives up.
constexpr char kLastUniqueLetter = 'Y';
}  // namespace

// Every keyed member starts reset, so a new object holds no heading and no registers until an open
// or InitFile fills them in.
CqTromakStatic::CqTromakStatic(double version, const char* versionText)
    : CqDirectFileStatic(version, versionText) {
  SaveCTromakObjectInformation(this, 3);
  ResetKeyed();
}

CqTromakStatic::CqTromakStatic(const char*, const char*, double version, const char* versionText)
    : CqTromakStatic(version, versionText) {}

// An object that still holds a stream is closed when destroyed; the qualified call runs this
// class's Close, which also closes files attached to registers.
CqTromakStatic::~CqTromakStatic() {
  if (m_stream) CqTromakStatic::Close();
}

// Clears only the in-memory copy of the heading; nothing is written. A cursor key of all -1 words
// with a pointer of -1 marks a cursor with no position, and a key type of 0 marks a register as
// undefined throughout this class.
void CqTromakStatic::ResetKeyed() {
  m_extraVarSpace = 20;
  m_headingState = kNoHeading;
  m_registerCount = 0;
  m_firstFree = 0;
  m_lastBlockRead = 0;
  m_stepRegister = -1;
  for (int i = 0; i < kRegisters; ++i) {
    m_dataFile[i] = nullptr;
    m_keysPerBlock[i] = 0;
    m_rootCell[i] = 0;
    m_keyType[i] = 0;
    m_recordType[i] = 0;
    m_keyBytes[i] = 0;
    m_recordBytes[i] = 0;
    m_cursorState[i] = kCursorUnset;
    for (int w = 0; w < kCursorKeyWords; ++w) m_cursorKey[i][w] = -1;
    m_cursorPointer[i] = -1;
  }
}

// Checks run in order: the direct-file check, a re-read of a stale heading, then, only when
// needHeading is set, a valid heading and a defined register reg in range. Each failure returns 0
// with its code set.
int CqTromakStatic::CheckError(int needHeading, int needWrite, int reg) {
  if (!CheckErrorDF(1, needWrite, 0)) return 0;
  // The file changed under this open since it read the heading (another
  // open's commit or rollback): the heading is read anew.
  if (m_headingState == kHeadingValid && m_headingView != m_stream->views && !ReadHeading()) {
    m_headingState = kNoHeading;
    return 0;
  }
  if (needHeading) {
    if (m_headingState != kHeadingValid) return ErrCode(kBadHeading);
    if (reg < 0 || reg >= kRegisters) return ErrCode(kBadRegister);
    if (m_keyType[reg] == 0) return ErrCode(kUndefinedRegister);
  }
  return ErrCode(kOk);
}

// Size in words of one key block: each of the keys + 1 slots holds the key words plus two more,
// and three words follow. With KeyWords(reg) of 2 and 10 keys per block: 4 * 11 + 3 = 47.
int CqTromakStatic::BlockSize(int reg) const {
  return (KeyWords(reg) + 2) * (m_keysPerBlock[reg] + 1) + 3;
}

// Formats an open, writable file: it is emptied, then each register with a nonzero key type in
// layout is defined in register order, and the first failure stops the loop with its code.
int CqTromakStatic::InitFile(CqFileLayout& layout) {
  if (!CheckErrorDF(1, 1, 0)) return 0;
  if (layout.GetNoReg() < 1 || layout.GetNoReg() > kRegisters) return ErrCode(kBadArgument);
  if (!CqDirectFileStatic::Empty()) return 0;
  ResetKeyed();
  for (int i = 0; i < layout.GetNoReg(); ++i) {
    if (layout.GetKeyType(i) == 0) continue;
    if (!InitRegister(i, layout)) return 0;
  }
  return ErrCode(kOk);
}

// Defines one register from layout, writing its heading words and mirroring them in memory. A bad
// definition sets the register's key type to 0, so it reads as undefined.
int CqTromakStatic::InitRegister(int reg, CqFileLayout& layout) {
  if (!CheckChange(0, 0)) return 0;
  if (reg < 0 || reg >= kRegisters) return ErrCode(kBadRegister);
  const int type = layout.GetKeyType(reg);
  const int keyBytes = layout.GetKeyLength(reg);
  const int recordType = layout.GetRecordType(reg);
  const int length = layout.GetRecordLength(reg);
  if (type < kKeyInt || type > kKeyDouble || keyBytes < 1 || keyBytes > kMaxKeyBytes ||
      (recordType != kFixedRecords && recordType != kVariableRecords) || length < 0 ||
      length > kMaxRecordBytes) {
    m_keyType[reg] = 0;
    return ErrCode(kBadDefinition);
  }
  int32_t recordBytes = length;
  int32_t declared = length;
  // A variable-record register keeps a table of words: a given length of 4096 bytes is 1024 words,
  // 1024 / 512 = 2 by integer division, and trunc(1.5 * 2) + 1 = 4 table words, so 16 record
  // bytes.
  if (recordType == kVariableRecords) {
    int32_t table = 0;
    if (length > 0)
      table = static_cast<int32_t>(std::trunc(1.5 * (((length + 3) / 4) / 512))) + 1;
    else
      table = layout.GetVarBufferSize(reg);
    // Longer tables are not supported by the format's readers.
    if (table < 1 || table > kMaxTableWords) {
      m_keyType[reg] = 0;
      return ErrCode(kBadDefinition);
    }
    recordBytes = table * 4;
    // With no length given, the declared length is derived from the table size: 4 words give
    // trunc(3 / 1.4) = 2, and 2 * 2048 = 4096.
    if (length == 0) declared = static_cast<int32_t>(std::trunc((table - 1) / 1.4)) * 2048;
  }
  int keys = layout.GetKeysPrBlock(reg);
  // The block's key count is forced into bounds, and an odd count is then raised by one.
  keys = std::clamp(keys, kMinKeysPerBlock, kMaxKeysPerBlock);
  if (keys % 2) ++keys;

  // On the first register of an empty file the heading area is zeroed, marked consistent and as
  // keeping exact lengths, each register slot gets its mark, and allocation starts after the
  // heading.
  if (m_firstFree == 0) {
    if (!WriteZeroWord(0, kHeadingWords)) return 0;
    WriteWord(kConsistent, kWordConsistency);
    WriteWord(kConsistent, kWordExactLengths);
    for (int i = 0; i < kRegisters; ++i) WriteWord(kRegisterMark, kWordTwo + i);
    m_firstFree = kFirstAllocation;
  }
  int32_t cell = 0;
  // Each register owns a two-word root cell, zeroed and recorded in the heading so that
  // ReadHeading can find and bound it.
  int status = Allocate(2, cell);
  if (status != kOk) return ErrCode(status);
  WriteZeroWord(cell, 2);
  WriteWord(cell, kWordRootCell + reg);
  const int keyWords = (keyBytes + 3) / 4;
  WriteWord(keyWords, kWordKeyWords + reg);
  WriteWord((recordBytes + 3) / 4, kWordRecordWords + reg);
  WriteWord(keys, kWordKeysPerBlock + reg);
  unsigned char word[4] = {};
  ReadWord(word, kWordExactLengths, 1);
  // Exact byte lengths are written only when the heading carries the exact-length mark; without
  // it, ReadHeading rebuilds lengths as word counts times four.
  if (LoadWord(word) == kConsistent) {
    WriteWord(keyBytes, kWordKeyBytes + reg);
    WriteWord(recordBytes, kWordRecordBytes + reg);
    WriteWord(declared, kWordDeclaredLength + reg);
  }
  // The register count is the highest defined register plus one, so lower registers left undefined
  // keep key type 0.
  if (reg + 1 > m_registerCount) {
    m_registerCount = reg + 1;
    WriteWord(m_registerCount, kWordRegisterCount);
    WriteWord(kRegisterMark, kWordTwo + reg);
  }
  m_keyType[reg] = type;
  m_keyBytes[reg] = keyBytes;
  m_recordType[reg] = recordType;
  m_recordBytes[reg] = recordBytes;
  m_keysPerBlock[reg] = keys;
  m_rootCell[reg] = cell;
  int32_t mask = 0;
  // Bit i is set for each defined variable-record register: registers 0 and 2 variable give 1 + 4
  // = 5.
  for (int i = 0; i < m_registerCount; ++i)
    if (m_keyType[i] != 0 && m_recordType[i] == kVariableRecords) mask |= 1 << i;
  WriteWord(mask, kWordVariableMask);
  // The key type word goes last and its write decides the return; ReadHeading skips a register
  // whose key type is 0.
  if (!WriteWord(type, kWordKeyType + reg)) return 0;
  // The register's data lies in this file, and the heading in memory now matches the stream's
  // current view.
  m_dataFile[reg] = this;
  m_headingState = kHeadingValid;
  m_headingView = m_stream->views;
  return ErrCode(kOk);
}

// Reads and validates the whole heading before any member changes, so a refused heading leaves the
// previous state in memory. acceptForcedMark lets a force-closed file be read instead of refused
// as damaged.
int CqTromakStatic::ReadHeading(bool acceptForcedMark) {
  if (!m_stream) return ErrCode(kNotOpen);
  int32_t words[kWordDeclaredLength + kRegisters];
  unsigned char raw[sizeof words];
  if (!ReadWord(raw, 0, kWordDeclaredLength + kRegisters)) {
    // A file too short to hold the consistency word has no heading.
    return ErrCode(kBadHeading);
  }
  for (int i = 0; i < kWordDeclaredLength + kRegisters; ++i) words[i] = LoadWord(raw + 4 * i);
  if (words[kWordConsistency] == kForcedClosed && !acceptForcedMark) return ErrCode(kDamaged);
  if (words[kWordConsistency] != kConsistent && words[kWordConsistency] != kForcedClosed)
    return ErrCode(kBadHeading);
  // Without the exact-length mark, byte lengths are four times the stored word counts: 3 key words
  // give 12 key bytes.
  const bool exact = words[kWordExactLengths] == kConsistent;
  const int count = words[kWordRegisterCount];
  if (count < 1 || count > kRegisters) return ErrCode(kBadHeading);
  const int32_t firstFree = words[kWordFirstFree];
  if (firstFree < kFirstAllocation) return ErrCode(kBadHeading);
  // Only headings that the format's writers produce are taken: anything else
  // would send the readers outside their buffers.
  // Every length is checked before it takes part in arithmetic.
  for (int i = 0; i < count; ++i) {
    const int type = words[kWordKeyType + i];
    if (type == 0) continue;
    // Word counts are bounded before they are multiplied by four, so that product stays in range.
    if (!exact &&
        (words[kWordKeyWords + i] < 1 || words[kWordKeyWords + i] > kMaxKeyWords ||
         words[kWordRecordWords + i] < 0 || words[kWordRecordWords + i] > kMaxRecordBytes / 4))
      return ErrCode(kBadHeading);
    const int keyBytes = exact ? words[kWordKeyBytes + i] : 4 * words[kWordKeyWords + i];
    const int recordBytes = exact ? words[kWordRecordBytes + i] : 4 * words[kWordRecordWords + i];
    const int keys = words[kWordKeysPerBlock + i];
    const bool variable = (words[kWordVariableMask] >> i) & 1;
    const int32_t cell = words[kWordRootCell + i];
    // The two-word root cell must lie between the first allocation and the first free word: with
    // firstFree at 1000, cells from kFirstAllocation up to 998 pass.
    if (type < kKeyInt || type > kKeyDouble || keyBytes < 1 || keyBytes > kMaxKeyBytes ||
        keys < kMinKeysPerBlock || keys > kMaxKeysPerBlock || recordBytes < 0 ||
        recordBytes > kMaxRecordBytes ||
        (variable && (recordBytes < 4 || recordBytes > 4 * kMaxTableWords)) ||
        cell < kFirstAllocation || cell > firstFree - 2)
      return ErrCode(kBadHeading);
  }
  // Reached only when every defined register passed; from here the heading read replaces the one
  // in memory and stepping restarts.
  m_registerCount = count;
  m_firstFree = firstFree;
  m_stepRegister = -1;
  for (int i = 0; i < kRegisters; ++i) {
    const bool in = i < count && words[kWordKeyType + i] != 0;
    m_rootCell[i] = in ? words[kWordRootCell + i] : 0;
    m_keyType[i] = in ? words[kWordKeyType + i] : 0;
    m_keyBytes[i] = in ? (exact ? words[kWordKeyBytes + i] : 4 * words[kWordKeyWords + i]) : 0;
    m_recordBytes[i] =
        in ? (exact ? words[kWordRecordBytes + i] : 4 * words[kWordRecordWords + i]) : 0;
    m_keysPerBlock[i] = in ? words[kWordKeysPerBlock + i] : 0;
    // The record type is the register's bit of the variable mask: 1 for variable records, 0
    // otherwise.
    m_recordType[i] = in ? ((words[kWordVariableMask] >> i) & 1) : 0;
    m_dataFile[i] = in ? this : nullptr;
  }
  m_headingState = kHeadingValid;
  m_headingView = m_stream->views;
  return ErrCode(kOk);
}

// kind 1 opens a plain word file with no heading; any other kind opens or creates a keyed file by
// the mode bits, and creating needs a layout of 1 to kRegisters registers.
int CqTromakStatic::Open(const char* name, int how, int kind, const char* envVar, int mode,
                         int access, int share, CqFileLayout* layout) {
  if (kind == 1) {
    int result = OpenDF(name, how, envVar, mode, access, share);
    if (result) m_headingState = kPlainWordFile;
    return result;
  }
  if (!(mode & (kModeOld | kModeOldElseNew | kModeNew | kModeUnique))) return ErrCode(kBadArgument);
  if (mode & (kModeOld | kModeOldElseNew)) {
    if (OpenDF(name, how, envVar, kModeOld, access, share)) {
      // The heading is read, then checked if asked; the code that the failing step leaves decides
      // below whether the open is undone.
      if (ReadHeading() && (kind & kKindCheck) && !CheckFile(0)) GiveFileErrorMessage();
      int status = ErrCode(-9999);
      if (status != kOk) {
        if (m_stream) CqTromakStatic::Close();
        m_headingState = kNoHeading;
        return ErrCode(status);
      }
      // On a read-write open of a file whose size is not a multiple of 1024, exact sizing is
      // turned off and the last allocated word is written back with its own value.
      if (m_access == kAccessReadWrite && m_size % 1024 != 0) {
        m_exactSize = 0;
        unsigned char word[4];
        if (ReadWord(word, m_firstFree - 1, 1)) WriteWord(word, m_firstFree - 1, 1);
      }
      return ErrCode(kOk);
    }
    // With kModeOld alone, a file that cannot be opened ends the call; with kModeOldElseNew the
    // code falls through to create it.
    if (mode & kModeOld) {
      int status = ErrCode(-9999);
      return ErrCode(status ? status : kNotOpen);
    }
  }
  if (!layout || layout->GetNoReg() < 1 || layout->GetNoReg() > kRegisters)
    return ErrCode(kBadArgument);
  if (mode & kModeUnique) {
    // Unique names need bit 1 of how.
    if (!(how & 1)) return ErrCode(kBadDefinition);
    std::string path = name ? name : "";
    if (path.size() > static_cast<std::size_t>(kNameSize)) return ErrCode(kBadArgument);
    std::size_t last = std::string::npos;
    // Each '#' in the name takes the next letter from A, capped at Z, and the last '#' is then
    // stepped: 'run#.dat' tries runA.dat, runB.dat and so on to runY.dat, then fails with
    // kNotOpen; 'x##' starts at xAB.
    char letter = 'A';
    for (std::size_t i = 0; i < path.size(); ++i)
      if (path[i] == '#') {
        path[i] = letter < 'Z' ? letter++ : 'Z';
        last = i;
      }
    // Each candidate is created exclusively: a file that appears meanwhile
    // is passed over, never opened over.
    for (;;) {
      if (OpenDF(path.c_str(), how, envVar, kModeUnique, access, share)) break;
      if (last == std::string::npos || path[last] >= kLastUniqueLetter) return ErrCode(kNotOpen);
      ++path[last];
    }
  } else if (!OpenDF(name, how, envVar, kModeNew, access, share)) {
    return 0;
  }
  // A created file is emptied and formatted exactly as InitFile does.
  if (!CqDirectFileStatic::Empty()) return 0;
  ResetKeyed();
  for (int i = 0; i < layout->GetNoReg(); ++i) {
    if (layout->GetKeyType(i) == 0) continue;
    if (!InitRegister(i, *layout)) return 0;
  }
  return ErrCode(kOk);
}

// Files attached to registers through SetDatafile are closed along with this one, but only while
// the heading is valid.
int CqTromakStatic::Close() {
  if (m_headingState == kHeadingValid) {
    for (int i = 0; i < kRegisters; ++i)
      if (m_dataFile[i] && m_dataFile[i] != this) m_dataFile[i]->Close();
  }
  m_headingState = kNoHeading;
  return CqDirectFileStatic::Close();
}

// Flushes the attached register files first, then this file, under the same heading condition as
// Close.
int CqTromakStatic::Flush() {
  if (m_headingState == kHeadingValid) {
    for (int i = 0; i < kRegisters; ++i)
      if (m_dataFile[i] && m_dataFile[i] != this) m_dataFile[i]->Flush();
  }
  return CqDirectFileStatic::Flush();
}

int CqTromakStatic::Damaged() {
  // After a failed write (of the file or its journal, often a write-back
  // while a block was read) the changes since the last flush can only be
  // rolled back, and the cache may hold half an operation: what a read then
  // misses or finds amiss is no damage of the file, which is whole at its
  // last commit. It is a short write, and the file is not marked.
  if (m_stream && m_stream->failed) return ErrCode(kShortWrite);
  // Blocks read before another open changed the file, found beside blocks
  // read after, or the changes of another open, running or killed, written
  // in part: what a read outside this open's own changes met is no damage
  // of the file, which is neither marked nor closed. The call fails as a
  // short write, and the next one reads the file anew.
  if (m_stream && FoundBesideChanges(*m_stream)) {
    DropStaleView();
    return ErrCode(kShortWrite);
  }
  // Otherwise the open is force-closed: a read-write open rolls back to its last flush and, when
  // the heading was valid, marks the file force-closed, which a later ReadHeading without
  // acceptForcedMark refuses as damaged.
  if (m_stream) {
    DropCache();
    // Back to the last flush, then only the mark changes on disk.
    if (m_access == kAccessReadWrite) {
      RollBack(*m_stream);
      if (m_headingState == kHeadingValid) {
        // After the rollback the size is taken from what is on disk, so the mark is written
        // against that size.
        m_size = m_stream->diskEnd;
        WriteWord(kForcedClosed, kWordConsistency);
        CqDirectFileStatic::Flush();
      }
    }
    CqDirectFileStatic::ForceClose();
  }
  m_headingState = kNoHeading;
  return ErrCode(kDamaged);
}

// Needs an open file with a valid heading and a defined register 0. Damaged writes the mark and
// closes; its kDamaged code is then replaced by kOk, because the close was asked for here.
int CqTromakStatic::ForceClose() {
  if (!m_stream) return ErrCode(kNotOpen);
  if (!CheckError(1, 0, 0)) return 0;
  if (m_stream->failed) {
    // The changes of a failed write go first, so that the mark is written
    // on the last commit; a rollback that fails closes the file unmarked,
    // its journal kept for the next open.
    DropCache();
    RollBack(*m_stream);
    if (m_stream->failed) {
      m_headingState = kNoHeading;
      CqDirectFileStatic::ForceClose();
      return ErrCode(kShortWrite);
    }
  }
  Damaged();
  return ErrCode(kOk);
}

// Empties registers by zeroing the first word of each root cell. With reg -1 every defined
// register is emptied, and a check that fails only because register 0 is undefined is let through.
int CqTromakStatic::Empty(int reg) {
  if (reg == -1) {
    if (!CheckChange(1, 0) && ErrCode(-9999) != kUndefinedRegister) return 0;
    for (int i = 0; i < m_registerCount; ++i)
      if (m_keyType[i] != 0 && !WriteWord(0, m_rootCell[i])) return 0;
    return ErrCode(kOk);
  }
  if (!CheckChange(1, reg)) return 0;
  if (!WriteWord(0, m_rootCell[reg])) return 0;
  return ErrCode(kOk);
}

// The value is only stored; ResetKeyed sets 20.
int CqTromakStatic::SetExtraVarRecSpace(int words) {
  m_extraVarSpace = words;
  return ErrCode(kOk);
}

// Returns -1 with the code set when nothing is open, or when reg is out of range or undefined.
int CqTromakStatic::GetRecordType(int reg) {
  if (!m_stream) {
    ErrCode(kNotOpen);
    return -1;
  }
  if (reg < 0 || reg >= kRegisters || m_keyType[reg] == 0) {
    ErrCode(kUndefinedRegister);
    return -1;
  }
  return m_recordType[reg];
}

// No open or heading check is made; a register out of range gives 0.
int CqTromakStatic::GetKeyLength(int reg) {
  return (reg >= 0 && reg < kRegisters) ? m_keyBytes[reg] : 0;
}

long CqTromakStatic::GetRecordLength(int reg) {
  return (reg >= 0 && reg < kRegisters) ? m_recordBytes[reg] : 0;
}

// Fills layout from memory; a variable register reports record length 0 and its table size in
// words, so 16 record bytes give a buffer of 4.
int CqTromakStatic::GetFileLayout(CqFileLayout* layout) {
  if (!CheckError(1, 0, 0)) return 0;
  if (!layout) return ErrCode(kBadArgument);
  *layout = CqFileLayout();
  for (int i = 0; i < kRegisters; ++i) {
    if (m_keyType[i] == 0) continue;
    layout->SetKeyType(i, m_keyType[i]);
    layout->SetKeyLength(i, m_keyBytes[i]);
    layout->SetKeysPrBlock(i, m_keysPerBlock[i]);
    layout->SetRecordType(i, m_recordType[i]);
    if (m_recordType[i] == kVariableRecords) {
      layout->SetRecordLength(i, 0);
      layout->SetVarBufferSize(i, (m_recordBytes[i] + 3) / 4);
    } else {
      layout->SetRecordLength(i, m_recordBytes[i]);
      layout->SetVarBufferSize(i, 0);
    }
  }
  return ErrCode(kOk);
}

// Replaces the in-memory layout of every register with layout; a read-write open also rewrites the
// matching heading words, while a read-only open changes only how this open reads the file.
int CqTromakStatic::SetFileLayout(CqFileLayout& layout) {
  if (!(m_access == kAccessReadWrite ? CheckChange(1, 0) : CheckError(1, 0, 0))) return 0;
  // Blocks read before are read otherwise now.
  m_stepRegister = -1;
  for (int i = 0; i < kRegisters; ++i) {
    m_keyType[i] = layout.GetKeyType(i);
    m_keyBytes[i] = layout.GetKeyLength(i);
    m_keysPerBlock[i] = layout.GetKeysPrBlock(i);
    m_recordType[i] = layout.GetRecordType(i);
    // Variable registers keep their table size in bytes, as InitRegister does: a buffer of 5 words
    // gives 20.
    m_recordBytes[i] = m_recordType[i] == kVariableRecords ? layout.GetVarBufferSize(i) * 4
                                                           : layout.GetRecordLength(i);
  }
  if (m_access == kAccessReadWrite) {
    int32_t mask = 0;
    for (int i = 0; i < kRegisters; ++i) {
      WriteWord(KeyWords(i), kWordKeyWords + i);
      WriteWord(m_keyType[i], kWordKeyType + i);
      if (i < m_registerCount && m_recordType[i] == kVariableRecords) mask |= 1 << i;
    }
    WriteWord(mask, kWordVariableMask);
    for (int i = 0; i < m_registerCount; ++i)
      WriteWord((m_recordBytes[i] + 3) / 4, kWordRecordWords + i);
    unsigned char word[4] = {};
    ReadWord(word, kWordExactLengths, 1);
    if (LoadWord(word) == kConsistent) {
      for (int i = 0; i < kRegisters; ++i) WriteWord(m_keyBytes[i], kWordKeyBytes + i);
      for (int i = 0; i < m_registerCount; ++i) WriteWord(m_recordBytes[i], kWordRecordBytes + i);
    }
  }
  return ErrCode(kOk);
}

// Attaches an open file to hold register reg's data; Close and Flush of this object reach it, but
// this object never deletes it.
int CqTromakStatic::SetDatafile(int reg, CqDirectFileStatic* file) {
  if (!CheckError(1, 0, reg)) return 0;
  if (!file || !file->IsOpen()) return ErrCode(kNotOpen);
  m_dataFile[reg] = file;
  return ErrCode(kOk);
}

// Hands out words from the first free word and records the new first free word in the heading. An
// overflow returns kShortWrite without setting the code: with m_firstFree at INT32_MAX - 1, asking
// for two words fails.
int CqTromakStatic::Allocate(int32_t words, int32_t& address) {
  // Word addresses are 32-bit: the file cannot grow past the last one.
  if (words < 0 || static_cast<int64_t>(m_firstFree) + words > INT32_MAX) return kShortWrite;
  address = m_firstFree;
  m_firstFree += words;
  if (!WriteWord(m_firstFree, kWordFirstFree)) return ErrCode(-9999);
  return kOk;
}
