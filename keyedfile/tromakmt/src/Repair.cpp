// Walks over the key trees: record count, structural check and the rebuild
// behind Repair and Compact.
#include <cerrno>
#include <cstring>
#include <functional>
#include <keyedfile/CqTromakStatic.h>
#include <memory>
#include <platform/files.h>
#include <string>
#include <vector>

#include "FileBuffers.h"
#include "FileIo.h"
#include "Heading.h"
#include "Library.h"
#include "RebuildClaim.h"
#include "Stream.h"
#include "VariableRecord.h"

using namespace keyedfile;

namespace {

constexpr int kAccessReadWrite = 2;
constexpr int kDefaultShare = -1;
constexpr std::size_t kShortBase = 7;
constexpr std::size_t kCutBase = 6;

// The rebuilt file's name: the base cut to six characters when it has seven
// or more, then "_" and a letter, then the extension.
std::string TemporaryPattern(const std::string& name) {
  std::size_t start = name.find_last_of("\\/:");
  start = start == std::string::npos ? 0 : start + 1;
  std::size_t dot = name.find('.', start);
  if (dot == std::string::npos) dot = name.size();
  std::string base = name.substr(start, dot - start);
  if (base.size() >= kShortBase) base.resize(kCutBase);
  return name.substr(0, start) + base + "_#" + name.substr(dot);
}

}  // namespace

int CqTromakStatic::TestBlock(int reg, int32_t address, int32_t parent, const int32_t* bound,
                              int32_t* block) {
  const int size = BlockSize(reg);
  const int k = KeyWords(reg);
  const int b = m_keysPerBlock[reg];
  if (address < kFirstAllocation || int64_t(address) + size > m_firstFree || size < 3 ||
      size > kBlockWords)
    return 0;
  unsigned char raw[kBlockWords * 4];
  if (!ReadWord(raw, address, size)) return 0;
  for (int i = 0; i < size; ++i) block[i] = LoadWord(raw + 4 * i);
  if (block[0] != parent) return 0;
  const int n = block[1];
  if (n < 0 || n > b + 1) return 0;
  const int32_t ff = m_firstFree;
  if (block[2] < -ff || block[2] > ff) return 0;
  for (int e = 0; e < n; ++e) {
    const int32_t p = block[PtrIndex(k, e)];
    const int32_t c = block[ChildIndex(k, e + 1)];
    if (p < -ff || p > ff || c < 0 || c > ff) return 0;
  }
  for (int e = 1; e < n; ++e)
    if (Compare(reg, block + KeyIndex(k, e), block, 0) != 1) return 0;
  if (bound && n > 0 && Compare(reg, bound, block, n - 1) != 1) return 0;
  m_lastBlockRead = address;
  return 1;
}

template <class Visit>
int CqTromakStatic::Walk(int reg, bool check, bool skipDamaged, Visit&& visit) {
  unsigned char word[4];
  if (!ReadWord(word, m_rootCell[reg], 1)) return kDamaged;
  const int32_t root = LoadWord(word);
  if (root == 0) return kOk;
  const int k = KeyWords(reg);
  const int s = BlockSize(reg);
  // Blocks of a sound tree never share words: more visits than the file has
  // room for blocks means blocks are reached twice.
  int64_t budget = m_firstFree / s + 1;
  std::function<int(int32_t, int32_t, const int32_t*, int)> visitBlock =
      [&](int32_t address, int32_t parent, const int32_t* bound, int depth) -> int {
    if (depth > kMaxDepth || --budget < 0) return kDamaged;
    std::vector<int32_t> block(static_cast<std::size_t>(kBlockWords));
    bool good = check ? TestBlock(reg, address, parent, bound, block.data()) != 0
                      : ReadBlock(reg, address, parent, true, block.data()) != 0;
    if (!good) return skipDamaged ? kOk : kDamaged;
    const int n = block[1];
    if (block[2] != 0) {
      for (int j = 0; j <= n; ++j) {
        std::vector<int32_t> key;
        if (j < n) key.assign(block.begin() + KeyIndex(k, j), block.begin() + KeyIndex(k, j) + k);
        int status =
            visitBlock(block[ChildIndex(k, j)], address, j < n ? key.data() : nullptr, depth + 1);
        if (status != kOk) return status;
      }
    }
    return visit(block.data(), n);
  };
  return visitBlock(root, 0, nullptr, 0);
}

long CqTromakStatic::GetRecordCount(int reg) {
  if (reg < 0 || reg >= kRegisters) return ErrCode(kBadRegister), -1;
  if (m_keyBytes[reg] == 0) return ErrCode(kUndefinedRegister), -1;
  if (!m_stream) return ErrCode(kNotOpen), -1;
  const int k = KeyWords(reg);
  long count = 0;
  int status = Walk(reg, false, false, [&](const int32_t* block, int n) {
    for (int e = 0; e < n; ++e)
      if (block[PtrIndex(k, e)] > 0) ++count;
    return int(kOk);
  });
  if (status != kOk) {
    if (m_stream) Damaged();
    return -1;
  }
  ErrCode(kOk);
  return count;
}

int CqTromakStatic::CheckFile(int forceClose) {
  if (!m_stream) return ErrCode(kNotOpen);
  if (m_headingState != kHeadingValid) return ErrCode(kBadHeading);
  for (int reg = 0; reg < kRegisters; ++reg) {
    if (m_keyBytes[reg] == 0 || m_keyType[reg] == 0) continue;
    if (Walk(reg, true, false, [](const int32_t*, int) { return int(kOk); }) != kOk) {
      if (forceClose) return Damaged();
      // A walk cut short by a failed write-back found no damage.
      return ErrCode(m_stream->failed ? kShortWrite : kDamaged);
    }
  }
  return ErrCode(kOk);
}

int CqTromakStatic::Compact() { return Repair(); }

int CqTromakStatic::RebuildInto(const char* tempName, CqFileLayout& layout, long& leftOut) {
  leftOut = 0;
  auto target = std::make_unique<CqTromakStatic>(kTromakVersion, kTromakVersionText);
  target->SetDebugLevel(0);
  // The new file is built through a cache like this file's.
  if (BufferCount() > 0 && m_buffers[0]->Size() > 0)
    target->SetBufferSize(BufferCount(), m_buffers[0]->Size());
  if (!target->OpenDF(tempName, 1, nullptr, 1, kAccessReadWrite, kDefaultShare))
    return target->ErrCode(-9999) ? target->ErrCode(-9999) : kNotOpen;
  if (!target->InitFile(layout)) return target->ErrCode(-9999);
  std::vector<unsigned char> buffer;
  std::vector<WordRun> runs;
  for (int reg = 0; reg < kRegisters; ++reg) {
    if (m_keyBytes[reg] == 0 || m_keyType[reg] == 0) continue;
    const int k = KeyWords(reg);
    const bool variable = m_recordType[reg] == kVariableRecords;
    int failure = kOk;
    Walk(reg, true, true, [&](const int32_t* block, int n) {
      for (int e = 0; e < n; ++e) {
        const int32_t pointer = block[PtrIndex(k, e)];
        if (pointer < 0) continue;
        const int32_t* key = block + KeyIndex(k, e);
        std::memcpy(m_cursorKey[reg], key, 4 * k);
        m_cursorPointer[reg] = pointer;
        m_cursorState[reg] = kCursorOnRecord;
        // A variable record goes over as its runs, whatever its length; a
        // fixed one through a buffer of its length. A record that cannot be
        // read is counted.
        int written = 0;
        if (variable) {
          int64_t words = 0;
          if (!ReadVariable(reg, pointer, runs, words)) {
            ++leftOut;
            continue;
          }
          written = target->WriteRuns(reg, key, runs);
        } else {
          const int64_t length = m_recordBytes[reg];
          if (pointer < 1 || int64_t(pointer) + (length + 3) / 4 > m_firstFree) {
            ++leftOut;
            continue;
          }
          buffer.resize(static_cast<std::size_t>(length));
          if (GetCurrBounded(reg, nullptr, buffer.data(), static_cast<long>(length)) != length) {
            ++leftOut;
            continue;
          }
          written = target->Write(reg, key, buffer.data(), static_cast<long>(length));
        }
        if (!written) {
          // A record that its new table cannot hold is left out and
          // counted; any other failure of the new file ends the rebuild.
          if (target->IsOpen() && target->ErrCode(-9999) == kDamaged) {
            ++leftOut;
            continue;
          }
          failure = target->ErrCode(-9999);
          return failure != kOk ? failure : int(kNotOpen);
        }
      }
      return int(kOk);
    });
    if (failure != kOk) return failure;
  }
  if (!target->Flush() || !target->CheckFile(0)) return target->ErrCode(-9999);
  if (!target->Close()) return target->ErrCode(-9999);
  return kOk;
}

int CqTromakStatic::Repair() {
  if (!m_stream) return ErrCode(kNotOpen);
  // A file marked by a forced close is read as it stands; the old file is
  // not changed, the rebuilt one carries the consistent mark.
  if (m_headingState != kHeadingValid && !ReadHeading(true)) return 0;
  if (m_access == kAccessReadWrite && !Flush()) return 0;
  CqFileLayout layout;
  for (int i = 0; i < kRegisters; ++i) {
    if (m_keyType[i] == 0) continue;
    layout.SetKeyType(i, m_keyType[i]);
    layout.SetKeyLength(i, m_keyBytes[i]);
    layout.SetKeysPrBlock(i, m_keysPerBlock[i]);
    layout.SetRecordType(i, m_recordType[i]);
    if (m_recordType[i] == kVariableRecords)
      layout.SetVarBufferSize(i, m_recordBytes[i] / 4);
    else
      layout.SetRecordLength(i, m_recordBytes[i]);
  }
  // The new file is made beside the old one under the first name that this
  // rebuild can claim; the old one is replaced only once the new one is
  // complete.
  std::string temp = TemporaryPattern(m_fileName);
  const std::size_t mark = temp.rfind('#');
  std::string native;
  TemporaryClaim claim;
  for (char letter = 'A';; ++letter) {
    if (letter > 'Z') return ErrCode(kNotOpen);
    temp[mark] = letter;
    native = platform::NativePath(temp.c_str());
    const int error = claim.Claim(native);
    if (error == 0) break;
    if (error == TemporaryClaim::kNotWritten) return ErrCode(kShortWrite);
    if (error != EEXIST) return ErrCode(LibraryErrno(error));
  }
  const long savedLevel = GetDebugLevel();
  m_debugLevel = 0;
  long leftOut = 0;
  const int status = RebuildInto(native.c_str(), layout, leftOut);
  m_debugLevel = static_cast<int32_t>(savedLevel);
  if (status != kOk) {
    claim.Abandon();
    return ErrCode(status);
  }
  const std::string name = m_fileName;
  const int access = m_access, share = m_share;
  const TemporaryClaim::Replaced replaced = claim.Replace(m_stream->nativePath);
  if (replaced == TemporaryClaim::Replaced::kNotRenamed) {
    claim.Abandon();
    return ErrCode(kShortWrite);
  }
  CqDirectFileStatic::ForceClose();
  m_headingState = kNoHeading;
  Open(name.c_str(), 1, 2, nullptr, 1, access, share, nullptr);
  if (leftOut > 0) {
    // The rebuilt file is in place, but it lacks records: that is no
    // success, and the message file says how many.
    SendMsg(1 << 28, "Repair of '%s': %li record(s) could not be read and were left out.\n",
            name.c_str(), leftOut);
  }
  // A rebuilt file whose rename may not outlive a power failure is no
  // success either, though it is in place and open.
  if (replaced == TemporaryClaim::Replaced::kNotDurable) return ErrCode(kShortWrite);
  return ErrCode(leftOut > 0 ? kRecordsLeftOut : kOk);
}
