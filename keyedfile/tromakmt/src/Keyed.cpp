// Keyed access: key comparison, search, insertion with block splits,
// deletion marks, cursor moves and fixed and variable records.
#include <algorithm>
#include <climits>
#include <cstring>
#include <keyedfile/CqTromakStatic.h>
#include <vector>

#include "BeginChange.h"
#include "FileBuffers.h"
#include "Heading.h"
#include "Library.h"
#include "VariableRecord.h"

using namespace keyedfile;

namespace {

// Real and double keys within this distance compare equal, so a given 2.0 matches a stored 2.0001.
constexpr double kRealTolerance = 0.0002;
// This is the lowest word address a record table or chunk may have; a lower one is damage.
constexpr int32_t kLowestRecord = 10;
// These are the words heading each chunk of a variable record: the next chunk's address, the
// chunk's capacity in words, and the words it uses.
constexpr int kChunkHead = 3;

void LoadWords(int32_t* out, const unsigned char* raw, int count) {
  for (int i = 0; i < count; ++i) out[i] = LoadWord(raw + 4 * i);
}
void StoreWords(unsigned char* raw, const int32_t* in, int count) {
  for (int i = 0; i < count; ++i) StoreWord(raw + 4 * i, in[i]);
}

// One word of the file as a number; false when it cannot be read.
bool ReadCell(CqTromakStatic& file, int32_t cell, int32_t& value) {
  unsigned char word[4];
  if (!file.ReadWord(word, cell, 1)) return false;
  value = LoadWord(word);
  return true;
}

// A cursor move, then the record it reached with its key.
long MoveThenGet(CqTromakStatic& file, int (CqTromakStatic::*move)(int, void*), int reg, void* key,
                 void* record) {
  if (!(file.*move)(reg, key)) return 0;
  return file.GetCurr(reg, key, record);
}

int32_t Reversed(int32_t w) {
  uint32_t u;
  std::memcpy(&u, &w, 4);
  u = (u >> 24) | ((u >> 8) & 0xFF00) | ((u << 8) & 0xFF0000) | (u << 24);
  int32_t out;
  std::memcpy(&out, &u, 4);
  return out;
}

// 1 when key is greater than stored, 2 when smaller, 0 when equal.
int CompareKeys(int type, int keyWords, const int32_t* key, const int32_t* stored) {
  switch (type) {
    case kKeyInt:
      for (int i = 0; i < keyWords; ++i)
        if (key[i] != stored[i]) return key[i] > stored[i] ? 1 : 2;
      return 0;
    case kKeyReal:
      // Each real word is widened to double and held against the tolerance: given 2.0 and stored
      // 2.0001 compare equal, while stored 2.001 makes the key smaller (2).
      for (int i = 0; i < keyWords; ++i) {
        float k, s;
        std::memcpy(&k, &key[i], 4);
        std::memcpy(&s, &stored[i], 4);
        const double given = k, entry = s;
        if (entry < given - kRealTolerance) return 1;
        if (entry > given + kRealTolerance) return 2;
      }
      return 0;
    case kKeyChar:
      for (int i = 0; i < keyWords; ++i) {
        // Char words are compared as signed 32-bit numbers after their bytes are reversed; on a
        // little-endian host that puts each word's first byte highest.
        const int32_t k = Reversed(key[i]), s = Reversed(stored[i]);
        if (k != s) return k > s ? 1 : 2;
      }
      return 0;
    case kKeyDouble:
      // A double key takes two words, and an odd last word is not compared, so three key words
      // compare as one double.
      for (int i = 0; i + 1 < keyWords; i += 2) {
        double k, s;
        std::memcpy(&k, &key[i], 8);
        std::memcpy(&s, &stored[i], 8);
        if (k - kRealTolerance > s) return 1;
        if (k + kRealTolerance < s) return 2;
      }
      return 0;
    default:
      return 0;
  }
}

// Why a record's chunk could not be had from file: a write-back that failed
// on the way is a short write; anything else is damage.
int Unreadable(CqDirectFileStatic& file) {
  return file.ErrCode(-9999) == kShortWrite ? kShortWrite : kDamaged;
}

}  // namespace

int CqTromakStatic::Compare(int reg, const int32_t* key, const int32_t* block, int entry) const {
  const int k = KeyWords(reg);
  // A zero record pointer marks a slot past the block's entries; the key counts as smaller than
  // it, so every scan stops there.
  if (block[PtrIndex(k, entry)] == 0) return 2;
  return CompareKeys(m_keyType[reg], k, key, block + KeyIndex(k, entry));
}

int CqTromakStatic::ReadBlock(int reg, int32_t address, int32_t parent, bool parentTest,
                              int32_t* block) {
  const int size = BlockSize(reg);
  // Refuses a block below the first allocation or reaching past m_firstFree, and a size the local
  // buffer of kBlockWords words could not take.
  if (address < kFirstAllocation || int64_t(address) + size > m_firstFree || size < 3 ||
      size > kBlockWords)
    return Damaged();
  unsigned char raw[kBlockWords * 4];
  if (!ReadWord(raw, address, size)) return Damaged();
  LoadWords(block, raw, size);
  // With parentTest, word 0 must name the block the walk came from (0 at the root), so a child
  // pointer into a wrong block shows as damage.
  if (parentTest && block[0] != parent) return Damaged();
  // A count may reach keysPerBlock + 1, because a split puts one more key into its parent and
  // Insert splits such an inner block on its next way down.
  if (block[1] < 0 || block[1] > m_keysPerBlock[reg] + 1) return Damaged();
  m_lastBlockRead = address;
  m_currentBlock = address;
  m_currentBlockSize = size;
  return ErrCode(kOk);
}

int CqTromakStatic::WriteBlock(int reg, int32_t address, const int32_t* block) {
  const int size = BlockSize(reg);
  unsigned char raw[kBlockWords * 4];
  StoreWords(raw, block, size);
  return WriteWord(raw, address, size);
}

// Every placement clears m_stepRegister, so StepInLeaf can use a leaf only when a NoteLeaf follows
// the placement.
inline void CqTromakStatic::PlaceCursor(int reg, const int32_t* key, int32_t pointer,
                                        int32_t state) {
  std::memcpy(m_cursorKey[reg], key, 4 * KeyWords(reg));
  m_cursorPointer[reg] = pointer;
  m_cursorState[reg] = state;
  m_stepRegister = -1;
}

// The cursor was just placed on an entry of the leaf at leaf.
inline void CqTromakStatic::NoteLeaf(int reg, int32_t leaf) {
  m_stepRegister = reg;
  m_stepLeaf = leaf;
  m_stepGeneration = m_cache->generation;
}

// A move from start that its leaf can answer: start is the key of the entry
// the cursor was placed on, in a leaf that nothing has changed since. A
// search from the root would come down to that leaf, and the entries next to
// it there are the keys next to it in the register; deleted ones are passed
// as the search would pass them. 1 with the cursor placed, 0 when the answer
// lies outside the leaf (the search from the root then gives it).
inline int CqTromakStatic::StepInLeaf(int reg, const int32_t* start, bool backward) {
  const int k = KeyWords(reg);
  // The shortcut holds only when the last placement was noted in this register, the cache
  // generation is unchanged, and start is the key the cursor sits on.
  if (m_stepRegister != reg || m_stepGeneration != m_cache->generation ||
      m_cursorState[reg] != kCursorOnRecord || std::memcmp(start, m_cursorKey[reg], 4 * k) != 0)
    return 0;
  const int32_t leaf = m_stepLeaf;
  // A non-zero child 0 means the block is no longer a leaf.
  if (!ReadBlock(reg, leaf, 0, false, m_block) || m_block[2] != 0) return 0;
  const int n = m_block[1];
  // Finds start in the leaf; a deleted entry with that key matches too, since Compare looks only
  // at whether the pointer is zero.
  int e = 0;
  while (e < n && Compare(reg, start, m_block, e) != 0) ++e;
  if (e == n) return 0;
  for (e += backward ? -1 : 1; e >= 0 && e < n; e += backward ? -1 : 1) {
    const int32_t pointer = m_block[PtrIndex(k, e)];
    // A negative pointer marks a deleted entry, which is passed over as the search from the root
    // would pass it.
    if (pointer < 0) continue;
    PlaceCursor(reg, m_block + KeyIndex(k, e), pointer, kCursorOnRecord);
    NoteLeaf(reg, leaf);
    return 1;
  }
  // Running off either end of the leaf leaves the step to the search from the root.
  return 0;
}

// Descends from the root, ending at an equal entry in an inner block or a leaf with m_foundPointer
// set, which is negative when the entry is deleted. Otherwise it takes the child left of the first
// larger entry, down to a leaf. An empty register, or a leaf without the key, gives kKeyNotFound.
int CqTromakStatic::Search(int reg, const int32_t* key, int32_t& blockAddress, int& entry) {
  m_cursorState[reg] = kCursorSearching;
  int32_t address = 0;
  if (!ReadCell(*this, m_rootCell[reg], address)) return Damaged();
  if (address == 0) return ErrCode(kKeyNotFound);
  const int k = KeyWords(reg);
  const int b = m_keysPerBlock[reg];
  int32_t parent = 0;
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) return Damaged();
    if (!ReadBlock(reg, address, parent, true, m_block)) return 0;
    int e = 0;
    // e runs to b inclusive because an inner block may hold b + 1 entries.
    for (; e <= b; ++e) {
      const int c = Compare(reg, key, m_block, e);
      if (c == 1) continue;
      if (c == 2) break;
      blockAddress = address;
      entry = e;
      m_foundPointer = m_block[PtrIndex(k, e)];
      return ErrCode(kOk);
    }
    if (m_block[2] == 0) return ErrCode(kKeyNotFound);
    parent = address;
    // Child e lies left of entry e, the first entry larger than the key.
    address = m_block[ChildIndex(k, e)];
  }
}

int CqTromakStatic::MoveInternal(int reg, const void* key, int* entryOut) {
  if (!CheckError(1, 0, reg)) return 0;
  int32_t given[kMaxKeyWords];
  int32_t address = 0;
  int entry = 0;
  if (!SearchGiven(reg, key, given, address, entry)) return 0;
  if (entryOut) *entryOut = entry;
  // A deleted entry is found by Search but is reported as not found here.
  if (m_foundPointer <= 0) return ErrCode(kKeyNotFound);
  PlaceCursor(reg, given, m_foundPointer, kCursorOnRecord);
  if (m_block[2] == 0) NoteLeaf(reg, address);
  return ErrCode(kOk);
}

void CqTromakStatic::SendKeyMsg(int, const char*, int, const void*) {}

int CqTromakStatic::Move(int reg, const void* key) {
  if (!CheckError(1, 0, reg)) return 0;
  if (key) return MoveInternal(reg, key, nullptr);
  switch (m_cursorState[reg]) {
    case kCursorOnRecord:
      return ErrCode(kOk);
    case kCursorBeforeFirst:
      return ErrCode(kBeforeFirst);
    case kCursorAfterLast:
      return ErrCode(kAfterLast);
    default:
      return ErrCode(kNoCurrent);
  }
}

// Walks down child 0, or the last child, to a leaf and places the cursor on its first or last
// entry; an empty register gives kNotOpen.
int CqTromakStatic::Edge(int reg, bool last) {
  int32_t address = 0;
  if (!ReadCell(*this, m_rootCell[reg], address)) return Damaged();
  if (address == 0) return ErrCode(kNotOpen);
  const int k = KeyWords(reg);
  int32_t parent = 0;
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) return Damaged();
    if (!ReadBlock(reg, address, parent, true, m_block)) return 0;
    if (m_block[2] == 0) break;
    parent = address;
    // A block of n keys has children 0 to n, so the last one is child n.
    address = m_block[ChildIndex(k, last ? m_block[1] : 0)];
  }
  const int n = m_block[1];
  if (n == 0) return ErrCode(kNotOpen);
  const int e = last ? n - 1 : 0;
  PlaceCursor(reg, m_block + KeyIndex(k, e), m_block[PtrIndex(k, e)], kCursorOnRecord);
  NoteLeaf(reg, address);
  // A deleted edge entry is passed by a step inward from its key, to the nearest live entry.
  if (m_cursorPointer[reg] < 0) {
    int32_t from[kMaxKeyWords];
    std::memcpy(from, m_cursorKey[reg], 4 * k);
    return last ? PrevFrom(reg, from) : NextFrom(reg, from);
  }
  return ErrCode(kOk);
}

// One step of the cursor from start: to the next live key, or backward to
// the previous one.
inline int CqTromakStatic::SearchGiven(int reg, const void* key, int32_t* given, int32_t& address,
                                       int& entry) {
  std::memcpy(given, key, 4 * KeyWords(reg));
  address = 0;
  entry = 0;
  return Search(reg, given, address, entry);
}

inline int CqTromakStatic::StepFrom(int reg, const int32_t* start, bool backward) {
  const int k = KeyWords(reg);
  const int b = m_keysPerBlock[reg];
  const int32_t edgeState = backward ? kCursorBeforeFirst : kCursorAfterLast;
  const int edgeCode = backward ? kBeforeFirst : kAfterLast;
  if (StepInLeaf(reg, start, backward)) return ErrCode(kOk);
  int32_t key[kMaxKeyWords];
  std::memcpy(key, start, 4 * k);
  int32_t root = 0;
  if (!ReadCell(*this, m_rootCell[reg], root)) return Damaged();
  m_cursorState[reg] = kCursorSearching;
  if (root == 0) {
    m_cursorState[reg] = edgeState;
    return ErrCode(edgeCode);
  }
  // Every restart passes a deleted entry; there cannot be more of them than
  // the file has room for.
  for (int64_t restarts = 0; restarts <= m_firstFree; ++restarts) {
    int32_t address = root, parent = 0, leaf = 0;
    int q = 0;
    // Forward, q ends at the first entry above the key; backward, at the
    // first entry not below it.
    auto scan = [&] {
      q = 0;
      while (q <= b) {
        const int c = Compare(reg, key, m_block, q);
        // Take keys 10, 20 and 30 with key 20: forward, q stops at 2 (30); backward, q stops at 1
        // (20 itself).
        if (backward ? c != 1 : c == 2) break;
        ++q;
      }
    };
    for (int depth = 0;; ++depth) {
      if (depth > kMaxDepth) return Damaged();
      if (!ReadBlock(reg, address, parent, true, m_block)) return 0;
      scan();
      if (m_block[2] == 0) break;
      parent = address;
      address = m_block[ChildIndex(k, q)];
    }
    leaf = address;
    // When the leaf holds no entry on the wanted side (forward q past its count, backward q at 0),
    // the walk climbs through parents. A root with no such entry means there is no further key,
    // and the cursor goes past the edge.
    for (int depth = 0; backward ? q == 0 : q >= m_block[1]; ++depth) {
      // The entry found while climbing lies in an inner block, which must not be noted as a leaf.
      leaf = 0;
      if (depth > kMaxDepth) return Damaged();
      const int32_t up = m_block[0];
      if (up == 0) {
        m_cursorState[reg] = edgeState;
        return ErrCode(edgeCode);
      }
      if (!ReadBlock(reg, up, 0, false, m_block)) return 0;
      scan();
    }
    // Backward, the wanted entry is the one below q; min keeps it inside the count, so a backward
    // q = 3 gives entry 2.
    const int e = backward ? std::min(q, static_cast<int>(m_block[1])) - 1 : q;
    if (e < 0) return Damaged();
    const int32_t pointer = m_block[PtrIndex(k, e)];
    // key moves to the entry reached, so when that entry is deleted the next restart searches from
    // it and passes it.
    std::memcpy(key, m_block + KeyIndex(k, e), 4 * k);
    if (pointer >= 0) {
      PlaceCursor(reg, key, pointer, kCursorOnRecord);
      if (leaf != 0) NoteLeaf(reg, leaf);
      return ErrCode(kOk);
    }
  }
  return Damaged();
}

int CqTromakStatic::NextFrom(int reg, const int32_t* start) { return StepFrom(reg, start, false); }
int CqTromakStatic::PrevFrom(int reg, const int32_t* start) { return StepFrom(reg, start, true); }

int CqTromakStatic::MoveFirst(int reg, void* key) {
  if (!CheckError(1, 0, reg)) return 0;
  const int k = KeyWords(reg);
  if (key) std::memset(key, 0, 4 * k);
  if (!Edge(reg, false)) return 0;
  if (key) std::memcpy(key, m_cursorKey[reg], 4 * k);
  return 1;
}

int CqTromakStatic::MoveLast(int reg, void* key) {
  if (!CheckError(1, 0, reg)) return 0;
  if (!Edge(reg, true)) return 0;
  if (key) std::memcpy(key, m_cursorKey[reg], 4 * KeyWords(reg));
  return 1;
}

inline int CqTromakStatic::MoveStep(int reg, void* key, bool backward) {
  if (!CheckError(1, 0, reg)) return 0;
  const int k = KeyWords(reg);
  int32_t from[kMaxKeyWords];
  // A given key need not be in the register: the step starts from it as if the cursor stood there.
  if (key) {
    std::memcpy(from, key, 4 * k);
  } else {
    // Before the first key the next one is the first; after the last key the
    // previous one is the last.
    switch (m_cursorState[reg]) {
      case kCursorBeforeFirst:
        return backward ? ErrCode(kBeforeFirst) : MoveFirst(reg, nullptr);
      case kCursorAfterLast:
        return backward ? MoveLast(reg, nullptr) : ErrCode(kAfterLast);
      case kCursorUnset:
        return ErrCode(kNoCurrent);
      default:
        // kCursorSearching steps from the key left in m_cursorKey. After a Delete that is the
        // deleted key, so the next step passes it.
        std::memcpy(from, m_cursorKey[reg], 4 * k);
    }
  }
  if (!StepFrom(reg, from, backward)) return 0;
  if (key) std::memcpy(key, m_cursorKey[reg], 4 * k);
  return 1;
}

int CqTromakStatic::MoveNext(int reg, void* key) { return MoveStep(reg, key, false); }
int CqTromakStatic::MovePrev(int reg, void* key) { return MoveStep(reg, key, true); }

long CqTromakStatic::GetCurr(int reg, void* key, void* record) {
  // A variable record has any length: the caller's record out holds it, as
  // the length asked for without a record out tells.
  return GetCurrBounded(reg, key, record, record ? LONG_MAX : 0);
}

long CqTromakStatic::GetCurrBounded(int reg, void* key, void* record, long capacity) {
  if (!CheckError(1, 0, reg)) return 0;
  switch (m_cursorState[reg]) {
    case kCursorBeforeFirst:
      ErrCode(kBeforeFirst);
      return 0;
    case kCursorAfterLast:
      ErrCode(kAfterLast);
      return 0;
    case kCursorOnRecord:
      // A pointer below 1, such as a deleted entry the cursor still sits on, counts as no current
      // record.
      if (m_cursorPointer[reg] >= 1) break;
      [[fallthrough]];
    default:
      ErrCode(kNoCurrent);
      return 0;
  }
  if (key) std::memcpy(key, m_cursorKey[reg], 4 * KeyWords(reg));
  const int32_t pointer = m_cursorPointer[reg];
  if (m_recordType[reg] != kVariableRecords) {
    // A fixed record needs room for all m_recordBytes bytes; a smaller capacity is refused before
    // anything is read.
    if (record && capacity < m_recordBytes[reg]) {
      ErrCode(kBadArgument);
      return 0;
    }
    if (record && !m_dataFile[reg]->Read(record, 4L * pointer, m_recordBytes[reg])) {
      ErrCode(m_dataFile[reg]->ErrCode(-9999));
      return 0;
    }
    ErrCode(kOk);
    return m_recordBytes[reg];
  }
  std::vector<WordRun> runs;
  int64_t words = 0;
  if (!ReadVariable(reg, pointer, runs, words)) return 0;
  if (record) {
    if (words * 4 > capacity) {
      ErrCode(kBadArgument);
      return 0;
    }
    ExpandRuns(runs, static_cast<uint8_t*>(record));
  }
  ErrCode(kOk);
  // The length in bytes comes back with or without a record out, so a call without one asks for
  // the length.
  return static_cast<long>(words * 4);
}

long CqTromakStatic::Get(int reg, const void* key, void* record) {
  if (!Move(reg, key)) return 0;
  return GetCurr(reg, nullptr, record);
}

long CqTromakStatic::GetFirst(int reg, void* key, void* record) {
  return MoveThenGet(*this, &CqTromakStatic::MoveFirst, reg, key, record);
}
long CqTromakStatic::GetNext(int reg, void* key, void* record) {
  return MoveThenGet(*this, &CqTromakStatic::MoveNext, reg, key, record);
}
long CqTromakStatic::GetPrev(int reg, void* key, void* record) {
  return MoveThenGet(*this, &CqTromakStatic::MovePrev, reg, key, record);
}
long CqTromakStatic::GetLast(int reg, void* key, void* record) {
  return MoveThenGet(*this, &CqTromakStatic::MoveLast, reg, key, record);
}

long CqTromakStatic::GetRecordPointer(int reg) {
  if (!CheckError(1, 0, reg)) return 0;
  if (m_cursorState[reg] == kCursorBeforeFirst) return ErrCode(kBeforeFirst), 0;
  if (m_cursorState[reg] == kCursorAfterLast) return ErrCode(kAfterLast), 0;
  // The pointer comes back as stored, which is negative when the cursor sits on a deleted entry.
  return m_cursorPointer[reg];
}

int CqTromakStatic::IsBOF(int reg) {
  if (!CheckError(1, 0, reg)) return 0;
  return m_cursorState[reg] == kCursorBeforeFirst ? 1 : 0;
}

int CqTromakStatic::IsEOF(int reg) {
  if (!CheckError(1, 0, reg)) return 0;
  return m_cursorState[reg] == kCursorAfterLast ? 1 : 0;
}

int CqTromakStatic::SetMarked(int reg, const void* key, bool deleted) {
  if (!CheckChange(1, reg)) return 0;
  int32_t given[kMaxKeyWords];
  int32_t address = 0;
  int entry = 0;
  if (!SearchGiven(reg, key, given, address, entry)) return 0;
  const int32_t pointer = m_foundPointer;
  // Delete needs a live entry and Undelete a deleted one. The mark is only the pointer's sign, so
  // the record keeps its place for a later Undelete or Write of the key.
  if (deleted ? pointer <= 0 : pointer >= 0) return ErrCode(kKeyNotFound);
  m_block[PtrIndex(KeyWords(reg), entry)] = -pointer;
  if (!WriteBlock(reg, address, m_block)) return 0;
  // After a Delete the cursor is kCursorSearching on the deleted key: GetCurr finds no record, but
  // MoveNext and MovePrev step from it.
  PlaceCursor(reg, given, -pointer, deleted ? kCursorSearching : kCursorOnRecord);
  return ErrCode(kOk);
}

int CqTromakStatic::Delete(int reg, const void* key) { return SetMarked(reg, key, true); }
int CqTromakStatic::Undelete(int reg, const void* key) { return SetMarked(reg, key, false); }

int CqTromakStatic::IsDeleted(int reg, const void* key) {
  if (!CheckError(1, 1, reg)) return 0;
  int32_t given[kMaxKeyWords];
  int32_t address = 0;
  int entry = 0;
  if (!SearchGiven(reg, key, given, address, entry)) return 0;
  if (m_foundPointer >= 0) return ErrCode(kKeyNotFound);
  PlaceCursor(reg, given, m_foundPointer, kCursorSearching);
  return ErrCode(kOk);
}

int CqTromakStatic::Write(int reg, const void* key, const void* record, long length) {
  if (!CheckChange(1, reg)) return 0;
  const int k = KeyWords(reg);
  int32_t given[kMaxKeyWords];
  std::memcpy(given, key, 4 * k);
  if (m_recordType[reg] == kVariableRecords) return WriteVariable(reg, given, record, length);
  return Insert(reg, given, record, m_recordBytes[reg]);
}

// Descends like Search but splits every inner block holding b + 1 keys on the way down. It then
// puts the key into its leaf, splitting the leaf when it reaches b + 1. The record is written
// last, at the place its entry names.
int CqTromakStatic::Insert(int reg, const int32_t* key, const void* record, int recordBytes) {
  const int k = KeyWords(reg);
  const int b = m_keysPerBlock[reg];
  const int s = BlockSize(reg);
  const int ew = EntryWords(k);
  m_cursorState[reg] = kCursorSearching;
  std::memcpy(m_cursorKey[reg], key, 4 * k);
  int32_t address = 0;
  if (!ReadCell(*this, m_rootCell[reg], address)) return Damaged();
  int status = kOk;
  // An empty register gets its root now: a zeroed block whose address goes into the root cell.
  if (address == 0) {
    if ((status = Allocate(s, address)) != kOk) return ErrCode(status);
    if (!WriteZeroWord(address, s) || !WriteWord(address, m_rootCell[reg])) return 0;
  }
  int32_t parent = 0;
  int parentPos = 0;
  int32_t pointer = 0;
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) return Damaged();
    if (!ReadBlock(reg, address, parent, true, m_block)) return 0;
    int e = 0;
    bool equal = false;
    for (; e < b; ++e) {
      const int c = Compare(reg, key, m_block, e);
      if (c == 1) continue;
      if (c == 0) equal = true;
      break;
    }
    // A key already present, live or deleted, keeps its record place; a deleted one is revived by
    // making its pointer positive again.
    if (equal) {
      pointer = m_block[PtrIndex(k, e)];
      if (pointer < 0) {
        pointer = -pointer;
        m_block[PtrIndex(k, e)] = pointer;
        if (!WriteBlock(reg, address, m_block)) return 0;
      }
      break;
    }
    const int n = m_block[1];
    if (m_block[2] != 0) {
      // An inner block with b + 1 keys is split before the descent goes on, so a split further
      // down always finds room in its parent.
      if (n == b + 1) {
        int32_t left = 0, right = 0;
        // A root split leaves the top at the old address, so that address becomes the halves'
        // parent; otherwise the parent stays the same.
        const int32_t halfParent = parent == 0 ? address : parent;
        if (!Split(reg, address, m_block, parent, parentPos, true, left, right)) return 0;
        parent = halfParent;
        // Entry half moved up and those above it went right: with b = 4 and half 2, e = 3 resumes
        // in the right half and e = 2 in the left.
        address = (e + 1 > b / 2 + 1) ? right : left;
        continue;
      }
      parent = address;
      parentPos = e + 1;
      address = m_block[ChildIndex(k, e)];
      continue;
    }
    // A leaf is split as soon as it reaches b + 1 keys, so a fuller one is damage.
    if (n > b) return Damaged();
    // Each entry is its key, its record pointer and the child after it. Entries e to n - 1 move
    // one place right to free slot e.
    std::memmove(m_block + KeyIndex(k, e + 1), m_block + KeyIndex(k, e), 4 * (n - e) * ew);
    std::memcpy(m_block + KeyIndex(k, e), key, 4 * k);
    if ((status = Allocate((recordBytes + 3) / 4, pointer)) != kOk) return ErrCode(status);
    m_block[PtrIndex(k, e)] = pointer;
    m_block[PtrIndex(k, e) + 1] = 0;
    m_block[1] = n + 1;
    if (n < b) {
      if (!WriteBlock(reg, address, m_block)) return 0;
    } else {
      int32_t left = 0, right = 0;
      if (!Split(reg, address, m_block, parent, parentPos, false, left, right)) return 0;
    }
    break;
  }
  // The record write's failure is passed on.
  if (recordBytes > 0 && !m_dataFile[reg]->Write(record, 4L * pointer, recordBytes))
    return ErrCode(m_dataFile[reg]->ErrCode(-9999));
  PlaceCursor(reg, key, pointer, kCursorOnRecord);
  return ErrCode(kOk);
}

// Points word 0 of each child back at address. Children moved into a new half still name their old
// block, and ReadBlock's parent test would refuse them; a child already naming address is not
// rewritten.
int CqTromakStatic::FixChildren(int reg, const int32_t* block, int32_t address) {
  const int k = KeyWords(reg);
  const int s = BlockSize(reg);
  for (int j = 0; j <= block[1]; ++j) {
    const int32_t child = block[ChildIndex(k, j)];
    if (child < kFirstAllocation || int64_t(child) + s > m_firstFree) return Damaged();
    int32_t up = 0;
    if (!ReadCell(*this, child, up)) return Damaged();
    if (up != address && !WriteWord(address, child)) return 0;
  }
  return ErrCode(kOk);
}

// Splits a block of b + 1 keys at entry half = b / 2. Entries below it go to the low block and
// those above to the high block. The middle key with its record pointer goes up into the parent,
// or into a new top when the root splits.
int CqTromakStatic::Split(int reg, int32_t address, int32_t* block, int32_t parent, int parentPos,
                          bool inner, int32_t& left, int32_t& right) {
  const int k = KeyWords(reg);
  const int b = m_keysPerBlock[reg];
  const int s = BlockSize(reg);
  const int ew = EntryWords(k);
  const int half = b / 2;
  std::vector<int32_t> copy(block, block + s);
  const bool root = copy[0] == 0;
  int status = kOk;
  std::vector<int32_t> top(s, 0);
  int32_t topAddress = 0;
  // A root keeps its address, so the root cell needs no change; its two halves go to a newly
  // allocated pair of blocks.
  if (root) {
    int32_t pair = 0;
    if ((status = Allocate(2 * s, pair)) != kOk) return ErrCode(status);
    left = pair;
    right = pair + s;
    topAddress = address;
    top[1] = 1;
    top[2] = left;
    // The middle key and its record pointer, k + 1 words, become the top's only entry.
    std::memcpy(&top[KeyIndex(k, 0)], &copy[KeyIndex(k, half)], 4 * (k + 1));
    top[ChildIndex(k, 1)] = right;
  } else {
    left = address;
    if ((status = Allocate(s, right)) != kOk) return ErrCode(status);
    topAddress = parent;
    if (!ReadBlock(reg, parent, 0, false, top.data())) return 0;
    const int pn = top[1];
    // parentPos is one past this block's child index in the parent, so the middle key takes entry
    // c and the new right half becomes child c + 1.
    const int c = parentPos - 1;
    if (pn > b || c < 0 || c > pn) return Damaged();
    std::memmove(&top[KeyIndex(k, c + 1)], &top[KeyIndex(k, c)], 4 * (pn - c) * ew);
    std::memcpy(&top[KeyIndex(k, c)], &copy[KeyIndex(k, half)], 4 * (k + 1));
    top[ChildIndex(k, c + 1)] = right;
    top[1] = pn + 1;
  }
  if (inner)
    for (int j = top[1] + 1; j <= b + 1; ++j) top[ChildIndex(k, j)] = 0;

  std::vector<int32_t> low(s, 0);
  // The low block copies the heading words, child 0, and entries 0 to half - 1 with the child
  // after each.
  std::copy(copy.begin(), copy.begin() + KeyIndex(k, half), low.begin());
  low[0] = topAddress;
  low[1] = half;
  if (!inner) low[2] = 0;
  std::vector<int32_t> high(s, 0);
  high[0] = topAddress;
  high[1] = half;
  std::memcpy(&high[KeyIndex(k, 0)], &copy[KeyIndex(k, half + 1)], 4 * half * ew);
  high[2] = inner ? copy[ChildIndex(k, half + 1)] : 0;

  // Both halves are written, with their children repointed, before the top that names them.
  if (!WriteBlock(reg, left, low.data())) return 0;
  if (inner && !FixChildren(reg, low.data(), left)) return 0;
  if (!WriteBlock(reg, right, high.data())) return 0;
  if (inner && !FixChildren(reg, high.data(), right)) return 0;
  if (!WriteBlock(reg, topAddress, top.data())) return 0;
  return ErrCode(kOk);
}

// Writes count words into the chunk chain at head, filling each existing chunk up to its capacity
// and setting its used word. Leftover words go into one new chunk, linked after the last one or
// made the head of an empty chain.
int CqTromakStatic::WritePacket(int32_t& head, const int32_t* words, int count) {
  int32_t address = head;
  int32_t last = 0;
  int remaining = count;
  int position = 0;
  bool lastFull = false;
  for (int64_t steps = 0; address != 0 && remaining > 0; ++steps) {
    unsigned char raw[4 * kChunkHead];
    if (steps > m_firstFree || address < kLowestRecord || !ReadWord(raw, address, kChunkHead))
      return Damaged();
    const int32_t next = LoadWord(raw);
    const int32_t capacity = LoadWord(raw + 4);
    if (capacity < 0 || int64_t(address) + kChunkHead + capacity > m_firstFree) return Damaged();
    const int take = std::min<int>(capacity, remaining);
    std::vector<unsigned char> data(4 * static_cast<std::size_t>(take));
    StoreWords(data.data(), words + position, take);
    if (!WriteWord(take, address + 2) || !WriteWord(data.data(), address + kChunkHead, take))
      return 0;
    position += take;
    remaining -= take;
    lastFull = take == capacity;
    last = address;
    address = next;
  }
  if (remaining > 0) {
    int32_t capacity = remaining;
    if (m_extraVarSpace > 1) {
      // With m_extraVarSpace above 1 the new chunk is padded: 10 words left with an extra of 8 get
      // (10 / 8 + 1) * 8 = 16, unless that passes kPacketFill.
      const int64_t padded = int64_t(remaining / m_extraVarSpace + 1) * m_extraVarSpace;
      if (padded <= kPacketFill) capacity = static_cast<int32_t>(padded);
    }
    int32_t chunk = 0;
    int status = Allocate(capacity + kChunkHead, chunk);
    if (status != kOk) return ErrCode(status);
    std::vector<unsigned char> data(4 * static_cast<std::size_t>(kChunkHead + remaining));
    const int32_t head3[kChunkHead] = {0, capacity, remaining};
    StoreWords(data.data(), head3, kChunkHead);
    StoreWords(data.data() + 4 * kChunkHead, words + position, remaining);
    if (!WriteWord(data.data(), chunk, kChunkHead + remaining)) return 0;
    if (last != 0) {
      if (!WriteWord(chunk, last)) return 0;
    } else {
      head = chunk;
    }
  } else if (lastFull && address != 0) {
    // ReadVariable goes on past a chunk only when it is full, so the chunk after a full last one
    // gets used 0 and ends the packet there.
    if (address < kLowestRecord || address + kChunkHead > m_firstFree) return Damaged();
    if (!WriteWord(0, address + 2)) return 0;
  }
  return ErrCode(kOk);
}

int CqTromakStatic::WriteVariable(int reg, const int32_t* key, const void* record, long length) {
  // A length must be one a 32-bit length can state.
  if (length < 0 || length > INT32_MAX) return ErrCode(kBadArgument);
  return WriteRuns(reg, key, RunsOf(record, length));
}

int CqTromakStatic::WriteRuns(int reg, const int32_t* key, const std::vector<WordRun>& runs) {
  // A variable register's fixed record is its packet table, with one chain head per packet, so its
  // word count is the most packets a record may have.
  const int tableWords = m_recordBytes[reg] / 4;
  const auto packets = EncodePackets(runs);
  // A record that needs more packets than its table holds is refused before
  // anything is written: the file stays open and intact.
  if (static_cast<int>(packets.size()) > tableWords) return ErrCode(kDamaged);

  // Revives a deleted entry for the key, so its old table and chains are found and reused.
  Undelete(reg, key);
  std::vector<int32_t> table(static_cast<std::size_t>(tableWords), 0);
  int32_t address = 0;
  int entry = 0;
  // An existing table lends its chains to WritePacket; one that cannot be read starts empty.
  if (Search(reg, key, address, entry) && m_foundPointer > 0) {
    std::vector<unsigned char> raw(4 * static_cast<std::size_t>(tableWords));
    if (m_dataFile[reg]->ReadWord(raw.data(), m_foundPointer, tableWords))
      LoadWords(table.data(), raw.data(), tableWords);
    else
      std::fill(table.begin(), table.end(), 0);
  } else if (!m_stream) {
    return 0;
  }
  UseBuffer(1);
  for (std::size_t j = 0; j < packets.size(); ++j) {
    if (!WritePacket(table[j], packets[j].data(), static_cast<int>(packets[j].size()))) {
      int status = ErrCode(-9999);
      if (m_stream) UseBuffer(2);
      return ErrCode(status);
    }
  }
  UseBuffer(2);
  // Heads past the packets written are cleared, so a shorter record drops the later chains of a
  // longer one written before it.
  for (std::size_t j = packets.size(); j < table.size(); ++j) table[j] = 0;
  std::vector<unsigned char> raw(4 * table.size());
  StoreWords(raw.data(), table.data(), tableWords);
  // The table goes in as a fixed record; an existing key keeps its place, so the new table is
  // written over the old one.
  return Insert(reg, key, raw.data(), tableWords * 4);
}

int CqTromakStatic::ReadVariable(int reg, int32_t pointer, std::vector<WordRun>& runs,
                                 int64_t& words) {
  // Only damage refuses a record: a table or chunk outside the allocated
  // words, a chain that loops, a count cut off, or more words than a record
  // length can state. The length declared for the register is no bound.
  const int tableWords = m_recordBytes[reg] / 4;
  runs.clear();
  words = 0;
  if (pointer < kLowestRecord || int64_t(pointer) + tableWords > m_firstFree)
    return ErrCode(kDamaged);
  std::vector<unsigned char> raw(4 * static_cast<std::size_t>(tableWords));
  if (!m_dataFile[reg]->ReadWord(raw.data(), pointer, tableWords))
    return ErrCode(m_dataFile[reg]->ErrCode(-9999));
  std::vector<int32_t> table(static_cast<std::size_t>(tableWords));
  LoadWords(table.data(), raw.data(), tableWords);
  std::vector<int32_t> packet;
  for (int32_t head : table) {
    // A zero head is an unused table slot, and the slots after it are still read.
    if (head == 0) continue;
    packet.clear();
    int32_t address = head;
    // Every chunk the writer makes holds a word at least, so a chain that
    // visits more chunks than a chain delivers words runs in a circle.
    for (int chunks = 0; address != 0; ++chunks) {
      unsigned char h[4 * kChunkHead];
      if (chunks > kMaxChainRead || address < kLowestRecord ||
          int64_t(address) + kChunkHead > m_firstFree ||
          !m_dataFile[reg]->ReadWord(h, address, kChunkHead))
        return ErrCode(Unreadable(*m_dataFile[reg]));
      const int32_t next = LoadWord(h), chunkCapacity = LoadWord(h + 4), used = LoadWord(h + 8);
      if (used < 0 || used > chunkCapacity ||
          int64_t(address) + kChunkHead + chunkCapacity > m_firstFree)
        return ErrCode(kDamaged);
      // No packet grows past kMaxChainRead words; reaching that limit ends the chain.
      const int take = std::min<int>(used, kMaxChainRead - static_cast<int>(packet.size()));
      std::vector<unsigned char> data(4 * static_cast<std::size_t>(take));
      if (take > 0 && !m_dataFile[reg]->ReadWord(data.data(), address + kChunkHead, take))
        return ErrCode(Unreadable(*m_dataFile[reg]));
      const std::size_t at = packet.size();
      packet.resize(at + take);
      LoadWords(packet.data() + at, data.data(), take);
      // A chunk that is not full ends its packet; a full one goes on to next.
      if (used != chunkCapacity || static_cast<int>(packet.size()) >= kMaxChainRead) break;
      address = next;
    }
    if (!DecodePacket(packet, runs, words)) return ErrCode(kDamaged);
  }
  return ErrCode(kOk);
}
