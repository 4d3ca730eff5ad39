#pragma once
// One cached block of a word file.
#include <cstdint>

class CqFileBuffers {
 public:
  static constexpr int32_t kMinimumSize = 2000;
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
  }

 private:
  unsigned char* m_memory = nullptr;
  int32_t m_size = 0;
  int32_t m_useCount = 0;
  int64_t m_offset = -1;
  int32_t m_dirty = 0;
};
