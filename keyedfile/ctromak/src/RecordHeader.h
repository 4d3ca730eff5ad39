#pragma once
// What both record classes share: the record header of version and element
// count with their marker bytes, the written length, the size of the record
// buffer and reads bounded by it.
#include <cstdint>
#include <keyedfile/CqFileLayout.h>
#include <keyedfile/CqTromak.h>
#include <vector>

namespace keyedfile {

constexpr int kHeaderBytes = 8;
constexpr uint32_t kMarker = 1u << 24;
constexpr uint32_t kLowBytes = kMarker - 1;

// Writes version and count with the marker in their most significant bytes.
void WriteHeader(unsigned char* record, int32_t version, int32_t count);
// Reads the header when the record has one: version, count and position 8;
// otherwise version -1 and position 0.
void ReadHeader(const unsigned char* record, long length, int& version, int& count, int& position);
// The end of the last field rounded down to whole words, and one more word,
// never past the buffer.
long WrittenLength(int end, long bufferSize);
// The record buffer of a register: the record length, or for variable
// records a size from the pointer table.
int RecordBufferSize(const CqFileLayout& layout, int reg);
// Bytes up to a NUL from position, within the buffer.
std::size_t BoundedText(const std::vector<unsigned char>& buffer, int position);

enum class ReadKind { ByKey, First, Next, Prev, Last, Current };
// Positions and reads a record into the buffer without passing its end.
long GetBounded(CqTromak& file, int reg, void* key, std::vector<unsigned char>& record,
                ReadKind kind);

}  // namespace keyedfile
