// Walks over the key trees: record count, structural check and the rebuild
// behind Repair and Compact.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <keyedfile/CqTromakStatic.h>
#include <memory>
#include <string>
#include <vector>

#include "BeginChange.h"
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
constexpr std::size_t kShortBase = 7;
constexpr std::size_t kCutBase = 6;

// The rebuilt file's name, beside the file at the native path name: the
// base cut to six characters when it has seven or more, then "_" and a
// letter, then the extension.
std::string TemporaryPattern(const std::string& name) {
  std::size_t start = name.rfind('/');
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

int CqTromakStatic::RebuildInto(const char* pattern, CqFileLayout& layout, long& leftOut) {
  leftOut = 0;
  // The new file is made beside the old one under the first name that this
  // rebuild can claim; the old one is replaced only once the new one is
  // complete.
  std::string native = pattern;
  const std::size_t mark = native.rfind('#');
  TemporaryClaim claim;
  for (char letter = 'A';; ++letter) {
    if (letter > 'Z') return kNotOpen;
    native[mark] = letter;
    const int error = claim.Claim(native);
    if (error == 0) break;
    if (error == TemporaryClaim::kNotWritten) return kShortWrite;
    if (error != EEXIST) return LibraryErrno(error);
  }
  auto target = std::make_unique<CqTromakStatic>(kTromakVersion, kTromakVersionText);
  target->SetDebugLevel(0);
  // The new file is built through a cache like this file's.
  if (BufferCount() > 0 && m_buffers[0]->Size() > 0)
    target->SetBufferSize(BufferCount(), m_buffers[0]->Size());
  // The new file takes over the claim's hold on the temporary (read and
  // write, deny read and write): nobody else opens it until it is in place.
  target->m_stream = StreamOn(claim.TakeFile(), native, kDenyReadWrite);
  target->m_access = kAccessReadWrite;
  target->m_share = kDenyReadWrite;
  target->m_size = target->m_stream->diskEnd;
  std::snprintf(target->m_fileName, sizeof target->m_fileName, "%s", native.c_str());
  // A rebuild that fails leaves the old file as it was: the temporary's
  // name goes while it is still held.
  auto fail = [&](int status) {
    claim.Abandon();
    target->CqDirectFileStatic::ForceClose();
    return status != kOk ? status : int(kNotOpen);
  };
  if (!target->InitFile(layout)) return fail(target->ErrCode(-9999));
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
    if (failure != kOk) return fail(failure);
  }
  if (!target->Flush() || !target->CheckFile(0)) return fail(target->ErrCode(-9999));
  const TemporaryClaim::Replaced replaced = claim.Replace(m_stream->nativePath);
  if (replaced == TemporaryClaim::Replaced::kNotRenamed) return fail(kShortWrite);
  // The rebuilt file, still held, takes the old one's place in this object.
  // The old file is closed without a rollback: nothing of it is unwritten,
  // and a journal beside its name now would be another file's.
  DropCache();
  OpenStream* rebuilt = target->m_stream;
  target->m_stream = nullptr;
  target->ResetFile();
  rebuilt->nativePath = m_stream->nativePath;
  CloseStream(m_stream);
  m_stream = rebuilt;
  m_size = rebuilt->diskEnd;
  m_headingState = kNoHeading;
  // A rebuilt file that cannot be read leaves the object without a file.
  if (!ReadHeading()) CqDirectFileStatic::ForceClose();
  // A rebuilt file whose rename may not outlive a power failure is no
  // success, though it is in place and open.
  return replaced == TemporaryClaim::Replaced::kNotDurable ? kShortWrite : kOk;
}

int CqTromakStatic::Repair() {
  if (!m_stream) return ErrCode(kNotOpen);
  // Another open of the file would go on with the old file once the rebuilt
  // one is in place: the rebuild refuses while there is one, and holds the
  // file deny read and write until the rebuilt file stands in its place.
  const bool write = m_access == kAccessReadWrite;
  const int share = m_share;
  const int oldFd = m_stream->fd;
  const std::string name = m_fileName;
  if (!HoldAlone(oldFd, write, share)) return ErrCode(LibraryErrno(EACCES));
  long leftOut = 0;
  const int status = [&] {
    // A killed writer's journal beside the file is rolled back first: the
    // rebuild copies the last commit, and no journal of the old file
    // outlives it. What this open read of the file may be stale by then.
    if (BeginChange(true) != kOk) return ErrCode(kShortWrite);
    // A file marked by a forced close is read as it stands; the old file is
    // not changed, the rebuilt one carries the consistent mark.
    if ((m_headingState != kHeadingValid || m_headingView != m_stream->views) && !ReadHeading(true))
      return ErrCode(-9999);
    if (write && !Flush()) return ErrCode(-9999);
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
    const long savedLevel = GetDebugLevel();
    m_debugLevel = 0;
    // The temporary lies beside the file itself, which a symbolic link
    // that gave the name names: the link stays a link.
    const int rebuilt =
        RebuildInto(TemporaryPattern(m_stream->nativePath).c_str(), layout, leftOut);
    m_debugLevel = static_cast<int32_t>(savedLevel);
    return rebuilt;
  }();
  // The file, the old one or the rebuilt one, is open with its own share
  // again.
  const bool replaced = !m_stream || m_stream->fd != oldFd;
  if (m_stream) SetShare(*m_stream, write, share);
  if (!replaced) return ErrCode(status);
  if (leftOut > 0) {
    // The rebuilt file is in place, but it lacks records: that is no
    // success, and the message file says how many.
    SendMsg(1 << 28, "Repair of '%s': %li record(s) could not be read and were left out.\n",
            name.c_str(), leftOut);
  }
  if (status != kOk) return ErrCode(status);
  return ErrCode(leftOut > 0 ? kRecordsLeftOut : kOk);
}
