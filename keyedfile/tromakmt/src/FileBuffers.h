#pragma once
// One cached block of a word file, and the index that finds a block among
// the buffers without searching them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// A block is taken from the disk and written back in pages, so that a large
// block costs the system only the pages that are used and changed. What the
// block holds is the same as if it were read and written whole: a page not
// yet taken holds what the disk held below the block's fill origin when the
// block came into the buffer, and the "/" "*" fill from there on.
class CqFileBuffers {
 public:
  static constexpr int32_t kMinimumSize = 2000;
  static constexpr int kMaxPages = 64;
  explicit CqFileBuffers(int32_t requested);
  ~CqFileBuffers();
  CqFileBuffers(const CqFileBuffers&) = delete;
  CqFileBuffers& operator=(const CqFileBuffers&) = delete;

  unsigned char* Memory() { return m_memory; }
  int32_t Size() const { return m_size; }
  int64_t Offset() const { return m_offset; }
  void SetOffset(int64_t offset) { m_offset = offset; }
  int SetBufferDirty(int dirty) {
    int previous = m_dirty;
    m_dirty = dirty;
    return previous;
  }
  int IsBufferDirty() const { return m_dirty; }
  void IncUseCount() { ++m_useCount; }
  void DecUseCount() { --m_useCount; }
  void SetUseCount(int32_t count) { m_useCount = count; }
  int32_t GetUseCount() const { return m_useCount; }
  bool Is(int64_t offset) const { return m_offset == offset; }
  void Empty() {
    m_offset = -1;
    m_dirty = 0;
    present = 0;
    dirtyPages = 0;
  }

  int32_t PageSize() const { return m_pageSize; }
  int PageCount() const { return m_pageCount; }
  // The pages that hold bytes of [from, to) of the block.
  uint64_t PagesOf(int64_t from, int64_t to) const {
    if (to <= from) return 0;
    const int first = static_cast<int>(from / m_pageSize);
    const int last = static_cast<int>((to - 1) / m_pageSize);
    const uint64_t upToLast = last >= 63 ? ~uint64_t{0} : (uint64_t{1} << (last + 1)) - 1;
    return upToLast & ~((uint64_t{1} << first) - 1);
  }
  // The pages wholly inside [from, to).
  uint64_t WholePagesOf(int64_t from, int64_t to) const {
    const int64_t first = (from + m_pageSize - 1) / m_pageSize * m_pageSize;
    const int64_t last = to >= m_size ? m_size : to / m_pageSize * m_pageSize;
    return PagesOf(first, last);
  }
  int64_t PageStart(int page) const { return int64_t(page) * m_pageSize; }
  int64_t PageEnd(int page) const {
    return std::min<int64_t>(int64_t(page + 1) * m_pageSize, m_size);
  }

  // Pages in memory, pages changed since they were last written.
  uint64_t present = 0;
  uint64_t dirtyPages = 0;
  // Offsets in the block: from fillOrigin on, the block lay past what the
  // disk held when it came in; below writtenUpTo the disk holds what the
  // buffer holds, changed pages apart.
  int64_t fillOrigin = 0;
  int64_t writtenUpTo = 0;

 private:
  unsigned char* m_memory = nullptr;
  int32_t m_size = 0;
  int32_t m_useCount = 0;
  int64_t m_offset = -1;
  int32_t m_dirty = 0;
  int32_t m_pageSize = 0;
  int m_pageCount = 0;
};

namespace keyedfile {

// Which buffer holds which block, and the order in which the buffers were
// last used. A hit costs a table look-up and a few link changes; only a miss
// looks for the buffer used longest ago. Entries whose buffer has been
// emptied or reused behind the index's back are recognised (the buffer no
// longer holds the block) and dropped when met.
//
// Beside the buffers it keeps the held blocks: changed blocks that had to
// leave the buffers while their old content was not yet in the rollback
// journal. Writing such a block at once would cost a journal sync for that
// block alone; held, they go back to the file together, with one sync, when
// they would outgrow the held limit or at the next flush. A held block is the
// newest content of its part of the file: it is taken back before the disk
// is read there.
class BlockCache {
 public:
  // What the held blocks may take of memory unless the setting
  // TESSMAR_TROMAK_HELD_KB says otherwise (0: none is held). A block larger
  // than the limit is never held.
  static constexpr int64_t kDefaultHeldBytes = 8 << 20;

  // count buffers, used in index order: buffer 0 is the first to be reused.
  void Reset(int count);
  // The buffer that holds the block at offset, or -1.
  int Find(int64_t offset, CqFileBuffers* const* buffers);
  void Remember(int64_t offset, int index) { m_where[offset] = index; }
  void Forget(int64_t offset, int index);
  void Forget() { m_where.clear(); }
  // Marks buffer index as the one used last.
  void Touch(int index);
  // The buffer used longest ago.
  int Oldest() const { return m_oldest; }
  // The buffer used just after index, -1 after the newest.
  int Newer(int index) const { return m_newer[static_cast<std::size_t>(index)]; }

  bool Holds(int64_t offset) const { return m_held.count(offset) != 0; }
  // Keeps a changed block that leaves the buffers; the block is owned here
  // until it is taken back or dropped.
  void Hold(CqFileBuffers* block);
  // The held block at offset, given back to the caller, or null.
  CqFileBuffers* TakeBack(int64_t offset);
  int64_t HeldBytes() const { return m_heldBytes; }
  bool HeldFull(int32_t moreBytes) const { return m_heldBytes + moreBytes > heldLimit; }
  // The held blocks, still owned here.
  std::vector<CqFileBuffers*> HeldBlocks() const;
  // Frees every held block: once they are written, or to discard them.
  void DropHeld();

  // Bytes that the held blocks may take; set at each open from the setting.
  int64_t heldLimit = kDefaultHeldBytes;

  // The offset of the last block a miss read, for spotting sequential reads.
  int64_t lastMiss = -1;
  // Changes with every write, every emptied cache and every open and close:
  // what was read at one generation still holds while it is the same.
  uint64_t generation = 0;

 private:
  void Unlink(int index);
  std::unordered_map<int64_t, int> m_where;
  std::vector<int> m_newer, m_older;
  int m_newest = -1, m_oldest = -1;
  std::unordered_map<int64_t, std::unique_ptr<CqFileBuffers>> m_held;
  int64_t m_heldBytes = 0;
};

}  // namespace keyedfile
