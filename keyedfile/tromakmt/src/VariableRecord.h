#pragma once
// The run-length code of variable records, kept apart from the file: a
// record is a list of runs of equal words, packed into packets of at most
// 511 words, one packet per chain of the record's pointer table.
#include <cstdint>
#include <vector>

namespace keyedfile {

// A packet is cut once it holds more than this many words.
constexpr int kPacketFill = 508;
// A chain delivers at most this many words.
constexpr int kMaxChainRead = 512;
// The longest record a 32-bit length can state, in words: a longer decoded
// record can only come from damage.
constexpr int64_t kMaxRecordWords = INT32_MAX / 4;

// count copies of value; runs of a record never hold 0 copies.
struct WordRun {
  int32_t value;
  int64_t count;
};

// Appends count copies of value, joining them to the last run when it has
// the same value, so that runs stay maximal.
void AppendRun(std::vector<WordRun>& runs, int32_t value, int64_t count);

// The runs of a record of length bytes (the last word padded with zeros);
// without a record, as many zero words.
std::vector<WordRun> RunsOf(const void* record, int64_t length);

// The packets of a record: a run of two or more words becomes v, v, count,
// a single word itself.
std::vector<std::vector<int32_t>> EncodePackets(const std::vector<WordRun>& runs);

// Decodes one packet onto runs and adds its words to words. False when the
// packet is damaged: a count cut off at its end, or a record longer than
// kMaxRecordWords.
bool DecodePacket(const std::vector<int32_t>& packet, std::vector<WordRun>& runs, int64_t& words);

// Writes the words of runs as little-endian bytes into record.
void ExpandRuns(const std::vector<WordRun>& runs, uint8_t* record);

}  // namespace keyedfile
