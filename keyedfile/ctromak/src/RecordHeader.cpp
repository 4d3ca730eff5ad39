/*
 * Encodes and decodes the 8-byte record header, works out how many record bytes to write and how
 * large a record buffer to allocate, and reads records through a file without passing the buffer
 * end. Both record classes call these helpers.
 */
#include "RecordHeader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <keyedfile/CqTromakStatic.h>

namespace keyedfile {

void WriteHeader(unsigned char* record, int32_t version, int32_t count) {
  // Only the low 24 bits survive and the top byte is the marker, so version 5 is stored
  // little-endian as 5 + (1 << 24).
  const uint32_t v = (static_cast<uint32_t>(version) & kLowBytes) | kMarker;
  const uint32_t c = (static_cast<uint32_t>(count) & kLowBytes) | kMarker;
  for (int i = 0; i < 4; ++i) {
    record[i] = static_cast<unsigned char>(v >> (8 * i));
    record[4 + i] = static_cast<unsigned char>(c >> (8 * i));
  }
}

void ReadHeader(const unsigned char* record, long length, int& version, int& count, int& position) {
  // A header needs 8 bytes and the marker 1 in bytes 3 and 7; otherwise count is left as it was.
  if (length >= kHeaderBytes && record[3] == 1 && record[7] == 1) {
    version = record[0] | record[1] << 8 | record[2] << 16;
    count = record[4] | record[5] << 8 | record[6] << 16;
    position = kHeaderBytes;
  } else {
    version = -1;
    position = 0;
  }
}

// Fields ending at 26 give 28 and fields ending at 28 give 32, capped at the buffer size.
long WrittenLength(int end, long bufferSize) { return std::min<long>(end / 4 * 4 + 4, bufferSize); }

int RecordBufferSize(const CqFileLayout& layout, int reg) {
  if (layout.GetRecordType(reg) == 1) {
    const int words = layout.GetVarBufferSize(reg);
    // Worked: 5 words give trunc(4 × 0.714…) = 2, so 4096 bytes; 2 words give 0, raised to 1, so
    // 2048.
    return std::max(1, static_cast<int>(std::trunc((words - 1) * 0.7142857142857143))) * 2048;
  }
  return layout.GetRecordLength(reg);
}

std::size_t BoundedText(const std::vector<unsigned char>& buffer, int position) {
  std::size_t n = 0;
  while (position + n < buffer.size() && buffer[position + n] != 0) ++n;
  return n;
}

long GetBounded(CqTromak& file, int reg, void* key, std::vector<unsigned char>& record,
                ReadKind kind) {
  int moved = 0;
  switch (kind) {
    case ReadKind::ByKey:
      moved = file.Move(reg, key);
      break;
    case ReadKind::First:
      moved = file.MoveFirst(reg, key);
      break;
    case ReadKind::Next:
      moved = file.MoveNext(reg, key);
      break;
    case ReadKind::Prev:
      moved = file.MovePrev(reg, key);
      break;
    case ReadKind::Last:
      moved = file.MoveLast(reg, key);
      break;
    case ReadKind::Current:
      moved = 1;
      break;
  }
  if (!moved) return 0;
  // ByKey reads with a null key pointer; the other kinds pass the key buffer.
  void* keyOut = kind == ReadKind::ByKey ? nullptr : key;
  if (auto* keyed = dynamic_cast<CqTromakStatic*>(&file))
    return keyed->GetCurrBounded(reg, keyOut, record.data(), static_cast<long>(record.size()));
  // A file of another class reads fixed records only into a buffer of their length.
  if (file.GetRecordLength(reg) > static_cast<long>(record.size())) return 0;
  return file.GetCurr(reg, keyOut, record.data());
}

}  // namespace keyedfile
